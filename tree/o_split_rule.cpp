// Split rules of ordered predictors, over ascending cut points.
#include "tree/o_split_rule.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "tree/predictor_description.h"
#include "tree/value_set.h"

namespace tree_800 {

namespace {

// Tolerance when comparing the cut values of two rules.
constexpr double kCutTolerance = 1e-12;

bool IsAssigned(int branch) { return branch >= 0; }

void Renumber(int& branch, const std::vector<int>& table) {
  if (IsAssigned(branch) && static_cast<std::size_t>(branch) < table.size()) {
    branch = table[static_cast<std::size_t>(branch)];
  }
}

}  // namespace

OSplitRule::OSplitRule(const PredictorDescription& description, int predictor)
    : OSplitRule(description.GetMissingCode(), predictor) {}

OSplitRule::OSplitRule(double missingCode, int predictor)
    : SplitRuleImp(predictor), missingCode_(missingCode) {}

OSplitRule::OSplitRule(const OSplitRule& other) = default;

OSplitRule::~OSplitRule() = default;

int OSplitRule::GetBranchCount() const {
  int highest = std::max({-1, topBranch_, GetMissingBranch()});
  for (const CutPoint& cut : cutPoints_) {
    highest = std::max(highest, cut.branch);
  }
  return BranchCountAbove(highest);
}

ValueSet* OSplitRule::GetValueSet(int branch) const {
  if (!IsAssigned(branch) || !IsComplete()) return nullptr;
  if (branch == topBranch_) {
    auto* set = new OValueSet();
    if (!cutPoints_.empty()) {
      const CutPoint& last = cutPoints_.back();
      set->SetLower(last.value);
      set->SetLowerOpen(!last.upperOpen);
    }
    return set;
  }
  const auto it = std::find_if(
      cutPoints_.begin(), cutPoints_.end(),
      [branch](const CutPoint& cut) { return cut.branch == branch; });
  if (it == cutPoints_.end()) return nullptr;
  auto* set = new OValueSet();
  if (it != cutPoints_.begin()) {
    const CutPoint& previous = *(it - 1);
    set->SetLower(previous.value);
    set->SetLowerOpen(!previous.upperOpen);
  }
  set->SetUpper(it->value);
  set->SetUpperOpen(it->upperOpen);
  return set;
}

SplitRuleImp* OSplitRule::Clone() const { return new OSplitRule(*this); }

SplitRuleImp* OSplitRule::CreateEmpty() const {
  return new OSplitRule(missingCode_, GetVariable());
}

bool OSplitRule::Assign(const SplitRuleImp& other) {
  const auto* ordinal = dynamic_cast<const OSplitRule*>(&other);
  if (ordinal == nullptr) return false;
  cutPoints_ = ordinal->cutPoints_;
  topBranch_ = ordinal->topBranch_;
  return SplitRuleImp::Assign(other);
}

int OSplitRule::GetBranch(double value) const {
  if (value == missingCode_) return GetMissingBranch();
  for (const CutPoint& cut : cutPoints_) {
    if (value <= cut.value) {
      return IsAssigned(cut.branch) ? cut.branch : topBranch_;
    }
  }
  return topBranch_;
}

int OSplitRule::Compare(const SplitRuleImp& other) const {
  const int base = SplitRuleImp::Compare(other);
  if (base == 2) return base;
  const auto* ordinal = dynamic_cast<const OSplitRule*>(&other);
  if (ordinal == nullptr || ordinal->missingCode_ != missingCode_) return 3;
  const std::vector<CutPoint>& theirs = ordinal->cutPoints_;
  std::size_t matched = 0;
  while (matched < cutPoints_.size() && matched < theirs.size() &&
         cutPoints_[matched].branch == theirs[matched].branch &&
         std::fabs(cutPoints_[matched].value - theirs[matched].value) <=
             kCutTolerance) {
    ++matched;
  }
  const bool leftOver = matched < cutPoints_.size() || matched < theirs.size();
  if (leftOver || topBranch_ != ordinal->topBranch_) return 1;
  return base;
}

bool OSplitRule::IsOrdinal() const { return true; }

void OSplitRule::RenumberBranches(const std::vector<int>& table) {
  SplitRuleImp::RenumberBranches(table);
  for (CutPoint& cut : cutPoints_) Renumber(cut.branch, table);
  Renumber(topBranch_, table);
}

bool OSplitRule::AddBranch(const ValueSet& set) {
  const auto* interval = dynamic_cast<const OValueSet*>(&set);
  if (interval == nullptr || !CanAddBranch(*interval)) return false;
  // The lower end leaves an unassigned cut point that the interval below
  // claims later through its upper end.
  if (interval->HasLower()) {
    AddCut(interval->GetLower(), interval->IsLowerOpen(), -1);
  }
  if (interval->HasUpper()) {
    AddCut(interval->GetUpper(), interval->IsUpperOpen(), GetBranchCount());
  } else if (!IsAssigned(topBranch_)) {
    topBranch_ = GetBranchCount();
  }
  return true;
}

bool OSplitRule::CanAddBranch(const OValueSet& set) const {
  const bool hasLower = set.HasLower();
  const bool hasUpper = set.HasUpper();
  const double lo = hasLower ? set.GetLower() : 0.0;
  const double hi = hasUpper ? set.GetUpper() : 0.0;
  const bool topAssigned = IsAssigned(topBranch_);

  if (hasLower && hasUpper && lo == hi) return false;
  // Only one interval may reach up to plus infinity.
  if (topAssigned && !hasUpper) return false;
  if (!cutPoints_.empty() && IsAssigned(cutPoints_.front().branch) &&
      hasUpper && cutPoints_.front().value > hi) {
    return false;
  }
  if (topAssigned && hasLower && !cutPoints_.empty() &&
      lo > cutPoints_.back().value) {
    return false;
  }
  for (std::size_t i = 0; i < cutPoints_.size(); ++i) {
    const CutPoint& cut = cutPoints_[i];
    const double v = cut.value;
    const double previous = i == 0 ? v : cutPoints_[i - 1].value;
    const bool assigned = IsAssigned(cut.branch);
    // An existing cut point strictly inside the new interval.
    if (hasLower && hasUpper && v != lo && v != hi && set.Contains(v)) {
      return false;
    }
    // The new upper end falls inside an interval already assigned.
    if (hasUpper && v > hi && hi > previous && assigned) return false;
    // The new upper end closes an interval already assigned.
    if (hasUpper && hi == v && assigned) return false;
  }
  return true;
}

const CutPoint* OSplitRule::FindCut(double value) const {
  const auto it =
      std::find_if(cutPoints_.begin(), cutPoints_.end(),
                   [value](const CutPoint& cut) { return cut.value == value; });
  return it != cutPoints_.end() ? &*it : nullptr;
}

CutPoint* OSplitRule::FindCut(double value) {
  return const_cast<CutPoint*>(std::as_const(*this).FindCut(value));
}

double OSplitRule::GetFirstCutValue() const {
  return cutPoints_.empty() ? SystemMissingValue() : cutPoints_.front().value;
}

bool OSplitRule::IsCompleteTwoBranch() const {
  return cutPoints_.size() == 1 && IsAssigned(cutPoints_.front().branch) &&
         IsAssigned(topBranch_);
}

bool OSplitRule::IsLowFirst() const {
  return !(IsCompleteTwoBranch() && topBranch_ == 0);
}

void OSplitRule::SetSingleCut(double value) {
  if (!cutPoints_.empty()) {
    cutPoints_.front().value = value;
    return;
  }
  cutPoints_.push_back(CutPoint{value, 0, false});
  topBranch_ = 1;
}

void OSplitRule::SetLowFirst() {
  if (!IsCompleteTwoBranch()) return;
  cutPoints_.front().branch = 0;
  topBranch_ = 1;
}

void OSplitRule::SetLowSecond() {
  if (!IsCompleteTwoBranch()) return;
  cutPoints_.front().branch = 1;
  topBranch_ = 0;
}

void OSplitRule::AddCut(double value, bool open, int branch) {
  CutPoint* existing = FindCut(value);
  if (existing != nullptr) {
    if (!IsAssigned(existing->branch)) {
      existing->branch = branch;
      existing->upperOpen = open;
    }
    return;
  }
  const auto position =
      std::find_if(cutPoints_.begin(), cutPoints_.end(),
                   [value](const CutPoint& cut) { return cut.value > value; });
  cutPoints_.insert(position, CutPoint{value, branch, open});
}

bool OSplitRule::IsComplete() const {
  if (!IsAssigned(topBranch_)) return false;
  return std::all_of(
      cutPoints_.begin(), cutPoints_.end(),
      [](const CutPoint& cut) { return IsAssigned(cut.branch); });
}

}  // namespace tree_800
