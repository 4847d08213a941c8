// The frame every document of the library is written in: the text before
// the root element, the root element with its own children, what a writer
// streams between the root's tags, and the root's end tag, written to the
// caller's stream converted to UTF-8 in pieces, or handed whole to a
// transcoder.
#ifndef TREEOUT_TREEOUT_SHARED_DOCUMENT_FRAME_H_
#define TREEOUT_TREEOUT_SHARED_DOCUMENT_FRAME_H_

#include <functional>
#include <ostream>
#include <string>

namespace KnTree_800 {
class Transcoder;
}  // namespace KnTree_800

namespace xmlu_800 {
class XMLElement;
struct XMLFormat;
}  // namespace xmlu_800

namespace TreeOut_800 {

class DocumentSink;

// Writes what a document holds after its root's start tag and own children
// and before its end tag into the sink, under the document's format.
using DocumentBody =
    std::function<void(xmlu_800::XMLFormat& format, DocumentSink& sink)>;

// Writes one document to `out`: `prolog` as it is, then `root` with line
// breaks. With a `body`, the root's start tag and own children come first,
// then what `body` writes, then the root's end tag; without one (an empty
// function) the root is written whole ("<Name .../>" when it has no
// children). Without a `transcoder` the text goes to `out` converted to
// UTF-8 in pieces as it is made; with one the whole text goes through it and
// its bytes are written unchanged. `prolog` must be ASCII, and `body` must
// write through `format` (its repairText may be on). The root and the
// transcoder are borrowed for the call. Stream failures are not noticed.
void WriteDocumentFrame(std::ostream& out,
                        const KnTree_800::Transcoder* transcoder,
                        std::string prolog, xmlu_800::XMLElement& root,
                        const DocumentBody& body);

}  // namespace TreeOut_800

#endif  // TREEOUT_TREEOUT_SHARED_DOCUMENT_FRAME_H_
