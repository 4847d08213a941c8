// The stopping rule a tree was grown with: a threshold, two record counts,
// two percentages and a level limit, kept for the tree-growing host.
#ifndef TREEOUT_TREE_STOP_RULE_H_
#define TREEOUT_TREE_STOP_RULE_H_

#include "treeout/common/export.h"

namespace tree_800 {

// Stopping-rule values. The setters ignore values outside their range.
class TREEOUT_EXPORT StopRule {
 public:
  virtual ~StopRule() = default;
  // A new copy. The caller deletes the result.
  virtual StopRule* Clone() const = 0;
  virtual double GetThreshold() const = 0;
  virtual int GetFirstCount() const = 0;
  virtual double GetFirstPercent() const = 0;
  virtual int GetSecondCount() const = 0;
  virtual double GetSecondPercent() const = 0;
  virtual int GetLevelLimit() const = 0;
  // Stores any value.
  virtual void SetThreshold(double threshold) = 0;
  // Stores a count >= 0; ignores others.
  virtual void SetFirstCount(int count) = 0;
  // Stores a percentage in 0 .. 100 inclusive; ignores others (and NaN).
  virtual void SetFirstPercent(double percent) = 0;
  // Stores a count >= 0; ignores others.
  virtual void SetSecondCount(int count) = 0;
  // Stores a percentage in 0 .. 100 inclusive; ignores others (and NaN).
  virtual void SetSecondPercent(double percent) = 0;
  // Stores any value.
  virtual void SetLevelLimit(int limit) = 0;

 protected:
  StopRule() = default;
  StopRule(const StopRule&) = default;
  StopRule& operator=(const StopRule&) = default;
};

// A plain value. Defaults: threshold 0.0001, first count 100, first percent
// 0, second count 50, second percent 0, level limit 0.
class TREEOUT_EXPORT StopRuleImp : public StopRule {
 public:
  StopRuleImp() = default;
  // Stores the six values as given, without range checks.
  StopRuleImp(double threshold, int firstCount, double firstPercent,
              int secondCount, double secondPercent, int levelLimit);
  StopRuleImp(const StopRuleImp&) = default;
  StopRuleImp& operator=(const StopRuleImp&) = default;
  ~StopRuleImp() override = default;

  StopRule* Clone() const override;
  double GetThreshold() const override { return threshold_; }
  int GetFirstCount() const override { return firstCount_; }
  double GetFirstPercent() const override { return firstPercent_; }
  int GetSecondCount() const override { return secondCount_; }
  double GetSecondPercent() const override { return secondPercent_; }
  int GetLevelLimit() const override { return levelLimit_; }
  void SetThreshold(double threshold) override;
  void SetFirstCount(int count) override;
  void SetFirstPercent(double percent) override;
  void SetSecondCount(int count) override;
  void SetSecondPercent(double percent) override;
  void SetLevelLimit(int limit) override;

  // Stores the six values as given, without range checks.
  void SetAll(double threshold, int firstCount, double firstPercent,
              int secondCount, double secondPercent, int levelLimit);

  // True when the counts and level limits are equal and the threshold and
  // both percentages lie within 1e-12 of each other.
  bool operator==(const StopRuleImp& other) const;

 private:
  double threshold_ = 0.0001;
  int firstCount_ = 100;
  double firstPercent_ = 0.0;
  int secondCount_ = 50;
  double secondPercent_ = 0.0;
  int levelLimit_ = 0;
};

}  // namespace tree_800

#endif  // TREEOUT_TREE_STOP_RULE_H_
