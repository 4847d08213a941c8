// The host's tree model as the writers see it: a trained tree, its nodes and
// their statistics. The host implements these interfaces; the writers only
// call the const operations and never create, copy or destroy these objects.
#ifndef TREEOUT_TREE_TREE_MODEL_H_
#define TREEOUT_TREE_TREE_MODEL_H_

#include <cstdint>

#include "treeout/common/export.h"
#include "treeout/common/kn_status.h"
#include "treeout/common/kn_version.h"

namespace tree_800 {

class AlgSettings;
class SplitRule;
class TreeStatistics;

// Chooses whose statistics a node reports. The Tree XML always uses the
// learning sample; other values pass through from the caller.
enum DataSample : int {
  kLearningSample = 0,
  kTestSample = 1,
};

// Statistics of a node of a classification tree.
class TREEOUT_EXPORT ClsInfo {
 public:
  virtual ~ClsInfo() = default;
  // Code of the predicted target category.
  virtual int GetPredictedCategory() const = 0;
  // Record count of category i.
  virtual double GetCategoryFrequency(int i) const = 0;
  // Fraction 0..1 of category i.
  virtual double GetCategoryProportion(int i) const = 0;
  // Probability of category i; negative when there is none.
  virtual double GetCategoryProbability(int i) const = 0;
  virtual int GetCategoryCount() const = 0;
};

// Statistics of a node of a regression tree.
class TREEOUT_EXPORT RegInfo {
 public:
  virtual ~RegInfo() = default;
  virtual double GetMean() const = 0;
  // SystemMissingValue() when there is none.
  virtual double GetStdDev() const = 0;
  virtual double GetPrediction() const = 0;
  virtual int GetDistributionCount() const = 0;
  // Record count of distribution entry i.
  virtual double GetDistributionFrequency(int i) const = 0;
};

// One node. Nodes belong to the tree; what is returned as new belongs to the
// caller, who deletes it after use.
//
// A null child is skipped: it is no node of the tree, so no writer writes
// it, no count counts it, no statistic reads it and no walk enters it (the
// prefix walk of treeout/tree/node_iterator.h, which every walk uses, passes
// over it). Its branch leads nowhere, as a branch beyond the child count does.
// A node whose child count is 1 or more stays an inner node even when every
// child is null.
class TREEOUT_EXPORT Node {
 public:
  virtual ~Node() = default;
  // REQUIRES: not the root.
  virtual const Node* GetParent() const = 0;
  // Below 1 for a terminal node.
  virtual int GetChildCount() const = 0;
  // Child i, which is branch i of the node's split; may be null (see
  // above). REQUIRES: 0 <= i < count.
  virtual const Node* GetChild(int i) const = 0;
  virtual int GetSplitRuleCount() const = 0;
  // Index of the child with the most records.
  virtual int GetBiggestChild() const = 0;
  // Split rule i; 0 is the split that made the children. The caller deletes
  // the result.
  virtual SplitRule* GetSplitRule(int i) const = 0;
  virtual int GetSurrogateCount() const = 0;
  // Surrogate split i. The caller deletes the result.
  virtual SplitRule* GetSurrogate(int i) const = 0;
  virtual std::uint32_t GetNodeId() const = 0;
  virtual double GetCount(DataSample sample) const = 0;
  virtual double GetTotalFrequency(DataSample sample) const = 0;
  // The predictor's minimum and maximum over the node's records.
  virtual void GetMinMax(int predictor, double& minimum,
                         double& maximum) const = 0;
  // Null in a regression tree. Owned by the node.
  virtual const ClsInfo* GetClsInfo(DataSample sample) const = 0;
  // Null in a classification tree. Owned by the node.
  virtual const RegInfo* GetRegInfo(DataSample sample) const = 0;
};

// True when branch `branch` of `node` leads to a child: it is one of the
// node's child slots and that child is not null.
inline bool LeadsToChild(const Node& node, int branch) {
  return branch >= 0 && branch < node.GetChildCount() &&
         node.GetChild(branch) != nullptr;
}

// A trained tree.
class TREEOUT_EXPORT TreeAlgorithmBase {
 public:
  virtual ~TreeAlgorithmBase() = default;
  // Null when the tree has no node. Owned by the tree.
  virtual const Node* GetRoot() const = 0;
  // True when nodes carry ClsInfo, false when they carry RegInfo.
  virtual bool IsClassification() const = 0;
  // A copy of the settings the tree was grown with. The caller deletes it.
  virtual AlgSettings* CloneAlgSettings() const = 0;
  // Fills `statistics` with the risk for `validationMethod`; severity 0 is
  // success.
  virtual KnTree_800::KnStatus ComputeRisk(
      int validationMethod, TreeStatistics& statistics) const = 0;
  // The tree component's version; valid as long as the tree lives.
  virtual const KnTree_800::KnVersion& GetVersion() const = 0;
};

}  // namespace tree_800

#endif  // TREEOUT_TREE_TREE_MODEL_H_
