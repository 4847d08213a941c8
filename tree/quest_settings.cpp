// QUEST settings (code 4).
#include "treeout/tree/quest_settings.h"

#include <memory>

#include "treeout/tree/cost.h"
#include "treeout/tree/priors.h"

namespace tree_800 {

// The costs are owned until the priors are made too: a constructor that
// fails does not run the destructor that would delete them.
QuestSettings::QuestSettings(const CoreSettings* core) : AlgSettings(core) {
  std::unique_ptr<Cost> costs(new CostImp);
  priors_ = new PriorsImp;
  costs_ = costs.release();
}

QuestSettings::QuestSettings(const QuestSettings& other)
    : AlgSettings(other),
      surrogateLimit_(other.surrogateLimit_),
      significanceLevel_(other.significanceLevel_),
      minImprovement_(other.minImprovement_),
      iterationLimit_(other.iterationLimit_) {
  std::unique_ptr<Cost> costs(other.costs_->Clone());
  priors_ = other.priors_->Clone();
  costs_ = costs.release();
}

QuestSettings::~QuestSettings() {
  delete costs_;
  delete priors_;
}

AlgSettings* QuestSettings::Clone() const { return new QuestSettings(*this); }

void QuestSettings::Assign(const AlgSettings& other) {
  AlgSettings::Assign(other);
  const auto* quest = dynamic_cast<const QuestSettings*>(&other);
  if (quest == nullptr) return;
  surrogateLimit_ = quest->surrogateLimit_;
  significanceLevel_ = quest->significanceLevel_;
  minImprovement_ = quest->minImprovement_;
  iterationLimit_ = quest->iterationLimit_;
  ReplaceByClone(costs_, quest->costs_);
  ReplaceByClone(priors_, quest->priors_);
}

}  // namespace tree_800
