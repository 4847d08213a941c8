// The category index: which codes of each field a tree's splits refer to.
#include "treeout/xml/category_index.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/forwarding_tree.h"
#include "tests/support/tree_builders.h"
#include "treeout/host/mem_tree.h"
#include "treeout/metadata/model_metadata.h"
#include "treeout/metadata/variable.h"
#include "treeout/tree/o_split_rule.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/tree_model.h"
#include "treeout/tree/tree_statistics.h"

namespace {

using mdt_800::Variable;
using treeout_test::CutPointRule;
using treeout_test::NominalRule;
using treeout_test::NoSettingsTree;
using treeout_test::SetClsStatistics;
using treeout_test::SetRegStatistics;
using treeout_test::SettingsWithChoices;
using Codes = std::vector<double>;

// Three predictors: nominal, ordinal and scale by their split choices.
std::unique_ptr<mdt_800::ModelMetadata> ThreePredictors() {
  return std::make_unique<mdt_800::ModelMetadata>(
      std::vector<mdt_800::Variable>{mdt_800::Variable("n"),
                                     mdt_800::Variable("o"),
                                     mdt_800::Variable("s")},
      mdt_800::Variable("y"));
}

std::unique_ptr<host::MemTree> NewTree(bool classification) {
  return std::make_unique<host::MemTree>(classification,
                                         *SettingsWithChoices(3, {0, 1, 2}));
}

TreeOut_800::CategoryIndex Build(const host::MemTree& tree,
                                 KnTree_800::KnStatus* status = nullptr) {
  TreeOut_800::CategoryIndex index{{99.0}, {98.0}};  // replaced, not kept
  const KnTree_800::KnStatus result =
      TreeOut_800::BuildCategoryIndex(tree, *ThreePredictors(), index);
  if (status != nullptr) *status = result;
  return index;
}

TEST(CategoryIndexTest, TreeWithoutRootGivesEmptySetsAndError) {
  KnTree_800::KnStatus status;
  const TreeOut_800::CategoryIndex index = Build(*NewTree(true), &status);
  EXPECT_EQ(index, TreeOut_800::CategoryIndex(4));
  EXPECT_EQ(status.GetCode(), 10004);
  EXPECT_TRUE(status.IsError());
}

TEST(CategoryIndexTest, TargetSetHoldsRootCategories) {
  auto classification = NewTree(true);
  SetClsStatistics(*classification->CreateRoot(1), 6, 0, {1, 2, 3});
  KnTree_800::KnStatus status(1, false);
  EXPECT_EQ(Build(*classification, &status).back(), (Codes{0, 1, 2}));
  EXPECT_TRUE(status.IsSuccess());

  auto regression = NewTree(false);
  SetRegStatistics(*regression->CreateRoot(1), 6, 1.5, 0.5);
  EXPECT_EQ(Build(*regression).back(), Codes{});
}

TEST(CategoryIndexTest, CollectsCodesByPredictorTreatment) {
  auto tree = NewTree(true);
  host::MemNode* root = tree->CreateRoot(1);
  SetClsStatistics(*root, 4, 0, {4});
  root->AddSplitRule(NominalRule(0, {{3, 1}, {2}}));
  // A second rule of the node and the surrogates count too.
  root->AddSplitRule(NominalRule(0, {{7}}));
  root->AddSurrogate(CutPointRule(1, {{4.0, 0, false}, {6.0, 1, true}}, 2));
  root->AddSurrogate(CutPointRule(2, {{0.5, 0, false}}, 1));
  host::MemNode* child = tree->AddChild(root, 2);
  SetClsStatistics(*child, 2, 0, {2});
  // Deeper nodes are walked; a scale predictor never gets codes, and a rule
  // on a predictor outside the list is skipped.
  child->AddSplitRule(CutPointRule(2, {{9.5, 0, false}}, 1));
  child->AddSurrogate(NominalRule(1, {{5}}));
  child->AddSurrogate(NominalRule(8, {{1}}));
  SetClsStatistics(*tree->AddChild(child, 3), 1, 0, {1});
  SetClsStatistics(*tree->AddChild(child, 4), 1, 0, {1});
  SetClsStatistics(*tree->AddChild(root, 5), 2, 0, {2});

  const TreeOut_800::CategoryIndex index = Build(*tree);
  ASSERT_EQ(index.size(), 4u);
  EXPECT_EQ(index[0], (Codes{1, 2, 3, 7}));
  // Intervals (..4], (4..6), [6..): the unbounded ends add nothing; a
  // nominal rule on the ordinal predictor has no intervals.
  EXPECT_EQ(index[1], (Codes{4, 6}));
  EXPECT_EQ(index[2], Codes{});
  EXPECT_EQ(index[3], Codes{0});
}

// Category codes are gathered in batches; many codes, out of order, over
// several rules and nodes, come out ascending and each once.
TEST(CategoryIndexTest, ManyCodesComeOutAscendingEachOnce) {
  auto tree = NewTree(true);
  host::MemNode* root = tree->CreateRoot(1);
  SetClsStatistics(*root, 4, 0, {4});
  std::vector<int> even;
  std::vector<int> odd;
  for (int code = 2999; code >= 0; --code) {
    (code % 2 == 0 ? even : odd).push_back(code);
  }
  root->AddSplitRule(NominalRule(0, {even, odd}));
  host::MemNode* child = tree->AddChild(root, 2);
  SetClsStatistics(*child, 2, 0, {2});
  std::vector<int> overlapping;
  for (int code = 1500; code < 4500; code += 3) overlapping.push_back(code);
  child->AddSplitRule(NominalRule(0, {overlapping}));
  SetClsStatistics(*tree->AddChild(child, 3), 1, 0, {1});
  SetClsStatistics(*tree->AddChild(root, 4), 2, 0, {2});

  std::set<double> expected;
  for (int code = 0; code < 3000; ++code) expected.insert(code);
  for (const int code : overlapping) expected.insert(code);
  EXPECT_EQ(Build(*tree)[0], Codes(expected.begin(), expected.end()));
}

TEST(CategoryIndexTest, WalksChainWithoutRecursion) {
  constexpr int kDepth = 100000;
  auto tree = NewTree(true);
  host::MemNode* node = tree->CreateRoot(0);
  for (int level = 0; level < kDepth; ++level) {
    SetClsStatistics(*node, 2, 0, {1, 1});
    node->AddSplitRule(NominalRule(0, {{level % 5}, {5}}));
    SetClsStatistics(*tree->AddChild(node, 2 * level + 1), 1, 0, {1, 0});
    node = tree->AddChild(node, 2 * level + 2);
  }
  SetClsStatistics(*node, 1, 0, {0, 1});
  EXPECT_EQ(Build(*tree)[0], (Codes{0, 1, 2, 3, 4, 5}));
}

TEST(CategoryIndexTest, SplitChoiceFallsBackToDefaults) {
  const auto settings = SettingsWithChoices(3, {0, 1});
  EXPECT_EQ(TreeOut_800::SplitChoice(settings.get(), 0), 0);
  EXPECT_EQ(TreeOut_800::SplitChoice(settings.get(), 1), 1);
  // No entry of its own: the default entry (scale).
  EXPECT_EQ(TreeOut_800::SplitChoice(settings.get(), 2), 2);
  EXPECT_EQ(TreeOut_800::SplitChoice(settings.get(), -1), 2);
  EXPECT_EQ(TreeOut_800::SplitChoice(nullptr, 0), 2);
}

TEST(CategoryIndexTest, OnlyMatchingRulesOfNominalAndOrdinalAddCodes) {
  const mdt_800::ModelMetadata metadata(
      {Variable("a"), Variable("b"), Variable("c"), Variable("d")},
      Variable("y"));
  // Intervals under a nominal treatment, codes under treatments 5 and -1,
  // and an incomplete ordinal rule add nothing.
  host::MemTree tree(true, *SettingsWithChoices(3, {0, 5, -1, 1}));
  host::MemNode* root = tree.CreateRoot(1);
  SetClsStatistics(*root, 2, 0, {1, 1});
  root->AddSplitRule(CutPointRule(0, {{4.0, 0, false}}, 1));
  root->AddSurrogate(NominalRule(1, {{3}, {4}}));
  root->AddSurrogate(NominalRule(2, {{5}, {6}}));
  root->AddSurrogate(CutPointRule(3, {{7.0, 0, false}}, -1));
  SetClsStatistics(*tree.AddChild(root, 2), 1, 0, {1, 0});
  SetClsStatistics(*tree.AddChild(root, 3), 1, 1, {0, 1});

  TreeOut_800::CategoryIndex index;
  EXPECT_TRUE(
      TreeOut_800::BuildCategoryIndex(tree, metadata, index).IsSuccess());
  const TreeOut_800::CategoryIndex expected = {{}, {}, {}, {}, {0, 1}};
  EXPECT_EQ(index, expected);

  // Without settings only the target's categories are known.
  NoSettingsTree bare(true);
  host::MemNode* bareRoot = bare.CreateRoot(1);
  SetClsStatistics(*bareRoot, 2, 0, {1, 1});
  bareRoot->AddSplitRule(NominalRule(0, {{1}, {2}}));
  SetClsStatistics(*bare.AddChild(bareRoot, 2), 1, 0, {1, 0});
  EXPECT_TRUE(
      TreeOut_800::BuildCategoryIndex(bare, metadata, index).IsSuccess());
  EXPECT_EQ(index, expected);
}

// A node of another tree that answers as that node does and counts how
// often each of its rules is asked for.
class CountingNode : public treeout_test::ForwardingNode {
 public:
  explicit CountingNode(const tree_800::Node& inner) : ForwardingNode(inner) {
    for (int i = 0; i < inner.GetChildCount(); ++i) {
      children_.push_back(std::make_unique<CountingNode>(*inner.GetChild(i)));
    }
  }

  // Calls `check` with the asks of every rule of this node and below.
  template <typename Check>
  void ForEachCount(const Check& check) const {
    for (const auto& [rule, asks] : asks_)
      check(inner().GetNodeId(), rule, asks);
    for (const auto& child : children_) child->ForEachCount(check);
  }

  const Node* GetParent() const override { return nullptr; }
  const Node* GetChild(int i) const override {
    return children_.at(static_cast<std::size_t>(i)).get();
  }
  tree_800::SplitRule* GetSplitRule(int i) const override {
    ++asks_["split " + std::to_string(i)];
    return ForwardingNode::GetSplitRule(i);
  }
  tree_800::SplitRule* GetSurrogate(int i) const override {
    ++asks_["surrogate " + std::to_string(i)];
    return ForwardingNode::GetSurrogate(i);
  }

 private:
  std::vector<std::unique_ptr<CountingNode>> children_;
  mutable std::map<std::string, int> asks_;
};

// A tree of CountingNodes over another tree.
class CountingTree : public treeout_test::ForwardingTree {
 public:
  explicit CountingTree(const host::MemTree& inner)
      : ForwardingTree(inner), root_(*inner.GetRoot()) {}
  const CountingNode& root() const { return root_; }

  const tree_800::Node* GetRoot() const override { return &root_; }

 private:
  CountingNode root_;
};

// The walk lists the predictors of the first rule and the surrogates of the
// nodes with children, each once in first-use order, and asks every rule of
// every node for just once for the index and the list together.
TEST(CategoryIndexTest, ListsUsedPredictorsInTheSameWalk) {
  auto tree = NewTree(true);
  host::MemNode* root = tree->CreateRoot(1);
  SetClsStatistics(*root, 4, 0, {4});
  root->AddSplitRule(NominalRule(2, {{1}, {2}}));
  root->AddSplitRule(NominalRule(0, {{7}}));  // in the index only
  root->AddSurrogate(NominalRule(1, {{3}, {4}}));
  root->AddSurrogate(NominalRule(2, {{5}}));
  root->AddSurrogate(NominalRule(8, {{1}}));  // no predictor of the list
  host::MemNode* terminal = tree->AddChild(root, 2);
  SetClsStatistics(*terminal, 2, 0, {2});
  terminal->AddSplitRule(NominalRule(0, {{6}}));  // a terminal node's
  host::MemNode* inner = tree->AddChild(root, 3);
  SetClsStatistics(*inner, 2, 0, {2});
  inner->AddSurrogate(NominalRule(0, {{9}}));
  SetClsStatistics(*tree->AddChild(inner, 4), 1, 0, {1});
  SetClsStatistics(*tree->AddChild(inner, 5), 1, 0, {1});

  const CountingTree counting(*tree);
  TreeOut_800::CategoryIndex index;
  std::vector<std::int32_t> used = {5, 6};  // replaced, not kept
  ASSERT_TRUE(TreeOut_800::BuildCategoryIndex(counting, *ThreePredictors(),
                                              index, &used)
                  .IsSuccess());
  EXPECT_EQ(used, (std::vector<std::int32_t>{2, 1, 0}));
  EXPECT_EQ(index[0], (Codes{6, 7, 9}));
  int rules = 0;
  counting.root().ForEachCount(
      [&rules](std::uint32_t node, const std::string& rule, int asks) {
        ++rules;
        EXPECT_EQ(asks, 1) << "node " << node << ", " << rule;
      });
  // The inner node without split rules is asked for its first one too.
  EXPECT_EQ(rules, 8);
}

}  // namespace
