// Scoring options a model file may ask for (its optional "scoring" object):
// document forms beyond the default ones that make a PMML evaluator score
// records as the library that grew the tree does. Every option is off by
// default, and a document written without them is unchanged.
#ifndef TREEOUT_LOADER_SCORING_OPTIONS_H_
#define TREEOUT_LOADER_SCORING_OPTIONS_H_

namespace host {

struct ScoringOptions {
  // Split values and interval ends as the shortest text that reads back as
  // the same double, in every document.
  bool exactSplitValues = false;
  // Every category a field declares in its DataField, and predictors whose
  // unlisted values are treated as missing.
  bool declaredCategories = false;
  // A category that no branch of a split names goes the way a missing
  // value goes.
  bool unnamedCategoryAsMissing = false;
  // A record that no child takes gets its node's prediction.
  bool lastPrediction = false;
  // Statistics the host does not have are left out.
  bool omitUnknownStatistics = false;
};

}  // namespace host

#endif  // TREEOUT_LOADER_SCORING_OPTIONS_H_
