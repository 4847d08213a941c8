// Encoders over a list of decode entries.
#include "treeout/metadata/encoder.h"

#include <cmath>
#include <utility>

#include "treeout/metadata/encoding_set.h"
#include "treeout/metadata/value.h"
#include "treeout/metadata/variant.h"

namespace mdt_800 {

Encoder::Encoder(std::vector<DecodeEntry> entries,
                 std::optional<MissingValues> missing)
    : entries_(std::move(entries)), missing_(std::move(missing)) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!std::isnan(entries_[i].code))
      firstEntry_.try_emplace(entries_[i].code, i);
  }
}

Encoder* Encoder::Clone() const { return new Encoder(*this); }

EncodingSets Encoder::Decode(double code) const {
  if (std::isnan(code)) return EncodingSets();
  const auto found = firstEntry_.find(code);
  if (found == firstEntry_.end()) return EncodingSets();
  return entries_[found->second].sets;
}

const MissingValues* Encoder::GetMissingValues() const {
  return missing_.has_value() ? &*missing_ : nullptr;
}

MapEncoder::MapEncoder(std::vector<DecodeEntry> entries,
                       std::vector<int> encodedValues,
                       std::optional<MissingValues> missing)
    : Encoder(std::move(entries), std::move(missing)),
      encodedValues_(std::move(encodedValues)) {}

MapEncoder* MapEncoder::Clone() const { return new MapEncoder(*this); }

IdentityEncoder::IdentityEncoder(std::optional<MissingValues> missing)
    : Encoder({}, std::move(missing)) {}

IdentityEncoder* IdentityEncoder::Clone() const {
  return new IdentityEncoder(*this);
}

EncodingSets IdentityEncoder::Decode(double code) const {
  EncodingSets sets;
  sets.Add(new DiscreteValues({EncodingItem(Variant(code))}));
  return sets;
}

}  // namespace mdt_800
