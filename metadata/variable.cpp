// A field of a model, copied deeply.
#include "treeout/metadata/variable.h"

#include <cstdint>
#include <stdexcept>

#include "metadata/variant_hash.h"

namespace mdt_800 {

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
  ReserveValueLabelIndex(before + pairs.size());
  if (before == 0) {
    valueLabels_ = std::move(pairs);  // the list itself, not a copy
  } else {
    valueLabels_.reserve(before + pairs.size());
    // Moving a pair cannot throw, so nothing below can.
    for (auto& pair : pairs) valueLabels_.push_back(std::move(pair));
  }
  for (std::size_t at = before; at < valueLabels_.size(); ++at) {
    IndexValueLabel(at);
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
  const Variant& value = valueLabels_[at].first;
  std::size_t wide = 0;
  if (!HashVariant(value, wide)) return;
  const auto hash = static_cast<std::uint32_t>(wide);
  const std::size_t mask = valueLabelIndex_.size() - 1;
  std::size_t i = hash & mask;
  for (; valueLabelIndex_[i].at != kNoPair; i = (i + 1) & mask) {
    const ValueLabelSlot& slot = valueLabelIndex_[i];
    // Earlier pairs win, so an entry is never replaced.
    if (slot.hash == hash && valueLabels_[slot.at].first == value) return;
  }
  valueLabelIndex_[i] = ValueLabelSlot{hash, static_cast<std::uint32_t>(at)};
}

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
