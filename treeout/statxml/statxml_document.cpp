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
#include "treeout/statxml/statxml_document.h"

#include <map>
#include <memory>
#include <string>

#include "treeout/pmml/pmml_vocabulary.h"
#include "xmlu/xml_element.h"
#include "xmlu/xml_storage.h"

namespace TreeOut_800 {

namespace {

// Builds the StatXML element tree from top to bottom in one pass: the root with its namespaces,
// the build settings, then the single model with its figures. BuildStatXML takes finished values
// from the summary and the parameter map, computing only the parameter count. AddStatistic serves
// the figures that share a name and value form. Nothing is written out here; the caller gets the
// root element.
constexpr char kVendorNamespace[] = "http://treeout.org/StatXML";
// A namespace and the location of its schema, separated by a space; the first part must stay equal
// to kVendorNamespace, or the schema no longer applies to the root.
constexpr char kSchemaLocation[] =
    "http://treeout.org/StatXML http://treeout.org/StatXML/StatXML_7.0.xsd";

// Appends one named figure to the parent, so calls appear in the document in call order.
void AddStatistic(xmlu_800::XMLElement& parent, const std::string& name,
                  double value) {
  xmlu_800::XMLElement* statistic = parent.AddNewChild("Statistic");
  statistic->AddAttribute("name", name);
  statistic->AddAttribute("value", value);
}

}  // namespace

xmlu_800::XMLElement& BuildStatXML(
    const StatXMLSummary& summary,
    const std::map<std::string, std::string>& parameters,
    xmlu_800::XMLStorage& storage) {
  xmlu_800::XMLElement* statXML = storage.NewElement("StatXML");
  statXML->AddAttribute("xmlns", std::string(kVendorNamespace));
  // Declares the xsi prefix that the schemaLocation attribute below depends on.
  statXML->AddAttribute("xmlns:xsi", pmml_strings::kXsiNamespace);
  statXML->AddAttribute("version", std::string("1.0"));
  statXML->AddAttribute("xsi:schemaLocation", std::string(kSchemaLocation));

  xmlu_800::XMLElement* settings = statXML->AddNewChild("BuildSettings");
  // Matches the number of Parameter children, since map keys are unique; an empty map gives a
  // count of 0 and an empty BuildSettings.
  settings->AddAttribute("count", static_cast<double>(parameters.size()));
  for (const auto& [name, value] : parameters) {
    xmlu_800::XMLElement* parameter = settings->AddNewChild("Parameter");
    parameter->AddAttribute("name", name);
    parameter->AddAttribute("value", value);
  }

  xmlu_800::XMLElement* model = statXML->AddNewChild("PMMLModel");
  model->AddAttribute("modelID", summary.modelID);
  // The same text for classification and regression trees, as the summary carries no model type.
  model->AddAttribute("modelType", std::string(pmml_texts::kTreeModel));

  xmlu_800::XMLElement* predictive = model->AddNewChild("PredictiveSummary");
  predictive->AddAttribute("targetField", summary.targetField);
  predictive->AddAttribute("dataUsage", std::string("training"));
  predictive->AddAttribute("algorithmName", summary.algorithmName);

  xmlu_800::XMLElement* counts = predictive->AddNewChild("Counts");
  counts->AddAttribute("totalFreq", summary.totalFrequency);
  AddStatistic(*predictive, "predictors", summary.predictors);
  AddStatistic(*predictive, "modelSize", summary.modelSize);
  // The reference is good only as long as the storage keeps its elements, so write the result
  // before clearing or destroying it.
  return *statXML;
}

}  // namespace TreeOut_800
