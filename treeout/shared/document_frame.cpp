// The document frame shared by the Tree XML, PMML and StatXML writers.
#include "treeout/shared/document_frame.h"

#include <utility>

#include "treeout/common/transcoder.h"
#include "treeout/shared/document_sink.h"
#include "xmlu/xml_element.h"
#include "xmlu/xml_format.h"
#include "xmlu/xml_output.h"

namespace TreeOut_800 {

void WriteDocumentFrame(std::ostream& out,
                        const KnTree_800::Transcoder* transcoder,
                        std::string prolog, xmlu_800::XMLElement& root,
                        const DocumentBody& body) {
  xmlu_800::XMLFormat format;
  format.pretty = true;
  xmlu_800::XMLOutput output(&out);
  // A transcoder takes the whole text; without one the document is streamed
  // in converted pieces. Read as UTF-8, the text only needs repairing where
  // it holds what the host gave (names, values and texts): the serialiser
  // repairs those as it writes them, and the pieces pass as they are.
  format.repairText = transcoder == nullptr && output.StartConverted();
  DocumentSink streamed(output, kDocumentChunkSize, format.repairText);
  DocumentSink collected;
  DocumentSink& sink = transcoder != nullptr ? collected : streamed;
  // Large elements are handed on in pieces too.
  if (transcoder == nullptr) format.boundary = &streamed;
  sink.text() = std::move(prolog);
  if (body) {
    root.SerializeOpen(sink.text(), format);
    body(format, sink);
    root.SerializeClose(sink.text(), format);
  } else {
    root.Serialize(sink.text(), format);
  }
  if (transcoder == nullptr) {
    sink.Finish();
    return;
  }
  std::string bytes;
  transcoder->Transcode(sink.text(), bytes);
  output.WriteRaw(bytes);
}

}  // namespace TreeOut_800
