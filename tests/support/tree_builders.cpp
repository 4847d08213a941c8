// Helpers for hand-made trees.
#include "tests/support/tree_builders.h"

#include "treeout/host/settings_factory.h"
#include "treeout/metadata/encoding_set.h"
#include "treeout/metadata/value.h"
#include "treeout/metadata/variant.h"
#include "treeout/tree/core_settings.h"
#include "treeout/tree/n_split_rule.h"
#include "treeout/tree/variable_settings.h"

namespace treeout_test {

// Builds the pieces of hand-made trees and joins them into small whole ones. The rule builders
// fill a concrete nominal or ordinal rule and wrap it in a SplitRule as their last step, while the
// statistics setters write into a node that the caller already holds. SettingsWithChoices fills a
// local core completely before it calls the factory, and both whole trees start from the settings
// it returns.
tree_800::CoreSettingsImp CoreWithEntries(int count) {
  tree_800::CoreSettingsImp core;
  for (int i = 0; i < count; ++i) core.AddVariableSettings();
  return core;
}

std::unique_ptr<tree_800::AlgSettings> SettingsWithChoices(
    int algorithm, const std::vector<int>& choices) {
  tree_800::CoreSettingsImp core;
  for (const int choice : choices) {
    // Call order fixes the predictor index: choices {2, 0} give entry 0 choice 2 and entry 1
    // choice 0. An empty list leaves the core without entries.
    core.AddVariableSettings()->SetChoice(choice);
  }
  return host::MakeAlgSettings(algorithm, core);
}

tree_800::SplitRule NominalRule(int predictor,
                                const std::vector<std::vector<int>>& branches,
                                int missingBranch) {
  tree_800::NSplitRule rule(predictor);
  for (std::size_t b = 0; b < branches.size(); ++b) {
    for (const int code : branches[b]) {
      // The position in the outer list is the branch number, so {{0, 2}, {1}} sends codes 0 and 2
      // to branch 0 and code 1 to branch 1. An unlisted code is never passed to the rule.
      rule.SetBranchOfCode(code, static_cast<int>(b));
    }
  }
  rule.SetMissingBranch(missingBranch);
  return tree_800::SplitRule(rule);
}

tree_800::SplitRule CutPointRule(int predictor,
                                 const std::vector<tree_800::CutPoint>& cuts,
                                 int topBranch, int missingBranch) {
  tree_800::OSplitRule rule(tree_800::SystemMissingValue(), predictor);
  // Cut points go in unsorted, so the caller's order is the rule's order.
  for (const tree_800::CutPoint& cut : cuts) rule.AppendCutPoint(cut);
  rule.SetTopBranch(topBranch);
  rule.SetMissingBranch(missingBranch);
  return tree_800::SplitRule(rule);
}

void SetClsStatistics(host::MemNode& node, double count, int predicted,
                      std::vector<double> frequencies,
                      std::vector<double> proportions) {
  node.SetCount({count});
  // An initializer list would have to copy its unique_ptr elements, so the one entry is pushed and
  // the vector then moved into the node.
  std::vector<std::unique_ptr<host::MemClsInfo>> infos;
  infos.push_back(std::make_unique<host::MemClsInfo>(
      predicted, std::move(frequencies), std::move(proportions)));
  node.SetClsInfo(std::move(infos));
}

void SetRegStatistics(host::MemNode& node, double count, double prediction,
                      double stdDev) {
  node.SetCount({count});
  std::vector<std::unique_ptr<host::MemRegInfo>> infos;
  infos.push_back(
      std::make_unique<host::MemRegInfo>(prediction, stdDev, prediction));
  node.SetRegInfo(std::move(infos));
}

mdt_800::EncodingSets TextSets(const std::string& text) {
  mdt_800::EncodingSets sets;
  sets.Add(new mdt_800::DiscreteValues(
      {mdt_800::EncodingItem(mdt_800::Variant(text))}));
  return sets;
}

mdt_800::MapEncoder* TextEncoder(
    const std::vector<std::pair<int, std::string>>& texts,
    std::optional<mdt_800::MissingValues> missing) {
  std::vector<mdt_800::DecodeEntry> entries;
  std::vector<int> codes;
  // Entries and codes grow in step: {{1, "a"}, {3, "b"}} gives entries for 1.0 and 3.0 and the
  // codes 1 and 3.
  for (const auto& [code, text] : texts) {
    entries.push_back(
        mdt_800::DecodeEntry{static_cast<double>(code), TextSets(text)});
    codes.push_back(code);
  }
  return new mdt_800::MapEncoder(std::move(entries), std::move(codes),
                                 std::move(missing));
}

mdt_800::Variable Field(const std::string& name,
                        global_800::MeasurementLevel level,
                        const std::string& label) {
  mdt_800::Variable field(name);
  field.SetLabel(label);
  field.SetMeasurementLevel(level);
  return field;
}

std::unique_ptr<host::MemTree> OneNodeTree(int algorithm) {
  // The settings are a temporary that ends with this statement; the tree cannot refer to them
  // later.
  auto tree = std::make_unique<host::MemTree>(
      true, *SettingsWithChoices(algorithm, {}));
  SetClsStatistics(*tree->CreateRoot(1), 10, 0, {10});
  return tree;
}

NoSettingsTree::NoSettingsTree(bool classification)
    : host::MemTree(classification, *SettingsWithChoices(3, {0})) {}

}  // namespace treeout_test
