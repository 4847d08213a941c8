// How the risk of a tree is validated: the validation method the writers hand
// back to the tree model, plus a group count and a start value kept for the
// tree-growing host.
#ifndef TREEOUT_TREE_VALIDATION_SPEC_H_
#define TREEOUT_TREE_VALIDATION_SPEC_H_

#include "treeout/common/export.h"

namespace tree_800 {

// Validation values. Each setter returns true when it stored the value and
// false, changing nothing, when the value is outside its range.
class TREEOUT_EXPORT ValidationSpec {
 public:
  virtual ~ValidationSpec() = default;
  // A new copy. The caller deletes the result.
  virtual ValidationSpec* Clone() const = 0;
  // The method passed to ComputeRisk; 0 by default.
  virtual int GetValidationMethod() const = 0;
  virtual int GetGroupCount() const = 0;
  virtual int GetStartValue() const = 0;
  // Accepts 1 and 2 only, so the default 0 cannot be set back.
  virtual bool SetValidationMethod(int method) = 0;
  // Accepts a count >= 2.
  virtual bool SetGroupCount(int count) = 0;
  // Accepts a value > 0.
  virtual bool SetStartValue(int value) = 0;

 protected:
  ValidationSpec() = default;
  ValidationSpec(const ValidationSpec&) = default;
  ValidationSpec& operator=(const ValidationSpec&) = default;
};

// A plain value. Defaults: start value 2000000, method 0, group count 10.
class TREEOUT_EXPORT ValidationSpecImp : public ValidationSpec {
 public:
  ValidationSpecImp() = default;
  ValidationSpecImp(const ValidationSpecImp&) = default;
  ValidationSpecImp& operator=(const ValidationSpecImp&) = default;
  ~ValidationSpecImp() override = default;

  ValidationSpec* Clone() const override;
  int GetValidationMethod() const override { return validationMethod_; }
  int GetGroupCount() const override { return groupCount_; }
  int GetStartValue() const override { return startValue_; }
  bool SetValidationMethod(int method) override;
  bool SetGroupCount(int count) override;
  bool SetStartValue(int value) override;

 private:
  int startValue_ = 2000000;
  int validationMethod_ = 0;
  int groupCount_ = 10;
};

}  // namespace tree_800

#endif  // TREEOUT_TREE_VALIDATION_SPEC_H_
