// Tests of the split rule handle and of what both kinds of rule body share:
// statistics, flags, the auxiliary pair and equality.
#include "treeout/tree/split_rule.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <memory>

#include "treeout/tree/n_split_rule.h"
#include "treeout/tree/o_split_rule.h"
#include "treeout/tree/predictor_description.h"
#include "treeout/tree/value_set.h"

namespace tree_800 {
namespace {

// Checks the SplitRule handle and the state that nominal and ordinal rule bodies have in common. A
// body stores statistics in a few slots, flags, an auxiliary pair and a missing branch; the handle
// owns one body, forwards calls to it and copies it when it is copied itself. Without a body the
// handle gives neutral answers. Most tests use NSplitRule, for which Codes builds the branches,
// and OSplitRule serves where the kind of body matters.
NValueSet Codes(std::initializer_list<int> codes) {
  NValueSet set;
  for (const int code : codes) set.Add(code);
  return set;
}

TEST(SplitRuleTest, SystemMissingValueIsMostNegativeDouble) {
  EXPECT_EQ(SystemMissingValue(), -1.7976931348623157e308);
  EXPECT_EQ(SystemMissingValue(), std::numeric_limits<double>::lowest());
}

TEST(SplitRuleTest, StatisticFlagsNameTheirSlots) {
  NSplitRule rule(0);
  // A flag joins a slot bit, 0x1 to 0x8, with a kind bit from 0x100 up. 0x401 is thus kind 0x400
  // in slot 0x1, and four kinds share that slot, so a rule can hold one of them at a time.
  const struct {
    int flag;
    int expected;
  } flags[] = {
      {kImprovement, 0x101},     {kFStats, 0x201},       {kChiSquare, 0x401},
      {kLevenesF, 0x801},        {kAssociation, 0x1002}, {kPValue, 0x2002},
      {kAdjustedPValue, 0x4002}, {kDf1, 0x8004},         {kDf2, 0x10008}};
  for (const auto& f : flags) EXPECT_EQ(f.flag, f.expected);
  // One kind in each slot: all four can be held at once.
  rule.SetStatistic(kChiSquare, 1.0);
  rule.SetStatistic(kPValue, 2.0);
  rule.SetStatistic(kDf1, 3.0);
  rule.SetStatistic(kDf2, 4.0);
  EXPECT_EQ(rule.GetStatistic(kChiSquare), 1.0);
  EXPECT_EQ(rule.GetStatistic(kPValue), 2.0);
  EXPECT_EQ(rule.GetStatistic(kDf1), 3.0);
  EXPECT_EQ(rule.GetStatistic(kDf2), 4.0);
}

TEST(SplitRuleTest, CollidingStatisticIsIgnoredAndSameFlagOverwrites) {
  NSplitRule rule(0);
  rule.SetStatistic(kChiSquare, 3.2);
  rule.SetStatistic(kFStats, 1.0);  // shares slot bit 0x1 with chi-square
  double value = -7.0;
  // The output argument keeps its old value when the statistic is not held, so callers must look
  // at the result first.
  EXPECT_FALSE(rule.GetStatistic(kFStats, value));
  EXPECT_EQ(value, -7.0);
  EXPECT_FALSE(rule.HasStatistic(kFStats));
  EXPECT_EQ(rule.GetStatistic(kFStats), SystemMissingValue());
  EXPECT_TRUE(rule.GetStatistic(kChiSquare, value));
  EXPECT_EQ(value, 3.2);

  rule.SetStatistic(kImprovement, 1.5);  // also collides
  EXPECT_FALSE(rule.HasStatistic(kImprovement));

  NSplitRule twice(0);
  twice.SetStatistic(kImprovement, 1.0);
  // The same flag finds its own slot taken by itself, which is an update and not a collision.
  twice.SetStatistic(kImprovement, 2.0);
  EXPECT_EQ(twice.GetStatistic(kImprovement), 2.0);
}

TEST(SplitRuleTest, StatisticWithoutExistingSlotIsMaskedButNotReadable) {
  NSplitRule rule(0);
  EXPECT_EQ(rule.GetStatistic(kImprovement), SystemMissingValue());
  rule.SetStatistic(0x100, 5.0);  // kind bit only, no slot
  rule.SetStatistic(0x40, 6.0);   // slot 6 does not exist
  double value = 0.0;
  // HasStatistic looks at the recorded bits, whereas GetStatistic also needs a slot to read from.
  // The two can therefore disagree, and a true answer here does not promise a value.
  EXPECT_TRUE(rule.HasStatistic(0x100));
  EXPECT_FALSE(rule.GetStatistic(0x100, value));
  EXPECT_TRUE(rule.HasStatistic(0x40));
  EXPECT_FALSE(rule.GetStatistic(0x40, value));
  EXPECT_FALSE(rule.GetStatistic(0, value));
}

TEST(SplitRuleTest, SetFlagsTreatsLowTwoBitsAsOneSetting) {
  NSplitRule rule(0);
  EXPECT_EQ(rule.GetFlags(), 1);
  struct Step {
    int set;
    int flags;
  };
  // The steps build on each other. Going from 0x17, setting 0x1 replaces the low two bits 0x3 and
  // gives 0x15, while setting 0x0 leaves the low bits alone. Higher bits are added and not
  // removed.
  const Step steps[] = {
      {0x10, 0x11},  // accumulates
      {0x2, 0x12},   // replaces the low setting
      {0x4, 0x16},   //
      {0x3, 0x17},   //
      {0x1, 0x15},   //
      {0x0, 0x15},   //
  };
  for (const Step& s : steps) {
    rule.SetFlags(s.set);
    EXPECT_EQ(rule.GetFlags(), s.flags) << s.set;
  }
  EXPECT_TRUE(rule.HasFlag(0x4));
  EXPECT_TRUE(rule.HasFlag(0x6));  // some bit suffices
  // The flags are 0x15 by now, and the 0x2 was replaced in the step before last.
  EXPECT_FALSE(rule.HasFlag(0x2));
  EXPECT_FALSE(rule.HasFlag(0));
}

TEST(SplitRuleTest, EqualityComparesSharedFieldsExactly) {
  NSplitRule a(3);
  NSplitRule b(3);
  EXPECT_TRUE(a == b);
  b.SetAuxiliary(1, 0.5);
  EXPECT_FALSE(a == b);
  a.SetAuxiliary(1, 0.5);
  EXPECT_TRUE(a == b);
  a.SetStatistic(kImprovement, std::numeric_limits<double>::quiet_NaN());
  b.SetStatistic(kImprovement, std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(a == b);  // NaN is never equal
  EXPECT_FALSE(NSplitRule(1) == NSplitRule(2));
  // A fresh rule has flags 1, so adding 0x8 makes the difference. Likewise the missing branch 0
  // below differs from the unset -1.
  NSplitRule flagged(1);
  flagged.SetFlags(0x8);
  EXPECT_FALSE(flagged == NSplitRule(1));
  NSplitRule missing(1);
  missing.SetMissingBranch(0);
  EXPECT_FALSE(missing == NSplitRule(1));
}

TEST(SplitRuleTest, HandleWithoutBodyAnswersNeutrally) {
  SplitRule rule;
  EXPECT_EQ(rule.GetImp(), nullptr);
  EXPECT_EQ(rule.GetBranchCount(), 0);
  // Without a body this gives 0, whereas a body with no missing branch gives -1, so 0 alone does
  // not prove that branch 0 takes missing values.
  EXPECT_EQ(rule.GetMissingBranch(), 0);
  EXPECT_EQ(rule.GetValueSet(0), nullptr);
  double value = 1.0;
  EXPECT_FALSE(rule.GetStatistic(kImprovement, value));
  EXPECT_EQ(value, 1.0);
  EXPECT_FALSE(rule.HasStatistic(kImprovement));
  // Asks for all bits at once, so no flag at all may be reported.
  EXPECT_FALSE(rule.HasFlag(~0));
  // Also without a body, rather than a crash.
  EXPECT_EQ(rule.GetVariable(), -1);
  EXPECT_FALSE(rule.AddBranch(Codes({1})));
  rule.AssignMissingBranch(true);

  SplitRule copy(rule);
  EXPECT_EQ(copy.GetImp(), nullptr);
  SplitRule assigned{NSplitRule(1)};
  // Assigning an empty handle must drop the body held before, not keep it.
  assigned = rule;
  EXPECT_EQ(assigned.GetImp(), nullptr);
}

TEST(SplitRuleTest, HandleForwardsToBody) {
  NSplitRule body(6);
  body.AddBranch(Codes({0, 2}));
  body.AddBranch(Codes({1}));
  body.SetStatistic(kPValue, 0.01);
  body.SetFlags(0x20);
  SplitRule rule(body);
  EXPECT_EQ(rule.GetVariable(), 6);
  EXPECT_EQ(rule.GetBranchCount(), 2);
  EXPECT_EQ(rule.GetMissingBranch(), -1);
  double value = 0.0;
  EXPECT_TRUE(rule.GetStatistic(kPValue, value));
  EXPECT_EQ(value, 0.01);
  EXPECT_TRUE(rule.HasStatistic(kPValue));
  EXPECT_TRUE(rule.HasFlag(0x20));
  // The caller owns the returned set, through the handle as well.
  std::unique_ptr<ValueSet> set(rule.GetValueSet(0));
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(set->Contains(2.0));
  EXPECT_EQ(rule.GetValueSet(5), nullptr);

  EXPECT_TRUE(rule.AddBranch(Codes({3})));
  rule.AssignMissingBranch(true);
  // The third interval makes branches 0 to 2. Asking for a new missing branch gives it number 3
  // and so raises the count to 4.
  EXPECT_EQ(rule.GetBranchCount(), 4);
  EXPECT_EQ(rule.GetMissingBranch(), 3);
  // The handle owns a clone; the body it was built from is unchanged.
  EXPECT_EQ(body.GetBranchCount(), 2);
}

TEST(SplitRuleTest, AssignMissingBranchOnHandle) {
  SplitRule rule{NSplitRule(0)};
  rule.AddBranch(Codes({0}));
  rule.AddBranch(Codes({1}));
  // With false, missing values join the last of the two branches and the count stays 2. With true
  // they get a branch of their own, 2, which replaces the earlier choice.
  rule.AssignMissingBranch(false);
  EXPECT_EQ(rule.GetMissingBranch(), 1);
  EXPECT_EQ(rule.GetBranchCount(), 2);
  rule.AssignMissingBranch(true);
  EXPECT_EQ(rule.GetMissingBranch(), 2);
  EXPECT_EQ(rule.GetBranchCount(), 3);
}

TEST(SplitRuleTest, ConstructorFromDescriptionPicksTheKind) {
  // A default description is not ordered, which leads to a nominal body.
  const SplitRule nominal(PredictorDescription{}, 4);
  ASSERT_NE(dynamic_cast<const NSplitRule*>(nominal.GetImp()), nullptr);
  EXPECT_EQ(nominal.GetVariable(), 4);
  EXPECT_EQ(nominal.GetBranchCount(), 0);

  PredictorDescription ordered;
  ordered.ordered = true;
  ordered.missingCode = -1.0;
  const SplitRule ordinal(ordered, 2);
  const auto* body = dynamic_cast<const OSplitRule*>(ordinal.GetImp());
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetVariable(), 2);
  EXPECT_EQ(body->GetMissingCode(), -1.0);
  EXPECT_EQ(PredictorDescription{}.GetMissingCode(), SystemMissingValue());
  EXPECT_FALSE(PredictorDescription{}.IsOrdered());
}

TEST(SplitRuleTest, CopiesAreDeepAndIndependent) {
  OSplitRule body(-1.0, 1);
  body.SetSingleCut(5.0);
  const SplitRule original(body);

  SplitRule copy(original);
  ASSERT_NE(copy.GetImp(), original.GetImp());
  // Swapping the branches makes the top 0 in the copy, so the original must still show 1, and no
  // statistic either.
  dynamic_cast<OSplitRule*>(copy.GetImp())->SetLowSecond();
  copy.GetImp()->SetStatistic(kImprovement, 1.0);
  const auto* kept = dynamic_cast<const OSplitRule*>(original.GetImp());
  EXPECT_EQ(kept->GetTopBranch(), 1);
  EXPECT_FALSE(original.HasStatistic(kImprovement));

  SplitRule assigned{NSplitRule(9)};
  assigned = original;
  // Assignment replaces a nominal body by an ordinal one, so it has to clone the source and cannot
  // copy fields into the old body.
  ASSERT_NE(dynamic_cast<const OSplitRule*>(assigned.GetImp()), nullptr);
  EXPECT_NE(assigned.GetImp(), original.GetImp());
  EXPECT_EQ(assigned.GetVariable(), 1);
  const SplitRule& self = assigned;
  // Self-assignment must not lose the body by freeing it before it is cloned; the rule still has
  // its two branches afterwards.
  assigned = self;
  EXPECT_EQ(assigned.GetBranchCount(), 2);

  // Deleting through the base handle type frees the body (checked by the
  // leak checker).
  std::unique_ptr<SplitRule> owned(new SplitRule(original));
  EXPECT_EQ(owned->GetBranchCount(), 2);
}

}  // namespace
}  // namespace tree_800
