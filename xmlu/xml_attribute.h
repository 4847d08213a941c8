// An attribute of an XML element: a name and an unescaped value.
#ifndef TREEOUT_XMLU_XML_ATTRIBUTE_H_
#define TREEOUT_XMLU_XML_ATTRIBUTE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "xmlu/xml_format.h"
#include "xmlu/xml_interface.h"
#include "xmlu/xml_name.h"

namespace xmlu_800 {

// A copyable value; an element keeps its attributes in insertion order.
class XMLAttribute : public XMLInterface {
 public:
  // Stores `name` as it is and `value` unescaped.
  XMLAttribute(std::string name, std::string value);
  // Same, with a name that may refer to a string literal (see XMLName).
  XMLAttribute(XMLName name, std::string value);
  // Same, referring to the literal `name` without copying it.
  // REQUIRES: `name` has static storage duration.
  template <LiteralChar Char, std::size_t N>
  XMLAttribute(Char (&name)[N], std::string value)
      : XMLAttribute(XMLName(name), std::move(value)) {}
  ~XMLAttribute() override = default;

  XMLAttribute(const XMLAttribute&) = default;
  XMLAttribute(XMLAttribute&&) = default;
  XMLAttribute& operator=(const XMLAttribute&) = default;
  XMLAttribute& operator=(XMLAttribute&&) = default;

  // Appends name="escaped value" to `out`; ignores `format`. Returns 0.
  int Serialize(std::string& out, XMLFormat& format) override;

  // Appends the same markup as Serialize without a virtual call.
  void AppendMarkup(std::string& out) const;

  // Valid while the attribute lives.
  std::string_view name() const { return name_.view(); }
  const std::string& value() const { return value_; }

 private:
  XMLName name_;       // written as it is
  std::string value_;  // unescaped
};

}  // namespace xmlu_800

#endif  // TREEOUT_XMLU_XML_ATTRIBUTE_H_
