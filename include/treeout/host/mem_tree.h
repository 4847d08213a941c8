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
#include <span>
#include <vector>

#include "treeout/common/kn_version.h"
#include "treeout/host/mem_storage.h"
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
  MemClsInfo(const MemClsInfo&) = delete;
  MemClsInfo& operator=(const MemClsInfo&) = delete;
  ~MemClsInfo() override = default;

  int GetPredictedCategory() const override { return predicted_; }
  // Categories outside 0 .. count - 1 answer 0 (probability: -1).
  double GetCategoryFrequency(int i) const override;
  double GetCategoryProportion(int i) const override;
  double GetCategoryProbability(int i) const override;
  int GetCategoryCount() const override;

 private:
  friend class MemNode;
  // Over lists kept elsewhere (a tree's storage), which must outlive it; a
  // null share list stands for the default.
  MemClsInfo(int predicted, std::span<const double> frequency,
             const double* proportion, const double* probability);

  int predicted_;
  std::size_t categories_;
  const double* frequency_;
  // Null for the defaults, which are answered without a list: each
  // frequency over frequencySum_, and -1.
  const double* proportion_;
  const double* probability_;
  double frequencySum_ = 0.0;
  // The lists, one after another, when this object keeps them itself.
  std::unique_ptr<double[]> owned_;
};

// Statistics of one data sample of a regression node.
class MemRegInfo : public tree_800::RegInfo {
 public:
  MemRegInfo(double mean, double stdDev, double prediction,
             std::vector<double> distribution = {});
  MemRegInfo(const MemRegInfo&) = delete;
  MemRegInfo& operator=(const MemRegInfo&) = delete;
  ~MemRegInfo() override = default;

  double GetMean() const override { return mean_; }
  double GetStdDev() const override { return stdDev_; }
  double GetPrediction() const override { return prediction_; }
  int GetDistributionCount() const override;
  // Entries outside the distribution answer 0.
  double GetDistributionFrequency(int i) const override;

 private:
  friend class MemNode;
  // Over a distribution kept elsewhere, which must outlive it.
  MemRegInfo(double mean, double stdDev, double prediction,
             std::span<const double> distribution);

  double mean_;
  double stdDev_;
  double prediction_;
  std::span<const double> distribution_;
  std::unique_ptr<double[]> owned_;  // the distribution, when kept here
};

// The minimum and maximum of one predictor over a node's records.
struct MinMax {
  int predictor;
  double minimum;
  double maximum;
};

// One node. Nodes are created and owned by their MemTree, and live in its
// storage together with their lists and statistics; the split rules' bodies
// are the tree-side classes' own.
class MemNode : public tree_800::Node {
 public:
  MemNode(const MemNode&) = delete;
  MemNode& operator=(const MemNode&) = delete;

  // The node id, for a reader that meets it after the node.
  void SetId(std::uint32_t id) { id_ = id; }
  // Per-sample record counts; sample i answers entry i, any other sample 0.
  void SetCount(std::vector<double> perSample) { CopyCount(perSample); }
  // The same, copied from a list the caller keeps.
  void CopyCount(std::span<const double> perSample);
  // Per-sample total frequencies; without them the counts are answered.
  void SetTotalFrequency(std::vector<double> perSample) {
    CopyTotalFrequency(perSample);
  }
  void CopyTotalFrequency(std::span<const double> perSample);
  void ClearTotalFrequency() { hasTotalFrequency_ = false; }
  // The first entry of a predictor counts; other predictors leave GetMinMax's
  // arguments unchanged.
  void AddMinMax(const MinMax& entry);
  void SetMinMax(std::vector<MinMax> entries) { CopyMinMax(entries); }
  void CopyMinMax(std::span<const MinMax> entries);
  // Without it the biggest child is the first child with the largest
  // GetCount(0) (a NaN count never wins), or -1 without children.
  void SetBiggestChild(int index) { biggestChild_ = index; }
  void ClearBiggestChild() { biggestChild_.reset(); }
  // Per-sample statistics; a null entry, or a sample beyond the list, has
  // none. The node keeps copies in its tree's storage and deletes the
  // objects given.
  void SetClsInfo(std::vector<std::unique_ptr<MemClsInfo>> perSample);
  void SetRegInfo(std::vector<std::unique_ptr<MemRegInfo>> perSample);
  // Statistics made in the tree's storage over copies of the lists given,
  // for TakeClsInfo or TakeRegInfo of a node of the same tree; until then
  // (or when never taken) they cost room in the storage and nothing else.
  // REQUIRES: as for MemClsInfo's constructor.
  MemClsInfo* NewClsInfo(int predicted, std::span<const double> frequency,
                         std::span<const double> proportion,
                         std::span<const double> probability);
  MemRegInfo* NewRegInfo(double mean, double stdDev, double prediction,
                         std::span<const double> distribution);
  // Per-sample statistics made by NewClsInfo or NewRegInfo (null: none),
  // which the node owns from now on. REQUIRES: each one is made for this
  // node's tree and given to one node once.
  void TakeClsInfo(std::span<MemClsInfo* const> perSample);
  void TakeRegInfo(std::span<MemRegInfo* const> perSample);
  // Entry 0 of the split rules is the split that made the children.
  void AddSplitRule(const tree_800::SplitRule& rule);
  void AddSurrogate(const tree_800::SplitRule& rule);
  void SetSplitRules(std::vector<tree_800::SplitRule> rules) {
    TakeSplitRules(rules);
  }
  void SetSurrogates(std::vector<tree_800::SplitRule> rules) {
    TakeSurrogates(rules);
  }
  // The same, taking the rules' bodies and leaving the handles given
  // without one.
  void TakeSplitRules(std::span<tree_800::SplitRule> rules);
  void TakeSurrogates(std::span<tree_800::SplitRule> rules);

  // tree_800::Node
  const tree_800::Node* GetParent() const override { return parent_; }
  int GetChildCount() const override;
  // REQUIRES: 0 <= i < GetChildCount().
  const tree_800::Node* GetChild(int i) const override {
    return children_.data[i];
  }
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
  // The per-sample counts as given; valid until they are set again.
  std::span<const double> counts() const { return count_; }
  // The per-sample total frequencies as given; none when the counts stand
  // for them.
  std::optional<std::span<const double>> totalFrequencies() const {
    if (!hasTotalFrequency_) return std::nullopt;
    return totalFrequency_;
  }
  // The minimum and maximum entries as given.
  std::span<const MinMax> minMax() const { return minMax_; }
  // Children in branch order (borrowed from the tree); valid until a child
  // is added or removed.
  std::span<MemNode* const> children() const { return children_.view(); }
  std::span<const tree_800::SplitRule> splitRules() const {
    return splits_.view();
  }
  std::span<const tree_800::SplitRule> surrogates() const {
    return surrogates_.view();
  }

 private:
  friend class MemTree;

  // A list in the tree's storage that grows by doubling; the room it
  // leaves behind stays in the storage.
  template <typename T>
  struct GrowingList {
    T* data = nullptr;
    std::size_t size = 0;
    std::size_t room = 0;

    std::span<const T> view() const { return {data, size}; }
  };

  MemNode(MemStorage& storage, std::uint32_t id, MemNode* parent)
      : storage_(&storage), parent_(parent), id_(id) {}
  // Runs the destructors of what the node holds: the split rules' bodies
  // and any statistics. Its storage goes with the tree.
  ~MemNode() override;

  // Room for one more child; the tree appends it. Throws std::bad_alloc,
  // changing nothing, when memory runs out.
  void ReserveChild();
  void ReplaceRules(GrowingList<tree_800::SplitRule>& list,
                    std::span<tree_800::SplitRule> rules);
  void AppendRule(GrowingList<tree_800::SplitRule>& list,
                  const tree_800::SplitRule& rule);
  static void DestroyRules(GrowingList<tree_800::SplitRule>& list);
  template <typename Info>
  static void DestroyInfos(std::span<Info*>& list);
  template <typename Info>
  std::span<Info*> StoreInfos(std::span<Info* const> perSample);

  MemStorage* storage_;  // the tree's
  MemNode* parent_;      // null for the root
  std::uint32_t id_;
  bool hasTotalFrequency_ = false;
  std::optional<int> biggestChild_;
  GrowingList<MemNode*> children_;  // owned by the tree
  std::span<double> count_;
  std::span<double> totalFrequency_;
  std::span<MinMax> minMax_;
  std::span<MemClsInfo*> cls_;  // entries owned by the node; null: none
  std::span<MemRegInfo*> reg_;
  GrowingList<tree_800::SplitRule> splits_;
  GrowingList<tree_800::SplitRule> surrogates_;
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
  // The storage of the nodes and their lists.
  const MemStorage& storage() const { return storage_; }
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
  // Room in the list of nodes for one more.
  void ReserveNode();

  bool classification_;
  tree_800::AlgSettings* settings_;  // owned
  KnTree_800::KnVersionImp version_;
  MemStorage storage_;           // of the nodes and their lists
  std::vector<MemNode*> nodes_;  // every node, flat, in storage_
  MemNode* root_ = nullptr;
  std::map<int, RiskAnswer> risk_;  // by method
  std::optional<std::vector<std::optional<ImportanceResult>>> importance_;
};

}  // namespace host

#endif  // TREEOUT_HOST_MEM_TREE_H_
