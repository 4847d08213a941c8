// The PMML scoring forms: what the adapter writes instead of, or beside,
// the standard document when a scoring option is on.
//
// With unnamed categories routed as missing values, the predicate of each
// child of a node whose nominal split leaves a category out of every branch
// is a chain over the node's rules (primary first, then the surrogates):
//   <CompoundPredicate booleanOperator="or">
//   <CompoundPredicate booleanOperator="and">          the primary takes it
//   <SimplePredicate field="f" operator="isNotMissing"/>
//   <SimpleSetPredicate field="f" booleanOperator="isIn">
//   <Array n="2" type="string">a b</Array>
//   </SimpleSetPredicate>
//   </CompoundPredicate>
//   <CompoundPredicate booleanOperator="and">          or it cannot place it
//   <CompoundPredicate booleanOperator="or">
//   <SimplePredicate field="f" operator="isMissing"/>
//   <SimpleSetPredicate field="f" booleanOperator="isNotIn">
//   <Array n="3" type="string">a b c</Array>
//   </SimpleSetPredicate>
//   </CompoundPredicate>
//   ...                                                the next rule, and
//   </CompoundPredicate>                               last True/False
//   </CompoundPredicate>
// Every part is true or false for every record, so the chain needs no
// evaluator's reading of unknown values: a category no branch names falls
// through to the next rule exactly as a missing value does.
//
// With definite missing-value forms, the children of a node whose first
// rule has no missing-value branch leading to a child get the same chain,
// in which a rule hands on missing values alone (a category it does not
// name is false, as in the surrogate predicate):
//   <CompoundPredicate booleanOperator="or">
//   <CompoundPredicate booleanOperator="and">
//   <SimplePredicate field="x" operator="isNotMissing"/>
//   <CompoundPredicate booleanOperator="and">...</CompoundPredicate>
//   </CompoundPredicate>
//   <CompoundPredicate booleanOperator="and">
//   <SimplePredicate field="x" operator="isMissing"/>
//   ...                                                the next rule, and
//   </CompoundPredicate>                               last True/False
//   </CompoundPredicate>
// The surrogate predicate reads a comparison with a missing value as
// unknown to move on to the next rule; an evaluator that reads it as false
// would stop there instead.
#include "treeout/pmml/scoring_forms.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "metadata/variant_hash.h"
#include "treeout/metadata/encoder.h"
#include "treeout/metadata/encoding_set.h"
#include "treeout/metadata/encoding_sets.h"
#include "treeout/metadata/model_metadata.h"
#include "treeout/metadata/variable.h"
#include "treeout/metadata/variant.h"
#include "treeout/pmml/category_texts.h"
#include "treeout/pmml/pmml_data_type.h"
#include "treeout/pmml/pmml_elements.h"
#include "treeout/pmml/pmml_output_adapter_imp.h"
#include "treeout/pmml/pmml_vocabulary.h"
#include "treeout/pmml_output_adapter.h"
#include "treeout/shared/decode_cache.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/tree_model.h"
#include "treeout/tree/value_set.h"
#include "treeout/xml/category_index.h"
#include "xmlu/xml_element.h"
#include "xmlu/xml_storage.h"

namespace TreeOut_800 {

namespace S = pmml_strings;
namespace T = pmml_texts;

namespace {

using xmlu_800::XMLElement;

// Values of a list, each once by Variant's equality, held by their index in
// the list, which must outlive the set (a value may be appended to it and
// then taken). A value equal to nothing (NaN, an empty value) is always
// new.
class DistinctValues {
 public:
  explicit DistinctValues(const std::vector<mdt_800::Variant>& values)
      : values_(&values),
        set_(values.size(), IndexHash{&values}, IndexEqual{&values}) {}
  // Takes `index` of the list; false when an equal value was taken before.
  bool Add(std::size_t index) {
    std::size_t hash = 0;
    // A value that equals nothing is new without a look in the set, where
    // many of them would share one place.
    if (!mdt_800::HashVariant((*values_)[index], hash)) return true;
    return set_.insert(index).second;
  }

 private:
  // Of values that HashVariant hashes: those Add puts in the set.
  struct IndexHash {
    const std::vector<mdt_800::Variant>* values;
    std::size_t operator()(std::size_t i) const {
      std::size_t hash = 0;
      mdt_800::HashVariant((*values)[i], hash);
      return hash;
    }
  };
  struct IndexEqual {
    const std::vector<mdt_800::Variant>* values;
    bool operator()(std::size_t a, std::size_t b) const {
      return (*values)[a] == (*values)[b];
    }
  };
  const std::vector<mdt_800::Variant>* values_;  // borrowed
  std::unordered_set<std::size_t, IndexHash, IndexEqual> set_;
};

// A CompoundPredicate with `op` in `storage`, which owns it.
XMLElement* NewCompound(xmlu_800::XMLStorage& storage, const char* op) {
  XMLElement* element = storage.NewElement(T::kCompoundPredicate);
  pmml::SetAttribute(*element, T::kBooleanOperator, std::string(op));
  return element;
}

// The Array type of a field's values.
std::string_view ArrayType(const mdt_800::Variable& field) {
  const std::string_view dataType = PMMLDataType(field);
  if (dataType == S::kString) return S::kString;
  if (dataType == S::kInteger) return S::kInt;
  return S::kReal;
}

}  // namespace

bool pmml::HasMinMax(const tree_800::Node& node, int predictor) {
  double minimum = std::numeric_limits<double>::quiet_NaN();
  double maximum = minimum;
  node.GetMinMax(predictor, minimum, maximum);
  return !std::isnan(minimum) || !std::isnan(maximum);
}

bool pmml::ArrayContent(const std::vector<std::string>& texts,
                        std::string& content) {
  content.clear();
  for (const std::string& text : texts) {
    if (text.find('\\') != std::string::npos) return false;
    if (!content.empty()) content += ' ';
    const bool quoted =
        text.empty() || text.find_first_of(" \t\n\r\"") != std::string::npos;
    if (!quoted) {
      content += text;
      continue;
    }
    content += '"';
    for (const char c : text) {
      if (c == '"') content += '\\';
      content += c;
    }
    content += '"';
  }
  return true;
}

std::string PMMLOutputAdapterImp::SplitValueText(const mdt_800::Variable& field,
                                                 double value) {
  return DecodeSplitValue(field, value, options_.scoring.exactSplitValues,
                          *decodeCache_, &pmml::FirstText,
                          &pmml::ExactFirstText);
}

std::vector<mdt_800::Variant> PMMLOutputAdapterImp::ListedCategoryValues(
    int index, const mdt_800::Variable& field) {
  return options_.scoring.declaredCategories
             ? DeclaredCategoryValues(index, field)
             : CategoryValues(index, field);
}

std::vector<mdt_800::Variant> PMMLOutputAdapterImp::DeclaredCategoryValues(
    int index, const mdt_800::Variable& field) {
  std::vector<mdt_800::Variant> values = CategoryValues(index, field);
  const mdt_800::Encoder* encoder = field.GetEncoding();
  // A field's values may list its user-missing values too, which the
  // DataField lists as missing: as valid Values besides, a consumer could
  // not tell what they are.
  DistinctTexts missingTexts;
  if (const mdt_800::MissingValues* missing =
          encoder != nullptr ? encoder->GetMissingValues() : nullptr) {
    for (const mdt_800::Variant& value :
         missing->GetEncodingSets().GetAllValues()) {
      if (!value.IsEmpty()) missingTexts.Add(pmml::VariantText(value));
    }
  }
  // The categories the tree uses are listed as they come, repeats included;
  // a declared one only when it equals none listed before it.
  DistinctValues listed(values);
  for (std::size_t i = 0; i < values.size(); ++i) listed.Add(i);
  const auto add = [&values, &listed, &missingTexts](mdt_800::Variant value) {
    // An empty value stands for no category.
    if (value.IsEmpty() || missingTexts.Contains(pmml::VariantText(value))) {
      return;
    }
    values.push_back(std::move(value));
    if (!listed.Add(values.size() - 1)) values.pop_back();
  };
  if (const auto* map = dynamic_cast<const mdt_800::MapEncoder*>(encoder)) {
    for (const int code : map->EncodedValues()) {
      // The sets belong to the decoded value, which must outlive the walk.
      const mdt_800::EncodingSets decoded = encoder->Decode(code);
      for (mdt_800::Variant& value : decoded.GetAllValues()) {
        add(std::move(value));
      }
    }
  }
  for (const mdt_800::Value& value : field.ListValues()) add(value.GetValue());
  return values;
}

bool PMMLOutputAdapterImp::NamesPredictor(
    const tree_800::SplitRule& rule) const {
  const int predictor = rule.GetVariable();
  return rule.GetImp() != nullptr && predictor >= 0 &&
         static_cast<std::size_t>(predictor) <
             metadata_->GetPredictors().size();
}

DistinctTexts PMMLOutputAdapterImp::NamedCategoryTexts(
    const tree_800::SplitRule& rule, int branch) {
  const mdt_800::Variable& field =
      metadata_->GetPredictors()[rule.GetVariable()];
  DistinctTexts texts;
  const std::unique_ptr<tree_800::ValueSet> set(rule.GetValueSet(branch));
  const auto* categories = dynamic_cast<const tree_800::NValueSet*>(set.get());
  if (categories == nullptr) return texts;
  const std::unique_ptr<tree_800::NValueSetIter> it(
      categories->CreateIterator());
  while (it->Next()) {
    texts.Add(std::string(
        DecodeFirstValue(field, it->GetValue(), T::kNumberFormat).text));
  }
  return texts;
}

RuleCategories& PMMLOutputAdapterImp::NamedCategories(
    const tree_800::SplitRule& rule, RuleCategories& local) {
  RuleCategories* categories = &local;
  if (ruleCategories_ != nullptr) {
    const auto [entry, added] =
        ruleCategories_->rules.try_emplace(&rule, RuleCategories());
    categories = &entry->second;
    if (!added) return *categories;
  }
  const mdt_800::Variable& field =
      metadata_->GetPredictors()[rule.GetVariable()];
  for (int b = 0; b < rule.GetBranchCount(); ++b) {
    const std::unique_ptr<tree_800::ValueSet> set(rule.GetValueSet(b));
    const auto* branch = dynamic_cast<const tree_800::NValueSet*>(set.get());
    if (branch == nullptr) continue;
    const std::unique_ptr<tree_800::NValueSetIter> it(branch->CreateIterator());
    while (it->Next()) {
      categories->named.Add(std::string(
          DecodeFirstValue(field, it->GetValue(), T::kNumberFormat).text));
    }
  }
  return *categories;
}

const DistinctTexts& PMMLOutputAdapterImp::ListedCategoryTexts(
    int predictor, DistinctTexts& local) {
  DistinctTexts* texts = &local;
  if (listedCategories_ != nullptr) {
    const auto [entry, added] =
        listedCategories_->predictors.try_emplace(predictor, DistinctTexts());
    texts = &entry->second;
    if (!added) return *texts;
  }
  for (const mdt_800::Variant& value :
       ListedCategoryValues(predictor, metadata_->GetPredictors()[predictor])) {
    texts->Add(pmml::VariantText(value));
  }
  return *texts;
}

bool PMMLOutputAdapterImp::RuleLeavesCategoryUnnamed(
    const tree_800::SplitRule& rule) {
  if (!NamesPredictor(rule)) return false;
  const int predictor = rule.GetVariable();
  if (SplitChoice(settings_, predictor) != kNominalChoice) return false;
  RuleCategories local;
  RuleCategories& categories = NamedCategories(rule, local);
  if (categories.leavesUnnamed < 0) {
    // A listed category is left out when fewer of the listed texts are
    // named than are listed.
    DistinctTexts localListed;
    const DistinctTexts& listed = ListedCategoryTexts(predictor, localListed);
    std::size_t named = 0;
    for (const std::string& text : categories.named.texts()) {
      if (listed.Contains(text)) ++named;
    }
    categories.leavesUnnamed = named < listed.size() ? 1 : 0;
  }
  return categories.leavesUnnamed == 1;
}

bool PMMLOutputAdapterImp::LeavesCategoryUnnamed(
    const tree_800::SplitRule& parentSplit,
    const std::vector<tree_800::SplitRule*>& surrogates) {
  return RuleLeavesCategoryUnnamed(parentSplit) ||
         std::any_of(surrogates.begin(), surrogates.end(),
                     [this](const tree_800::SplitRule* rule) {
                       return rule != nullptr &&
                              RuleLeavesCategoryUnnamed(*rule);
                     });
}

xmlu_800::XMLElement* PMMLOutputAdapterImp::BuildSetCondition(
    const mdt_800::Variable& field, const std::vector<std::string>& texts,
    bool isIn) {
  std::string content;
  if (pmml::ArrayContent(texts, content)) {
    XMLElement* predicate = NewElement(pmml::Name(S::kSimpleSetPredicate));
    pmml::SetAttribute(*predicate, S::kField, field.GetName());
    pmml::SetAttribute(*predicate, T::kBooleanOperator,
                       std::string(isIn ? pmml::kIsIn : pmml::kIsNotIn));
    XMLElement* array =
        predicate->AddNewChild(pmml::Name(S::kArray), std::move(content));
    pmml::SetAttribute(*array, S::kN, static_cast<double>(texts.size()));
    pmml::SetAttribute(*array, S::kType, ArrayType(field));
    return predicate;
  }
  // A text an Array cannot hold: one comparison per category instead.
  XMLElement* chain = NewCompound(*storage_, isIn ? T::kOr : T::kAnd);
  for (const std::string& text : texts) {
    AddPredicate(field.GetName(), isIn ? T::kEqual : T::kNotEqual, text,
                 *chain);
  }
  // A compound predicate holds two parts at least.
  if (texts.size() == 1) {
    if (isIn) {
      AddFalse(*chain);
    } else {
      AddTrue(*chain);
    }
  }
  return chain;
}

xmlu_800::XMLElement* PMMLOutputAdapterImp::NewIsMissing(
    const std::string& fieldName) {
  // As AddPredicate writes it, but not yet appended to a parent.
  XMLElement* predicate = NewElement(T::kSimplePredicate);
  pmml::SetAttribute(*predicate, S::kField, fieldName);
  pmml::SetAttribute(*predicate, T::kOperator, std::string(T::kIsMissing));
  return predicate;
}

bool PMMLOutputAdapterImp::DependsOnMissingReading(
    const tree_800::SplitRule& parentSplit,
    const std::vector<tree_800::SplitRule*>& surrogates,
    const tree_800::Node& parent) const {
  // The first rule that decides for every record ends the surrogate
  // predicate: the rules after it are never asked.
  const auto decides = [&parent](const tree_800::SplitRule& rule) {
    return tree_800::LeadsToChild(parent, rule.GetMissingBranch());
  };
  if (NamesPredictor(parentSplit)) return !decides(parentSplit);
  for (const tree_800::SplitRule* rule : surrogates) {
    if (rule != nullptr && NamesPredictor(*rule)) return !decides(*rule);
  }
  return false;
}

void PMMLOutputAdapterImp::AddMissingRoutedPredicate(
    const tree_800::SplitRule& parentSplit, int branch,
    const std::vector<tree_800::SplitRule*>& surrogates, bool isDefault,
    const tree_800::Node& parent, bool unnamedPasses, XMLElement& element) {
  std::vector<const tree_800::SplitRule*> rules{&parentSplit};
  rules.insert(rules.end(), surrogates.begin(), surrogates.end());
  // Built from the end: what a record that no rule places gets, then each
  // rule in front of what follows it.
  // Two calls: a conditional of the two names would make a temporary name.
  // Every element made here is the storage's from the start.
  XMLElement* tail = isDefault ? NewElement(T::kTrue) : NewElement(T::kFalse);
  bool tailFalse = !isDefault;
  for (auto it = rules.rbegin(); it != rules.rend(); ++it) {
    if (*it == nullptr || !NamesPredictor(**it)) continue;
    XMLElement* const taking =
        BuildTakingCondition(**it, branch, unnamedPasses);
    // "taking or (passing and tail)" is "taking" alone when the tail is
    // false or the rule places every record. Not built for a false tail:
    // the rule's every category for each of many children would be
    // quadratic work for nothing.
    XMLElement* const passing =
        tailFalse ? nullptr
                  : BuildPassingCondition(**it, parent, unnamedPasses);
    if (passing == nullptr) {
      tail = taking;
      tailFalse = false;
      continue;
    }
    XMLElement* onward = NewCompound(*storage_, T::kAnd);
    onward->AddChild(passing);
    onward->AddChild(tail);
    XMLElement* either = NewCompound(*storage_, T::kOr);
    either->AddChild(taking);
    either->AddChild(onward);
    tail = either;
  }
  element.AddChild(tail);
}

xmlu_800::XMLElement* PMMLOutputAdapterImp::BuildTakingCondition(
    const tree_800::SplitRule& rule, int branch, bool unnamedPasses) {
  const int predictor = rule.GetVariable();
  const mdt_800::Variable& field = metadata_->GetPredictors()[predictor];
  const std::string& name = field.GetName();
  const bool missingHere = rule.GetMissingBranch() == branch;
  const bool ordered = SplitChoice(settings_, predictor) != kNominalChoice;
  if (ordered || !unnamedPasses) {
    // The branch's own condition, which is never unknown on the
    // missing-value branch (isMissing is one of its alternatives).
    const std::unique_ptr<tree_800::ValueSet> set(rule.GetValueSet(branch));
    XMLElement* condition =
        buildCompoundPredicate(set.get(), name, ordered, field, missingHere);
    if (missingHere) return condition;
    // A missing value must make it false, not unknown.
    XMLElement* present = NewCompound(*storage_, T::kAnd);
    AddPredicate(name, S::kIsNotMissing, std::string(), *present);
    present->AddChild(condition);
    return present;
  }
  const DistinctTexts mine = NamedCategoryTexts(rule, branch);
  if (missingHere) {
    // Every record but those of the rule's other branches: missing values,
    // unnamed categories and this branch's own.
    RuleCategories local;
    std::vector<std::string> others;
    for (const std::string& text : NamedCategories(rule, local).named.texts()) {
      if (!mine.Contains(text)) others.push_back(text);
    }
    if (others.empty()) return NewElement(T::kTrue);
    XMLElement* either = NewCompound(*storage_, T::kOr);
    AddPredicate(name, T::kIsMissing, std::string(), *either);
    either->AddChild(BuildSetCondition(field, others, false));
    return either;
  }
  if (mine.size() == 0) return NewElement(T::kFalse);
  XMLElement* present = NewCompound(*storage_, T::kAnd);
  AddPredicate(name, S::kIsNotMissing, std::string(), *present);
  present->AddChild(BuildSetCondition(field, mine.texts(), true));
  return present;
}

xmlu_800::XMLElement* PMMLOutputAdapterImp::BuildPassingCondition(
    const tree_800::SplitRule& rule, const tree_800::Node& parent,
    bool unnamedPasses) {
  // Missing values (and unnamed categories) go to the missing-value branch,
  // when it leads to a child.
  if (tree_800::LeadsToChild(parent, rule.GetMissingBranch())) return nullptr;
  const int predictor = rule.GetVariable();
  const mdt_800::Variable& field = metadata_->GetPredictors()[predictor];
  if (!unnamedPasses || SplitChoice(settings_, predictor) != kNominalChoice ||
      !RuleLeavesCategoryUnnamed(rule)) {
    return NewIsMissing(field.GetName());
  }
  RuleCategories local;
  const DistinctTexts& named = NamedCategories(rule, local).named;
  // A rule that names no category places no record.
  if (named.size() == 0) return NewElement(T::kTrue);
  XMLElement* either = NewCompound(*storage_, T::kOr);
  either->AddChild(NewIsMissing(field.GetName()));
  either->AddChild(BuildSetCondition(field, named.texts(), false));
  return either;
}

}  // namespace TreeOut_800
