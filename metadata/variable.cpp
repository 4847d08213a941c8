// A field of a model, copied deeply.
#include "treeout/metadata/variable.h"

#include <cstdint>
#include <stdexcept>

#include "metadata/variant_hash.h"

namespace mdt_800 {

namespace {

// Enters the pair of `pairs` that `entry` gives the hash and position of
// into the open-addressed `index`, which has room for it: earlier pairs
// win, so an entry is never replaced. (A template so that it can name the
// index's private slot type without being a member.)
template <typename Slot>
void EnterValueLabel(const std::vector<std::pair<Variant, std::string>>& pairs,
                     std::vector<Slot>& index, const Slot& entry) {
  const Variant& value = pairs[entry.at].first;
  const std::size_t mask = index.size() - 1;
  std::size_t i = entry.hash & mask;
  for (; index[i].at != Slot().at; i = (i + 1) & mask) {
    const Slot& slot = index[i];
    if (slot.hash == entry.hash && pairs[slot.at].first == value) return;
  }
  index[i] = entry;
}

// The slots to enter for `pairs`, which follow `before` pairs, in the order
// to enter them into `index` (sized for them), or none when they are few
// enough to enter as they come. The pairs are ordered by the part of the
// table where their search starts, 512 slots (a page) a part, and keep
// their order within a part (a counting sort): pairs of one value start
// alike, so the first of them is still entered first, and the table is
// written part by part instead of at a random place for each pair, a cache
// and TLB miss each in a table of millions of slots.
template <typename Slot>
std::vector<Slot> OrderOfEntry(
    const std::vector<std::pair<Variant, std::string>>& pairs,
    std::size_t before, const std::vector<Slot>& index) {
  constexpr std::size_t kFewPairs = 4096;
  constexpr int kPartShift = 9;  // a slot's part is its place >> kPartShift
  constexpr std::size_t kPartSlots = std::size_t{1} << kPartShift;
  if (pairs.size() < kFewPairs || index.size() <= kPartSlots) return {};
  const std::size_t mask = index.size() - 1;
  const std::size_t parts = index.size() >> kPartShift;
  std::vector<Slot> hashed(pairs.size());
  std::vector<std::size_t> start(parts + 1, 0);
  std::size_t count = 0;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    std::size_t wide = 0;
    if (!HashVariant(pairs[i].first, wide)) continue;
    const auto hash = static_cast<std::uint32_t>(wide);
    hashed[count++] = Slot{hash, static_cast<std::uint32_t>(before + i)};
    ++start[((hash & mask) >> kPartShift) + 1];
  }
  for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
  std::vector<Slot> order(count);
  for (std::size_t i = 0; i < count; ++i) {
    order[start[(hashed[i].hash & mask) >> kPartShift]++] = hashed[i];
  }
  return order;
}

}  // namespace

Variable::Variable(std::string name) : name_(std::move(name)) {}

Variable::Variable(const Variable& other)
    : name_(other.name_),
      label_(other.label_),
      level_(other.level_),
      storage_(other.storage_),
      valueLabels_(other.valueLabels_),
      valueLabelIndex_(other.valueLabelIndex_),
      values_(other.values_),
      isDate_(other.isDate_),
      isStandardDate_(other.isStandardDate_),
      isStandardTime_(other.isStandardTime_),
      isStandardTimeStamp_(other.isStandardTimeStamp_),
      isInteger_(other.isInteger_),
      isFlag_(other.isFlag_),
      flagTrueValueIndex_(other.flagTrueValueIndex_) {
  // Cloned last: nothing after it can throw, so it cannot leak.
  encoder_ = other.encoder_ != nullptr ? other.encoder_->Clone() : nullptr;
}

Variable& Variable::operator=(const Variable& other) {
  // Clone first, then let the temporary delete what this object held.
  Variable copy(other);
  Swap(copy);
  return *this;
}

// Swaps with freshly defaulted members, so `other` is left nameless and without an encoder, and
// its destructor cannot delete the one taken over.
Variable::Variable(Variable&& other) noexcept { Swap(other); }

Variable& Variable::operator=(Variable&& other) noexcept {
  Variable taken(std::move(other));
  Swap(taken);
  return *this;
}

Variable::~Variable() { delete encoder_; }

std::string Variable::GetValueLabel(const Variant& value) const {
  const long at = FindValueLabel(value);
  if (at < 0) return std::string();
  return valueLabels_[static_cast<std::size_t>(at)].second;
}

long Variable::FindValueLabel(const Variant& value) const {
  std::size_t wide = 0;
  if (valueLabelIndex_.empty() || !HashVariant(value, wide)) return -1;
  const auto hash = static_cast<std::uint32_t>(wide);
  const std::size_t mask = valueLabelIndex_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const ValueLabelSlot& slot = valueLabelIndex_[i];
    if (slot.at == kNoPair) return -1;
    if (slot.hash == hash && valueLabels_[slot.at].first == value) {
      return static_cast<long>(slot.at);
    }
  }
}

void Variable::SetEncoding(Encoder* encoder) {
  // Without this check, setting the current encoder again would delete it and keep a dangling
  // pointer.
  if (encoder == encoder_) return;
  delete encoder_;
  encoder_ = encoder;
}

void Variable::AddValueLabel(Variant value, std::string label) {
  // Room first in the index, then in the list: a failure of either leaves
  // the pairs as they were, and indexing cannot fail.
  ReserveValueLabelIndex(valueLabels_.size() + 1);
  valueLabels_.emplace_back(std::move(value), std::move(label));
  IndexValueLabel(valueLabels_.size() - 1);
}

void Variable::AddValueLabels(
    std::vector<std::pair<Variant, std::string>> pairs) {
  const std::size_t before = valueLabels_.size();
  // Room first, in the index, the list and the order of entry: a failure of
  // any leaves the pairs as they were, and nothing after it can fail.
  ReserveValueLabelIndex(before + pairs.size());
  if (before != 0) valueLabels_.reserve(before + pairs.size());
  const std::vector<ValueLabelSlot> order =
      OrderOfEntry(pairs, before, valueLabelIndex_);
  if (before == 0) {
    valueLabels_ = std::move(pairs);  // the list itself, not a copy
  } else {
    // Moving a pair cannot throw.
    for (auto& pair : pairs) valueLabels_.push_back(std::move(pair));
  }
  if (order.empty()) {
    for (std::size_t at = before; at < valueLabels_.size(); ++at) {
      IndexValueLabel(at);
    }
    return;
  }
  for (const ValueLabelSlot& entry : order) {
    EnterValueLabel(valueLabels_, valueLabelIndex_, entry);
  }
}

void Variable::ReserveValueLabelIndex(std::size_t pairs) {
  if (pairs >= kNoPair) throw std::length_error("too many value labels");
  // At most half full, so that probes stay short and one slot is always
  // free to end them.
  std::size_t size = valueLabelIndex_.empty() ? 16 : valueLabelIndex_.size();
  while (size < 2 * pairs) size *= 2;
  if (size == valueLabelIndex_.size()) return;
  // Built beside the old table, so a failed allocation changes nothing.
  std::vector<ValueLabelSlot> grown(size);
  for (const ValueLabelSlot& slot : valueLabelIndex_) {
    if (slot.at == kNoPair) continue;
    std::size_t i = slot.hash & (size - 1);
    while (grown[i].at != kNoPair) i = (i + 1) & (size - 1);
    grown[i] = slot;
  }
  valueLabelIndex_.swap(grown);
}

void Variable::IndexValueLabel(std::size_t at) {
  std::size_t wide = 0;
  if (!HashVariant(valueLabels_[at].first, wide)) return;
  EnterValueLabel(valueLabels_, valueLabelIndex_,
                  ValueLabelSlot{static_cast<std::uint32_t>(wide),
                                 static_cast<std::uint32_t>(at)});
}

// Moves and both assignments rely on this list. A new member must be added here and to the copy
// constructor, or it is silently lost on the way.
void Variable::Swap(Variable& other) noexcept {
  using std::swap;
  swap(name_, other.name_);
  swap(label_, other.label_);
  swap(level_, other.level_);
  swap(storage_, other.storage_);
  swap(encoder_, other.encoder_);
  swap(valueLabels_, other.valueLabels_);
  swap(valueLabelIndex_, other.valueLabelIndex_);
  swap(values_, other.values_);
  swap(isDate_, other.isDate_);
  swap(isStandardDate_, other.isStandardDate_);
  swap(isStandardTime_, other.isStandardTime_);
  swap(isStandardTimeStamp_, other.isStandardTimeStamp_);
  swap(isInteger_, other.isInteger_);
  swap(isFlag_, other.isFlag_);
  swap(flagTrueValueIndex_, other.flagTrueValueIndex_);
}

}  // namespace mdt_800
