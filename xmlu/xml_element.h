// An element of the in-memory XML document tree and its serialisation.
#ifndef TREEOUT_XMLU_XML_ELEMENT_H_
#define TREEOUT_XMLU_XML_ELEMENT_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "xmlu/xml_attribute.h"
#include "xmlu/xml_format.h"
#include "xmlu/xml_interface.h"
#include "xmlu/xml_name.h"
#include "xmlu/xml_storage.h"
#include "xmlu/xml_text.h"

namespace xmlu_800 {

class XMLElementWriter;
class XMLStorage;

// An element with attributes and children in insertion order.
//
// An element lives in one of two ways. Made with new or on the stack, it
// owns its attributes and children and deletes them with itself; deleting
// walks a list linked through the elements themselves, so it allocates
// nothing and handles a chain of any depth without deep recursion. Made by
// an XMLStorage (XMLStorage::NewElement, or AddNewChild of an element the
// storage made), it and everything below it live in that storage: its
// attributes, children list, name and texts are pieces of the storage's
// blocks, so building one costs no allocation of its own, and the storage
// gives it up with the rest. Such an element is never deleted on its own.
// Serialisation walks the tree with an explicit stack either way.
class XMLElement : public XMLInterface {
 public:
  // An element named `name` (written as it is) without attributes or
  // children.
  explicit XMLElement(std::string name);
  // Same, referring to the literal `name` without copying it.
  // REQUIRES: `name` has static storage duration (a string literal).
  template <LiteralChar Char, std::size_t N>
  explicit XMLElement(Char (&name)[N]) : XMLElement(XMLName(name)) {}

  // Same, with a name that may refer to a constant (see XMLName).
  explicit XMLElement(XMLName name);

  // An element named `name` whose only child is a text node holding the
  // unescaped `text`: the same as AddChild(new XMLString(text)) on an empty
  // element, written <Name>text</Name>.
  XMLElement(std::string name, std::string_view text);
  // Same with a literal name. REQUIRES: `name` has static storage duration.
  template <LiteralChar Char, std::size_t N>
  XMLElement(Char (&name)[N], std::string_view text)
      : XMLElement(XMLName(name), text) {}
  // Same with a name that may refer to a constant (see XMLName).
  XMLElement(XMLName name, std::string_view text);

  // Deletes every child and, through them, the whole subtree.
  ~XMLElement() override;

  XMLElement(const XMLElement&) = delete;
  XMLElement& operator=(const XMLElement&) = delete;

  // Appends an attribute with the unescaped `value` and returns it. The
  // attribute belongs to this element; the pointer stays valid until the
  // next AddAttribute on this element or the element's end.
  XMLAttribute* AddAttribute(std::string name, std::string_view value);
  // Same, with a name that may refer to a string literal (see XMLName).
  XMLAttribute* AddAttribute(XMLName name, std::string_view value);
  // Same, referring to the literal `name`.
  // REQUIRES: `name` has static storage duration.
  template <LiteralChar Char, std::size_t N>
  XMLAttribute* AddAttribute(Char (&name)[N], std::string_view value) {
    return AddAttribute(XMLName(name), value);
  }

  // Same, for a value the caller knows to be plain (see IsPlainText): it is
  // copied and written as it is, without a scan. REQUIRES:
  // IsPlainText(value).
  XMLAttribute* AddPlainAttribute(XMLName name, std::string_view value);
  // Same, for a plain value that is a literal or a constant: referred to,
  // not copied. REQUIRES: `value` has static storage duration and never
  // changes, and IsPlainText(value).
  XMLAttribute* AddConstantAttribute(XMLName name, std::string_view value);
  // The same two with a literal name. REQUIRES: `name` has static storage
  // duration.
  template <LiteralChar Char, std::size_t N>
  XMLAttribute* AddPlainAttribute(Char (&name)[N], std::string_view value) {
    return AddPlainAttribute(XMLName(name), value);
  }
  template <LiteralChar Char, std::size_t N>
  XMLAttribute* AddConstantAttribute(Char (&name)[N], std::string_view value) {
    return AddConstantAttribute(XMLName(name), value);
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
  // deleted and std::bad_alloc thrown. In an element of an XMLStorage the
  // node goes to the storage, which deletes it with the rest; an element
  // of the same storage is taken as it is. Returns the new number of
  // children. A null `node` is ignored and the unchanged number is
  // returned.
  // REQUIRES: `node` is not an element of a storage other than this
  // element's (no element of a storage under an element made with new).
  std::size_t AddChild(XMLInterface* node);

  // Appends a new element named `name`, without attributes or children, as
  // the last child and returns it: the one way the writers add a child
  // element. The new element belongs to this one (to its storage, when it
  // has one); the pointer stays valid while this element lives.
  XMLElement* AddNewChild(XMLName name);
  // Same, referring to the literal `name`.
  // REQUIRES: `name` has static storage duration.
  template <LiteralChar Char, std::size_t N>
  XMLElement* AddNewChild(Char (&name)[N]) {
    return AddNewChild(XMLName(name));
  }
  // Same, the new element holding the unescaped `text` as its only child,
  // as the text constructor makes it: <Name>text</Name>. With `plain`, the
  // caller knows the text to be plain (see IsPlainText) and it is written
  // without a scan. REQUIRES: IsPlainText(text) when `plain`.
  XMLElement* AddNewChild(XMLName name, std::string_view text,
                          bool plain = false);
  template <LiteralChar Char, std::size_t N>
  XMLElement* AddNewChild(Char (&name)[N], std::string_view text,
                          bool plain = false) {
    return AddNewChild(XMLName(name), text, plain);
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
  std::string_view name() const { return {name_, nameSize_}; }
  // In insertion order, valid until the next AddAttribute.
  std::span<const XMLAttribute> attributes() const {
    return {attributes_, attributeCount_};
  }
  // The children in insertion order, valid until the next AddChild. The
  // nodes are borrowed; the element (or its storage) keeps ownership.
  std::span<XMLInterface* const> children() const {
    return {children_, childCount_};
  }
  // The storage that owns this element, or null for an element made with
  // new or on the stack.
  XMLStorage* storage() const { return storage_; }
  // True when the name was made from a literal or a constant (see XMLName).
  bool constantName() const { return constantName_; }

 private:
  friend class XMLElementWriter;  // the serialisation walk
  friend class XMLStorage;        // makes elements in place

  // A node element holds about six attributes and children at most; one
  // allocation each for them instead of growing ones.
  static constexpr std::uint32_t kFirstAttributeCapacity = 5;
  static constexpr std::uint32_t kFirstChildCapacity = 8;
  // In a storage, where a list that was made last grows in place, the first
  // room is smaller.
  static constexpr std::uint32_t kFirstStoredAttributeCapacity = 2;

  // An element of `storage`, which keeps its name when it is not constant.
  XMLElement(XMLStorage& storage, const XMLName& name) : storage_(&storage) {
    SetName(name.view(), name.constant());
  }

  // Sets the name: referred to when `constant`, else copied (to the heap,
  // or to the storage).
  void SetName(std::string_view name, bool constant) {
    nameSize_ = CheckedNameSize(name.size());
    constantName_ = constant;
    if (constant && !name.empty()) {
      name_ = name.data();
    } else {
      CopyName(name);
    }
  }
  void CopyName(std::string_view name);
  // Room for one more attribute; may throw, changing nothing. A stored
  // element's list grows in place while it is the storage's last object.
  XMLAttribute* AttributeSlot() {
    if (attributeCount_ < attributeCapacity_)
      return attributes_ + attributeCount_;
    if (storage_ != nullptr) {
      if (attributes_ == nullptr) {
        attributes_ = static_cast<XMLAttribute*>(storage_->Allocate(
            kFirstStoredAttributeCapacity * sizeof(XMLAttribute)));
        attributeCapacity_ = kFirstStoredAttributeCapacity;
        return attributes_;
      }
      if (attributeCapacity_ <= kMaxTextSize / 2 &&
          storage_->Extend(attributes_,
                           attributeCapacity_ * sizeof(XMLAttribute),
                           2 * attributeCapacity_ * sizeof(XMLAttribute))) {
        attributeCapacity_ *= 2;
        return attributes_ + attributeCount_;
      }
    }
    return GrowAttributes();
  }
  XMLAttribute* GrowAttributes();
  // The value text kept for a new attribute of a stored element.
  std::string_view KeepText(std::string_view text);
  // Appends an attribute with `name` (constant or not) and `value`, which
  // for a stored element is already kept in the storage.
  XMLAttribute* EmplaceAttribute(std::string_view name, bool constantName,
                                 std::string_view value);
  // EmplaceAttribute for an element made with new or on the stack.
  XMLAttribute* EmplaceOwnedAttribute(XMLAttribute* slot, std::string_view name,
                                      bool constantName,
                                      std::string_view value);
  // Makes room for one more child; may throw, changing nothing.
  void ReserveChild() {
    if (childCount_ < childCapacity_) return;
    if (childCapacity_ == 0) {
      children_ = &soleChild_;
      childCapacity_ = 1;
      return;
    }
    GrowChildren();
  }
  void GrowChildren();
  // AddNewChild of an element made with new or on the stack.
  XMLElement* AddNewHeapChild(XMLName name);
  // Appends `node`, for which room was made.
  std::size_t PutChild(XMLInterface* node) {
    children_[childCount_++] = node;
    return childCount_;
  }
  // True when `node` is an element of this element's storage.
  bool IsStoredHere(const XMLInterface* node) const;

  // Frees the name, the attributes and the children list (not the
  // children) of an element made with new or on the stack.
  void FreeParts();
  // Deletes the children of `element`, or, for a plain element with two
  // children or more, puts it on the `waiting` list (linked through
  // soleChild_) for the destructor's loop to delete later; then empties its
  // children list. Never allocates.
  static void ReleaseChildren(XMLElement& element, XMLElement*& waiting);
  static void DeleteOrPostpone(XMLInterface* node, XMLElement*& waiting);

  XMLStorage* storage_ = nullptr;  // owns every part; null: owned here
  const char* name_ = "";
  std::uint32_t nameSize_ = 0;
  bool ownsName_ = false;  // name_ is a heap copy of this element's
  bool constantName_ = false;
  std::uint32_t attributeCount_ = 0;
  std::uint32_t attributeCapacity_ = 0;
  XMLAttribute* attributes_ = nullptr;  // insertion order
  std::uint32_t childCount_ = 0;
  std::uint32_t childCapacity_ = 0;
  // The children in insertion order, non-null: &soleChild_ while there is
  // room for one only, else a list of its own. Owned by the element, or by
  // its storage.
  XMLInterface** children_ = nullptr;
  // The only child while the list has room for one; while the destructor
  // runs, an element with a list of its own that waits to be deleted links
  // the next one here.
  XMLInterface* soleChild_ = nullptr;
};

// The paths every stored element takes, defined here so that they are
// inlined where the writers build.

inline XMLElement* XMLStorage::NewElement(const XMLName& name) {
  void* const memory = Allocate(sizeof(XMLElement));
  // A name that must be copied is kept after the element; should that
  // fail, the piece is given up with the rest at Clear.
  return new (memory) XMLElement(*this, name);
}

inline XMLElement* XMLElement::AddNewChild(XMLName name) {
  if (storage_ == nullptr) return AddNewHeapChild(std::move(name));
  ReserveChild();
  XMLElement* const child = storage_->NewElement(name);
  PutChild(child);
  return child;
}

inline std::string_view XMLElement::KeepText(std::string_view text) {
  return storage_ != nullptr ? storage_->Keep(text) : text;
}

inline XMLAttribute* XMLElement::EmplaceAttribute(std::string_view name,
                                                  bool constantName,
                                                  std::string_view value) {
  XMLAttribute* const slot = AttributeSlot();
  if (storage_ == nullptr)
    return EmplaceOwnedAttribute(slot, name, constantName, value);
  const std::string_view kept = constantName ? name : storage_->Keep(name);
  new (slot) XMLAttribute(XMLAttribute::Referring{}, kept, constantName, value);
  ++attributeCount_;
  return slot;
}

inline XMLAttribute* XMLElement::AddAttribute(XMLName name,
                                              std::string_view value) {
  return EmplaceAttribute(name.view(), name.constant(), KeepText(value));
}

inline XMLAttribute* XMLElement::AddPlainAttribute(XMLName name,
                                                   std::string_view value) {
  assert(IsPlainText(value));
  XMLAttribute* const attribute =
      EmplaceAttribute(name.view(), name.constant(), KeepText(value));
  attribute->plainValue_ = 1;
  return attribute;
}

inline XMLAttribute* XMLElement::AddConstantAttribute(XMLName name,
                                                      std::string_view value) {
  assert(IsPlainText(value));
  XMLAttribute* const attribute =
      EmplaceAttribute(name.view(), name.constant(), value);
  attribute->plainValue_ = 1;
  return attribute;
}

}  // namespace xmlu_800

#endif  // TREEOUT_XMLU_XML_ELEMENT_H_
