// The Dictionary of the Tree XML: every predictor, then the target.
//   <Dictionary>
//   <Variable Name="region" Label="Region" MeasurementLevel="NOMINAL" Type="0">
//   <FormatSpec Format="5" Decimals="2" Width="8"/>
//   <Categories>
//   <Category>
//   <Value>north</Value>
//   <Label>North</Label>
//   </Category>
//   </Categories>
//   <MissingValues>
//   <Category>...</Category>            discrete missing values
//   <Range><Category>...</Category><Category>...</Category></Range>
//   </MissingValues>
//   </Variable>
//   </Dictionary>
// A categorical field lists only the categories the tree uses, as the
// category index holds them. The dictionary is streamed: each Variable is
// built with its FormatSpec and written, its Categories, of which a field
// may have millions, one at a time, and its MissingValues whole.
#include <cstddef>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "treeout/common/number_text.h"
#include "treeout/metadata/encoder.h"
#include "treeout/metadata/encoding_set.h"
#include "treeout/metadata/encoding_sets.h"
#include "treeout/metadata/model_metadata.h"
#include "treeout/metadata/variable.h"
#include "treeout/metadata/variant.h"
#include "treeout/shared/decode_cache.h"
#include "treeout/shared/document_sink.h"
#include "treeout/shared/element_stream.h"
#include "treeout/xml/category_index.h"
#include "treeout/xml_output_adapter.h"
#include "xmlu/xml_element.h"
#include "xmlu/xml_format.h"
#include "xmlu/xml_storage.h"

namespace TreeOut_800 {

namespace {

const char* MeasurementLevelText(global_800::MeasurementLevel level) {
  switch (level) {
    case global_800::kNominal:
      return "NOMINAL";
    case global_800::kOrdinal:
      return "ORDINAL";
    case global_800::kContinuous:
      return "CONTINUOUS";
    default:
      return "UNKNOWN";
  }
}

bool IsCategorical(global_800::MeasurementLevel level) {
  return level == global_800::kNominal || level == global_800::kOrdinal;
}

}  // namespace

void XMLOutputAdapter::AddDictionary(DocumentSink& sink, XMLFormat& format) {
  xmlu_800::XMLStorage storage;
  ElementStream stream(*storage.NewElement("Dictionary"), format, sink);
  const std::vector<mdt_800::Variable>& predictors = metadata_->GetPredictors();
  for (std::size_t i = 0; i <= predictors.size(); ++i) {
    stream.Open();
    const bool target = i == predictors.size();
    AddVariable(target ? kTargetIndex : static_cast<int>(i),
                target ? *metadata_->GetTargetVariable() : predictors[i], sink,
                format);
  }
  stream.Finish();
}

void XMLOutputAdapter::AddVariable(int index, const mdt_800::Variable& variable,
                                   DocumentSink& sink, XMLFormat& format) {
  xmlu_800::XMLStorage storage;
  XMLElement* element = storage.NewElement("Variable");
  element->AddAttribute("Name", variable.GetName());
  element->AddAttribute("Label", variable.GetLabel());
  element->AddAttribute("MeasurementLevel",
                        MeasurementLevelText(variable.GetMeasurementLevel()));
  element->AddAttribute(
      "Type",
      std::string(variable.GetStorageType() == global_800::kString ? "1"
                                                                   : "0"));
  AddFormatSpec(variable, *element);
  ElementStream stream(*element, format, sink);
  if (IsCategorical(variable.GetMeasurementLevel())) {
    AddCategories(index, variable, stream, sink, format);
  }
  const mdt_800::Encoder* encoder = variable.GetEncoding();
  if (encoder != nullptr && encoder->GetMissingValues() != nullptr) {
    XMLElement* holder = storage.NewElement("Variable");
    AddMissingValues(variable, *encoder->GetMissingValues(), *holder);
    stream.WriteChildren(*holder);
  }
  stream.Finish();
}

void XMLOutputAdapter::AddFormatSpec(const mdt_800::Variable& /*variable*/,
                                     XMLElement& parent) {
  // The same display format for every field.
  XMLElement* spec = parent.AddNewChild("FormatSpec");
  spec->AddAttribute("Format", std::string("5"));
  spec->AddAttribute("Decimals", std::string("2"));
  spec->AddAttribute("Width", std::string("8"));
}

void XMLOutputAdapter::AddCategories(int index,
                                     const mdt_800::Variable& variable,
                                     ElementStream& parent, DocumentSink& sink,
                                     XMLFormat& format) {
  const std::vector<double>* codes = CategorySet(categoryIndex_, index);
  if (codes == nullptr || codes->empty()) return;

  parent.Open();
  xmlu_800::XMLStorage storage;
  ElementStream categories(*storage.NewElement("Categories"), format, sink);
  // Each Category is made in a storage of its own and written at once.
  xmlu_800::XMLStorage categoryStorage;
  const auto add = [&](const mdt_800::Variant& value) {
    XMLElement* holder = categoryStorage.NewElement("Categories");
    AddCategory(variable, value, *holder);
    categories.WriteChildren(*holder);
    categoryStorage.Clear();
  };
  const mdt_800::Encoder* encoder = variable.GetEncoding();
  for (const double code : *codes) {
    if (encoder == nullptr) {
      add(mdt_800::Variant(code));
      continue;
    }
    // The sets belong to the decoded value, which must outlive the walk.
    const mdt_800::EncodingSets decoded = encoder->Decode(code);
    for (const mdt_800::EncodingSet* encodingSet :
         decoded.GetEncodingSetList()) {
      for (const mdt_800::EncodingItem& item : encodingSet->GetItems()) {
        // An empty value stands for no category.
        if (item.GetValue().IsEmpty()) continue;
        add(item.GetValue());
      }
    }
  }
  categories.Finish();
}

void XMLOutputAdapter::AddCategory(const mdt_800::Variable& variable,
                                   const mdt_800::Variant& value,
                                   XMLElement& parent) {
  XMLElement* category = parent.AddNewChild("Category");
  AddValue(value.GetType() == mdt_800::Variant::kDouble
               ? KnTree_800::NumberToText(value.ToDouble())
               : value.ToString(),
           *category);
  std::string label = variable.GetValueLabel(value);
  if (!label.empty()) AddLabel(label, *category);
}

void XMLOutputAdapter::AddMissingValues(const mdt_800::Variable& variable,
                                        const mdt_800::MissingValues& missing,
                                        XMLElement& parent) {
  XMLElement* element = parent.AddNewChild("MissingValues");
  // Discrete values first, then the ranges, each group in list order.
  std::vector<const mdt_800::EncodingSet*> values;
  std::vector<const mdt_800::EncodingSet*> ranges;
  for (const mdt_800::EncodingSet* set :
       missing.GetEncodingSets().GetEncodingSetList()) {
    if (typeid(*set) == typeid(mdt_800::Interval)) {
      ranges.push_back(set);
    } else {
      values.push_back(set);
    }
  }
  for (const mdt_800::EncodingSet* set : values) {
    for (const mdt_800::EncodingItem& item : set->GetItems()) {
      if (item.GetValue().IsEmpty()) continue;
      AddCategory(variable, item.GetValue(), *element);
    }
  }
  for (const mdt_800::EncodingSet* set : ranges) {
    const std::vector<mdt_800::EncodingItem>& items = set->GetItems();
    for (std::size_t i = 1; i < items.size(); ++i) {
      AddRange(variable, items[i - 1], items[i], *element);
    }
  }
}

void XMLOutputAdapter::AddRange(const mdt_800::Variable& variable,
                                const mdt_800::EncodingItem& first,
                                const mdt_800::EncodingItem& second,
                                XMLElement& parent) {
  // Whether an end is inclusive is not part of the document.
  XMLElement* range = parent.AddNewChild("Range");
  AddCategory(variable, first.GetValue(), *range);
  AddCategory(variable, second.GetValue(), *range);
}

// Value and Label are most of a document's elements: each keeps its text
// node inside itself.
void XMLOutputAdapter::AddValue(std::string_view text, XMLElement& parent) {
  parent.AddNewChild("Value", text);
}

void XMLOutputAdapter::AddValue(const CodeText& text, XMLElement& parent) {
  parent.AddNewChild("Value", text.text, text.plain);
}

void XMLOutputAdapter::AddLabel(std::string_view text, XMLElement& parent) {
  parent.AddNewChild("Label", text);
}

}  // namespace TreeOut_800
