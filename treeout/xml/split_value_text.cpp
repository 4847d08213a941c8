// The Tree XML's exact split values: a scale split's value in round-trip
// text, for a host that asks for exact split values.
#include <string>
#include <typeinfo>
#include <vector>

#include "common/round_trip_number_text.h"
#include "treeout/metadata/encoder.h"
#include "treeout/metadata/encoding_set.h"
#include "treeout/metadata/variable.h"
#include "treeout/metadata/variant.h"
#include "treeout/shared/decode_cache.h"
#include "treeout/xml_output_adapter.h"

namespace TreeOut_800 {

namespace {

// A double in round-trip text; any other value as its own text.
std::string ExactText(const mdt_800::Variant& value) {
  return value.GetType() == mdt_800::Variant::kDouble
             ? KnTree_800::RoundTripNumberText(value.ToDouble())
             : value.ToString();
}

// DecodeFirstValue's rule with doubles in round-trip text.
std::string ExactFirstText(const mdt_800::EncodingSet& first) {
  const std::vector<mdt_800::EncodingItem>& items = first.GetItems();
  const std::type_info& kind = typeid(first);
  if (kind == typeid(mdt_800::Interval)) {
    // An interval stands for its right end.
    return items.size() >= 2 ? ExactText(items[1].GetValue()) : std::string();
  }
  if (kind == typeid(mdt_800::CutPoints) ||
      kind == typeid(mdt_800::DiscreteValues)) {
    return items.empty() ? std::string() : ExactText(items.front().GetValue());
  }
  return std::string();
}

}  // namespace

std::string XMLOutputAdapter::SplitValueText(const mdt_800::Variable& variable,
                                             double value,
                                             const char* numberFormat) const {
  if (!options_.exactSplitValues) {
    return std::string(DecodeFirstValue(variable, value, numberFormat).text);
  }
  // Not kept in the decode cache, which holds the standard texts.
  const mdt_800::Encoder* encoder = variable.GetEncoding();
  if (encoder == nullptr) return KnTree_800::RoundTripNumberText(value);
  return DecodeFirstSet(*encoder, value, &ExactFirstText);
}

}  // namespace TreeOut_800
