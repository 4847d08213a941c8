// The metadata of one model: its predictors, its target and its optional
// weight fields, with the version of the metadata library.
#ifndef TREEOUT_METADATA_MODEL_METADATA_H_
#define TREEOUT_METADATA_MODEL_METADATA_H_

#include <optional>
#include <string>
#include <vector>

#include "treeout/common/export.h"
#include "treeout/common/kn_version.h"
#include "treeout/metadata/variable.h"

namespace mdt_800 {

// Holds its fields by value; every pointer it hands out points into this
// object and lives as long as it does.
class TREEOUT_EXPORT ModelMetadata {
 public:
  // The version record is (versionMajor, versionMinor, versionRevision),
  // build 0, no build date.
  ModelMetadata(std::vector<Variable> predictors, Variable target,
                std::optional<Variable> frequencyWeight = std::nullopt,
                std::optional<Variable> caseWeight = std::nullopt,
                int versionMajor = 1, int versionMinor = 0,
                int versionRevision = 0);
  virtual ~ModelMetadata();

  // Never null.
  virtual const Variable* GetTargetVariable() const;
  // Without target and weights; a predictor's position is its predictor
  // index. Empty when the model has no predictors.
  virtual const std::vector<Variable>& GetPredictors() const;
  // Null when the model has no frequency weight.
  virtual const Variable* GetFrequencyWeightVariable() const;
  // Null when the model has no case weight.
  virtual const Variable* GetCaseWeightVariable() const;
  // The first field named `name`, searching the predictors in order, then
  // the target, the frequency weight and the case weight; null when none is.
  virtual const Variable* FindVariable(const std::string& name) const;
  virtual const KnTree_800::KnVersion& GetVersion() const;

 private:
  std::vector<Variable> predictors_;
  Variable target_;
  std::optional<Variable> frequencyWeight_;
  std::optional<Variable> caseWeight_;
  KnTree_800::KnVersionImp version_;
};

}  // namespace mdt_800

#endif  // TREEOUT_METADATA_MODEL_METADATA_H_
