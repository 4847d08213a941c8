// The document sink: chunked, converted streaming or whole collection.
#include "treeout/shared/document_sink.h"

#include "xmlu/xml_output.h"

namespace TreeOut_800 {

DocumentSink::DocumentSink(xmlu_800::XMLOutput& output, std::size_t chunkSize)
    : output_(&output), chunkSize_(chunkSize) {}

void DocumentSink::Boundary() {
  if (output_ == nullptr || text_.size() < chunkSize_) return;
  // Markup ends in '>', an ASCII byte: no character is split here.
  output_->WriteConvertedPart(text_);
  text_.clear();
}

void DocumentSink::Finish() {
  if (output_ == nullptr) return;
  output_->WriteConvertedPart(text_);
  text_.clear();
  output_->FinishConverted();
}

}  // namespace TreeOut_800
