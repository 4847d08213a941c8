// Split rules of nominal predictors, over a branch map indexed by code.
#include "tree/n_split_rule.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <stdexcept>

#include "tree/value_set.h"

namespace tree_800 {

namespace {

// The entry of `code` in `map`, -1 beyond its end.
int EntryOf(const std::vector<int>& map, std::size_t code) {
  return code < map.size() ? map[code] : -1;
}

// Lengthens `map` to `length` entries, new ones -1. False, leaving the map
// as it was, when the storage cannot be obtained.
bool GrowMap(std::vector<int>& map, std::size_t length) {
  if (length <= map.size()) return true;
  try {
    map.resize(length, -1);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

}  // namespace

NSplitRule::NSplitRule(int predictor, int codes)
    : SplitRuleImp(predictor),
      branchMap_(codes > 0 ? static_cast<std::size_t>(codes) : 0, -1) {}

NSplitRule::NSplitRule(const NSplitRule& other)
    : SplitRuleImp(other),
      branchMap_(other.branchMap_),
      highestEntry_(other.highestEntry_) {}

NSplitRule::~NSplitRule() = default;

int NSplitRule::GetBranchCount() const {
  return BranchCountAbove(std::max({-1, GetMissingBranch(), HighestEntry()}));
}

ValueSet* NSplitRule::GetValueSet(int branch) const {
  // Unmapped codes hold -1, so a negative branch must not collect them.
  if (branch < 0) return nullptr;
  if (!byBranchBuilt_) {
    byBranch_.clear();
    for (std::size_t code = 0; code < branchMap_.size(); ++code) {
      if (branchMap_[code] >= 0) {
        byBranch_.emplace_back(branchMap_[code], static_cast<int>(code));
      }
    }
    std::sort(byBranch_.begin(), byBranch_.end());
    byBranchBuilt_ = true;
  }
  const std::size_t first = FirstEntryOf(branch);
  std::size_t last = first;
  while (last < byBranch_.size() && byBranch_[last].first == branch) ++last;
  cursor_ = last;
  if (first == last) return nullptr;
  auto* set = new NValueSet();
  set->Reserve(static_cast<int>(last - first));
  for (std::size_t i = first; i < last; ++i) set->Add(byBranch_[i].second);
  return set;
}

std::size_t NSplitRule::FirstEntryOf(int branch) const {
  // Writers ask for every branch in ascending order, so the answer is
  // mostly where the last one ended: checked in constant time, since a
  // rule may name millions of branches and hold few codes.
  const std::size_t at = cursor_;
  const bool fromCursor =
      at <= byBranch_.size() && (at == 0 || byBranch_[at - 1].first < branch) &&
      (at == byBranch_.size() || byBranch_[at].first >= branch);
  if (fromCursor) return at;
  const auto found = std::lower_bound(
      byBranch_.begin(), byBranch_.end(), branch,
      [](const std::pair<int, int>& entry, int b) { return entry.first < b; });
  return static_cast<std::size_t>(found - byBranch_.begin());
}

SplitRuleImp* NSplitRule::Clone() const { return new NSplitRule(*this); }

SplitRuleImp* NSplitRule::CreateEmpty() const {
  return new NSplitRule(GetVariable());
}

bool NSplitRule::Assign(const SplitRuleImp& other) {
  const auto* nominal = dynamic_cast<const NSplitRule*>(&other);
  if (nominal == nullptr) return false;
  branchMap_ = nominal->branchMap_;
  MapChanged();
  return SplitRuleImp::Assign(other);
}

int NSplitRule::GetBranch(double value) const {
  const bool inMap = std::floor(value) == value && value >= 0.0 &&
                     value < static_cast<double>(branchMap_.size());
  if (!inMap) return GetMissingBranch();
  const int branch = branchMap_[static_cast<std::size_t>(value)];
  return branch >= 0 ? branch : GetMissingBranch();
}

int NSplitRule::Compare(const SplitRuleImp& other) const {
  const int base = SplitRuleImp::Compare(other);
  if (base == 2) return base;
  const auto* nominal = dynamic_cast<const NSplitRule*>(&other);
  if (nominal == nullptr) return 3;
  const std::vector<int>& otherMap = nominal->branchMap_;
  const std::size_t length = std::max(branchMap_.size(), otherMap.size());
  const bool otherHasBranches = other.GetBranchCount() != 0;
  int result = base;
  for (std::size_t code = 0; code < length; ++code) {
    const int mine = EntryOf(branchMap_, code);
    const int theirs = EntryOf(otherMap, code);
    if ((mine < 0) != (theirs < 0) && otherHasBranches) return 3;
    if (mine != theirs) result = 1;
  }
  return result;
}

bool NSplitRule::IsOrdinal() const { return false; }

void NSplitRule::RenumberBranches(const std::vector<int>& table) {
  SplitRuleImp::RenumberBranches(table);
  for (int& branch : branchMap_) RenumberBranch(branch, table);
  MapChanged();
}

bool NSplitRule::AddBranch(const ValueSet& set) {
  const auto* codes = dynamic_cast<const NValueSet*>(&set);
  if (codes == nullptr) return false;
  // Grow once up front, so that a failure leaves the map untouched.
  std::size_t length = branchMap_.size();
  for (const int code : codes->GetCodes()) {
    if (code >= 0) {
      length = std::max(length, static_cast<std::size_t>(code) + 1);
    }
  }
  if (!GrowMap(branchMap_, length)) return false;
  const int highest = HighestEntry();
  const int branch = GetBranchCount();
  bool mapped = false;
  for (const int code : codes->GetCodes()) {
    if (code >= 0) {
      branchMap_[static_cast<std::size_t>(code)] = branch;
      mapped = true;
    }
  }
  MapChanged();
  // The new branch lies above every entry, so it is the highest now unless
  // no code was mapped; kept, so that adding many branches stays linear.
  highestEntry_ = mapped ? std::max(highest, branch) : highest;
  return true;
}

bool NSplitRule::SetBranchOfCode(int code, int branch) {
  if (code < 0) return false;
  if (!GrowMap(branchMap_, static_cast<std::size_t>(code) + 1)) return false;
  int& entry = branchMap_[static_cast<std::size_t>(code)];
  const std::optional<int> highest = highestEntry_;
  const int previous = entry;
  entry = branch;
  MapChanged();
  // The highest entry stays known unless the entry that held it went down.
  if (highest && branch >= *highest) {
    highestEntry_ = branch;
  } else if (highest && previous != *highest) {
    highestEntry_ = highest;
  }
  return true;
}

int NSplitRule::HighestEntry() const {
  if (!highestEntry_) {
    int highest = -1;
    for (const int branch : branchMap_) highest = std::max(highest, branch);
    highestEntry_ = highest;
  }
  return *highestEntry_;
}

void NSplitRule::MapChanged() {
  highestEntry_.reset();
  byBranch_.clear();
  byBranchBuilt_ = false;
  cursor_ = 0;
}

}  // namespace tree_800
