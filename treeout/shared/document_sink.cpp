// The document sink: chunked, converted streaming or whole collection.
#include "treeout/shared/document_sink.h"

#include "xmlu/xml_output.h"

namespace TreeOut_800 {

DocumentSink::DocumentSink(xmlu_800::XMLOutput& output, std::size_t chunkSize,
                           bool repaired)
    : output_(&output), chunkSize_(chunkSize), repaired_(repaired) {
  limit = chunkSize;
}

void DocumentSink::Reached(std::string& out) {
  if (&out == &text_) Boundary();
}

void DocumentSink::Boundary() {
  if (output_ == nullptr || text_.size() < chunkSize_) return;
  // Markup ends in '>', an ASCII byte: no character is split here.
  WritePart();
}

void DocumentSink::Finish() {
  if (output_ == nullptr) return;
  WritePart();
  output_->FinishConverted();
}

void DocumentSink::WritePart() {
  if (repaired_) {
    output_->WriteRepairedPart(text_);
  } else {
    output_->WriteConvertedPart(text_);
  }
  text_.clear();
}

}  // namespace TreeOut_800
