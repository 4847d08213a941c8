// The model-file loader's reader of split rules, and what the reading of
// the nodes shares with it. Internal to the loader.
#ifndef TREEOUT_LOADER_MODEL_LOADER_SPLITS_H_
#define TREEOUT_LOADER_MODEL_LOADER_SPLITS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "loader/model_loader_values.h"
#include "treeout/tree/o_split_rule.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/value_set.h"

namespace host::loader {

// The predictor indexes a file gives, held against the metadata's
// predictors: at once when the metadata came first, else once it is read,
// and then the first out of range in file order fails.
class PredictorIndexes {
 public:
  // Fails at `place` unless `index` is a predictor index, now or once the
  // predictors are known.
  void Check(int index, const Place& place);
  // The predictors are known: fails at the first index noted before that
  // is out of range.
  void SetCount(std::size_t predictors);
  // The number of predictors, once known.
  const std::optional<std::size_t>& count() const { return count_; }

 private:
  [[noreturn]] void FailIndex(int index, const std::string& place) const;

  std::optional<std::size_t> count_;
  // Before the count is known: the indexes that may be the first out of
  // range, with their places (each one above all before it, and the first
  // negative one).
  struct Noted {
    int index;
    std::string place;
  };
  std::vector<Noted> noted_;
  int highest_ = -1;
  bool negative_ = false;
};

// One split's members as the file gives them.
struct SplitData {
  // Empties every member, keeping the room they have.
  void Clear();

  Members members;
  int predictor = 0;
  std::string type;
  // The codes of every branch one after the other, and where each branch's
  // codes end.
  std::vector<int> codes;
  std::vector<std::size_t> branchEnds;
  std::vector<int> map;
  std::vector<tree_800::OValueSet> intervals;
  std::vector<tree_800::CutPoint> cuts;
  int topBranch = -1;
  double missingCode = 0;
  int missingBranch = -1;
  std::vector<std::pair<int, double>> statistics;
  int flags = 0;
};

// What the reading of the nodes shares across the file.
struct Walk {
  PredictorIndexes* predictors = nullptr;  // borrowed; never null
  std::size_t sparseMapEntries = 0;        // map entries beyond listed codes
  std::int64_t unlistedBranches = 0;       // branches beyond listed entries
  SplitData split;  // the split being read, its room kept for the next
};

// Reads the SPLIT that comes next, at `place`, its branch numbers and codes
// charged to the model's allowances in `walk`. Throws a LoadError on a
// fault.
tree_800::SplitRule ReadSplit(JsonReader& in, const Place& place, Walk& walk);

}  // namespace host::loader

#endif  // TREEOUT_LOADER_MODEL_LOADER_SPLITS_H_
