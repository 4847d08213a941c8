// The DataDictionary of the PMML document: one DataField for every
// predictor, the target and each weight field.
//   <DataDictionary numberOfFields="3">
//   <DataField name="region" displayName="Region" optype="categorical"
//              isCyclic="0" dataType="string">
//   <Extension extender="..." name="noSpaceTrim" value="true"/>
//   <Extension>
//   <X-DataField>
//   <Interval closure="closedClosed" leftMargin="90" rightMargin="99"/>
//   </X-DataField>
//   </Extension>
//   <Value value="north" displayValue="North" property="valid"/>
//   <Value value="?" property="missing"/>
//   </DataField>
//   </DataDictionary>
// A categorical field lists only the categories the tree uses, as the
// category index holds them. The dictionary is streamed: each DataField is
// built with its extensions and written, and its Values, of which a field
// may have millions, are made and written one at a time.
#include <cstddef>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "treeout/common/number_text.h"
#include "treeout/metadata/encoder.h"
#include "treeout/metadata/encoding_set.h"
#include "treeout/metadata/encoding_sets.h"
#include "treeout/metadata/model_metadata.h"
#include "treeout/metadata/variable.h"
#include "treeout/metadata/variant.h"
#include "treeout/pmml/pmml_data_type.h"
#include "treeout/pmml/pmml_elements.h"
#include "treeout/pmml/pmml_output_adapter_imp.h"
#include "treeout/pmml/pmml_vocabulary.h"
#include "treeout/pmml_output_adapter.h"
#include "treeout/shared/decode_cache.h"
#include "treeout/shared/element_stream.h"
#include "treeout/shared/scoped_pointer.h"
#include "treeout/xml/category_index.h"
#include "xmlu/xml_element.h"
#include "xmlu/xml_format.h"
#include "xmlu/xml_storage.h"

namespace TreeOut_800 {

namespace S = pmml_strings;
namespace T = pmml_texts;

namespace {

// Field index of a weight field.
constexpr int kWeightIndex = -2;

// A level outside the three handled ones gives the unknown text instead of failing, so every
// DataField still gets an optype.
std::string_view OptypeText(global_800::MeasurementLevel level) {
  switch (level) {
    case global_800::kNominal:
      return S::kCategorical;
    case global_800::kOrdinal:
      return S::kOrdinal;
    case global_800::kContinuous:
      return S::kContinuous;
    default:
      return T::kUNKNOWN;
  }
}

bool IsCategorical(global_800::MeasurementLevel level) {
  return level == global_800::kNominal || level == global_800::kOrdinal;
}

// Null both for a field without an encoder and for an encoder without missing values, so
// AddDataField tests one pointer before writing ranges or values. The result is borrowed from the
// field's encoder.
const mdt_800::MissingValues* MissingOf(const mdt_800::Variable& field) {
  const mdt_800::Encoder* encoder = field.GetEncoding();
  return encoder != nullptr ? encoder->GetMissingValues() : nullptr;
}

// The text of a flag's true value as a default output stream writes it:
// six significant digits for a double, decimal digits for a long.
std::string FlagValueText(const mdt_800::Variant& value) {
  if (value.GetType() != mdt_800::Variant::kDouble &&
      value.GetType() != mdt_800::Variant::kLong) {
    return value.ToString();
  }
  // The classic locale: the host's locale must not turn 1.5 into "1,5".
  std::ostringstream text;
  text.imbue(std::locale::classic());
  if (value.GetType() == mdt_800::Variant::kDouble) {
    // The stream's default precision rounds: 1234567.0 comes out as 1.23457e+06, whereas a long
    // 1234567 keeps all its digits.
    text << value.ToDouble();
  } else {
    text << value.ToLong();
  }
  return std::move(text).str();
}

}  // namespace

void PMMLOutputAdapterImp::AddDataDictionary(XMLFormat& format,
                                             DocumentSink& sink) {
  const std::vector<mdt_800::Variable>& predictors = metadata_->GetPredictors();
  const mdt_800::Variable* frequencyWeight =
      metadata_->GetFrequencyWeightVariable();
  const mdt_800::Variable* caseWeight = metadata_->GetCaseWeightVariable();
  // The count is written before any field, so it must match the add calls below: one per
  // predictor, one for the target and one per weight present. Five predictors and a frequency
  // weight alone give 5 + 1 + 1 + 0 = 7.
  const double fields = static_cast<double>(predictors.size()) + 1 +
                        (frequencyWeight != nullptr ? 1 : 0) +
                        (caseWeight != nullptr ? 1 : 0);

  xmlu_800::XMLStorage storage;
  // NewElement allocates from whatever storage_ points to, so this redirection must come before
  // the dictionary element is made. The dictionary then lives in the local storage until the
  // function ends.
  const ScopedPointer<xmlu_800::XMLStorage> storageScope(storage_, storage);
  XMLElement& dictionary = *NewElement(pmml::Name(S::kDataDictionary));
  pmml::SetAttribute(dictionary, S::kNumberOfFields, fields);
  ElementStream stream(dictionary, format, sink);
  // Every DataField is written as it is made, and given up.
  xmlu_800::XMLStorage fieldStorage;
  const auto add = [&](const mdt_800::Variable& field, int index,
                       bool isTarget) {
    // AddDataField writes to the same format and sink, so the dictionary has to be opened before
    // the field's own output starts.
    stream.Open();
    const ScopedPointer<xmlu_800::XMLStorage> fieldScope(storage_,
                                                         fieldStorage);
    AddDataField(field, index, isTarget, format, sink);
    // The field is fully written once AddDataField returns, so its elements can go. This keeps
    // memory from growing with the number of fields; no pointer to a DataField may be kept past
    // this line.
    fieldStorage.Clear();
  };
  for (std::size_t i = 0; i < predictors.size(); ++i) {
    add(predictors[i], static_cast<int>(i), false);
  }
  add(*metadata_->GetTargetVariable(), kTargetIndex, true);
  if (frequencyWeight != nullptr) add(*frequencyWeight, kWeightIndex, false);
  if (caseWeight != nullptr) add(*caseWeight, kWeightIndex, false);
  stream.Finish();
}

// Builds the attributes and extensions in memory first, then streams the Values behind them.
// Anything meant to precede the Values must be attached to dataField before the ElementStream is
// set up.
void PMMLOutputAdapterImp::AddDataField(const mdt_800::Variable& field,
                                        int index, bool isTarget,
                                        XMLFormat& format, DocumentSink& sink) {
  XMLElement* dataField = NewElement(pmml::Name(S::kDataField));
  pmml::SetAttribute(*dataField, S::kName, field.GetName());
  pmml::SetAttribute(*dataField, S::kDisplayName, field.GetLabel());
  pmml::SetAttribute(*dataField, S::kOptype,
                     OptypeText(field.GetMeasurementLevel()));
  pmml::SetAttribute(*dataField, T::kIsCyclic, std::string("0"));
  pmml::SetAttribute(*dataField, S::kDataType, PMMLDataType(field));

  if (isTarget) AddFlagExtension(field, *dataField);
  // The storage type is tested first, so fields that do not store strings skip the walk over their
  // categories.
  if (field.GetStorageType() == global_800::kString &&
      IsHasTrimingSpaceValue(index, field)) {
    XMLElement* extension = dataField->AddNewChild(pmml::Name(S::kExtension));
    pmml::SetAttribute(*extension, S::kExtender, S::kExtenderDomain);
    pmml::SetAttribute(*extension, S::kName, S::kNoSpaceTrim);
    pmml::SetAttribute(*extension, S::kValue, S::kTrueText);
  }
  const mdt_800::MissingValues* missing = MissingOf(field);
  if (missing != nullptr) HandleMissingValueRange(*missing, *dataField);
  // The extensions are the field's own children; the Values follow them,
  // each made in a storage of its own and written at once.
  ElementStream stream(*dataField, format, sink);
  xmlu_800::XMLStorage valueStorage;
  // The holder only serves as a parent for AddValue to attach to. Its children are written out,
  // but the holder itself is not, so its element name does not appear a second time.
  XMLElement* holder = valueStorage.NewElement(pmml::Name(S::kDataField));
  const auto write = [&]() {
    stream.WriteChildren(*holder);
    // Clearing the storage also discards the holder, so a new one is made at once. The lambdas
    // capture the pointer by reference and therefore see the replacement; a copy of it taken
    // earlier would dangle.
    valueStorage.Clear();
    holder = valueStorage.NewElement(pmml::Name(S::kDataField));
  };
  // A field with an index below kTargetIndex lists no categories, whatever its level. The missing
  // values further down do not depend on this test, so a continuous field can still get Value
  // elements for them.
  if (IsCategorical(field.GetMeasurementLevel()) && index >= kTargetIndex) {
    ForEachListedCategory(index, field, [&](const mdt_800::Variant& value) {
      AddValue(field, value, false, *holder);
      write();
      return true;
    });
  }
  if (missing != nullptr) {
    // Missing values are collected in one holder and written together, after the categories,
    // unlike the categories, which go out one by one.
    HandleMissingValues(field, *missing, *holder);
    write();
  }
  stream.Finish();
}

void PMMLOutputAdapterImp::AddFlagExtension(const mdt_800::Variable& field,
                                            XMLElement& dataField) {
  if (!field.IsFlag()) return;
  // With two listed values, indexes 0 and 1 are accepted, while -1 or 2 leaves the field without
  // the extension.
  const int k = field.GetFlagTrueValueIndex();
  // An index outside the values names no true value.
  if (k < 0 || static_cast<std::size_t>(k) >= field.ListValues().size()) {
    return;
  }
  XMLElement* extension = dataField.AddNewChild(pmml::Name(S::kExtension));
  pmml::SetAttribute(*extension, S::kExtender, S::kExtenderDomain);
  pmml::SetAttribute(*extension, S::kName, T::kFlagTypeTrueValue);
  pmml::SetAttribute(*extension, S::kValue,
                     FlagValueText(field.ListValues()[k].GetValue()));
}

void PMMLOutputAdapterImp::HandleMissingValueRange(
    const mdt_800::MissingValues& missing, XMLElement& dataField) {
  const std::vector<mdt_800::Interval> intervals =
      missing.GetEncodingSets().GetAllIntervals();
  // Leaving before the first AddNewChild keeps an empty Extension out of fields that have no
  // missing ranges. Otherwise one Extension holds all the intervals.
  if (intervals.empty()) return;
  XMLElement* extension = dataField.AddNewChild(pmml::Name(S::kExtension));
  XMLElement* xDataField = extension->AddNewChild(T::kXDataField);
  for (const mdt_800::Interval& interval : intervals) {
    AddInterval(interval, *xDataField);
  }
}

void PMMLOutputAdapterImp::AddInterval(const mdt_800::Interval& interval,
                                       XMLElement& parent) {
  const mdt_800::EncodingItem left = interval.GetLeftEnd();
  const mdt_800::EncodingItem right = interval.GetRightEnd();
  // Open at both ends is the starting case, replaced when an end is inclusive. The test for both
  // ends must come first: an interval from 90 to 99 including both would otherwise match the
  // right-end test and be written as openClosed.
  const std::string_view* closure = &S::kOpenOpen;
  if (left.IsInclusive() && right.IsInclusive()) {
    closure = &S::kClosedClosed;
  } else if (right.IsInclusive()) {
    closure = &S::kOpenClosed;
  } else if (left.IsInclusive()) {
    closure = &S::kClosedOpen;
  }
  XMLElement* element = parent.AddNewChild(pmml::Name(S::kInterval));
  pmml::SetAttribute(*element, S::kClosure, *closure);
  pmml::SetAttribute(*element, S::kLeftMargin,
                     pmml::VariantText(left.GetValue()));
  pmml::SetAttribute(*element, S::kRightMargin,
                     pmml::VariantText(right.GetValue()));
}

// Copies every visited value into one list, so its memory grows with the number of categories;
// ForEachCategoryValue avoids that for callers that need one value at a time.
std::vector<mdt_800::Variant> PMMLOutputAdapterImp::CategoryValues(
    int index, const mdt_800::Variable& field) {
  std::vector<mdt_800::Variant> values;
  ForEachCategoryValue(index, field, [&values](const mdt_800::Variant& value) {
    values.push_back(value);
    return true;
  });
  return values;
}

// Returns false only when the visitor stopped the walk; having nothing to visit counts as a
// completed walk and gives true.
bool PMMLOutputAdapterImp::ForEachCategoryValue(int index,
                                                const mdt_800::Variable& field,
                                                const CategoryVisitor& visit) {
  const std::vector<double>* codes = CategorySet(categoryIndex_, index);
  // This also applies to ordinal fields: their categories come from the encoder below, but only if
  // the index holds at least one code for the field.
  if (codes == nullptr || codes->empty()) return true;
  const mdt_800::Encoder* encoder = field.GetEncoding();
  // Uses the encoder without a null check, so both calls below are made only where one exists. A
  // code may decode to several values, and each non-empty one is visited.
  const auto visitDecoded = [&](double code) {
    // The sets belong to the decoded value, which must outlive the walk.
    const mdt_800::EncodingSets decoded = encoder->Decode(code);
    for (const mdt_800::Variant& value : decoded.GetAllValues()) {
      // An empty value stands for no category.
      if (!value.IsEmpty() && !visit(value)) return false;
    }
    return true;
  };
  if (field.GetMeasurementLevel() == global_800::kOrdinal &&
      encoder != nullptr) {
    // An ordinal field lists all its categories, in the encoder's order.
    const auto* map = dynamic_cast<const mdt_800::MapEncoder*>(encoder);
    // Only a MapEncoder can enumerate its codes here, so an ordinal field with another encoder
    // lists no categories.
    if (map == nullptr) return true;
    for (const int code : map->EncodedValues()) {
      if (!visitDecoded(code)) return false;
    }
    return true;
  }
  for (const double code : *codes) {
    // Without an encoder the code is itself the category: code 3 is visited as the number 3.
    const bool going =
        encoder == nullptr ? visit(mdt_800::Variant(code)) : visitDecoded(code);
    if (!going) return false;
  }
  return true;
}

// The Value elements and the trailing-space test both take their categories from here, so the
// noSpaceTrim extension is decided on the same list that is written.
bool PMMLOutputAdapterImp::ForEachListedCategory(int index,
                                                 const mdt_800::Variable& field,
                                                 const CategoryVisitor& visit) {
  if (!options_.scoring.declaredCategories) {
    return ForEachCategoryValue(index, field, visit);
  }
  for (const mdt_800::Variant& value : DeclaredCategoryValues(index, field)) {
    if (!visit(value)) return false;
  }
  return true;
}

void PMMLOutputAdapterImp::HandleMissingValues(
    const mdt_800::Variable& field, const mdt_800::MissingValues& missing,
    XMLElement& dataField) {
  for (const mdt_800::Variant& value :
       missing.GetEncodingSets().GetAllValues()) {
    if (!value.IsEmpty()) AddValue(field, value, true, dataField);
  }
}

void PMMLOutputAdapterImp::AddValue(const mdt_800::Variable& field,
                                    const mdt_800::Variant& value, bool missing,
                                    XMLElement& dataField) {
  XMLElement* element = dataField.AddNewChild(pmml::Name(S::kValueElement));
  pmml::SetAttribute(*element, S::kValue, pmml::VariantText(value));
  std::string label = field.GetValueLabel(value);
  // A value without a label gets no displayValue attribute, rather than an empty one.
  if (!label.empty()) {
    pmml::SetAttribute(*element, S::kDisplayValue, std::move(label));
  }
  pmml::SetAttribute(*element, S::kProperty, missing ? S::kMissing : S::kValid);
}

// Tells whether a listed text category ends in a space: "north " counts, " north" does not.
bool PMMLOutputAdapterImp::IsHasTrimingSpaceValue(
    int index, const mdt_800::Variable& field) {
  // A field without an encoder has numbers for categories, never texts.
  if (field.GetEncoding() == nullptr) return false;
  bool found = false;
  ForEachListedCategory(index, field, [&found](const mdt_800::Variant& value) {
    if (value.GetType() != mdt_800::Variant::kText) return true;
    const std::string& text = value.ToString();
    // Each text overwrites the flag, which is correct only because the walk stops at the first
    // match; going on would let a later text reset it.
    found = !text.empty() && text.back() == ' ';
    return !found;
  });
  return found;
}

// The format argument is ignored, so the number format callers pass has no effect on the text.
// decodeCache_ must be set before the call, since it is dereferenced unchecked.
CodeText PMMLOutputAdapterImp::DecodeFirstValue(const mdt_800::Variable& field,
                                                double code,
                                                const char* /*format*/) const {
  return DecodeCodeView(field, code, *decodeCache_, &pmml::FirstText);
}

}  // namespace TreeOut_800
