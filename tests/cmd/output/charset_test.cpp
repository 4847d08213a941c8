// Every character set `iconv -l` lists, through the converter of the
// command's --encoding option: each is refused, or the PMML and StatXML
// documents of a model with text of several scripts are well-formed in it
// and read back by libxml2 with the same text as the UTF-8 documents; and
// a set refused because libxml2 cannot read it is one whose documents, as
// iconv would write them, libxml2 does not read back.
#include <iconv.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/documents.h"
#include "cmd/output/iconv_transcoder.h"
#include "gtest/gtest.h"
#include "treeout/loader/model_loader.h"

namespace {

using Json = nlohmann::json;

// Texts of several scripts, and characters that some sets read back as
// others (a backslash and a tilde as yen and overline, pound signs of two
// widths, a letter and a combining accent that a reader may join).
const char* const kTexts[] = {
    "Gr\xC3\xB6\xC3\x9F"
    "e \xC2\xA3\xC2\xA5",
    "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1",
    "\xD0\x96\xD1\x83\xD0\xBA",
    "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",
    "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85",
    "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87",
    "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5",
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE4\xB8\xAD\xE6\x96\x87",
    "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xE3\x82\xAB\xE3\x81\x8B",
    "back\\slash ~tilde \xEF\xBF\xA1 \xE2\x80\xBE \xE2\x82\xAC\xE2\x84\xA2 [x] "
    "#1 !|",
    "e\xCC\x81 a\xCC\x82\xCC\x81 \xC3\x8A\xCC\x84 \xF0\x9F\x98\x80",
};

std::string Model() {
  Json predictors = Json::array();
  for (std::size_t i = 0; i + 1 < std::size(kTexts); ++i) {
    predictors.push_back(
        {{"name", kTexts[i]},
         {"label", kTexts[i + 1]},
         {"level", "nominal"},
         {"values", {0, 1}},
         {"valueLabels", {{0, kTexts[i + 1]}, {1, kTexts[i]}}}});
  }
  Json model = {
      {"treeoutModel", 1},
      {"metadata",
       {{"predictors", predictors},
        {"target",
         {{"name", kTexts[10]},
          {"level", "nominal"},
          {"values", {kTexts[7], kTexts[8]}}}}}},
      {"tree",
       {{"classification", true},
        {"settings", {{"algorithm", 3}}},
        {"root",
         {{"id", 1},
          {"count", 10},
          {"cls", {{"predicted", 0}, {"frequency", {6, 4}}}},
          {"splits",
           {{{"predictor", 1}, {"type", "nominal"}, {"branches", {{0}, {1}}}}}},
          {"children",
           {{{"id", 2},
             {"count", 6},
             {"cls", {{"predicted", 0}, {"frequency", {6, 0}}}}},
            {{"id", 3},
             {"count", 4},
             {"cls", {{"predicted", 1}, {"frequency", {0, 4}}}}}}}}}}}};
  return model.dump();
}

// The PMML and StatXML documents of the model in UTF-8, as the command
// makes them before converting.
std::vector<std::string> Utf8Documents() {
  host::LoadedModel model;
  std::string error;
  EXPECT_TRUE(host::LoadModel(Model(), "m.json", &model, &error)) << error;
  cmd::CommandOptions options;
  options.pmmlFile = "p";
  options.statXMLFile = "s";
  options.applicationName = kTexts[9];
  options.copyright = kTexts[8];
  options.parameters = {{kTexts[2], kTexts[7]}, {"k", kTexts[9]}};
  cmd::DocumentWriters writers;
  cmd::ConfigureAdapter(options, model, writers.pmml);
  std::vector<std::string> texts;
  for (const cmd::OutputDocument& document :
       cmd::MakeDocuments(options, model, writers)) {
    std::ostringstream out;
    std::string reason;
    EXPECT_TRUE(document.generate(out, &reason)) << reason;
    texts.push_back(out.str());
  }
  return texts;
}

class StringSink : public cmd::ByteSink {
 public:
  void Write(const char* data, std::size_t size) override {
    bytes.append(data, size);
  }
  std::string bytes;
};

// `text` converted, handed over in pieces of changing sizes so that
// characters are cut between them.
std::string Converted(cmd::IconvTranscoder& transcoder,
                      const std::string& text) {
  static constexpr std::size_t kPieces[] = {1, 2, 3, 5, 4096};
  StringSink sink;
  transcoder.Begin(sink);
  std::size_t at = 0;
  for (std::size_t k = 0; at < text.size(); ++k) {
    const std::size_t size = kPieces[k % std::size(kPieces)];
    transcoder.Convert(std::string_view(text).substr(at, size), sink);
    at += size;
  }
  transcoder.Finish(sink);
  return sink.bytes;
}

void Collect(void* errors, xmlError* error) {
  if (error != nullptr && error->message != nullptr) {
    *static_cast<std::string*>(errors) += error->message;
  }
}

// Element names, attributes and texts of a document in document order, or
// "" with the parser's complaint in `errors` when it is not well-formed.
std::string Canonical(const std::string& bytes, std::string* errors) {
  errors->clear();
  xmlSetStructuredErrorFunc(errors, &Collect);
  xmlDocPtr document =
      xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "doc.xml",
                    nullptr, XML_PARSE_NONET);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  if (document == nullptr) return std::string();
  std::string out;
  std::vector<const xmlNode*> pending = {xmlDocGetRootElement(document)};
  while (!pending.empty()) {
    const xmlNode* node = pending.back();
    pending.pop_back();
    if (node->type == XML_TEXT_NODE) {
      out += "text:";
      out += reinterpret_cast<const char*>(node->content);
      out += '\n';
      continue;
    }
    if (node->type != XML_ELEMENT_NODE) continue;
    out += "<";
    out += reinterpret_cast<const char*>(node->name);
    for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
      xmlChar* value = xmlNodeListGetString(document, a->children, 1);
      out += ' ';
      out += reinterpret_cast<const char*>(a->name);
      out += "=[";
      out += value == nullptr ? "" : reinterpret_cast<const char*>(value);
      out += ']';
      xmlFree(value);
    }
    out += '\n';
    std::vector<const xmlNode*> children;
    for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
      children.push_back(c);
    }
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  xmlFreeDoc(document);
  return out;
}

// The names `iconv -l` lists, without the "//" it puts after each.
std::vector<std::string> ListedCharsets() {
  std::vector<std::string> names;
  std::FILE* list = ::popen("iconv -l", "r");
  if (list == nullptr) return names;
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, list)) > 0;) {
    text.append(buffer, n);
  }
  ::pclose(list);
  std::string name;
  for (const char c : text + "\n") {
    if (c == ',' || c == ' ' || c == '\n') {
      while (!name.empty() && name.back() == '/') name.pop_back();
      if (!name.empty()) names.push_back(name);
      name.clear();
    } else {
      name += c;
    }
  }
  return names;
}

// `text` in the set `name` as iconv writes it whole, after the declaration
// the command writes: the document the command would write if it did not
// refuse the set; empty when iconv cannot convert it.
std::string WrittenWithIconv(const std::string& text, const std::string& name) {
  const std::string whole =
      "<?xml version=\"1.0\" encoding=\"" + name + "\"?>" + text;
  const iconv_t descriptor = ::iconv_open(name.c_str(), "UTF-8");
  if (descriptor == reinterpret_cast<iconv_t>(-1)) return std::string();
  std::string bytes(8 * whole.size() + 16, '\0');
  char* input = const_cast<char*>(whole.data());
  std::size_t inputLeft = whole.size();
  char* output = bytes.data();
  std::size_t outputLeft = bytes.size();
  const std::size_t result =
      ::iconv(descriptor, &input, &inputLeft, &output, &outputLeft);
  ::iconv_close(descriptor);
  if (result == static_cast<std::size_t>(-1)) return std::string();
  bytes.resize(bytes.size() - outputLeft);
  return bytes;
}

TEST(CharsetTest, EveryListedSetIsRefusedOrReadsBackTheSameText) {
  const std::vector<std::string> utf8 = Utf8Documents();
  ASSERT_EQ(utf8.size(), 2u);
  std::vector<std::string> expected;
  for (const std::string& text : utf8) {
    std::string errors;
    expected.push_back(Canonical(text, &errors));
    ASSERT_FALSE(expected.back().empty()) << errors;
  }
  const std::vector<std::string> names = ListedCharsets();
  ASSERT_GT(names.size(), 100u);
  int usable = 0;
  int refused = 0;
  int unreadable = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const cmd::CharsetCheck check = cmd::CheckCharset(name);
    std::string error;
    std::unique_ptr<cmd::IconvTranscoder> transcoder =
        cmd::IconvTranscoder::Open(name, &error);
    if (check.status != cmd::CharsetStatus::kUsable) {
      EXPECT_EQ(transcoder, nullptr);
      ++refused;
      // A set refused because libxml2 cannot read it is one whose document
      // libxml2 does not read back.
      if (check.reason.rfind("libxml2 cannot read it", 0) == 0) {
        ++unreadable;
        for (std::size_t d = 0; d < utf8.size(); ++d) {
          std::string errors;
          EXPECT_NE(Canonical(WrittenWithIconv(utf8[d], name), &errors),
                    expected[d])
              << check.reason;
        }
      }
      continue;
    }
    ASSERT_NE(transcoder, nullptr) << error;
    ++usable;
    for (std::size_t d = 0; d < utf8.size(); ++d) {
      const char* const label = d == 0 ? "PMML" : "StatXML";
      const std::string bytes = Converted(*transcoder, utf8[d]);
      std::string errors;
      EXPECT_EQ(Canonical(bytes, &errors), expected[d])
          << label << ": " << errors;
    }
  }
  EXPECT_GT(unreadable, 0);
  std::fprintf(stderr,
               "%d sets usable, %d refused (%d that libxml2 cannot read)\n",
               usable, refused, unreadable);
}

}  // namespace
