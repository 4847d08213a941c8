// Tree XML documents as strings for the suites: one call of the adapter into
// a string, and excerpts of a document's text to compare whole.
#ifndef TREEOUT_TESTS_SUPPORT_DOCUMENT_TEXT_H_
#define TREEOUT_TESTS_SUPPORT_DOCUMENT_TEXT_H_

#include <cstddef>
#include <string>

#include "treeout/metadata/model_metadata.h"
#include "treeout/tree/tree_model.h"
#include "treeout/xml_output_adapter.h"

namespace treeout_test {

// The Tree XML document `adapter` writes for `tree` and `metadata` (empty
// when it writes nothing). Both are borrowed for the call; `metadata` may be
// null.
std::string Generate(TreeOut_800::XMLOutputAdapter& adapter,
                     const tree_800::TreeAlgorithmBase& tree,
                     const mdt_800::ModelMetadata* metadata);

// The same with a fresh adapter.
std::string Generate(const tree_800::TreeAlgorithmBase& tree,
                     const mdt_800::ModelMetadata* metadata);

// The text from the first `open` up to and including the following `close`;
// empty when either is missing.
std::string Excerpt(const std::string& text, const std::string& open,
                    const std::string& close);

// How often `part` stands in `text`, counting occurrences that do not
// overlap.
std::size_t Occurrences(const std::string& text, const std::string& part);

}  // namespace treeout_test

#endif  // TREEOUT_TESTS_SUPPORT_DOCUMENT_TEXT_H_
