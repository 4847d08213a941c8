// The host side shared by the pugixml baselines.
#include "bench/pugi_baseline.h"

#include "treeout/common/number_text.h"
#include "treeout/tree/node_iterator.h"
#include "treeout/tree/value_set.h"
#include "treeout/tree/variable_settings.h"

namespace treeout_bench {

// Members are initialised in declaration order, so settings_ must stay declared ahead of core_,
// which is read from the clone it owns.
PugiBaseline::PugiBaseline(const tree_800::TreeAlgorithmBase& tree,
                           const mdt_800::ModelMetadata& metadata)
    : tree_(tree),
      metadata_(metadata),
      settings_(tree.CloneAlgSettings()),
      core_(settings_->GetCoreSettings()) {}

const char* PugiBaseline::Number(double value) {
  number_.clear();
  KnTree_800::AppendNumberText(number_, value);
  return number_.c_str();
}

int PugiBaseline::Choice(int predictor) const {
  const tree_800::VariableSettings* variable =
      core_->GetVariableSettings(predictor);
  return variable == nullptr ? 2 : variable->GetChoice();
}

void PugiBaseline::CollectCodes(const tree_800::SplitRule& rule) {
  const int v = rule.GetVariable();
  // index_ holds one set more than there are predictors, and the last is the target's. With 3
  // predictors its size is 4, so 2 is accepted, while 3 is turned away before it can reach the
  // target's set.
  if (v < 0 || v + 1 >= static_cast<int>(index_.size())) return;
  const int choice = Choice(v);
  if (choice != 0 && choice != 1) return;
  for (int b = 0; b < rule.GetBranchCount(); ++b) {
    std::unique_ptr<tree_800::ValueSet> set(rule.GetValueSet(b));
    if (choice == 0) {
      const auto* nominal = dynamic_cast<const tree_800::NValueSet*>(set.get());
      if (nominal == nullptr) continue;
      std::unique_ptr<tree_800::NValueSetIter> it(nominal->CreateIterator());
      while (it->Next()) index_[v].insert(it->GetValue());
      continue;
    }
    const auto* interval = dynamic_cast<const tree_800::OValueSet*>(set.get());
    if (interval == nullptr) continue;
    // An end that is not bounded adds no code. Branches up to 2, from 2 to 4 and above 4 leave
    // just 2 and 4, since the set drops repeats.
    if (interval->HasLower()) index_[v].insert(interval->GetLower());
    if (interval->HasUpper()) index_[v].insert(interval->GetUpper());
  }
}

void PugiBaseline::BuildCategoryIndex() {
  // Assigning drops the codes of an earlier build. The root must not be null here, which Build
  // checks first.
  index_.assign(metadata_.GetPredictors().size() + 1, {});
  const tree_800::Node* root = tree_.GetRoot();
  const tree_800::ClsInfo* info = root->GetClsInfo(tree_800::kLearningSample);
  const int categories = info == nullptr ? 0 : info->GetCategoryCount();
  // Without class information the count is 0 and the target's set stays empty, which later means
  // no categories.
  for (int i = 0; i < categories; ++i) index_.back().insert(i);
  tree_800::PrefixWalk walk(root);
  while (walk.Next()) {
    if (!walk.entering()) continue;
    ForEachRule(*walk.node(), [this](const tree_800::SplitRule& rule) {
      CollectCodes(rule);
    });
  }
}

void ReplaceEvery(std::string& text, const std::string& from,
                  const std::string& to) {
  // The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
  // again. `from` must not be empty, as an empty string is found at any position and the loop
  // would not end.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

bool SameDocument(std::string ours, std::string pugi) {
  ReplaceEvery(pugi, " />", "/>");
  ReplaceEvery(ours, "&gt;", ">");
  ReplaceEvery(pugi, "&gt;", ">");
  if (!pugi.empty() && pugi.back() == '\n') pugi.pop_back();
  return ours == pugi;
}

}  // namespace treeout_bench
