// The model-file loader: reads the JSON description of one trained tree and
// its field metadata into an in-memory tree model and a ModelMetadata.
#ifndef TREEOUT_LOADER_MODEL_LOADER_H_
#define TREEOUT_LOADER_MODEL_LOADER_H_

#include <memory>
#include <string>
#include <string_view>

#include "treeout/host/mem_tree.h"
#include "treeout/loader/model_warnings.h"
#include "treeout/loader/pmml_header.h"
#include "treeout/loader/scoring_options.h"
#include "treeout/metadata/model_metadata.h"

namespace host {

// A loaded model: the tree and the metadata of its fields, both owned here
// and null until a load succeeds, and the warnings the model gave (see
// treeout/loader/model_warnings.h; FormatWarnings reports them), the scoring
// options the file asks for and the PMML Header texts it gives.
struct LoadedModel {
  std::unique_ptr<mdt_800::ModelMetadata> metadata;
  std::unique_ptr<MemTree> tree;
  ModelWarnings warnings;
  ScoringOptions scoring;
  PMMLHeader pmml;
};

// Parses `text`, the bytes of a model file, into `model`. `source` names the
// file in messages ("-" reads as "<stdin>"). On success returns true and
// replaces the contents of `model`, its warnings included (a model with
// warnings loads). On failure returns false, leaves `model` unchanged and
// stores in `error` one line naming the source and the place of the fault,
// e.g. "m.json: tree.root.children[1].splits[0].predictor: ...", quoting at
// most about 80 characters of the input, with control characters escaped.
// Never throws for bad input (only std::bad_alloc may escape), and never
// recurses once per nesting level, so deep files are safe.
// REQUIRES: `model` and `error` are not null.
bool LoadModel(std::string_view text, std::string_view source,
               LoadedModel* model, std::string* error);

// Reads the file at `path` ("-" for standard input) and loads it as
// LoadModel does; a file that cannot be read is a failure with a message.
// REQUIRES: `model` and `error` are not null.
bool LoadModelFile(const std::string& path, LoadedModel* model,
                   std::string* error);

// The name LoadModel uses for `source` in messages: "<stdin>" for "-",
// else `source` escaped and cut as quoted input is.
std::string SourceName(std::string_view source);

}  // namespace host

#endif  // TREEOUT_LOADER_MODEL_LOADER_H_
