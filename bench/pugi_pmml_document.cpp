// The PMML document as a pugixml DOM, written from the document's rules and
// not from our writer's code, so that the benchmark's check compares two
// writers.
#include "bench/pugi_pmml_document.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <locale>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <typeinfo>
#include <unordered_set>
#include <utility>

#include "treeout/common/number_text.h"
#include "treeout/metadata/encoder.h"
#include "treeout/metadata/encoding_set.h"
#include "treeout/metadata/encoding_sets.h"
#include "treeout/metadata/variant.h"
#include "treeout/predictor_importance.h"
#include "treeout/tree/cart_settings.h"
#include "treeout/tree/chaid_settings.h"
#include "treeout/tree/node_iterator.h"
#include "treeout/tree/priors.h"
#include "treeout/tree/quest_settings.h"
#include "treeout/tree/tree_statistics.h"
#include "treeout/tree/validation_spec.h"
#include "treeout/tree/value_set.h"

namespace treeout_bench {

namespace {

// AddExtension and AddRisk write this on their Extension elements. The wrappers around
// X-DataField, X-Node and X-TreeModel are made without it.
constexpr char kExtender[] = "treeout.org";

bool IsCategorical(global_800::MeasurementLevel level) {
  return level == global_800::kNominal || level == global_800::kOrdinal;
}

const char* OptypeText(global_800::MeasurementLevel level) {
  if (level == global_800::kNominal) return "categorical";
  if (level == global_800::kOrdinal) return "ordinal";
  if (level == global_800::kContinuous) return "continuous";
  return "UNKNOWN";
}

// The order of the tests decides the result. Storage comes first, then the date and time kinds,
// and the integer test last. An integer field counts as "integer" only when it is nominal or
// ordinal; a continuous one is written as "double".
const char* DataTypeText(const mdt_800::Variable& field) {
  const global_800::StorageType storage = field.GetStorageType();
  if (storage == global_800::kString) return "string";
  if (storage != global_800::kNumeric) return "double";
  if (field.IsDate()) return "date";
  if (field.IsStandardDate()) return "dateDaysSince[1970]";
  if (field.IsStandardTime()) return "timeSeconds";
  if (field.IsStandardTimeStamp()) return "dateTimeSecondsSince[1970]";
  if (field.IsIntegerVariable() && IsCategorical(field.GetMeasurementLevel())) {
    return "integer";
  }
  return "double";
}

// Null stands both for a field without an encoder and for an encoder without missing values, so
// callers need a single test.
const mdt_800::MissingValues* MissingOf(const mdt_800::Variable& field) {
  const mdt_800::Encoder* encoder = field.GetEncoding();
  return encoder != nullptr ? encoder->GetMissingValues() : nullptr;
}

// Doubles take the same number formatting as Number, so a value reads alike in the dictionary and
// in the predicates. Unlike Number, this returns its own string and leaves the shared buffer
// alone.
std::string VariantText(const mdt_800::Variant& value) {
  return value.GetType() == mdt_800::Variant::kDouble
             ? KnTree_800::NumberToText(value.ToDouble())
             : value.ToString();
}

// A flag's true value as a default output stream writes it.
std::string FlagText(const mdt_800::Variant& value) {
  if (value.GetType() != mdt_800::Variant::kDouble &&
      value.GetType() != mdt_800::Variant::kLong) {
    return value.ToString();
  }
  std::ostringstream text;
  // The classic locale keeps the decimal point and the absence of digit grouping independent of
  // the global locale.
  text.imbue(std::locale::classic());
  if (value.GetType() == mdt_800::Variant::kDouble) {
    // A default stream keeps six significant digits, so the double 1234567 becomes 1.23457e+06,
    // while the same value held as a long is written in full below. VariantText would not give
    // this text.
    text << value.ToDouble();
  } else {
    text << value.ToLong();
  }
  return std::move(text).str();
}

// The attribute is appended without looking for one of the same name, so call order is attribute
// order and a name must be set once per element. pugixml copies the value, which lets callers pass
// the short-lived result of Number. On a null element both calls do nothing.
void SetText(pugi::xml_node element, const char* name, const char* value) {
  element.append_attribute(name).set_value(value);
}

pugi::xml_node AddExtension(pugi::xml_node parent, const char* name,
                            const char* value) {
  pugi::xml_node extension = parent.append_child("Extension");
  SetText(extension, "extender", kExtender);
  SetText(extension, "name", name);
  SetText(extension, "value", value);
  return extension;
}

// The rules of a node with children, kept while its children are written.
struct Rules {
  std::unique_ptr<tree_800::SplitRule> primary;  // may be null
  std::vector<std::unique_ptr<tree_800::SplitRule>> surrogates;
  // This is a child's position among the branches, not a node id, and -1 means there is none.
  int biggest = -1;
  int children = 0;
};

}  // namespace

// A null handle makes pugixml's append calls return null handles and store nothing. The tree is
// still walked, the codes decoded and the numbers formatted, so this runs the host side without
// building a DOM.
void PugiPmmlDocument::WalkOnly() { Build(pugi::xml_node()); }

void PugiPmmlDocument::Write(pugi::xml_writer& out) {
  pugi::xml_document document;
  Build(document.append_child("PMML"));
  // SameDocument evens out only a line feed at the end, so this one at the start counts when texts
  // are compared.
  out.write("\n", 1);
  // With an empty indent string, format_indent still puts elements on lines of their own but adds
  // no leading spaces.
  document.save(out, "", pugi::format_indent | pugi::format_no_declaration,
                pugi::encoding_utf8);
}

void PugiPmmlDocument::Build(pugi::xml_node root) {
  SetText(root, "version", "4.3");
  SetText(root, "xmlns", "http://www.dmg.org/PMML-4_3");
  SetText(root, "xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
  SetText(root, "xsi:schemaLocation",
          "http://www.dmg.org/PMML-4_3 pmml-4-3.xsd");
  // The steps below read the root without testing it again, so a tree without one ends here with
  // just the attributes of PMML.
  if (tree_.GetRoot() == nullptr) return;
  // The index has to be complete before the data dictionary, because CategoryValues reads it there
  // and again for the output fields.
  BuildCategoryIndex();
  // AddMiningSchema appends to this list, so a second build with the same object would repeat the
  // predictors if it were not emptied.
  usedPredictors_.clear();
  pugi::xml_node header = root.append_child("Header");
  SetText(header, "copyright", "Copyright (c) The treeout authors");
  pugi::xml_node application = header.append_child("Application");
  SetText(application, "name", "");
  SetText(application, "version", "");
  header.append_child("Timestamp");
  AddDataDictionary(root);
  AddTreeModel(root);
}

// ---------------------------------------------------------------------------
// Data dictionary.

void PugiPmmlDocument::AddDataDictionary(pugi::xml_node root) {
  const std::vector<mdt_800::Variable>& predictors = metadata_.GetPredictors();
  const mdt_800::Variable* frequency = metadata_.GetFrequencyWeightVariable();
  const mdt_800::Variable* cases = metadata_.GetCaseWeightVariable();
  pugi::xml_node dictionary = root.append_child("DataDictionary");
  // The 1 is the target. Five predictors and a frequency weight but no case weight give 5 + 1 + 1
  // = 7, which matches the DataField elements added below.
  SetText(dictionary, "numberOfFields",
          Number(static_cast<double>(predictors.size() + 1 +
                                     (frequency != nullptr ? 1 : 0) +
                                     (cases != nullptr ? 1 : 0))));
  for (std::size_t i = 0; i < predictors.size(); ++i) {
    AddDataField(predictors[i], static_cast<int>(i), false, dictionary);
  }
  AddDataField(Target(), -1, true, dictionary);
  if (frequency != nullptr) AddDataField(*frequency, -2, false, dictionary);
  if (cases != nullptr) AddDataField(*cases, -2, false, dictionary);
}

// `index` selects the codes for the field's categories: 0 and up is a predictor's own set, -1 the
// target's set, and -2 marks a weight field, for which no categories are looked up.
void PugiPmmlDocument::AddDataField(const mdt_800::Variable& field, int index,
                                    bool isTarget, pugi::xml_node dictionary) {
  pugi::xml_node element = dictionary.append_child("DataField");
  SetText(element, "name", field.GetName().c_str());
  SetText(element, "displayName", field.GetLabel().c_str());
  SetText(element, "optype", OptypeText(field.GetMeasurementLevel()));
  SetText(element, "isCyclic", "0");
  SetText(element, "dataType", DataTypeText(field));
  if (isTarget && field.IsFlag()) {
    const int k = field.GetFlagTrueValueIndex();
    // The position is checked against the value list before it is used, and a flag without a
    // usable true value gets no extension.
    if (k >= 0 && static_cast<std::size_t>(k) < field.ListValues().size()) {
      AddExtension(element, "flagTypeTrueValue",
                   FlagText(field.ListValues()[k].GetValue()).c_str());
    }
  }
  const bool categorical = IsCategorical(field.GetMeasurementLevel());
  std::vector<mdt_800::Variant> categories;
  // The test keeps -2 away from CategoryValues, which takes any negative index for the target and
  // would give a weight field the target's categories. The list is fetched here because both the
  // trailing space check and the Value elements need it.
  if (index >= -1) categories = CategoryValues(index, field);
  if (field.GetStorageType() == global_800::kString &&
      field.GetEncoding() != nullptr) {
    for (const mdt_800::Variant& value : categories) {
      if (value.GetType() != mdt_800::Variant::kText) continue;
      const std::string& text = value.ToString();
      // One text category that ends in a space is enough, and the break keeps the extension from
      // being written twice.
      if (!text.empty() && text.back() == ' ') {
        AddExtension(element, "noSpaceTrim", "true");
        break;
      }
    }
  }
  const mdt_800::MissingValues* missing = MissingOf(field);
  if (missing != nullptr) {
    const std::vector<mdt_800::Interval> intervals =
        missing->GetEncodingSets().GetAllIntervals();
    // Ranges of missing values go into this extension, while single missing values become Value
    // elements further down. The wrapper is created only when there is a range to hold.
    if (!intervals.empty()) {
      pugi::xml_node x =
          element.append_child("Extension").append_child("X-DataField");
      for (const mdt_800::Interval& interval : intervals) {
        const mdt_800::EncodingItem left = interval.GetLeftEnd();
        const mdt_800::EncodingItem right = interval.GetRightEnd();
        // The left end gives the first word and the right end the second, so a range that includes
        // its left end but not its right one is "closedOpen".
        const char* closure =
            left.IsInclusive()
                ? (right.IsInclusive() ? "closedClosed" : "closedOpen")
                : (right.IsInclusive() ? "openClosed" : "openOpen");
        pugi::xml_node range = x.append_child("Interval");
        SetText(range, "closure", closure);
        SetText(range, "leftMargin", VariantText(left.GetValue()).c_str());
        SetText(range, "rightMargin", VariantText(right.GetValue()).c_str());
      }
    }
  }
  // Valid values come before the missing ones, and they are listed only for nominal and ordinal
  // fields. Missing values are listed at any measurement level.
  if (categorical) {
    for (const mdt_800::Variant& value : categories) {
      AddValue(field, value, false, element);
    }
  }
  if (missing != nullptr) {
    for (const mdt_800::Variant& value :
         missing->GetEncodingSets().GetAllValues()) {
      if (!value.IsEmpty()) AddValue(field, value, true, element);
    }
  }
}

void PugiPmmlDocument::AddValue(const mdt_800::Variable& field,
                                const mdt_800::Variant& value, bool missing,
                                pugi::xml_node parent) {
  pugi::xml_node element = parent.append_child("Value");
  SetText(element, "value", VariantText(value).c_str());
  const std::string label = field.GetValueLabel(value);
  if (!label.empty()) SetText(element, "displayValue", label.c_str());
  SetText(element, "property", missing ? "missing" : "valid");
}

std::vector<mdt_800::Variant> PugiPmmlDocument::CategoryValues(
    int index, const mdt_800::Variable& field) {
  std::vector<mdt_800::Variant> values;
  const std::set<double>& codes = index >= 0 ? index_[index] : index_.back();
  // No codes means no categories, even for an ordinal field whose encoder could list some.
  if (codes.empty()) return values;
  const mdt_800::Encoder* encoder = field.GetEncoding();
  // One code may decode to several values, and all that are not empty are added, whereas
  // DecodeFirstValue settles on one text. The lambda uses the encoder unchecked, so it may be
  // called only where the encoder is known not to be null.
  const auto decode = [&](double code) {
    for (mdt_800::Variant& value : encoder->Decode(code).GetAllValues()) {
      if (!value.IsEmpty()) values.push_back(std::move(value));
    }
  };
  if (field.GetMeasurementLevel() == global_800::kOrdinal &&
      encoder != nullptr) {
    // Every category of an encoded ordinal field, in the encoder's order.
    const auto* map = dynamic_cast<const mdt_800::MapEncoder*>(encoder);
    // The split codes have only decided that there is a list at all; its content comes from the
    // encoder. With an encoder that is not a MapEncoder the list stays empty.
    if (map != nullptr) {
      for (const int code : map->EncodedValues()) decode(code);
    }
    return values;
  }
  // The set yields its codes in ascending order without repeats. Without an encoder the code is
  // itself the value.
  for (const double code : codes) {
    if (encoder == nullptr) {
      values.emplace_back(code);
    } else {
      decode(code);
    }
  }
  return values;
}

// Turns a code from a split, a prediction or a prior into the text of one original value. Without
// an encoder the code itself is the text; otherwise the first encoding set alone decides, and its
// exact type selects the item. An empty result means nothing could be decoded.
std::string PugiPmmlDocument::DecodeFirstValue(const mdt_800::Variable& field,
                                               double code) {
  const mdt_800::Encoder* encoder = field.GetEncoding();
  if (encoder == nullptr) return Number(code);
  const mdt_800::EncodingSets sets = encoder->Decode(code);
  if (sets.GetEncodingSetList().empty()) return std::string();
  const mdt_800::EncodingSet& first = *sets.GetEncodingSetList().front();
  const std::vector<mdt_800::EncodingItem>& items = first.GetItems();
  // typeid compares the exact class, so a class derived from Interval would not match as it would
  // with dynamic_cast. An interval is represented by its second item, or by 0 when it has fewer
  // than two.
  if (typeid(first) == typeid(mdt_800::Interval)) {
    return Number(items.size() >= 2 ? items[1].GetValue().ToDouble() : 0.0);
  }
  if (items.empty()) return std::string();
  const mdt_800::Variant& value = items.front().GetValue();
  // Cut points are represented by the first item, always as a number.
  if (typeid(first) == typeid(mdt_800::CutPoints)) {
    return Number(value.ToDouble());
  }
  if (typeid(first) == typeid(mdt_800::DiscreteValues)) {
    return value.GetType() == mdt_800::Variant::kText
               ? value.ToString()
               : Number(value.ToDouble());
  }
  return std::string();
}

// ---------------------------------------------------------------------------
// Tree model.

void PugiPmmlDocument::AddTreeModel(pugi::xml_node root) {
  pugi::xml_node treeModel = root.append_child("TreeModel");
  SetText(treeModel, "algorithmName", "");
  SetText(treeModel, "functionName",
          tree_.IsClassification() ? "classification" : "regression");
  AddRisk(treeModel);
  AddMiningSchema(treeModel);
  AddOutput(treeModel);
  AddModelStats(treeModel);
  AddNodes(treeModel);
  AddTreeModelExtension(treeModel);
}

void PugiPmmlDocument::AddRisk(pugi::xml_node treeModel) {
  const tree_800::ValidationSpec* validation = settings_->GetValidationSpec();
  const int method =
      validation != nullptr ? validation->GetValidationMethod() : 0;
  tree_800::TreeStatistics statistics;
  // The risk is first asked for with the validation method of the settings. If that does not
  // succeed, method 0 is used, which is also the choice when there is no validation spec.
  if (!tree_.ComputeRisk(method, statistics).IsSuccess()) {
    tree_.ComputeRisk(0, statistics);
  }
  pugi::xml_node extension = treeModel.append_child("Extension");
  SetText(extension, "extender", kExtender);
  SetText(extension.append_child("X-risk"), "value",
          Number(statistics.GetRisk()));
  SetText(extension.append_child("X-seOfRisk"), "value",
          Number(statistics.GetRiskStdError()));
}

void PugiPmmlDocument::AddMiningSchema(pugi::xml_node treeModel) {
  const std::vector<mdt_800::Variable>& predictors = metadata_.GetPredictors();
  std::unordered_set<int> seen;
  const auto use = [&](const tree_800::SplitRule& rule) {
    const int v = rule.GetVariable();
    // The range test makes later use of the stored numbers as positions in the predictor list
    // valid. insert reports true only for a new number, so splits on 4, 1 and 4 again give the
    // list 4, 1.
    if (v >= 0 && static_cast<std::size_t>(v) < predictors.size() &&
        seen.insert(v).second) {
      usedPredictors_.push_back(v);
    }
  };
  // Prefix order: a node's primary split, its surrogates, then its children.
  tree_800::PrefixWalk walk(tree_.GetRoot());
  while (walk.Next()) {
    if (!walk.entering() || !walk.inner()) continue;
    const tree_800::Node* node = walk.node();
    // Only rule 0 is counted, as it is the one AddNodes writes. BuildCategoryIndex, in contrast,
    // takes codes from all split rules of a node. The caller owns the rule it is handed, hence the
    // unique_ptr.
    if (std::unique_ptr<tree_800::SplitRule> rule{node->GetSplitRule(0)}) {
      use(*rule);
    }
    for (int i = 0; i < node->GetSurrogateCount(); ++i) {
      if (std::unique_ptr<tree_800::SplitRule> rule{node->GetSurrogate(i)}) {
        use(*rule);
      }
    }
  }
  pugi::xml_node schema = treeModel.append_child("MiningSchema");
  for (const int v : usedPredictors_) {
    pugi::xml_node field = schema.append_child("MiningField");
    SetText(field, "name", predictors[v].GetName().c_str());
    SetText(field, "usageType", "active");
  }
  pugi::xml_node target = schema.append_child("MiningField");
  SetText(target, "name", Target().GetName().c_str());
  SetText(target, "usageType", "predicted");
}

void PugiPmmlDocument::AddOutput(pugi::xml_node treeModel) {
  const mdt_800::Variable& target = Target();
  pugi::xml_node output = treeModel.append_child("Output");
  // The element is returned so that the caller can append further attributes behind name and
  // feature, which fixes their order.
  const auto field = [&](const std::string& name, const char* feature) {
    pugi::xml_node element = output.append_child("OutputField");
    SetText(element, "name", name.c_str());
    SetText(element, "feature", feature);
    return element;
  };
  SetText(field("$R-" + target.GetName(), "predictedValue"), "dataType",
          DataTypeText(target));
  // Probabilities need categories, so a continuous target or a root without class information goes
  // straight from the predicted value to the entity id.
  if (target.GetMeasurementLevel() != global_800::kContinuous &&
      !index_.back().empty()) {
    SetText(field("$RP-" + target.GetName(), "probability"), "dataType",
            "double");
    // A target y with the categories a and b gives the fields $R-y, $RP-y, $RP-a, $RP-b and $RI-y,
    // in this order.
    for (const mdt_800::Variant& value : CategoryValues(-1, target)) {
      const std::string text = VariantText(value);
      pugi::xml_node element = field("$RP-" + text, "probability");
      SetText(element, "value", text.c_str());
      SetText(element, "dataType", "double");
    }
  }
  SetText(field("$RI-" + target.GetName(), "entityId"), "dataType", "integer");
}

void PugiPmmlDocument::AddModelStats(pugi::xml_node treeModel) {
  const std::vector<mdt_800::Variable>& predictors = metadata_.GetPredictors();
  pugi::xml_node stats = treeModel.append_child("ModelStats");
  std::vector<int> listed = usedPredictors_;
  // A tree without usable splits has an empty list. The first predictor then stands in, so that
  // ModelStats still has an entry whenever there are predictors.
  if (listed.empty() && !predictors.empty()) listed.push_back(0);
  const tree_800::Node& root = *tree_.GetRoot();
  for (const int v : listed) {
    pugi::xml_node univariate = stats.append_child("UnivariateStats");
    SetText(univariate, "field", predictors[v].GetName().c_str());
    pugi::xml_node counts = univariate.append_child("Counts");
    // The count is the root's total and is therefore the same for all the listed fields.
    SetText(counts, "totalFreq",
            Number(root.GetTotalFrequency(tree_800::kLearningSample)));
    SetText(counts, "missingFreq", "0");
    SetText(counts, "invalidFreq", "0");
    if (predictors[v].GetMeasurementLevel() == global_800::kContinuous) {
      // Both start at 1, which is what gets written if GetMinMax leaves them unchanged.
      double minimum = 1.0;
      double maximum = 1.0;
      root.GetMinMax(v, minimum, maximum);
      pugi::xml_node info = univariate.append_child("NumericInfo");
      SetText(info, "minimum", Number(minimum));
      SetText(info, "maximum", Number(maximum));
    }
  }
}

void PugiPmmlDocument::AddTreeModelExtension(pugi::xml_node treeModel) {
  pugi::xml_node x =
      treeModel.append_child("Extension").append_child("X-TreeModel");
  const unsigned code = static_cast<unsigned>(settings_->GetAlgorithm());
  // The algorithm code selects the parts of the extension: 0 gets importances, 1 gets importances
  // and priors, 3 and 4 get priors. Any other code leaves X-TreeModel empty.
  if (code == 0 || code == 1) {
    pugi::xml_node list = x.append_child("X-PredictorImportanceList");
    std::map<std::uint64_t, double> importance;
    // The test is on the symbol's address, not on its value. When it is null the ranking is not
    // called, the map stays empty and the list is written without entries.
    if (&TreeOut_800::treeout_predictor_rank_linked != nullptr) {
      TreeOut_800::PredictorRank rank;
      rank.ComputeVariableImportance(
          tree_, TreeOut_800::CartPredictorImportanceSettings(1.0));
      for (std::size_t i = 0; i < metadata_.GetPredictors().size(); ++i) {
        if (const auto* result = rank.GetPredictorImportance(i)) {
          // Results are stored under their own predictor index, because `i` need not be that
          // index. This lets the loop below write them in the order of first use in the tree.
          importance[result->GetPredictorIndex()] = result->GetImportance();
        }
      }
    }
    for (const int v : usedPredictors_) {
      const auto entry = importance.find(static_cast<std::uint64_t>(v));
      // A used predictor without a result is left out rather than written with an importance of
      // zero.
      if (entry == importance.end()) continue;
      pugi::xml_node element = list.append_child("X-PredictorImportance");
      SetText(element, "predictorName",
              metadata_.GetPredictors()[v].GetName().c_str());
      SetText(element, "importance", Number(entry->second));
    }
  }
  if (code != 1 && code != 3 && code != 4) return;
  pugi::xml_node list = x.append_child("X-Priors");
  const tree_800::Priors* priors = nullptr;
  if (code == 1) {
    if (const auto* s =
            dynamic_cast<const tree_800::CCartSettings*>(settings_.get())) {
      priors = s->GetPriors();
    }
  } else if (code == 3) {
    if (const auto* s =
            dynamic_cast<const tree_800::CChaidSettingsImp*>(settings_.get())) {
      priors = s->GetPriors();
    }
  } else if (const auto* s = dynamic_cast<const tree_800::QuestSettings*>(
                 settings_.get())) {
    priors = s->GetPriors();
  }
  // A null pointer stays null through dynamic_cast, so the single test below covers settings of an
  // unexpected type, settings without priors and priors of another class. The X-Priors element is
  // already in place and then stays empty.
  const auto* stored = dynamic_cast<const tree_800::PriorsImp*>(priors);
  if (stored == nullptr) return;
  for (int i = 0; i < stored->GetPriorCount(); ++i) {
    pugi::xml_node value = list.append_child("X-Prior-Value");
    // The position of a prior is taken as the target's category code and decoded to the original
    // value.
    SetText(value, "targetCategory", DecodeFirstValue(Target(), i).c_str());
    SetText(value, "value", Number(stored->GetPrior(i)));
  }
}

// ---------------------------------------------------------------------------
// Node tree.

void PugiPmmlDocument::AddNodes(pugi::xml_node treeModel) {
  // The library's prefix walk, children in branch order; a node's rules are
  // taken once and kept for its children's predicates while it is open.
  struct Open {
    std::unique_ptr<const Rules> rules;  // null for the TreeModel
    pugi::xml_node element;
  };
  std::vector<Open> open;
  // The bottom entry is the TreeModel itself. Its null rules mark the root's parent, and the walk
  // must never pop it.
  open.push_back({nullptr, treeModel});
  tree_800::PrefixWalk walk(tree_.GetRoot());
  while (walk.Next()) {
    if (!walk.entering()) {
      // This balances the push at the end of the loop, which happens only for nodes with children.
      // The walk therefore has to report leaving for exactly those nodes, or children would be
      // attached to the wrong element.
      open.pop_back();
      continue;
    }
    // The reference points into the vector and may dangle after the push_back at the end of the
    // loop, so it must not be used beyond that point.
    Open& current = open.back();
    const tree_800::Node& node = *walk.node();
    const int children = node.GetChildCount();
    auto rules = std::make_unique<Rules>();
    // The primary rule is fetched early because the node's own extension needs its statistics. A
    // leaf keeps it null and so gets no X-NodeStats.
    if (children >= 1) rules->primary.reset(node.GetSplitRule(0));

    pugi::xml_node element = current.element.append_child("Node");
    // Attributes: score, recordCount, id, defaultChild.
    const tree_800::DataSample sample = tree_800::kLearningSample;
    if (tree_.IsClassification()) {
      // A node without class information gets no score attribute, and the same holds for the
      // regression case below.
      if (const tree_800::ClsInfo* info = node.GetClsInfo(sample)) {
        SetText(
            element, "score",
            DecodeFirstValue(Target(), info->GetPredictedCategory()).c_str());
      }
    } else if (const tree_800::RegInfo* info = node.GetRegInfo(sample)) {
      SetText(element, "score", Number(info->GetPrediction()));
    }
    SetText(element, "recordCount", Number(node.GetCount(sample)));
    SetText(element, "id", Number(static_cast<double>(node.GetNodeId())));

    // The extension with the node's own statistics.
    const bool classification = tree_.IsClassification();
    // A regression node has this extension even as a leaf, for its mean and deviation. A
    // classification node has it only with a primary rule, since otherwise there would be nothing
    // to put in it.
    if (!classification || rules->primary != nullptr) {
      pugi::xml_node x =
          element.append_child("Extension").append_child("X-Node");
      if (!classification) {
        if (const tree_800::RegInfo* info = node.GetRegInfo(sample)) {
          pugi::xml_node reg = x.append_child("X-RegInfo");
          SetText(reg, "mean", Number(info->GetMean()));
          const double deviation = info->GetStdDev();
          // The system-missing value is an ordinary double and would be printed as a number, so it
          // is replaced by 0.
          SetText(reg, "stdDev",
                  deviation == tree_800::SystemMissingValue()
                      ? "0"
                      : Number(deviation));
        }
      }
      if (rules->primary != nullptr) {
        pugi::xml_node stats = x.append_child("X-NodeStats");
        // The order of this table is the order of the attributes in X-NodeStats.
        static constexpr std::pair<const char*, int> kStatistics[] = {
            {"improvement", tree_800::kImprovement},
            {"fStats", tree_800::kFStats},
            {"levenesF", tree_800::kLevenesF},
            {"chiSquare", tree_800::kChiSquare},
            {"association", tree_800::kAssociation},
            {"pValue", tree_800::kPValue},
            {"adjPValue", tree_800::kAdjustedPValue},
            {"df1", tree_800::kDf1},
            {"df2", tree_800::kDf2},
        };
        for (const auto& [name, flag] : kStatistics) {
          double value = 0.0;
          // A statistic the rule does not hold is left out, so the attributes present differ from
          // rule to rule.
          if (!rules->primary->GetStatistic(flag, value)) continue;
          // Only the two F statistics have their positive infinity written as "inf"; the other
          // values go through Number.
          const bool text =
              (flag == tree_800::kFStats || flag == tree_800::kLevenesF) &&
              value == std::numeric_limits<double>::infinity();
          SetText(stats, name, text ? "inf" : Number(value));
        }
      }
    }

    // The predicate.
    if (current.rules == nullptr) {
      element.append_child("True");
    } else {
      const Rules& parent = *current.rules;
      // The condition comes from the parent's rules, with this node's branch selecting the value
      // set. In PMML the "surrogate" operator takes the first operand that is not unknown, so the
      // primary rule must come first and the surrogates must keep their order.
      pugi::xml_node surrogate = element.append_child("CompoundPredicate");
      SetText(surrogate, "booleanOperator", "surrogate");
      if (parent.primary != nullptr) {
        AddCondition(*parent.primary, walk.branch(), parent.children,
                     surrogate);
      }
      for (const auto& rule : parent.surrogates) {
        if (rule != nullptr) {
          AddCondition(*rule, walk.branch(), parent.children, surrogate);
        }
      }
      // The closing constant decides for records on which the primary rule and the surrogates are
      // all unknown. If the biggest child is branch 1 of three, the children end in False, True
      // and False, so such a record goes to branch 1 alone.
      surrogate.append_child(walk.branch() == parent.biggest ? "True"
                                                             : "False");
    }

    AddScoreDistribution(node, element);
    // A leaf is complete here. Nothing is pushed for it, as it has no children to serve.
    if (children < 1) continue;

    const int surrogates = node.GetSurrogateCount();
    for (int i = 0; i < surrogates; ++i) {
      rules->surrogates.emplace_back(node.GetSurrogate(i));
    }
    rules->children = children;
    rules->biggest = node.GetBiggestChild();
    // `biggest` is a branch position, while defaultChild needs the id of that child, hence the
    // range check and the lookup. pugixml keeps attributes apart from child elements, so the
    // attribute still follows id although children were added before it.
    if (rules->biggest >= 0 && rules->biggest < children) {
      if (const tree_800::Node* biggest = node.GetChild(rules->biggest)) {
        SetText(element, "defaultChild",
                Number(static_cast<double>(biggest->GetNodeId())));
      }
    }
    // The rules are moved, not copied, so they live as long as the node stays open and its
    // children can read them. The element is a light handle to a node of the document.
    open.push_back({std::move(rules), element});
  }
}

void PugiPmmlDocument::AddScoreDistribution(const tree_800::Node& node,
                                            pugi::xml_node element) {
  const tree_800::DataSample sample = tree_800::kLearningSample;
  if (const tree_800::ClsInfo* info = node.GetClsInfo(sample)) {
    for (int i = 0; i < info->GetCategoryCount(); ++i) {
      pugi::xml_node score = element.append_child("ScoreDistribution");
      SetText(score, "recordCount", Number(info->GetCategoryFrequency(i)));
      SetText(score, "value", DecodeFirstValue(Target(), i).c_str());
      const double probability = info->GetCategoryProbability(i);
      // The negated comparison is also true for NaN, which `probability < 0` would let through.
      // Such a category keeps its count and value but gets no probability or confidence.
      if (!(probability >= 0)) continue;
      SetText(score, "probability", Number(probability));
      SetText(score, "confidence", Number(probability));
      AddExtension(score, "probability", Number(probability));
    }
  }
  if (const tree_800::RegInfo* info = node.GetRegInfo(sample)) {
    for (int i = 0; i < info->GetDistributionCount(); ++i) {
      pugi::xml_node score = element.append_child("ScoreDistribution");
      // For regression the value is the plain position in the distribution and is not decoded. It
      // is also written ahead of recordCount, the reverse of the classification case.
      SetText(score, "value", Number(static_cast<double>(i)));
      SetText(score, "recordCount", Number(info->GetDistributionFrequency(i)));
    }
  }
}

// A null `value` leaves the attribute out, as isMissing and isNotMissing compare with nothing.
void PugiPmmlDocument::AddSimple(const std::string& field, const char* op,
                                 const char* value, pugi::xml_node parent) {
  pugi::xml_node predicate = parent.append_child("SimplePredicate");
  SetText(predicate, "field", field.c_str());
  SetText(predicate, "operator", op);
  if (value != nullptr) SetText(predicate, "value", value);
}

void PugiPmmlDocument::AddCondition(const tree_800::SplitRule& rule, int branch,
                                    int children, pugi::xml_node parent) {
  const int v = rule.GetVariable();
  const std::vector<mdt_800::Variable>& predictors = metadata_.GetPredictors();
  // A rule without an implementation, or with a variable outside the predictor list, adds nothing
  // to the parent. The enclosing predicate then relies on the other rules and its closing
  // constant.
  if (rule.GetImp() == nullptr || v < 0 ||
      static_cast<std::size_t>(v) >= predictors.size()) {
    return;
  }
  const mdt_800::Variable& field = predictors[v];
  const std::string& name = field.GetName();
  const int missingBranch = rule.GetMissingBranch();
  const bool missing = missingBranch == branch;
  const std::unique_ptr<tree_800::ValueSet> set(rule.GetValueSet(branch));
  // When another child takes the missing values, the condition holds only
  // for a present value.
  if (missingBranch >= 0 && missingBranch < children && !missing) {
    // `parent` is a handle passed by value, so redirecting it here nests the condition inside the
    // new "and" and leaves the caller's handle as it was.
    parent = parent.append_child("CompoundPredicate");
    SetText(parent, "booleanOperator", "and");
    AddSimple(name, "isNotMissing", nullptr, parent);
  }
  pugi::xml_node condition = parent.append_child("CompoundPredicate");
  if (missing) AddSimple(name, "isMissing", nullptr, condition);
  // Without a value set no present value belongs to this branch. The missing branch becomes
  // isMissing and True, which holds for missing values alone; another branch becomes False.
  if (set == nullptr) {
    condition.append_child(missing ? "True" : "False");
    SetText(condition, "booleanOperator", "and");
    return;
  }
  // Ordinal and scale predictors both split by intervals; only choice 0 uses sets of single codes.
  if (Choice(v) != 0) {
    const auto* interval = dynamic_cast<const tree_800::OValueSet*>(set.get());
    if (interval == nullptr) return;
    const auto lower = [&](pugi::xml_node to) {
      // An open end excludes its bound and takes the strict operator. The interval above 2 up to
      // and including 5 gives greaterThan 2 and lessOrEqual 5.
      AddSimple(name,
                interval->IsLowerOpen() ? "greaterThan" : "greaterOrEqual",
                DecodeFirstValue(field, interval->GetLower()).c_str(), to);
    };
    const auto upper = [&](pugi::xml_node to) {
      AddSimple(name, interval->IsUpperOpen() ? "lessThan" : "lessOrEqual",
                DecodeFirstValue(field, interval->GetUpper()).c_str(), to);
    };
    const bool hasLower = interval->HasLower();
    const bool hasUpper = interval->HasUpper();
    if (missing) {
      SetText(condition, "booleanOperator", "or");
      if (hasLower && hasUpper) {
        // The two bounds need an "and" of their own. Placed directly under the "or" with
        // isMissing, either bound would be enough and the interval would hardly restrict anything.
        pugi::xml_node both = condition.append_child("CompoundPredicate");
        SetText(both, "booleanOperator", "and");
        lower(both);
        upper(both);
      } else if (hasLower) {
        lower(condition);
      } else if (hasUpper) {
        upper(condition);
      } else {
        // An interval without bounds accepts any present value, so with isMissing beside it the
        // condition holds for all records.
        condition.append_child("True");
      }
      return;
    }
    SetText(condition, "booleanOperator", "and");
    if (hasLower) {
      lower(condition);
    } else {
      // True stands in for an absent bound and changes nothing in an "and", while keeping two
      // operands. An interval up to 5 becomes True and lessOrEqual 5.
      condition.append_child("True");
    }
    if (hasUpper) {
      upper(condition);
    } else {
      condition.append_child("True");
    }
    return;
  }
  const auto* nominal = dynamic_cast<const tree_800::NValueSet*>(set.get());
  if (nominal == nullptr) return;
  // A value matches when it equals any of the branch's codes. On the missing branch isMissing is
  // already the first operand of this "or".
  SetText(condition, "booleanOperator", "or");
  const std::unique_ptr<tree_800::NValueSetIter> it(nominal->CreateIterator());
  int written = 0;
  while (it->Next()) {
    AddSimple(name, "equal", DecodeFirstValue(field, it->GetValue()).c_str(),
              condition);
    ++written;
  }
  // PMML wants at least two operands in a compound predicate. False is neutral in an "or", so a
  // set with the single value 3 becomes equal 3 or False. isMissing is not counted, so the missing
  // branch gets the extra False too, with the same result.
  if (written == 1) condition.append_child("False");
}

}  // namespace treeout_bench
