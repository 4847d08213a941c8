// Stopping-rule values.
#include "treeout/tree/stop_rule.h"

#include <cmath>

namespace tree_800 {

namespace {

// Holds the limits of a stopping rule as plain values and compares two sets of them. The single
// setters for counts and percentages ignore a value out of range and keep the old one, whereas the
// constructor and SetAll store their arguments as given. Equality is exact for the integers and
// allows this tolerance for the doubles.
constexpr double kTolerance = 1e-12;

// False for NaN as well.
bool IsPercent(double value) { return value >= 0.0 && value <= 100.0; }

// A NaN on either side, or the same infinity on both, gives a NaN difference and so compares
// unequal.
bool NearlyEqual(double a, double b) { return std::fabs(a - b) <= kTolerance; }

}  // namespace

StopRuleImp::StopRuleImp(double threshold, int firstCount, double firstPercent,
                         int secondCount, double secondPercent,
                         int levelLimit) {
  SetAll(threshold, firstCount, firstPercent, secondCount, secondPercent,
         levelLimit);
}

StopRule* StopRuleImp::Clone() const { return new StopRuleImp(*this); }

void StopRuleImp::SetThreshold(double threshold) { threshold_ = threshold; }

void StopRuleImp::SetFirstCount(int count) {
  // A negative count is dropped without a sign to the caller; 0 is accepted.
  if (count >= 0) firstCount_ = count;
}

void StopRuleImp::SetFirstPercent(double percent) {
  if (IsPercent(percent)) firstPercent_ = percent;
}

void StopRuleImp::SetSecondCount(int count) {
  if (count >= 0) secondCount_ = count;
}

void StopRuleImp::SetSecondPercent(double percent) {
  if (IsPercent(percent)) secondPercent_ = percent;
}

void StopRuleImp::SetLevelLimit(int limit) { levelLimit_ = limit; }

void StopRuleImp::SetAll(double threshold, int firstCount, double firstPercent,
                         int secondCount, double secondPercent,
                         int levelLimit) {
  threshold_ = threshold;
  firstCount_ = firstCount;
  firstPercent_ = firstPercent;
  secondCount_ = secondCount;
  secondPercent_ = secondPercent;
  levelLimit_ = levelLimit;
}

bool StopRuleImp::operator==(const StopRuleImp& other) const {
  return firstCount_ == other.firstCount_ &&
         secondCount_ == other.secondCount_ &&
         levelLimit_ == other.levelLimit_ &&
         NearlyEqual(threshold_, other.threshold_) &&
         NearlyEqual(firstPercent_, other.firstPercent_) &&
         NearlyEqual(secondPercent_, other.secondPercent_);
}

}  // namespace tree_800
