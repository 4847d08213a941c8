// Writes an element whose children are made and written one after another,
// so that an element with millions of children (the categories of a field)
// is never held whole.
#ifndef TREEOUT_TREEOUT_SHARED_ELEMENT_STREAM_H_
#define TREEOUT_TREEOUT_SHARED_ELEMENT_STREAM_H_

#include <string>

namespace xmlu_800 {
class XMLElement;
struct XMLFormat;
}  // namespace xmlu_800

namespace TreeOut_800 {

class DocumentSink;

// Gives the markup the element would give with its own children followed
// by every child written: the start tag and own children come with the
// first child written, the end tag with Finish; an element that gets none
// is written whole by Finish ("<Name .../>" when it has no children at
// all).
class ElementStream {
 public:
  // `element` holds its attributes and own children; it, `format` and
  // `sink` are borrowed and must outlive the stream. The element may be
  // given up once Finish is called, or once a child was written.
  ElementStream(xmlu_800::XMLElement& element, xmlu_800::XMLFormat& format,
                DocumentSink& sink);

  ElementStream(const ElementStream&) = delete;
  ElementStream& operator=(const ElementStream&) = delete;

  // Writes each child of `holder`, in order, as the next children of the
  // element; `holder` itself is not written. Marks a boundary of the sink
  // after them.
  void WriteChildren(const xmlu_800::XMLElement& holder);

  // Writes the start tag and own children now, unless written already, for
  // a caller that writes the next child into the sink itself (an element
  // streamed in turn, say).
  void Open();

  // Writes the end of the element, or the whole element when no child was
  // written. REQUIRES: called once, after the last WriteChildren.
  void Finish();

 private:
  xmlu_800::XMLElement* element_;  // until the element is opened
  xmlu_800::XMLFormat& format_;
  DocumentSink& sink_;
  std::string name_;  // of the opened element, for its end tag
  bool constantName_ = false;
  bool open_ = false;
};

}  // namespace TreeOut_800

#endif  // TREEOUT_TREEOUT_SHARED_ELEMENT_STREAM_H_
