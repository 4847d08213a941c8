// The XML declaration and the open document type line of a document.
#ifndef TREEOUT_XMLU_XML_DOC_TYPE_H_
#define TREEOUT_XMLU_XML_DOC_TYPE_H_

#include <string>

#include "xmlu/xml_format.h"
#include "xmlu/xml_interface.h"

namespace xmlu_800 {

class XMLDocType : public XMLInterface {
 public:
  // Stores the root element name, the DTD file name and `flags` (the
  // writers pass 0). Only the root name is ever written.
  XMLDocType(std::string rootName, std::string dtdFile, int flags);
  ~XMLDocType() override = default;

  XMLDocType(const XMLDocType&) = default;
  XMLDocType& operator=(const XMLDocType&) = default;

  // Appends the XML declaration, a line feed and "<!DOCTYPE <root name>",
  // leaving the declaration open: the caller appends ">" and a line feed.
  // Ignores `format`. Returns 0.
  int Serialize(std::string& out, XMLFormat& format) override;

  const std::string& rootName() const { return rootName_; }
  const std::string& dtdFile() const { return dtdFile_; }
  int flags() const { return flags_; }

 private:
  std::string rootName_;
  std::string dtdFile_;  // kept, never written
  int flags_;            // kept, never written
};

}  // namespace xmlu_800

#endif  // TREEOUT_XMLU_XML_DOC_TYPE_H_
