// Helpers of the PMML and StatXML test suites.
#include "tests/treeout/pmml/pmml_test_support.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <cstddef>
#include <source_location>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace treeout_pmml_test {

namespace {

// One message of the parser or the validator and the document line it
// names (0 when it names none).
struct SchemaError {
  int line;
  // Held without the line end that libxml2 puts after its messages.
  std::string message;
};

// The callback for both the parser and the validator. `context` is the vector given at
// registration, so it has to outlive the registration.
void Collect(void* context, xmlErrorPtr error) {
  auto* errors = static_cast<std::vector<SchemaError>*>(context);
  // The text is copied because libxml2 owns the error and may reuse it for the next one. A null
  // message becomes an empty string, so the error itself still counts.
  std::string message = error->message != nullptr ? error->message : "";
  while (!message.empty() && message.back() == '\n') message.pop_back();
  errors->push_back(SchemaError{error->line, std::move(message)});
}

std::string Text(const SchemaError& error) {
  return "line " + std::to_string(error.line) + ": " + error.message;
}

// Line `number` (from 1) of `document`, cut to a readable length; empty
// when there is no such line.
std::string DocumentLine(const std::string& document, int number) {
  constexpr std::size_t kShown = 200;
  std::size_t begin = 0;
  // Passes over one line end for each line before the wanted one. For number 3 it stops behind the
  // second line end. With 0 the loop does not run and the first line is returned, which is why the
  // caller tests the number itself.
  for (int line = 1; line < number; ++line) {
    begin = document.find('\n', begin);
    if (begin == std::string::npos) return std::string();
    ++begin;
  }
  // The last line may lack a line end; it then runs to the end of the document.
  const std::size_t end = document.find('\n', begin);
  std::string text = document.substr(
      begin, (end == std::string::npos ? document.size() : end) - begin);
  if (text.size() > kShown) text = text.substr(0, kShown) + "...";
  return text;
}

// The schema, parsed once per process and kept for its life.
xmlSchemaPtr Schema() {
  // The initializer runs once, even when threads call together. A failed load is kept as well:
  // every later call returns null and does not try again.
  static const xmlSchemaPtr schema = [] {
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(TREEOUT_PMML_SCHEMA);
    xmlSchemaPtr parsed = parser != nullptr ? xmlSchemaParse(parser) : nullptr;
    // The parsed schema does not depend on the parser context, which can go at once; freeing a
    // null context does nothing.
    xmlSchemaFreeParserCtxt(parser);
    return parsed;
  }();
  return schema;
}

}  // namespace

namespace {

std::vector<SchemaError> Validate(const std::string& document) {
  std::vector<SchemaError> errors;
  // Fetched before the error handler is installed, so messages about the schema file do not mix
  // with those about the document.
  const xmlSchemaPtr schema = Schema();
  if (schema == nullptr) {
    // Reported as an error of the document, so that without a schema nothing passes as valid.
    return {{0, "the schema " TREEOUT_PMML_SCHEMA " does not load"}};
  }
  // The handler stays registered with libxml2 and points to a local vector, so it must be removed
  // again before this function returns.
  xmlSetStructuredErrorFunc(&errors, &Collect);
  // Gives null when the document is not well formed. The option keeps the parser from fetching
  // anything over the network.
  xmlDocPtr parsed =
      xmlReadMemory(document.data(), static_cast<int>(document.size()),
                    "document.pmml", nullptr, XML_PARSE_NONET);
  if (parsed != nullptr) {
    xmlSchemaValidCtxtPtr validator = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidStructuredErrors(validator, &Collect, &errors);
    // The result is a positive code for an invalid document and -1 for an internal error. The
    // added message covers a failure that reported nothing, since an empty list means valid to the
    // callers.
    if (xmlSchemaValidateDoc(validator, parsed) != 0 && errors.empty()) {
      errors.push_back({0, "the document does not validate"});
    }
    // The validation context goes first, then the document it worked on.
    xmlSchemaFreeValidCtxt(validator);
    xmlFreeDoc(parsed);
  } else if (errors.empty()) {
    errors.push_back({0, "the document does not parse"});
  }
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  // Every collected message counts, so a document that parses with a mere warning is not valid
  // either.
  return errors;
}

}  // namespace

std::vector<std::string> SchemaErrors(const std::string& document) {
  std::vector<std::string> messages;
  for (const SchemaError& error : Validate(document)) {
    messages.push_back(Text(error));
  }
  return messages;
}

::testing::AssertionResult IsValidPmml(const std::string& document) {
  const std::vector<SchemaError> errors = Validate(document);
  if (errors.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "the document does not validate against the PMML 4.3 schema:";
  for (const SchemaError& error : errors) {
    failure << "\n  " << Text(error);
    const std::string line = DocumentLine(document, error.line);
    // Messages without a line have 0 here and get no excerpt.
    if (error.line > 0 && !line.empty()) {
      failure << "\n    " << error.line << " | " << line;
    }
  }
  return failure;
}

// The adapter belongs to the caller, so the options set on it shape the document.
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
                         tree_800::DataSample sample,
                         std::source_location where) {
  std::string document = GenerateUncheckedPmml(adapter, tree, metadata, sample);
  // Reported where the test wrote the document, not here.
  if (const ::testing::AssertionResult valid = IsValidPmml(document); !valid) {
    // Not fatal: the test goes on, and the document is still returned for its own expectations.
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << "the PMML document written here: " << valid.message();
  }
  return document;
}

std::string GeneratePmml(const tree_800::TreeAlgorithmBase& tree,
                         const mdt_800::ModelMetadata* metadata,
                         tree_800::DataSample sample,
                         std::source_location where) {
  TreeOut_800::PMMLOutputAdapter adapter;
  // `where` is handed on, so the failure names the test's line and not this one.
  return GeneratePmml(adapter, tree, metadata, sample, where);
}

// The result is not checked against the schema, unlike that of GeneratePmml.
std::string GenerateStatXml(
    TreeOut_800::PMMLOutputAdapter& adapter,
    const tree_800::TreeAlgorithmBase& tree,
    const mdt_800::ModelMetadata* metadata,
    const std::map<std::string, std::string>& parameters) {
  std::ostringstream out;
  adapter.GenerateStatXML(out, tree, metadata, parameters);
  return out.str();
}

std::vector<std::string> Excerpts(const std::string& text,
                                  const std::string& open,
                                  const std::string& close) {
  std::vector<std::string> parts;
  // The search goes on right behind the opening text, not behind the closing one, so an opening
  // inside an excerpt starts another that overlaps it. `open` must not be empty, or the search
  // would find the same place forever.
  for (std::size_t begin = text.find(open); begin != std::string::npos;
       begin = text.find(open, begin + open.size())) {
    const std::size_t end = text.find(close, begin);
    // No closing text from here on means none for later openings either, so the search can end.
    if (end == std::string::npos) break;
    // Both delimiters are kept: "a[1]b[2]" with "[" and "]" gives "[1]" and "[2]".
    parts.push_back(text.substr(begin, end + close.size() - begin));
  }
  return parts;
}

// Sets just the label and the level; a test that needs a storage type, an encoding or values adds
// them to the returned field.
mdt_800::Variable Field(const std::string& name, const std::string& label,
                        global_800::MeasurementLevel level) {
  mdt_800::Variable field(name);
  field.SetLabel(label);
  field.SetMeasurementLevel(level);
  return field;
}

}  // namespace treeout_pmml_test
