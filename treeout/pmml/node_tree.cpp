// The node tree of the PMML TreeModel: one "Node" per node of the tree,
// nested as the tree is.
//   <Node score="yes" recordCount="100" id="1" defaultChild="2">
//   <Extension><X-Node><X-NodeStats chiSquare="12.5"/></X-Node></Extension>
//   <True/>
//   <ScoreDistribution recordCount="60" value="yes" probability="0.6"
//                      confidence="0.6">
//   <Extension extender="..." name="probability" value="0.6"/>
//   </ScoreDistribution>
//   <Node score="yes" recordCount="70" id="2">
//   <CompoundPredicate booleanOperator="surrogate">...</CompoundPredicate>
//   ...
//   </Node>
//   </Node>
// The nodes are streamed one element at a time by the shared node tree
// writer; a node's split rules stay alive in its scope until all of its
// children, whose predicates are made from them, are written.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "treeout/metadata/model_metadata.h"
#include "treeout/metadata/variable.h"
#include "treeout/pmml/category_texts.h"
#include "treeout/pmml/pmml_elements.h"
#include "treeout/pmml/pmml_output_adapter_imp.h"
#include "treeout/pmml/pmml_vocabulary.h"
#include "treeout/shared/node_tree_writer.h"
#include "treeout/shared/scoped_pointer.h"
#include "treeout/tree/node_iterator.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/tree_model.h"
#include "xmlu/xml_element.h"
#include "xmlu/xml_storage.h"

namespace TreeOut_800 {

namespace S = pmml_strings;
namespace T = pmml_texts;

namespace {

// The split rules of a node with children, kept while its children are
// written.
class SplitScope : public NodeScope {
 public:
  ~SplitScope() override {
    for (tree_800::SplitRule* surrogate : surrogates) delete surrogate;
  }
  const tree_800::Node* node = nullptr;          // whose children these are
  std::unique_ptr<tree_800::SplitRule> primary;  // never null
  std::vector<tree_800::SplitRule*> surrogates;  // owned, may hold nulls
  int biggestChild = -1;
  // What the scoring forms work out of these rules for the children.
  mutable RuleCategoryCache ruleCategories;
};

}  // namespace

xmlu_800::XMLElement* PMMLOutputAdapterImp::BuildNode(
    const tree_800::Node& node, const NodeScope* parent, int branch,
    std::unique_ptr<NodeScope>& childScope, xmlu_800::XMLStorage& storage,
    DataSample sample) {
  const ScopedPointer<xmlu_800::XMLStorage> nodeStorage(storage_, storage);
  const auto* rules = static_cast<const SplitScope*>(parent);
  // The root has no parent's rules: an empty cache that no rule uses.
  RuleCategoryCache none;
  const ScopedPointer<RuleCategoryCache> ruleScope(
      ruleCategories_, rules != nullptr ? rules->ruleCategories : none);
  const int children = node.GetChildCount();
  // The primary split is taken once: the node's extension reports it and its
  // children's predicates are made from it.
  std::unique_ptr<tree_800::SplitRule> primary(
      children >= 1 ? node.GetSplitRule(0) : nullptr);
  XMLElement* const element =
      rules == nullptr
          ? AddNode(node, primary.get(), sample)
          : AddNode(node, primary.get(), *rules->node, *rules->primary, branch,
                    rules->surrogates, branch == rules->biggestChild, sample);
  if (children < 1) return element;

  auto scope = std::make_unique<SplitScope>();
  scope->node = &node;
  // A node without a primary split still routes: every condition of its
  // children is then one of the surrogates or the closing True/False.
  scope->primary.reset(primary != nullptr ? primary.release()
                                          : new tree_800::SplitRule);
  const int surrogates = node.GetSurrogateCount();
  scope->surrogates.reserve(surrogates > 0 ? surrogates : 0);
  for (int i = 0; i < surrogates; ++i) {
    scope->surrogates.push_back(node.GetSurrogate(i));
  }
  scope->biggestChild = node.GetBiggestChild();
  if (scope->biggestChild >= 0 && scope->biggestChild < children) {
    if (const tree_800::Node* biggest = node.GetChild(scope->biggestChild)) {
      pmml::SetAttribute(*element, T::kDefaultChild,
                         static_cast<double>(biggest->GetNodeId()));
    }
  }
  childScope = std::move(scope);
  return element;
}

xmlu_800::XMLElement* PMMLOutputAdapterImp::AddNode(
    const tree_800::Node& node, const tree_800::SplitRule* split,
    DataSample sample) {
  XMLElement* const element = NewElement(T::kNode);
  AddNodeExtension(node, split, *element, sample);
  AddTrue(*element);
  AddScoreDistribution(*metadata_->GetTargetVariable(), node, *element, sample);
  AddNodeAttributes(node, *element, sample);
  return element;
}

xmlu_800::XMLElement* PMMLOutputAdapterImp::AddNode(
    const tree_800::Node& node, const tree_800::SplitRule* split,
    const tree_800::Node& parent, const tree_800::SplitRule& parentSplit,
    int branch, const std::vector<tree_800::SplitRule*>& parentSurrogates,
    bool isDefault, DataSample sample) {
  XMLElement* const element = NewElement(T::kNode);
  AddNodeExtension(node, split, *element, sample);
  AddCompoundPredicate(parentSplit, branch, parentSurrogates, isDefault, parent,
                       *element);
  AddScoreDistribution(*metadata_->GetTargetVariable(), node, *element, sample);
  AddNodeAttributes(node, *element, sample);
  return element;
}

void PMMLOutputAdapterImp::AddNodeAttributes(const tree_800::Node& node,
                                             XMLElement& element,
                                             DataSample sample) {
  const bool exact = options_.scoring.exactNumbers;
  // A node without statistics for the sample has no score to give; the
  // attribute is optional.
  if (tree_->IsClassification()) {
    if (const tree_800::ClsInfo* info = node.GetClsInfo(sample)) {
      pmml::SetAttribute(
          element, T::kScore,
          DecodeFirstValue(*metadata_->GetTargetVariable(),
                           info->GetPredictedCategory(), T::kNumberFormat));
    }
  } else if (const tree_800::RegInfo* info = node.GetRegInfo(sample)) {
    pmml::SetNumber(element, T::kScore, info->GetPrediction(), exact);
  }
  pmml::SetNumber(element, T::kRecordCount, node.GetCount(sample), exact);
  // The id is unsigned: ids above 2^31 stay positive.
  pmml::SetAttribute(element, T::kId, static_cast<double>(node.GetNodeId()));
}

void PMMLOutputAdapterImp::AddScoreDistribution(const mdt_800::Variable& target,
                                                const tree_800::Node& node,
                                                XMLElement& element,
                                                DataSample sample) {
  if (const tree_800::ClsInfo* info = node.GetClsInfo(sample)) {
    AddClsDistribution(target, *info, element);
  }
  if (const tree_800::RegInfo* info = node.GetRegInfo(sample)) {
    AddRegDistribution(target, *info, element);
  }
}

void PMMLOutputAdapterImp::AddClsDistribution(const mdt_800::Variable& target,
                                              const tree_800::ClsInfo& info,
                                              XMLElement& element) {
  const bool exact = options_.scoring.exactNumbers;
  const int categories = info.GetCategoryCount();
  for (int i = 0; i < categories; ++i) {
    XMLElement* score = element.AddNewChild(T::kScoreDistribution);
    pmml::SetNumber(*score, T::kRecordCount, info.GetCategoryFrequency(i),
                    exact);
    // Category i is the target value whose code is i.
    pmml::SetAttribute(*score, S::kValue,
                       DecodeFirstValue(target, i, T::kNumberFormat));
    const double probability = info.GetCategoryProbability(i);
    // A negative probability (or NaN) means there is none.
    if (!(probability >= 0)) continue;
    pmml::SetNumber(*score, T::kProbability, probability, exact);
    pmml::SetNumber(*score, T::kConfidence, probability, exact);
    XMLElement* extension = score->AddNewChild(pmml::Name(S::kExtension));
    pmml::SetConstant(*extension, S::kExtender, S::kExtenderDomain);
    pmml::SetConstant(*extension, S::kName, T::kProbability);
    pmml::SetNumber(*extension, S::kValue, probability, exact);
  }
}

void PMMLOutputAdapterImp::AddRegDistribution(
    const mdt_800::Variable& /*target*/, const tree_800::RegInfo& info,
    XMLElement& element) {
  const int entries = info.GetDistributionCount();
  for (int i = 0; i < entries; ++i) {
    XMLElement* score = element.AddNewChild(T::kScoreDistribution);
    pmml::SetAttribute(*score, S::kValue, static_cast<double>(i));
    pmml::SetNumber(*score, T::kRecordCount, info.GetDistributionFrequency(i),
                    options_.scoring.exactNumbers);
  }
}

xmlu_800::XMLElement* PMMLOutputAdapterImp::NewElement(xmlu_800::XMLName name) {
  return storage_->NewElement(std::move(name));
}

int PMMLOutputAdapterImp::GetCountOfNodes(
    const tree_800::TreeAlgorithmBase& tree) const {
  const tree_800::Node* root = tree.GetRoot();
  if (root == nullptr) return 0;
  int count = 1;
  IncreaseCountOfNodes(count, *root);
  return count;
}

void PMMLOutputAdapterImp::IncreaseCountOfNodes(
    int& count, const tree_800::Node& node) const {
  tree_800::PrefixWalk walk(&node);
  while (walk.Next()) {
    // `node` itself is not below it.
    if (walk.entering() && walk.depth() > 0) ++count;
  }
}

}  // namespace TreeOut_800
