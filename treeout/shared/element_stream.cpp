// The streamed element: opened on its first streamed child, closed at the
// end; an end tag depends only on the element's name and the format, so the
// name is all that is kept once the element is open.
#include "treeout/shared/element_stream.h"

#include "treeout/shared/document_sink.h"
#include "xmlu/xml_element.h"
#include "xmlu/xml_format.h"
#include "xmlu/xml_interface.h"
#include "xmlu/xml_name.h"

namespace TreeOut_800 {

ElementStream::ElementStream(xmlu_800::XMLElement& element,
                             xmlu_800::XMLFormat& format, DocumentSink& sink)
    : element_(&element), format_(format), sink_(sink) {}

void ElementStream::Open() {
  if (open_) return;
  name_ = element_->name();
  constantName_ = element_->constantName();
  element_->SerializeOpen(sink_.text(), format_);
  element_ = nullptr;
  open_ = true;
}

void ElementStream::WriteChildren(const xmlu_800::XMLElement& holder) {
  if (holder.children().empty()) return;
  Open();
  for (xmlu_800::XMLInterface* const child : holder.children()) {
    child->Serialize(sink_.text(), format_);
  }
  sink_.Boundary();
}

void ElementStream::Finish() {
  if (!open_) {
    element_->Serialize(sink_.text(), format_);
  } else {
    xmlu_800::XMLElement(constantName_ ? xmlu_800::XMLName::Borrowed(name_)
                                       : xmlu_800::XMLName(name_))
        .SerializeClose(sink_.text(), format_);
  }
  sink_.Boundary();
}

}  // namespace TreeOut_800
