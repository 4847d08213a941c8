// The C&RT predictor importance over any tree model.
#include "host/cart_importance.h"

#include <cstddef>
#include <memory>

#include "treeout/tree/node_iterator.h"
#include "treeout/tree/split_rule.h"

namespace host {

namespace {

// The two sums of one predictor, kept apart until the end so that the
// weight multiplies the surrogate total once.
struct Sums {
  double primary = 0.0;
  double surrogate = 0.0;
  bool seen = false;
};

void AddImprovement(const tree_800::SplitRule* rule, bool primary,
                    std::vector<Sums>& sums) {
  if (rule == nullptr || rule->GetImp() == nullptr) return;
  double improvement = 0.0;
  if (!rule->GetStatistic(tree_800::kImprovement, improvement)) return;
  const int predictor = rule->GetVariable();
  if (predictor < 0) return;
  const auto index = static_cast<std::size_t>(predictor);
  if (index >= sums.size()) sums.resize(index + 1);
  Sums& entry = sums[index];
  (primary ? entry.primary : entry.surrogate) += improvement;
  entry.seen = true;
}

void AddNode(const tree_800::Node& node, std::vector<Sums>& sums) {
  if (node.GetSplitRuleCount() > 0) {
    const std::unique_ptr<tree_800::SplitRule> rule(node.GetSplitRule(0));
    AddImprovement(rule.get(), true, sums);
  }
  const int surrogates = node.GetSurrogateCount();
  for (int i = 0; i < surrogates; ++i) {
    const std::unique_ptr<tree_800::SplitRule> rule(node.GetSurrogate(i));
    AddImprovement(rule.get(), false, sums);
  }
}

}  // namespace

std::vector<std::optional<ImportanceResult>> ComputeCartImportance(
    const tree_800::TreeAlgorithmBase& tree, double surrogateWeight) {
  std::vector<Sums> sums;
  tree_800::PrefixWalk walk(tree.GetRoot());
  while (walk.Next()) {
    // A terminal node has no split that made children.
    if (walk.entering() && walk.inner()) AddNode(*walk.node(), sums);
  }

  std::vector<std::optional<ImportanceResult>> results(sums.size());
  for (std::size_t i = 0; i < sums.size(); ++i) {
    if (!sums[i].seen) continue;
    results[i] = ImportanceResult{
        i, sums[i].primary + surrogateWeight * sums[i].surrogate};
  }
  return results;
}

}  // namespace host
