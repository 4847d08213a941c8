// Settings of CHAID trees: the CHAID part shared by codes 2 and 3, the
// interface of the categorical-target settings (code 3) and their
// implementation with tolerance, costs, priors and scores, and the tree
// model's own CHAID settings (code 2).
#ifndef TREEOUT_TREE_CHAID_SETTINGS_H_
#define TREEOUT_TREE_CHAID_SETTINGS_H_

#include "treeout/common/export.h"
#include "treeout/tree/alg_settings.h"

namespace tree_800 {

class Cost;
class Priors;
class Scores;

// Three significance levels, a method and two switches on top of the common
// settings. Defaults: levels 0.05, 0.05, 0.025, method 0, switches false and
// true; the stopping rule's level limit is 3.
class TREEOUT_EXPORT ChaidSettings : public AlgSettings {
 public:
  ~ChaidSettings() override = default;
  // The common part, then the six CHAID fields when `other` has code 2 or 3
  // and is CHAID settings.
  void Assign(const AlgSettings& other) override;

  double GetFirstLevel() const { return firstLevel_; }
  void SetFirstLevel(double level) { firstLevel_ = level; }
  double GetSecondLevel() const { return secondLevel_; }
  // Also sets the third level to half of `level`.
  void SetSecondLevel(double level);
  double GetThirdLevel() const { return thirdLevel_; }
  void SetThirdLevel(double level) { thirdLevel_ = level; }
  int GetMethod() const { return method_; }
  // Stores 0 or 1; ignores others.
  void SetMethod(int method);
  bool GetFirstSwitch() const { return firstSwitch_; }
  void SetFirstSwitch(bool on) { firstSwitch_ = on; }
  bool GetSecondSwitch() const { return secondSwitch_; }
  void SetSecondSwitch(bool on) { secondSwitch_ = on; }
  // Stores the six fields as given, without range checks.
  void SetAll(double firstLevel, double secondLevel, double thirdLevel,
              int method, bool firstSwitch, bool secondSwitch);

 protected:
  // The common part on a clone of `core` (default when null), CHAID defaults
  // and level limit 3. `core` stays the caller's.
  explicit ChaidSettings(const CoreSettings* core);
  // Deep copy of the common part and the six CHAID fields.
  ChaidSettings(const ChaidSettings& other) = default;

 private:
  double firstLevel_ = 0.05;
  double secondLevel_ = 0.05;
  double thirdLevel_ = 0.025;
  int method_ = 0;
  bool firstSwitch_ = false;
  bool secondSwitch_ = true;
};

// CHAID settings of a categorical target (code 3): a tolerance, an option
// code, an iteration limit, and owned costs and scores (and priors, reached
// through CChaidSettingsImp::GetPriors).
class TREEOUT_EXPORT CChaidSettings : public ChaidSettings {
 public:
  ~CChaidSettings() override = default;
  virtual double GetTolerance() const = 0;
  virtual int GetIterationLimit() const = 0;
  virtual int GetOptionCode() const = 0;
  // Never null; owned by the settings.
  virtual const Cost* GetCosts() const = 0;
  virtual Cost* GetCosts() = 0;
  // Never null; owned by the settings.
  virtual const Scores* GetScores() const = 0;
  virtual Scores* GetScores() = 0;
  virtual void SetTolerance(double tolerance) = 0;
  virtual void SetIterationLimit(int limit) = 0;
  virtual void SetOptionCode(int code) = 0;

 protected:
  explicit CChaidSettings(const CoreSettings* core) : ChaidSettings(core) {}
  CChaidSettings(const CChaidSettings& other) = default;
};

// The settings of code 3. Defaults: tolerance 0.001, option code 0, iteration
// limit 100, default costs and scores, and default priors switched to mode 1.
class TREEOUT_EXPORT CChaidSettingsImp : public CChaidSettings {
 public:
  // `core` stays the caller's; null means default core settings.
  explicit CChaidSettingsImp(const CoreSettings* core = nullptr);
  // Deep: clones every part, the costs, the priors and the scores.
  CChaidSettingsImp(const CChaidSettingsImp& other);
  // Deletes the costs, priors and scores, then the common parts.
  ~CChaidSettingsImp() override;

  int GetAlgorithm() const override { return 3; }
  AlgSettings* Clone() const override;
  // The CHAID part, then, when `other` is code-3 settings of this class, its
  // tolerance, option code, iteration limit, costs, priors and scores.
  void Assign(const AlgSettings& other) override;

  double GetTolerance() const override { return tolerance_; }
  int GetIterationLimit() const override { return iterationLimit_; }
  int GetOptionCode() const override { return optionCode_; }
  const Cost* GetCosts() const override { return costs_; }
  Cost* GetCosts() override { return costs_; }
  const Scores* GetScores() const override { return scores_; }
  Scores* GetScores() override { return scores_; }
  void SetTolerance(double tolerance) override { tolerance_ = tolerance; }
  void SetIterationLimit(int limit) override { iterationLimit_ = limit; }
  void SetOptionCode(int code) override { optionCode_ = code; }

  // Never null; owned by the settings.
  const Priors* GetPriors() const { return priors_; }
  Priors* GetPriors() { return priors_; }

  // Stores the three numbers; each of costs, priors and scores is replaced by
  // a clone of the given object unless that is null or the held object
  // itself. The given objects stay the caller's.
  void SetParameters(double tolerance, int optionCode, int iterationLimit,
                     const Cost* costs, const Priors* priors,
                     const Scores* scores);

 private:
  double tolerance_ = 0.001;
  int optionCode_ = 0;
  int iterationLimit_ = 100;
  Cost* costs_ = nullptr;     // owned; never null after construction
  Priors* priors_ = nullptr;  // owned; never null after construction
  Scores* scores_ = nullptr;  // owned; never null after construction
};

// The tree model's own CHAID settings (code 2), for trees without priors.
class TREEOUT_EXPORT ChaidModelSettings : public ChaidSettings {
 public:
  // `core` stays the caller's; null means default core settings.
  explicit ChaidModelSettings(const CoreSettings* core = nullptr)
      : ChaidSettings(core) {}
  ChaidModelSettings(const ChaidModelSettings& other) = default;
  ~ChaidModelSettings() override = default;

  int GetAlgorithm() const override { return 2; }
  AlgSettings* Clone() const override;
};

}  // namespace tree_800

#endif  // TREEOUT_TREE_CHAID_SETTINGS_H_
