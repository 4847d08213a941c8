// The model-file loader's reader of split rules, and what the walk over the
// nodes shares with it. Internal to the loader.
#ifndef TREEOUT_HOST_MODEL_LOADER_SPLITS_H_
#define TREEOUT_HOST_MODEL_LOADER_SPLITS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "host/model_loader_json.h"
#include "host/model_warnings.h"
#include "tree/split_rule.h"

namespace host::loader {

// What the node walk shares: the model's sizes and what must stay unique
// or bounded across the whole file.
struct Walk {
  std::size_t predictors = 0;
  bool classification = true;
  std::unordered_set<std::uint32_t> ids;  // the node ids read so far
  // When not null, ids are only collected here instead, for a reader that
  // checks them all at the end. Borrowed.
  std::vector<std::uint32_t>* idList = nullptr;
  std::size_t sparseMapEntries = 0;     // map entries beyond listed codes
  std::int64_t unlistedBranches = 0;    // branches beyond listed entries
  const ModelChecks* checks = nullptr;  // borrowed; never null in a walk
  ModelWarnings* warnings = nullptr;    // borrowed; never null in a walk
};

// Records the warnings in `texts` for `place` and empties `texts`. Places
// are spelled for the listed warnings only, so a model with many warnings
// stays cheap.
void Warn(Walk& walk, const Place& place, std::vector<std::string>& texts);

// The SPLIT `value` read at `place`, its branch numbers and codes charged
// to the model's allowances in `walk`. Throws a LoadError on a fault.
tree_800::SplitRule ReadSplit(const Json& value, const Place& place,
                              Walk& walk);

}  // namespace host::loader

#endif  // TREEOUT_HOST_MODEL_LOADER_SPLITS_H_
