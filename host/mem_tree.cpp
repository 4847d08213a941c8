// The in-memory tree model.
#include "treeout/host/mem_tree.h"

#include <cmath>
#include <numeric>

#include "treeout/tree/alg_settings.h"

namespace host {

namespace {

double PerSample(const std::vector<double>& values,
                 tree_800::DataSample sample) {
  const int i = static_cast<int>(sample);
  if (i < 0 || static_cast<std::size_t>(i) >= values.size()) return 0.0;
  return values[i];
}

template <typename T>
const T* PerSampleInfo(const std::vector<std::unique_ptr<T>>& infos,
                       tree_800::DataSample sample) {
  const int i = static_cast<int>(sample);
  if (i < 0 || static_cast<std::size_t>(i) >= infos.size()) return nullptr;
  return infos[i].get();
}

double At(const std::vector<double>& values, int i, double outside) {
  if (i < 0 || static_cast<std::size_t>(i) >= values.size()) return outside;
  return values[i];
}

tree_800::SplitRule* CopyRule(const std::vector<tree_800::SplitRule>& rules,
                              int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= rules.size()) return nullptr;
  return new tree_800::SplitRule(rules[i]);
}

}  // namespace

// ---------------------------------------------------------------------------

MemClsInfo::MemClsInfo(int predicted, std::vector<double> frequency,
                       std::vector<double> proportion,
                       std::vector<double> probability)
    : predicted_(predicted),
      frequency_(std::move(frequency)),
      proportion_(std::move(proportion)),
      probability_(std::move(probability)) {
  if (proportion_.empty()) {
    frequencySum_ = std::accumulate(frequency_.begin(), frequency_.end(), 0.0);
  }
}

double MemClsInfo::GetCategoryFrequency(int i) const {
  return At(frequency_, i, 0.0);
}

double MemClsInfo::GetCategoryProportion(int i) const {
  if (!proportion_.empty()) return At(proportion_, i, 0.0);
  if (i < 0 || static_cast<std::size_t>(i) >= frequency_.size()) return 0.0;
  return frequencySum_ == 0.0 ? 0.0 : frequency_[i] / frequencySum_;
}

double MemClsInfo::GetCategoryProbability(int i) const {
  return At(probability_, i, -1.0);
}

int MemClsInfo::GetCategoryCount() const {
  return static_cast<int>(frequency_.size());
}

MemRegInfo::MemRegInfo(double mean, double stdDev, double prediction,
                       std::vector<double> distribution)
    : mean_(mean),
      stdDev_(stdDev),
      prediction_(prediction),
      distribution_(std::move(distribution)) {}

int MemRegInfo::GetDistributionCount() const {
  return static_cast<int>(distribution_.size());
}

double MemRegInfo::GetDistributionFrequency(int i) const {
  return At(distribution_, i, 0.0);
}

// ---------------------------------------------------------------------------

int MemNode::GetChildCount() const {
  return static_cast<int>(children_.size());
}

int MemNode::GetSplitRuleCount() const {
  return static_cast<int>(splits_.size());
}

int MemNode::GetBiggestChild() const {
  if (biggestChild_) return *biggestChild_;
  int biggest = -1;
  double most = 0.0;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    const double count = children_[i]->GetCount(tree_800::kLearningSample);
    // A NaN count compares false and so never wins.
    if (biggest < 0 ? !std::isnan(count) : count > most) {
      biggest = static_cast<int>(i);
      most = count;
    }
  }
  // Every count NaN: the first child is as big as any.
  if (biggest < 0 && !children_.empty()) biggest = 0;
  return biggest;
}

tree_800::SplitRule* MemNode::GetSplitRule(int i) const {
  return CopyRule(splits_, i);
}

int MemNode::GetSurrogateCount() const {
  return static_cast<int>(surrogates_.size());
}

tree_800::SplitRule* MemNode::GetSurrogate(int i) const {
  return CopyRule(surrogates_, i);
}

double MemNode::GetCount(tree_800::DataSample sample) const {
  return PerSample(count_, sample);
}

double MemNode::GetTotalFrequency(tree_800::DataSample sample) const {
  return PerSample(totalFrequency_ ? *totalFrequency_ : count_, sample);
}

void MemNode::GetMinMax(int predictor, double& minimum, double& maximum) const {
  for (const MinMax& entry : minMax_) {
    if (entry.predictor != predictor) continue;
    minimum = entry.minimum;
    maximum = entry.maximum;
    return;
  }
}

const tree_800::ClsInfo* MemNode::GetClsInfo(
    tree_800::DataSample sample) const {
  return PerSampleInfo(cls_, sample);
}

const tree_800::RegInfo* MemNode::GetRegInfo(
    tree_800::DataSample sample) const {
  return PerSampleInfo(reg_, sample);
}

// ---------------------------------------------------------------------------

double MemRiskStatistics::GetExtraValue() const {
  return tree_800::SystemMissingValue();
}

// ---------------------------------------------------------------------------

MemTree::MemTree(bool classification, const tree_800::AlgSettings& settings)
    : classification_(classification),
      settings_(settings.Clone()),
      version_(1, 0, 0, 0, "") {}

MemTree::~MemTree() { delete settings_; }

void MemTree::SetVersion(int major, int minor, int revision) {
  version_ = KnTree_800::KnVersionImp(major, minor, revision, 0, "");
}

MemNode* MemTree::CreateRoot(std::uint32_t id) {
  // Owned before the list grows, which may run out of memory.
  std::unique_ptr<MemNode> root(new MemNode(id, nullptr));
  nodes_.push_back(std::move(root));
  root_ = nodes_.back().get();
  return root_;
}

MemNode* MemTree::AddChild(MemNode* parent, std::uint32_t id) {
  // Room first, so that running out of memory leaves the tree as it was.
  std::vector<MemNode*>& children = parent->children_;
  if (children.size() == children.capacity()) {
    children.reserve(children.empty() ? 2 : 2 * children.size());
  }
  std::unique_ptr<MemNode> child(new MemNode(id, parent));
  nodes_.push_back(std::move(child));
  children.push_back(nodes_.back().get());
  return nodes_.back().get();
}

void MemTree::SetSettings(const tree_800::AlgSettings& settings) {
  tree_800::AlgSettings* copy = settings.Clone();
  delete settings_;
  settings_ = copy;
}

void MemTree::RemoveNodesFrom(std::size_t count) {
  while (nodes_.size() > count) {
    MemNode* node = nodes_.back().get();
    // The last node made is the last child of its parent.
    if (node->parent_ != nullptr) node->parent_->children_.pop_back();
    if (node == root_) root_ = nullptr;
    nodes_.pop_back();
  }
}

void MemTree::AddRiskAnswer(const RiskAnswer& answer) {
  risk_.try_emplace(answer.method, answer);
}

void MemTree::SetImportanceResults(
    std::vector<std::optional<ImportanceResult>> results) {
  importance_ = std::move(results);
}

const std::vector<std::optional<ImportanceResult>>& MemTree::importanceResults()
    const {
  static const std::vector<std::optional<ImportanceResult>> kNone;
  return importance_ ? *importance_ : kNone;
}

tree_800::AlgSettings* MemTree::CloneAlgSettings() const {
  return settings_->Clone();
}

KnTree_800::KnStatus MemTree::ComputeRisk(
    int validationMethod, tree_800::TreeStatistics& statistics) const {
  const auto found = risk_.find(validationMethod);
  // No risk for that validation method.
  if (found == risk_.end()) return KnTree_800::KnStatus(1, false);
  const RiskAnswer& answer = found->second;
  statistics = MemRiskStatistics(answer.risk, answer.stdError);
  return KnTree_800::KnStatus::WithSeverity(answer.severity == 0 ? 0 : 1,
                                            answer.severity);
}

}  // namespace host
