// The streamed node tree walk.
#include "treeout/shared/node_tree_writer.h"

#include <memory>
#include <string>
#include <vector>

#include "treeout/shared/document_sink.h"
#include "treeout/tree/node_iterator.h"
#include "treeout/tree/tree_model.h"
#include "xmlu/xml_element.h"
#include "xmlu/xml_format.h"
#include "xmlu/xml_name.h"
#include "xmlu/xml_storage.h"

namespace TreeOut_800 {

void WriteNodeTree(const tree_800::Node& root, const NodeElementBuilder& build,
                   xmlu_800::XMLFormat& format, DocumentSink& sink) {
  // One entry per node whose start tag is written and whose end tag is not.
  struct OpenNode {
    // An end tag depends only on the element's name and the format, so the
    // name is all that is kept of an open element.
    std::string name;
    bool constantName;
    std::unique_ptr<NodeScope> scope;  // what the children are built from
  };
  std::vector<OpenNode> open;
  std::string& out = sink.text();
  xmlu_800::XMLStorage storage;
  tree_800::PrefixWalk walk(&root);
  while (walk.Next()) {
    if (!walk.entering()) {
      const OpenNode& node = open.back();
      xmlu_800::XMLElement(node.constantName
                               ? xmlu_800::XMLName::Borrowed(node.name)
                               : xmlu_800::XMLName(node.name))
          .SerializeClose(out, format);
      sink.Boundary();
      open.pop_back();
      continue;
    }
    // A terminal node is written whole; a node with children is opened and
    // closed when the walk leaves it. The node's elements are given up once
    // written.
    std::unique_ptr<NodeScope> scope;
    xmlu_800::XMLElement* const element =
        build(*walk.node(), open.empty() ? nullptr : open.back().scope.get(),
              walk.branch(), scope, storage);
    if (!walk.inner()) {
      element->Serialize(out, format);
      storage.Clear();
      sink.Boundary();
      continue;
    }
    element->SerializeOpen(out, format);
    open.push_back(OpenNode{std::string(element->name()),
                            element->constantName(), std::move(scope)});
    storage.Clear();
    sink.Boundary();
  }
}

}  // namespace TreeOut_800
