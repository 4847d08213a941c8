// The category index: which category codes of each field a tree refers to.
#include "treeout/xml/category_index.h"

#include <cstddef>
#include <memory>
#include <set>
#include <vector>

#include "metadata/model_metadata.h"
#include "tree/alg_settings.h"
#include "tree/core_settings.h"
#include "tree/node_iterator.h"
#include "tree/split_rule.h"
#include "tree/tree_model.h"
#include "tree/value_set.h"
#include "tree/variable_settings.h"

namespace TreeOut_800 {

namespace {

void InsertNominalCodes(const tree_800::NValueSet& set,
                        std::set<double>& codes) {
  std::unique_ptr<tree_800::NValueSetIter> it(set.CreateIterator());
  while (it->Next()) codes.insert(static_cast<double>(it->GetValue()));
}

void InsertBoundedEnds(const tree_800::OValueSet& set,
                       std::set<double>& codes) {
  if (set.HasLower()) codes.insert(set.GetLower());
  if (set.HasUpper()) codes.insert(set.GetUpper());
}

// Adds the codes of one rule to the set of its predictor. Takes ownership
// of `rule`; null is ignored.
void CollectRule(tree_800::SplitRule* rule,
                 const tree_800::AlgSettings& settings, CategoryIndex& index) {
  const std::unique_ptr<tree_800::SplitRule> owned(rule);
  if (rule == nullptr || rule->GetImp() == nullptr) return;
  const int predictor = rule->GetVariable();
  // The last set is the target's; a rule cannot name it.
  if (predictor < 0 ||
      static_cast<std::size_t>(predictor) + 1 >= index.size()) {
    return;
  }
  const int choice = SplitChoice(&settings, predictor);
  if (choice != kNominalChoice && choice != kOrdinalChoice) return;
  std::set<double>& codes = index[predictor];
  const int branches = rule->GetBranchCount();
  for (int b = 0; b < branches; ++b) {
    const std::unique_ptr<tree_800::ValueSet> set(rule->GetValueSet(b));
    if (choice == kNominalChoice) {
      if (const auto* nominal =
              dynamic_cast<const tree_800::NValueSet*>(set.get())) {
        InsertNominalCodes(*nominal, codes);
      }
    } else if (const auto* interval =
                   dynamic_cast<const tree_800::OValueSet*>(set.get())) {
      InsertBoundedEnds(*interval, codes);
    }
  }
}

void CollectNode(const tree_800::Node& node,
                 const tree_800::AlgSettings& settings, CategoryIndex& index) {
  const int rules = node.GetSplitRuleCount();
  for (int i = 0; i < rules; ++i) {
    CollectRule(node.GetSplitRule(i), settings, index);
  }
  const int surrogates = node.GetSurrogateCount();
  for (int i = 0; i < surrogates; ++i) {
    CollectRule(node.GetSurrogate(i), settings, index);
  }
}

}  // namespace

int SplitChoice(const tree_800::AlgSettings* settings, int predictor) {
  if (settings == nullptr) return kScaleChoice;
  const tree_800::CoreSettings* core = settings->GetCoreSettings();
  if (core == nullptr) return kScaleChoice;
  const tree_800::VariableSettings* entry =
      predictor >= 0 && predictor < core->GetVariableSettingsCount()
          ? core->GetVariableSettings(predictor)
          : nullptr;
  if (entry == nullptr) entry = core->GetDefaultVariableSettings();
  return entry != nullptr ? entry->GetChoice() : kScaleChoice;
}

const std::set<double>* CategorySet(const CategoryIndex& index, int field) {
  if (index.empty() || field < kTargetIndex) return nullptr;
  const std::size_t set = field == kTargetIndex
                              ? index.size() - 1
                              : static_cast<std::size_t>(field);
  return set < index.size() ? &index[set] : nullptr;
}

KnTree_800::KnStatus BuildCategoryIndex(const tree_800::TreeAlgorithmBase& tree,
                                        const mdt_800::ModelMetadata& metadata,
                                        CategoryIndex& index) {
  index.clear();
  index.resize(metadata.GetPredictors().size() + 1);
  const tree_800::Node* root = tree.GetRoot();
  if (root == nullptr) return KnTree_800::KnStatus(kNoRootStatusCode, false);

  const tree_800::ClsInfo* info = root->GetClsInfo(tree_800::kLearningSample);
  const int categories = info != nullptr ? info->GetCategoryCount() : 0;
  for (int code = 0; code < categories; ++code) {
    index.back().insert(static_cast<double>(code));
  }

  // One settings copy serves the whole walk: every node reads the same
  // split treatments, so a copy per node would only cost allocations.
  const std::unique_ptr<tree_800::AlgSettings> settings(
      tree.CloneAlgSettings());
  if (settings == nullptr) return KnTree_800::KnStatus();
  tree_800::PrefixWalk walk(root);
  while (walk.Next()) {
    if (walk.entering()) CollectNode(*walk.node(), *settings, index);
  }
  return KnTree_800::KnStatus();
}

}  // namespace TreeOut_800
