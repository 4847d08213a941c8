// The model-file loader's reader of the "metadata" object: the fields, their
// values, labels and encoders, and the checks of the fields once the model
// is read. Internal to the loader.
#ifndef TREEOUT_LOADER_MODEL_LOADER_METADATA_H_
#define TREEOUT_LOADER_MODEL_LOADER_METADATA_H_

#include <memory>
#include <vector>

#include "loader/model_field_checks.h"
#include "loader/model_loader_values.h"
#include "treeout/host/mem_tree.h"
#include "treeout/metadata/model_metadata.h"

namespace host::loader {

// Reads the metadata object that comes next, at `place`, and the layout of
// each field in `layouts`, in the order of the PMML DataFields (the
// predictors, the target, the weights given). Throws a LoadError on a
// fault.
std::unique_ptr<mdt_800::ModelMetadata> ReadMetadata(
    JsonReader& in, const Place& place, std::vector<FieldLayout>& layouts);

// Appends the warnings of the fields of `metadata`, at `place`, whose
// layouts are `layouts`, to `warnings`: those of each field, in field
// order, and those of the names the PMML document gives them. `tree` is
// the tree over them.
void CheckMetadata(const mdt_800::ModelMetadata& metadata,
                   const std::vector<FieldLayout>& layouts, const MemTree& tree,
                   const Place& place, ModelWarnings& warnings);

}  // namespace host::loader

#endif  // TREEOUT_LOADER_MODEL_LOADER_METADATA_H_
