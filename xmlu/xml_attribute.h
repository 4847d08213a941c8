// An attribute of an XML element: a name and an unescaped value.
#ifndef TREEOUT_XMLU_XML_ATTRIBUTE_H_
#define TREEOUT_XMLU_XML_ATTRIBUTE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "xmlu/xml_format.h"
#include "xmlu/xml_interface.h"
#include "xmlu/xml_name.h"

namespace xmlu_800 {

class XMLElement;

// A copyable value; an element keeps its attributes in insertion order. An
// attribute made on its own, or copied, owns a copy of its name and value;
// one that an element in an XMLStorage holds refers to texts kept in that
// storage, and its copies own theirs.
class XMLAttribute : public XMLInterface {
 public:
  // Stores `name` as it is and `value` unescaped.
  XMLAttribute(std::string name, std::string_view value);
  // Same, with a name that may refer to a string literal (see XMLName).
  XMLAttribute(XMLName name, std::string_view value);
  // Same, referring to the literal `name` without copying it.
  // REQUIRES: `name` has static storage duration.
  template <LiteralChar Char, std::size_t N>
  XMLAttribute(Char (&name)[N], std::string_view value)
      : XMLAttribute(XMLName(name), value) {}
  ~XMLAttribute() override;

  XMLAttribute(const XMLAttribute& other);
  XMLAttribute(XMLAttribute&& other) noexcept;
  XMLAttribute& operator=(const XMLAttribute& other);
  XMLAttribute& operator=(XMLAttribute&& other) noexcept;

  // Appends name="escaped value" to `out`, repaired as `format.repairText`
  // asks; ignores the rest of `format`. Returns 0.
  int Serialize(std::string& out, XMLFormat& format) override;

  // Appends the same markup as Serialize without a virtual call.
  void AppendMarkup(std::string& out, bool repair = false) const;

  // Valid while the attribute lives.
  std::string_view name() const { return {name_, nameSize_}; }
  std::string_view value() const { return {value_, valueSize_}; }
  // True when the name was made from a literal or a constant (see
  // XMLName): a text of the writer's own, which needs no repairing.
  bool constantName() const { return constantName_ != 0; }
  // True when the value is number text the element wrote itself, which
  // holds nothing to escape or repair.
  bool plainValue() const { return plainValue_ != 0; }

 private:
  friend class XMLElement;

  // An attribute that refers to `name` and `value` and owns neither.
  struct Referring {};
  XMLAttribute(Referring, std::string_view name, bool constantName,
               std::string_view value);

  // Makes this attribute own copies of `name` and `value` in one block.
  void OwnCopies(std::string_view name, std::string_view value);
  // Takes the texts, sizes and flags of `other`.
  void TakeFields(const XMLAttribute& other);
  // Frees the owned block, if any.
  void Release();

  const char* name_ = "";   // written as it is
  const char* value_ = "";  // unescaped
  std::uint32_t nameSize_ : 29;
  // True when name_ starts a block that holds both texts and is owned.
  std::uint32_t owned_ : 1;
  std::uint32_t constantName_ : 1;
  std::uint32_t plainValue_ : 1;
  std::uint32_t valueSize_ = 0;
};

}  // namespace xmlu_800

#endif  // TREEOUT_XMLU_XML_ATTRIBUTE_H_
