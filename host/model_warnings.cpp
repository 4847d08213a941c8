// The model checks behind the loader's warnings, and their report lines.
// Each check reads the loaded objects as the writers will, so a warning
// says what the documents will show.
#include "host/model_warnings.h"

#include <algorithm>

#include "common/number_text.h"
#include "host/message_text.h"
#include "host/model_loader.h"
#include "metadata/encoder.h"
#include "metadata/encoding_sets.h"
#include "metadata/model_metadata.h"
#include "metadata/variable.h"
#include "tree/alg_settings.h"
#include "tree/core_settings.h"
#include "tree/n_split_rule.h"
#include "tree/o_split_rule.h"
#include "tree/split_rule.h"
#include "tree/tree_model.h"
#include "tree/variable_settings.h"

namespace host {

namespace {

// Turns mismatches between a loaded tree, its settings and its metadata into warning texts. The
// constructor gathers the target's codes once; the const checks then read that set, the metadata
// and the settings, and append sentences without a place to the caller's vectors. CheckSplit
// settles a rule's type against its predictor's choice before it tries codes or cut values on the
// encoder, while the other checks compare a node's counts, categories and statistics.
// FormatWarnings stands apart and works on warnings already collected with their places.
constexpr int kNominalChoice = 0;
constexpr int kOrdinalChoice = 1;

// Any choice but 0 and 1 is named "scale", which covers the 2 that Choice falls back to.
const char* ChoiceName(int choice) {
  if (choice == kNominalChoice) return "nominal";
  if (choice == kOrdinalChoice) return "ordinal";
  return "scale";
}

// Only a decoding without a single encoding set counts as nothing; a set that is present counts as
// decoded, whatever it holds.
bool DecodesToNothing(const mdt_800::Encoder& encoder, double code) {
  // The sets belong to the decoded value, which must outlive the test.
  const mdt_800::EncodingSets decoded = encoder.Decode(code);
  return decoded.GetEncodingSetList().empty();
}

}  // namespace

std::vector<std::string> FormatWarnings(const ModelWarnings& warnings,
                                        std::string_view source) {
  std::vector<std::string> lines;
  const std::string name = SourceName(source);
  for (const ModelWarning& warning : warnings.listed) {
    lines.push_back(name + ": " + warning.place + ": warning: " + warning.text);
  }
  // The list is capped but the count is not, so their difference is what was left out: 21 counted
  // and 20 listed leave 1. Testing first keeps the unsigned subtraction from wrapping.
  if (warnings.count > warnings.listed.size()) {
    const std::size_t more = warnings.count - warnings.listed.size();
    lines.push_back(name + ": and " +
                    CountOf(more, "more warning", "more warnings"));
  }
  return lines;
}

ModelChecks::ModelChecks(const mdt_800::ModelMetadata& metadata,
                         const tree_800::AlgSettings& settings,
                         bool classification)
    : metadata_(metadata),
      settings_(settings),
      classification_(classification) {
  // The cast gives null both for a target without an encoding and for an encoder of another class.
  // The set then stays empty, which CheckCls takes as "not known". The target variable itself must
  // exist.
  const auto* encoder = dynamic_cast<const mdt_800::MapEncoder*>(
      metadata.GetTargetVariable()->GetEncoding());
  if (encoder != nullptr) {
    targetCodes_.insert(encoder->EncodedValues().begin(),
                        encoder->EncodedValues().end());
  }
}

// Missing core settings, an index past the entries and a null entry all give 2, so the predictor
// is treated as scale. With 3 entries, predictor 3 gets 2. A negative index is not caught here.
int ModelChecks::Choice(int predictor) const {
  const tree_800::CoreSettings* core = settings_.GetCoreSettings();
  const tree_800::VariableSettings* entry =
      core != nullptr && predictor < core->GetVariableSettingsCount()
          ? core->GetVariableSettings(predictor)
          : nullptr;
  return entry != nullptr ? entry->GetChoice() : 2;
}

// Makes no range check of its own; the precondition of CheckSplit covers it.
const mdt_800::Variable& ModelChecks::Predictor(int predictor) const {
  return metadata_.GetPredictors()[static_cast<std::size_t>(predictor)];
}

// Appends at most one text per call. A type mismatch ends the check, since the documents then show
// an empty split and its codes no longer matter. A rule without a body gives no text.
void ModelChecks::CheckSplit(const tree_800::SplitRule& rule,
                             std::vector<std::string>& texts) const {
  const tree_800::SplitRuleImp* body = rule.GetImp();
  if (body == nullptr) return;
  const int predictor = rule.GetVariable();
  const int choice = Choice(predictor);
  const mdt_800::Variable& field = Predictor(predictor);
  const std::string name = QuoteJsonString(field.GetName());
  // The test below is true exactly on a mismatch: an ordinal rule with choice 0 gives true ==
  // true, a nominal rule with choice 1 or 2 gives false == false. An ordinal rule with choice 1 or
  // 2 passes.
  const bool ordinal = body->IsOrdinal();
  // The writers pick the split element by the choice, and find no branch
  // of the other type to fill it with.
  if (ordinal == (choice == kNominalChoice)) {
    texts.push_back(std::string(ordinal ? "an ordinal" : "a nominal") +
                    " split on predictor " + name +
                    ", whose choice in settings.choices is " +
                    std::to_string(choice) + " (" + ChoiceName(choice) +
                    "), so the documents show an empty split");
    return;
  }
  const mdt_800::Encoder* encoder = field.GetEncoding();
  if (encoder == nullptr) return;

  if (const auto* nominal = dynamic_cast<const tree_800::NSplitRule*>(body)) {
    const std::vector<int>& map = nominal->GetBranchMap();
    std::size_t undecoded = 0;
    std::size_t firstCode = 0;
    // The index is the category code and the element its branch; a negative branch means the split
    // does not place the code. For the map {0, -1, 1} only codes 0 and 2 are decoded.
    for (std::size_t code = 0; code < map.size(); ++code) {
      if (map[code] < 0 ||
          !DecodesToNothing(*encoder, static_cast<double>(code)))
        continue;
      // Counts every hit but keeps only the first code, so one text sums up the split: hits at 2
      // and 5 leave a count of 2 and first code 2.
      if (undecoded++ == 0) firstCode = code;
    }
    if (undecoded == 1) {
      texts.push_back("category code " + std::to_string(firstCode) +
                      " in branch " + std::to_string(map[firstCode]) +
                      " decodes to nothing in the encoder of predictor " +
                      name + ", so the documents show an empty value for it");
    } else if (undecoded > 1) {
      texts.push_back(std::to_string(undecoded) +
                      " category codes decode to nothing in the encoder of "
                      "predictor " +
                      name + " (the first: " + std::to_string(firstCode) +
                      " in branch " + std::to_string(map[firstCode]) +
                      "), so the documents show empty values for them");
    }
    return;
  }
  if (const auto* scale = dynamic_cast<const tree_800::OSplitRule*>(body)) {
    std::size_t undecoded = 0;
    double first = 0.0;
    for (const tree_800::CutPoint& cut : scale->GetCutPoints()) {
      if (!DecodesToNothing(*encoder, cut.value)) continue;
      if (undecoded++ == 0) first = cut.value;
    }
    if (undecoded == 1) {
      texts.push_back("cut value " + KnTree_800::NumberToText(first) +
                      " decodes to nothing in the encoder of predictor " +
                      name +
                      ", so the documents show an empty value where the "
                      "number belongs; an \"identity\" encoder writes it as "
                      "a number");
    } else if (undecoded > 1) {
      texts.push_back(std::to_string(undecoded) +
                      " cut values decode to nothing in the encoder of "
                      "predictor " +
                      name + " (the first: " + KnTree_800::NumberToText(first) +
                      "), so the documents show empty values where the "
                      "numbers belong; an \"identity\" encoder writes them "
                      "as numbers");
    }
  }
}

void ModelChecks::CheckPrimarySplit(const tree_800::SplitRule& rule,
                                    std::size_t children,
                                    std::vector<std::string>& texts) const {
  const long long missing = rule.GetMissingBranch();
  const std::string childCount = CountOf(children, "child", "children");
  // -1 stands for no missing-value branch and passes. With 2 children, -1, 0 and 1 pass, while 2
  // and -2 are reported, and the branch count is then not compared.
  if (missing != -1 &&
      (missing < 0 || static_cast<std::size_t>(missing) >= children)) {
    texts.push_back("the missing-value branch " + std::to_string(missing) +
                    " is not a child of the node, which has " + childCount);
    return;
  }
  const int branches = rule.GetBranchCount();
  // The sign is tested before the cast to unsigned. A negative count is reported as 0 branches.
  if (branches < 0 || static_cast<std::size_t>(branches) != children) {
    texts.push_back("the primary split has " +
                    CountOf(static_cast<std::size_t>(std::max(branches, 0)),
                            "branch", "branches") +
                    ", but the node has " + childCount);
  }
}

void ModelChecks::CheckCls(const tree_800::ClsInfo& info,
                           std::vector<std::string>& predictedTexts,
                           std::vector<std::string>& frequencyTexts) const {
  if (targetCodes_.empty()) return;
  const std::string target =
      QuoteJsonString(metadata_.GetTargetVariable()->GetName());
  const std::string categories =
      CountOf(targetCodes_.size(), "category", "categories");
  const int predicted = info.GetPredictedCategory();
  // Membership goes by code, not position: with codes 1, 2 and 5, a predicted 3 is reported.
  if (targetCodes_.count(predicted) == 0) {
    predictedTexts.push_back("category " + std::to_string(predicted) +
                             " is not one of the " + categories +
                             " of the target " + target +
                             " (the codes its encoder lists)");
  }
  // Compares with the number of distinct codes, so codes 1, 2 and 5 call for 3 entries. This test
  // runs whatever the predicted category gave, so one call can fill both vectors.
  const int count = info.GetCategoryCount();
  if (count < 0 || static_cast<std::size_t>(count) != targetCodes_.size()) {
    frequencyTexts.push_back(
        "has " +
        CountOf(static_cast<std::size_t>(std::max(count, 0)), "entry",
                "entries") +
        ", but the target " + target + " has " + categories +
        " (entry i is the frequency of category i)");
  }
}

// The two conditions need opposite tree kinds, so a call appends at most one text, even for a node
// that gives both statistics.
void ModelChecks::CheckIgnoredStatistics(
    bool hasCls, bool hasReg, std::vector<std::string>& clsTexts,
    std::vector<std::string>& regTexts) const {
  if (hasCls && !classification_) {
    clsTexts.push_back("a regression tree has no cls; it is ignored");
  }
  if (hasReg && classification_) {
    regTexts.push_back("a classification tree has no reg; it is ignored");
  }
}

}  // namespace host
