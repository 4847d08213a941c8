// The summary line of a checked model and the test of a data sample.
#include "treeout/loader/model_summary.h"

#include <algorithm>
#include <cstddef>
#include <set>
#include <utility>
#include <vector>

#include "loader/message_text.h"

namespace host {

std::string SummaryLine(const LoadedModel& model, std::string_view source) {
  const MemTree& tree = *model.tree;
  const std::size_t predictors = model.metadata->GetPredictors().size();
  std::size_t leaves = 0;
  std::size_t depth = 0;
  // The predictors the splits use, marked in a list; an index outside the
  // predictors (which the loader does not let through) counts once too.
  std::vector<bool> used(predictors, false);
  std::set<int> usedOutside;
  const auto use = [&](int predictor) {
    if (predictor >= 0 && static_cast<std::size_t>(predictor) < predictors) {
      used[static_cast<std::size_t>(predictor)] = true;
    } else {
      usedOutside.insert(predictor);
    }
  };
  for (std::size_t i = 0; i < tree.size(); ++i) {
    const MemNode& node = tree.node(i);
    if (node.children().empty()) {
      ++leaves;
      continue;
    }
    use(node.splitRules().front().GetVariable());
    for (const tree_800::SplitRule& rule : node.surrogates()) {
      use(rule.GetVariable());
    }
  }
  const std::size_t usedCount =
      static_cast<std::size_t>(std::count(used.begin(), used.end(), true)) +
      usedOutside.size();
  // An explicit stack of (node, its level), so a deep chain costs heap.
  std::vector<std::pair<const MemNode*, std::size_t>> pending;
  if (tree.size() > 0) pending.emplace_back(&tree.node(0), 0);
  while (!pending.empty()) {
    const auto [node, level] = pending.back();
    pending.pop_back();
    depth = std::max(depth, level);
    for (const MemNode* child : node->children()) {
      pending.emplace_back(child, level + 1);
    }
  }
  return SourceName(source) + ": " + CountOf(tree.size(), "node", "nodes") +
         ", " + CountOf(leaves, "leaf", "leaves") + ", depth " +
         std::to_string(depth) + ", " + std::to_string(usedCount) + " of " +
         CountOf(predictors, "predictor", "predictors") + " used, " +
         CountOf(model.warnings.count, "warning", "warnings");
}

bool HasSampleStatistics(const MemTree& tree, int sample) {
  const auto at = static_cast<tree_800::DataSample>(sample);
  for (std::size_t i = 0; i < tree.size(); ++i) {
    const MemNode& node = tree.node(i);
    if (node.GetClsInfo(at) != nullptr || node.GetRegInfo(at) != nullptr) {
      return true;
    }
  }
  return false;
}

}  // namespace host
