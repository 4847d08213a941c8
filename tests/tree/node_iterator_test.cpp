// Tests of the prefix walk and the prefix iterator over small hand-built
// trees.
#include "treeout/tree/node_iterator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tree_800 {
namespace {

// A node with a name, children it owns (null slots among them) and a parent
// link. Asking the root of a walk for its parent is a test failure. Counts
// the child slots it is asked for.
class TestNode : public Node {
 public:
  explicit TestNode(std::string name) : name_(std::move(name)) {}
  // Deletes the subtree without recursion, so that deep chains are safe.
  ~TestNode() override {
    std::vector<std::unique_ptr<TestNode>> pending = std::move(children_);
    while (!pending.empty()) {
      const std::unique_ptr<TestNode> node = std::move(pending.back());
      pending.pop_back();
      if (node == nullptr) continue;
      for (std::unique_ptr<TestNode>& child : node->children_) {
        pending.push_back(std::move(child));
      }
    }
  }

  TestNode* Add(const std::string& name) {
    children_.push_back(std::make_unique<TestNode>(name));
    children_.back()->parent_ = this;
    return children_.back().get();
  }
  // A child slot that reports null.
  void AddNull() { children_.push_back(nullptr); }
  const std::string& name() const { return name_; }
  int childQuestions() const { return childQuestions_; }

  const Node* GetParent() const override {
    if (parent_ == nullptr) ADD_FAILURE() << "asked " << name_ << " for parent";
    return parent_;
  }
  int GetChildCount() const override {
    return static_cast<int>(children_.size());
  }
  const Node* GetChild(int i) const override {
    ++childQuestions_;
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
  mutable int childQuestions_ = 0;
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

TEST(PrefixNodeIteratorTest, SkipsNullChildren) {
  TestNode root("root");
  root.AddNull();
  TestNode* a = root.Add("A");
  a->AddNull();
  a->AddNull();
  root.AddNull();
  root.Add("B")->AddNull();
  EXPECT_EQ(Walk(&root), (std::vector<std::string>{"root", "A", "B"}));
  // A root whose every child is null is walked alone.
  TestNode lone("lone");
  lone.AddNull();
  EXPECT_EQ(Walk(&lone), (std::vector<std::string>{"lone"}));
}

TEST(PrefixNodeIteratorTest, AsksForEachChildSlotOnce) {
  // A wide node: the walk is linear in its children, not quadratic.
  TestNode root("root");
  constexpr int kWidth = 5000;
  std::size_t present = 0;
  for (int i = 0; i < kWidth; ++i) {
    if (i % 3 == 1) {
      root.AddNull();
    } else {
      root.Add("c")->Add("d");
      ++present;
    }
  }
  std::size_t nodes = 0;
  PrefixNodeIterator it(&root);
  while (!it.IsDone()) {
    it.Next();
    ++nodes;
  }
  EXPECT_EQ(nodes, 1 + 2 * present);
  EXPECT_EQ(root.childQuestions(), kWidth);
}

// One line per step of a PrefixWalk: "+name branch depth" on entering
// ("+name." for a terminal node), "-name" on leaving.
std::vector<std::string> Steps(const Node* root) {
  std::vector<std::string> steps;
  PrefixWalk walk(root);
  while (walk.Next()) {
    const std::string& name = static_cast<const TestNode*>(walk.node())->name();
    if (!walk.entering()) {
      EXPECT_TRUE(walk.inner()) << name;
      steps.push_back("-" + name);
      continue;
    }
    steps.push_back("+" + name + (walk.inner() ? "" : ".") + " " +
                    std::to_string(walk.branch()) + " " +
                    std::to_string(walk.depth()));
  }
  EXPECT_EQ(walk.node(), nullptr);
  EXPECT_FALSE(walk.Next());
  return steps;
}

TEST(PrefixWalkTest, EntersAndLeavesWithBranchAndDepth) {
  TestNode root("root");
  TestNode* a = root.Add("A");
  a->Add("A1");
  a->AddNull();
  a->Add("A3")->Add("A3a");
  root.AddNull();
  root.Add("C");
  EXPECT_EQ(Steps(&root), (std::vector<std::string>{
                              "+root -1 0", "+A 0 1", "+A1. 0 2", "+A3 2 2",
                              "+A3a. 0 3", "-A3", "-A", "+C. 2 1", "-root"}));
}

TEST(PrefixWalkTest, TerminalAndNullRoots) {
  TestNode leaf("leaf");
  EXPECT_EQ(Steps(&leaf), (std::vector<std::string>{"+leaf. -1 0"}));
  // A node with child slots is inner even when every slot is null.
  TestNode hollow("hollow");
  hollow.AddNull();
  EXPECT_EQ(Steps(&hollow),
            (std::vector<std::string>{"+hollow -1 0", "-hollow"}));
  EXPECT_TRUE(Steps(nullptr).empty());
}

TEST(PrefixWalkTest, WalksADeepChainWithoutRecursion) {
  // Deep enough that a recursive walk would need a large call stack.
  constexpr int kDepth = 100000;
  TestNode root("root");
  TestNode* node = &root;
  for (int i = 0; i < kDepth; ++i) node = node->Add("n");
  std::size_t entered = 0;
  std::size_t left = 0;
  std::size_t deepest = 0;
  PrefixWalk walk(&root);
  while (walk.Next()) {
    if (walk.entering()) {
      ++entered;
      if (walk.depth() > deepest) deepest = walk.depth();
    } else {
      ++left;
    }
  }
  EXPECT_EQ(entered, kDepth + 1u);
  EXPECT_EQ(left, static_cast<std::size_t>(kDepth));
  EXPECT_EQ(deepest, static_cast<std::size_t>(kDepth));
}

}  // namespace
}  // namespace tree_800
