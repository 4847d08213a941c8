// The model-file loader's reader of the "metadata" object: the fields, their
// values, labels and encoders. Internal to the loader.
#ifndef TREEOUT_HOST_MODEL_LOADER_METADATA_H_
#define TREEOUT_HOST_MODEL_LOADER_METADATA_H_

#include <memory>

#include "host/model_loader_values.h"
#include "metadata/model_metadata.h"

namespace host::loader {

// Reads the metadata object that comes next, at `place`. Throws a
// LoadError on a fault.
std::unique_ptr<mdt_800::ModelMetadata> ReadMetadata(JsonReader& in,
                                                     const Place& place);

}  // namespace host::loader

#endif  // TREEOUT_HOST_MODEL_LOADER_METADATA_H_
