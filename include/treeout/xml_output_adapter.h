// The public writer of the Tree XML document: a trained tree and its field
// metadata in, one UTF-8 XML document out.
#ifndef TREEOUT_XML_OUTPUT_ADAPTER_H_
#define TREEOUT_XML_OUTPUT_ADAPTER_H_

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "treeout/common/export.h"
#include "treeout/common/kn_version.h"
#include "treeout/document_options.h"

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
class XMLStorage;
}  // namespace xmlu_800

namespace TreeOut_800 {

class DecodeCache;
class DocumentSink;
class ElementStream;
struct CodeText;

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

  // The document forms beyond the standard document (all off until set);
  // the Tree XML reads exactSplitValues and exactNumbers alone: the scale
  // splits' values, and the nodes' numbers, in the text that reads back as
  // the same double. Later documents use them.
  void SetDocumentOptions(const DocumentOptions& options) {
    options_ = options;
  }
  const DocumentOptions& GetDocumentOptions() const { return options_; }

 private:
  // The builders, one per element of the document. They are not exported:
  // a host has no use for them.
  using XMLElement = xmlu_800::XMLElement;
  using XMLFormat = xmlu_800::XMLFormat;

  // Document frame.
  TREEOUT_HIDDEN void SetAttributes_Tree(XMLElement& tree);
  TREEOUT_HIDDEN void AddVersionInfo(XMLElement& parent);
  // The algorithm name of the held settings ("Unknown" without settings).
  // `tree` is not read.
  TREEOUT_HIDDEN const char* GetAlgorithmName(
      const tree_800::TreeAlgorithmBase& tree) const;

  // Dictionary, written straight into `sink` between the root's tags:
  // streamed variable by variable and category by category. `index` is a
  // predictor index, or -1 for the target.
  TREEOUT_HIDDEN void AddDictionary(DocumentSink& sink, XMLFormat& format);
  TREEOUT_HIDDEN void AddVariable(int index, const mdt_800::Variable& variable,
                                  DocumentSink& sink, XMLFormat& format);
  TREEOUT_HIDDEN void AddFormatSpec(const mdt_800::Variable& variable,
                                    XMLElement& parent);
  // The Categories of a variable whose stream is `parent`.
  TREEOUT_HIDDEN void AddCategories(int index,
                                    const mdt_800::Variable& variable,
                                    ElementStream& parent, DocumentSink& sink,
                                    XMLFormat& format);
  TREEOUT_HIDDEN void AddCategory(const mdt_800::Variable& variable,
                                  const mdt_800::Variant& value,
                                  XMLElement& parent);
  TREEOUT_HIDDEN void AddMissingValues(const mdt_800::Variable& variable,
                                       const mdt_800::MissingValues& missing,
                                       XMLElement& parent);
  TREEOUT_HIDDEN void AddRange(const mdt_800::Variable& variable,
                               const mdt_800::EncodingItem& first,
                               const mdt_800::EncodingItem& second,
                               XMLElement& parent);
  TREEOUT_HIDDEN void AddValue(std::string_view text, XMLElement& parent);
  TREEOUT_HIDDEN void AddValue(const CodeText& text, XMLElement& parent);
  TREEOUT_HIDDEN void AddLabel(std::string_view text, XMLElement& parent);

  // Node tree. The tree element and its nodes are written straight into
  // `sink`, one node element at a time, instead of being appended to a
  // parent; the result is the markup the whole element tree would give.
  TREEOUT_HIDDEN void AddTree(DocumentSink& sink, XMLFormat& format);
  TREEOUT_HIDDEN void AddClsTree(DocumentSink& sink, XMLFormat& format);
  TREEOUT_HIDDEN void AddRegTree(DocumentSink& sink, XMLFormat& format);
  // The element of one node without its child nodes, made in `storage`,
  // which owns it.
  TREEOUT_HIDDEN XMLElement* AddClsNode(const tree_800::Node& node,
                                        xmlu_800::XMLStorage& storage);
  TREEOUT_HIDDEN XMLElement* AddRegNode(const tree_800::Node& node,
                                        xmlu_800::XMLStorage& storage);
  // The node's Count, Id and, for an inner node, BiggestChild attributes.
  TREEOUT_HIDDEN void AddNodeCounts(const tree_800::Node& node,
                                    XMLElement& element);
  TREEOUT_HIDDEN void AddSplits(const char* numberFormat,
                                const tree_800::Node& node, XMLElement& parent);
  // Writes one rule as a scale or a discrete split by its predictor's split
  // treatment. Takes ownership of `rule` (null is ignored).
  TREEOUT_HIDDEN void AddSplit(const char* numberFormat,
                               tree_800::SplitRule* rule, XMLElement& parent);
  TREEOUT_HIDDEN void AddDiscreteSplit(const char* numberFormat,
                                       const tree_800::SplitRule& rule,
                                       XMLElement& parent);
  TREEOUT_HIDDEN void AddScaleSplit(const char* numberFormat,
                                    const tree_800::SplitRule& rule,
                                    XMLElement& parent);
  TREEOUT_HIDDEN void AddMappedDiscreteValues(const char* numberFormat,
                                              const mdt_800::Variable& variable,
                                              const tree_800::NValueSet& set,
                                              XMLElement& parent);
  TREEOUT_HIDDEN void AddMappedOrdinalValue(const char* numberFormat,
                                            const mdt_800::Variable& variable,
                                            double value, int position,
                                            bool leftOpen, XMLElement& parent);
  TREEOUT_HIDDEN void AddValuePercentage(const mdt_800::Variable& variable,
                                         int category, double fraction,
                                         XMLElement& parent);
  // The text that stands for `code` of `variable`: the number itself
  // without an encoder, else the first value of what the code decodes to
  // ("" when it decodes to nothing). `numberFormat` is not used. Valid
  // until the next decode of the call.
  TREEOUT_HIDDEN CodeText DecodeFirstValue(const mdt_800::Variable& variable,
                                           double code,
                                           const char* numberFormat) const;
  // The text of a scale split's value: DecodeFirstValue's, or exact with
  // exact split values.
  TREEOUT_HIDDEN std::string SplitValueText(const mdt_800::Variable& variable,
                                            double value,
                                            const char* numberFormat) const;
  const tree_800::TreeAlgorithmBase* tree_ = nullptr;  // borrowed
  tree_800::AlgSettings* settings_ = nullptr;          // owned
  const mdt_800::ModelMetadata* metadata_ = nullptr;   // borrowed
  // Per predictor and then for the target, the codes the tree uses.
  std::vector<std::vector<double>> categoryIndex_;
  // Texts of codes decoded in the current call; null outside a call.
  DecodeCache* decodeCache_ = nullptr;  // borrowed from the call
  DocumentOptions options_;
};

}  // namespace TreeOut_800

#endif  // TREEOUT_XML_OUTPUT_ADAPTER_H_
