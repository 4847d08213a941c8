// The counting host: nodes, split rule bodies and code lists that forward
// every call to the wrapped objects inside a HostScope, and make their own
// wrappers inside an IgnoredScope.
#include "bench/support/counting_host.h"

#include <utility>

#include "bench/support/measure.h"
#include "tests/support/forwarding_tree.h"
#include "treeout/tree/alg_settings.h"
#include "treeout/tree/node_iterator.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/tree_statistics.h"
#include "treeout/tree/value_set.h"

namespace treeout_bench {

namespace {

// A code list whose iterators are made as the host's.
class CountingCodes : public tree_800::NValueSet {
 public:
  explicit CountingCodes(const tree_800::NValueSet& inner) : NValueSet(inner) {}
  tree_800::NValueSetIter* CreateIterator() const override {
    const HostScope host;
    return NValueSet::CreateIterator();
  }
};

// The value set `set` hands out, wrapped where its calls allocate. Takes
// ownership of `set`.
tree_800::ValueSet* WrapSet(tree_800::ValueSet* set) {
  const auto* codes = dynamic_cast<const tree_800::NValueSet*>(set);
  if (codes == nullptr) return set;
  const std::unique_ptr<tree_800::ValueSet> owned(set);
  const IgnoredScope ignored;
  return new CountingCodes(*codes);
}

// A rule body that answers as the body of `inner` does. The fields of the
// base (predictor, statistics, flags, missing-value branch) are copied.
class CountingBody : public tree_800::SplitRuleImp {
 public:
  explicit CountingBody(std::unique_ptr<tree_800::SplitRule> inner)
      : SplitRuleImp(*inner->GetImp()), inner_(std::move(inner)) {}

  int GetBranchCount() const override {
    const HostScope host;
    return inner_->GetImp()->GetBranchCount();
  }
  tree_800::ValueSet* GetValueSet(int branch) const override {
    tree_800::ValueSet* set = nullptr;
    {
      const HostScope host;
      set = inner_->GetImp()->GetValueSet(branch);
    }
    return WrapSet(set);
  }
  SplitRuleImp* Clone() const override {
    const HostScope host;
    return inner_->GetImp()->Clone();
  }
  SplitRuleImp* CreateEmpty() const override {
    const HostScope host;
    return inner_->GetImp()->CreateEmpty();
  }
  int GetBranch(double value) const override {
    return inner_->GetImp()->GetBranch(value);
  }
  bool IsOrdinal() const override { return inner_->GetImp()->IsOrdinal(); }
  bool AddBranch(const tree_800::ValueSet&) override { return false; }

 private:
  std::unique_ptr<tree_800::SplitRule> inner_;
};

// The rule `rule` hands out, wrapped. Takes ownership of `rule`.
tree_800::SplitRule* WrapRule(tree_800::SplitRule* rule) {
  if (rule == nullptr || rule->GetImp() == nullptr) return rule;
  std::unique_ptr<tree_800::SplitRule> owned(rule);
  const IgnoredScope ignored;
  return new tree_800::SplitRule(new CountingBody(std::move(owned)));
}

}  // namespace

// A node that answers as its inner node does, its rules wrapped.
class CountingNode : public treeout_test::ForwardingNode {
 public:
  CountingNode(const tree_800::Node& inner, const CountingNode* parent)
      : ForwardingNode(inner), parent_(parent) {}

  void SetChildren(std::vector<const CountingNode*> children) {
    children_ = std::move(children);
  }

  const Node* GetParent() const override { return parent_; }
  const Node* GetChild(int i) const override {
    return children_[static_cast<std::size_t>(i)];
  }
  tree_800::SplitRule* GetSplitRule(int i) const override {
    tree_800::SplitRule* rule = nullptr;
    {
      const HostScope host;
      rule = ForwardingNode::GetSplitRule(i);
    }
    return WrapRule(rule);
  }
  tree_800::SplitRule* GetSurrogate(int i) const override {
    tree_800::SplitRule* rule = nullptr;
    {
      const HostScope host;
      rule = ForwardingNode::GetSurrogate(i);
    }
    return WrapRule(rule);
  }

 private:
  const CountingNode* parent_;
  std::vector<const CountingNode*> children_;  // null where the inner's are
};

CountingTree::CountingTree(const tree_800::TreeAlgorithmBase& inner)
    : inner_(inner) {
  const tree_800::Node* root = inner.GetRoot();
  if (root == nullptr) return;
  // The library's own walk, with the wrappers of the open nodes beside it.
  std::vector<std::vector<const CountingNode*>> children;
  std::vector<CountingNode*> open;
  tree_800::PrefixWalk walk(root);
  while (walk.Next()) {
    if (!walk.entering()) {
      open.back()->SetChildren(std::move(children.back()));
      children.pop_back();
      open.pop_back();
      continue;
    }
    CountingNode* parent = open.empty() ? nullptr : open.back();
    nodes_.push_back(std::make_unique<CountingNode>(*walk.node(), parent));
    CountingNode* node = nodes_.back().get();
    if (parent != nullptr) {
      children.back()[static_cast<std::size_t>(walk.branch())] = node;
    }
    if (walk.inner()) {
      open.push_back(node);
      children.emplace_back(static_cast<std::size_t>(node->GetChildCount()),
                            nullptr);
    }
  }
}

CountingTree::~CountingTree() = default;

const tree_800::Node* CountingTree::GetRoot() const {
  return nodes_.empty() ? nullptr : nodes_.front().get();
}

bool CountingTree::IsClassification() const {
  return inner_.IsClassification();
}

tree_800::AlgSettings* CountingTree::CloneAlgSettings() const {
  const HostScope host;
  return inner_.CloneAlgSettings();
}

KnTree_800::KnStatus CountingTree::ComputeRisk(
    int validationMethod, tree_800::TreeStatistics& statistics) const {
  const HostScope host;
  return inner_.ComputeRisk(validationMethod, statistics);
}

const KnTree_800::KnVersion& CountingTree::GetVersion() const {
  return inner_.GetVersion();
}

}  // namespace treeout_bench
