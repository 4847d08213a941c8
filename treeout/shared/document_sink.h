// Where a writer puts the text of one document while it makes it: passed on
// to the stream converted to UTF-8 in pieces cut between nodes, so that a
// large document is never held whole, or collected whole for a transcoder
// that takes the whole text at once.
#ifndef TREEOUT_TREEOUT_SHARED_DOCUMENT_SINK_H_
#define TREEOUT_TREEOUT_SHARED_DOCUMENT_SINK_H_

#include <cstddef>
#include <string>

#include "xmlu/xml_format.h"

namespace xmlu_800 {
class XMLOutput;
}  // namespace xmlu_800

namespace TreeOut_800 {

// The size of the pieces a streamed document goes to its stream in.
inline constexpr std::size_t kDocumentChunkSize = 256 * 1024;

// As the boundary of a format it is told between pieces of markup inside
// one element too, so that one element of millions of children is written
// in pieces.
class DocumentSink : public xmlu_800::XMLBoundary {
 public:
  // Streams: whenever a boundary finds `chunkSize` bytes or more collected,
  // they are converted and written to `output`; with `repaired`, the text
  // is written as text that is repaired already (see
  // XMLOutput::WriteRepairedPart). `output` is borrowed and must outlive
  // the sink.
  DocumentSink(xmlu_800::XMLOutput& output, std::size_t chunkSize,
               bool repaired = false);
  // Collects the whole text; nothing is written.
  DocumentSink() = default;

  DocumentSink(const DocumentSink&) = delete;
  DocumentSink& operator=(const DocumentSink&) = delete;

  // The text collected since the last piece was passed on; writers append
  // their markup here.
  std::string& text() { return text_; }

  // Marks a place where the text ends between two pieces of markup (after a
  // '>'), where it may be cut.
  void Boundary();

  // xmlu_800::XMLBoundary: a boundary, when `out` is text().
  void Reached(std::string& out) override;

  // Streaming: writes what is left and ends the conversion. Collecting:
  // does nothing; text() holds the whole document.
  void Finish();

 private:
  // Writes the collected text to the output and empties it.
  void WritePart();

  xmlu_800::XMLOutput* output_ = nullptr;  // borrowed; null when collecting
  std::size_t chunkSize_ = 0;
  bool repaired_ = false;
  std::string text_;
};

}  // namespace TreeOut_800

#endif  // TREEOUT_TREEOUT_SHARED_DOCUMENT_SINK_H_
