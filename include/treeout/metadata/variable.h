// One field of a model: its name, label, measurement and storage, its
// encoder, its value labels and listed values, and its date and flag marks.
#ifndef TREEOUT_METADATA_VARIABLE_H_
#define TREEOUT_METADATA_VARIABLE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "treeout/common/export.h"
#include "treeout/metadata/encoder.h"
#include "treeout/metadata/enums.h"
#include "treeout/metadata/value.h"
#include "treeout/metadata/variant.h"

namespace mdt_800 {

// A copy holds a clone of the encoder; a move takes it over.
class TREEOUT_EXPORT Variable {
 public:
  // A continuous, numeric field named `name` with no label, no encoder, no
  // values and no value labels, every mark false and no flag true value.
  explicit Variable(std::string name);
  Variable(const Variable& other);
  Variable& operator=(const Variable& other);
  Variable(Variable&& other) noexcept;
  Variable& operator=(Variable&& other) noexcept;
  ~Variable();

  const std::string& GetName() const { return name_; }
  const std::string& GetLabel() const { return label_; }
  global_800::MeasurementLevel GetMeasurementLevel() const { return level_; }
  global_800::StorageType GetStorageType() const { return storage_; }
  // Null means that the field's codes are its values. Owned by this object.
  const Encoder* GetEncoding() const { return encoder_; }
  // The label of the first value label pair whose value equals `value`, or
  // "" when there is none (always for an empty value). Constant time on
  // average, whatever the number of pairs.
  std::string GetValueLabel(const Variant& value) const;
  // The field's values in the order given; empty when there are none.
  const std::vector<Value>& ListValues() const { return values_; }
  bool IsDate() const { return isDate_; }
  bool IsStandardDate() const { return isStandardDate_; }
  bool IsStandardTime() const { return isStandardTime_; }
  bool IsStandardTimeStamp() const { return isStandardTimeStamp_; }
  bool IsIntegerVariable() const { return isInteger_; }
  bool IsFlag() const { return isFlag_; }
  // The position of the true value in ListValues(), or -1. Stored as given,
  // so it may lie outside ListValues().
  int GetFlagTrueValueIndex() const { return flagTrueValueIndex_; }

  void SetLabel(std::string label) { label_ = std::move(label); }
  // Any integer value is kept.
  void SetMeasurementLevel(global_800::MeasurementLevel level) {
    level_ = level;
  }
  // Any integer value is kept.
  void SetStorageType(global_800::StorageType storage) { storage_ = storage; }
  // Replaces the encoder; null removes it. Takes ownership of `encoder`.
  void SetEncoding(Encoder* encoder);
  // Appends one value label pair; earlier pairs win on equal values.
  // Throws std::length_error beyond 2^32 - 2 pairs.
  void AddValueLabel(Variant value, std::string label);
  // Appends the pairs in order, as AddValueLabel would one by one, taking
  // the list itself when there are no pairs yet. On failure (see
  // AddValueLabel) the pairs already held stay as they were.
  void AddValueLabels(std::vector<std::pair<Variant, std::string>> pairs);
  void SetValues(std::vector<Value> values) { values_ = std::move(values); }
  void SetIsDate(bool on) { isDate_ = on; }
  void SetIsStandardDate(bool on) { isStandardDate_ = on; }
  void SetIsStandardTime(bool on) { isStandardTime_ = on; }
  void SetIsStandardTimeStamp(bool on) { isStandardTimeStamp_ = on; }
  void SetIsIntegerVariable(bool on) { isInteger_ = on; }
  void SetIsFlag(bool on) { isFlag_ = on; }
  void SetFlagTrueValueIndex(int index) { flagTrueValueIndex_ = index; }

 private:
  void Swap(Variable& other) noexcept;
  // Position in valueLabels_ of the first pair whose value equals `value`,
  // or -1.
  long FindValueLabel(const Variant& value) const;
  // Makes the index big enough for `pairs` pairs; throws std::length_error
  // beyond 2^32 - 2 of them.
  void ReserveValueLabelIndex(std::size_t pairs);
  // Enters pair `at` of valueLabels_ into the index, which has room for it.
  void IndexValueLabel(std::size_t at);

  // Where the first pair of each value sits in valueLabels_: an
  // open-addressed table of positions, keyed by a hash that is the same for
  // values that Variant's equality holds equal (texts by their bytes,
  // numbers that equal a long by that long, other numbers by their value).
  // Pairs are compared only where hashes meet, so no value is copied.
  // Empty values and NaN equal nothing and are left out.
  // Eight bytes a slot, a quarter of a cache line: the low half of the
  // hash and the position, so at most 2^32 - 1 pairs are indexed.
  struct ValueLabelSlot {
    std::uint32_t hash = 0;
    std::uint32_t at = kNoPair;  // position in valueLabels_, kNoPair if free
  };
  static constexpr std::uint32_t kNoPair = 0xffffffffU;

  std::string name_;
  std::string label_;
  global_800::MeasurementLevel level_ = global_800::kContinuous;
  global_800::StorageType storage_ = global_800::kNumeric;
  Encoder* encoder_ = nullptr;  // owned, may be null
  std::vector<std::pair<Variant, std::string>> valueLabels_;
  std::vector<ValueLabelSlot> valueLabelIndex_;  // size 0 or a power of 2
  std::vector<Value> values_;
  bool isDate_ = false;
  bool isStandardDate_ = false;
  bool isStandardTime_ = false;
  bool isStandardTimeStamp_ = false;
  bool isInteger_ = false;
  bool isFlag_ = false;
  int flagTrueValueIndex_ = -1;
};

}  // namespace mdt_800

#endif  // TREEOUT_METADATA_VARIABLE_H_
