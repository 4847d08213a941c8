// The predicate of every non-root "Node": the surrogate CompoundPredicate
// that sends a record to this node rather than to its siblings.
//   <CompoundPredicate booleanOperator="surrogate">
//   <CompoundPredicate booleanOperator="or">          primary split
//   <SimplePredicate field="region" operator="equal" value="north"/>
//   <SimplePredicate field="region" operator="equal" value="south"/>
//   </CompoundPredicate>
//   <CompoundPredicate booleanOperator="and">         a surrogate
//   <SimplePredicate field="age" operator="greaterThan" value="40"/>
//   <True/>
//   </CompoundPredicate>
//   <True/>                                           the default child
//   </CompoundPredicate>
// The first condition that can be evaluated for a record decides; the
// closing True sends a record none of them can place to the parent's
// biggest child, and False keeps it out of every other child.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "treeout/metadata/model_metadata.h"
#include "treeout/metadata/variable.h"
#include "treeout/pmml/pmml_elements.h"
#include "treeout/pmml/pmml_output_adapter_imp.h"
#include "treeout/pmml/pmml_vocabulary.h"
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

void PMMLOutputAdapterImp::AddCompoundPredicate(
    const tree_800::SplitRule& parentSplit, int branch,
    const std::vector<tree_800::SplitRule*>& surrogates, bool isDefault,
    const tree_800::Node& parent, XMLElement& element) {
  if (options_.scoring.unnamedCategoryAsMissing &&
      LeavesCategoryUnnamed(parentSplit, surrogates)) {
    AddMissingRoutedPredicate(parentSplit, branch, surrogates, isDefault,
                              parent, true, element);
    return;
  }
  if (options_.scoring.definiteMissing &&
      DependsOnMissingReading(parentSplit, surrogates, parent)) {
    AddMissingRoutedPredicate(parentSplit, branch, surrogates, isDefault,
                              parent, false, element);
    return;
  }
  XMLElement* predicate = element.AddNewChild(T::kCompoundPredicate);
  predicate->AddChild(BuildBranchCondition(parentSplit, branch, parent));
  for (const tree_800::SplitRule* surrogate : surrogates) {
    if (surrogate != nullptr) {
      predicate->AddChild(BuildBranchCondition(*surrogate, branch, parent));
    }
  }
  if (isDefault) {
    AddTrue(*predicate);
  } else {
    AddFalse(*predicate);
  }
  pmml::SetConstant(*predicate, T::kBooleanOperator, T::kSurrogate);
}

xmlu_800::XMLElement* PMMLOutputAdapterImp::BuildBranchCondition(
    const tree_800::SplitRule& rule, int branch, const tree_800::Node& parent) {
  // A rule must name a predictor of the metadata to be written at all.
  const int predictor = rule.GetVariable();
  const std::vector<mdt_800::Variable>& predictors = metadata_->GetPredictors();
  if (rule.GetImp() == nullptr || predictor < 0 ||
      static_cast<std::size_t>(predictor) >= predictors.size()) {
    return nullptr;
  }
  const mdt_800::Variable& field = predictors[predictor];
  const std::unique_ptr<tree_800::ValueSet> set(rule.GetValueSet(branch));
  const int missingBranch = rule.GetMissingBranch();
  XMLElement* const condition = buildCompoundPredicate(
      set.get(), field.GetName(),
      SplitChoice(settings_, predictor) != kNominalChoice, field,
      missingBranch == branch);
  // A missing-value branch that leads to no child (beyond the children, or
  // a null child) routes no record.
  if (missingBranch == branch ||
      !tree_800::LeadsToChild(parent, missingBranch)) {
    return condition;
  }
  // A missing value would leave the condition unknown, and the next
  // surrogate or the closing True of a default child listed before the
  // missing-value branch would take the record.
  XMLElement* const present = NewElement(T::kCompoundPredicate);
  pmml::SetConstant(*present, T::kBooleanOperator, T::kAnd);
  AddPredicate(field.GetName(), S::kIsNotMissing, std::string(), *present);
  present->AddChild(condition);
  return present;
}

xmlu_800::XMLElement* PMMLOutputAdapterImp::buildCompoundPredicate(
    const tree_800::ValueSet* set, const std::string& fieldName, bool ordered,
    const mdt_800::Variable& field, bool missing) {
  XMLElement* const condition = NewElement(T::kCompoundPredicate);
  const auto setOperator = [](XMLElement& element, const char* op) {
    pmml::SetConstant(element, T::kBooleanOperator, op);
  };
  if (missing)
    AddPredicate(fieldName, T::kIsMissing, std::string(), *condition);
  if (set == nullptr) {
    // A branch without values takes only what the missing values give it:
    // without them it takes nothing (True would take every record).
    if (missing) {
      AddTrue(*condition);
    } else {
      AddFalse(*condition);
    }
    setOperator(*condition, T::kAnd);
    return condition;
  }

  if (ordered) {
    const auto* interval = dynamic_cast<const tree_800::OValueSet*>(set);
    // Categories where an interval belongs: no operator, the missing test
    // alone.
    if (interval == nullptr) return condition;
    const auto bound = [&](bool isLower, XMLElement& parent) {
      const bool open =
          isLower ? interval->IsLowerOpen() : interval->IsUpperOpen();
      const char* op = isLower ? (open ? T::kGreaterThan : T::kGreaterOrEqual)
                               : (open ? T::kLessThan : T::kLessOrEqual);
      const double end = isLower ? interval->GetLower() : interval->GetUpper();
      AddPredicate(fieldName, op, SplitValueText(field, end), parent);
    };
    const bool lower = interval->HasLower();
    const bool upper = interval->HasUpper();
    if (missing) {
      setOperator(*condition, T::kOr);
      if (lower && upper) {
        XMLElement* both = condition->AddNewChild(T::kCompoundPredicate);
        bound(true, *both);
        bound(false, *both);
        setOperator(*both, T::kAnd);
      } else if (lower) {
        bound(true, *condition);
      } else if (upper) {
        bound(false, *condition);
      } else {
        // Unbounded both ways: every present value belongs here too.
        AddTrue(*condition);
      }
      return condition;
    }
    setOperator(*condition, T::kAnd);
    if (lower) {
      bound(true, *condition);
    } else {
      AddTrue(*condition);
    }
    if (upper) {
      bound(false, *condition);
    } else {
      AddTrue(*condition);
    }
    return condition;
  }

  const auto* categories = dynamic_cast<const tree_800::NValueSet*>(set);
  // An interval where categories belong: no operator, the missing test
  // alone.
  if (categories == nullptr) return condition;
  const std::unique_ptr<tree_800::NValueSetIter> it(
      categories->CreateIterator());
  int written = 0;
  while (it->Next()) {
    const CodeText value =
        DecodeFirstValue(field, it->GetValue(), T::kNumberFormat);
    AddPredicate(fieldName, T::kEqual, value.text, *condition, value.plain);
    ++written;
  }
  if (written == 1) AddFalse(*condition);
  setOperator(*condition, T::kOr);
  return condition;
}

void PMMLOutputAdapterImp::AddPredicate(const std::string& fieldName,
                                        std::string_view op,
                                        std::string_view value,
                                        XMLElement& parent, bool plainValue) {
  XMLElement* predicate = parent.AddNewChild(T::kSimplePredicate);
  pmml::SetAttribute(*predicate, S::kField,
                     CodeText{fieldName, decodeCache_->PlainName(fieldName)});
  pmml::SetConstant(*predicate, T::kOperator, op);
  // The missing tests compare nothing.
  if (op == T::kIsMissing || op == S::kIsNotMissing) return;
  pmml::SetAttribute(*predicate, S::kValue, CodeText{value, plainValue});
}

void PMMLOutputAdapterImp::AddTrue(XMLElement& parent) {
  parent.AddNewChild(T::kTrue);
}

void PMMLOutputAdapterImp::AddFalse(XMLElement& parent) {
  parent.AddNewChild(T::kFalse);
}

}  // namespace TreeOut_800
