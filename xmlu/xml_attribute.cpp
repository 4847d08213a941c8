// Attribute markup: name="value" with the value escaped.
#include "xmlu/xml_attribute.h"

#include <utility>

#include "xmlu/xml_text.h"

namespace xmlu_800 {

XMLAttribute::XMLAttribute(std::string name, std::string value)
    : name_(std::move(name)), value_(std::move(value)) {}

XMLAttribute::XMLAttribute(XMLName name, std::string value)
    : name_(std::move(name)), value_(std::move(value)) {}

int XMLAttribute::Serialize(std::string& out, XMLFormat& /*format*/) {
  AppendMarkup(out);
  return 0;
}

void XMLAttribute::AppendMarkup(std::string& out) const {
  out += name_.view();
  out += "=\"";
  AppendEscapedAttributeValue(out, value_);
  out += '"';
}

}  // namespace xmlu_800
