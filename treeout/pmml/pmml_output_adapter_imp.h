// The implementation behind PMMLOutputAdapter: the settings, the state of
// the current or last call, and one builder per element of the PMML
// document. Internal to the library and not installed: hosts reach it
// through the handle. Its public operations are exported; its builders are
// not (TREEOUT_HIDDEN).
#ifndef TREEOUT_TREEOUT_PMML_PMML_OUTPUT_ADAPTER_IMP_H_
#define TREEOUT_TREEOUT_PMML_PMML_OUTPUT_ADAPTER_IMP_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "treeout/common/export.h"
#include "treeout/document_options.h"
#include "treeout/tree/tree_model.h"
#include "xmlu/xml_name.h"

namespace KnTree_800 {
class Transcoder;
}  // namespace KnTree_800

namespace mdt_800 {
class Interval;
class MissingValues;
class ModelMetadata;
class Variable;
class Variant;
}  // namespace mdt_800

namespace tree_800 {
class AlgSettings;
class PriorsImp;
class SplitRule;
class ValueSet;
}  // namespace tree_800

namespace xmlu_800 {
class XMLElement;
struct XMLFormat;
class XMLStorage;
}  // namespace xmlu_800

namespace TreeOut_800 {

class DecodeCache;
class DistinctTexts;
class DocumentSink;
class ElementStream;
struct CodeText;
struct ListedCategoryCache;
class NodeScope;
struct RuleCategories;
struct RuleCategoryCache;

// Holds the settings of one adapter and writes its documents. Copies take
// the settings and the state of the last call, with a clone of the settings
// copy of their own.
class TREEOUT_EXPORT PMMLOutputAdapterImp {
 public:
  PMMLOutputAdapterImp();
  PMMLOutputAdapterImp(const PMMLOutputAdapterImp& other);
  PMMLOutputAdapterImp& operator=(const PMMLOutputAdapterImp& other);
  virtual ~PMMLOutputAdapterImp();

  // As PMMLOutputAdapter::GeneratePMML.
  virtual void GeneratePMML(std::ostream& out,
                            const tree_800::TreeAlgorithmBase& tree,
                            const mdt_800::ModelMetadata* metadata,
                            tree_800::DataSample sample);
  // As PMMLOutputAdapter::GenerateStatXML. Leaves the state of the last
  // GeneratePMML as it was.
  virtual void GenerateStatXML(
      std::ostream& out, const tree_800::TreeAlgorithmBase& tree,
      const mdt_800::ModelMetadata* metadata,
      const std::map<std::string, std::string>& parameters);

  // As the handle's setters and getters.
  void SetAlgorithmName(const std::string& name);
  void SetApplicationName(const std::string& name);
  void SetApplicationVersion(const std::string& version);
  void SetCopyRight(const std::string& copyright);
  std::string GetAlgorithmName() const;
  std::string GetApplicationName() const;
  std::string GetApplicationVersion() const;
  std::string GetCopyRight() const;
  void SetRandomNumber(long number);
  // Borrowed; null switches transcoding off.
  void UseTranscoder(const KnTree_800::Transcoder* transcoder);
  // The document forms, as PMMLOutputAdapter's.
  void SetDocumentOptions(const DocumentOptions& options);
  DocumentOptions GetDocumentOptions() const;

 private:
  using XMLElement = xmlu_800::XMLElement;
  using XMLFormat = xmlu_800::XMLFormat;
  using DataSample = tree_800::DataSample;

  // Header.
  TREEOUT_HIDDEN void AddHeader(XMLElement& root);
  TREEOUT_HIDDEN void AddApplication(XMLElement& header);
  // The model identifier text of PMML and StatXML, in the classic locale
  // ("12345" by default).
  TREEOUT_HIDDEN std::string GetStrRandomNumber() const;

  // Data dictionary, written straight into `sink` between the root's tags:
  // streamed field by field and value by value. Field indexes are predictor
  // indexes, -1 for the target and -2 for a weight field.
  TREEOUT_HIDDEN void AddDataDictionary(XMLFormat& format, DocumentSink& sink);
  TREEOUT_HIDDEN void AddDataField(const mdt_800::Variable& field, int index,
                                   bool isTarget, XMLFormat& format,
                                   DocumentSink& sink);
  TREEOUT_HIDDEN void AddFlagExtension(const mdt_800::Variable& field,
                                       XMLElement& dataField);
  TREEOUT_HIDDEN void HandleMissingValueRange(
      const mdt_800::MissingValues& missing, XMLElement& dataField);
  TREEOUT_HIDDEN void HandleMissingValues(const mdt_800::Variable& field,
                                          const mdt_800::MissingValues& missing,
                                          XMLElement& dataField);
  TREEOUT_HIDDEN void AddInterval(const mdt_800::Interval& interval,
                                  XMLElement& parent);
  TREEOUT_HIDDEN void AddValue(const mdt_800::Variable& field,
                               const mdt_800::Variant& value, bool missing,
                               XMLElement& dataField);
  TREEOUT_HIDDEN bool IsHasTrimingSpaceValue(int index,
                                             const mdt_800::Variable& field);
  // The values a categorical field lists, as the data dictionary and the
  // outputs walk them.
  TREEOUT_HIDDEN std::vector<mdt_800::Variant> CategoryValues(
      int index, const mdt_800::Variable& field);
  // Takes each value in turn; false stops the walk.
  using CategoryVisitor = std::function<bool(const mdt_800::Variant& value)>;
  // Calls `visit` with each value CategoryValues lists, in order, without
  // keeping them, until it returns false. Returns false when it stopped.
  TREEOUT_HIDDEN bool ForEachCategoryValue(int index,
                                           const mdt_800::Variable& field,
                                           const CategoryVisitor& visit);
  // Same for the values ListedCategoryValues lists.
  TREEOUT_HIDDEN bool ForEachListedCategory(int index,
                                            const mdt_800::Variable& field,
                                            const CategoryVisitor& visit);
  // The text that stands for `code` of `field`, valid until the next decode
  // of the call. `format` is not used.
  TREEOUT_HIDDEN CodeText DecodeFirstValue(const mdt_800::Variable& field,
                                           double code,
                                           const char* format) const;

  // TreeModel, written straight into `sink` between the root's tags: its
  // node tree is streamed like the Tree XML's.
  TREEOUT_HIDDEN void AddTreeModel(DataSample sample, XMLFormat& format,
                                   DocumentSink& sink);
  // `functionName` is not written.
  TREEOUT_HIDDEN void AddModelIDExtension(std::string_view functionName,
                                          XMLElement& treeModel);
  TREEOUT_HIDDEN void AddRiskExtension(XMLElement& treeModel);
  TREEOUT_HIDDEN void AddMiningSchema(XMLElement& treeModel);
  TREEOUT_HIDDEN void AddMiningField(const mdt_800::Variable& field,
                                     bool isTarget, XMLElement& schema);
  // The Output, streamed field by field as the next child of `treeModel`.
  TREEOUT_HIDDEN void AddOutputs(ElementStream& treeModel, XMLFormat& format,
                                 DocumentSink& sink);

  // Model statistics.
  TREEOUT_HIDDEN void AddModelStats(XMLElement& treeModel, DataSample sample);
  TREEOUT_HIDDEN void AddUnivariateStats(const mdt_800::Variable& field,
                                         int index, XMLElement& stats,
                                         DataSample sample);
  TREEOUT_HIDDEN void AddCounts(XMLElement& parent);
  TREEOUT_HIDDEN void AddNumericInfo(int index, XMLElement& parent);

  // A new element in the storage of the current call (or node), which owns
  // it.
  TREEOUT_HIDDEN XMLElement* NewElement(xmlu_800::XMLName name);
  // Same, referring to the literal `name`.
  template <std::size_t N>
  XMLElement* NewElement(const char (&name)[N]) {
    return NewElement(xmlu_800::XMLName(name));
  }

  // Node tree. Each AddNode builds one "Node" without its child nodes. The root
  // form writes "True" as predicate; the child form the predicate of `branch`
  // of the parent's rules. `split` is the node's own primary split (null for a
  // terminal node or a node without one), borrowed for the call.
  TREEOUT_HIDDEN XMLElement* AddNode(const tree_800::Node& node,
                                     const tree_800::SplitRule* split,
                                     DataSample sample);
  TREEOUT_HIDDEN XMLElement* AddNode(
      const tree_800::Node& node, const tree_800::SplitRule* split,
      const tree_800::Node& parent, const tree_800::SplitRule& parentSplit,
      int branch, const std::vector<tree_800::SplitRule*>& parentSurrogates,
      bool isDefault, DataSample sample);
  // The builder the node tree writer calls for every node: the node's
  // elements are made in `storage`.
  TREEOUT_HIDDEN XMLElement* BuildNode(const tree_800::Node& node,
                                       const NodeScope* parent, int branch,
                                       std::unique_ptr<NodeScope>& childScope,
                                       xmlu_800::XMLStorage& storage,
                                       DataSample sample);
  // The score, record count and id attributes of a node.
  TREEOUT_HIDDEN void AddNodeAttributes(const tree_800::Node& node,
                                        XMLElement& element, DataSample sample);
  TREEOUT_HIDDEN void AddScoreDistribution(const mdt_800::Variable& target,
                                           const tree_800::Node& node,
                                           XMLElement& element,
                                           DataSample sample);
  TREEOUT_HIDDEN void AddClsDistribution(const mdt_800::Variable& target,
                                         const tree_800::ClsInfo& info,
                                         XMLElement& element);
  TREEOUT_HIDDEN void AddRegDistribution(const mdt_800::Variable& target,
                                         const tree_800::RegInfo& info,
                                         XMLElement& element);
  // The number of nodes of `tree` (0 without a root).
  TREEOUT_HIDDEN int GetCountOfNodes(
      const tree_800::TreeAlgorithmBase& tree) const;
  // Adds the number of nodes below `node` to `count`.
  TREEOUT_HIDDEN void IncreaseCountOfNodes(int& count,
                                           const tree_800::Node& node) const;

  // Predicates. `parent` is the node whose children the conditions choose
  // between: a rule's missing-value branch routes records only when it
  // leads to one of its children (not to a null child).
  TREEOUT_HIDDEN void AddCompoundPredicate(
      const tree_800::SplitRule& parentSplit, int branch,
      const std::vector<tree_800::SplitRule*>& surrogates, bool isDefault,
      const tree_800::Node& parent, XMLElement& element);
  // The condition of `branch` of `rule`, or null when the rule names no
  // predictor of the metadata. When the rule sends missing values to
  // another child of `parent`, the condition is false for them, so that no
  // later surrogate or default takes them from that branch.
  TREEOUT_HIDDEN XMLElement* BuildBranchCondition(
      const tree_800::SplitRule& rule, int branch,
      const tree_800::Node& parent);
  // `set` is borrowed and may be null.
  TREEOUT_HIDDEN XMLElement* buildCompoundPredicate(
      const tree_800::ValueSet* set, const std::string& fieldName, bool ordered,
      const mdt_800::Variable& field, bool missing);
  // `op` is a constant of the vocabulary; `value` is plain when the caller
  // knows it to be (xmlu_800::IsPlainText).
  TREEOUT_HIDDEN void AddPredicate(const std::string& fieldName,
                                   std::string_view op, std::string_view value,
                                   XMLElement& parent, bool plainValue = false);
  TREEOUT_HIDDEN void AddTrue(XMLElement& parent);
  TREEOUT_HIDDEN void AddFalse(XMLElement& parent);

  // Vendor extensions.
  // `split` as for AddNode.
  TREEOUT_HIDDEN void AddNodeExtension(const tree_800::Node& node,
                                       const tree_800::SplitRule* split,
                                       XMLElement& element, DataSample sample);
  TREEOUT_HIDDEN void AddXRegInfo(const tree_800::RegInfo& info,
                                  XMLElement& xNode);
  TREEOUT_HIDDEN void AddXNodeStats(const tree_800::SplitRule& rule,
                                    XMLElement& xNode);
  TREEOUT_HIDDEN void AddXTreeModel(XMLElement& parent);
  TREEOUT_HIDDEN void AddXPriors(XMLElement& xTreeModel);
  TREEOUT_HIDDEN void AddXPriorValue(const tree_800::PriorsImp& priors,
                                     int category, XMLElement& xPriors);
  TREEOUT_HIDDEN void AddPredictorImportanceList(XMLElement& xTreeModel);
  TREEOUT_HIDDEN void AddPredictorImportance(
      std::map<std::uint64_t, double>::const_iterator entry, XMLElement& list);

  // Scoring forms beyond the standard document (scoring_forms.cpp), each
  // used only when its option is on.
  // The text of a cut value or interval end of `field`: exact when exact
  // split values are asked for, else DecodeFirstValue's.
  TREEOUT_HIDDEN std::string SplitValueText(const mdt_800::Variable& field,
                                            double value);
  // The categories a DataField lists: every declared one with declared
  // categories, else CategoryValues.
  TREEOUT_HIDDEN std::vector<mdt_800::Variant> ListedCategoryValues(
      int index, const mdt_800::Variable& field);
  // CategoryValues, then every value of the field's decode table and of its
  // `values` that is not listed yet.
  TREEOUT_HIDDEN std::vector<mdt_800::Variant> DeclaredCategoryValues(
      int index, const mdt_800::Variable& field);
  // True when `rule` is a nominal rule that leaves a listed category of its
  // predictor in none of its branches.
  TREEOUT_HIDDEN bool RuleLeavesCategoryUnnamed(
      const tree_800::SplitRule& rule);
  // True when that holds for `parentSplit` or one of `surrogates`.
  TREEOUT_HIDDEN bool LeavesCategoryUnnamed(
      const tree_800::SplitRule& parentSplit,
      const std::vector<tree_800::SplitRule*>& surrogates);
  // True when the surrogate predicate of the children of `parent` routes
  // a record differently as a comparison with a missing value is read as
  // unknown or as false: when the first of the rules that names a
  // predictor has no missing-value branch leading to a child.
  TREEOUT_HIDDEN bool DependsOnMissingReading(
      const tree_800::SplitRule& parentSplit,
      const std::vector<tree_800::SplitRule*>& surrogates,
      const tree_800::Node& parent) const;
  // The predicate of `branch` that sends a record which a rule cannot place
  // (a missing value, and with `unnamedPasses` a category no branch of a
  // nominal rule names) on to the next rule, and past the last to the
  // default child; every part of it is true or false, never unknown.
  // Appended to `element`.
  TREEOUT_HIDDEN void AddMissingRoutedPredicate(
      const tree_800::SplitRule& parentSplit, int branch,
      const std::vector<tree_800::SplitRule*>& surrogates, bool isDefault,
      const tree_800::Node& parent, bool unnamedPasses, XMLElement& element);
  // True when `rule` places the record in `branch`; false for a missing
  // value unless the rule's missing-value branch is `branch`. With
  // `unnamedPasses`, a nominal rule's missing-value branch takes the
  // categories that no branch names too.
  TREEOUT_HIDDEN XMLElement* BuildTakingCondition(
      const tree_800::SplitRule& rule, int branch, bool unnamedPasses);
  // True when `rule` cannot place the record (a missing value, and with
  // `unnamedPasses` an unnamed category); null when it places every
  // record.
  TREEOUT_HIDDEN XMLElement* BuildPassingCondition(
      const tree_800::SplitRule& rule, const tree_800::Node& parent,
      bool unnamedPasses);
  // The texts of the categories in `rule`'s branch `branch`, each once, in
  // order.
  TREEOUT_HIDDEN DistinctTexts
  NamedCategoryTexts(const tree_800::SplitRule& rule, int branch);
  // What the forms know of `rule`, its texts of every branch worked out on
  // first use: kept in the cache of the rule's node while its children are
  // written, or in `local` outside that.
  TREEOUT_HIDDEN RuleCategories& NamedCategories(
      const tree_800::SplitRule& rule, RuleCategories& local);
  // The distinct texts of the categories ListedCategoryValues lists for
  // `predictor`, worked out once a document (or into `local` outside one).
  TREEOUT_HIDDEN const DistinctTexts& ListedCategoryTexts(int predictor,
                                                          DistinctTexts& local);
  // "isIn" (or "isNotIn") the `texts` of `field`: one SimpleSetPredicate,
  // or equal (notEqual) predicates for texts an Array cannot hold.
  TREEOUT_HIDDEN XMLElement* BuildSetCondition(
      const mdt_800::Variable& field, const std::vector<std::string>& texts,
      bool isIn);
  // An "isMissing" SimplePredicate on `fieldName`.
  TREEOUT_HIDDEN XMLElement* NewIsMissing(const std::string& fieldName);
  // Whether the predictor of `rule` is a field of the metadata.
  TREEOUT_HIDDEN bool NamesPredictor(const tree_800::SplitRule& rule) const;

  // What the setters set. Every option lives here, so that copying the
  // adapter takes each one without a list of its own.
  struct Options {
    const KnTree_800::Transcoder* transcoder = nullptr;  // borrowed
    bool randomNumberSet = false;
    std::int32_t randomNumber = 12345;
    std::string algorithmName;
    std::string applicationVersion;
    std::string applicationName;
    std::string copyright;
    bool copyrightSet = false;
    DocumentOptions scoring;
  };

  const tree_800::TreeAlgorithmBase* tree_ = nullptr;  // borrowed
  tree_800::AlgSettings* settings_ = nullptr;          // owned
  const mdt_800::ModelMetadata* metadata_ = nullptr;   // borrowed
  // Predictor indexes of the last document's mining schema, in first-use
  // order.
  std::vector<std::int32_t> usedPredictors_;
  // Per predictor and then for the target, the codes the tree uses.
  std::vector<std::vector<double>> categoryIndex_;
  Options options_;
  // Texts of codes decoded in the current call; null outside a call.
  DecodeCache* decodeCache_ = nullptr;  // borrowed from the call
  // Where the elements the builders make live: the document's storage, or
  // the current node's while a node is built; null outside a call. Every
  // element a builder makes, also one it returns to its caller, is owned
  // by it from the start.
  xmlu_800::XMLStorage* storage_ = nullptr;  // borrowed from the call
  // The scoring forms' category texts of the current call; null outside a
  // call.
  ListedCategoryCache* listedCategories_ = nullptr;  // borrowed from the call
  // Those of the rules of the node whose child is being built; null
  // outside that.
  RuleCategoryCache* ruleCategories_ = nullptr;  // borrowed from the node
};

}  // namespace TreeOut_800

#endif  // TREEOUT_TREEOUT_PMML_PMML_OUTPUT_ADAPTER_IMP_H_
