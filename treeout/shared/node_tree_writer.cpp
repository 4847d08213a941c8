// The streamed node tree walk.
#include "treeout/shared/node_tree_writer.h"

#include <memory>
#include <string>
#include <vector>

#include "tree/tree_model.h"
#include "treeout/shared/document_sink.h"
#include "xmlu/xml_element.h"
#include "xmlu/xml_format.h"

namespace TreeOut_800 {

void WriteNodeTree(const tree_800::Node& root, const NodeElementBuilder& build,
                   xmlu_800::XMLFormat& format, DocumentSink& sink) {
  struct Frame {
    const tree_800::Node* node;
    int next;  // the next child to write
    int count;
    // An end tag depends only on the element's name and the format, so the
    // name is all that is kept of an open element.
    std::string name;
    std::unique_ptr<NodeScope> scope;  // what the children are built from
  };
  std::vector<Frame> stack;
  std::string& out = sink.text();
  // Writes a terminal node whole; opens a node with children and leaves them
  // to the loop. The node's element is gone once written.
  const auto write = [&](const tree_800::Node& node, const NodeScope* parent,
                         int branch) {
    std::unique_ptr<NodeScope> scope;
    const std::unique_ptr<xmlu_800::XMLElement> element(
        build(node, parent, branch, scope));
    const int count = node.GetChildCount();
    if (count < 1) {
      element->Serialize(out, format);
      sink.Boundary();
      return;
    }
    element->SerializeOpen(out, format);
    sink.Boundary();
    stack.push_back(
        Frame{&node, 0, count, std::string(element->name()), std::move(scope)});
  };

  write(root, nullptr, -1);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.count) {
      xmlu_800::XMLElement(std::move(top.name)).SerializeClose(out, format);
      sink.Boundary();
      stack.pop_back();
      continue;
    }
    const int branch = top.next++;
    if (const tree_800::Node* child = top.node->GetChild(branch)) {
      // May grow the stack: nothing of `top` is used after this call.
      write(*child, top.scope.get(), branch);
    }
  }
}

}  // namespace TreeOut_800
