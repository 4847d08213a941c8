// Model warnings: a model file that loads can still describe a tree whose
// documents will surprise its user (branches that do not match the
// children, a split the settings treat as another type, codes that decode
// to nothing, statistics that do not match the target), or whose PMML
// document the PMML 4.3 schema, or a consumer that reads each value as its
// field's type, refuses. The loader runs these checks on every model it
// reads; the documents do not change, and the command reports the warnings
// on standard error (with --strict, as errors, so that a document written
// under --strict is one such a consumer reads).
#ifndef TREEOUT_LOADER_MODEL_WARNINGS_H_
#define TREEOUT_LOADER_MODEL_WARNINGS_H_

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace mdt_800 {
class Encoder;
class ModelMetadata;
class Variable;
}  // namespace mdt_800

namespace tree_800 {
class AlgSettings;
class ClsInfo;
class OSplitRule;
class RegInfo;
class SplitRule;
class SplitRuleImp;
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

// A warning of a split at a key below the split's place: "cuts" with the
// index of a cut, or "topBranch" (index kNoIndex).
struct SplitFinding {
  static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);

  std::string_view key;
  std::size_t index = kNoIndex;
  std::string text;
};

// The checks of the tree, given the parts of the model they compare. Each
// appends the text of each warning it finds to `texts`; the caller knows
// the place. The checks of the fields are in model_field_checks.h.
class ModelChecks {
 public:
  // `metadata` and `settings` are borrowed and must outlive the checks.
  ModelChecks(const mdt_800::ModelMetadata& metadata,
              const tree_800::AlgSettings& settings, bool classification);
  ModelChecks(const ModelChecks&) = delete;
  ModelChecks& operator=(const ModelChecks&) = delete;

  // A split rule or surrogate of any node; `children` is the number of
  // children of its node (0 for a leaf, whose rules no PMML condition
  // writes). Warnings at a key below the split go to `parts`. The values
  // the rules of one predictor give its PMML DataField are compared across
  // calls. REQUIRES: its predictor is a predictor index of the metadata.
  void CheckSplit(const tree_800::SplitRule& rule, std::size_t children,
                  std::vector<std::string>& texts,
                  std::vector<SplitFinding>& parts);
  // The primary split of a node with `children` children (at least one).
  void CheckPrimarySplit(const tree_800::SplitRule& rule, std::size_t children,
                         std::vector<std::string>& texts) const;
  // A node's classification statistics of one sample, against the target's
  // categories when they are known. `predictedTexts` gets the warnings on
  // the predicted category, `frequencyTexts` those on the frequencies.
  void CheckCls(const tree_800::ClsInfo& info,
                std::vector<std::string>& predictedTexts,
                std::vector<std::string>& frequencyTexts) const;
  // The statistics a node gives that the tree's kind does not use: `cls`
  // in a regression tree, `reg` in a classification tree (null when
  // absent; the first sample that has them). The texts are for the place
  // of the ignored key.
  void CheckIgnoredStatistics(const tree_800::ClsInfo* cls,
                              const tree_800::RegInfo* reg,
                              std::vector<std::string>& clsTexts,
                              std::vector<std::string>& regTexts) const;

  // The text of a warning on `value`, a number that is not finite, written
  // as `attribute` (e.g. "the recordCount of a PMML Node"), where the
  // schema allows finite numbers only, into the PMML document of `sample`
  // (of every sample when negative). `others` more such numbers share its
  // place.
  static std::string NonFiniteText(double value, const char* attribute,
                                   int sample, std::size_t others);

 private:
  // The split treatment of a predictor: 0 nominal, 1 ordinal, else scale.
  int Choice(int predictor) const;
  const mdt_800::Variable& Predictor(int predictor) const;
  // The checks of the PMML condition of each branch of a rule whose node
  // has `children` children.
  void CheckConditions(const tree_800::SplitRule& rule, std::size_t children,
                       std::vector<std::string>& texts) const;
  // The checks of the cut points of an ordered rule.
  void CheckCuts(const tree_800::OSplitRule& rule,
                 std::vector<SplitFinding>& parts) const;
  // The checks of the values the documents write for a predictor whose
  // codes are its values (no encoder, or an identity encoder).
  void CheckCodeValues(const tree_800::SplitRuleImp& body, int predictor,
                       int choice, std::vector<std::string>& texts);
  void CheckDecoding(const tree_800::SplitRuleImp& body, int predictor,
                     const mdt_800::Encoder& encoder,
                     const mdt_800::Variable& field,
                     std::vector<std::string>& texts);
  // Whether category code `code` of `predictor` decodes to no sets, found
  // once per code.
  bool CodeDecodesToNothing(int predictor, const mdt_800::Encoder& encoder,
                            std::size_t code);
  // The written user-missing values of a predictor, found once.
  const std::set<std::string>& MissingTexts(int predictor);

  const mdt_800::ModelMetadata& metadata_;
  const tree_800::AlgSettings& settings_;
  bool classification_;
  // The target's category codes when its encoder lists them; empty when
  // they are not known.
  std::set<int> targetCodes_;
  // Per predictor whose codes are its values, the texts its DataField
  // lists so far, with the number each stands for.
  std::map<int, std::map<std::string, double>> listedCodes_;
  std::map<int, std::set<std::string>> missingTexts_;
  // Per predictor, per category code: 1 when it decodes to nothing, 0 when
  // it decodes to something, -1 when not yet asked.
  std::map<int, std::vector<signed char>> decodesToNothing_;
};

}  // namespace host

#endif  // TREEOUT_LOADER_MODEL_WARNINGS_H_
