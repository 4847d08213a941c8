// Encoders over a list of decode entries.
#include "metadata/encoder.h"

#include <utility>

#include "metadata/encoding_set.h"
#include "metadata/value.h"
#include "metadata/variant.h"

namespace mdt_800 {

Encoder::Encoder(std::vector<DecodeEntry> entries,
                 std::optional<MissingValues> missing)
    : entries_(std::move(entries)), missing_(std::move(missing)) {}

Encoder* Encoder::Clone() const { return new Encoder(*this); }

EncodingSets Encoder::Decode(double code) const {
  for (const DecodeEntry& entry : entries_) {
    if (entry.code == code) return entry.sets;
  }
  return EncodingSets();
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
