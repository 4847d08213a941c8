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
#include <cstring>
#include <span>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "common/number_text.h"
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
  if (text.empty()) return dest;
  std::memcpy(dest, text.data(), text.size());
  return dest + text.size();
}

char* PutTabs(char* dest, std::size_t count) {
  std::memset(dest, '\t', count);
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

// The node to walk in place as an element, or null.
const XMLElement* PlainElement(const XMLInterface* node) {
  return typeid(*node) == typeid(XMLElement)
             ? static_cast<const XMLElement*>(node)
             : nullptr;
}

// The node to write in place as text, or null.
const XMLString* PlainText(const XMLInterface* node) {
  return typeid(*node) == typeid(XMLString)
             ? static_cast<const XMLString*>(node)
             : nullptr;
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
    StartTag(element);
    if (selfClose && element.children().empty()) {
      Write("/>");
      format_.lineBreaks = true;
      return false;
    }
    Write(">");
    ++format_.depth;
    return true;
  }

  // Writes the end tag of an element entered at `entryDepth`.
  void Close(const XMLElement& element, int entryDepth) {
    --format_.depth;
    const std::size_t tabs = IndentWidth(format_, entryDepth);
    const std::string_view name = element.name();
    char* p = cursor_.Room(1 + tabs + 3 + name.size());
    // Off when the last child was text, which must touch the end tag.
    if (LineBreaksOn(format_)) *p++ = '\n';
    p = PutTabs(p, tabs);
    p = Put(p, "</");
    p = Put(p, name);
    *p++ = '>';
    cursor_.Commit(p);
    format_.lineBreaks = true;
  }

  // Writes a node that is not walked in place as an element.
  void Other(XMLInterface& node) {
    if (const XMLString* text = PlainText(&node)) {
      const std::string& value = text->text();
      char* p = cursor_.Room(kMaxTextExpansion * value.size());
      cursor_.Commit(WriteEscapedText(p, value));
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
      const XMLElement* const childElement = PlainElement(child);
      if (childElement == nullptr) {
        Other(*child);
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

  // The optional line feed and indentation, "<", the name and the
  // attributes, each attribute indented one level deeper than its element.
  void StartTag(const XMLElement& element) {
    const std::size_t tabs = IndentWidth(format_, format_.depth);
    const std::size_t attributeTabs = IndentWidth(format_, format_.depth + 1);
    const std::string_view name = element.name();
    std::size_t bound = 2 + tabs + name.size() + 2;
    for (const XMLAttribute& attribute : element.attributes_) {
      bound += 4 + attributeTabs + attribute.name().size() +
               kMaxAttributeExpansion * attribute.value().size();
    }
    char* p = cursor_.Room(bound);
    if (LineBreaksOn(format_)) *p++ = '\n';
    p = PutTabs(p, tabs);
    *p++ = '<';
    p = Put(p, name);
    for (const XMLAttribute& attribute : element.attributes_) {
      *p++ = ' ';
      p = PutTabs(p, attributeTabs);
      p = Put(p, attribute.name());
      p = Put(p, "=\"");
      p = WriteEscapedAttributeValue(p, attribute.value());
      *p++ = '"';
    }
    cursor_.Commit(p);
  }

  MarkupCursor cursor_;
  XMLFormat& format_;
};

XMLElement::XMLElement(std::string name) : name_(std::move(name)) {}

XMLElement::XMLElement(std::string name, std::string text)
    : name_(std::move(name)), text_(std::move(text)), soleChild_(&text_) {}

XMLElement::XMLElement(XMLName name, std::string text)
    : name_(std::move(name)), text_(std::move(text)), soleChild_(&text_) {}

XMLElement::~XMLElement() {
  // Deleting must not allocate: it runs while an exception for memory
  // running out unwinds. So no stack is grown; plain elements whose
  // children are still to be deleted wait in a list linked through their
  // soleChild_, which is free while their children are in children_.
  XMLElement* waiting = nullptr;
  for (XMLInterface* const child : children()) {
    if (Owns(child)) DeleteOrPostpone(child, waiting);
  }
  soleChild_ = nullptr;
  children_.clear();
  while (waiting != nullptr) {
    XMLElement* const element = waiting;
    waiting = static_cast<XMLElement*>(element->soleChild_);
    element->soleChild_ = nullptr;
    for (XMLInterface* const child : element->children_) {
      if (element->Owns(child)) DeleteOrPostpone(child, waiting);
    }
    element->children_.clear();
    delete element;
  }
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
    if (!element->children_.empty()) {
      element->soleChild_ = waiting;
      waiting = element;
      return;
    }
    XMLInterface* const only = element->soleChild_;
    element->soleChild_ = nullptr;
    node = element->Owns(only) ? only : nullptr;
    delete element;
  }
}

XMLAttribute* XMLElement::AddAttribute(std::string name, std::string value) {
  return AddAttribute(XMLName(std::move(name)), std::move(value));
}

XMLAttribute* XMLElement::AddAttribute(XMLName name, std::string value) {
  ReserveFirstAttributes();
  return &attributes_.emplace_back(std::move(name), std::move(value));
}

XMLAttribute* XMLElement::AddAttribute(std::string name, double value) {
  return AddAttribute(XMLName(std::move(name)), value);
}

XMLAttribute* XMLElement::AddAttribute(XMLName name, double value) {
  std::string text;
  KnTree_800::AppendNumberText(text, value);
  ReserveFirstAttributes();
  return &attributes_.emplace_back(std::move(name), std::move(text));
}

void XMLElement::ReserveFirstAttributes() {
  // Most elements carry two or three attributes: one allocation for them
  // instead of three growing ones.
  if (attributes_.capacity() == 0) attributes_.reserve(kFirstAttributeCapacity);
}

std::size_t XMLElement::AddChild(XMLInterface* node) {
  if (node == nullptr) return children().size();
  if (children_.empty()) {
    if (soleChild_ == nullptr) {
      soleChild_ = node;
      return 1;
    }
    ReserveChildren(node, kFirstChildCapacity);
    children_.push_back(soleChild_);
    soleChild_ = nullptr;
  } else if (children_.size() == children_.capacity()) {
    ReserveChildren(node, 2 * children_.size());
  }
  children_.push_back(node);
  return children_.size();
}

void XMLElement::ReserveChildren(XMLInterface* node, std::size_t capacity) {
  // The node is ours from the call on: when there is no room for it, it
  // goes, so that a caller who hands over a new node leaks nothing.
  try {
    children_.reserve(capacity);
  } catch (...) {
    delete node;
    throw;
  }
}

// AddChild owns the new element from the call on, also when it fails.
XMLElement* XMLElement::AddNewChild(XMLName name) {
  auto* child = new XMLElement(std::move(name));
  AddChild(child);
  return child;
}

XMLElement* XMLElement::AddNewChild(XMLName name, std::string text) {
  auto* child = new XMLElement(std::move(name), std::move(text));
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
    const XMLElement* const element = PlainElement(child);
    if (element != nullptr) {
      writer.Tree(*element);
    } else {
      writer.Other(*child);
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
