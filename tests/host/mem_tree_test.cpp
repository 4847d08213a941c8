// The in-memory tree model: the defaults it answers with, the copies it
// hands out and its handling of deep trees.
#include "treeout/host/mem_tree.h"

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/tree_builders.h"
#include "treeout/tree/n_split_rule.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/tree_statistics.h"

namespace {

using treeout_test::NominalRule;
using treeout_test::SettingsWithChoices;

// Builds small trees in memory and reads them back through the node and tree getters. A test makes
// a tree with NewTree, adds nodes with CreateRoot and AddChild, fills their lists and then checks
// the answers. The tree owns its nodes, so the node pointers are good only while the tree lives
// and the node has not been removed. Lists are indexed by data sample, and a getter asked beyond
// its list answers a default such as 0, -1 or null.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Gives each caller a tree of its own with no nodes yet, so CreateRoot has to come before any
// AddChild.
std::unique_ptr<host::MemTree> NewTree() {
  return std::make_unique<host::MemTree>(true, *SettingsWithChoices(3, {0}));
}

// The answer is a child's position, not its node id. For counts 5, 7, 7, 2 it is 1, the first of
// the equal largest; for NaN, 3, NaN, 4 it is 3. If all counts are NaN the first child is taken,
// and without children the answer is -1.
TEST(MemTreeTest, BiggestChildIsFirstLargestCountIgnoringNaN) {
  const struct {
    std::vector<double> counts;
    int biggest;
  } kCases[] = {
      {{}, -1},          {{5, 7, 7, 2}, 1}, {{kNaN, 3, kNaN, 4}, 3},
      {{3, kNaN, 3}, 0}, {{kNaN, kNaN}, 0}, {{0, 0}, 0},
  };
  for (const auto& c : kCases) {
    auto tree = NewTree();
    host::MemNode* root = tree->CreateRoot(1);
    std::uint32_t id = 2;
    for (const double count : c.counts) {
      tree->AddChild(root, id++)->SetCount({count});
    }
    EXPECT_EQ(root->GetBiggestChild(), c.biggest)
        << "with " << c.counts.size() << " children";
  }
}

TEST(MemTreeTest, ExplicitBiggestChildWins) {
  auto tree = NewTree();
  host::MemNode* root = tree->CreateRoot(1);
  tree->AddChild(root, 2)->SetCount({1});
  tree->AddChild(root, 3)->SetCount({9});
  // The counts 1 and 9 alone would give position 1, so an answer of 0 can only come from the
  // explicit setting.
  root->SetBiggestChild(0);
  EXPECT_EQ(root->GetBiggestChild(), 0);
}

TEST(MemTreeTest, SamplesBeyondTheListAnswerNothing) {
  auto tree = NewTree();
  host::MemNode* node = tree->CreateRoot(1);
  node->SetCount({12.5});
  std::vector<std::unique_ptr<host::MemClsInfo>> infos;
  infos.push_back(
      std::make_unique<host::MemClsInfo>(1, std::vector<double>{1, 3}));
  node->SetClsInfo(std::move(infos));

  EXPECT_EQ(node->GetCount(tree_800::kLearningSample), 12.5);
  EXPECT_EQ(node->GetCount(tree_800::kTestSample), 0.0);
  // A negative sample must be caught as well as one past the end; both answer 0 rather than read
  // outside the list.
  EXPECT_EQ(node->GetCount(static_cast<tree_800::DataSample>(-1)), 0.0);
  EXPECT_NE(node->GetClsInfo(tree_800::kLearningSample), nullptr);
  EXPECT_EQ(node->GetClsInfo(tree_800::kTestSample), nullptr);
  // No regression statistics were set on this node, so even the learning sample answers null.
  EXPECT_EQ(node->GetRegInfo(tree_800::kLearningSample), nullptr);
}

TEST(MemTreeTest, TotalFrequencyDefaultsToCount) {
  auto tree = NewTree();
  host::MemNode* node = tree->CreateRoot(1);
  // With no frequencies given, each sample falls back to its own count, here 4 and 6.
  node->SetCount({4, 6});
  EXPECT_EQ(node->GetTotalFrequency(tree_800::kLearningSample), 4.0);
  EXPECT_EQ(node->GetTotalFrequency(tree_800::kTestSample), 6.0);
  // The list has one entry, for the learning sample. The test sample then answers 0 and does not
  // fall back to its count of 6.
  node->SetTotalFrequency({40});
  EXPECT_EQ(node->GetTotalFrequency(tree_800::kLearningSample), 40.0);
  // Once given, the frequencies answer alone.
  EXPECT_EQ(node->GetTotalFrequency(tree_800::kTestSample), 0.0);
}

TEST(MemTreeTest, ClsInfoDerivesProportionsAndProbabilities) {
  // Proportions come from the counts: 1 / 4 = 0.25 and 3 / 4 = 0.75. Probabilities are not
  // derived, so without a list they answer -1. The predicted category is kept as given, even
  // though category 2 has a count of 0 here.
  const host::MemClsInfo info(2, {1, 3, 0});
  EXPECT_EQ(info.GetPredictedCategory(), 2);
  EXPECT_EQ(info.GetCategoryCount(), 3);
  EXPECT_EQ(info.GetCategoryProportion(0), 0.25);
  EXPECT_EQ(info.GetCategoryProportion(1), 0.75);
  EXPECT_EQ(info.GetCategoryProbability(1), -1.0);
  EXPECT_EQ(info.GetCategoryFrequency(3), 0.0);
  EXPECT_EQ(info.GetCategoryProportion(-1), 0.0);
  EXPECT_EQ(info.GetCategoryProbability(3), -1.0);
  // All counts are zero, so the total is 0; the proportion must answer 0 instead of the NaN that 0
  // / 0 would give.
  const host::MemClsInfo empty(0, {0, 0});
  EXPECT_EQ(empty.GetCategoryProportion(0), 0.0);
}

TEST(MemTreeTest, MinMaxTakesFirstEntryOrLeavesArgumentsUnchanged) {
  auto tree = NewTree();
  host::MemNode* node = tree->CreateRoot(1);
  node->AddMinMax({2, 1.0, 5.0});
  // A second entry for the same predictor does not override the first, which is the one found.
  node->AddMinMax({2, -9.0, 9.0});
  double minimum = 0.0;
  double maximum = 0.0;
  node->GetMinMax(2, minimum, maximum);
  EXPECT_EQ(minimum, 1.0);
  EXPECT_EQ(maximum, 5.0);
  // GetMinMax reports nothing when it finds no entry for the predictor, so a caller has to set
  // both arguments beforehand to recognise that case. 7 and 8 serve as such marks.
  minimum = 7.0;
  maximum = 8.0;
  node->GetMinMax(0, minimum, maximum);
  EXPECT_EQ(minimum, 7.0);
  EXPECT_EQ(maximum, 8.0);
}

TEST(MemTreeTest, ComputeRiskAnswersPerMethod) {
  auto tree = NewTree();
  tree->AddRiskAnswer({0, 0.25, 0.01});
  tree->AddRiskAnswer({0, 0.5, 0.02});  // ignored: method 0 is known
  // With -1 as its fourth value the answer becomes an error with code 1, yet the risk of 0.3 is
  // still filled in.
  tree->AddRiskAnswer({1, 0.3, 0.05, -1});

  tree_800::TreeStatistics statistics;
  KnTree_800::KnStatus status = tree->ComputeRisk(0, statistics);
  EXPECT_TRUE(status.IsSuccess());
  EXPECT_EQ(status.GetCode(), 0);
  EXPECT_EQ(statistics.GetRisk(), 0.25);
  EXPECT_EQ(statistics.GetRiskStdError(), 0.01);

  status = tree->ComputeRisk(1, statistics);
  EXPECT_TRUE(status.IsError());
  EXPECT_EQ(status.GetCode(), 1);
  EXPECT_EQ(statistics.GetRisk(), 0.3);

  tree_800::TreeStatistics untouched;
  // A method without an answer also gives code 1, so the code alone doesn't tell the two failures
  // apart. Here the statistics keep their initial system-missing risk.
  status = tree->ComputeRisk(2, untouched);
  EXPECT_TRUE(status.IsError());
  EXPECT_EQ(status.GetCode(), 1);
  EXPECT_EQ(untouched.GetRisk(), tree_800::SystemMissingValue());
}

TEST(MemTreeTest, HandsOutSplitRulesAsNewCopies) {
  auto tree = NewTree();
  host::MemNode* node = tree->CreateRoot(1);
  node->AddSplitRule(NominalRule(0, {{1}, {2}}));
  node->AddSurrogate(NominalRule(0, {{2}, {1}}, 1));

  // The getter returns a new object that the caller owns; each call has to be matched by a delete,
  // done here by the unique_ptr.
  const std::unique_ptr<tree_800::SplitRule> first(node->GetSplitRule(0));
  const std::unique_ptr<tree_800::SplitRule> second(node->GetSplitRule(0));
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first.get(), second.get());
  // The inner objects must differ as well. If two copies shared one, the change below would show
  // through in the other.
  EXPECT_NE(first->GetImp(), second->GetImp());
  // Changing a copy leaves the node's rule alone.
  first->AssignMissingBranch(true);
  // The rule has branches 0 and 1, so 2 lies one past them, while a fresh copy from the node still
  // answers -1.
  EXPECT_EQ(first->GetMissingBranch(), 2);
  EXPECT_EQ(std::unique_ptr<tree_800::SplitRule>(node->GetSplitRule(0))
                ->GetMissingBranch(),
            -1);

  const std::unique_ptr<tree_800::SplitRule> surrogate(node->GetSurrogate(0));
  // The third argument given to NominalRule above comes back as the missing branch, so copying
  // keeps it.
  EXPECT_EQ(surrogate->GetMissingBranch(), 1);
  EXPECT_EQ(node->GetSplitRule(1), nullptr);
  EXPECT_EQ(node->GetSplitRule(-1), nullptr);
  EXPECT_EQ(node->GetSurrogate(1), nullptr);
}

TEST(MemTreeTest, ListsSetAgainReplaceThoseBefore) {
  auto tree = NewTree();
  host::MemNode* node = tree->CreateRoot(1);
  node->SetCount({1, 2, 3});
  node->SetCount({7});
  EXPECT_EQ(node->counts().size(), 1u);
  EXPECT_EQ(node->GetCount(tree_800::kLearningSample), 7.0);
  // The shorter list replaces the longer one completely: sample 1 answers 0, not the 2 from the
  // first call.
  EXPECT_EQ(node->GetCount(static_cast<tree_800::DataSample>(1)), 0.0);
  // An empty list still counts as given, so the answer is 0. Only ClearTotalFrequency brings back
  // the fallback to the count, 7.
  node->SetTotalFrequency({});
  ASSERT_TRUE(node->totalFrequencies().has_value());
  EXPECT_EQ(node->GetTotalFrequency(tree_800::kLearningSample), 0.0);
  node->ClearTotalFrequency();
  EXPECT_EQ(node->GetTotalFrequency(tree_800::kLearningSample), 7.0);
  node->SetMinMax({{0, 1.0, 2.0}, {1, 3.0, 4.0}});
  // Adding appends to the list that was set, so this entry lands at index 2 after the two before
  // it.
  node->AddMinMax({2, 5.0, 6.0});
  ASSERT_EQ(node->minMax().size(), 3u);
  EXPECT_EQ(node->minMax()[2].maximum, 6.0);
  node->SetMinMax({});
  EXPECT_TRUE(node->minMax().empty());
}

TEST(MemTreeTest, StatisticsAreKeptAsCopies) {
  auto tree = NewTree();
  host::MemNode* node = tree->CreateRoot(1);
  std::vector<std::unique_ptr<host::MemClsInfo>> cls;
  // The null entry holds the place of the learning sample, so the statistics that follow belong to
  // sample 1.
  cls.push_back(nullptr);
  // The lists given explicitly win over derived values: the frequencies 2 and 6 alone would make
  // the second proportion 0.75, but 0.5 is answered.
  cls.push_back(std::make_unique<host::MemClsInfo>(
      1, std::vector<double>{2, 6}, std::vector<double>{0.5, 0.5},
      std::vector<double>{0.1, 0.9}));
  node->SetClsInfo(std::move(cls));
  EXPECT_EQ(node->clsSamples(), 2);
  EXPECT_EQ(node->GetClsInfo(tree_800::kLearningSample), nullptr);
  const tree_800::ClsInfo* info =
      node->GetClsInfo(static_cast<tree_800::DataSample>(1));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetPredictedCategory(), 1);
  EXPECT_EQ(info->GetCategoryFrequency(1), 6.0);
  EXPECT_EQ(info->GetCategoryProportion(1), 0.5);
  EXPECT_EQ(info->GetCategoryProbability(1), 0.9);

  std::vector<std::unique_ptr<host::MemRegInfo>> reg;
  reg.push_back(std::make_unique<host::MemRegInfo>(2.5, 0.5, 3.0,
                                                   std::vector<double>{4, 5}));
  node->SetRegInfo(std::move(reg));
  const tree_800::RegInfo* regInfo =
      node->GetRegInfo(tree_800::kLearningSample);
  ASSERT_NE(regInfo, nullptr);
  // The prediction is the third value given, kept apart from the first, 2.5.
  EXPECT_EQ(regInfo->GetPrediction(), 3.0);
  EXPECT_EQ(regInfo->GetDistributionCount(), 2);
  EXPECT_EQ(regInfo->GetDistributionFrequency(1), 5.0);
  // Setting one kind leaves the other.
  EXPECT_NE(node->GetClsInfo(static_cast<tree_800::DataSample>(1)), nullptr);
  node->SetClsInfo({});
  EXPECT_EQ(node->clsSamples(), 0);
  EXPECT_NE(node->GetRegInfo(tree_800::kLearningSample), nullptr);
}

TEST(MemTreeTest, RulesAddedOneByOneKeepTheirOrder) {
  auto tree = NewTree();
  host::MemNode* node = tree->CreateRoot(1);
  // The variable number marks each rule, so a rule lost or moved while the list grows one by one
  // would show up.
  for (int i = 0; i < 9; ++i) node->AddSurrogate(NominalRule(i, {{0}, {1}}));
  ASSERT_EQ(node->GetSurrogateCount(), 9);
  for (int i = 0; i < 9; ++i) {
    const std::unique_ptr<tree_800::SplitRule> rule(node->GetSurrogate(i));
    EXPECT_EQ(rule->GetVariable(), i) << "surrogate " << i;
  }
  std::vector<tree_800::SplitRule> rules;
  rules.push_back(NominalRule(4, {{1}, {0}}));
  node->SetSplitRules(std::move(rules));
  // Adding after a whole list was set must keep that list and append to it.
  node->AddSplitRule(NominalRule(5, {{0}, {1}}));
  ASSERT_EQ(node->splitRules().size(), 2u);
  EXPECT_EQ(node->splitRules()[0].GetVariable(), 4);
  EXPECT_EQ(node->splitRules()[1].GetVariable(), 5);
}

TEST(MemTreeTest, RemovedNodesMakeRoomForOthers) {
  auto tree = NewTree();
  host::MemNode* root = tree->CreateRoot(1);
  for (std::uint32_t id = 2; id < 6; ++id) {
    host::MemNode* child = tree->AddChild(root, id);
    child->AddSplitRule(NominalRule(0, {{0}, {1}}));
    child->SetCount({static_cast<double>(id)});
  }
  // The argument is a position in order of creation, not a node id. The root and node 2 hold
  // positions 0 and 1 and stay; nodes 3 to 5 go, and the root's child list shrinks with them.
  tree->RemoveNodesFrom(2);
  ASSERT_EQ(root->GetChildCount(), 1);
  tree->AddChild(root, 9)->SetCount({9});
  ASSERT_EQ(root->GetChildCount(), 2);
  EXPECT_EQ(root->GetChild(1)->GetNodeId(), 9u);
  // The root, node 2 and the new node 9.
  EXPECT_EQ(tree->size(), 3u);
  // Removing from position 0 takes the root too, after which GetRoot answers null.
  tree->RemoveNodesFrom(0);
  EXPECT_EQ(tree->GetRoot(), nullptr);
  EXPECT_EQ(tree->size(), 0u);
}

TEST(MemTreeTest, SettingsAreHandedOutAsCopies) {
  auto tree = NewTree();
  // The clone belongs to the caller, so it is put in a unique_ptr at once.
  const std::unique_ptr<tree_800::AlgSettings> copy(tree->CloneAlgSettings());
  EXPECT_NE(copy.get(), &tree->settings());
  EXPECT_EQ(copy->GetAlgorithm(), 3);
}

TEST(MemTreeTest, DeletesHundredThousandDeepTreeWithoutCrashing) {
  auto tree = NewTree();
  host::MemNode* node = tree->CreateRoot(0);
  // Each node becomes the only child of the one before, so the depth equals the node count:
  // 100,000 levels below the root.
  for (std::uint32_t id = 1; id <= 100000; ++id) {
    node = tree->AddChild(node, id);
  }
  EXPECT_EQ(tree->size(), 100001u);
  EXPECT_EQ(node->GetParent()->GetChild(0), node);
  tree.reset();  // must not recurse per level
}

}  // namespace
