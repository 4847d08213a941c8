// The concrete model metadata.
#include "treeout/metadata/model_metadata.h"

#include <utility>

namespace mdt_800 {

// Holds a model's variables by value and lends them out as pointers and references into itself, so
// these must not outlive the object. The constructor moves its arguments in, and a weight that was
// not given is reported as a null pointer. FindVariable searches all the roles by name.
ModelMetadata::ModelMetadata(std::vector<Variable> predictors, Variable target,
                             std::optional<Variable> frequencyWeight,
                             std::optional<Variable> caseWeight,
                             int versionMajor, int versionMinor,
                             int versionRevision)
    : predictors_(std::move(predictors)),
      target_(std::move(target)),
      frequencyWeight_(std::move(frequencyWeight)),
      caseWeight_(std::move(caseWeight)),
      version_(versionMajor, versionMinor, versionRevision, 0, "") {}

ModelMetadata::~ModelMetadata() = default;

const Variable* ModelMetadata::GetTargetVariable() const { return &target_; }

const std::vector<Variable>& ModelMetadata::GetPredictors() const {
  return predictors_;
}

const Variable* ModelMetadata::GetFrequencyWeightVariable() const {
  return frequencyWeight_.has_value() ? &*frequencyWeight_ : nullptr;
}

const Variable* ModelMetadata::GetCaseWeightVariable() const {
  return caseWeight_.has_value() ? &*caseWeight_ : nullptr;
}

const Variable* ModelMetadata::FindVariable(const std::string& name) const {
  for (const Variable& predictor : predictors_) {
    // The first match wins: a predictor hides a target of the same name, and the target hides a
    // weight.
    if (predictor.GetName() == name) return &predictor;
  }
  if (target_.GetName() == name) return &target_;
  // Built through the getters, so an absent weight is a null entry that the loop must test before
  // reading its name.
  const Variable* const weights[] = {GetFrequencyWeightVariable(),
                                     GetCaseWeightVariable()};
  for (const Variable* weight : weights) {
    if (weight != nullptr && weight->GetName() == name) return weight;
  }
  return nullptr;
}

const KnTree_800::KnVersion& ModelMetadata::GetVersion() const {
  return version_;
}

}  // namespace mdt_800
