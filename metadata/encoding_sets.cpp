// The owning list of encoding sets.
#include "treeout/metadata/encoding_sets.h"

#include <typeinfo>
#include <utility>

namespace mdt_800 {

namespace {

// Matches the exact type, so a class derived from Interval does not count as one. GetAllValues
// skips what this accepts and GetAllIntervals takes only that, so no set feeds both results.
bool IsInterval(const EncodingSet& set) {
  return typeid(set) == typeid(Interval);
}

}  // namespace

EncodingSets::EncodingSets(const EncodingSets& other) {
  sets_.reserve(other.sets_.size());
  for (const EncodingSet* set : other.sets_) Add(*set);
}

EncodingSets& EncodingSets::operator=(const EncodingSets& other) {
  // Clone first, so that self-assignment and a failed clone leave this
  // object as it was.
  EncodingSets copy(other);
  // The previous sets end up in `copy`, whose destructor deletes them on return.
  Swap(copy);
  return *this;
}

EncodingSets::EncodingSets(EncodingSets&& other) noexcept { Swap(other); }

EncodingSets& EncodingSets::operator=(EncodingSets&& other) noexcept {
  // Going through a temporary empties `other` and deletes the old sets on return. A self-move gets
  // its own sets back from the second swap.
  EncodingSets taken(std::move(other));
  Swap(taken);
  return *this;
}

EncodingSets::~EncodingSets() {
  for (EncodingSet* set : sets_) delete set;
}

void EncodingSets::Add(EncodingSet* set) {
  if (set == nullptr) return;
  // Room first so that push_back cannot throw and leak `set`; the list
  // grows by doubling, as push_back would, so adding n sets takes linear
  // time. It starts with room for one: most codes decode to one set, and a
  // decode table may hold a million lists.
  try {
    if (sets_.size() == sets_.capacity()) {
      sets_.reserve(sets_.empty() ? 1 : 2 * sets_.size());
    }
  } catch (...) {
    delete set;
    throw;
  }
  sets_.push_back(set);
}

void EncodingSets::Add(const EncodingSet& set) { Add(set.Clone()); }

std::vector<Variant> EncodingSets::GetAllValues() const {
  std::vector<Variant> values;
  for (const EncodingSet* set : sets_) {
    if (IsInterval(*set)) continue;
    for (const EncodingItem& item : set->GetItems()) {
      values.push_back(item.GetValue());
    }
  }
  return values;
}

std::vector<Interval> EncodingSets::GetAllIntervals() const {
  std::vector<Interval> intervals;
  for (const EncodingSet* set : sets_) {
    // The exact type match makes the downcast valid and means that the copy cuts off no derived
    // part.
    if (IsInterval(*set))
      intervals.push_back(static_cast<const Interval&>(*set));
  }
  return intervals;
}

void EncodingSets::Swap(EncodingSets& other) noexcept {
  sets_.swap(other.sets_);
}

MissingValues::MissingValues(EncodingSets sets) : sets_(std::move(sets)) {}

}  // namespace mdt_800
