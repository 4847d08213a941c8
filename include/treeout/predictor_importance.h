// The predictor-importance library as the PMML writer calls it. That library
// is not part of treeout: a host that wants importance lists in its PMML
// documents links one beside this library (the in-memory host brings a
// stand-in). The library's own functions are referred to weakly, so a host
// without one still links and runs; its C&RT documents then hold empty
// importance lists.
#ifndef TREEOUT_PREDICTOR_IMPORTANCE_H_
#define TREEOUT_PREDICTOR_IMPORTANCE_H_

#include <cstdint>

#include "treeout/common/export.h"
#include "treeout/common/kn_status.h"

namespace tree_800 {
class TreeAlgorithmBase;
}  // namespace tree_800

// Functions of the outside library: they may be absent at run time.
#define TREEOUT_OPTIONAL_IMPORT __attribute__((weak))

namespace TreeOut_800 {

// One result: the importance of one predictor. Owned by the PredictorRank
// that made it.
class TREEOUT_EXPORT PredictorImportance {
 public:
  // Never called by the writer, which does not own results.
  virtual ~PredictorImportance() = default;
  // The predictor index the result belongs to.
  virtual std::uint64_t GetPredictorIndex() const = 0;
  virtual double GetImportance() const = 0;
};

// The settings of the C&RT importance computation: the weight of surrogate
// splits against primary ones.
class CartPredictorImportanceSettings {
 public:
  explicit CartPredictorImportanceSettings(double surrogateWeight)
      : surrogateWeight_(surrogateWeight) {}
  double GetSurrogateWeight() const { return surrogateWeight_; }

 private:
  double surrogateWeight_;
};

// The computation and its results.
class TREEOUT_EXPORT PredictorRank {
 public:
  PredictorRank() TREEOUT_OPTIONAL_IMPORT;
  ~PredictorRank() TREEOUT_OPTIONAL_IMPORT;

  PredictorRank(const PredictorRank&) = delete;
  PredictorRank& operator=(const PredictorRank&) = delete;

  // Computes the importance of the predictors of `tree`, replacing earlier
  // results. On failure there are no results. The tree is borrowed for the
  // call.
  KnTree_800::KnStatus ComputeVariableImportance(
      const tree_800::TreeAlgorithmBase& tree,
      const CartPredictorImportanceSettings& settings) TREEOUT_OPTIONAL_IMPORT;

  // The result for predictor `index`, or null when there is none. Owned by
  // this object; valid until the next computation or its destruction.
  const PredictorImportance* GetPredictorImportance(std::uint64_t index) const
      TREEOUT_OPTIONAL_IMPORT;

 private:
  class Results;
  Results* results_;  // owned
};

// Defined by the predictor-importance library: its presence tells that the
// functions above are there.
extern "C" TREEOUT_EXPORT const int treeout_predictor_rank_linked
    TREEOUT_OPTIONAL_IMPORT;

}  // namespace TreeOut_800

#endif  // TREEOUT_PREDICTOR_IMPORTANCE_H_
