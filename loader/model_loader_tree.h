// The model-file loader's reader of the "tree" object: the settings, the
// risk answers, the importance results and the nodes, and the checks of the
// nodes that need the whole model (the warnings). Internal to the loader.
#ifndef TREEOUT_LOADER_MODEL_LOADER_TREE_H_
#define TREEOUT_LOADER_MODEL_LOADER_TREE_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "loader/model_loader_splits.h"
#include "loader/model_loader_values.h"
#include "treeout/host/mem_tree.h"
#include "treeout/loader/model_warnings.h"
#include "treeout/metadata/model_metadata.h"

namespace host::loader {

// The settings object as the file gives it; the settings are made once the
// predictors are known, since choices default to their levels.
struct SettingsRead {
  int algorithm = 0;
  std::optional<std::vector<int>> choices;
  std::optional<int> validationMethod;
  std::vector<double> priors;
};

// How a node gave its statistics of one kind: not at all, as one object
// (sample 0's), or as an array of them.
enum class InfoForm : std::uint8_t { kNone, kSingle, kArray };

// What the tree object gave.
struct TreeRead {
  std::unique_ptr<MemTree> tree;  // without its settings yet
  SettingsRead settings;
  // Per node, in the order the nodes were made (prefix order): how it gave
  // cls and reg.
  std::vector<InfoForm> clsForms;
  std::vector<InfoForm> regForms;
  // Per node: which of count (kCountArray) and totalFrequency
  // (kTotalFrequencyArray) it gave as an array of samples.
  std::vector<std::uint8_t> sampleArrays;
};

inline constexpr std::uint8_t kCountArray = 1;
inline constexpr std::uint8_t kTotalFrequencyArray = 2;

// Reads the tree object that comes next at `place`. Predictor indexes are
// checked through `walk`. Throws a LoadError on a fault.
TreeRead ReadTree(JsonReader& in, const Place& place, Walk& walk);

// Makes the settings of `read` for a model whose fields are `metadata`
// and gives them to `read.tree`. The tree object's place is `treePlace`.
// Throws a LoadError when the choices do not fit the predictors.
void SetSettings(TreeRead& read, const mdt_800::ModelMetadata& metadata,
                 const Place& treePlace);

// Appends the warnings of every node of `read.tree`, in prefix order, to
// `warnings`, or that of a tree without a root. The tree object's place is
// `treePlace`.
void CheckNodes(const TreeRead& read, const mdt_800::ModelMetadata& metadata,
                ModelChecks& checks, const Place& treePlace,
                ModelWarnings& warnings);

}  // namespace host::loader

#endif  // TREEOUT_LOADER_MODEL_LOADER_TREE_H_
