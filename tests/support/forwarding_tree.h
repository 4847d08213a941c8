// A host tree and node that answer as another tree and node do, for the
// wrappers of tests and benchmarks that watch or change a few of a tree's
// answers: they derive from these, give the tree its shape (root, parent and
// children) themselves and override only what they change.
#ifndef TREEOUT_TESTS_SUPPORT_FORWARDING_TREE_H_
#define TREEOUT_TESTS_SUPPORT_FORWARDING_TREE_H_

#include <cstdint>

#include "treeout/tree/tree_model.h"

namespace treeout_test {

class ForwardingNode : public tree_800::Node {
 public:
  // `inner` is borrowed and must outlive the wrapper.
  explicit ForwardingNode(const tree_800::Node& inner) : inner_(inner) {}

  int GetChildCount() const override { return inner_.GetChildCount(); }
  int GetSplitRuleCount() const override { return inner_.GetSplitRuleCount(); }
  int GetBiggestChild() const override { return inner_.GetBiggestChild(); }
  tree_800::SplitRule* GetSplitRule(int i) const override {
    return inner_.GetSplitRule(i);
  }
  int GetSurrogateCount() const override { return inner_.GetSurrogateCount(); }
  tree_800::SplitRule* GetSurrogate(int i) const override {
    return inner_.GetSurrogate(i);
  }
  std::uint32_t GetNodeId() const override { return inner_.GetNodeId(); }
  double GetCount(tree_800::DataSample sample) const override {
    return inner_.GetCount(sample);
  }
  double GetTotalFrequency(tree_800::DataSample sample) const override {
    return inner_.GetTotalFrequency(sample);
  }
  void GetMinMax(int predictor, double& minimum,
                 double& maximum) const override {
    inner_.GetMinMax(predictor, minimum, maximum);
  }
  const tree_800::ClsInfo* GetClsInfo(
      tree_800::DataSample sample) const override {
    return inner_.GetClsInfo(sample);
  }
  const tree_800::RegInfo* GetRegInfo(
      tree_800::DataSample sample) const override {
    return inner_.GetRegInfo(sample);
  }

 protected:
  const tree_800::Node& inner() const { return inner_; }

 private:
  const tree_800::Node& inner_;
};

class ForwardingTree : public tree_800::TreeAlgorithmBase {
 public:
  // `inner` is borrowed and must outlive the wrapper.
  explicit ForwardingTree(const tree_800::TreeAlgorithmBase& inner)
      : inner_(inner) {}

  bool IsClassification() const override { return inner_.IsClassification(); }
  tree_800::AlgSettings* CloneAlgSettings() const override {
    return inner_.CloneAlgSettings();
  }
  KnTree_800::KnStatus ComputeRisk(
      int method, tree_800::TreeStatistics& statistics) const override {
    return inner_.ComputeRisk(method, statistics);
  }
  const KnTree_800::KnVersion& GetVersion() const override {
    return inner_.GetVersion();
  }

 private:
  const tree_800::TreeAlgorithmBase& inner_;
};

}  // namespace treeout_test

#endif  // TREEOUT_TESTS_SUPPORT_FORWARDING_TREE_H_
