// Text node markup: the text with "&" and "<" escaped.
#include "xmlu/xml_string.h"

#include <cstring>

#include "xmlu/xml_text.h"

namespace xmlu_800 {

// Keeps the bytes of a text node and appends them to the output, escaped unless plain_ is set.
// Constructing from a text, copying and assigning all go through OwnCopy, and owned_ decides
// whether the bytes are freed.
XMLString::XMLString(std::string_view text) { OwnCopy(text); }

XMLString::XMLString(Referring, std::string_view text, bool plain)
    : text_(text.data()), size_(CheckedTextSize(text.size())), plain_(plain) {}

XMLString::~XMLString() {
  if (owned_) delete[] text_;
}

XMLString::XMLString(const XMLString& other)
    : XMLInterface(other), plain_(other.plain_) {
  OwnCopy(other.text());
}

XMLString& XMLString::operator=(const XMLString& other) {
  if (this != &other) {
    OwnCopy(other.text());
    // Set after OwnCopy, which may throw, so the flag still matches the old text then.
    plain_ = other.plain_;
  }
  return *this;
}

void XMLString::OwnCopy(std::string_view text) {
  const std::uint32_t size = CheckedTextSize(text.size());
  char* copy = new char[text.size() + 1];
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  // Released only once the copy is complete, so a failed allocation keeps the old text.
  if (owned_) delete[] text_;
  text_ = copy;
  size_ = size;
  owned_ = true;
}

int XMLString::Serialize(std::string& out, XMLFormat& format) {
  if (plain_) {
    out += text();
  } else {
    AppendEscapedText(out, text(), format.repairText);
  }
  // The end tag of the enclosing element must follow the text directly.
  format.lineBreaks = false;
  return 0;
}

}  // namespace xmlu_800
