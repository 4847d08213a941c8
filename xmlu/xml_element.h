// An element of the in-memory XML document tree and its serialisation.
#ifndef TREEOUT_XMLU_XML_ELEMENT_H_
#define TREEOUT_XMLU_XML_ELEMENT_H_

#include <cstddef>
#include <string>
#include <vector>

#include "xmlu/xml_attribute.h"
#include "xmlu/xml_format.h"
#include "xmlu/xml_interface.h"

namespace xmlu_800 {

class XMLElementWriter;

// An element with attributes and children in insertion order. The element
// owns its attributes and its children and deletes them with itself.
// Serialisation and deletion walk the tree with an explicit stack, so an
// element chain of any depth is handled without deep recursion.
class XMLElement : public XMLInterface {
 public:
  // An element named `name` (written as it is) without attributes or
  // children.
  explicit XMLElement(std::string name);
  // Deletes every child and, through them, the whole subtree.
  ~XMLElement() override;

  XMLElement(const XMLElement&) = delete;
  XMLElement& operator=(const XMLElement&) = delete;

  // Appends an attribute with the unescaped `value` and returns it. The
  // attribute belongs to this element; the pointer stays valid until the
  // next AddAttribute on this element or the element's deletion.
  XMLAttribute* AddAttribute(std::string name, std::string value);

  // Same, with the value written as "%.15g" in the "C" locale (3 gives "3",
  // 0.25 gives "0.25", 1e-7 gives "1e-07").
  XMLAttribute* AddAttribute(std::string name, double value);

  // Appends `node` (an element or a text node) as the last child and takes
  // ownership of it. Returns the new number of children. A null `node` is
  // ignored and the unchanged number is returned.
  std::size_t AddChild(XMLInterface* node);

  // Appends the element's markup to `out`: a line feed first when line
  // breaks are on, "<Name .../>" without children, else the start tag, the
  // children and, after child elements, a line feed and the end tag.
  // Restores `format.depth` and sets `format.lineBreaks`. Returns 0.
  int Serialize(std::string& out, XMLFormat& format) override;

  // For writers that stream part of a document: writes what Serialize
  // writes up to and including the element's own children, but no end tag,
  // and leaves `format.depth` one higher, as if more children were to come.
  // Always writes "<Name ...>" (never "/>"): use it for elements that get
  // children, their own or streamed by the caller between the two calls.
  // Returns 0.
  int SerializeOpen(std::string& out, XMLFormat& format);

  // Completes SerializeOpen: restores `format.depth`, writes a line feed
  // when line breaks are on (that is, unless the last thing written was
  // text), then "</Name>", and sets `format.lineBreaks`. Returns 0.
  // REQUIRES: SerializeOpen of this element was the matching open call.
  int SerializeClose(std::string& out, XMLFormat& format);

  const std::string& name() const { return name_; }
  const std::vector<XMLAttribute>& attributes() const { return attributes_; }
  // Borrowed; the element keeps ownership.
  const std::vector<XMLInterface*>& children() const { return children_; }

 private:
  friend class XMLElementWriter;  // the serialisation walk

  static constexpr std::size_t kFirstAttributeCapacity = 3;

  void ReserveFirstAttributes();

  std::vector<XMLAttribute> attributes_;  // insertion order
  std::string name_;
  std::vector<XMLInterface*> children_;  // owned, insertion order, non-null
};

}  // namespace xmlu_800

#endif  // TREEOUT_XMLU_XML_ELEMENT_H_
