// A field of a model, copied deeply.
#include "metadata/variable.h"

namespace mdt_800 {

Variable::Variable(std::string name) : name_(std::move(name)) {}

Variable::Variable(const Variable& other)
    : name_(other.name_),
      label_(other.label_),
      level_(other.level_),
      storage_(other.storage_),
      valueLabels_(other.valueLabels_),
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
  for (const auto& [labelled, label] : valueLabels_) {
    if (labelled == value) return label;
  }
  return std::string();
}

void Variable::SetEncoding(Encoder* encoder) {
  if (encoder == encoder_) return;
  delete encoder_;
  encoder_ = encoder;
}

void Variable::AddValueLabel(Variant value, std::string label) {
  valueLabels_.emplace_back(std::move(value), std::move(label));
}

void Variable::Swap(Variable& other) noexcept {
  using std::swap;
  swap(name_, other.name_);
  swap(label_, other.label_);
  swap(level_, other.level_);
  swap(storage_, other.storage_);
  swap(encoder_, other.encoder_);
  swap(valueLabels_, other.valueLabels_);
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
