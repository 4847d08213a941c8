// Text node markup: the text with "&" and "<" escaped.
#include "xmlu/xml_string.h"

#include <utility>

#include "xmlu/xml_text.h"

namespace xmlu_800 {

XMLString::XMLString(std::string text) : text_(std::move(text)) {}

int XMLString::Serialize(std::string& out, XMLFormat& format) {
  AppendEscapedText(out, text_);
  // The end tag of the enclosing element must follow the text directly.
  format.lineBreaks = false;
  return 0;
}

}  // namespace xmlu_800
