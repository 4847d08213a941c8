// Streams the node tree of a document: each node's own element is built,
// written and given up before its children are, along the prefix walk
// (treeout/tree/node_iterator.h), so memory and call depth stay small however
// large or deep the tree is. The elements of a node are made in one storage
// that is emptied after every node and so serves the whole tree from the memory
// it keeps. The Tree XML and PMML writers share it; each supplies how one
// node's element is built.
#ifndef TREEOUT_TREEOUT_SHARED_NODE_TREE_WRITER_H_
#define TREEOUT_TREEOUT_SHARED_NODE_TREE_WRITER_H_

#include <functional>
#include <memory>

namespace tree_800 {
class Node;
}  // namespace tree_800

namespace xmlu_800 {
class XMLElement;
struct XMLFormat;
class XMLStorage;
}  // namespace xmlu_800

namespace TreeOut_800 {

class DocumentSink;

// What a node keeps for its children while they are written (the split
// rules their conditions are made from, say). Writers derive from it.
class NodeScope {
 public:
  virtual ~NodeScope() = default;
};

// Builds the element of `node` with its attributes and its own children but
// without its child nodes, in `storage`, which owns it and everything else
// the builder makes there until the node is written. `parent` is the scope
// the node's parent left (null for the root, or when the parent left none)
// and `branch` the node's index among the parent's children (-1 for the
// root). The builder may leave a scope for the node's children in
// `childScope`; it is deleted after the node's last child is written.
using NodeElementBuilder = std::function<xmlu_800::XMLElement*(
    const tree_800::Node& node, const NodeScope* parent, int branch,
    std::unique_ptr<NodeScope>& childScope, xmlu_800::XMLStorage& storage)>;

// Writes the element of `root` and of every node below it in prefix order
// (children in index order, null children skipped) into `sink`, giving the
// markup the whole element tree would give, with `format` carried through.
// A node with children is written as the start tag and own children of its
// element, then its child nodes, then its end tag. The text is handed on at
// node boundaries. The nodes are borrowed for the call.
void WriteNodeTree(const tree_800::Node& root, const NodeElementBuilder& build,
                   xmlu_800::XMLFormat& format, DocumentSink& sink);

}  // namespace TreeOut_800

#endif  // TREEOUT_TREEOUT_SHARED_NODE_TREE_WRITER_H_
