// Encoders: how the numeric codes of a field map back to its values.
#ifndef TREEOUT_METADATA_ENCODER_H_
#define TREEOUT_METADATA_ENCODER_H_

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "treeout/common/export.h"
#include "treeout/metadata/encoding_sets.h"

namespace mdt_800 {

// One code and the encoding sets it stands for.
struct DecodeEntry {
  double code = 0.0;
  EncodingSets sets;
};

// An encoder that is not a MapEncoder.
class TREEOUT_EXPORT Encoder {
 public:
  virtual ~Encoder() = default;
  // An encoder that decodes every code to no sets and has no missing values.
  Encoder() = default;
  // Entries are searched in the order given.
  explicit Encoder(std::vector<DecodeEntry> entries,
                   std::optional<MissingValues> missing = std::nullopt);
  Encoder(const Encoder&) = default;
  Encoder& operator=(const Encoder&) = default;

  // A copy of the same dynamic type. The caller deletes the result.
  virtual Encoder* Clone() const;

  // The sets of the first entry whose code equals `code` exactly (so a NaN
  // code matches nothing); no sets when no entry matches. Logarithmic in
  // the number of entries.
  virtual EncodingSets Decode(double code) const;
  // The first entry whose code equals `code` exactly, or null when none
  // does; Decode without the copy. Owned by this encoder. An
  // IdentityEncoder has no entries (its Decode makes the sets).
  const DecodeEntry* FindEntry(double code) const;
  // The user-missing values, or null when the field has none. Owned by this
  // encoder.
  const MissingValues* GetMissingValues() const;

 private:
  std::vector<DecodeEntry> entries_;
  // The code and position of the first entry of each code but NaN, sorted
  // by code; 0 and -0 are one code, as they compare equal. Empty when the
  // codes run c, c + 1, ... from a whole number c: each entry is then found
  // by its code's distance from c.
  std::vector<std::pair<double, std::size_t>> firstEntry_;
  std::optional<MissingValues> missing_;
};

// An encoder that also lists every code of the field.
class TREEOUT_EXPORT MapEncoder : public Encoder {
 public:
  MapEncoder() = default;
  MapEncoder(std::vector<DecodeEntry> entries, std::vector<int> encodedValues,
             std::optional<MissingValues> missing = std::nullopt);
  ~MapEncoder() override = default;

  // The caller deletes the result.
  MapEncoder* Clone() const override;

  // All codes of the field in listing order; empty when none were given.
  const std::vector<int>& EncodedValues() const { return encodedValues_; }

 private:
  std::vector<int> encodedValues_;
};

// An encoder for a field whose codes are its values, such as a continuous
// field that needs only user-missing values: every code decodes to itself.
// It is not a MapEncoder, since the codes of such a field cannot be listed.
class TREEOUT_EXPORT IdentityEncoder : public Encoder {
 public:
  explicit IdentityEncoder(std::optional<MissingValues> missing = std::nullopt);
  ~IdentityEncoder() override = default;

  // The caller deletes the result.
  IdentityEncoder* Clone() const override;

  // One DiscreteValues set holding `code` as a double, whatever the code
  // (NaN and infinities included).
  EncodingSets Decode(double code) const override;
};

}  // namespace mdt_800

#endif  // TREEOUT_METADATA_ENCODER_H_
