// The document prolog:
//   <?xml version="1.0" encoding="UTF-8" ?>
//   <!DOCTYPE Root
// The caller closes the declaration with ">" and a line feed.
#include "xmlu/xml_doc_type.h"

#include <utility>

namespace xmlu_800 {

XMLDocType::XMLDocType(std::string rootName, std::string dtdFile, int flags)
    : rootName_(std::move(rootName)),
      dtdFile_(std::move(dtdFile)),
      flags_(flags) {}

int XMLDocType::Serialize(std::string& out, XMLFormat& /*format*/) {
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<!DOCTYPE ";
  out += rootName_;
  return 0;
}

}  // namespace xmlu_800
