// Walks over the nodes of a tree: the iterator interface over nodes and the
// prefix walk (a node before its children, children in branch order).
#ifndef TREEOUT_TREE_NODE_ITERATOR_H_
#define TREEOUT_TREE_NODE_ITERATOR_H_

#include "common/export.h"
#include "common/iterator.h"
#include "tree/tree_model.h"

namespace tree_800 {

// An iterator over borrowed nodes of a tree.
class TREEOUT_EXPORT NodeIterator : public KnTree_800::AIterator<Node> {
 public:
  ~NodeIterator() override = default;
};

// Visits every node of the subtree under a root once, in prefix order. Use:
//   PrefixNodeIterator it(root);
//   while (!it.IsDone()) { const Node* node = it.Next(); ... }
// The nodes are borrowed and must not change during the walk. The root is
// never asked for its parent.
class TREEOUT_EXPORT PrefixNodeIterator : public NodeIterator {
 public:
  // Starts before `root`; a null root gives an empty walk. Borrowed; must
  // outlive the iterator.
  explicit PrefixNodeIterator(const Node* root) : root_(root) {}
  ~PrefixNodeIterator() override = default;

  // True when no node follows the current one (at once for a null root).
  bool IsDone() const override { return Following() == nullptr; }
  // Steps to the following node and returns it; at the end returns null and
  // stays on the last node.
  const Node* Next() override;
  // True while no step has been taken.
  bool IsAtStart() const override { return current_ == nullptr; }

 private:
  // The node after the current one in prefix order; null at the end.
  const Node* Following() const;

  const Node* current_ = nullptr;  // null before the first step
  const Node* root_;
};

}  // namespace tree_800

#endif  // TREEOUT_TREE_NODE_ITERATOR_H_
