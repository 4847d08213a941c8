// The split rule handle and the parts of a rule body common to both kinds:
// predictor, statistics, flags, auxiliary pair and missing-value branch.
#include "treeout/tree/split_rule.h"

#include <cstddef>
#include <limits>

#include "treeout/tree/n_split_rule.h"
#include "treeout/tree/o_split_rule.h"
#include "treeout/tree/predictor_description.h"

namespace tree_800 {

namespace {

// Low bits of a statistic flag that name its slot.
constexpr int kSlotBits = 0x7F;

// The slot of `flag`: the position of the highest set bit among its low
// seven bits; -1 when there is none or it names no existing slot.
int StatisticSlot(int flag) {
  // Higher bits play no part in the slot, so flags that differ only there share one.
  const int bits = flag & kSlotBits;
  if (bits == 0) return -1;
  int position = 0;
  // For 0x05 the loop sees 2 and then 1, which makes position 2; 0x01 never enters it and gives 0.
  for (int rest = bits >> 1; rest != 0; rest >>= 1) ++position;
  return position < SplitRuleImp::kStatisticSlots ? position : -1;
}

}  // namespace

// A finite number, so unlike NaN it equals itself, and rules with unset statistics can still
// compare equal.
double SystemMissingValue() { return std::numeric_limits<double>::lowest(); }

// ---------------------------------------------------------------------------
// SplitRuleImp

SplitRuleImp::SplitRuleImp(int predictor) : predictor_(predictor) {
  for (double& statistic : statistics_) statistic = SystemMissingValue();
}

int SplitRuleImp::BranchCountAbove(int highest) {
  // Guards the addition against overflow; otherwise a highest index of 2 means 3 branches, and -1
  // means none.
  return highest == std::numeric_limits<int>::max() ? highest : highest + 1;
}

SplitRuleImp::~SplitRuleImp() = default;

bool SplitRuleImp::Assign(const SplitRuleImp& other) {
  // Takes over the missing-value branch only; predictor, statistics, flags and auxiliary pair stay
  // as they are.
  missingBranch_ = other.missingBranch_;
  return true;
}

int SplitRuleImp::Compare(const SplitRuleImp& other) const {
  // A different predictor is tested first and gives 2; with the same predictor, 1 reports a
  // different missing-value branch. Statistics and flags don't count here.
  if (predictor_ != other.predictor_) return 2;
  return missingBranch_ != other.missingBranch_ ? 1 : 0;
}

void SplitRuleImp::RenumberBranch(std::int32_t& branch,
                                  const std::vector<int>& table) {
  // The table maps old index to new: with {2, 0, 1}, branch 1 becomes 0. An index outside the
  // table, such as -1, stays unchanged.
  if (branch >= 0 && static_cast<std::size_t>(branch) < table.size()) {
    branch = table[static_cast<std::size_t>(branch)];
  }
}

void SplitRuleImp::RenumberBranches(const std::vector<int>& table) {
  RenumberBranch(missingBranch_, table);
  RenumberBranch(auxiliaryBranch_, table);
  splitFlags_ |= kSplitFlagRenumbered;
}

void SplitRuleImp::AssignMissingBranch(bool newBranch) {
  // With 3 branches numbered from 0, a new branch gets index 3; otherwise the last existing one,
  // 2, takes the missing values.
  const int count = GetBranchCount();
  missingBranch_ = newBranch ? count : count - 1;
}

double SplitRuleImp::GetStatistic(int flag) const {
  double value = SystemMissingValue();
  GetStatistic(flag, value);
  return value;
}

bool SplitRuleImp::GetStatistic(int flag, double& value) const {
  // The mask must hold each bit of the flag. Flag 0 passes this test but has no slot, so it still
  // fails below; on failure the caller's value stays untouched.
  if ((statisticsMask_ & flag) != flag) return false;
  const int slot = StatisticSlot(flag);
  if (slot < 0) return false;
  value = statistics_[slot];
  return true;
}

void SplitRuleImp::SetStatistic(int flag, double value) {
  // With 0x04 stored, 0x06 overlaps in part and has the same highest bit, so it is ignored and the
  // first value survives.
  const int overlap = statisticsMask_ & flag;
  // Another kind already holds this slot.
  if (overlap != 0 && overlap != flag) return;
  statisticsMask_ |= flag;
  const int slot = StatisticSlot(flag);
  if (slot >= 0) statistics_[slot] = value;
}

bool SplitRuleImp::HasStatistic(int flag) const {
  return (statisticsMask_ & flag) == flag;
}

void SplitRuleImp::SetFlags(int flags) {
  constexpr int kTwoBitSetting = 0x3;
  // The low two bits form one setting, so a new one replaces the old: 1 followed by 2 gives 2, not
  // 3. Other bits only accumulate.
  if ((flags & kTwoBitSetting) != 0) splitFlags_ &= ~kTwoBitSetting;
  splitFlags_ |= flags;
}

void SplitRuleImp::SetAuxiliary(int branch, double value) {
  auxiliaryBranch_ = branch;
  auxiliaryValue_ = value;
}

bool SplitRuleImp::operator==(const SplitRuleImp& other) const {
  for (int i = 0; i < kStatisticSlots; ++i) {
    if (statistics_[i] != other.statistics_[i]) return false;
  }
  return predictor_ == other.predictor_ &&
         auxiliaryValue_ == other.auxiliaryValue_ &&
         auxiliaryBranch_ == other.auxiliaryBranch_ &&
         statisticsMask_ == other.statisticsMask_ &&
         splitFlags_ == other.splitFlags_ &&
         missingBranch_ == other.missingBranch_;
}

// ---------------------------------------------------------------------------
// SplitRule

SplitRule::SplitRule(const SplitRule& other)
    : body_(other.body_ != nullptr ? other.body_->Clone() : nullptr) {}

// Clones the body, so the caller keeps the one it passed.
SplitRule::SplitRule(const SplitRuleImp& body) : body_(body.Clone()) {}

SplitRule::SplitRule(const PredictorDescription& description, int predictor) {
  if (description.IsOrdered()) {
    body_ = new OSplitRule(description, predictor);
  } else {
    body_ = new NSplitRule(predictor);
  }
}

SplitRule& SplitRule::operator=(const SplitRule& other) {
  // Cloned before the delete, so self-assignment works and a throwing Clone leaves the old body in
  // place.
  SplitRuleImp* clone = other.body_ != nullptr ? other.body_->Clone() : nullptr;
  delete body_;
  body_ = clone;
  return *this;
}

SplitRule& SplitRule::operator=(SplitRule&& other) noexcept {
  // Without this test, a self-move would delete the body and lose it.
  if (this != &other) {
    delete body_;
    body_ = other.body_;
    other.body_ = nullptr;
  }
  return *this;
}

SplitRule::~SplitRule() { delete body_; }

int SplitRule::GetVariable() const {
  return body_ != nullptr ? body_->GetVariable() : -1;
}

int SplitRule::GetBranchCount() const {
  return body_ != nullptr ? body_->GetBranchCount() : 0;
}

ValueSet* SplitRule::GetValueSet(int branch) const {
  return body_ != nullptr ? body_->GetValueSet(branch) : nullptr;
}

int SplitRule::GetMissingBranch() const {
  return body_ != nullptr ? body_->GetMissingBranch() : 0;
}

bool SplitRule::GetStatistic(int flag, double& value) const {
  return body_ != nullptr && body_->GetStatistic(flag, value);
}

bool SplitRule::HasStatistic(int flag) const {
  return body_ != nullptr && body_->HasStatistic(flag);
}

bool SplitRule::HasFlag(int mask) const {
  return body_ != nullptr && body_->HasFlag(mask);
}

bool SplitRule::AddBranch(const ValueSet& set) {
  return body_ != nullptr && body_->AddBranch(set);
}

void SplitRule::AssignMissingBranch(bool newBranch) {
  if (body_ != nullptr) body_->AssignMissingBranch(newBranch);
}

}  // namespace tree_800
