// The prefix iterator over the prefix walk.
#include "treeout/tree/node_iterator.h"

namespace tree_800 {

// Reads one node ahead, so that IsDone can answer without moving the walk. Advance uses walk_,
// which must therefore be initialised first.
PrefixNodeIterator::PrefixNodeIterator(const Node* root)
    : walk_(root), following_(Advance()) {}

PrefixNodeIterator::~PrefixNodeIterator() = default;

bool PrefixNodeIterator::IsDone() const { return following_ == nullptr; }

bool PrefixNodeIterator::IsAtStart() const { return !stepped_; }

const Node* PrefixNodeIterator::Next() {
  const Node* node = following_;
  if (node == nullptr) return nullptr;
  stepped_ = true;
  following_ = Advance();
  return node;
}

// Steps that do not enter a node are skipped, leaving prefix order.
const Node* PrefixNodeIterator::Advance() {
  while (walk_.Next()) {
    if (walk_.entering()) return walk_.node();
  }
  return nullptr;
}

}  // namespace tree_800
