// C&RT settings of codes 0 and 1.
#include "treeout/tree/cart_settings.h"

#include <memory>

#include "treeout/tree/cost.h"
#include "treeout/tree/priors.h"

namespace tree_800 {

// The costs are owned until the priors are made too: a constructor that
// fails does not run the destructor that would delete them.
CCartSettings::CCartSettings(const CoreSettings* core) : AlgSettings(core) {
  std::unique_ptr<Cost> costs(new CostImp);
  priors_ = new PriorsImp;
  costs_ = costs.release();
}

CCartSettings::CCartSettings(const CCartSettings& other)
    : AlgSettings(other), surrogateLimit_(other.surrogateLimit_) {
  std::unique_ptr<Cost> costs(other.costs_->Clone());
  priors_ = other.priors_->Clone();
  costs_ = costs.release();
}

CCartSettings::~CCartSettings() {
  delete costs_;
  delete priors_;
}

AlgSettings* CCartSettings::Clone() const { return new CCartSettings(*this); }

void CCartSettings::Assign(const AlgSettings& other) {
  AlgSettings::Assign(other);
  const auto* cart = dynamic_cast<const CCartSettings*>(&other);
  if (cart == nullptr) return;
  surrogateLimit_ = cart->surrogateLimit_;
  ReplaceByClone(costs_, cart->costs_);
  ReplaceByClone(priors_, cart->priors_);
}

void CCartSettings::SetSurrogateLimit(int limit) {
  if (limit >= 0) surrogateLimit_ = limit;
}

AlgSettings* CartModelSettings::Clone() const {
  return new CartModelSettings(*this);
}

}  // namespace tree_800
