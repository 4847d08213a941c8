// The node tree of the Tree XML and its splits.
//   <ClsTree>
//   <ClsNode Count="100" Id="1" BiggestChild="0">
//   <Value>yes</Value>
//   <ValuePercentage Percent="25">
//   <Value>no</Value>
//   </ValuePercentage>
//   <DiscreteSplit VarName="region" MissingValueMapping="-1">
//   <MappedDiscreteValues>
//   <Value>north</Value>
//   </MappedDiscreteValues>
//   </DiscreteSplit>
//   <ScaleSplit VarName="age" MissingValueMapping="1" TopIntervalMapping="1">
//   <MappedOrdinalValue MappedChildPosition="0" LeftOpenInterval="1">
//   <Value>40</Value>
//   </MappedOrdinalValue>
//   </ScaleSplit>
//   <ClsTerminalNode Count="25" Id="2">...</ClsTerminalNode>
//   </ClsNode>
//   </ClsTree>
// and the same with RegTree, RegNode and RegTerminalNode, whose statistics
// are attributes. Branch numbers are written with "%d", every other number
// as "%.15g" (or, with exact numbers and exact split values, in the text
// that reads back as the same double).
//
// The nodes are not kept as one element tree: they are streamed one node
// element at a time by the shared node tree writer.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/round_trip_number_text.h"
#include "treeout/common/number_text.h"
#include "treeout/metadata/encoder.h"
#include "treeout/metadata/encoding_set.h"
#include "treeout/metadata/encoding_sets.h"
#include "treeout/metadata/model_metadata.h"
#include "treeout/metadata/variable.h"
#include "treeout/shared/decode_cache.h"
#include "treeout/shared/document_sink.h"
#include "treeout/shared/first_value_text.h"
#include "treeout/shared/node_tree_writer.h"
#include "treeout/shared/number_attribute.h"
#include "treeout/tree/alg_settings.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/tree_model.h"
#include "treeout/tree/value_set.h"
#include "treeout/xml/category_index.h"
#include "treeout/xml_output_adapter.h"
#include "xmlu/xml_element.h"
#include "xmlu/xml_format.h"
#include "xmlu/xml_storage.h"

namespace TreeOut_800 {

namespace {

constexpr char kNumberFormat[] = "%.15g";

// Branch numbers are plain integers, not values: "%d", which to_chars
// writes alike without a format to parse.
std::string BranchText(int branch) {
  char text[16];
  const std::to_chars_result end =
      std::to_chars(text, text + sizeof text, branch);
  return std::string(text, end.ptr);
}

// Creates a split element with the attributes every split starts with and
// appends it to `parent`, which owns it.
template <std::size_t N>
xmlu_800::XMLElement* AddSplitElement(const char (&name)[N],
                                      const mdt_800::Variable& variable,
                                      const tree_800::SplitRule& rule,
                                      DecodeCache& cache,
                                      xmlu_800::XMLElement& parent) {
  xmlu_800::XMLElement* split = parent.AddNewChild(name);
  const std::string& varName = variable.GetName();
  if (cache.PlainName(varName)) {
    split->AddPlainAttribute("VarName", varName);
  } else {
    split->AddAttribute("VarName", varName);
  }
  // Branch numbers are digits: nothing to escape.
  split->AddPlainAttribute("MissingValueMapping",
                           BranchText(rule.GetMissingBranch()));
  return split;
}

// The text that stands for a code by the first set it decodes to; see
// DecodeFirstValue. Values keep their own type (an interval without a right
// end gives ""), unlike PMML's.
std::string DecodeFirstText(const mdt_800::EncodingSet& first) {
  return FirstValueText(first, kTreeXMLFirstValue);
}

// The same with doubles in round-trip text, for exact split values.
std::string ExactFirstText(const mdt_800::EncodingSet& first) {
  return FirstValueText(first, {&KnTree_800::RoundTripNumberText, true});
}

// Appends a node statistic: in the text that reads back as the same double
// when `exact`, else as "%.15g".
template <std::size_t N>
void AddNumber(xmlu_800::XMLElement& element, const char (&name)[N],
               double value, bool exact) {
  AddNumberAttribute(element, xmlu_800::XMLName(name), value, exact);
}

// A branch's interval, kept until the intervals are sorted.
struct BranchInterval {
  std::unique_ptr<tree_800::OValueSet> interval;
  int branch;
};

}  // namespace

void XMLOutputAdapter::AddTree(DocumentSink& sink, XMLFormat& format) {
  if (tree_->IsClassification()) {
    AddClsTree(sink, format);
  } else {
    AddRegTree(sink, format);
  }
}

void XMLOutputAdapter::AddClsTree(DocumentSink& sink, XMLFormat& format) {
  XMLElement treeElement("ClsTree");
  treeElement.SerializeOpen(sink.text(), format);
  WriteNodeTree(
      *tree_->GetRoot(),
      [this](const tree_800::Node& node, const NodeScope*, int,
             std::unique_ptr<NodeScope>&, xmlu_800::XMLStorage& storage) {
        return AddClsNode(node, storage);
      },
      format, sink);
  treeElement.SerializeClose(sink.text(), format);
}

void XMLOutputAdapter::AddRegTree(DocumentSink& sink, XMLFormat& format) {
  XMLElement treeElement("RegTree");
  treeElement.SerializeOpen(sink.text(), format);
  WriteNodeTree(
      *tree_->GetRoot(),
      [this](const tree_800::Node& node, const NodeScope*, int,
             std::unique_ptr<NodeScope>&, xmlu_800::XMLStorage& storage) {
        return AddRegNode(node, storage);
      },
      format, sink);
  treeElement.SerializeClose(sink.text(), format);
}

xmlu_800::XMLElement* XMLOutputAdapter::AddClsNode(
    const tree_800::Node& node, xmlu_800::XMLStorage& storage) {
  const bool inner = node.GetChildCount() >= 1;
  XMLElement* element = inner ? storage.NewElement("ClsNode")
                              : storage.NewElement("ClsTerminalNode");
  const mdt_800::Variable& target = *metadata_->GetTargetVariable();
  // A node without statistics still gets its counts and splits.
  if (const tree_800::ClsInfo* info =
          node.GetClsInfo(tree_800::kLearningSample)) {
    AddValue(
        DecodeFirstValue(target, info->GetPredictedCategory(), kNumberFormat),
        *element);
    const int categories = info->GetCategoryCount();
    for (int i = 0; i < categories; ++i) {
      AddValuePercentage(target, i, info->GetCategoryProportion(i), *element);
    }
  }
  AddNodeCounts(node, *element);
  if (inner) AddSplits(kNumberFormat, node, *element);
  return element;
}

xmlu_800::XMLElement* XMLOutputAdapter::AddRegNode(
    const tree_800::Node& node, xmlu_800::XMLStorage& storage) {
  const bool inner = node.GetChildCount() >= 1;
  XMLElement* element = inner ? storage.NewElement("RegNode")
                              : storage.NewElement("RegTerminalNode");
  if (const tree_800::RegInfo* info =
          node.GetRegInfo(tree_800::kLearningSample)) {
    const bool exact = options_.exactNumbers;
    AddNumber(*element, "Prediction", info->GetPrediction(), exact);
    const double deviation = info->GetStdDev();
    if (deviation != tree_800::SystemMissingValue()) {
      AddNumber(*element, "Deviation", deviation, exact);
    }
  }
  AddNodeCounts(node, *element);
  if (inner) AddSplits(kNumberFormat, node, *element);
  return element;
}

void XMLOutputAdapter::AddNodeCounts(const tree_800::Node& node,
                                     XMLElement& element) {
  AddNumber(element, "Count", node.GetCount(tree_800::kLearningSample),
            options_.exactNumbers);
  // The id is unsigned: ids above 2^31 stay positive.
  element.AddAttribute("Id", static_cast<double>(node.GetNodeId()));
  if (node.GetChildCount() >= 1) {
    element.AddAttribute("BiggestChild",
                         static_cast<double>(node.GetBiggestChild()));
  }
}

void XMLOutputAdapter::AddSplits(const char* numberFormat,
                                 const tree_800::Node& node,
                                 XMLElement& parent) {
  AddSplit(numberFormat, node.GetSplitRule(0), parent);
  const int surrogates = node.GetSurrogateCount();
  for (int i = 0; i < surrogates; ++i) {
    AddSplit(numberFormat, node.GetSurrogate(i), parent);
  }
}

void XMLOutputAdapter::AddSplit(const char* numberFormat,
                                tree_800::SplitRule* rule, XMLElement& parent) {
  const std::unique_ptr<tree_800::SplitRule> owned(rule);
  if (rule == nullptr || rule->GetImp() == nullptr) return;
  // A rule must name a predictor of the metadata to be written at all.
  const int predictor = rule->GetVariable();
  if (predictor < 0 || static_cast<std::size_t>(predictor) >=
                           metadata_->GetPredictors().size()) {
    return;
  }
  if (SplitChoice(settings_, predictor) != kNominalChoice) {
    AddScaleSplit(numberFormat, *rule, parent);
  } else {
    AddDiscreteSplit(numberFormat, *rule, parent);
  }
}

void XMLOutputAdapter::AddDiscreteSplit(const char* numberFormat,
                                        const tree_800::SplitRule& rule,
                                        XMLElement& parent) {
  const mdt_800::Variable& variable =
      metadata_->GetPredictors()[rule.GetVariable()];
  XMLElement* split =
      AddSplitElement("DiscreteSplit", variable, rule, *decodeCache_, parent);
  const int branches = rule.GetBranchCount();
  for (int b = 0; b < branches; ++b) {
    const std::unique_ptr<tree_800::ValueSet> set(rule.GetValueSet(b));
    // Only category lists can be listed; an interval here has no codes.
    if (const auto* codes =
            dynamic_cast<const tree_800::NValueSet*>(set.get())) {
      AddMappedDiscreteValues(numberFormat, variable, *codes, *split);
    }
  }
}

void XMLOutputAdapter::AddMappedDiscreteValues(
    const char* numberFormat, const mdt_800::Variable& variable,
    const tree_800::NValueSet& set, XMLElement& parent) {
  XMLElement* mapped = parent.AddNewChild("MappedDiscreteValues");
  const std::unique_ptr<tree_800::NValueSetIter> it(set.CreateIterator());
  while (it->Next()) {
    AddValue(DecodeFirstValue(variable, it->GetValue(), numberFormat), *mapped);
  }
}

void XMLOutputAdapter::AddScaleSplit(const char* numberFormat,
                                     const tree_800::SplitRule& rule,
                                     XMLElement& parent) {
  const mdt_800::Variable& variable =
      metadata_->GetPredictors()[rule.GetVariable()];
  XMLElement* split =
      AddSplitElement("ScaleSplit", variable, rule, *decodeCache_, parent);

  std::vector<BranchInterval> intervals;
  const int branches = rule.GetBranchCount();
  for (int b = 0; b < branches; ++b) {
    std::unique_ptr<tree_800::ValueSet> set(rule.GetValueSet(b));
    // Only intervals have ends to write; a category list here has none.
    if (dynamic_cast<tree_800::OValueSet*>(set.get()) == nullptr) continue;
    intervals.push_back(
        BranchInterval{std::unique_ptr<tree_800::OValueSet>(
                           static_cast<tree_800::OValueSet*>(set.release())),
                       b});
  }
  // A stable sort stays within bounds even when NaN ends make the order
  // inconsistent; intervals with equal lower ends keep branch order.
  std::stable_sort(intervals.begin(), intervals.end(),
                   [](const BranchInterval& a, const BranchInterval& b) {
                     return a.interval->LowerBelow(*b.interval);
                   });

  std::optional<int> topBranch;
  for (const BranchInterval& entry : intervals) {
    const tree_800::OValueSet& interval = *entry.interval;
    if (interval.HasUpper()) {
      AddMappedOrdinalValue(numberFormat, variable, interval.GetUpper(),
                            entry.branch, interval.IsLowerOpen(), *split);
    } else {
      topBranch = entry.branch;
    }
  }
  // One attribute even if several intervals were unbounded above; the last
  // in sorted order counts.
  if (topBranch) {
    split->AddPlainAttribute("TopIntervalMapping", BranchText(*topBranch));
  }
}

void XMLOutputAdapter::AddMappedOrdinalValue(const char* numberFormat,
                                             const mdt_800::Variable& variable,
                                             double value, int position,
                                             bool leftOpen,
                                             XMLElement& parent) {
  XMLElement* mapped = parent.AddNewChild("MappedOrdinalValue");
  mapped->AddPlainAttribute("MappedChildPosition", BranchText(position));
  mapped->AddConstantAttribute("LeftOpenInterval", leftOpen ? "1" : "0");
  AddValue(SplitValueText(variable, value, numberFormat), *mapped);
}

void XMLOutputAdapter::AddValuePercentage(const mdt_800::Variable& variable,
                                          int category, double fraction,
                                          XMLElement& parent) {
  XMLElement* percentage = parent.AddNewChild("ValuePercentage");
  AddNumber(*percentage, "Percent", fraction * 100.0, options_.exactNumbers);
  AddValue(DecodeFirstValue(variable, category, kNumberFormat), *percentage);
}

std::string XMLOutputAdapter::SplitValueText(
    const mdt_800::Variable& variable, double value,
    const char* /*numberFormat*/) const {
  return DecodeSplitValue(variable, value, options_.exactSplitValues,
                          *decodeCache_, &DecodeFirstText, &ExactFirstText);
}

CodeText XMLOutputAdapter::DecodeFirstValue(
    const mdt_800::Variable& variable, double code,
    const char* /*numberFormat*/) const {
  return DecodeCodeView(variable, code, *decodeCache_, &DecodeFirstText);
}

}  // namespace TreeOut_800
