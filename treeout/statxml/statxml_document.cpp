// The StatXML summary that accompanies a PMML document.
//   <StatXML xmlns="..." xmlns:xsi="..." version="1.0"
//            xsi:schemaLocation="...">
//   <BuildSettings count="1">
//   <Parameter name="depth" value="5"/>
//   </BuildSettings>
//   <PMMLModel modelID="12345" modelType="TreeModel">
//   <PredictiveSummary targetField="risk" dataUsage="training"
//                      algorithmName="CHAID">
//   <Counts totalFreq="150"/>
//   <Statistic name="predictors" value="3"/>
//   <Statistic name="modelSize" value="7"/>
//   </PredictiveSummary>
//   </PMMLModel>
//   </StatXML>
// Like the PMML document it has no XML declaration.
#include <map>
#include <string>

#include "common/number_text.h"
#include "metadata/model_metadata.h"
#include "metadata/variable.h"
#include "tree/tree_model.h"
#include "treeout/pmml/pmml_vocabulary.h"
#include "treeout/pmml_output_adapter_imp.h"
#include "xmlu/xml_element.h"
#include "xmlu/xml_format.h"

namespace TreeOut_800 {

namespace {

constexpr char kVendorNamespace[] = "http://treeout.org/StatXML";
constexpr char kSchemaLocation[] =
    "http://treeout.org/StatXML http://treeout.org/StatXML/StatXML_7.0.xsd";

}  // namespace

void PMMLOutputAdapterImp::GenerateStatXML(
    std::ostream& out, const tree_800::TreeAlgorithmBase& tree,
    const mdt_800::ModelMetadata* metadata,
    const std::map<std::string, std::string>& parameters) {
  // The document names the target field: without metadata there is none.
  if (metadata == nullptr) return;
  const tree_800::Node* root = tree.GetRoot();

  XMLElement statXML("StatXML");
  statXML.AddAttribute("xmlns", std::string(kVendorNamespace));
  statXML.AddAttribute("xmlns:xsi", pmml_strings::kXsiNamespace);
  statXML.AddAttribute("version", std::string("1.0"));
  statXML.AddAttribute("xsi:schemaLocation", std::string(kSchemaLocation));

  auto* settings = new XMLElement("BuildSettings");
  statXML.AddChild(settings);
  settings->AddAttribute("count", static_cast<double>(parameters.size()));
  for (const auto& [name, value] : parameters) {
    auto* parameter = new XMLElement("Parameter");
    settings->AddChild(parameter);
    parameter->AddAttribute("name", name);
    parameter->AddAttribute("value", value);
  }

  auto* model = new XMLElement("PMMLModel");
  statXML.AddChild(model);
  model->AddAttribute("modelID", GetStrRandomNumber());
  model->AddAttribute("modelType", std::string(pmml_texts::kTreeModel));

  auto* summary = new XMLElement("PredictiveSummary");
  model->AddChild(summary);
  summary->AddAttribute("targetField",
                        metadata->GetTargetVariable()->GetName());
  summary->AddAttribute("dataUsage", std::string("training"));
  summary->AddAttribute("algorithmName", algorithmName_);

  auto* counts = new XMLElement("Counts");
  summary->AddChild(counts);
  // A tree without a root has no records and no nodes.
  counts->AddAttribute(
      "totalFreq",
      root != nullptr ? root->GetCount(tree_800::kLearningSample) : 0.0);
  AddStatistic(summary, "predictors",
               static_cast<double>(usedPredictors_.size()));
  AddStatistic(summary, "modelSize", GetCountOfNodes(tree));

  XMLFormat format;
  format.pretty = true;
  std::string text;
  statXML.Serialize(text, format);
  WriteDocument(out, text);
}

void PMMLOutputAdapterImp::AddStatistic(XMLElement* parent,
                                        const std::string& name, double value) {
  auto* statistic = new XMLElement("Statistic");
  parent->AddChild(statistic);
  statistic->AddAttribute("name", name);
  statistic->AddAttribute("value", value);
}

}  // namespace TreeOut_800
