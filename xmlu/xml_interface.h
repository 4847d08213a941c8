// The abstract node of the in-memory XML document tree.
#ifndef TREEOUT_XMLU_XML_INTERFACE_H_
#define TREEOUT_XMLU_XML_INTERFACE_H_

#include <string>

#include "xmlu/xml_format.h"

namespace xmlu_800 {

// A node of a document tree: an element, an attribute, a text node or the
// document type line. Nodes are owned by the element they were added to.
class XMLInterface {
 public:
  virtual ~XMLInterface() = default;

  // Appends the node's markup to `out` under the options in `format`, which
  // the node may update (depth, pending line break). Returns 0.
  virtual int Serialize(std::string& out, XMLFormat& format) = 0;

 protected:
  XMLInterface() = default;
  XMLInterface(const XMLInterface&) = default;
  XMLInterface(XMLInterface&&) = default;
  XMLInterface& operator=(const XMLInterface&) = default;
  XMLInterface& operator=(XMLInterface&&) = default;
};

}  // namespace xmlu_800

#endif  // TREEOUT_XMLU_XML_INTERFACE_H_
