// An element of the in-memory XML document tree and its serialisation.
#ifndef TREEOUT_XMLU_XML_ELEMENT_H_
#define TREEOUT_XMLU_XML_ELEMENT_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xmlu/xml_attribute.h"
#include "xmlu/xml_format.h"
#include "xmlu/xml_interface.h"
#include "xmlu/xml_name.h"
#include "xmlu/xml_string.h"

namespace xmlu_800 {

class XMLElementWriter;

// An element with attributes and children in insertion order. The element
// owns its attributes and its children and deletes them with itself.
// Serialisation walks the tree with an explicit stack, and deletion with a
// list linked through the elements themselves (so that it allocates
// nothing), so an element chain of any depth is handled without deep
// recursion.
//
// Most elements of a document hold one text and nothing else (<Value>,
// <Label>): such an element keeps that text node inside itself, made by the
// constructor that takes the text, and one child of any kind is kept
// without a vector, so these elements cost one allocation less each.
class XMLElement : public XMLInterface {
 public:
  // An element named `name` (written as it is) without attributes or
  // children.
  explicit XMLElement(std::string name);
  // Same, referring to the literal `name` without copying it.
  // REQUIRES: `name` has static storage duration (a string literal).
  template <LiteralChar Char, std::size_t N>
  explicit XMLElement(Char (&name)[N]) : name_(name) {}

  // Same, with a name that may refer to a constant (see XMLName).
  explicit XMLElement(XMLName name) : name_(std::move(name)) {}

  // An element named `name` whose only child is a text node holding the
  // unescaped `text`: the same as AddChild(new XMLString(text)) on an empty
  // element, written <Name>text</Name>. The text node is part of the
  // element; children() reports it like any other.
  XMLElement(std::string name, std::string text);
  // Same with a literal name. REQUIRES: `name` has static storage duration.
  template <LiteralChar Char, std::size_t N>
  XMLElement(Char (&name)[N], std::string text)
      : name_(name), text_(std::move(text)), soleChild_(&text_) {}
  // Same with a name that may refer to a constant (see XMLName).
  XMLElement(XMLName name, std::string text);

  // Deletes every child and, through them, the whole subtree.
  ~XMLElement() override;

  XMLElement(const XMLElement&) = delete;
  XMLElement& operator=(const XMLElement&) = delete;

  // Appends an attribute with the unescaped `value` and returns it. The
  // attribute belongs to this element; the pointer stays valid until the
  // next AddAttribute on this element or the element's deletion.
  XMLAttribute* AddAttribute(std::string name, std::string value);
  // Same, with a name that may refer to a string literal (see XMLName).
  XMLAttribute* AddAttribute(XMLName name, std::string value);
  // Same, referring to the literal `name`.
  // REQUIRES: `name` has static storage duration.
  template <LiteralChar Char, std::size_t N>
  XMLAttribute* AddAttribute(Char (&name)[N], std::string value) {
    return AddAttribute(XMLName(name), std::move(value));
  }

  // Same, with the value written as "%.15g" in the "C" locale (3 gives "3",
  // 0.25 gives "0.25", 1e-7 gives "1e-07").
  XMLAttribute* AddAttribute(std::string name, double value);
  XMLAttribute* AddAttribute(XMLName name, double value);
  template <LiteralChar Char, std::size_t N>
  XMLAttribute* AddAttribute(Char (&name)[N], double value) {
    return AddAttribute(XMLName(name), value);
  }

  // Appends `node` (an element or a text node) as the last child and takes
  // ownership of it, also when it throws: when memory runs out, the node is
  // deleted and std::bad_alloc thrown. Returns the new number of children.
  // A null `node` is ignored and the unchanged number is returned.
  std::size_t AddChild(XMLInterface* node);

  // Appends a new element named `name`, without attributes or children, as
  // the last child and returns it: the one way the writers add a child
  // element. The new element belongs to this one; the pointer stays valid
  // while this element lives.
  XMLElement* AddNewChild(XMLName name);
  // Same, referring to the literal `name`.
  // REQUIRES: `name` has static storage duration.
  template <LiteralChar Char, std::size_t N>
  XMLElement* AddNewChild(Char (&name)[N]) {
    return AddNewChild(XMLName(name));
  }
  // Same, the new element holding the unescaped `text` as its only child,
  // as the text constructor makes it: <Name>text</Name>.
  XMLElement* AddNewChild(XMLName name, std::string text);
  template <LiteralChar Char, std::size_t N>
  XMLElement* AddNewChild(Char (&name)[N], std::string text) {
    return AddNewChild(XMLName(name), std::move(text));
  }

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

  // Valid while the element lives.
  std::string_view name() const { return name_.view(); }
  const std::vector<XMLAttribute>& attributes() const { return attributes_; }
  // The children in insertion order, valid until the next AddChild. The
  // nodes are borrowed; the element keeps ownership.
  std::span<XMLInterface* const> children() const {
    if (!children_.empty()) return children_;
    if (soleChild_ == nullptr) return {};
    return std::span<XMLInterface* const>(&soleChild_, 1);
  }

 private:
  friend class XMLElementWriter;  // the serialisation walk

  // A node element holds about six attributes and children at most; one
  // allocation each for them instead of growing ones.
  static constexpr std::size_t kFirstAttributeCapacity = 5;
  static constexpr std::size_t kFirstChildCapacity = 8;

  void ReserveFirstAttributes();
  // Makes room for `capacity` children; deletes `node`, the child being
  // added, when it cannot.
  void ReserveChildren(XMLInterface* node, std::size_t capacity);
  // Deletes `node`, or, for a plain element with children in children_,
  // puts it on the `waiting` list (linked through soleChild_) for the
  // destructor's loop to delete later. Never allocates.
  static void DeleteOrPostpone(XMLInterface* node, XMLElement*& waiting);
  bool Owns(const XMLInterface* child) const {
    return child != nullptr && child != &text_;
  }

  std::vector<XMLAttribute> attributes_;  // insertion order
  XMLName name_;
  // The text node of the text constructor; a child only if soleChild_ or
  // children_ points to it, and never deleted on its own.
  XMLString text_{std::string()};
  // The first child while there is only one (else null); from the second
  // child on all children are in children_. While the destructor runs, an
  // element waiting to be deleted links the next one here.
  XMLInterface* soleChild_ = nullptr;
  std::vector<XMLInterface*> children_;  // insertion order, non-null; owned
                                         // except &text_
};

}  // namespace xmlu_800

#endif  // TREEOUT_XMLU_XML_ELEMENT_H_
