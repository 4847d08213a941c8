// The public writer of the Tree XML document: a trained tree and its field
// metadata in, one UTF-8 XML document out.
#ifndef TREEOUT_TREEOUT_XML_OUTPUT_ADAPTER_H_
#define TREEOUT_TREEOUT_XML_OUTPUT_ADAPTER_H_

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "common/kn_version.h"

namespace mdt_800 {
class ModelMetadata;
class Variable;
}  // namespace mdt_800

namespace tree_800 {
class AlgSettings;
class Node;
class TreeAlgorithmBase;
}  // namespace tree_800

namespace TreeOut_800 {

// Per predictor (in predictor order) and then for the target: the ascending
// category codes that the tree refers to.
using CategoryIndex = std::vector<std::set<double>>;

// Writes Tree XML documents. One adapter serves one call at a time; separate
// adapters may be used from separate threads.
class XMLOutputAdapter {
 public:
  XMLOutputAdapter();
  // Copies the references and the category index of the last call; the copy
  // holds its own clone of the settings copy.
  XMLOutputAdapter(const XMLOutputAdapter& other);
  XMLOutputAdapter& operator=(const XMLOutputAdapter& other);
  virtual ~XMLOutputAdapter();

  // Writes the Tree XML document of `tree` with the fields of `metadata` to
  // `out`. Writes nothing when `metadata` is null or the tree has no root.
  // The tree and the metadata are borrowed for the call. Stream failures are
  // not noticed.
  virtual void GenerateXML(std::ostream& out,
                           const tree_800::TreeAlgorithmBase& tree,
                           const mdt_800::ModelMetadata* metadata);
  // The library's own version record (0.9.0, build 39), valid until the
  // process ends.
  virtual const KnTree_800::KnVersion& GetVersion() const;

 private:
  const tree_800::TreeAlgorithmBase* tree_ = nullptr;  // borrowed
  tree_800::AlgSettings* settings_ = nullptr;          // owned
  const mdt_800::ModelMetadata* metadata_ = nullptr;   // borrowed
  CategoryIndex categoryIndex_;
};

}  // namespace TreeOut_800

#endif  // TREEOUT_TREEOUT_XML_OUTPUT_ADAPTER_H_
