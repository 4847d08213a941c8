// The value that names a code in a document: the writers take it from the
// first encoding set the code decodes to. One rule, parameterised by what
// the documents write differently. Header-only and internal: the writers
// and the model-file loader's field checks (which predict what the PMML
// document will hold) compile this same rule, and the library does not
// export it.
#ifndef TREEOUT_TREEOUT_SHARED_FIRST_VALUE_TEXT_H_
#define TREEOUT_TREEOUT_SHARED_FIRST_VALUE_TEXT_H_

#include <cstddef>
#include <string>
#include <typeinfo>
#include <vector>

#include "treeout/common/number_text.h"
#include "treeout/metadata/encoding_set.h"
#include "treeout/metadata/value.h"
#include "treeout/metadata/variant.h"

namespace TreeOut_800 {

// What a document's rule fixes.
struct FirstValueRule {
  // The text of a number.
  std::string (*number)(double);
  // True (Tree XML): a value keeps its own type, so a double is written by
  // `number`, a long or a text in its own text, and an interval without a
  // right end gives "". False (PMML): interval ends and cut points are read
  // as numbers (a missing right end as 0), and a discrete value as a number
  // unless it is a text.
  bool ownTypes;
};

// NumberToText in its default format, as a FirstValueRule's `number`.
inline std::string DefaultNumberText(double value) {
  return KnTree_800::NumberToText(value);
}

// The documents' rules with numbers in number text: PMML's (the model-file
// loader predicts its texts by it too) and the Tree XML's.
inline constexpr FirstValueRule kPMMLFirstValue{&DefaultNumberText, false};
inline constexpr FirstValueRule kTreeXMLFirstValue{&DefaultNumberText, true};

// The text that stands for a code decoding to `first` (the first set it
// decodes to): the right end of an interval, the first item of cut points
// or discrete values, written by `rule`. Empty for a set of another kind
// or without items (but see FirstValueRule::ownTypes for an interval).
inline std::string FirstValueText(const mdt_800::EncodingSet& first,
                                  const FirstValueRule& rule) {
  const std::vector<mdt_800::EncodingItem>& items = first.GetItems();
  const std::type_info& kind = typeid(first);
  const bool interval = kind == typeid(mdt_800::Interval);
  const bool discrete = kind == typeid(mdt_800::DiscreteValues);
  if (!interval && !discrete && kind != typeid(mdt_800::CutPoints)) {
    return std::string();
  }
  // An interval stands for its right end.
  const std::size_t position = interval ? 1 : 0;
  if (items.size() <= position) {
    return interval && !rule.ownTypes ? rule.number(0.0) : std::string();
  }
  const mdt_800::Variant& value = items[position].GetValue();
  const bool asNumber =
      rule.ownTypes ? value.GetType() == mdt_800::Variant::kDouble
                    : !discrete || value.GetType() != mdt_800::Variant::kText;
  return asNumber ? rule.number(value.ToDouble()) : value.ToString();
}

}  // namespace TreeOut_800

#endif  // TREEOUT_TREEOUT_SHARED_FIRST_VALUE_TEXT_H_
