// An ordered list of encoding sets that owns them, and the user-missing
// values of a field, which are such a list.
#ifndef TREEOUT_METADATA_ENCODING_SETS_H_
#define TREEOUT_METADATA_ENCODING_SETS_H_

#include <vector>

#include "treeout/common/export.h"
#include "treeout/metadata/encoding_set.h"
#include "treeout/metadata/variant.h"

namespace mdt_800 {

// Owns its sets; a copy holds clones of them.
class TREEOUT_EXPORT EncodingSets {
 public:
  EncodingSets() = default;
  EncodingSets(const EncodingSets& other);
  EncodingSets& operator=(const EncodingSets& other);
  EncodingSets(EncodingSets&& other) noexcept;
  EncodingSets& operator=(EncodingSets&& other) noexcept;
  ~EncodingSets();

  // Appends `set`; a null set is ignored. Takes ownership of `set`.
  void Add(EncodingSet* set);
  // Appends a clone of `set`.
  void Add(const EncodingSet& set);

  // The sets in the order added; empty when there are none. The sets belong
  // to this object and live as long as it does, so hold the result of
  // Encoder::Decode in a variable before walking its list.
  const std::vector<EncodingSet*>& GetEncodingSetList() const { return sets_; }
  // The item values of every set that is not an Interval, set by set and
  // item by item in order (empty values included).
  std::vector<Variant> GetAllValues() const;
  // Copies of the Interval sets, in order.
  std::vector<Interval> GetAllIntervals() const;

 private:
  void Swap(EncodingSets& other) noexcept;

  std::vector<EncodingSet*> sets_;  // owned, never null
};

// The user-missing values of a field.
class TREEOUT_EXPORT MissingValues {
 public:
  MissingValues() = default;
  explicit MissingValues(EncodingSets sets);

  const EncodingSets& GetEncodingSets() const { return sets_; }

 private:
  EncodingSets sets_;
};

}  // namespace mdt_800

#endif  // TREEOUT_METADATA_ENCODING_SETS_H_
