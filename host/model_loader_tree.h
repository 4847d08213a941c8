// The model-file loader's reader of the "tree" object: the settings, the
// risk answers, the importance results and the nodes. Internal to the
// loader.
#ifndef TREEOUT_HOST_MODEL_LOADER_TREE_H_
#define TREEOUT_HOST_MODEL_LOADER_TREE_H_

#include <memory>

#include "host/mem_tree.h"
#include "host/model_loader_json.h"
#include "host/model_warnings.h"
#include "metadata/model_metadata.h"

namespace host::loader {

// The tree described by `value`, read at `place`, for a model whose fields
// are `metadata` (borrowed for the call). Appends the model's warnings to
// `warnings`. Throws a LoadError on a fault.
std::unique_ptr<MemTree> ReadTree(const Json& value, const Place& place,
                                  const mdt_800::ModelMetadata& metadata,
                                  ModelWarnings& warnings);

}  // namespace host::loader

#endif  // TREEOUT_HOST_MODEL_LOADER_TREE_H_
