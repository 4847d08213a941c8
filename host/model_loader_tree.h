// The model-file loader's reader of the "tree" object: the settings, the
// risk answers, the importance results and the nodes. Internal to the
// loader.
#ifndef TREEOUT_HOST_MODEL_LOADER_TREE_H_
#define TREEOUT_HOST_MODEL_LOADER_TREE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "host/mem_tree.h"
#include "host/model_loader_json.h"
#include "host/model_loader_splits.h"
#include "host/model_warnings.h"
#include "metadata/model_metadata.h"

namespace host::loader {

// The tree described by `value`, read at `place`, for a model whose fields
// are `metadata` (borrowed for the call). Appends the model's warnings to
// `warnings`. Throws a LoadError on a fault.
// The pieces of ReadTree, for a reader that meets the nodes one at a time.
// Each throws a LoadError on a fault.

// The tree object `value` at `place`, its keys checked.
Object TreeObject(const Json& value, const Place& place);
// A tree without nodes: the version, the kind and the settings of the tree
// `object` of a model of `predictors` predictors.
std::unique_ptr<MemTree> NewTree(const Object& object, std::size_t predictors);
// Reads the risk answers and importance results of the tree `object` into
// `tree`, and fails when the object has no root key.
void ReadTreeResults(const Object& object, std::size_t predictors,
                     MemTree& tree);
// The node object `value` at `place`, its keys checked.
Object NodeObject(const Json& value, const Place& place);
// Converts the node `object` (all but its children) into a new node of
// `tree` below `parent` (null for the root). The tree owns the result.
MemNode* ReadNode(const Object& object, MemNode* parent, Walk& walk,
                  MemTree& tree);
// The checks of a converted node with `children` children (at least one):
// fails without a primary split, and appends the primary split's warnings
// to `texts` (for the place splits[0] below `place`).
void CheckChildren(const MemNode& node, const Place& place,
                   std::size_t children, Walk& walk,
                   std::vector<std::string>& texts);

std::unique_ptr<MemTree> ReadTree(const Json& value, const Place& place,
                                  const mdt_800::ModelMetadata& metadata,
                                  ModelWarnings& warnings);

}  // namespace host::loader

#endif  // TREEOUT_HOST_MODEL_LOADER_TREE_H_
