// The category index shared by the Tree XML and PMML writers: for each
// categorical field, the category codes that a tree's splits refer to, so
// that a dictionary lists those and not every value the metadata knows.
#ifndef TREEOUT_TREEOUT_XML_CATEGORY_INDEX_H_
#define TREEOUT_TREEOUT_XML_CATEGORY_INDEX_H_

#include "common/kn_status.h"
#include "treeout/xml_output_adapter.h"

namespace mdt_800 {
class ModelMetadata;
}  // namespace mdt_800

namespace tree_800 {
class AlgSettings;
class TreeAlgorithmBase;
}  // namespace tree_800

namespace TreeOut_800 {

// Code of the status BuildCategoryIndex returns for a tree without a root.
inline constexpr int kNoRootStatusCode = 10004;

// Rebuilds `index` from empty: one set per predictor of `metadata` (in
// predictor order), then one for the target. The target set holds 0 .. n-1
// for a root reporting n categories (none for a regression tree); a
// predictor's set holds the codes that the primary and surrogate splits of
// every node refer to: nominal predictors every code of every branch,
// ordinal ones the bounded ends of the intervals, scale ones nothing. The
// walk takes one settings copy and keeps no more than one rule alive.
// Returns success, or an error with code kNoRootStatusCode when the tree has
// no root (the index then holds only the empty sets). Rules on predictors
// outside the metadata's list are skipped. The tree and the metadata are
// borrowed for the call.
KnTree_800::KnStatus BuildCategoryIndex(const tree_800::TreeAlgorithmBase& tree,
                                        const mdt_800::ModelMetadata& metadata,
                                        CategoryIndex& index);

// The split treatment of `predictor` in `settings`: 0 nominal, 1 ordinal,
// any other value intervals over values. Without an entry for the predictor
// the default entry answers, and without settings (null) 2 (scale).
// `settings` is borrowed for the call.
int SplitChoice(const tree_800::AlgSettings* settings, int predictor);

}  // namespace TreeOut_800

#endif  // TREEOUT_TREEOUT_XML_CATEGORY_INDEX_H_
