// CHAID settings of codes 2 and 3.
#include "treeout/tree/chaid_settings.h"

#include <memory>

#include "treeout/tree/cost.h"
#include "treeout/tree/priors.h"
#include "treeout/tree/scores.h"
#include "treeout/tree/stop_rule.h"

namespace tree_800 {

namespace {

constexpr int kChaidCode = 2;
constexpr int kCategoricalChaidCode = 3;
constexpr int kChaidLevelLimit = 3;

}  // namespace

ChaidSettings::ChaidSettings(const CoreSettings* core) : AlgSettings(core) {
  // Lowers or raises the limit on the stop rule that the base part provides, so every CHAID object
  // starts at 3 levels, whatever the base set.
  GetStopRule()->SetLevelLimit(kChaidLevelLimit);
}

// A class reporting a CHAID code without being CHAID settings has no CHAID
// fields to give, so only the common part is taken from it.
void ChaidSettings::Assign(const AlgSettings& other) {
  // The common part is copied for every source, before the returns below can end the call.
  AlgSettings::Assign(other);
  const int code = other.GetAlgorithm();
  if (code != kChaidCode && code != kCategoricalChaidCode) return;
  const auto* chaid = dynamic_cast<const ChaidSettings*>(&other);
  // On self-assignment the fields already hold their own values, so there is nothing to copy.
  if (chaid == nullptr || chaid == this) return;
  SetAll(chaid->firstLevel_, chaid->secondLevel_, chaid->thirdLevel_,
         chaid->method_, chaid->firstSwitch_, chaid->secondSwitch_);
}

// Overwrites the third level too, with half the second: 0.05 gives 0.025. To keep a third level of
// its own, a caller goes through SetAll.
void ChaidSettings::SetSecondLevel(double level) {
  secondLevel_ = level;
  thirdLevel_ = level / 2.0;
}

// A value other than 0 or 1 is ignored without notice, and the earlier method stays.
void ChaidSettings::SetMethod(int method) {
  if (method == 0 || method == 1) method_ = method;
}

// Stores all six values as given, without the halving of SetSecondLevel or the range test of
// SetMethod. Assign depends on this to carry over a third level that is not half the second.
void ChaidSettings::SetAll(double firstLevel, double secondLevel,
                           double thirdLevel, int method, bool firstSwitch,
                           bool secondSwitch) {
  firstLevel_ = firstLevel;
  secondLevel_ = secondLevel;
  thirdLevel_ = thirdLevel;
  method_ = method;
  firstSwitch_ = firstSwitch;
  secondSwitch_ = secondSwitch;
}

// The parts are owned until the last is made: a constructor that fails
// does not run the destructor that would delete them.
CChaidSettingsImp::CChaidSettingsImp(const CoreSettings* core)
    : CChaidSettings(core) {
  std::unique_ptr<Cost> costs(new CostImp);
  std::unique_ptr<Priors> priors(new PriorsImp);
  scores_ = new ScoresImp;
  costs_ = costs.release();
  priors_ = priors.release();
  priors_->SetMode(1);
}

CChaidSettingsImp::CChaidSettingsImp(const CChaidSettingsImp& other)
    : CChaidSettings(other),
      tolerance_(other.tolerance_),
      optionCode_(other.optionCode_),
      iterationLimit_(other.iterationLimit_) {
  // The copy needs parts of its own: the destructor deletes all three, so shared pointers would be
  // deleted twice.
  std::unique_ptr<Cost> costs(other.costs_->Clone());
  std::unique_ptr<Priors> priors(other.priors_->Clone());
  scores_ = other.scores_->Clone();
  costs_ = costs.release();
  priors_ = priors.release();
}

CChaidSettingsImp::~CChaidSettingsImp() {
  delete costs_;
  delete priors_;
  delete scores_;
}

// The result is a deep copy that the caller must delete.
AlgSettings* CChaidSettingsImp::Clone() const {
  return new CChaidSettingsImp(*this);
}

void CChaidSettingsImp::Assign(const AlgSettings& other) {
  ChaidSettings::Assign(other);
  // From a source of code 2 only the levels, method and switches are taken, by the base call
  // above; the tolerance, option code, iteration limit and parts here stay as they were.
  if (other.GetAlgorithm() != kCategoricalChaidCode) return;
  const auto* chaid = dynamic_cast<const CChaidSettingsImp*>(&other);
  if (chaid == nullptr) return;
  SetParameters(chaid->tolerance_, chaid->optionCode_, chaid->iterationLimit_,
                chaid->costs_, chaid->priors_, chaid->scores_);
}

void CChaidSettingsImp::SetParameters(double tolerance, int optionCode,
                                      int iterationLimit, const Cost* costs,
                                      const Priors* priors,
                                      const Scores* scores) {
  tolerance_ = tolerance;
  optionCode_ = optionCode;
  iterationLimit_ = iterationLimit;
  ReplaceByClone(costs_, costs);
  ReplaceByClone(priors_, priors);
  ReplaceByClone(scores_, scores);
}

AlgSettings* ChaidModelSettings::Clone() const {
  return new ChaidModelSettings(*this);
}

}  // namespace tree_800
