// Tests of the prefix walk over a small hand-built tree.
#include "tree/node_iterator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tree_800 {
namespace {

// A node with a name, children it owns and a parent link. Asking the root of
// a walk for its parent is a test failure.
class TestNode : public Node {
 public:
  explicit TestNode(std::string name) : name_(std::move(name)) {}

  TestNode* Add(const std::string& name) {
    children_.push_back(std::make_unique<TestNode>(name));
    children_.back()->parent_ = this;
    return children_.back().get();
  }
  const std::string& name() const { return name_; }

  const Node* GetParent() const override {
    if (parent_ == nullptr) ADD_FAILURE() << "asked " << name_ << " for parent";
    return parent_;
  }
  int GetChildCount() const override {
    return static_cast<int>(children_.size());
  }
  const Node* GetChild(int i) const override {
    return children_.at(static_cast<std::size_t>(i)).get();
  }
  int GetSplitRuleCount() const override { return 0; }
  int GetBiggestChild() const override { return -1; }
  SplitRule* GetSplitRule(int) const override { return nullptr; }
  int GetSurrogateCount() const override { return 0; }
  SplitRule* GetSurrogate(int) const override { return nullptr; }
  std::uint32_t GetNodeId() const override { return 0; }
  double GetCount(DataSample) const override { return 0.0; }
  double GetTotalFrequency(DataSample) const override { return 0.0; }
  void GetMinMax(int, double&, double&) const override {}
  const ClsInfo* GetClsInfo(DataSample) const override { return nullptr; }
  const RegInfo* GetRegInfo(DataSample) const override { return nullptr; }

 private:
  std::string name_;
  const TestNode* parent_ = nullptr;
  std::vector<std::unique_ptr<TestNode>> children_;
};

// The names in walk order, following the library's own calling pattern.
std::vector<std::string> Walk(const Node* root) {
  std::vector<std::string> names;
  PrefixNodeIterator it(root);
  while (!it.IsDone()) {
    const Node* node = it.Next();
    names.push_back(static_cast<const TestNode*>(node)->name());
  }
  return names;
}

TEST(PrefixNodeIteratorTest, VisitsParentsBeforeChildrenInBranchOrder) {
  TestNode root("root");
  TestNode* a = root.Add("A");
  a->Add("A1");
  a->Add("A2");
  root.Add("B");
  EXPECT_EQ(Walk(&root),
            (std::vector<std::string>{"root", "A", "A1", "A2", "B"}));
}

TEST(PrefixNodeIteratorTest, WalksADeeperTreeAndASubtreeOnly) {
  TestNode root("root");
  TestNode* a = root.Add("A");
  TestNode* a1 = a->Add("A1");
  a1->Add("A1a");
  a->Add("A2")->Add("A2a");
  TestNode* b = root.Add("B");
  b->Add("B1");
  b->Add("B2");
  root.Add("C");
  EXPECT_EQ(Walk(&root),
            (std::vector<std::string>{"root", "A", "A1", "A1a", "A2", "A2a",
                                      "B", "B1", "B2", "C"}));
  // A walk under an inner node stops at its subtree and never climbs above
  // it (A's GetParent would answer, so check the names).
  EXPECT_EQ(Walk(a), (std::vector<std::string>{"A", "A1", "A1a", "A2", "A2a"}));
  EXPECT_EQ(Walk(b), (std::vector<std::string>{"B", "B1", "B2"}));
}

TEST(PrefixNodeIteratorTest, OneNodeTree) {
  TestNode root("root");
  PrefixNodeIterator it(&root);
  EXPECT_TRUE(it.IsAtStart());
  EXPECT_FALSE(it.IsDone());
  EXPECT_EQ(it.Next(), &root);
  EXPECT_FALSE(it.IsAtStart());
  EXPECT_TRUE(it.IsDone());
  // Past the end: null, and the walk stays done.
  EXPECT_EQ(it.Next(), nullptr);
  EXPECT_TRUE(it.IsDone());
  EXPECT_FALSE(it.IsAtStart());
}

TEST(PrefixNodeIteratorTest, NullRootGivesAnEmptyWalk) {
  PrefixNodeIterator it(nullptr);
  EXPECT_TRUE(it.IsDone());
  EXPECT_TRUE(it.IsAtStart());
  EXPECT_EQ(it.Next(), nullptr);
  EXPECT_TRUE(it.IsAtStart());
}

TEST(PrefixNodeIteratorTest, WorksThroughTheIteratorInterface) {
  TestNode root("root");
  root.Add("A");
  std::unique_ptr<KnTree_800::AIterator<Node>> it(
      new PrefixNodeIterator(&root));
  EXPECT_EQ(it->Next(), &root);
  EXPECT_EQ(it->Next(), root.GetChild(0));
  EXPECT_TRUE(it->IsDone());
}

}  // namespace
}  // namespace tree_800
