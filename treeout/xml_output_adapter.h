// The public writer of the Tree XML document: a trained tree and its field
// metadata in, one UTF-8 XML document out.
#ifndef TREEOUT_TREEOUT_XML_OUTPUT_ADAPTER_H_
#define TREEOUT_TREEOUT_XML_OUTPUT_ADAPTER_H_

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/export.h"
#include "common/kn_version.h"

namespace mdt_800 {
class EncodingItem;
class MissingValues;
class ModelMetadata;
class Variable;
class Variant;
}  // namespace mdt_800

namespace tree_800 {
class AlgSettings;
class NValueSet;
class Node;
class SplitRule;
class TreeAlgorithmBase;
}  // namespace tree_800

namespace xmlu_800 {
class XMLElement;
struct XMLFormat;
class XMLOutput;
}  // namespace xmlu_800

namespace TreeOut_800 {

// Per predictor (in predictor order) and then for the target: the ascending
// category codes that the tree refers to.
using CategoryIndex = std::vector<std::set<double>>;

// Writes Tree XML documents. One adapter serves one call at a time; separate
// adapters may be used from separate threads.
class TREEOUT_EXPORT XMLOutputAdapter {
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
  friend class XMLOutputAdapterTestPeer;  // sets the chunk size in tests

  using XMLElement = xmlu_800::XMLElement;
  using XMLFormat = xmlu_800::XMLFormat;
  using XMLOutput = xmlu_800::XMLOutput;

  // The document goes to the stream in pieces of about this size, cut at
  // node boundaries, so it is never held whole.
  static constexpr std::size_t kDocumentChunkSize = 256 * 1024;
  // Builds the element of one node without its child nodes. The caller
  // deletes the result.
  using NodeBuilder = XMLElement* (XMLOutputAdapter::*)(const tree_800::Node&);

  // Document frame.
  void SetAttributes_Tree(XMLElement& tree);
  void AddVersionInfo(XMLElement& parent);
  // The algorithm name of the held settings ("Unknown" without settings).
  // `tree` is not read.
  const char* GetAlgorithmName(const tree_800::TreeAlgorithmBase& tree) const;

  // Dictionary. `index` is a predictor index, or -1 for the target.
  void AddDictionary(XMLElement& parent);
  void AddVariable(int index, const mdt_800::Variable& variable,
                   XMLElement& parent);
  void AddFormatSpec(const mdt_800::Variable& variable, XMLElement& parent);
  void AddCategories(int index, const mdt_800::Variable& variable,
                     XMLElement& parent);
  void AddCategory(const mdt_800::Variable& variable,
                   const mdt_800::Variant& value, XMLElement& parent);
  void AddMissingValues(const mdt_800::Variable& variable,
                        const mdt_800::MissingValues& missing,
                        XMLElement& parent);
  void AddRange(const mdt_800::Variable& variable,
                const mdt_800::EncodingItem& first,
                const mdt_800::EncodingItem& second, XMLElement& parent);
  void AddValue(std::string text, XMLElement& parent);
  void AddLabel(std::string text, XMLElement& parent);

  // Node tree. The tree element and its nodes are written straight into
  // `out`, one node element at a time, instead of being appended to a
  // parent; the result is the markup the whole element tree would give.
  // Whenever `out` holds chunkSize_ bytes or more at a node boundary it is
  // handed to `output` and emptied.
  void AddTree(std::string& out, XMLFormat& format, XMLOutput& output);
  void AddClsTree(std::string& out, XMLFormat& format, XMLOutput& output);
  void AddRegTree(std::string& out, XMLFormat& format, XMLOutput& output);
  // Writes `treeName` holding the nodes under the root in prefix order,
  // without recursion; `innerName` is the element name of inner nodes.
  void WriteNodeTree(const char* treeName, const char* innerName,
                     NodeBuilder build, std::string& out, XMLFormat& format,
                     XMLOutput& output);
  // Hands `out` to `output` and empties it once it holds a chunk.
  // REQUIRES: `out` ends between two pieces of markup.
  void PassChunk(std::string& out, XMLOutput& output) const;
  XMLElement* AddClsNode(const tree_800::Node& node);
  XMLElement* AddRegNode(const tree_800::Node& node);
  // The node's Count, Id and, for an inner node, BiggestChild attributes.
  void AddNodeCounts(const tree_800::Node& node, XMLElement& element);
  void AddSplits(const char* numberFormat, const tree_800::Node& node,
                 XMLElement& parent);
  // Writes one rule as a scale or a discrete split by its predictor's split
  // treatment. Takes ownership of `rule` (null is ignored).
  void AddSplit(const char* numberFormat, tree_800::SplitRule* rule,
                XMLElement& parent);
  void AddDiscreteSplit(const char* numberFormat,
                        const tree_800::SplitRule& rule, XMLElement& parent);
  void AddScaleSplit(const char* numberFormat, const tree_800::SplitRule& rule,
                     XMLElement& parent);
  void AddMappedDiscreteValues(const char* numberFormat,
                               const mdt_800::Variable& variable,
                               const tree_800::NValueSet& set,
                               XMLElement& parent);
  void AddMappedOrdinalValue(const char* numberFormat,
                             const mdt_800::Variable& variable, double value,
                             int position, bool leftOpen, XMLElement& parent);
  void AddValuePercentage(const mdt_800::Variable& variable, int category,
                          double fraction, XMLElement& parent);
  // The text that stands for `code` of `variable`: the number itself
  // without an encoder, else the first value of what the code decodes to
  // ("" when it decodes to nothing). `numberFormat` is not used.
  std::string DecodeFirstValue(const mdt_800::Variable& variable, double code,
                               const char* numberFormat) const;
  // A field and the bits of one of its codes: equal bits decode equally,
  // NaN included.
  struct DecodeKey {
    const mdt_800::Variable* variable;
    std::uint64_t codeBits;
    bool operator==(const DecodeKey& other) const = default;
  };
  struct DecodeKeyHash {
    std::size_t operator()(const DecodeKey& key) const;
  };

  const tree_800::TreeAlgorithmBase* tree_ = nullptr;  // borrowed
  tree_800::AlgSettings* settings_ = nullptr;          // owned
  const mdt_800::ModelMetadata* metadata_ = nullptr;   // borrowed
  CategoryIndex categoryIndex_;
  std::size_t chunkSize_ = kDocumentChunkSize;
  // Texts of encoded codes already decoded in the current call; a node tree
  // names the same few categories over and over. Emptied after each call.
  mutable std::unordered_map<DecodeKey, std::string, DecodeKeyHash>
      decodedTexts_;
};

}  // namespace TreeOut_800

#endif  // TREEOUT_TREEOUT_XML_OUTPUT_ADAPTER_H_
