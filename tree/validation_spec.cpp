// Validation values.
#include "treeout/tree/validation_spec.h"

namespace tree_800 {

// Guards three validation values: a method of 1 or 2, a group count from 2 up and a start value
// above 0; a refused value returns false and leaves the old one.
ValidationSpec* ValidationSpecImp::Clone() const {
  return new ValidationSpecImp(*this);
}

bool ValidationSpecImp::SetValidationMethod(int method) {
  if (method != 1 && method != 2) return false;
  validationMethod_ = method;
  return true;
}

bool ValidationSpecImp::SetGroupCount(int count) {
  if (count < 2) return false;
  groupCount_ = count;
  return true;
}

bool ValidationSpecImp::SetStartValue(int value) {
  if (value <= 0) return false;
  startValue_ = value;
  return true;
}

}  // namespace tree_800
