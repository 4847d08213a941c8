// An in-memory tree model over plain data. It implements the tree model
// interfaces that the writers read, for tests, examples, benchmarks and the
// treeout command; a tree built here in C++ behaves exactly like the same
// tree loaded from a model file.
#ifndef TREEOUT_HOST_MEM_TREE_H_
#define TREEOUT_HOST_MEM_TREE_H_

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "treeout/common/kn_version.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/tree_model.h"
#include "treeout/tree/tree_statistics.h"

namespace tree_800 {
class AlgSettings;
}

namespace host {

// Statistics of one data sample of a classification node.
class MemClsInfo : public tree_800::ClsInfo {
 public:
  // `proportion` and `probability` are per category like `frequency`; an
  // empty `proportion` means each frequency over their sum (0 when the sum
  // is 0), an empty `probability` means -1 (none) for every category.
  // REQUIRES: a non-empty proportion or probability has the length of
  // frequency.
  MemClsInfo(int predicted, std::vector<double> frequency,
             std::vector<double> proportion = {},
             std::vector<double> probability = {});
  ~MemClsInfo() override = default;

  int GetPredictedCategory() const override { return predicted_; }
  // Categories outside 0 .. count - 1 answer 0 (probability: -1).
  double GetCategoryFrequency(int i) const override;
  double GetCategoryProportion(int i) const override;
  double GetCategoryProbability(int i) const override;
  int GetCategoryCount() const override;

 private:
  int predicted_;
  std::vector<double> frequency_;
  // Empty for the defaults, which are answered without a list: each
  // frequency over frequencySum_, and -1.
  std::vector<double> proportion_;
  std::vector<double> probability_;
  double frequencySum_ = 0.0;
};

// Statistics of one data sample of a regression node.
class MemRegInfo : public tree_800::RegInfo {
 public:
  MemRegInfo(double mean, double stdDev, double prediction,
             std::vector<double> distribution = {});
  ~MemRegInfo() override = default;

  double GetMean() const override { return mean_; }
  double GetStdDev() const override { return stdDev_; }
  double GetPrediction() const override { return prediction_; }
  int GetDistributionCount() const override;
  // Entries outside the distribution answer 0.
  double GetDistributionFrequency(int i) const override;

 private:
  double mean_;
  double stdDev_;
  double prediction_;
  std::vector<double> distribution_;
};

// The minimum and maximum of one predictor over a node's records.
struct MinMax {
  int predictor;
  double minimum;
  double maximum;
};

// One node. Nodes are created and owned by their MemTree.
class MemNode : public tree_800::Node {
 public:
  MemNode(const MemNode&) = delete;
  MemNode& operator=(const MemNode&) = delete;
  ~MemNode() override = default;

  // The node id, for a reader that meets it after the node.
  void SetId(std::uint32_t id) { id_ = id; }
  // Per-sample record counts; sample i answers entry i, any other sample 0.
  void SetCount(std::vector<double> perSample) {
    count_ = std::move(perSample);
  }
  // Per-sample total frequencies; without them the counts are answered.
  void SetTotalFrequency(std::vector<double> perSample) {
    totalFrequency_ = std::move(perSample);
  }
  void ClearTotalFrequency() { totalFrequency_.reset(); }
  // The first entry of a predictor counts; other predictors leave GetMinMax's
  // arguments unchanged.
  void AddMinMax(const MinMax& entry) { minMax_.push_back(entry); }
  void SetMinMax(std::vector<MinMax> entries) { minMax_ = std::move(entries); }
  // Without it the biggest child is the first child with the largest
  // GetCount(0) (a NaN count never wins), or -1 without children.
  void SetBiggestChild(int index) { biggestChild_ = index; }
  void ClearBiggestChild() { biggestChild_.reset(); }
  // Per-sample statistics; a null entry, or a sample beyond the list, has
  // none. Takes ownership.
  void SetClsInfo(std::vector<std::unique_ptr<MemClsInfo>> perSample) {
    cls_ = std::move(perSample);
  }
  void SetRegInfo(std::vector<std::unique_ptr<MemRegInfo>> perSample) {
    reg_ = std::move(perSample);
  }
  // Entry 0 of the split rules is the split that made the children.
  void AddSplitRule(const tree_800::SplitRule& rule) {
    splits_.push_back(rule);
  }
  void AddSurrogate(const tree_800::SplitRule& rule) {
    surrogates_.push_back(rule);
  }
  void SetSplitRules(std::vector<tree_800::SplitRule> rules) {
    splits_ = std::move(rules);
  }
  void SetSurrogates(std::vector<tree_800::SplitRule> rules) {
    surrogates_ = std::move(rules);
  }

  // tree_800::Node
  const tree_800::Node* GetParent() const override { return parent_; }
  int GetChildCount() const override;
  // REQUIRES: 0 <= i < GetChildCount().
  const tree_800::Node* GetChild(int i) const override { return children_[i]; }
  int GetSplitRuleCount() const override;
  int GetBiggestChild() const override;
  // A new copy of rule i, or null when there is no such rule. The caller
  // deletes the result.
  tree_800::SplitRule* GetSplitRule(int i) const override;
  int GetSurrogateCount() const override;
  tree_800::SplitRule* GetSurrogate(int i) const override;
  std::uint32_t GetNodeId() const override { return id_; }
  double GetCount(tree_800::DataSample sample) const override;
  double GetTotalFrequency(tree_800::DataSample sample) const override;
  void GetMinMax(int predictor, double& minimum,
                 double& maximum) const override;
  const tree_800::ClsInfo* GetClsInfo(
      tree_800::DataSample sample) const override;
  const tree_800::RegInfo* GetRegInfo(
      tree_800::DataSample sample) const override;

  // The samples the classification statistics list (null entries too).
  int clsSamples() const { return static_cast<int>(cls_.size()); }
  // The samples the regression statistics list (null entries too).
  int regSamples() const { return static_cast<int>(reg_.size()); }
  // The per-sample counts as given.
  const std::vector<double>& counts() const { return count_; }
  // The per-sample total frequencies as given; null when the counts stand
  // for them.
  const std::vector<double>* totalFrequencies() const {
    return totalFrequency_ ? &*totalFrequency_ : nullptr;
  }
  // The minimum and maximum entries as given.
  const std::vector<MinMax>& minMax() const { return minMax_; }
  // Children in branch order (borrowed from the tree).
  const std::vector<MemNode*>& children() const { return children_; }
  const std::vector<tree_800::SplitRule>& splitRules() const { return splits_; }
  const std::vector<tree_800::SplitRule>& surrogates() const {
    return surrogates_;
  }

 private:
  friend class MemTree;
  MemNode(std::uint32_t id, MemNode* parent) : id_(id), parent_(parent) {}

  std::uint32_t id_;
  MemNode* parent_;                 // null for the root
  std::vector<MemNode*> children_;  // owned by the tree
  std::vector<double> count_;
  std::optional<std::vector<double>> totalFrequency_;
  std::vector<MinMax> minMax_;
  std::optional<int> biggestChild_;
  std::vector<std::unique_ptr<MemClsInfo>> cls_;
  std::vector<std::unique_ptr<MemRegInfo>> reg_;
  std::vector<tree_800::SplitRule> splits_;
  std::vector<tree_800::SplitRule> surrogates_;
};

// A risk answer that ComputeRisk gives for one validation method.
struct RiskAnswer {
  int method;
  double risk;
  double stdError;
  std::int16_t severity = 0;
};

// One result of the predictor-importance computation.
struct ImportanceResult {
  std::uint64_t predictor;
  double importance;
};

// The body that ComputeRisk puts into a TreeStatistics.
class MemRiskStatistics : public tree_800::TreeStatisticsBody {
 public:
  MemRiskStatistics(double risk, double stdError)
      : risk_(risk), stdError_(stdError) {}
  ~MemRiskStatistics() override = default;

  double GetExtraValue() const override;
  double GetRisk() const override { return risk_; }
  double GetRiskStdError() const override { return stdError_; }
  bool GetExtraFlag() const override { return false; }
  int GetExtraCount() const override { return 0; }
  tree_800::TreeStatisticsBody* Clone() const override {
    return new MemRiskStatistics(*this);
  }

 private:
  double risk_;
  double stdError_;
};

// A trained tree held in memory. It owns its nodes and a copy of its
// settings. Nodes live as long as the tree; deleting the tree does not
// recurse, whatever its depth.
class MemTree : public tree_800::TreeAlgorithmBase {
 public:
  // Keeps a Clone() of `settings`.
  MemTree(bool classification, const tree_800::AlgSettings& settings);
  MemTree(const MemTree&) = delete;
  MemTree& operator=(const MemTree&) = delete;
  ~MemTree() override;

  // The tree component's version (default 1.0.0, build 0).
  void SetVersion(int major, int minor, int revision);
  // Replace the kind and the settings given to the constructor, for a
  // reader that meets them after the nodes. Keeps a Clone() of `settings`.
  void SetClassification(bool classification) {
    classification_ = classification;
  }
  void SetSettings(const tree_800::AlgSettings& settings);
  // Creates the root. REQUIRES: no root yet. The tree owns the result.
  MemNode* CreateRoot(std::uint32_t id);
  // Appends a child to `parent`, as its next branch. The tree owns the
  // result. REQUIRES: `parent` belongs to this tree.
  MemNode* AddChild(MemNode* parent, std::uint32_t id);
  // Deletes the nodes made after the first `count` (in the order they were
  // made), which must be whole subtrees, such as the children of one node
  // and their descendants, made last.
  void RemoveNodesFrom(std::size_t count);
  // For a method listed twice the first answer counts.
  void AddRiskAnswer(const RiskAnswer& answer);
  // Explicit importance results: entry i answers predictor i's question
  // (none where the entry is empty or beyond the list). Without them the
  // importance is computed from the tree.
  void SetImportanceResults(
      std::vector<std::optional<ImportanceResult>> results);
  bool HasImportanceResults() const { return importance_.has_value(); }
  const std::vector<std::optional<ImportanceResult>>& importanceResults() const;
  // The settings copy the tree keeps (owned by the tree).
  const tree_800::AlgSettings& settings() const { return *settings_; }
  // Number of nodes.
  std::size_t size() const { return nodes_.size(); }
  // Node `i` in the order the nodes were made. REQUIRES: i < size().
  const MemNode& node(std::size_t i) const { return *nodes_[i]; }

  // tree_800::TreeAlgorithmBase
  const tree_800::Node* GetRoot() const override { return root_; }
  bool IsClassification() const override { return classification_; }
  // A new copy of the settings. The caller deletes it.
  tree_800::AlgSettings* CloneAlgSettings() const override;
  // With an answer for `validationMethod`: fills `statistics` with it and
  // returns code 0 for severity 0, else code 1 with that severity. Without
  // one: leaves `statistics` alone and returns an error with code 1.
  KnTree_800::KnStatus ComputeRisk(
      int validationMethod,
      tree_800::TreeStatistics& statistics) const override;
  const KnTree_800::KnVersion& GetVersion() const override { return version_; }

  MemNode* root() { return root_; }

 private:
  bool classification_;
  tree_800::AlgSettings* settings_;  // owned
  KnTree_800::KnVersionImp version_;
  std::vector<std::unique_ptr<MemNode>> nodes_;  // every node, flat
  MemNode* root_ = nullptr;
  std::map<int, RiskAnswer> risk_;  // by method
  std::optional<std::vector<std::optional<ImportanceResult>>> importance_;
};

}  // namespace host

#endif  // TREEOUT_HOST_MEM_TREE_H_
