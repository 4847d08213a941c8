// Helpers of the PMML and StatXML test suites.
#include "tests/treeout/pmml_test_support.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <sstream>
#include <string>
#include <vector>

namespace treeout_pmml_test {

namespace {

// Error callback shared by the XML parser and the schema validator: `context` is the message
// vector that SchemaErrors registers with both, so their reports end up in one list in the order
// raised.
void Collect(void* context, xmlErrorPtr error) {
  auto* messages = static_cast<std::vector<std::string>*>(context);
  // A std::string must not be built from a null pointer, so a report without text becomes an empty
  // message and still counts as an error.
  std::string message = error->message != nullptr ? error->message : "";
  while (!message.empty() && message.back() == '\n') message.pop_back();
  messages->push_back("line " + std::to_string(error->line) + ": " + message);
}

// The schema, parsed once per process and kept for its life.
xmlSchemaPtr Schema() {
  // The initializer runs on the first call only. A failed load is kept too: the null pointer
  // stays, and every later SchemaErrors call reports it.
  static const xmlSchemaPtr schema = [] {
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(TREEOUT_PMML_SCHEMA);
    xmlSchemaPtr parsed = parser != nullptr ? xmlSchemaParse(parser) : nullptr;
    xmlSchemaFreeParserCtxt(parser);
    return parsed;
  }();
  return schema;
}

}  // namespace

// An empty result means the document is valid, so each way to fail must leave at least one
// message.
std::vector<std::string> SchemaErrors(const std::string& document) {
  std::vector<std::string> messages;
  const xmlSchemaPtr schema = Schema();
  if (schema == nullptr) {
    return {"the schema " TREEOUT_PMML_SCHEMA " does not load"};
  }
  // The handler is library-wide state holding the address of a local vector. It goes in after the
  // schema is loaded, which keeps load errors out of the document's list.
  xmlSetStructuredErrorFunc(&messages, &Collect);
  xmlDocPtr parsed =
      xmlReadMemory(document.data(), static_cast<int>(document.size()),
                    "document.pmml", nullptr, XML_PARSE_NONET);
  if (parsed != nullptr) {
    xmlSchemaValidCtxtPtr validator = xmlSchemaNewValidCtxt(schema);
    // The validator takes its own handler, with function and context in the opposite order to the
    // call above.
    xmlSchemaSetValidStructuredErrors(validator, &Collect, &messages);
    // Nonzero covers both an invalid document and an internal failure; the fallback text keeps a
    // silent one from looking like success.
    if (xmlSchemaValidateDoc(validator, parsed) != 0 && messages.empty()) {
      messages.push_back("the document does not validate");
    }
    // The schema itself is not freed here, since later calls reuse it.
    xmlSchemaFreeValidCtxt(validator);
    xmlFreeDoc(parsed);
  } else if (messages.empty()) {
    messages.push_back("the document does not parse");
  }
  // Without this reset, later libxml2 errors would be written to a vector that no longer exists.
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  return messages;
}

::testing::AssertionResult IsValidPmml(const std::string& document) {
  const std::vector<std::string> errors = SchemaErrors(document);
  if (errors.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "the document does not validate against the PMML 4.3 schema:";
  for (const std::string& error : errors) failure << "\n  " << error;
  return failure;
}

std::string GenerateUncheckedPmml(TreeOut_800::PMMLOutputAdapter& adapter,
                                  const tree_800::TreeAlgorithmBase& tree,
                                  const mdt_800::ModelMetadata* metadata,
                                  tree_800::DataSample sample) {
  std::ostringstream out;
  adapter.GeneratePMML(out, tree, metadata, sample);
  return out.str();
}

std::string GenerateUncheckedPmml(const tree_800::TreeAlgorithmBase& tree,
                                  const mdt_800::ModelMetadata* metadata,
                                  tree_800::DataSample sample) {
  TreeOut_800::PMMLOutputAdapter adapter;
  return GenerateUncheckedPmml(adapter, tree, metadata, sample);
}

std::string GeneratePmml(TreeOut_800::PMMLOutputAdapter& adapter,
                         const tree_800::TreeAlgorithmBase& tree,
                         const mdt_800::ModelMetadata* metadata,
                         tree_800::DataSample sample) {
  std::string document = GenerateUncheckedPmml(adapter, tree, metadata, sample);
  // EXPECT records the failure and goes on, so the caller gets the document even when it is
  // invalid.
  EXPECT_TRUE(IsValidPmml(document));
  return document;
}

std::string GeneratePmml(const tree_800::TreeAlgorithmBase& tree,
                         const mdt_800::ModelMetadata* metadata,
                         tree_800::DataSample sample) {
  TreeOut_800::PMMLOutputAdapter adapter;
  return GeneratePmml(adapter, tree, metadata, sample);
}

std::string GenerateStatXml(
    TreeOut_800::PMMLOutputAdapter& adapter,
    const tree_800::TreeAlgorithmBase& tree,
    const mdt_800::ModelMetadata* metadata,
    const std::map<std::string, std::string>& parameters) {
  std::ostringstream out;
  adapter.GenerateStatXML(out, tree, metadata, parameters);
  return out.str();
}

// Returns each stretch from an `open` through the next `close`, both included. The search resumes
// just after `open`, so nested matches count: "<N><N></N></N>" with "<N>" and "</N>" gives
// "<N><N></N>" and "<N></N>". `open` must not be empty, or the search would not advance.
std::vector<std::string> Excerpts(const std::string& text,
                                  const std::string& open,
                                  const std::string& close) {
  std::vector<std::string> parts;
  for (std::size_t begin = text.find(open); begin != std::string::npos;
       begin = text.find(open, begin + open.size())) {
    const std::size_t end = text.find(close, begin);
    // With no `close` from here on, a later `open` cannot have one either.
    if (end == std::string::npos) break;
    parts.push_back(text.substr(begin, end + close.size() - begin));
  }
  return parts;
}

mdt_800::Variable Field(const std::string& name, const std::string& label,
                        global_800::MeasurementLevel level) {
  mdt_800::Variable field(name);
  field.SetLabel(label);
  field.SetMeasurementLevel(level);
  return field;
}

}  // namespace treeout_pmml_test
