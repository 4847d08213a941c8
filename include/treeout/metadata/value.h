// The single values of the metadata library: a field's listed value and one
// item of an encoding set.
#ifndef TREEOUT_METADATA_VALUE_H_
#define TREEOUT_METADATA_VALUE_H_

#include <utility>

#include "treeout/common/export.h"
#include "treeout/metadata/variant.h"

namespace mdt_800 {

// One value that a field lists (Variable::ListValues).
class TREEOUT_EXPORT Value {
 public:
  // An empty value.
  Value() = default;
  explicit Value(Variant value) : value_(std::move(value)) {}

  const Variant& GetValue() const { return value_; }

 private:
  Variant value_;
};

// One item of an encoding set: a value and whether it belongs to the set
// when the set is a range (inclusive by default).
class TREEOUT_EXPORT EncodingItem {
 public:
  // An empty, inclusive item.
  EncodingItem() = default;
  explicit EncodingItem(Variant value, bool inclusive = true)
      : value_(std::move(value)), inclusive_(inclusive) {}

  const Variant& GetValue() const { return value_; }
  bool IsInclusive() const { return inclusive_; }

 private:
  Variant value_;
  bool inclusive_ = true;
};

}  // namespace mdt_800

#endif  // TREEOUT_METADATA_VALUE_H_
