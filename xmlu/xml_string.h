// A text node of an XML element.
#ifndef TREEOUT_XMLU_XML_STRING_H_
#define TREEOUT_XMLU_XML_STRING_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "xmlu/xml_format.h"
#include "xmlu/xml_interface.h"

namespace xmlu_800 {

class XMLStorage;

// A text node made on its own, or copied, owns a copy of its text; one that
// an XMLStorage made refers to a text kept in that storage.
class XMLString : public XMLInterface {
 public:
  // Stores `text` unescaped; an empty text is allowed.
  explicit XMLString(std::string_view text);
  ~XMLString() override;

  XMLString(const XMLString& other);
  XMLString& operator=(const XMLString& other);

  // Appends the text escaped as AppendEscapedText does ("&", "<", CR and
  // the ">" of "]]>") and clears `format.lineBreaks`, so the enclosing end
  // tag follows on the same line. Returns 0.
  int Serialize(std::string& out, XMLFormat& format) override;

  // Valid while the node lives.
  std::string_view text() const { return {text_, size_}; }
  // True when the text is known to need no escaping or repairing (see
  // IsPlainText): it is written without a scan.
  bool plain() const { return plain_; }

 private:
  friend class XMLStorage;

  // A node that refers to `text` and does not own it; `plain` as plain().
  struct Referring {};
  XMLString(Referring, std::string_view text, bool plain);

  // Makes this node own a copy of `text`.
  void OwnCopy(std::string_view text);

  const char* text_ = "";  // unescaped
  std::uint32_t size_ = 0;
  bool owned_ = false;  // text_ is a block of its own
  bool plain_ = false;
};

}  // namespace xmlu_800

#endif  // TREEOUT_XMLU_XML_STRING_H_
