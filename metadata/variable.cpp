// A field of a model, copied deeply.
#include "treeout/metadata/variable.h"

#include <cmath>

namespace mdt_800 {

namespace {

// 2^63: doubles in [-2^63, 2^63) that are whole numbers equal a long.
constexpr double kLongLimit = 9223372036854775808.0;

// True, with the long in `integer`, when `value` is numeric and equals a
// long (as Variant's equality compares longs with doubles).
bool AsLong(const Variant& value, long& integer) {
  if (value.GetType() == Variant::kLong) {
    integer = value.ToLong();
    return true;
  }
  const double number = value.ToDouble();
  if (std::isnan(number) || number >= kLongLimit || number < -kLongLimit ||
      std::trunc(number) != number) {
    return false;
  }
  integer = static_cast<long>(number);
  return true;
}

}  // namespace

Variable::Variable(std::string name) : name_(std::move(name)) {}

Variable::Variable(const Variable& other)
    : name_(other.name_),
      label_(other.label_),
      level_(other.level_),
      storage_(other.storage_),
      valueLabels_(other.valueLabels_),
      valueLabelIndex_(other.valueLabelIndex_),
      values_(other.values_),
      isDate_(other.isDate_),
      isStandardDate_(other.isStandardDate_),
      isStandardTime_(other.isStandardTime_),
      isStandardTimeStamp_(other.isStandardTimeStamp_),
      isInteger_(other.isInteger_),
      isFlag_(other.isFlag_),
      flagTrueValueIndex_(other.flagTrueValueIndex_) {
  // Cloned last: nothing after it can throw, so it cannot leak.
  encoder_ = other.encoder_ != nullptr ? other.encoder_->Clone() : nullptr;
}

Variable& Variable::operator=(const Variable& other) {
  // Clone first, then let the temporary delete what this object held.
  Variable copy(other);
  Swap(copy);
  return *this;
}

Variable::Variable(Variable&& other) noexcept { Swap(other); }

Variable& Variable::operator=(Variable&& other) noexcept {
  Variable taken(std::move(other));
  Swap(taken);
  return *this;
}

Variable::~Variable() { delete encoder_; }

std::string Variable::GetValueLabel(const Variant& value) const {
  const long at = FindValueLabel(value);
  if (at < 0) return std::string();
  return valueLabels_[static_cast<std::size_t>(at)].second;
}

long Variable::FindValueLabel(const Variant& value) const {
  const auto position = [](const auto& map, const auto& key) {
    const auto it = map.find(key);
    return it != map.end() ? static_cast<long>(it->second) : -1L;
  };
  switch (value.GetType()) {
    case Variant::kEmpty:
      return -1;
    case Variant::kText:
      return position(valueLabelIndex_.texts, value.ToString());
    default:
      break;
  }
  long integer = 0;
  if (AsLong(value, integer)) {
    return position(valueLabelIndex_.integers, integer);
  }
  if (std::isnan(value.ToDouble())) return -1;
  return position(valueLabelIndex_.fractions, value.ToDouble());
}

void Variable::SetEncoding(Encoder* encoder) {
  if (encoder == encoder_) return;
  delete encoder_;
  encoder_ = encoder;
}

void Variable::AddValueLabel(Variant value, std::string label) {
  valueLabels_.emplace_back(std::move(value), std::move(label));
  try {
    IndexValueLabel(valueLabels_.size() - 1);
  } catch (...) {
    valueLabels_.pop_back();  // every pair stays findable through the index
    throw;
  }
}

void Variable::IndexValueLabel(std::size_t at) {
  const Variant& value = valueLabels_[at].first;
  // Earlier pairs win, so an entry is never replaced.
  switch (value.GetType()) {
    case Variant::kEmpty:
      return;
    case Variant::kText:
      valueLabelIndex_.texts.try_emplace(value.ToString(), at);
      return;
    default:
      break;
  }
  long integer = 0;
  if (AsLong(value, integer)) {
    valueLabelIndex_.integers.try_emplace(integer, at);
  } else if (!std::isnan(value.ToDouble())) {
    valueLabelIndex_.fractions.try_emplace(value.ToDouble(), at);
  }
}

void Variable::Swap(Variable& other) noexcept {
  using std::swap;
  swap(name_, other.name_);
  swap(label_, other.label_);
  swap(level_, other.level_);
  swap(storage_, other.storage_);
  swap(encoder_, other.encoder_);
  swap(valueLabels_, other.valueLabels_);
  swap(valueLabelIndex_, other.valueLabelIndex_);
  swap(values_, other.values_);
  swap(isDate_, other.isDate_);
  swap(isStandardDate_, other.isStandardDate_);
  swap(isStandardTime_, other.isStandardTime_);
  swap(isStandardTimeStamp_, other.isStandardTimeStamp_);
  swap(isInteger_, other.isInteger_);
  swap(isFlag_, other.isFlag_);
  swap(flagTrueValueIndex_, other.flagTrueValueIndex_);
}

}  // namespace mdt_800
