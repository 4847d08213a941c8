// The category index shared by the Tree XML and PMML writers: for each
// categorical field, the category codes that a tree's splits refer to, so
// that a dictionary lists those and not every value the metadata knows.
#ifndef TREEOUT_TREEOUT_XML_CATEGORY_INDEX_H_
#define TREEOUT_TREEOUT_XML_CATEGORY_INDEX_H_

#include <cstdint>
#include <vector>

#include "treeout/common/kn_status.h"

namespace mdt_800 {
class ModelMetadata;
}  // namespace mdt_800

namespace tree_800 {
class AlgSettings;
class TreeAlgorithmBase;
}  // namespace tree_800

namespace TreeOut_800 {

// Per predictor (in predictor order) and then for the target: the ascending
// category codes that the tree refers to, each once (as an ordered set of
// doubles would hold them).
using CategoryIndex = std::vector<std::vector<double>>;

// Code of the status BuildCategoryIndex returns for a tree without a root.
inline constexpr int kNoRootStatusCode = 10004;

// Field index of the target wherever fields are counted as predictor indexes.
inline constexpr int kTargetIndex = -1;

// Split treatments of a predictor, as SplitChoice reads them.
inline constexpr int kNominalChoice = 0;  // categories
inline constexpr int kOrdinalChoice = 1;  // ordered categories
inline constexpr int kScaleChoice = 2;    // intervals over values (or any
                                          // other value)

// Rebuilds `index` from empty: one set per predictor of `metadata` (in
// predictor order), then one for the target. The target set holds 0 .. n-1
// for a root reporting n categories (none for a regression tree); a
// predictor's set holds the codes that the primary and surrogate splits of
// every node refer to: nominal predictors every code of every branch,
// ordinal ones the bounded ends of the intervals, scale ones nothing.
// With `usedPredictors`, the same walk also empties and fills it with the
// predictors of the first split rule and the surrogates of every node with
// children, each once, in first-use order (the PMML mining schema), so
// that each rule is asked for once. The walk takes one settings copy and
// keeps no more than one rule alive. Returns success, or an error with
// code kNoRootStatusCode when the tree has no root (the index then holds
// only the empty sets, and no predictor is used). Rules on predictors
// outside the metadata's list are skipped. The tree and the metadata are
// borrowed for the call.
KnTree_800::KnStatus BuildCategoryIndex(
    const tree_800::TreeAlgorithmBase& tree,
    const mdt_800::ModelMetadata& metadata, CategoryIndex& index,
    std::vector<std::int32_t>* usedPredictors = nullptr);

// The split treatment of `predictor` in `settings`: kNominalChoice,
// kOrdinalChoice, or any other value for intervals over values. Without an
// entry for the predictor the default entry answers, and without settings
// (null) 2 (scale). `settings` is borrowed for the call.
int SplitChoice(const tree_800::AlgSettings* settings, int predictor);

// The code set of field `index` in `index`: a predictor index, or
// kTargetIndex for the target's (the last) set. Null for any other index or
// an empty index. Borrowed from `index`.
const std::vector<double>* CategorySet(const CategoryIndex& index, int field);

}  // namespace TreeOut_800

#endif  // TREEOUT_TREEOUT_XML_CATEGORY_INDEX_H_
