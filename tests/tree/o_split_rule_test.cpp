// Tests of the split rules of ordered predictors.
#include "treeout/tree/o_split_rule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "treeout/tree/n_split_rule.h"
#include "treeout/tree/predictor_description.h"
#include "treeout/tree/value_set.h"

namespace tree_800 {
namespace {

// Checks OSplitRule, which divides the axis of an ordered predictor by cut points. A cut point
// holds a value, the branch of the interval ending there and an open flag; the interval above the
// last cut goes to the top branch, and -1 stands for no branch. RuleOf fills a rule directly from
// cut points, while Interval makes input for AddBranch, which has to work out cuts and branch
// numbers itself. IntervalOf turns what GetValueSet returns into text, so expectations compare as
// strings. ScannedRule repeats the AddBranch logic with plain loops and is the yardstick for
// random sequences of intervals.
constexpr double kInf = std::numeric_limits<double>::infinity();

// An interval; an infinite end stands for an unbounded one.
OValueSet Interval(double lower, bool lowerOpen, double upper, bool upperOpen) {
  OValueSet set;
  // An infinite end is not passed to its setter, so HasLower or HasUpper stays false and the rule
  // sees a missing end rather than a cut at infinity.
  if (lower != -kInf) set.SetLower(lower);
  if (upper != kInf) set.SetUpper(upper);
  set.SetLowerOpen(lowerOpen);
  set.SetUpperOpen(upperOpen);
  return set;
}

// The interval of `branch` as text, "(-inf,5]" and the like, or "null".
std::string IntervalOf(const SplitRuleImp& rule, int branch) {
  // The caller owns the set that GetValueSet returns, so it is held in a unique_ptr and freed on
  // each return path.
  std::unique_ptr<ValueSet> set(rule.GetValueSet(branch));
  if (set == nullptr) return "null";
  const auto* interval = dynamic_cast<const OValueSet*>(set.get());
  if (interval == nullptr) return "not an interval";
  std::string text = interval->IsLowerOpen() ? "(" : "[";
  // std::to_string prints six decimals, hence "5.000000" in the expectations. Ends closer together
  // than that can print alike, so the text cannot tell 0.0 from 1e-13.
  text += interval->HasLower() ? std::to_string(interval->GetLower()) : "-inf";
  text += ",";
  text += interval->HasUpper() ? std::to_string(interval->GetUpper()) : "inf";
  text += interval->IsUpperOpen() ? ")" : "]";
  return text;
}

// Appends the cuts in the order given, without going through AddBranch, so callers list them in
// ascending order and can build incomplete rules with -1 as a branch. The rule has missing code
// -99.0 and predictor 0, which CompareTable relies on.
OSplitRule RuleOf(std::vector<CutPoint> cuts, int top, int missing = -1) {
  OSplitRule rule(-99.0, 0);
  for (const CutPoint& cut : cuts) rule.AppendCutPoint(cut);
  rule.SetTopBranch(top);
  rule.SetMissingBranch(missing);
  return rule;
}

TEST(OSplitRuleTest, IntervalsAroundOneCutFollowItsOpenFlag) {
  // With the flag false the cut value belongs to the interval below it, so 5 falls in branch 0;
  // with the flag true it opens the interval above.
  const OSplitRule closed = RuleOf({{5.0, 0, false}}, 1);
  EXPECT_EQ(IntervalOf(closed, 0), "(-inf,5.000000]");
  EXPECT_EQ(IntervalOf(closed, 1), "(5.000000,inf)");
  const OSplitRule open = RuleOf({{5.0, 0, true}}, 1);
  EXPECT_EQ(IntervalOf(open, 0), "(-inf,5.000000)");
  EXPECT_EQ(IntervalOf(open, 1), "[5.000000,inf)");
  // Branches 0 and 1 exist here, so these numbers lie just below the range, just above it and well
  // beyond it.
  for (const int branch : {-1, 2, 7}) {
    EXPECT_EQ(IntervalOf(closed, branch), "null") << branch;
  }
}

TEST(OSplitRuleTest, MiddleIntervalsAndTopWithoutCuts) {
  // Branch numbers deliberately do not follow the axis: branch 2 lies between 10 and 20, branch 1
  // between 20 and 30. The lower end of an interval is the reverse of the flag on the cut before
  // it, so the open cut at 20 gives "20)" to branch 2 and "[20" to branch 1.
  const OSplitRule rule =
      RuleOf({{10.0, 0, false}, {20.0, 2, true}, {30.0, 1, false}}, 3);
  EXPECT_EQ(rule.GetBranchCount(), 4);
  EXPECT_EQ(IntervalOf(rule, 0), "(-inf,10.000000]");
  EXPECT_EQ(IntervalOf(rule, 2), "(10.000000,20.000000)");
  EXPECT_EQ(IntervalOf(rule, 1), "[20.000000,30.000000]");
  EXPECT_EQ(IntervalOf(rule, 3), "(30.000000,inf)");
  // Without cuts the top branch covers the whole axis.
  EXPECT_EQ(IntervalOf(RuleOf({}, 0), 0), "(-inf,inf)");
}

TEST(OSplitRuleTest, IncompleteRuleGivesNoIntervals) {
  // One missing piece makes the whole rule unreadable: branch 0 has its cut at 5 in both rules,
  // yet it gives no interval while the top or another cut lacks a branch.
  const OSplitRule noTop = RuleOf({{5.0, 0, false}}, -1, 1);
  const OSplitRule openCut = RuleOf({{5.0, 0, false}, {8.0, -1, false}}, 1);
  for (const int branch : {0, 1}) {
    EXPECT_EQ(IntervalOf(noTop, branch), "null") << branch;
    EXPECT_EQ(IntervalOf(openCut, branch), "null") << branch;
  }
  // The missing branch, 1, counts even though the top is unassigned.
  EXPECT_EQ(noTop.GetBranchCount(), 2);
}

TEST(OSplitRuleTest, BranchCountIsHighestReferencePlusOne) {
  // The count comes from the largest number in use, not from how many branches there are.
  // Unassigned entries count as -1 and give 0, while a single cut to branch 4 gives 5 although 1
  // to 3 are unused.
  EXPECT_EQ(RuleOf({}, -1).GetBranchCount(), 0);
  EXPECT_EQ(RuleOf({{1.0, -1, false}}, -1).GetBranchCount(), 0);
  EXPECT_EQ(RuleOf({{1.0, 4, false}}, 0).GetBranchCount(), 5);
  EXPECT_EQ(RuleOf({}, -1, 2).GetBranchCount(), 3);
  // The count cannot exceed an int: the largest branch holds it there.
  EXPECT_EQ(RuleOf({}, INT_MAX).GetBranchCount(), INT_MAX);
}

TEST(OSplitRuleTest, GetBranchTable) {
  // A value goes to the branch of the first cut at or above it, or to the top branch if it lies
  // past the last cut. So 9.0 meets the cut at 10 and gives 2, 10.5 gives the top branch 1, and
  // the missing code -99.0 gives 3 although it lies below the first cut.
  const OSplitRule rule =
      RuleOf({{5.0, 0, true}, {8.0, -1, false}, {10.0, 2, false}}, 1, 3);
  struct Case {
    double x;
    int branch;
  };
  const Case cases[] = {
      {-1e300, 0}, {5.0, 0},  // open flag takes no part
      {6.0, 1},               // unassigned cut point: top branch
      {9.0, 2},    {10.0, 2}, {10.5, 1}, {-99.0, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(rule.GetBranch(c.x), c.branch) << c.x;
  // The missing code wins over a cut point of the same value.
  OSplitRule cutAtMissing = RuleOf({{-99.0, 0, false}}, 1, 2);
  EXPECT_EQ(cutAtMissing.GetBranch(-99.0), 2);
}

TEST(OSplitRuleTest, AddBranchInEitherOrderGivesSameCut) {
  struct Order {
    bool upperFirst;
    int lowBranch;
    int topBranch;
  };
  // Branch numbers are handed out in order of addition, so the interval added first is 0 on
  // whichever side it lies.
  for (const Order order : {Order{false, 0, 1}, Order{true, 1, 0}}) {
    OSplitRule rule(-99.0, 0);
    const OValueSet low = Interval(-kInf, true, 5.0, false);
    const OValueSet high = Interval(5.0, true, kInf, true);
    if (order.upperFirst) {
      // The lower end leaves a cut at 5 without a branch. The low interval then claims that cut
      // instead of adding a second one at the same value.
      ASSERT_TRUE(rule.AddBranch(high));
      EXPECT_EQ(IntervalOf(rule, 0), "null");  // not complete yet
      ASSERT_TRUE(rule.AddBranch(low));
    } else {
      ASSERT_TRUE(rule.AddBranch(low));
      ASSERT_TRUE(rule.AddBranch(high));
    }
    ASSERT_EQ(rule.GetCutPoints().size(), 1u) << order.upperFirst;
    // The flag comes from the closed upper end of the low interval in both orders. When the high
    // interval comes first, its own open lower end must not stay behind in the claimed cut.
    EXPECT_EQ(rule.GetCutPoints()[0], (CutPoint{5.0, order.lowBranch, false}));
    EXPECT_EQ(rule.GetTopBranch(), order.topBranch);
    EXPECT_EQ(IntervalOf(rule, order.lowBranch), "(-inf,5.000000]");
    EXPECT_EQ(IntervalOf(rule, order.topBranch), "(5.000000,inf)");
  }
}

TEST(OSplitRuleTest, AddBranchKeepsCutsAscending) {
  OSplitRule rule(-99.0, 0);
  // Takes branch 0 as the top and leaves an unassigned cut at 20. The next interval puts branch 1
  // at 10, ahead of it, and the last finds its lower end at 10 already there and claims 20 as
  // branch 2.
  ASSERT_TRUE(rule.AddBranch(Interval(20.0, true, kInf, true)));
  ASSERT_TRUE(rule.AddBranch(Interval(-kInf, true, 10.0, false)));
  ASSERT_TRUE(rule.AddBranch(Interval(10.0, true, 20.0, false)));
  const std::vector<CutPoint> expected = {{10.0, 1, false}, {20.0, 2, false}};
  EXPECT_EQ(rule.GetCutPoints(), expected);
  EXPECT_EQ(rule.GetTopBranch(), 0);
  EXPECT_EQ(IntervalOf(rule, 2), "(10.000000,20.000000]");
}

TEST(OSplitRuleTest, CanAddBranchRefusals) {
  struct Case {
    const char* what;
    std::vector<CutPoint> cuts;
    int top;
    OValueSet set;
  };
  // Each entry sets up a rule that breaks one condition. For instance, with cuts at 2 and 8 the
  // stretch between them already belongs to branch 1, so an interval ending at 5 would split it;
  // with a cut at 5 and the top assigned, one starting at 7 lies within the top interval.
  const std::vector<Case> refused = {
      {"both ends equal", {}, -1, Interval(4.0, false, 4.0, false)},
      {"a second top interval",
       {{5.0, 0, false}},
       1,
       Interval(3.0, true, kInf, true)},
      {"below the first assigned cut",
       {{5.0, 0, false}},
       -1,
       Interval(-kInf, true, 3.0, false)},
      {"above the last cut with the top assigned",
       {{5.0, -1, true}},
       0,
       Interval(7.0, true, 9.0, false)},
      {"a cut strictly inside",
       {{5.0, 0, false}},
       -1,
       Interval(3.0, true, 7.0, false)},
      {"upper end inside an assigned interval",
       {{2.0, 0, false}, {8.0, 1, false}},
       -1,
       Interval(3.0, true, 5.0, false)},
      {"upper end on an assigned cut",
       {{5.0, 0, false}},
       -1,
       Interval(1.0, true, 5.0, false)},
  };
  for (const Case& c : refused) {
    OSplitRule rule = RuleOf(c.cuts, c.top);
    EXPECT_FALSE(rule.CanAddBranch(c.set)) << c.what;
    // A refused interval must leave the rule as it was, so cuts and top are compared with the
    // starting state after the attempt.
    EXPECT_FALSE(rule.AddBranch(c.set)) << c.what;
    EXPECT_EQ(rule.GetCutPoints(), c.cuts) << c.what;
    EXPECT_EQ(rule.GetTopBranch(), c.top) << c.what;
  }
  // These sit just inside the conditions above: a cut at the upper end is fine while it has no
  // branch, and an assigned top stops an interval only by comparison with a last cut, which an
  // empty rule lacks.
  const std::vector<Case> accepted = {
      {"first interval", {}, -1, Interval(-kInf, true, 5.0, false)},
      {"top first, no cuts yet", {}, -1, Interval(5.0, true, kInf, true)},
      {"claims an unassigned cut",
       {{5.0, -1, true}},
       0,
       Interval(-kInf, true, 5.0, false)},
      {"lower end on the last cut",
       {{5.0, 0, false}},
       -1,
       Interval(5.0, true, kInf, true)},
      {"top assigned, no cut points", {}, 0, Interval(1.0, true, 2.0, false)},
  };
  for (const Case& c : accepted) {
    EXPECT_TRUE(RuleOf(c.cuts, c.top).CanAddBranch(c.set)) << c.what;
  }
}

TEST(OSplitRuleTest, AddBranchRefusesCodeLists) {
  OSplitRule rule(-99.0, 0);
  NValueSet codes;
  codes.Add(1);
  // A list of codes has no ends to cut at, so it is refused before anything is stored.
  EXPECT_FALSE(rule.AddBranch(codes));
  EXPECT_TRUE(rule.GetCutPoints().empty());
  EXPECT_EQ(rule.GetTopBranch(), -1);
}

TEST(OSplitRuleTest, CompareTable) {
  const OSplitRule base = RuleOf({{5.0, 0, false}, {9.0, 1, false}}, 2);
  struct Case {
    const char* what;
    OSplitRule other;
    int expected;
  };
  // The results rank the differences: 2 for another predictor, 3 for another missing code or kind
  // of rule, 1 for other cuts or branches, 0 for a match. The entry for another predictor also
  // differs in its missing code, yet gives 2. The entry within tolerance also flips the open flag,
  // so that flag plays no part.
  const std::vector<Case> cases = {
      {"same", RuleOf({{5.0, 0, false}, {9.0, 1, false}}, 2), 0},
      {"cut within tolerance",
       RuleOf({{5.0 + 1e-13, 0, true}, {9.0, 1, false}}, 2), 0},
      {"cut beyond tolerance",
       RuleOf({{5.0 + 1e-9, 0, false}, {9.0, 1, false}}, 2), 1},
      {"other branch", RuleOf({{5.0, 1, false}, {9.0, 0, false}}, 2), 1},
      {"one cut fewer", RuleOf({{5.0, 0, false}}, 2), 1},
      {"other top", RuleOf({{5.0, 0, false}, {9.0, 1, false}}, 3), 1},
      {"other missing branch", RuleOf({{5.0, 0, false}, {9.0, 1, false}}, 2, 3),
       1},
      {"other missing code", OSplitRule(-1.0, 0), 3},
      {"other predictor", OSplitRule(0.0, 1), 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base.Compare(c.other), c.expected) << c.what;
  }
  EXPECT_EQ(base.Compare(NSplitRule(0)), 3);
  // The predictor is compared before the kind of rule, so this gives 2 and not 3.
  EXPECT_EQ(base.Compare(NSplitRule(1)), 2);
}

TEST(OSplitRuleTest, AssignCopiesBranchesOnlyFromOrdinalRules) {
  const OSplitRule source = RuleOf({{5.0, 1, false}}, 0, 2);
  // Missing code and predictor differ from those of the source on purpose: Assign takes over cuts,
  // top and missing branch, but the target keeps its own 7.0 and 3.
  OSplitRule target(7.0, 3);
  ASSERT_TRUE(target.Assign(source));
  EXPECT_EQ(target.GetCutPoints(), source.GetCutPoints());
  EXPECT_EQ(target.GetTopBranch(), 0);
  EXPECT_EQ(target.GetMissingBranch(), 2);
  EXPECT_EQ(target.GetMissingCode(), 7.0);
  EXPECT_EQ(target.GetVariable(), 3);

  NSplitRule nominal(3);
  nominal.SetMissingBranch(5);
  // The refusal comes before anything is copied; even the missing branch, which nominal rules have
  // too, stays 2 instead of becoming 5.
  EXPECT_FALSE(target.Assign(nominal));
  EXPECT_EQ(target.GetMissingBranch(), 2);
  EXPECT_EQ(target.GetCutPoints(), source.GetCutPoints());
}

TEST(OSplitRuleTest, RenumberBranchesThroughTable) {
  OSplitRule rule =
      RuleOf({{1.0, 0, false}, {2.0, -1, false}, {3.0, 5, false}}, 1, 2);
  // The table is indexed by the old number and gives the new one, so 0 becomes 1, 1 becomes 2 and
  // 2 becomes 0. Each entry is mapped once, so the 0 that became 1 does not move on to 2. Branch 5
  // lies past the table and -1 before it, and both are kept.
  rule.RenumberBranches({1, 2, 0});
  const std::vector<CutPoint> expected = {
      {1.0, 1, false}, {2.0, -1, false}, {3.0, 5, false}};
  EXPECT_EQ(rule.GetCutPoints(), expected);
  EXPECT_EQ(rule.GetTopBranch(), 2);
  EXPECT_EQ(rule.GetMissingBranch(), 0);
  EXPECT_TRUE(rule.HasFlag(kSplitFlagRenumbered));
}

TEST(OSplitRuleTest, TwoBranchHelpers) {
  OSplitRule rule(-99.0, 0);
  // An empty rule has no cut to report and answers with the system missing value. It also counts
  // as low first, although it is not complete.
  EXPECT_EQ(rule.GetFirstCutValue(), SystemMissingValue());
  EXPECT_FALSE(rule.IsCompleteTwoBranch());
  EXPECT_TRUE(rule.IsLowFirst());
  rule.SetLowSecond();  // not a complete two-branch rule: no change
  EXPECT_EQ(rule.GetTopBranch(), -1);

  // On an empty rule this also assigns the branches, 0 below the cut and 1 above.
  rule.SetSingleCut(4.0);
  EXPECT_EQ(rule.GetCutPoints(), std::vector<CutPoint>({{4.0, 0, false}}));
  EXPECT_EQ(rule.GetTopBranch(), 1);
  EXPECT_TRUE(rule.IsCompleteTwoBranch());
  EXPECT_TRUE(rule.IsLowFirst());

  // Swaps the two branch numbers and leaves the cut value alone.
  rule.SetLowSecond();
  EXPECT_EQ(rule.GetCutPoints()[0].branch, 1);
  EXPECT_EQ(rule.GetTopBranch(), 0);
  EXPECT_FALSE(rule.IsLowFirst());
  rule.SetSingleCut(6.5);  // moves the cut, keeps the branches
  EXPECT_EQ(rule.GetFirstCutValue(), 6.5);
  EXPECT_EQ(rule.GetTopBranch(), 0);
  rule.SetLowFirst();
  EXPECT_EQ(rule.GetCutPoints()[0].branch, 0);
  EXPECT_EQ(rule.GetTopBranch(), 1);

  ASSERT_NE(rule.FindCut(6.5), nullptr);
  EXPECT_EQ(rule.FindCut(6.5)->branch, 0);
  // The same difference of 1e-13 counts as equal in Compare, so the two must not be taken for the
  // same kind of match.
  EXPECT_EQ(rule.FindCut(6.5 + 1e-13), nullptr);  // exact match only

  // Two branches need exactly one cut with a branch, plus a top: the first rule lacks the cut's
  // branch, the second has a cut too many.
  EXPECT_FALSE(RuleOf({{1.0, -1, false}}, 0).IsCompleteTwoBranch());
  EXPECT_FALSE(
      RuleOf({{1.0, 0, false}, {2.0, 1, false}}, 2).IsCompleteTwoBranch());
}

TEST(OSplitRuleTest, ConstructorsAndCopies) {
  PredictorDescription description;
  description.ordered = true;
  description.missingCode = 9.0;
  OSplitRule rule(description, 2);
  EXPECT_EQ(rule.GetMissingCode(), 9.0);
  EXPECT_EQ(rule.GetVariable(), 2);
  EXPECT_TRUE(rule.IsOrdinal());
  rule.SetSingleCut(1.0);

  std::unique_ptr<SplitRuleImp> clone(rule.Clone());
  auto* ordinal = dynamic_cast<OSplitRule*>(clone.get());
  ASSERT_NE(ordinal, nullptr);
  EXPECT_EQ(ordinal->Compare(rule), 0);
  // Swapping the branches of the clone would show up as top branch 0 in the original if they
  // shared state.
  ordinal->SetLowSecond();
  EXPECT_EQ(rule.GetTopBranch(), 1);

  // CreateEmpty keeps what describes the predictor, its missing code and index, and drops the cuts
  // and branches.
  std::unique_ptr<SplitRuleImp> empty(rule.CreateEmpty());
  auto* emptyOrdinal = dynamic_cast<OSplitRule*>(empty.get());
  ASSERT_NE(emptyOrdinal, nullptr);
  EXPECT_EQ(emptyOrdinal->GetMissingCode(), 9.0);
  EXPECT_EQ(emptyOrdinal->GetVariable(), 2);
  EXPECT_TRUE(emptyOrdinal->GetCutPoints().empty());
  EXPECT_EQ(emptyOrdinal->GetTopBranch(), -1);
}

// The cut points that adding `sets` one by one should give, and which
// additions are refused, worked out by scanning a plain sequence of cut
// points as rules did before they kept an ordered map.
struct ScannedRule {
  // Kept ascending by AddCut, except that a NaN goes to the end. A branch of -1 marks a cut made
  // by a lower end and not yet claimed by an interval ending there.
  std::vector<CutPoint> cuts;
  int top = -1;

  // Starts from the top, so an empty rule gives 0. The missing branch is left out because the
  // rules compared with this one do not set it.
  int BranchCount() const {
    int highest = top;
    for (const CutPoint& cut : cuts) highest = std::max(highest, cut.branch);
    return highest + 1;
  }

  bool CanAdd(const OValueSet& set) const {
    const bool hasLower = set.HasLower();
    const bool hasUpper = set.HasUpper();
    // The 0.0 is a filler for a missing end; the conditions below look at hasLower or hasUpper
    // before using it.
    const double lo = hasLower ? set.GetLower() : 0.0;
    const double hi = hasUpper ? set.GetUpper() : 0.0;
    // The comparison is exact: -0.0 and 0.0 count as equal ends, while 0.0 and 1e-13 do not.
    if (hasLower && hasUpper && lo == hi) return false;
    if (top >= 0 && !hasUpper) return false;
    // The branch of the first cut reaches down without limit, so an interval ending below that cut
    // would overlap it. With the first cut at 5 assigned, an upper end of 3 is refused.
    if (!cuts.empty() && cuts.front().branch >= 0 && hasUpper &&
        cuts.front().value > hi) {
      return false;
    }
    if (top >= 0 && hasLower && !cuts.empty() && lo > cuts.back().value) {
      return false;
    }
    for (std::size_t i = 0; i < cuts.size(); ++i) {
      const double v = cuts[i].value;
      // For the first cut this equals its own value, so the test for an end between two cuts
      // cannot succeed there; the check on the front cut above covers that stretch.
      const double previous = i == 0 ? v : cuts[i - 1].value;
      const bool assigned = cuts[i].branch >= 0;
      // Cuts at either end are let through, since neighbouring intervals share them. Only a cut
      // strictly inside would split the new interval.
      if (hasLower && hasUpper && v != lo && v != hi && set.Contains(v)) {
        return false;
      }
      // With cuts at 2 and 8 and an upper end of 5, 8 > 5 > 2 holds, so the end falls inside the
      // interval that the cut at 8 closes.
      if (hasUpper && v > hi && hi > previous && assigned) return false;
      if (hasUpper && hi == v && assigned) return false;
    }
    return true;
  }

  // Merges an end into the sequence. An existing cut without a branch takes the new branch and
  // flag, while an assigned one stays as it is, so a lower end meeting a finished cut changes
  // nothing. A NaN equals no cut, itself included, and is added each time.
  void AddCut(double value, bool open, int branch) {
    for (CutPoint& cut : cuts) {
      if (cut.value != value) continue;
      if (cut.branch < 0) {
        cut.branch = branch;
        cut.upperOpen = open;
      }
      return;
    }
    // Stops before the first greater value. Comparisons with NaN are false, so a NaN value runs to
    // the end.
    auto position = cuts.begin();
    while (position != cuts.end() && !(position->value > value)) ++position;
    cuts.insert(position, CutPoint{value, branch, open});
  }

  bool Add(const OValueSet& set) {
    if (!CanAdd(set)) return false;
    // The lower end only reserves a cut, and its -1 does not raise BranchCount, so the upper end
    // gets the next free number. Adding (2,4] to an empty rule gives a cut at 2 with -1 and one at
    // 4 with branch 0.
    if (set.HasLower()) AddCut(set.GetLower(), set.IsLowerOpen(), -1);
    if (set.HasUpper()) {
      AddCut(set.GetUpper(), set.IsUpperOpen(), BranchCount());
    } else if (top < 0) {
      top = BranchCount();
    }
    return true;
  }
};

// Many random intervals on a coarse grid (so that ends meet, touch within
// the tolerance and collide), with reads in between: the rule refuses what
// a scan refuses and ends with the same cut points and value sets.
TEST(OSplitRuleTest, AddingIntervalsMatchesAScanOfTheCutPoints) {
  std::mt19937 random(11);
  // NaN must stay the last entry, because rounds without it simply draw from one entry fewer. The
  // infinities reach the setters as values here, unlike in Interval.
  const std::vector<double> grid = {-kInf,
                                    -3.0,
                                    -1.0,
                                    -1e-13,
                                    -0.0,
                                    0.0,
                                    1e-13,
                                    2.0,
                                    2.5,
                                    7.0,
                                    1e300,
                                    kInf,
                                    std::numeric_limits<double>::quiet_NaN()};
  // Gives an index from 0 to bound - 1, so bound must be at least 1; with 0 the subtraction would
  // wrap around.
  const auto pick = [&](std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
  };
  for (int round = 0; round < 400; ++round) {
    OSplitRule rule(-99.0, 0);
    ScannedRule scanned;
    // NaN ends only now and then: they send the rule back to scanning.
    const std::size_t ends = round % 5 == 0 ? grid.size() : grid.size() - 1;
    const int count = 1 + static_cast<int>(pick(12));
    for (int i = 0; i < count; ++i) {
      OValueSet set;
      // About one interval in six gets no lower end, and likewise for the upper end below.
      if (pick(6) != 0) set.SetLower(grid[pick(ends)]);
      if (pick(6) != 0) set.SetUpper(grid[pick(ends)]);
      set.SetLowerOpen(pick(2) == 0);
      set.SetUpperOpen(pick(2) == 0);
      ASSERT_EQ(rule.AddBranch(set), scanned.Add(set))
          << "round " << round << ", interval " << i;
      // Reading the cuts between additions makes the rule give out its sequence while it is still
      // growing, so a stale copy would show.
      if (pick(4) == 0) {
        ASSERT_EQ(rule.GetCutPoints().size(), scanned.cuts.size());
      }
    }
    const std::vector<CutPoint>& cuts = rule.GetCutPoints();
    ASSERT_EQ(cuts.size(), scanned.cuts.size()) << "round " << round;
    for (std::size_t k = 0; k < cuts.size(); ++k) {
      const CutPoint& want = scanned.cuts[k];
      // NaN differs from itself, so two NaN cuts are matched through isnan.
      EXPECT_TRUE(cuts[k].value == want.value ||
                  (std::isnan(cuts[k].value) && std::isnan(want.value)))
          << "round " << round << ", cut " << k;
      EXPECT_EQ(cuts[k].branch, want.branch) << "round " << round;
      EXPECT_EQ(cuts[k].upperOpen, want.upperOpen) << "round " << round;
    }
    EXPECT_EQ(rule.GetTopBranch(), scanned.top) << "round " << round;
    ASSERT_EQ(rule.GetBranchCount(), scanned.BranchCount());
    // Built by appending the scanned cuts, so the value sets of the rule grown by AddBranch are
    // compared with those of one filled directly. The loop runs one number past each end of the
    // branch range, where both should give "null".
    OSplitRule reference(-99.0, 0);
    for (const CutPoint& cut : scanned.cuts) reference.AppendCutPoint(cut);
    reference.SetTopBranch(scanned.top);
    for (int b = -1; b <= rule.GetBranchCount(); ++b) {
      EXPECT_EQ(IntervalOf(rule, b), IntervalOf(reference, b))
          << "round " << round << ", branch " << b;
    }
  }
}

// The index behind GetValueSet and the cached branch count follow every
// change of the rule.
TEST(OSplitRuleTest, ValueSetsFollowChangesAfterReads) {
  OSplitRule rule = RuleOf({{5.0, 0, false}, {8.0, 1, false}}, 2);
  EXPECT_EQ(IntervalOf(rule, 1), "(5.000000,8.000000]");
  EXPECT_EQ(rule.GetBranchCount(), 3);

  // The earlier reads may have cached the count 3 and the old intervals. The new cut must raise
  // the count to 6 and take the stretch from 8 to 9 off the top.
  rule.AppendCutPoint({9.0, 5, true});
  EXPECT_EQ(rule.GetBranchCount(), 6);
  EXPECT_EQ(IntervalOf(rule, 5), "(8.000000,9.000000)");

  rule.SetTopBranch(-1);
  EXPECT_EQ(IntervalOf(rule, 0), "null");  // incomplete now
  rule.SetTopBranch(3);
  EXPECT_EQ(IntervalOf(rule, 3), "[9.000000,inf)");

  // Old branch 0 becomes 4, 1 becomes 0, 3 stays and 5 becomes 1. The highest is then 4, so the
  // count falls from 6 to 5.
  rule.RenumberBranches({4, 0, 2, 3, 1, 1});
  EXPECT_EQ(IntervalOf(rule, 4), "(-inf,5.000000]");
  EXPECT_EQ(IntervalOf(rule, 0), "(5.000000,8.000000]");
  EXPECT_EQ(rule.GetBranchCount(), 5);

  // This writes through the pointer without calling a setter, yet later reads must still see
  // branch 7 and find nothing under 0.
  rule.FindCut(8.0)->branch = 7;
  EXPECT_EQ(rule.GetBranchCount(), 8);
  EXPECT_EQ(IntervalOf(rule, 7), "(5.000000,8.000000]");
  EXPECT_EQ(IntervalOf(rule, 0), "null");

  // Intervals added after reads: the sequence is rebuilt for the next one.
  OSplitRule added(-99.0, 0);
  // Gives cuts at 2 and 4, the first unassigned. The next two intervals claim 2 as branch 1 and
  // make the top branch 2.
  ASSERT_TRUE(added.AddBranch(Interval(2.0, true, 4.0, false)));
  EXPECT_EQ(added.GetCutPoints().size(), 2u);
  ASSERT_TRUE(added.AddBranch(Interval(-kInf, true, 2.0, false)));
  ASSERT_TRUE(added.AddBranch(Interval(4.0, true, kInf, true)));
  EXPECT_EQ(IntervalOf(added, 1), "(-inf,2.000000]");
  const OSplitRule copy(added);
  EXPECT_EQ(IntervalOf(copy, 2), "(4.000000,inf)");
  ASSERT_TRUE(added.Assign(copy));
  EXPECT_EQ(IntervalOf(added, 0), "(2.000000,4.000000]");
}

}  // namespace
}  // namespace tree_800
