// Walks over the nodes of a tree: the one prefix walk that every traversal
// of the library and of its hosts uses, the iterator interface over nodes,
// and the prefix iterator over that walk.
#ifndef TREEOUT_TREE_NODE_ITERATOR_H_
#define TREEOUT_TREE_NODE_ITERATOR_H_

#include <cstddef>
#include <vector>

#include "treeout/common/export.h"
#include "treeout/common/iterator.h"
#include "treeout/tree/tree_model.h"

namespace tree_800 {

// The prefix walk over the subtree under a root: a node is entered before
// its children, the children in branch order, and a node with children (a
// child count of 1 or more) is left again after the last of them. A null
// child is skipped, as tree_model.h says. The stack of open nodes is
// explicit, so the depth of a tree is limited by memory and not by the call
// stack, and holds one entry per open node however wide the nodes are. Each
// child slot is asked for once, just before its subtree is walked: the walk
// takes time linear in the nodes and their child counts. Nodes are never
// asked for their parent. Use:
//   PrefixWalk walk(root);
//   while (walk.Next()) {
//     if (walk.entering()) { ... walk.node() ... }
//   }
// The nodes are borrowed and must not change during the walk.
class PrefixWalk {
 public:
  // A walk before `root`; a null root gives an empty walk. Borrowed; must
  // outlive the walk.
  explicit PrefixWalk(const Node* root) : root_(root) {}

  // Steps to the next event: entering the next node, or leaving the
  // innermost open node after its last child. A terminal node gives one
  // step, a node with children two. Returns false at the end, and keeps
  // returning false.
  bool Next() {
    if (!started_) {
      started_ = true;
      if (root_ == nullptr) return Finish();
      Enter(*root_, -1);
      return true;
    }
    while (!stack_.empty()) {
      Position& top = stack_.back();
      while (top.next < top.count) {
        const int branch = top.next++;
        if (const Node* child = top.node->GetChild(branch)) {
          // May grow the stack: nothing of `top` is used after this call.
          Enter(*child, branch);
          return true;
        }
      }
      node_ = top.node;
      branch_ = top.branch;
      entering_ = false;
      inner_ = true;
      stack_.pop_back();
      depth_ = stack_.size();
      return true;
    }
    return Finish();
  }

  // The node of the last step; null before the first step and at the end.
  const Node* node() const { return node_; }
  // True when the last step entered node(), false when it left it.
  bool entering() const { return entering_; }
  // True when node() has a child count of 1 or more: it is left again after
  // its children. False for a terminal node.
  bool inner() const { return inner_; }
  // node()'s index among its parent's children; -1 for the root.
  int branch() const { return branch_; }
  // The number of nodes above node() in the walk: 0 for the root.
  std::size_t depth() const { return depth_; }

 private:
  // An open node and the next of its child slots to look at.
  struct Position {
    const Node* node;
    int next;
    int count;
    int branch;  // the node's own index among its parent's children
  };

  void Enter(const Node& node, int branch) {
    node_ = &node;
    branch_ = branch;
    entering_ = true;
    depth_ = stack_.size();
    const int count = node.GetChildCount();
    inner_ = count >= 1;
    if (inner_) stack_.push_back(Position{&node, 0, count, branch});
  }

  bool Finish() {
    node_ = nullptr;
    branch_ = -1;
    entering_ = false;
    inner_ = false;
    depth_ = 0;
    return false;
  }

  const Node* root_;
  bool started_ = false;
  std::vector<Position> stack_;  // the open nodes, the innermost last
  const Node* node_ = nullptr;
  int branch_ = -1;
  bool entering_ = false;
  bool inner_ = false;
  std::size_t depth_ = 0;
};

// An iterator over borrowed nodes of a tree.
class TREEOUT_EXPORT NodeIterator : public KnTree_800::AIterator<Node> {
 public:
  ~NodeIterator() override = default;
};

// Visits every node of the subtree under a root once, in prefix order (the
// nodes PrefixWalk enters). Use:
//   PrefixNodeIterator it(root);
//   while (!it.IsDone()) { const Node* node = it.Next(); ... }
// The nodes are borrowed and must not change during the walk. The root is
// never asked for its parent.
class TREEOUT_EXPORT PrefixNodeIterator : public NodeIterator {
 public:
  // Starts before `root`; a null root gives an empty walk. Borrowed; must
  // outlive the iterator.
  explicit PrefixNodeIterator(const Node* root);
  ~PrefixNodeIterator() override;

  // True when no node follows the current one (at once for a null root).
  bool IsDone() const override;
  // Steps to the following node and returns it; at the end returns null and
  // stays on the last node.
  const Node* Next() override;
  // True while no step has been taken.
  bool IsAtStart() const override;

 private:
  // Moves the walk on to the next node it enters; null at the end.
  const Node* Advance();

  PrefixWalk walk_;
  // The node the next step returns, one ahead of the caller so that IsDone
  // can answer without moving; null at the end.
  const Node* following_;
  bool stepped_ = false;
};

}  // namespace tree_800

#endif  // TREEOUT_TREE_NODE_ITERATOR_H_
