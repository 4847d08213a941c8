// C&RT settings of codes 0 and 1.
#include "tree/cart_settings.h"

#include "tree/cost.h"
#include "tree/priors.h"

namespace tree_800 {

CCartSettings::CCartSettings(const CoreSettings* core)
    : AlgSettings(core), costs_(new CostImp), priors_(new PriorsImp) {}

CCartSettings::CCartSettings(const CCartSettings& other)
    : AlgSettings(other),
      surrogateLimit_(other.surrogateLimit_),
      costs_(other.costs_->Clone()),
      priors_(other.priors_->Clone()) {}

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
