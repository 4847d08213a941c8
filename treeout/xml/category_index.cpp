// The category index: which category codes of each field a tree refers to.
#include "treeout/xml/category_index.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

#include "treeout/metadata/model_metadata.h"
#include "treeout/tree/alg_settings.h"
#include "treeout/tree/core_settings.h"
#include "treeout/tree/node_iterator.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/tree_model.h"
#include "treeout/tree/value_set.h"
#include "treeout/tree/variable_settings.h"

namespace TreeOut_800 {

namespace {

// The codes of one field while the walk gathers them. The ends of
// intervals may be any double, NaN included, and go into an ordered set,
// which decides which of them count as the same. Category codes are whole
// numbers: they are gathered in a list, sorted and merged in batches, which
// gives what the ordered set gives for them at a fraction of its memory and
// allocations (one per code), since a field may have millions.
class FieldCodes {
 public:
  void InsertEnd(double value) { ends_.insert(value); }
  void InsertCode(int code) {
    pending_.push_back(code);
    if (pending_.size() >= std::max<std::size_t>(kBatch, codes_.size())) {
      Merge();
    }
  }

  // The codes in ascending order, each once.
  std::vector<double> Finish() {
    Merge();
    // A field has one split treatment, so one of the two kinds only; if
    // both came, the ordered set decides for all.
    if (ends_.empty()) return std::move(codes_);
    ends_.insert(codes_.begin(), codes_.end());
    return std::vector<double>(ends_.begin(), ends_.end());
  }

 private:
  static constexpr std::size_t kBatch = 1024;

  void Merge() {
    if (pending_.empty()) return;
    std::sort(pending_.begin(), pending_.end());
    pending_.erase(std::unique(pending_.begin(), pending_.end()),
                   pending_.end());
    std::vector<double> merged;
    merged.reserve(codes_.size() + pending_.size());
    std::size_t i = 0;
    for (const int code : pending_) {
      const double value = static_cast<double>(code);
      while (i < codes_.size() && codes_[i] < value)
        merged.push_back(codes_[i++]);
      if (i < codes_.size() && codes_[i] == value) continue;
      merged.push_back(value);
    }
    merged.insert(merged.end(), codes_.begin() + static_cast<std::ptrdiff_t>(i),
                  codes_.end());
    codes_ = std::move(merged);
    pending_.clear();
  }

  std::set<double> ends_;
  std::vector<double> codes_;  // ascending, each once
  std::vector<int> pending_;   // not merged yet
};

void InsertNominalCodes(const tree_800::NValueSet& set, FieldCodes& codes) {
  std::unique_ptr<tree_800::NValueSetIter> it(set.CreateIterator());
  while (it->Next()) codes.InsertCode(it->GetValue());
}

void InsertBoundedEnds(const tree_800::OValueSet& set, FieldCodes& codes) {
  if (set.HasLower()) codes.InsertEnd(set.GetLower());
  if (set.HasUpper()) codes.InsertEnd(set.GetUpper());
}

// What the walk collects: the codes of the index, and the used predictors
// when they are asked for.
class Collector {
 public:
  Collector(const tree_800::AlgSettings* settings, std::size_t predictors,
            std::vector<std::int32_t>* usedPredictors)
      : settings_(settings),
        codes_(predictors),
        usedPredictors_(usedPredictors) {}

  // Moves the codes of every predictor into the first sets of `index`.
  void Finish(CategoryIndex& index) {
    for (std::size_t i = 0; i < codes_.size(); ++i)
      index[i] = codes_[i].Finish();
  }

  // Asks `node` for each of its rules once. Of the split rules every one
  // goes into the index and the first also into the used predictors, when
  // the node has children (it is asked for then even when the node counts
  // no split rules); the surrogates go into both.
  void Node(const tree_800::Node& node, bool inner) {
    const bool uses = inner && usedPredictors_ != nullptr;
    const int rules = node.GetSplitRuleCount();
    const int asked = std::max(rules, uses ? 1 : 0);
    for (int i = 0; i < asked; ++i) {
      const std::unique_ptr<tree_800::SplitRule> rule(node.GetSplitRule(i));
      if (rule == nullptr) continue;
      if (i < rules) Collect(*rule);
      if (i == 0 && uses) Use(*rule);
    }
    const int surrogates = node.GetSurrogateCount();
    for (int i = 0; i < surrogates; ++i) {
      const std::unique_ptr<tree_800::SplitRule> rule(node.GetSurrogate(i));
      if (rule == nullptr) continue;
      Collect(*rule);
      if (uses) Use(*rule);
    }
  }

 private:
  // Adds the codes of one rule to the set of its predictor.
  void Collect(const tree_800::SplitRule& rule) {
    if (settings_ == nullptr || rule.GetImp() == nullptr) return;
    const int predictor = rule.GetVariable();
    // The target's set comes after the predictors'; a rule cannot name it.
    if (predictor < 0 || static_cast<std::size_t>(predictor) >= codes_.size()) {
      return;
    }
    const int choice = SplitChoice(settings_, predictor);
    if (choice != kNominalChoice && choice != kOrdinalChoice) return;
    FieldCodes& codes = codes_[static_cast<std::size_t>(predictor)];
    const int branches = rule.GetBranchCount();
    for (int b = 0; b < branches; ++b) {
      const std::unique_ptr<tree_800::ValueSet> set(rule.GetValueSet(b));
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

  // Lists the predictor of `rule` the first time it is met. A rule that
  // names no predictor of the metadata is not listed.
  void Use(const tree_800::SplitRule& rule) {
    const int predictor = rule.GetVariable();
    if (predictor < 0 || static_cast<std::size_t>(predictor) >= codes_.size()) {
      return;
    }
    if (listed_.insert(predictor).second) {
      usedPredictors_->push_back(predictor);
    }
  }

  const tree_800::AlgSettings* settings_;      // null: nothing is collected
  std::vector<FieldCodes> codes_;              // per predictor
  std::vector<std::int32_t>* usedPredictors_;  // may be null
  std::unordered_set<std::int32_t> listed_;
};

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

const std::vector<double>* CategorySet(const CategoryIndex& index, int field) {
  if (index.empty() || field < kTargetIndex) return nullptr;
  const std::size_t set = field == kTargetIndex
                              ? index.size() - 1
                              : static_cast<std::size_t>(field);
  return set < index.size() ? &index[set] : nullptr;
}

KnTree_800::KnStatus BuildCategoryIndex(
    const tree_800::TreeAlgorithmBase& tree,
    const mdt_800::ModelMetadata& metadata, CategoryIndex& index,
    std::vector<std::int32_t>* usedPredictors) {
  index.clear();
  index.resize(metadata.GetPredictors().size() + 1);
  if (usedPredictors != nullptr) usedPredictors->clear();
  const tree_800::Node* root = tree.GetRoot();
  if (root == nullptr) return KnTree_800::KnStatus(kNoRootStatusCode, false);

  const tree_800::ClsInfo* info = root->GetClsInfo(tree_800::kLearningSample);
  const int categories = info != nullptr ? info->GetCategoryCount() : 0;
  std::vector<double>& target = index.back();
  target.reserve(static_cast<std::size_t>(std::max(categories, 0)));
  for (int code = 0; code < categories; ++code) {
    target.push_back(static_cast<double>(code));
  }

  // One settings copy serves the whole walk: every node reads the same
  // split treatments, so a copy per node would only cost allocations.
  // Without settings there are no codes to collect, but predictors to list.
  const std::unique_ptr<tree_800::AlgSettings> settings(
      tree.CloneAlgSettings());
  if (settings == nullptr && usedPredictors == nullptr) {
    return KnTree_800::KnStatus();
  }
  Collector collector(settings.get(), index.size() - 1, usedPredictors);
  tree_800::PrefixWalk walk(root);
  while (walk.Next()) {
    if (walk.entering()) collector.Node(*walk.node(), walk.inner());
  }
  collector.Finish(index);
  return KnTree_800::KnStatus();
}

}  // namespace TreeOut_800
