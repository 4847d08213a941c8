// The C&RT predictor importance of a trained tree, computed from the
// improvement statistics of its splits. It stands in for the
// predictor-importance library beside the in-memory host.
#ifndef TREEOUT_HOST_CART_IMPORTANCE_H_
#define TREEOUT_HOST_CART_IMPORTANCE_H_

#include <optional>
#include <vector>

#include "treeout/host/mem_tree.h"
#include "treeout/tree/tree_model.h"

namespace host {

// Over the nodes of `tree` that have children, in prefix order: for each
// predictor P, the sum of the improvement statistic (tree_800::kImprovement)
// of the primary splits on P plus `surrogateWeight` times the sum of the
// improvement of the surrogate splits on P. Entry i of the result is
// predictor i's result; a predictor without any improvement statistic has
// none (an empty entry, or no entry beyond the end). A tree without a root
// gives an empty result. Walks the tree without recursion. The tree is
// borrowed for the call.
std::vector<std::optional<ImportanceResult>> ComputeCartImportance(
    const tree_800::TreeAlgorithmBase& tree, double surrogateWeight);

}  // namespace host

#endif  // TREEOUT_HOST_CART_IMPORTANCE_H_
