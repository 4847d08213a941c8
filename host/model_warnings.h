// Model warnings: a model file that loads can still describe a tree whose
// documents will surprise its user (branches that do not match the
// children, a split the settings treat as another type, codes that decode
// to nothing, statistics that do not match the target). The loader runs
// these checks on every model it reads; the documents do not change, and
// the command reports the warnings on standard error (with --strict, as
// errors).
#ifndef TREEOUT_HOST_MODEL_WARNINGS_H_
#define TREEOUT_HOST_MODEL_WARNINGS_H_

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace mdt_800 {
class ModelMetadata;
class Variable;
}  // namespace mdt_800

namespace tree_800 {
class AlgSettings;
class ClsInfo;
class SplitRule;
}  // namespace tree_800

namespace host {

// One warning: the place in the model file, e.g. "tree.root.splits[0]",
// and what will surprise.
struct ModelWarning {
  std::string place;
  std::string text;
};

// The warnings of one model: the first kMaxListedWarnings in file order,
// and how many there were in all.
struct ModelWarnings {
  static constexpr std::size_t kMaxListedWarnings = 20;

  std::vector<ModelWarning> listed;
  std::size_t count = 0;

  bool empty() const { return count == 0; }
};

// The lines that report `warnings` of the model read from `source` (named
// as SourceName names it): "m.json: tree.root.splits[0]: warning: ..." for
// each listed warning, then "m.json: and 3 more warnings" when there were
// more. No line ends in a newline; none at all without warnings.
std::vector<std::string> FormatWarnings(const ModelWarnings& warnings,
                                        std::string_view source);

// The checks, given the parts of the model they compare. Each appends the
// text of each warning it finds to `texts`; the caller knows the place.
class ModelChecks {
 public:
  // `metadata` and `settings` are borrowed and must outlive the checks.
  ModelChecks(const mdt_800::ModelMetadata& metadata,
              const tree_800::AlgSettings& settings, bool classification);
  ModelChecks(const ModelChecks&) = delete;
  ModelChecks& operator=(const ModelChecks&) = delete;

  // A split rule or surrogate of any node. REQUIRES: its predictor is a
  // predictor index of the metadata.
  void CheckSplit(const tree_800::SplitRule& rule,
                  std::vector<std::string>& texts) const;
  // The primary split of a node with `children` children (at least one).
  void CheckPrimarySplit(const tree_800::SplitRule& rule, std::size_t children,
                         std::vector<std::string>& texts) const;
  // A node's classification statistics of one sample, against the target's
  // categories when they are known. `predictedTexts` gets the warnings on
  // the predicted category, `frequencyTexts` those on the frequencies.
  void CheckCls(const tree_800::ClsInfo& info,
                std::vector<std::string>& predictedTexts,
                std::vector<std::string>& frequencyTexts) const;
  // The statistics a node gives that the tree's kind ignores: `hasCls` in
  // a regression tree, `hasReg` in a classification tree. The texts are for
  // the place of the ignored key.
  void CheckIgnoredStatistics(bool hasCls, bool hasReg,
                              std::vector<std::string>& clsTexts,
                              std::vector<std::string>& regTexts) const;

 private:
  // The split treatment of a predictor: 0 nominal, 1 ordinal, else scale.
  int Choice(int predictor) const;
  const mdt_800::Variable& Predictor(int predictor) const;

  const mdt_800::ModelMetadata& metadata_;
  const tree_800::AlgSettings& settings_;
  bool classification_;
  // The target's category codes when its encoder lists them; empty when
  // they are not known.
  std::set<int> targetCodes_;
};

}  // namespace host

#endif  // TREEOUT_HOST_MODEL_WARNINGS_H_
