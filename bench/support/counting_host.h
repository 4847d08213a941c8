// A host tree that answers as another one does and marks every allocation
// made to answer the library as the host's (see HostScope), so that a pass
// over it tells the allocations of the library's own part apart from those
// of the host's answers: the nodes' calls, and the calls on the split
// rules, value sets and iterators the host hands out.
#ifndef TREEOUT_BENCH_SUPPORT_COUNTING_HOST_H_
#define TREEOUT_BENCH_SUPPORT_COUNTING_HOST_H_

#include <memory>
#include <vector>

#include "treeout/tree/tree_model.h"

namespace treeout_bench {

class CountingNode;

// Wraps `inner` (borrowed; it must outlive the wrapper and not change). The
// wrappers of the nodes are made at once, so a tree of n nodes costs n
// small objects.
class CountingTree : public tree_800::TreeAlgorithmBase {
 public:
  explicit CountingTree(const tree_800::TreeAlgorithmBase& inner);
  ~CountingTree() override;

  const tree_800::Node* GetRoot() const override;
  bool IsClassification() const override;
  tree_800::AlgSettings* CloneAlgSettings() const override;
  KnTree_800::KnStatus ComputeRisk(
      int validationMethod,
      tree_800::TreeStatistics& statistics) const override;
  const KnTree_800::KnVersion& GetVersion() const override;

 private:
  const tree_800::TreeAlgorithmBase& inner_;
  std::vector<std::unique_ptr<CountingNode>> nodes_;  // the root first
};

}  // namespace treeout_bench

#endif  // TREEOUT_BENCH_SUPPORT_COUNTING_HOST_H_
