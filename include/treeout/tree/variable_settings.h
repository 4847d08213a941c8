// Per-predictor settings of a tree: how the predictor's splits are treated
// (its split choice) and three further values kept for the tree-growing host.
#ifndef TREEOUT_TREE_VARIABLE_SETTINGS_H_
#define TREEOUT_TREE_VARIABLE_SETTINGS_H_

#include "treeout/common/export.h"

namespace tree_800 {

// Settings of one predictor. Split choice 0 is nominal, 1 ordinal and 2 scale.
class TREEOUT_EXPORT VariableSettings {
 public:
  virtual ~VariableSettings() = default;
  // A new copy. The caller deletes the result.
  virtual VariableSettings* Clone() const = 0;
  virtual double GetRealValue() const = 0;
  // The split treatment: 0 nominal, 1 ordinal, 2 scale.
  virtual int GetChoice() const = 0;
  virtual bool GetSwitch() const = 0;
  virtual int GetNumber() const = 0;
  // Stores any value; the writers treat every non-zero choice as intervals.
  virtual void SetChoice(int choice) = 0;
  virtual void SetRealValue(double value) = 0;
  virtual void SetSwitch(bool on) = 0;
  virtual void SetNumber(int number) = 0;

 protected:
  VariableSettings() = default;
  VariableSettings(const VariableSettings&) = default;
  VariableSettings& operator=(const VariableSettings&) = default;
};

// A plain value: real value SystemMissingValue(), number 0, choice 2 (scale)
// and switch on by default.
class TREEOUT_EXPORT VariableSettingsImp : public VariableSettings {
 public:
  VariableSettingsImp();
  VariableSettingsImp(const VariableSettingsImp&) = default;
  VariableSettingsImp& operator=(const VariableSettingsImp&) = default;
  ~VariableSettingsImp() override = default;

  VariableSettings* Clone() const override;
  double GetRealValue() const override { return realValue_; }
  int GetChoice() const override { return choice_; }
  bool GetSwitch() const override { return switch_; }
  int GetNumber() const override { return number_; }
  void SetChoice(int choice) override { choice_ = choice; }
  void SetRealValue(double value) override { realValue_ = value; }
  void SetSwitch(bool on) override { switch_ = on; }
  void SetNumber(int number) override { number_ = number; }

 private:
  double realValue_;
  int number_ = 0;
  int choice_ = 2;
  bool switch_ = true;
};

}  // namespace tree_800

#endif  // TREEOUT_TREE_VARIABLE_SETTINGS_H_
