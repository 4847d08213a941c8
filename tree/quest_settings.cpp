// QUEST settings (code 4).
#include "tree/quest_settings.h"

#include "tree/cost.h"
#include "tree/priors.h"

namespace tree_800 {

QuestSettings::QuestSettings(const CoreSettings* core)
    : AlgSettings(core), costs_(new CostImp), priors_(new PriorsImp) {}

QuestSettings::QuestSettings(const QuestSettings& other)
    : AlgSettings(other),
      surrogateLimit_(other.surrogateLimit_),
      significanceLevel_(other.significanceLevel_),
      minImprovement_(other.minImprovement_),
      iterationLimit_(other.iterationLimit_),
      costs_(other.costs_->Clone()),
      priors_(other.priors_->Clone()) {}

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
