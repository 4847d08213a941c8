// What the command says of a model it checks, and which data samples a
// model has statistics for.
#ifndef TREEOUT_LOADER_MODEL_SUMMARY_H_
#define TREEOUT_LOADER_MODEL_SUMMARY_H_

#include <string>
#include <string_view>

#include "treeout/loader/model_loader.h"

namespace host {

// One line that sums up `model`, read from `source` (named as SourceName
// names it), without a newline: "m.json: 7 nodes, 4 leaves, depth 3, 2 of
// 5 predictors used, 0 warnings". The depth counts the levels below the
// root (a root alone has depth 0); a predictor is used when a primary split
// or a surrogate of a node with children names it, as the PMML
// MiningSchema lists it. A tree without a root has 0 nodes, 0 leaves and
// depth 0. REQUIRES: `model` is loaded.
std::string SummaryLine(const LoadedModel& model, std::string_view source);

// True when some node of `tree` has classification or regression
// statistics (not null) for data sample `sample`.
bool HasSampleStatistics(const MemTree& tree, int sample);

}  // namespace host

#endif  // TREEOUT_LOADER_MODEL_SUMMARY_H_
