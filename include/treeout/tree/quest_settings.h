// Settings of QUEST trees (code 4), with owned costs and priors.
#ifndef TREEOUT_TREE_QUEST_SETTINGS_H_
#define TREEOUT_TREE_QUEST_SETTINGS_H_

#include "treeout/common/export.h"
#include "treeout/tree/alg_settings.h"

namespace tree_800 {

class Cost;
class Priors;

// The settings of code 4. Defaults: surrogate limit 5, significance level
// 0.05, minimum improvement 0.0001, iteration limit 100, default costs and
// default priors.
class TREEOUT_EXPORT QuestSettings : public AlgSettings {
 public:
  // `core` stays the caller's; null means default core settings.
  explicit QuestSettings(const CoreSettings* core = nullptr);
  // Deep: clones every part, the costs and the priors.
  QuestSettings(const QuestSettings& other);
  // Deletes the costs and priors, then the common parts.
  ~QuestSettings() override;

  int GetAlgorithm() const override { return 4; }
  AlgSettings* Clone() const override;
  // The common part, then, when `other` is of this class, its four numbers
  // and clones of its costs and priors.
  void Assign(const AlgSettings& other) override;

  // Never null; owned by the settings.
  virtual const Cost* GetCosts() const { return costs_; }
  virtual Cost* GetCosts() { return costs_; }
  // Surrogate splits kept per node.
  virtual int GetSurrogateLimit() const { return surrogateLimit_; }
  // Significance level of the predictor selection.
  virtual double GetSignificanceLevel() const { return significanceLevel_; }
  // Smallest improvement for which a node is split.
  virtual double GetMinImprovement() const { return minImprovement_; }
  virtual int GetIterationLimit() const { return iterationLimit_; }
  // Never null; owned by the settings.
  virtual const Priors* GetPriors() const { return priors_; }
  virtual Priors* GetPriors() { return priors_; }

  // Store any value.
  void SetSurrogateLimit(int limit) { surrogateLimit_ = limit; }
  void SetSignificanceLevel(double level) { significanceLevel_ = level; }
  void SetMinImprovement(double value) { minImprovement_ = value; }
  void SetIterationLimit(int limit) { iterationLimit_ = limit; }

 private:
  int surrogateLimit_ = 5;
  double significanceLevel_ = 0.05;
  double minImprovement_ = 0.0001;
  int iterationLimit_ = 100;
  Cost* costs_ = nullptr;     // owned; never null after construction
  Priors* priors_ = nullptr;  // owned; never null after construction
};

}  // namespace tree_800

#endif  // TREEOUT_TREE_QUEST_SETTINGS_H_
