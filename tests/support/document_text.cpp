// Tree XML documents as strings for the suites.
#include "tests/support/document_text.h"

#include <cstddef>
#include <sstream>

namespace treeout_test {

// Renders Tree XML into a string stream and picks the resulting text apart, so that suites can
// compare pieces of a document as plain strings.
std::string Generate(TreeOut_800::XMLOutputAdapter& adapter,
                     const tree_800::TreeAlgorithmBase& tree,
                     const mdt_800::ModelMetadata* metadata) {
  std::ostringstream out;
  adapter.GenerateXML(out, tree, metadata);
  return out.str();
}

std::string Generate(const tree_800::TreeAlgorithmBase& tree,
                     const mdt_800::ModelMetadata* metadata) {
  TreeOut_800::XMLOutputAdapter adapter;
  return Generate(adapter, tree, metadata);
}

std::string Excerpt(const std::string& text, const std::string& open,
                    const std::string& close) {
  const std::size_t begin = text.find(open);
  if (begin == std::string::npos) return "";
  // The search starts at the opening text itself, so a `close` contained in `open` ends the
  // excerpt there.
  const std::size_t end = text.find(close, begin);
  if (end == std::string::npos) return "";
  // In "x<a>1</a>y", begin is 1 and end is 5, so 5 + 4 - 1 = 8 characters, "<a>1</a>", are
  // returned.
  return text.substr(begin, end + close.size() - begin);
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // Steps past each match, so "aa" counts once in "aaa"; `part` must not be empty, or the position
  // would not advance.
  for (std::size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

}  // namespace treeout_test
