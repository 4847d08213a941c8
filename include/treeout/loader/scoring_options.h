// The document options a model file may ask for in its "scoring" object and
// the command line with a flag of its own: one table whose row is the one
// place that names an option outside the library. Each row gives the
// model-file key, the command-line flag, its --help line and the field of
// TreeOut_800::DocumentOptions it sets. Every option is off by default, and
// a document written without them is unchanged.
#ifndef TREEOUT_LOADER_SCORING_OPTIONS_H_
#define TREEOUT_LOADER_SCORING_OPTIONS_H_

#include "treeout/document_options.h"

namespace host {

using ScoringOptions = TreeOut_800::DocumentOptions;

struct ScoringOption {
  const char* key;   // the member of a model file's "scoring" object
  const char* flag;  // the command-line option that turns it on
  const char* help;  // its line in the command's --help
  bool ScoringOptions::*field;
};

inline constexpr ScoringOption kScoringOptions[] = {
    {"exactSplitValues", "--exact-split-values",
     "split values that read back exactly", &ScoringOptions::exactSplitValues},
    {"declaredCategories", "--declared-categories",
     "PMML: list every declared category", &ScoringOptions::declaredCategories},
    {"unnamedCategoryAsMissing", "--unnamed-category-as-missing",
     "PMML: route unnamed categories as missing",
     &ScoringOptions::unnamedCategoryAsMissing},
    {"lastPrediction", "--last-prediction",
     "PMML: node's prediction when no child takes it",
     &ScoringOptions::lastPrediction},
    {"omitUnknownStatistics", "--omit-unknown-statistics",
     "PMML: leave out statistics the model lacks",
     &ScoringOptions::omitUnknownStatistics},
    {"exactNumbers", "--exact-numbers",
     "scores, counts, probabilities that read back exactly",
     &ScoringOptions::exactNumbers},
    {"definiteMissing", "--definite-missing",
     "PMML: predicates never unknown for missing values",
     &ScoringOptions::definiteMissing},
};

// Every option that `a` or `b` turns on.
inline ScoringOptions CombineScoring(const ScoringOptions& a,
                                     const ScoringOptions& b) {
  ScoringOptions both;
  for (const ScoringOption& option : kScoringOptions) {
    both.*option.field = a.*option.field || b.*option.field;
  }
  return both;
}

}  // namespace host

#endif  // TREEOUT_LOADER_SCORING_OPTIONS_H_
