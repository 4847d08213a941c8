// Tests of the split rules of nominal predictors.
#include "treeout/tree/n_split_rule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <memory>
#include <random>
#include <vector>

#include "treeout/tree/o_split_rule.h"
#include "treeout/tree/value_set.h"

namespace tree_800 {
namespace {

// The codes of `branch`, or {-1} for a null value set.
std::vector<int> CodesOf(const SplitRuleImp& rule, int branch) {
  // GetValueSet hands over ownership of the set, so it is held in a unique_ptr. The map has no
  // negative codes, so the markers {-1} for null and {-2} for another set type cannot be confused
  // with real content.
  std::unique_ptr<ValueSet> set(rule.GetValueSet(branch));
  if (set == nullptr) return {-1};
  const auto* codes = dynamic_cast<const NValueSet*>(set.get());
  if (codes == nullptr) return {-2};
  return codes->GetCodes();
}

NValueSet Codes(std::initializer_list<int> codes) {
  NValueSet set;
  for (const int code : codes) set.Add(code);
  return set;
}

// The map {0: 0, 1: 1, 2: 0, 3: -1}.
class NSplitRuleMapTest : public ::testing::Test {
 protected:
  // The 4 is the predictor, not the number of codes. The map starts empty and grows with each
  // call, which is why code 3 is set to -1 explicitly: that gives the map its fourth entry.
  NSplitRuleMapTest() : rule_(4) {
    rule_.SetBranchOfCode(0, 0);
    rule_.SetBranchOfCode(1, 1);
    rule_.SetBranchOfCode(2, 0);
    rule_.SetBranchOfCode(3, -1);
  }
  NSplitRule rule_;
};

TEST_F(NSplitRuleMapTest, BranchCountAndValueSets) {
  EXPECT_EQ(rule_.GetBranchMap(), std::vector<int>({0, 1, 0, -1}));
  for (const int missing : {-1, 2}) {
    rule_.SetMissingBranch(missing);
    // The count is one more than the highest number among the mapped branches and the missing
    // branch: the map reaches 1, so it is 2, or 3 when missing values go to branch 2.
    EXPECT_EQ(rule_.GetBranchCount(), missing == 2 ? 3 : 2);
    EXPECT_EQ(CodesOf(rule_, 0), std::vector<int>({0, 2})) << missing;
    EXPECT_EQ(CodesOf(rule_, 1), std::vector<int>({1})) << missing;
    // A branch that receives only missing values has no value set.
    EXPECT_EQ(CodesOf(rule_, 2), std::vector<int>({-1})) << missing;
    // Unmapped codes hold -1 but are no branch of their own.
    EXPECT_EQ(CodesOf(rule_, -1), std::vector<int>({-1})) << missing;
    EXPECT_EQ(CodesOf(rule_, 99), std::vector<int>({-1})) << missing;
  }
}

TEST_F(NSplitRuleMapTest, GetBranchFallsBackToMissingBranch) {
  rule_.SetMissingBranch(2);
  struct Case {
    double x;
    int branch;
  };
  // Branch 2 appears nowhere in the map, so it marks the fallback. It is reached by a fraction
  // (2.5), an unmapped code (3), a code past the end (4), a negative value and one too large for
  // an int. Negative zero equals code 0 and stays in branch 0.
  const Case cases[] = {
      {0.0, 0}, {1.0, 1},  {2.0, 0},   {2.5, 2},  {3.0, 2},
      {4.0, 2}, {-1.0, 2}, {1e300, 2}, {-0.0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(rule_.GetBranch(c.x), c.branch) << c.x;
  rule_.SetMissingBranch(-1);
  EXPECT_EQ(rule_.GetBranch(2.5), -1);
}

TEST(NSplitRuleTest, EmptyRuleHasNoBranches) {
  const NSplitRule rule(3, 5);
  EXPECT_EQ(rule.GetVariable(), 3);
  EXPECT_EQ(rule.GetBranchMap(), std::vector<int>(5, -1));
  // Five codes exist but none is mapped and the missing branch is -1, so the highest branch is -1
  // and the count 0.
  EXPECT_EQ(rule.GetBranchCount(), 0);
  EXPECT_EQ(rule.GetValueSet(0), nullptr);
  EXPECT_FALSE(rule.IsOrdinal());
  EXPECT_TRUE(NSplitRule(0, -4).GetBranchMap().empty());
}

TEST(NSplitRuleTest, BranchCountStaysWithinInt) {
  NSplitRule rule(0);
  // Highest branch plus one would overflow here, so the count has to stop at INT_MAX.
  rule.SetMissingBranch(INT_MAX);
  EXPECT_EQ(rule.GetBranchCount(), INT_MAX);
}

TEST(NSplitRuleTest, AddBranchMapsCodesToNewBranches) {
  NSplitRule rule(0);
  // A new branch takes the current branch count as its number, 0 for this first one, and code 3
  // stretches the map to four entries.
  ASSERT_TRUE(rule.AddBranch(Codes({3, 1})));
  ASSERT_TRUE(rule.AddBranch(Codes({-4, 0})));  // negative codes skipped
  EXPECT_EQ(rule.GetBranchMap(), std::vector<int>({1, 0, -1, 0}));
  // Code 1 leaves branch 0 for the new branch 2, so branch 0 keeps only code 3. Code 6 extends the
  // map, and the skipped codes 4 and 5 are filled with -1.
  ASSERT_TRUE(rule.AddBranch(Codes({1, 6})));  // code 1 moves
  EXPECT_EQ(rule.GetBranchMap(), std::vector<int>({1, 2, -1, 0, -1, -1, 2}));
  EXPECT_EQ(rule.GetBranchCount(), 3);
  EXPECT_EQ(CodesOf(rule, 0), std::vector<int>({3}));
  EXPECT_EQ(CodesOf(rule, 2), std::vector<int>({1, 6}));
}

TEST(NSplitRuleTest, AddBranchRefusesIntervals) {
  NSplitRule rule(0);
  rule.AddBranch(Codes({0}));
  EXPECT_FALSE(rule.AddBranch(OValueSet()));
  EXPECT_EQ(rule.GetBranchMap(), std::vector<int>({0}));
}

TEST(NSplitRuleTest, SetBranchOfCodeRefusesNegativeCodes) {
  NSplitRule rule(0);
  EXPECT_FALSE(rule.SetBranchOfCode(-1, 0));
  EXPECT_TRUE(rule.SetBranchOfCode(2, 1));
  EXPECT_EQ(rule.GetBranchMap(), std::vector<int>({-1, -1, 1}));
}

TEST(NSplitRuleTest, AssignMissingBranch) {
  NSplitRule rule(0);
  rule.AddBranch(Codes({0}));
  rule.AddBranch(Codes({1}));
  // With false, missing values join the last branch, 2 - 1 = 1. With true they get a new branch
  // numbered by the count, 2, which raises the count to 3.
  rule.AssignMissingBranch(false);
  EXPECT_EQ(rule.GetMissingBranch(), 1);
  EXPECT_EQ(rule.GetBranchCount(), 2);
  rule.AssignMissingBranch(true);
  EXPECT_EQ(rule.GetMissingBranch(), 2);
  EXPECT_EQ(rule.GetBranchCount(), 3);
  EXPECT_EQ(rule.GetValueSet(2), nullptr);

  NSplitRule empty(0);
  empty.AssignMissingBranch(true);
  EXPECT_EQ(empty.GetMissingBranch(), 0);
}

TEST(NSplitRuleTest, CompareTable) {
  NSplitRule base(1);
  base.AddBranch(Codes({0, 2}));
  base.AddBranch(Codes({1}));  // map {0, 1, 0}

  struct Case {
    const char* what;
    int predictor;
    std::vector<int> map;
    int missing;
    int expected;
  };
  // Results: 0 for equal rules, 1 for the same predictor with different branches, 2 for another
  // predictor, 3 when the sets of mapped codes differ. A rule without any branch gives 1, not 3,
  // even though its mapped codes differ too.
  const std::vector<Case> cases = {
      {"same", 1, {0, 1, 0}, -1, 0},
      {"same with a longer unmapped tail", 1, {0, 1, 0, -1}, -1, 0},
      {"other missing branch", 1, {0, 1, 0}, 1, 1},
      {"branches swapped", 1, {1, 0, 1}, -1, 1},
      {"other predictor", 2, {0, 1, 0}, -1, 2},
      {"code mapped only here", 1, {0, 1, -1}, -1, 3},
      {"code mapped only there", 1, {0, 1, 0, 1}, -1, 3},
      {"other without branches", 1, {-1, -1, -1}, -1, 1},
      {"other empty", 1, {}, -1, 1},
  };
  for (const Case& c : cases) {
    NSplitRule other(c.predictor);
    for (std::size_t code = 0; code < c.map.size(); ++code) {
      // Setting -1 still lengthens the map, so the case with the longer tail really compares four
      // entries with three.
      other.SetBranchOfCode(static_cast<int>(code), c.map[code]);
    }
    other.SetMissingBranch(c.missing);
    EXPECT_EQ(base.Compare(other), c.expected) << c.what;
  }
  // An ordinal rule on the same predictor cannot be compared and gives 3, but a different
  // predictor takes precedence and gives 2.
  EXPECT_EQ(base.Compare(OSplitRule(0.0, 1)), 3);
  EXPECT_EQ(base.Compare(OSplitRule(0.0, 2)), 2);
}

TEST(NSplitRuleTest, AssignCopiesBranchesOnlyFromNominalRules) {
  NSplitRule source(5);
  source.AddBranch(Codes({2}));
  source.SetMissingBranch(1);
  source.SetStatistic(kImprovement, 0.5);

  NSplitRule target(7);
  target.SetFlags(0x10);
  // Only the map and the missing branch are taken over. The target keeps its predictor 7 and its
  // flag, and the source's statistic does not come along.
  ASSERT_TRUE(target.Assign(source));
  EXPECT_EQ(target.GetBranchMap(), source.GetBranchMap());
  EXPECT_EQ(target.GetMissingBranch(), 1);
  EXPECT_EQ(target.GetVariable(), 7);
  EXPECT_FALSE(target.HasStatistic(kImprovement));
  EXPECT_TRUE(target.HasFlag(0x10));

  OSplitRule ordinal(0.0, 7);
  // The 4 differs from the target's missing branch 1, so a partial copy before the refusal would
  // show.
  ordinal.SetMissingBranch(4);
  EXPECT_FALSE(target.Assign(ordinal));
  EXPECT_EQ(target.GetMissingBranch(), 1);
  EXPECT_EQ(target.GetBranchMap(), source.GetBranchMap());
}

TEST(NSplitRuleTest, RenumberBranchesThroughTable) {
  NSplitRule rule(0);
  // Code i starts in branch i, so the renumbered map reads like the table itself, followed by the
  // untouched branch 3 and two unmapped codes.
  for (const int code : {0, 1, 2, 3}) rule.AddBranch(Codes({code}));
  rule.SetBranchOfCode(5, -1);
  rule.SetMissingBranch(1);
  rule.SetAuxiliary(0, 2.5);
  // Branch 3 lies beyond the table and stays.
  rule.RenumberBranches({2, 0, 1});
  EXPECT_EQ(rule.GetBranchMap(), std::vector<int>({2, 0, 1, 3, -1, -1}));
  // The missing branch goes through the table as well, 1 to 0, and so does the auxiliary branch, 0
  // to 2; the auxiliary value is kept.
  EXPECT_EQ(rule.GetMissingBranch(), 0);
  EXPECT_EQ(rule.GetAuxiliaryBranch(), 2);
  EXPECT_EQ(rule.GetAuxiliaryValue(), 2.5);
  EXPECT_TRUE(rule.HasFlag(kSplitFlagRenumbered));

  NSplitRule untouched(0);
  // Both branches are -1 here, which means none and must not be used as an index into the table.
  untouched.RenumberBranches({});
  EXPECT_EQ(untouched.GetMissingBranch(), -1);
  EXPECT_EQ(untouched.GetAuxiliaryBranch(), -1);
}

TEST(NSplitRuleTest, CloneAndCreateEmpty) {
  NSplitRule rule(4);
  rule.AddBranch(Codes({1}));
  rule.SetStatistic(kChiSquare, 3.0);
  std::unique_ptr<SplitRuleImp> clone(rule.Clone());
  EXPECT_EQ(clone->Compare(rule), 0);
  EXPECT_TRUE(*clone == rule);
  // The original's map must stay as it was, so the clone needs a map of its own.
  clone->AddBranch(Codes({0}));
  EXPECT_EQ(rule.GetBranchMap(), std::vector<int>({-1, 0}));

  std::unique_ptr<SplitRuleImp> empty(rule.CreateEmpty());
  ASSERT_NE(dynamic_cast<NSplitRule*>(empty.get()), nullptr);
  EXPECT_EQ(empty->GetVariable(), 4);
  EXPECT_EQ(empty->GetBranchCount(), 0);
  EXPECT_FALSE(empty->HasStatistic(kChiSquare));
}

// The codes of every branch and the branch count, worked out from the map
// alone, against what the rule answers after each change; reads come
// between the changes so that the rule's caches must follow them.
TEST(NSplitRuleTest, ValueSetsAndCountFollowEveryChange) {
  // The fixed seed makes a failing step repeatable with the same standard library.
  std::mt19937 random(5);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  NSplitRule rule(0);
  for (int step = 0; step < 300; ++step) {
    switch (pick(0, 4)) {
      case 0:
      case 1:
        // Negative branch numbers are drawn too. They must act as unmapped, which is why the
        // expected codes below require b >= 0.
        rule.SetBranchOfCode(pick(0, 20), pick(-2, 9));
        break;
      case 2: {
        NValueSet set;
        // The set may be empty or hold the code -1; AddBranch must accept both.
        for (int i = pick(0, 4); i > 0; --i) set.Add(pick(-1, 25));
        ASSERT_TRUE(rule.AddBranch(set));
        break;
      }
      case 3: {
        std::vector<int> table;
        // Forty entries share 13 possible targets, so some old branches are sent to the same
        // number and their codes may have to merge.
        for (int i = 0; i < 40; ++i) table.push_back(pick(0, 12));
        rule.RenumberBranches(table);
        break;
      }
      default: {
        NSplitRule other(0);
        // Assign replaces the whole map with one of at most seven codes, so answers cached for a
        // longer map must be dropped.
        other.SetBranchOfCode(pick(0, 6), pick(0, 3));
        rule.Assign(other);
        break;
      }
    }
    const std::vector<int>& map = rule.GetBranchMap();
    int highest = rule.GetMissingBranch();
    for (const int branch : map) highest = std::max(highest, branch);
    ASSERT_EQ(rule.GetBranchCount(), highest + 1) << "step " << step;
    // The range runs one step past both ends, where no branch exists and null is expected.
    for (int b = -1; b <= highest + 1; ++b) {
      std::vector<int> codes;
      for (int code = 0; code < static_cast<int>(map.size()); ++code) {
        if (map[code] == b && b >= 0) codes.push_back(code);
      }
      // This matches the marker CodesOf gives for null, since a branch without codes has no value
      // set.
      if (codes.empty()) codes = {-1};
      ASSERT_EQ(CodesOf(rule, b), codes) << "step " << step << ", branch " << b;
    }
  }
}

TEST(NSplitRuleTest, CopiesAnswerLikeTheOriginal) {
  NSplitRule rule(0);
  // The codes go in as 4, 1 and come back in ascending order.
  rule.AddBranch(Codes({4, 1}));
  rule.AddBranch(Codes({0}));
  EXPECT_EQ(CodesOf(rule, 0), (std::vector<int>{1, 4}));  // fills the cache
  const NSplitRule copy(rule);
  // Code 1 moves after the copy was made, so a cache shared by both rules would give one of them a
  // wrong answer.
  rule.SetBranchOfCode(1, 1);
  EXPECT_EQ(CodesOf(copy, 0), (std::vector<int>{1, 4}));
  EXPECT_EQ(CodesOf(rule, 0), (std::vector<int>{4}));
  EXPECT_EQ(CodesOf(rule, 1), (std::vector<int>{0, 1}));
  EXPECT_EQ(copy.GetBranchCount(), 2);
}

}  // namespace
}  // namespace tree_800
