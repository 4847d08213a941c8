// The in-memory host's stand-in for the predictor-importance library: the
// results a model file gives, or else the C&RT importance computed from the
// tree's improvement statistics.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/cart_importance.h"
#include "treeout/host/mem_tree.h"
#include "treeout/predictor_importance.h"

namespace TreeOut_800 {

extern "C" const int treeout_predictor_rank_linked = 1;

namespace {

class Result : public PredictorImportance {
 public:
  explicit Result(const host::ImportanceResult& result) : result_(result) {}
  std::uint64_t GetPredictorIndex() const override { return result_.predictor; }
  double GetImportance() const override { return result_.importance; }

 private:
  host::ImportanceResult result_;
};

}  // namespace

// Entry i answers predictor i's question; an empty entry has no result.
class PredictorRank::Results {
 public:
  std::vector<std::optional<Result>> entries;
};

PredictorRank::PredictorRank() : results_(new Results) {}

PredictorRank::~PredictorRank() { delete results_; }

KnTree_800::KnStatus PredictorRank::ComputeVariableImportance(
    const tree_800::TreeAlgorithmBase& tree,
    const CartPredictorImportanceSettings& settings) {
  const auto* memTree = dynamic_cast<const host::MemTree*>(&tree);
  const std::vector<std::optional<host::ImportanceResult>> computed =
      memTree != nullptr && memTree->HasImportanceResults()
          ? memTree->importanceResults()
          : host::ComputeCartImportance(tree, settings.GetSurrogateWeight());
  results_->entries.clear();
  results_->entries.reserve(computed.size());
  for (const std::optional<host::ImportanceResult>& entry : computed) {
    results_->entries.emplace_back();
    if (entry) results_->entries.back().emplace(*entry);
  }
  return KnTree_800::KnStatus();
}

const PredictorImportance* PredictorRank::GetPredictorImportance(
    std::uint64_t index) const {
  if (index >= results_->entries.size()) return nullptr;
  const std::optional<Result>& entry = results_->entries[index];
  return entry ? &*entry : nullptr;
}

}  // namespace TreeOut_800
