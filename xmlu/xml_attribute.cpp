// Attribute markup: name="value" with the value escaped.
#include "xmlu/xml_attribute.h"

#include <cstring>
#include <utility>

#include "xmlu/xml_text.h"

namespace xmlu_800 {

// Builds, copies, moves and writes one attribute as name="value". An owning attribute keeps both
// texts in a single heap block that starts at name_, while a referring one points at texts kept
// elsewhere; owned_ tells them apart and decides whether Release frees anything. Copying goes
// through OwnCopies and so yields an owner, whereas moving hands over the pointers and the
// ownership bit.
XMLAttribute::XMLAttribute(std::string name, std::string_view value)
    : nameSize_(0), owned_(0), constantName_(0), plainValue_(0) {
  OwnCopies(name, value);
}

XMLAttribute::XMLAttribute(XMLName name, std::string_view value)
    : nameSize_(0),
      owned_(0),
      constantName_(name.constant() ? 1 : 0),
      plainValue_(0) {
  OwnCopies(name.view(), value);
}

// With owned_ at 0 the destructor frees nothing, so both texts must outlive this attribute.
XMLAttribute::XMLAttribute(Referring, std::string_view name, bool constantName,
                           std::string_view value)
    : name_(name.data()),
      value_(value.data()),
      nameSize_(CheckedNameSize(name.size())),
      owned_(0),
      constantName_(constantName ? 1 : 0),
      plainValue_(0),
      valueSize_(CheckedTextSize(value.size())) {}

XMLAttribute::~XMLAttribute() { Release(); }

// The texts are copied byte for byte, so both flags still hold for the copy.
XMLAttribute::XMLAttribute(const XMLAttribute& other)
    : nameSize_(0),
      owned_(0),
      constantName_(other.constantName_),
      plainValue_(other.plainValue_) {
  OwnCopies(other.name(), other.value());
}

XMLAttribute::XMLAttribute(XMLAttribute&& other) noexcept
    : XMLInterface(std::move(other)),
      nameSize_(0),
      owned_(0),
      constantName_(0),
      plainValue_(0) {
  TakeFields(other);
  // The other keeps referring to the texts but no longer owns them.
  other.owned_ = 0;
}

// Copies owned_ too, so both attributes claim one block until the caller clears the bit in
// `other`; otherwise it would be freed twice.
void XMLAttribute::TakeFields(const XMLAttribute& other) {
  name_ = other.name_;
  value_ = other.value_;
  nameSize_ = other.nameSize_;
  owned_ = other.owned_;
  constantName_ = other.constantName_;
  plainValue_ = other.plainValue_;
  valueSize_ = other.valueSize_;
}

XMLAttribute& XMLAttribute::operator=(const XMLAttribute& other) {
  if (this == &other) return *this;
  // Allocating in a temporary first leaves this attribute unchanged if the copy throws.
  XMLAttribute copy(other);
  *this = std::move(copy);
  return *this;
}

XMLAttribute& XMLAttribute::operator=(XMLAttribute&& other) noexcept {
  if (this == &other) return *this;
  Release();
  TakeFields(other);
  other.owned_ = 0;
  return *this;
}

void XMLAttribute::OwnCopies(std::string_view name, std::string_view value) {
  const std::uint32_t nameSize = CheckedNameSize(name.size());
  const std::uint32_t valueSize = CheckedTextSize(value.size());
  char* block = new char[name.size() + value.size() + 1];
  if (!name.empty()) std::memcpy(block, name.data(), name.size());
  if (!value.empty())
    std::memcpy(block + name.size(), value.data(), value.size());
  // Comes after the copying, so a throw above keeps the old block and the arguments may point into
  // it.
  Release();
  name_ = block;
  value_ = block + name.size();
  nameSize_ = nameSize;
  valueSize_ = valueSize;
  owned_ = 1;
}

void XMLAttribute::Release() {
  // The value lies in the same block, so this frees both texts.
  if (owned_ != 0) delete[] name_;
  owned_ = 0;
}

int XMLAttribute::Serialize(std::string& out, XMLFormat& format) {
  AppendMarkup(out, format.repairText);
  return 0;
}

void XMLAttribute::AppendMarkup(std::string& out, bool repair) const {
  if (repair && !constantName()) {
    const std::size_t start = out.size();
    // Grows to the worst case, then trims to the end WriteRepaired returns: with start 5 and 2
    // bytes written, the size becomes 7.
    out.resize(start + kMaxRepairExpansion * name().size());
    out.resize(static_cast<std::size_t>(
        WriteRepaired(out.data() + start, name()) - out.data()));
  } else {
    out += name();
  }
  out += "=\"";
  if (plainValue()) {
    out += value();
  } else {
    AppendEscapedAttributeValue(out, value(), repair);
  }
  out += '"';
}

}  // namespace xmlu_800
