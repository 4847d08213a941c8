// The prefix walk over a tree's nodes.
#include "tree/node_iterator.h"

namespace tree_800 {

const Node* PrefixNodeIterator::Next() {
  const Node* following = Following();
  if (following != nullptr) current_ = following;
  return following;
}

// The climb finds a node's position by scanning its parent's children, which
// costs time in the number of siblings at each level; trees are small enough
// that this has not mattered.
const Node* PrefixNodeIterator::Following() const {
  if (current_ == nullptr) return root_;
  if (current_->GetChildCount() > 0) return current_->GetChild(0);
  const Node* node = current_;
  while (node != root_) {
    const Node* parent = node->GetParent();
    // A broken parent link ends the walk rather than crash it.
    if (parent == nullptr) return nullptr;
    const int count = parent->GetChildCount();
    int i = 0;
    while (i < count && parent->GetChild(i) != node) ++i;
    if (i + 1 < count) return parent->GetChild(i + 1);
    node = parent;
  }
  return nullptr;
}

}  // namespace tree_800
