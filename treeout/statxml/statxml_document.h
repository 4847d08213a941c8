// The StatXML summary that accompanies a PMML document, built from the few
// figures it reports: the PMML adapter gathers them and writes the result.
#ifndef TREEOUT_TREEOUT_STATXML_STATXML_DOCUMENT_H_
#define TREEOUT_TREEOUT_STATXML_STATXML_DOCUMENT_H_

#include <map>
#include <string>

namespace xmlu_800 {
class XMLElement;
class XMLStorage;
}  // namespace xmlu_800

namespace TreeOut_800 {

// What the summary says of a model and of its last PMML document.
struct StatXMLSummary {
  std::string modelID;  // the PMML model identifier text
  std::string targetField;
  std::string algorithmName;
  double totalFrequency = 0.0;  // the root's learning-sample count
  double predictors = 0.0;      // predictors the PMML mining schema lists
  double modelSize = 0.0;       // nodes of the tree
};

// The StatXML element of `summary` with the build `parameters` in key order,
// made in `storage`, which owns it.
xmlu_800::XMLElement& BuildStatXML(
    const StatXMLSummary& summary,
    const std::map<std::string, std::string>& parameters,
    xmlu_800::XMLStorage& storage);

}  // namespace TreeOut_800

#endif  // TREEOUT_TREEOUT_STATXML_STATXML_DOCUMENT_H_
