// The TreeModel of the PMML document with its model identifier and risk
// extensions, mining schema, outputs and model statistics.
//   <TreeModel algorithmName="CHAID" functionName="classification">
//   <Extension extender="..." name="modelID" value="12345"/>
//   <Extension extender="...">
//   <X-risk value="0.25"/>
//   <X-seOfRisk value="0.01"/>
//   </Extension>
//   <MiningSchema>
//   <MiningField name="region" usageType="active"/>
//   <MiningField name="risk" usageType="predicted"/>
//   </MiningSchema>
//   <Output>
//   <OutputField name="$R-risk" feature="predictedValue" dataType="string"/>
//   <OutputField name="$RP-risk" feature="probability" dataType="double"/>
//   <OutputField name="$RP-low" feature="probability" value="low"
//                dataType="double"/>
//   <OutputField name="$RI-risk" feature="entityId" dataType="integer"/>
//   </Output>
//   <ModelStats>
//   <UnivariateStats field="income">
//   <Counts totalFreq="100" missingFreq="0" invalidFreq="0"/>
//   <NumericInfo minimum="1" maximum="9"/>
//   </UnivariateStats>
//   </ModelStats>
//   <Node ...>...</Node>
//   <Extension><X-TreeModel>...</X-TreeModel></Extension>
//   </TreeModel>
// The node tree is streamed; everything before it is built as elements.
#include "treeout/tree/tree_model.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "treeout/common/kn_status.h"
#include "treeout/metadata/model_metadata.h"
#include "treeout/metadata/variable.h"
#include "treeout/metadata/variant.h"
#include "treeout/pmml/pmml_data_type.h"
#include "treeout/pmml/pmml_elements.h"
#include "treeout/pmml/pmml_output_adapter_imp.h"
#include "treeout/pmml/pmml_vocabulary.h"
#include "treeout/pmml/scoring_forms.h"
#include "treeout/pmml_output_adapter.h"
#include "treeout/shared/document_sink.h"
#include "treeout/shared/element_stream.h"
#include "treeout/shared/node_tree_writer.h"
#include "treeout/shared/scoped_pointer.h"
#include "treeout/tree/alg_settings.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/tree_statistics.h"
#include "treeout/tree/validation_spec.h"
#include "treeout/xml/category_index.h"
#include "xmlu/xml_element.h"
#include "xmlu/xml_format.h"
#include "xmlu/xml_storage.h"

namespace TreeOut_800 {

namespace S = pmml_strings;
namespace T = pmml_texts;
using pmml::kAsMissing;
using pmml::kInvalidValueTreatment;
using pmml::kNoTrueChildStrategy;
using pmml::kReturnLastPrediction;

void PMMLOutputAdapterImp::AddTreeModel(DataSample sample, XMLFormat& format,
                                        DocumentSink& sink) {
  // Each child is made in a storage of its own, written and given up: the
  // outputs of a target with many categories are many.
  xmlu_800::XMLStorage storage;
  const ScopedPointer<xmlu_800::XMLStorage> storageScope(storage_, storage);
  XMLElement& treeModel = *NewElement(T::kTreeModel);
  pmml::SetAttribute(treeModel, S::kAlgorithmName, options_.algorithmName);
  const std::string_view functionName =
      tree_->IsClassification() ? S::kClassification : S::kRegression;
  pmml::SetAttribute(treeModel, S::kFunctionName, functionName);
  if (options_.scoring.lastPrediction) {
    pmml::SetAttribute(treeModel, kNoTrueChildStrategy,
                       std::string(kReturnLastPrediction));
  }
  ElementStream stream(treeModel, format, sink);
  xmlu_800::XMLStorage childStorage;
  const ScopedPointer<xmlu_800::XMLStorage> childScope(storage_, childStorage);
  const auto write = [&](const auto& add) {
    XMLElement& holder = *NewElement(T::kTreeModel);
    add(holder);
    stream.WriteChildren(holder);
    childStorage.Clear();
  };
  if (options_.randomNumberSet) {
    write(
        [&](XMLElement& holder) { AddModelIDExtension(functionName, holder); });
  }
  write([this](XMLElement& holder) { AddRiskExtension(holder); });
  write([this](XMLElement& holder) { AddMiningSchema(holder); });
  AddOutputs(stream, format, sink);
  write([&](XMLElement& holder) { AddModelStats(holder, sample); });

  stream.Open();
  WriteNodeTree(
      *tree_->GetRoot(),
      [this, sample](const tree_800::Node& node, const NodeScope* parent,
                     int branch, std::unique_ptr<NodeScope>& childScope,
                     xmlu_800::XMLStorage& storage) {
        return BuildNode(node, parent, branch, childScope, storage, sample);
      },
      format, sink);
  // The closing extension is the last child of the TreeModel.
  write([this](XMLElement& holder) { AddXTreeModel(holder); });
  stream.Finish();
}

void PMMLOutputAdapterImp::AddModelIDExtension(
    std::string_view /*functionName*/, XMLElement& treeModel) {
  XMLElement* extension = treeModel.AddNewChild(pmml::Name(S::kExtension));
  pmml::SetAttribute(*extension, S::kExtender, S::kExtenderDomain);
  pmml::SetAttribute(*extension, S::kName, pmml_texts::kModelID);
  pmml::SetAttribute(*extension, S::kValue, GetStrRandomNumber());
}

void PMMLOutputAdapterImp::AddRiskExtension(XMLElement& treeModel) {
  int method = 0;
  {
    const std::unique_ptr<tree_800::AlgSettings> settings(
        tree_->CloneAlgSettings());
    if (settings != nullptr && settings->GetValidationSpec() != nullptr) {
      method = settings->GetValidationSpec()->GetValidationMethod();
    }
  }
  tree_800::TreeStatistics statistics;
  // A warning counts as failure too: the risk of the training sample is
  // asked for instead, whatever that gives.
  if (!tree_->ComputeRisk(method, statistics).IsSuccess()) {
    tree_->ComputeRisk(0, statistics);
  }
  if (options_.scoring.omitUnknownStatistics &&
      statistics.GetRisk() == tree_800::SystemMissingValue() &&
      statistics.GetRiskStdError() == tree_800::SystemMissingValue()) {
    return;
  }
  // An empty statistics handle answers the system-missing value.
  XMLElement* extension = treeModel.AddNewChild(pmml::Name(S::kExtension));
  pmml::SetAttribute(*extension, S::kExtender, S::kExtenderDomain);
  XMLElement* risk = extension->AddNewChild(T::kXRisk);
  pmml::SetAttribute(*risk, S::kValue, statistics.GetRisk());
  XMLElement* error = extension->AddNewChild(T::kXSeOfRisk);
  pmml::SetAttribute(*error, S::kValue, statistics.GetRiskStdError());
}

void PMMLOutputAdapterImp::AddMiningSchema(XMLElement& treeModel) {
  // The used predictors were listed by the walk of the category index.
  const std::vector<mdt_800::Variable>& predictors = metadata_->GetPredictors();
  XMLElement* schema = treeModel.AddNewChild(pmml::Name(S::kMiningSchema));
  for (const std::int32_t index : usedPredictors_) {
    AddMiningField(predictors[index], false, *schema);
  }
  AddMiningField(*metadata_->GetTargetVariable(), true, *schema);
}

void PMMLOutputAdapterImp::AddMiningField(const mdt_800::Variable& field,
                                          bool isTarget, XMLElement& schema) {
  XMLElement* element = schema.AddNewChild(pmml::Name(S::kMiningField));
  pmml::SetAttribute(*element, S::kMiningName, field.GetName());
  pmml::SetAttribute(*element, S::kUsageType,
                     isTarget ? S::kPredicted : S::kActive);
  // A category the DataField does not list is then a missing value, which
  // the predicates route, rather than an invalid record.
  if (options_.scoring.declaredCategories && !isTarget) {
    pmml::SetAttribute(*element, kInvalidValueTreatment,
                       std::string(kAsMissing));
  }
}

void PMMLOutputAdapterImp::AddOutputs(ElementStream& treeModel,
                                      XMLFormat& format, DocumentSink& sink) {
  const mdt_800::Variable& target = *metadata_->GetTargetVariable();
  treeModel.Open();
  ElementStream output(*NewElement(pmml::Name(S::kOutput)), format, sink);
  // The fields are made one at a time in a storage of their own: one per
  // category of the target.
  xmlu_800::XMLStorage fieldStorage;
  XMLElement* holder = fieldStorage.NewElement(pmml::Name(S::kOutput));
  const auto addField = [&](const std::string& name, std::string_view feature) {
    XMLElement* field = holder->AddNewChild(pmml::Name(S::kOutputField));
    pmml::SetAttribute(*field, S::kName, name);
    pmml::SetAttribute(*field, S::kFeature, feature);
    return field;
  };
  const auto write = [&]() {
    output.WriteChildren(*holder);
    fieldStorage.Clear();
    holder = fieldStorage.NewElement(pmml::Name(S::kOutput));
  };
  XMLElement* predicted =
      addField("$R-" + target.GetName(), S::kPredictedValue);
  pmml::SetAttribute(*predicted, S::kDataType, PMMLDataType(target));

  const std::vector<double>* codes = CategorySet(categoryIndex_, kTargetIndex);
  if (target.GetMeasurementLevel() != global_800::kContinuous &&
      codes != nullptr && !codes->empty()) {
    XMLElement* probability =
        addField("$RP-" + target.GetName(), S::kProbability);
    pmml::SetAttribute(*probability, S::kDataType, S::kDouble);
    write();
    std::string name;
    ForEachCategoryValue(
        kTargetIndex, target, [&](const mdt_800::Variant& value) {
          const std::string text = pmml::VariantText(value);
          name.assign("$RP-");
          name += text;
          XMLElement* category = addField(name, S::kProbability);
          pmml::SetAttribute(*category, S::kValue, text);
          pmml::SetAttribute(*category, S::kDataType, S::kDouble);
          write();
          return true;
        });
  }
  XMLElement* entity = addField("$RI-" + target.GetName(), S::kEntityId);
  pmml::SetAttribute(*entity, S::kDataType, S::kInteger);
  write();
  output.Finish();
}

void PMMLOutputAdapterImp::AddModelStats(XMLElement& treeModel,
                                         DataSample sample) {
  const std::vector<mdt_800::Variable>& predictors = metadata_->GetPredictors();
  XMLElement* stats = treeModel.AddNewChild(pmml::Name(S::kModelStats));
  for (const std::int32_t index : usedPredictors_) {
    AddUnivariateStats(predictors[index], index, *stats, sample);
  }
  // A tree without a split reports predictor 0, when there is one.
  if (usedPredictors_.empty() && !predictors.empty()) {
    AddUnivariateStats(predictors.front(), 0, *stats, sample);
  }
}

void PMMLOutputAdapterImp::AddUnivariateStats(const mdt_800::Variable& field,
                                              int index, XMLElement& stats,
                                              DataSample /*sample*/) {
  XMLElement* univariate = stats.AddNewChild(T::kUnivariateStats);
  pmml::SetAttribute(*univariate, S::kField, field.GetName());
  AddCounts(*univariate);
  if (field.GetMeasurementLevel() == global_800::kContinuous) {
    AddNumericInfo(index, *univariate);
  }
}

void PMMLOutputAdapterImp::AddCounts(XMLElement& parent) {
  // The learning sample's, whatever sample the document reports.
  XMLElement* counts = parent.AddNewChild(T::kCounts);
  pmml::SetAttribute(
      *counts, S::kTotalFreq,
      tree_->GetRoot()->GetTotalFrequency(tree_800::kLearningSample));
  // The host counts neither missing nor invalid values.
  if (options_.scoring.omitUnknownStatistics) return;
  pmml::SetAttribute(*counts, S::kMissingFreq, std::string("0"));
  pmml::SetAttribute(*counts, S::kInvalidFreq, std::string("0"));
}

void PMMLOutputAdapterImp::AddNumericInfo(int index, XMLElement& parent) {
  if (options_.scoring.omitUnknownStatistics &&
      !pmml::HasMinMax(*tree_->GetRoot(), index)) {
    return;
  }
  double minimum = 1.0;
  double maximum = 1.0;
  tree_->GetRoot()->GetMinMax(index, minimum, maximum);
  XMLElement* info = parent.AddNewChild(T::kNumericInfo);
  pmml::SetAttribute(*info, S::kMinimum, minimum);
  pmml::SetAttribute(*info, S::kMaximum, maximum);
}

}  // namespace TreeOut_800
