// Tests of the stopping-rule values: range checks and equality.
#include "treeout/tree/stop_rule.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace tree_800 {
namespace {

// Checks which numbers the stopping-rule values accept, how they store them and when two rules are
// equal. A default-built rule is the yardstick: refused setter calls must leave an object equal to
// it, and SetAll with the default numbers must bring one back to it. Those checks rest on
// operator==, whose tolerance for reals the last test pins down.
TEST(StopRuleTest, SettersIgnoreValuesOutsideTheirRange) {
  StopRuleImp rule;
  rule.SetFirstCount(-1);
  rule.SetSecondCount(-5);
  rule.SetFirstPercent(150);
  rule.SetSecondPercent(-0.5);
  rule.SetFirstPercent(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(rule == StopRuleImp());

  // Both ends of the percent range, 0 and 100, are accepted, as is a count of 0; the threshold and
  // the level limit take negative values.
  rule.SetFirstPercent(100);
  rule.SetSecondPercent(0);
  rule.SetFirstCount(0);
  rule.SetSecondCount(7);
  rule.SetThreshold(-3.0);
  rule.SetLevelLimit(-2);
  EXPECT_DOUBLE_EQ(rule.GetFirstPercent(), 100.0);
  EXPECT_DOUBLE_EQ(rule.GetSecondPercent(), 0.0);
  EXPECT_EQ(rule.GetFirstCount(), 0);
  EXPECT_EQ(rule.GetSecondCount(), 7);
  EXPECT_DOUBLE_EQ(rule.GetThreshold(), -3.0);
  EXPECT_EQ(rule.GetLevelLimit(), -2);
}

TEST(StopRuleTest, SixValueFormsStoreWithoutChecks) {
  StopRuleImp rule(1.0, -1, 200.0, -2, -3.0, 4);
  EXPECT_EQ(rule.GetFirstCount(), -1);
  EXPECT_DOUBLE_EQ(rule.GetFirstPercent(), 200.0);
  rule.SetAll(0.0001, 100, 0.0, 50, 0.0, 0);
  EXPECT_TRUE(rule == StopRuleImp());
  std::unique_ptr<StopRule> copy(rule.Clone());
  EXPECT_TRUE(dynamic_cast<const StopRuleImp&>(*copy) == rule);
}

TEST(StopRuleTest, EqualityAllowsTinyDifferencesInRealsOnly) {
  const StopRuleImp base(0.5, 10, 20.0, 30, 40.0, 3);
  EXPECT_TRUE(base ==
              StopRuleImp(0.5 + 1e-13, 10, 20.0 - 1e-13, 30, 40.0 + 5e-13, 3));
  // A gap of 1e-9 already makes the rules differ, while the gaps of up to 5e-13 above do not.
  EXPECT_FALSE(base == StopRuleImp(0.5 + 1e-9, 10, 20.0, 30, 40.0, 3));
  EXPECT_FALSE(base == StopRuleImp(0.5, 11, 20.0, 30, 40.0, 3));
  EXPECT_FALSE(base == StopRuleImp(0.5, 10, 20.0, 31, 40.0, 3));
  EXPECT_FALSE(base == StopRuleImp(0.5, 10, 20.0, 30, 40.0, 4));
  EXPECT_FALSE(base == StopRuleImp(0.5, 10, 20.0, 30, 40.1, 3));
}

}  // namespace
}  // namespace tree_800
