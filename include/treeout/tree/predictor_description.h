// What a split rule needs to know about its predictor when it is created:
// whether the predictor is ordered, and the value that stands for missing.
#ifndef TREEOUT_TREE_PREDICTOR_DESCRIPTION_H_
#define TREEOUT_TREE_PREDICTOR_DESCRIPTION_H_

#include "treeout/tree/split_rule.h"

namespace tree_800 {

// A plain value. The default describes a nominal predictor whose missing
// code is SystemMissingValue().
struct PredictorDescription {
  bool ordered = false;
  double missingCode = SystemMissingValue();

  // True for an ordinal or scale predictor, split by cut points.
  bool IsOrdered() const { return ordered; }
  // The predictor value that stands for a missing value.
  double GetMissingCode() const { return missingCode; }
};

}  // namespace tree_800

#endif  // TREEOUT_TREE_PREDICTOR_DESCRIPTION_H_
