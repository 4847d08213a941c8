// Element markup. With line breaks on, an element is written as
//   \n<Name a="1" b="2">          start tag after a line feed
//   \n<Child/>                    each child element on its own line
//   \n</Name>                     end tag on its own line after elements
// and as <Value>text</Value> when its last child is text.
//
// Nesting is walked with an explicit stack, both when writing and when
// deleting, so the depth of a document is limited by memory only and not by
// the call stack. Children whose dynamic type is exactly XMLElement are
// walked in place; any other node (text, or a class derived from XMLElement
// with its own Serialize) is written through its virtual Serialize.
#include "xmlu/xml_element.h"

#include <typeinfo>
#include <utility>

#include "common/number_text.h"

namespace xmlu_800 {

namespace {

bool LineBreaksOn(const XMLFormat& format) {
  return format.pretty && format.lineBreaks;
}

bool IndentOn(const XMLFormat& format) {
  return format.pretty && format.indent;
}

void AppendIndent(std::string& out, int depth) {
  if (depth > 0) out.append(static_cast<std::size_t>(depth), '\t');
}

// The element to walk in place, or null for a node written through its own
// Serialize.
XMLElement* PlainElement(XMLInterface* node) {
  return typeid(*node) == typeid(XMLElement) ? static_cast<XMLElement*>(node)
                                             : nullptr;
}

}  // namespace

XMLElement::XMLElement(std::string name) : name_(std::move(name)) {}

XMLElement::~XMLElement() {
  // Plain child elements hand their children over before they are deleted,
  // so no destructor below this one has anything left to walk.
  std::vector<XMLInterface*> pending = std::move(children_);
  children_.clear();
  while (!pending.empty()) {
    XMLInterface* const node = pending.back();
    pending.pop_back();
    if (node == nullptr) continue;
    if (XMLElement* const element = PlainElement(node)) {
      pending.insert(pending.end(), element->children_.begin(),
                     element->children_.end());
      element->children_.clear();
    }
    delete node;
  }
}

XMLAttribute* XMLElement::AddAttribute(std::string name, std::string value) {
  return &attributes_.emplace_back(std::move(name), std::move(value));
}

XMLAttribute* XMLElement::AddAttribute(std::string name, double value) {
  std::string text;
  KnTree_800::AppendNumberText(text, value);
  return &attributes_.emplace_back(std::move(name), std::move(text));
}

std::size_t XMLElement::AddChild(XMLInterface* node) {
  if (node != nullptr) children_.push_back(node);
  return children_.size();
}

void XMLElement::AppendStartTagPrefix(std::string& out,
                                      const XMLFormat& format) const {
  if (LineBreaksOn(format)) out += '\n';
  if (IndentOn(format)) AppendIndent(out, format.depth);
  out += '<';
  out += name_;
  // Attributes are indented one level deeper than their element.
  const int attributeDepth = format.depth + 1;
  for (const XMLAttribute& attribute : attributes_) {
    out += ' ';
    if (IndentOn(format)) AppendIndent(out, attributeDepth);
    attribute.AppendMarkup(out);
  }
}

void XMLElement::AppendEndTag(std::string& out, XMLFormat& format,
                              int entryDepth) const {
  --format.depth;
  // Off when the last child was text, which must touch the end tag.
  if (LineBreaksOn(format)) out += '\n';
  if (IndentOn(format)) AppendIndent(out, entryDepth);
  out += "</";
  out += name_;
  out += '>';
  format.lineBreaks = true;
}

int XMLElement::Serialize(std::string& out, XMLFormat& format) {
  struct Frame {
    const XMLElement* element;
    std::size_t next;  // index of the next child to write
    int entryDepth;
  };
  // Writes the start of `element`; returns false when it was complete
  // ("/>"), true when its children follow.
  const auto open = [&out, &format](const XMLElement& element) {
    element.AppendStartTagPrefix(out, format);
    if (element.children_.empty()) {
      out += "/>";
      format.lineBreaks = true;
      return false;
    }
    out += '>';
    ++format.depth;
    return true;
  };

  const int entryDepth = format.depth;
  if (!open(*this)) return 0;
  std::vector<Frame> stack;
  stack.push_back(Frame{this, 0, entryDepth});
  while (!stack.empty()) {
    Frame& top = stack.back();
    const std::vector<XMLInterface*>& children = top.element->children_;
    if (top.next == children.size()) {
      top.element->AppendEndTag(out, format, top.entryDepth);
      stack.pop_back();
      continue;
    }
    XMLInterface* const child = children[top.next++];
    const XMLElement* const element = PlainElement(child);
    if (element == nullptr) {
      child->Serialize(out, format);
      continue;
    }
    const int childDepth = format.depth;
    if (open(*element)) stack.push_back(Frame{element, 0, childDepth});
  }
  return 0;
}

int XMLElement::SerializeOpen(std::string& out, XMLFormat& format) {
  AppendStartTagPrefix(out, format);
  out += '>';
  ++format.depth;
  for (XMLInterface* const child : children_) child->Serialize(out, format);
  return 0;
}

int XMLElement::SerializeClose(std::string& out, XMLFormat& format) {
  AppendEndTag(out, format, format.depth - 1);
  return 0;
}

}  // namespace xmlu_800
