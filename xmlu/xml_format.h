// Serialisation options carried through one document's serialisation.
#ifndef TREEOUT_XMLU_XML_FORMAT_H_
#define TREEOUT_XMLU_XML_FORMAT_H_

#include <cstddef>
#include <string>

namespace xmlu_800 {

// Where the serialisation may hand on what it has written so far: told
// between two pieces of markup (after the end of an element, a '>') once
// the output holds `limit` bytes or more, so that one large element does
// not have to be held whole as text.
class XMLBoundary {
 public:
  virtual ~XMLBoundary() = default;
  // May hand on the text of `out` and empty it (the serialisation goes on
  // appending to it).
  virtual void Reached(std::string& out) = 0;

  std::size_t limit = static_cast<std::size_t>(-1);
};

// Passed by reference from node to node; the nodes update `lineBreaks` and
// `depth` as they go. Start each document with a fresh value.
struct XMLFormat {
  // Write a line feed before a start tag, and before an end tag that follows
  // child elements. Text nodes clear it; every element sets it when done.
  bool lineBreaks = true;
  // Write `depth` TAB characters before tags and attributes.
  bool indent = false;
  // Master switch: `lineBreaks` and `indent` act only while this is true.
  bool pretty = true;
  // Nesting depth used for the indentation.
  int depth = 0;
  // Write names, attribute values and texts repaired to well-formed UTF-8
  // that holds only characters XML allows, as ConvertAnsiToUtf8 repairs
  // what it reads as UTF-8, so that text written with it needs no second
  // pass. Off by default: the bytes are written as they are.
  bool repairText = false;
  // Told when the output may be cut (see XMLBoundary); null by default.
  // Borrowed.
  XMLBoundary* boundary = nullptr;
};

}  // namespace xmlu_800

#endif  // TREEOUT_XMLU_XML_FORMAT_H_
