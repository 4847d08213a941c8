// A text node of an XML element.
#ifndef TREEOUT_XMLU_XML_STRING_H_
#define TREEOUT_XMLU_XML_STRING_H_

#include <string>

#include "xmlu/xml_format.h"
#include "xmlu/xml_interface.h"

namespace xmlu_800 {

class XMLString : public XMLInterface {
 public:
  // Stores `text` unescaped; an empty text is allowed.
  explicit XMLString(std::string text);
  ~XMLString() override = default;

  XMLString(const XMLString&) = default;
  XMLString& operator=(const XMLString&) = default;

  // Appends the text escaped as AppendEscapedText does ("&", "<", CR and
  // the ">" of "]]>") and clears `format.lineBreaks`, so the enclosing end
  // tag follows on the same line. Returns 0.
  int Serialize(std::string& out, XMLFormat& format) override;

  const std::string& text() const { return text_; }

 private:
  std::string text_;  // unescaped
};

}  // namespace xmlu_800

#endif  // TREEOUT_XMLU_XML_STRING_H_
