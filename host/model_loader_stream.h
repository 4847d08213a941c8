// The model-file loader's fast path: the nodes are converted one at a time
// while the text is parsed, so that no document tree of the whole file is
// ever held. Internal to the loader.
#ifndef TREEOUT_HOST_MODEL_LOADER_STREAM_H_
#define TREEOUT_HOST_MODEL_LOADER_STREAM_H_

#include <string>
#include <string_view>

#include "host/model_loader.h"
#include "host/model_loader_json.h"

namespace host::loader {

// Loads `text` into `model` as LoadModel does, converting each node as soon
// as its own keys are read. Returns false, leaving `model` alone, when the
// file has a fault or a layout this path does not take (the metadata after
// the tree, the tree's settings after its root, a node's keys after its
// children, a key given twice after it was used): LoadModel then reads the
// file through a document tree, which gives the same model or the message
// of the fault. With `direct` (the default), nodes of the usual form are
// read without a document of their own; false reads every node through
// one, as the direct reading does for any node it does not take. When
// `readDirectly` is not null, it is set to whether every node was read
// without a document of its own.
// REQUIRES: `text` holds no NUL byte; `model` is not null.
bool LoadModelStreaming(std::string_view text, LoadedModel* model,
                        bool direct = true, bool* readDirectly = nullptr);

// Fails unless the top-level `top` holds "treeoutModel": 1.
void CheckFormat(const Object& top);

// Loads `text` through a document tree of the whole file, as LoadModel did
// before it had a fast path; the reference for the fast path's tests.
// REQUIRES: `model` and `error` are not null.
bool LoadModelThroughDocument(std::string_view text, std::string_view source,
                              LoadedModel* model, std::string* error);

}  // namespace host::loader

#endif  // TREEOUT_HOST_MODEL_LOADER_STREAM_H_
