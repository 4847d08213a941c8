// Small helpers for building hand-made trees through the in-memory host:
// settings with chosen split treatments, split rules from branch lists or
// cut points, node statistics, encoders from codes to texts, fields, and a
// few whole trees.
#ifndef TREEOUT_TESTS_SUPPORT_TREE_BUILDERS_H_
#define TREEOUT_TESTS_SUPPORT_TREE_BUILDERS_H_

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "treeout/host/mem_tree.h"
#include "treeout/metadata/encoder.h"
#include "treeout/metadata/encoding_sets.h"
#include "treeout/metadata/enums.h"
#include "treeout/metadata/variable.h"
#include "treeout/tree/alg_settings.h"
#include "treeout/tree/core_settings.h"
#include "treeout/tree/o_split_rule.h"
#include "treeout/tree/split_rule.h"

namespace treeout_test {

// Settings of algorithm code `algorithm` (the settings class of that code
// where there is one, else settings that report the code) with one
// per-predictor entry per element of `choices`, in predictor order.
std::unique_ptr<tree_800::AlgSettings> SettingsWithChoices(
    int algorithm, const std::vector<int>& choices);

// Core settings with `count` per-predictor entries of the default treatment.
tree_800::CoreSettingsImp CoreWithEntries(int count);

// A nominal rule on `predictor`: branch b receives the codes branches[b].
// `missingBranch` -1 means no branch takes missing values.
tree_800::SplitRule NominalRule(int predictor,
                                const std::vector<std::vector<int>>& branches,
                                int missingBranch = -1);

// An ordinal rule on `predictor` with the cut points as given (ascending)
// and the branch of the values above the last one.
tree_800::SplitRule CutPointRule(int predictor,
                                 const std::vector<tree_800::CutPoint>& cuts,
                                 int topBranch, int missingBranch = -1);

// Learning-sample statistics of a classification node: `count` records and
// per-category frequencies (the proportions follow from them unless given).
void SetClsStatistics(host::MemNode& node, double count, int predicted,
                      std::vector<double> frequencies,
                      std::vector<double> proportions = {});

// Learning-sample statistics of a regression node; the mean is the
// prediction.
void SetRegStatistics(host::MemNode& node, double count, double prediction,
                      double stdDev);

// Decodes to one DiscreteValues set holding `text`.
mdt_800::EncodingSets TextSets(const std::string& text);

// A map encoder from each code to its text (a DiscreteValues set).
mdt_800::MapEncoder* TextEncoder(
    const std::vector<std::pair<int, std::string>>& texts,
    std::optional<mdt_800::MissingValues> missing = std::nullopt);

// A field of measurement level `level`, with a label when one is given.
mdt_800::Variable Field(const std::string& name,
                        global_800::MeasurementLevel level,
                        const std::string& label = "");

// A classification tree of one node with one target category (10 records),
// under settings of algorithm code `algorithm`.
std::unique_ptr<host::MemTree> OneNodeTree(int algorithm);

// A tree model that hands out no settings copy: CloneAlgSettings() answers
// null.
class NoSettingsTree : public host::MemTree {
 public:
  explicit NoSettingsTree(bool classification);
  tree_800::AlgSettings* CloneAlgSettings() const override { return nullptr; }
};

}  // namespace treeout_test

#endif  // TREEOUT_TESTS_SUPPORT_TREE_BUILDERS_H_
