// Settings of C&RT trees: those of a categorical target (code 1), with owned
// costs and priors, and the tree model's own C&RT settings (code 0).
#ifndef TREEOUT_TREE_CART_SETTINGS_H_
#define TREEOUT_TREE_CART_SETTINGS_H_

#include "treeout/common/export.h"
#include "treeout/tree/alg_settings.h"

namespace tree_800 {

class Cost;
class Priors;

// The settings of code 1: a surrogate limit (default 5), default costs and
// default priors on top of the common settings.
class TREEOUT_EXPORT CCartSettings : public AlgSettings {
 public:
  // `core` stays the caller's; null means default core settings.
  explicit CCartSettings(const CoreSettings* core = nullptr);
  // Deep: clones every part, the costs and the priors.
  CCartSettings(const CCartSettings& other);
  // Deletes the costs and priors, then the common parts.
  ~CCartSettings() override;

  int GetAlgorithm() const override { return 1; }
  AlgSettings* Clone() const override;
  // The common part, then, when `other` is of this class, its surrogate
  // limit and clones of its costs and priors.
  void Assign(const AlgSettings& other) override;

  // Never null; owned by the settings.
  virtual const Cost* GetCosts() const { return costs_; }
  virtual Cost* GetCosts() { return costs_; }
  // Surrogate splits kept per node.
  virtual int GetSurrogateLimit() const { return surrogateLimit_; }
  // Never null; owned by the settings.
  virtual const Priors* GetPriors() const { return priors_; }
  virtual Priors* GetPriors() { return priors_; }

  // Stores a limit >= 0; ignores others.
  void SetSurrogateLimit(int limit);

 private:
  int surrogateLimit_ = 5;
  Cost* costs_ = nullptr;     // owned; never null after construction
  Priors* priors_ = nullptr;  // owned; never null after construction
};

// The tree model's own C&RT settings (code 0), for trees without priors.
class TREEOUT_EXPORT CartModelSettings : public AlgSettings {
 public:
  // `core` stays the caller's; null means default core settings.
  explicit CartModelSettings(const CoreSettings* core = nullptr)
      : AlgSettings(core) {}
  CartModelSettings(const CartModelSettings& other) = default;
  ~CartModelSettings() override = default;

  int GetAlgorithm() const override { return 0; }
  AlgSettings* Clone() const override;
};

}  // namespace tree_800

#endif  // TREEOUT_TREE_CART_SETTINGS_H_
