// Element markup. With line breaks on, an element is written as
//   \n<Name a="1" b="2">          start tag after a line feed
//   \n<Child/>                    each child element on its own line
//   \n</Name>                     end tag on its own line after elements
// and as <Value>text</Value> when its last child is text.
//
// Nesting is walked with an explicit stack when writing, and with a list
// linked through the elements when deleting, so the depth of a document is
// limited by memory only and not by the call stack. Children whose dynamic type
// is exactly XMLElement or XMLString are written in place; any other node (for
// one, a class derived from XMLElement with its own Serialize) through its
// virtual Serialize.
#include "xmlu/xml_element.h"

#include <array>
#include <cassert>
#include <cstring>
#include <new>
#include <span>
#include <stdexcept>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "common/number_chars.h"
#include "xmlu/copy_bytes.h"
#include "xmlu/xml_storage.h"
#include "xmlu/xml_string.h"
#include "xmlu/xml_text.h"

namespace xmlu_800 {

namespace {

bool LineBreaksOn(const XMLFormat& format) {
  return format.pretty && format.lineBreaks;
}

bool IndentOn(const XMLFormat& format) {
  return format.pretty && format.indent;
}

// The number of TAB characters written for `depth` when indenting.
std::size_t IndentWidth(const XMLFormat& format, int depth) {
  return IndentOn(format) && depth > 0 ? static_cast<std::size_t>(depth) : 0;
}

char* Put(char* dest, std::string_view text) {
  CopyBytes(dest, text.data(), text.size());
  return dest + text.size();
}

char* PutTabs(char* dest, std::size_t count) {
  if (count > 0) std::memset(dest, '\t', count);
  return dest + count;
}

// Writes markup through a fixed buffer on the stack and appends it to the
// output string whole when it fills up or the cursor is released, so every
// byte is written once and no byte of the string is filled ahead. A piece
// larger than the buffer is written straight into the string. Appending
// may run out of memory, so it is an explicit step (Release): a cursor
// that goes without it, as when an exception leaves the walk, drops what
// it holds instead of appending in its destructor.
class MarkupCursor {
 public:
  explicit MarkupCursor(std::string& out) : out_(out) {}
  ~MarkupCursor() = default;

  MarkupCursor(const MarkupCursor&) = delete;
  MarkupCursor& operator=(const MarkupCursor&) = delete;

  // The bytes written so far, in the string and the buffer.
  std::size_t size() const { return out_.size() + used_; }

  // Returns room for `bound` bytes after what was written.
  char* Room(std::size_t bound) {
    if (bound <= kBufferSize - used_) return buffer_ + used_;
    Flush();
    if (bound <= kBufferSize) return buffer_;
    // Rare: one long value. Only this piece is filled ahead.
    const std::size_t start = out_.size();
    out_.resize(start + bound);
    direct_ = true;
    return out_.data() + start;
  }
  // Marks the bytes up to `end` (inside the last Room) as written.
  void Commit(const char* end) {
    if (!direct_) {
      used_ = static_cast<std::size_t>(end - buffer_);
      return;
    }
    out_.resize(static_cast<std::size_t>(end - out_.data()));
    direct_ = false;
  }
  // Appends what was written to the string, for a node that appends to it
  // itself; writing through the cursor may go on afterwards.
  std::string& Release() {
    Flush();
    return out_;
  }

 private:
  static constexpr std::size_t kBufferSize = 8 * 1024;

  void Flush() {
    if (used_ > 0) out_.append(buffer_, used_);
    used_ = 0;
  }

  std::string& out_;
  std::size_t used_ = 0;      // bytes of `buffer_` that hold markup
  bool direct_ = false;       // the last Room is inside `out_`
  char buffer_[kBufferSize];  // not initialised: written before read
};

// A stack that keeps its first N entries in place, so the shallow walks of
// one node's element cost no allocation; deeper entries go to a vector.
template <typename T, std::size_t N>
class SmallStack {
 public:
  bool empty() const { return size_ == 0; }
  void push_back(const T& value) {
    if (size_ < N) {
      inline_[size_] = value;
    } else {
      spill_.push_back(value);
    }
    ++size_;
  }
  // REQUIRES: !empty().
  T& back() { return size_ <= N ? inline_[size_ - 1] : spill_.back(); }
  void pop_back() {
    if (size_ > N) spill_.pop_back();
    --size_;
  }

 private:
  std::array<T, N> inline_;
  std::vector<T> spill_;  // entries N and above
  std::size_t size_ = 0;
};

constexpr std::size_t kInlineDepth = 32;

// How the walk writes a node: in place as an element or as text, or
// through its own Serialize.
enum class NodeKind { kElement, kText, kOther };

// The kind of `node` by its dynamic type: exactly XMLElement, exactly
// XMLString, or anything else. Within the library a type's record is one
// object, so comparing addresses mostly answers; otherwise the records are
// compared by name, which costs string comparisons.
NodeKind KindOf(const XMLInterface& node) {
  const std::type_info& type = typeid(node);
  if (&type == &typeid(XMLElement)) return NodeKind::kElement;
  if (&type == &typeid(XMLString)) return NodeKind::kText;
  if (type == typeid(XMLElement)) return NodeKind::kElement;
  if (type == typeid(XMLString)) return NodeKind::kText;
  return NodeKind::kOther;
}

}  // namespace

// Writes the parts of an element's markup; a friend of XMLElement so the
// walk can reach the fields without widening the public interface.
class XMLElementWriter {
 public:
  XMLElementWriter(std::string& out, XMLFormat& format)
      : cursor_(out), format_(format) {}

  // Writes the start of `element`. Returns false when the element was
  // complete ("/>"), true when its children are to follow (depth raised).
  bool Open(const XMLElement& element, bool selfClose) {
    char* p = StartTag(element);
    if (selfClose && element.children().empty()) {
      *p++ = '/';
      *p++ = '>';
      cursor_.Commit(p);
      format_.lineBreaks = true;
      AtBoundary();
      return false;
    }
    *p++ = '>';
    cursor_.Commit(p);
    ++format_.depth;
    return true;
  }

  // The only child of `element` when it is a text written in one piece with
  // the element (without indentation); null otherwise. Most elements of a
  // document hold one text and nothing else.
  const XMLString* SoleText(const XMLElement& element) const {
    if (element.childCount_ != 1 || IndentOn(format_)) return nullptr;
    XMLInterface* const only = element.children_[0];
    return KindOf(*only) == NodeKind::kText
               ? static_cast<const XMLString*>(only)
               : nullptr;
  }

  // Writes `element`, whose only child is `text`, as Open, Other and Close
  // would, in one piece: <Name ...>text</Name>. REQUIRES: no indentation.
  void TextElement(const XMLElement& element, const XMLString& text) {
    const std::string_view value = text.text();
    const std::string_view name = element.name();
    const bool plain = text.plain();
    const std::size_t extra = (plain ? 1 : kMaxTextExpansion) * value.size() +
                              3 + NameBound(name, element.constantName());
    char* p = StartTag(element, extra);
    *p++ = '>';
    p = plain ? Put(p, value) : WriteEscapedText(p, value, format_.repairText);
    // The text touches the end tag: no line feed before it.
    *p++ = '<';
    *p++ = '/';
    p = PutName(p, name, element.constantName());
    *p++ = '>';
    cursor_.Commit(p);
    format_.lineBreaks = true;
    AtBoundary();
  }

  // Writes the end tag of an element entered at `entryDepth`.
  void Close(const XMLElement& element, int entryDepth) {
    --format_.depth;
    const std::size_t tabs = IndentWidth(format_, entryDepth);
    const std::string_view name = element.name();
    char* p =
        cursor_.Room(1 + tabs + 3 + NameBound(name, element.constantName()));
    // Off when the last child was text, which must touch the end tag.
    if (LineBreaksOn(format_)) *p++ = '\n';
    p = PutTabs(p, tabs);
    p = Put(p, "</");
    p = PutName(p, name, element.constantName());
    *p++ = '>';
    cursor_.Commit(p);
    format_.lineBreaks = true;
    AtBoundary();
  }

  // Writes a node that is not walked in place as an element, of `kind`.
  void Other(XMLInterface& node, NodeKind kind) {
    if (kind == NodeKind::kText) {
      const auto& text = static_cast<XMLString&>(node);
      const std::string_view value = text.text();
      if (text.plain()) {
        Write(value);
      } else {
        char* p = cursor_.Room(kMaxTextExpansion * value.size());
        cursor_.Commit(WriteEscapedText(p, value, format_.repairText));
      }
      // The end tag of the enclosing element must follow the text directly.
      format_.lineBreaks = false;
      return;
    }
    node.Serialize(cursor_.Release(), format_);
  }

  // Appends what is still in the cursor to the output; the last step of
  // every walk.
  void Finish() { cursor_.Release(); }

  // Writes `element` and its whole subtree.
  void Tree(const XMLElement& element) {
    if (const XMLString* text = SoleText(element)) {
      TextElement(element, *text);
      return;
    }
    struct Frame {
      const XMLElement* element;
      std::size_t next;  // index of the next child to write
      int entryDepth;
    };
    const int entryDepth = format_.depth;
    if (!Open(element, true)) return;
    SmallStack<Frame, kInlineDepth> stack;
    stack.push_back(Frame{&element, 0, entryDepth});
    while (!stack.empty()) {
      Frame& top = stack.back();
      const std::span<XMLInterface* const> children = top.element->children();
      if (top.next == children.size()) {
        Close(*top.element, top.entryDepth);
        stack.pop_back();
        continue;
      }
      XMLInterface* const child = children[top.next++];
      const NodeKind kind = KindOf(*child);
      if (kind != NodeKind::kElement) {
        Other(*child, kind);
        continue;
      }
      const auto* const childElement = static_cast<const XMLElement*>(child);
      if (const XMLString* text = SoleText(*childElement)) {
        TextElement(*childElement, *text);
        continue;
      }
      const int childDepth = format_.depth;
      if (Open(*childElement, true)) {
        stack.push_back(Frame{childElement, 0, childDepth});
      }
    }
  }

 private:
  void Write(std::string_view text) {
    cursor_.Commit(Put(cursor_.Room(text.size()), text));
  }

  // After an element's end: tells the format's boundary once enough text
  // was written.
  void AtBoundary() {
    XMLBoundary* const boundary = format_.boundary;
    if (boundary == nullptr || cursor_.size() < boundary->limit) return;
    boundary->Reached(cursor_.Release());
  }

  // The optional line feed and indentation, "<", the name and the
  // attributes, each attribute indented one level deeper than its element.
  // Returns where the tag goes on, with room for "/>" and `extra` bytes
  // more left, not committed.
  char* StartTag(const XMLElement& element, std::size_t extra = 0) {
    const std::size_t tabs = IndentWidth(format_, format_.depth);
    const std::size_t attributeTabs = IndentWidth(format_, format_.depth + 1);
    const std::string_view name = element.name();
    const std::span<const XMLAttribute> attributes = element.attributes();
    std::size_t bound =
        2 + tabs + NameBound(name, element.constantName()) + 2 + extra;
    for (const XMLAttribute& attribute : attributes) {
      bound += 4 + attributeTabs +
               NameBound(attribute.name(), attribute.constantName()) +
               (attribute.plainValue() ? 1 : kMaxAttributeExpansion) *
                   attribute.value().size();
    }
    char* p = cursor_.Room(bound);
    if (LineBreaksOn(format_)) *p++ = '\n';
    p = PutTabs(p, tabs);
    *p++ = '<';
    p = PutName(p, name, element.constantName());
    const bool repair = format_.repairText;
    for (const XMLAttribute& attribute : attributes) {
      *p++ = ' ';
      p = PutTabs(p, attributeTabs);
      p = PutName(p, attribute.name(), attribute.constantName());
      *p++ = '=';
      *p++ = '"';
      const std::string_view value = attribute.value();
      p = attribute.plainValue() ? Put(p, value)
                                 : WriteEscapedAttributeValue(p, value, repair);
      *p++ = '"';
    }
    return p;
  }

  // A name made from a constant is the writer's own text: only other names
  // are repaired with the texts.
  bool RepairsName(bool constant) const {
    return format_.repairText && !constant;
  }
  std::size_t NameBound(std::string_view name, bool constant) const {
    return RepairsName(constant) ? kMaxRepairExpansion * name.size()
                                 : name.size();
  }
  char* PutName(char* dest, std::string_view name, bool constant) const {
    return RepairsName(constant) ? WriteRepaired(dest, name) : Put(dest, name);
  }

  MarkupCursor cursor_;
  XMLFormat& format_;
};

XMLElement::XMLElement(std::string name) { SetName(name, false); }

XMLElement::XMLElement(XMLName name) { SetName(name.view(), name.constant()); }

XMLElement::XMLElement(std::string name, std::string_view text)
    : XMLElement(XMLName(std::move(name)), text) {}

// The element is whole once the delegated constructor returns, so the
// destructor frees the name when the text node cannot be made.
XMLElement::XMLElement(XMLName name, std::string_view text)
    : XMLElement(std::move(name)) {
  AddChild(new XMLString(text));
}

XMLElement::~XMLElement() {
  // A stored element owns nothing of its own: its storage does.
  if (storage_ != nullptr) return;
  // Deleting must not allocate: it runs while an exception for memory
  // running out unwinds. So no stack is grown; plain elements whose
  // children are still to be deleted wait in a list linked through their
  // soleChild_, which is free once their children have a list of their own.
  XMLElement* waiting = nullptr;
  ReleaseChildren(*this, waiting);
  while (waiting != nullptr) {
    XMLElement* const element = waiting;
    waiting = static_cast<XMLElement*>(element->soleChild_);
    element->soleChild_ = nullptr;
    ReleaseChildren(*element, waiting);
    delete element;
  }
  FreeParts();
}

void XMLElement::ReleaseChildren(XMLElement& element, XMLElement*& waiting) {
  for (XMLInterface* const child : element.children()) {
    DeleteOrPostpone(child, waiting);
  }
  if (element.children_ != &element.soleChild_) delete[] element.children_;
  element.children_ = nullptr;
  element.childCount_ = 0;
  element.childCapacity_ = 0;
  element.soleChild_ = nullptr;
}

void XMLElement::DeleteOrPostpone(XMLInterface* node, XMLElement*& waiting) {
  // A chain of sole children is taken link by link: each element is
  // deleted once its only child is detached.
  while (node != nullptr) {
    if (typeid(*node) != typeid(XMLElement)) {
      delete node;
      return;
    }
    auto* const element = static_cast<XMLElement*>(node);
    // An element of a storage is the storage's to give up.
    if (element->storage_ != nullptr) return;
    if (element->childCapacity_ > 1) {
      element->soleChild_ = waiting;
      waiting = element;
      return;
    }
    XMLInterface* const only =
        element->childCount_ == 1 ? element->soleChild_ : nullptr;
    element->children_ = nullptr;
    element->childCount_ = 0;
    element->childCapacity_ = 0;
    element->soleChild_ = nullptr;
    delete element;
    node = only;
  }
}

void XMLElement::FreeParts() {
  for (std::uint32_t i = 0; i < attributeCount_; ++i) {
    attributes_[i].~XMLAttribute();
  }
  ::operator delete(attributes_);
  attributes_ = nullptr;
  attributeCount_ = 0;
  attributeCapacity_ = 0;
  if (ownsName_) delete[] name_;
  ownsName_ = false;
}

void XMLElement::CopyName(std::string_view name) {
  if (name.empty()) {
    name_ = "";
  } else if (storage_ != nullptr) {
    name_ = storage_->Keep(name).data();
  } else {
    char* copy = new char[name.size()];
    std::memcpy(copy, name.data(), name.size());
    name_ = copy;
    ownsName_ = true;
  }
}

XMLAttribute* XMLElement::GrowAttributes() {
  if (attributeCapacity_ > kMaxTextSize / 2) {
    throw std::length_error("too many XML attributes");
  }
  const std::uint32_t capacity =
      attributeCapacity_ != 0
          ? 2 * attributeCapacity_
          : (storage_ != nullptr ? kFirstStoredAttributeCapacity
                                 : kFirstAttributeCapacity);
  const std::size_t oldBytes = attributeCapacity_ * sizeof(XMLAttribute);
  const std::size_t bytes = capacity * sizeof(XMLAttribute);
  if (storage_ != nullptr) {
    if (attributes_ == nullptr ||
        !storage_->Extend(attributes_, oldBytes, bytes)) {
      auto* moved = static_cast<XMLAttribute*>(storage_->Allocate(bytes));
      // Stored attributes own nothing: the new ones refer to the same texts
      // and the old ones are left as they are.
      for (std::uint32_t i = 0; i < attributeCount_; ++i) {
        new (moved + i)
            XMLAttribute(XMLAttribute::Referring{}, attributes_[i].name(),
                         attributes_[i].constantName(), attributes_[i].value());
        moved[i].plainValue_ = attributes_[i].plainValue_;
      }
      attributes_ = moved;
    }
  } else {
    auto* moved = static_cast<XMLAttribute*>(::operator new(bytes));
    for (std::uint32_t i = 0; i < attributeCount_; ++i) {
      new (moved + i) XMLAttribute(std::move(attributes_[i]));
      attributes_[i].~XMLAttribute();
    }
    ::operator delete(attributes_);
    attributes_ = moved;
  }
  attributeCapacity_ = capacity;
  return attributes_ + attributeCount_;
}

XMLAttribute* XMLElement::EmplaceOwnedAttribute(XMLAttribute* slot,
                                                std::string_view name,
                                                bool constantName,
                                                std::string_view value) {
  new (slot) XMLAttribute(std::string(name), value);
  slot->constantName_ = constantName ? 1 : 0;
  ++attributeCount_;
  return slot;
}

XMLAttribute* XMLElement::AddAttribute(std::string name,
                                       std::string_view value) {
  return EmplaceAttribute(name, false, KeepText(value));
}

XMLAttribute* XMLElement::AddAttribute(std::string name, double value) {
  return AddAttribute(XMLName(std::move(name)), value);
}

XMLAttribute* XMLElement::AddAttribute(XMLName name, double value) {
  XMLAttribute* attribute = nullptr;
  if (storage_ != nullptr) {
    attribute = EmplaceAttribute(name.view(), name.constant(),
                                 storage_->KeepNumber(value));
  } else {
    char text[KnTree_800::kMaxNumberTextSize];
    char* const end = KnTree_800::WriteNumberText(text, value);
    attribute = EmplaceAttribute(
        name.view(), name.constant(),
        std::string_view(text, static_cast<std::size_t>(end - text)));
  }
  // Number text needs no escaping: it is digits, a point, a sign, "e",
  // "inf" or "nan".
  attribute->plainValue_ = 1;
  return attribute;
}

void XMLElement::GrowChildren() {
  if (childCapacity_ > kMaxTextSize / 2) {
    throw std::length_error("too many XML children");
  }
  const std::uint32_t capacity =
      childCapacity_ == 1 ? kFirstChildCapacity : 2 * childCapacity_;
  const std::size_t oldBytes = childCapacity_ * sizeof(XMLInterface*);
  const std::size_t bytes = capacity * sizeof(XMLInterface*);
  const bool inPlace = children_ == &soleChild_;
  if (storage_ != nullptr && !inPlace &&
      storage_->Extend(children_, oldBytes, bytes)) {
    childCapacity_ = capacity;
    return;
  }
  XMLInterface** const list =
      storage_ != nullptr
          ? static_cast<XMLInterface**>(storage_->Allocate(bytes))
          : new XMLInterface*[capacity];
  std::memcpy(list, children_, oldBytes);
  if (storage_ == nullptr && !inPlace) delete[] children_;
  children_ = list;
  childCapacity_ = capacity;
  soleChild_ = nullptr;
}

bool XMLElement::IsStoredHere(const XMLInterface* node) const {
  return typeid(*node) == typeid(XMLElement) &&
         static_cast<const XMLElement*>(node)->storage_ == storage_;
}

std::size_t XMLElement::AddChild(XMLInterface* node) {
  if (node == nullptr) return childCount_;
  if (storage_ == nullptr) {
    // The node is ours from the call on: when there is no room for it, it
    // goes, so that a caller who hands over a new node leaks nothing.
    try {
      ReserveChild();
    } catch (...) {
      delete node;
      throw;
    }
    return PutChild(node);
  }
  // The storage owns the node from here on, also when no room can be made.
  if (!IsStoredHere(node)) storage_->Adopt(node);
  ReserveChild();
  return PutChild(node);
}

XMLElement* XMLElement::AddNewHeapChild(XMLName name) {
  // AddChild owns the new element from the call on, also when it fails.
  auto* child = new XMLElement(std::move(name));
  AddChild(child);
  return child;
}

XMLElement* XMLElement::AddNewChild(XMLName name, std::string_view text,
                                    bool plain) {
  if (storage_ != nullptr) {
    ReserveChild();
    assert(!plain || IsPlainText(text));
    XMLElement* const child = storage_->NewElement(name, text, plain);
    PutChild(child);
    return child;
  }
  auto* child = new XMLElement(std::move(name), text);
  AddChild(child);
  return child;
}

int XMLElement::Serialize(std::string& out, XMLFormat& format) {
  XMLElementWriter writer(out, format);
  writer.Tree(*this);
  writer.Finish();
  return 0;
}

int XMLElement::SerializeOpen(std::string& out, XMLFormat& format) {
  XMLElementWriter writer(out, format);
  writer.Open(*this, false);
  for (XMLInterface* const child : children()) {
    const NodeKind kind = KindOf(*child);
    if (kind == NodeKind::kElement) {
      writer.Tree(*static_cast<const XMLElement*>(child));
    } else {
      writer.Other(*child, kind);
    }
  }
  writer.Finish();
  return 0;
}

int XMLElement::SerializeClose(std::string& out, XMLFormat& format) {
  XMLElementWriter writer(out, format);
  writer.Close(*this, format.depth - 1);
  writer.Finish();
  return 0;
}

}  // namespace xmlu_800
