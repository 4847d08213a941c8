// Small helpers of the PMML builders: names and attributes from the
// constants of the vocabulary's two tables, referred to without copies, the
// text of a metadata value, and the text that names a code.
#ifndef TREEOUT_TREEOUT_PMML_PMML_ELEMENTS_H_
#define TREEOUT_TREEOUT_PMML_PMML_ELEMENTS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "common/round_trip_number_text.h"
#include "treeout/common/number_text.h"
#include "treeout/metadata/variant.h"
#include "treeout/shared/decode_cache.h"
#include "treeout/shared/first_value_text.h"
#include "treeout/shared/number_attribute.h"
#include "xmlu/xml_element.h"
#include "xmlu/xml_name.h"

namespace mdt_800 {
class Variable;
}  // namespace mdt_800

namespace TreeOut_800::pmml {

// The name a string-table constant spells, referred to without a copy: for
// XMLElement::AddNewChild and the element constructors.
inline xmlu_800::XMLName Name(std::string_view constant) {
  return xmlu_800::XMLName::Borrowed(constant);
}

// Appends an attribute named by a string-table constant; numbers are
// written as number text.
inline void SetAttribute(xmlu_800::XMLElement& element, std::string_view name,
                         std::string_view value) {
  element.AddAttribute(Name(name), value);
}
inline void SetAttribute(xmlu_800::XMLElement& element, std::string_view name,
                         double value) {
  element.AddAttribute(Name(name), value);
}
// Same with a text-table constant.
template <std::size_t N>
void SetAttribute(xmlu_800::XMLElement& element, const char (&name)[N],
                  std::string_view value) {
  element.AddAttribute(name, value);
}
template <std::size_t N>
void SetAttribute(xmlu_800::XMLElement& element, const char (&name)[N],
                  double value) {
  element.AddAttribute(name, value);
}

// Appends a number attribute: in the text that reads back as the same
// double when `exact`, else as number text (15 digits).
inline void SetNumber(xmlu_800::XMLElement& element, std::string_view name,
                      double value, bool exact) {
  AddNumberAttribute(element, Name(name), value, exact);
}
template <std::size_t N>
void SetNumber(xmlu_800::XMLElement& element, const char (&name)[N],
               double value, bool exact) {
  AddNumberAttribute(element, xmlu_800::XMLName(name), value, exact);
}

// Appends an attribute whose value is a constant of the vocabulary or a
// literal, referred to without a copy and written without a scan.
// REQUIRES: the value is plain (xmlu_800::IsPlainText), as the
// vocabulary's are, and never changes.
inline void SetConstant(xmlu_800::XMLElement& element, std::string_view name,
                        std::string_view value) {
  element.AddConstantAttribute(Name(name), value);
}
template <std::size_t N>
void SetConstant(xmlu_800::XMLElement& element, const char (&name)[N],
                 std::string_view value) {
  element.AddConstantAttribute(name, value);
}

// Appends an attribute holding a decoded text, written without a scan when
// it is plain.
inline void SetAttribute(xmlu_800::XMLElement& element, std::string_view name,
                         const CodeText& value) {
  if (value.plain) {
    element.AddPlainAttribute(Name(name), value.text);
  } else {
    element.AddAttribute(Name(name), value.text);
  }
}
template <std::size_t N>
void SetAttribute(xmlu_800::XMLElement& element, const char (&name)[N],
                  const CodeText& value) {
  if (value.plain) {
    element.AddPlainAttribute(name, value.text);
  } else {
    element.AddAttribute(name, value.text);
  }
}

// The text of a metadata value in a document: number text for a double,
// the value's own text otherwise ("" for an empty value).
inline std::string VariantText(const mdt_800::Variant& value) {
  return value.GetType() == mdt_800::Variant::kDouble
             ? KnTree_800::NumberToText(value.ToDouble())
             : value.ToString();
}

// PMML's rule for the text that names a code, by the first set it decodes
// to (see FirstValueText): every number as number text, the rule of
// PMMLOutputAdapterImp::DecodeFirstValue ...
inline std::string FirstText(const mdt_800::EncodingSet& first) {
  return FirstValueText(first, kPMMLFirstValue);
}
// ... or in round-trip text, for exact split values.
inline std::string ExactFirstText(const mdt_800::EncodingSet& first) {
  return FirstValueText(first, {&KnTree_800::RoundTripNumberText, false});
}

}  // namespace TreeOut_800::pmml

#endif  // TREEOUT_TREEOUT_PMML_PMML_ELEMENTS_H_
