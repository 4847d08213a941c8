// Documents stay well-formed whatever texts the fields carry: field
// names, labels, value labels and encoded category texts are random strings
// (escapable characters, CR, blanks at the ends and in runs, 2-, 3- and 4-byte
// characters, invalid bytes, C0 controls, U+FFFE and U+FFFF), every Tree
// XML, PMML and StatXML document is parsed with libxml2, and every text comes
// back as given, with each invalid byte and each character XML cannot hold
// as U+FFFD.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/libxml_attribute.h"
#include "tests/support/random_texts.h"
#include "tests/support/synthetic_trees.h"
#include "treeout/pmml_output_adapter.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/tree_model.h"
#include "treeout/xml_output_adapter.h"

namespace {

using treeout_synthetic::FieldTexts;
using treeout_synthetic::ModelTexts;
using treeout_synthetic::SyntheticModel;
using treeout_synthetic::SyntheticOptions;
using treeout_test::Attribute;
using treeout_test::ExpectedUtf8;
using treeout_test::RandomTexts;
using treeout_test::TextSource;

// The tests build synthetic models from seeded random texts, write them through the output
// adapters and compare the parsed result with the same texts passed through ExpectedUtf8. Each
// round draws its options, generates into a string, checks the string's bytes, parses it into a
// ParsedDocument and hands the root to a checker. Tree XML is compared with the host tree node by
// node, while PMML and StatXML elements are found by name. An ASSERT in a helper ends only that
// helper, so the loops ask HasFatalFailure before going on. Node pointers belong to the parsed
// document and must not outlive it.
constexpr int kDocuments = 300;
constexpr std::uint32_t kSeed = 20240611;

// The other tests take ExpectedUtf8 as their measure, so its rule is pinned here: one replacement
// per invalid byte, not per broken sequence. F0 9F 98 gives three, while the well-encoded but
// forbidden U+FFFE gives one for its three bytes.
TEST(WellFormedTest, ExpectedUtf8ReplacesEachInvalidByte) {
  const std::string r = "\xEF\xBF\xBD";
  // Two inputs need their odd spelling. Written in one literal, the b after \x01 would be read as
  // another hex digit, and without the explicit length the NUL case would be an empty string.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"a\xC3\xA9z", "a\xC3\xA9z"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\x80", r},
      {"\xC0\xAF", r + r},                  // overlong
      {"\xE0\x80\x80", r + r + r},          // overlong
      {"\xED\xA0\x80", r + r + r},          // surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
      {"\xF0\x9F\x98", r + r + r},          // truncated at the end
      {"\xE2\x82x", r + r + "x"},           // truncated before ASCII
      {"\xFF\xFE", r + r},
      {"a\x01"
       "b",
       "a" + r + "b"},                      // C0 control
      {std::string("\0", 1), r},            // NUL
      {"\t\n\r\x7F", "\t\n\r\x7F"},         // allowed in XML
      {"\xEF\xBF\xBE\xEF\xBF\xBF", r + r},  // U+FFFE, U+FFFF
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(expected, ExpectedUtf8(input));
  }
}

// ---------------------------------------------------------------------------
// libxml2 access.

// The options of random document `document`: random texts in every field;
// every fifth one a regression tree.
SyntheticOptions RandomOptions(TextSource& source, int document) {
  SyntheticOptions options;
  // Documents 4, 9, 14 and so on are the regression trees; the remainder 4 keeps document 0 a
  // classification.
  options.classification = document % 5 != 4;
  // An even number is added to 7, so the size is odd and at least 7.
  options.size = 7 + 2 * source.Below(12);
  // The model's own seed depends on the document number alone, starting at 1, whereas size and
  // texts depend on what was drawn from the source before.
  options.seed = static_cast<std::uint64_t>(document) + 1;
  options.texts = RandomTexts(source, options.classification);
  return options;
}

// Text nodes, such as the line breaks between tags, and comments are skipped, so positions in the
// result count elements only. The checkers rely on this when they index children directly.
std::vector<const xmlNode*> Elements(const xmlNode* parent) {
  std::vector<const xmlNode*> elements;
  for (const xmlNode* n = parent->children; n != nullptr; n = n->next) {
    if (n->type == XML_ELEMENT_NODE) elements.push_back(n);
  }
  return elements;
}

std::vector<const xmlNode*> Elements(const xmlNode* parent,
                                     std::string_view name) {
  std::vector<const xmlNode*> elements;
  for (const xmlNode* n : Elements(parent)) {
    // libxml2 keeps the namespace prefix and URI apart from the node name, so a plain local name
    // matches in a document with a default namespace too.
    if (name == reinterpret_cast<const char*>(n->name)) elements.push_back(n);
  }
  return elements;
}

std::string Name(const xmlNode* node) {
  return reinterpret_cast<const char*>(node->name);
}

std::string Text(const xmlNode* node) {
  // libxml2 returns a newly allocated string with entities already resolved and the text of nested
  // elements joined. It is copied before it is freed, and null becomes an empty text.
  xmlChar* content = xmlNodeGetContent(node);
  std::string text(content == nullptr ? ""
                                      : reinterpret_cast<const char*>(content));
  xmlFree(content);
  return text;
}

// Owns a parsed document; null when the text is not well-formed.
class ParsedDocument {
 public:
  explicit ParsedDocument(const std::string& text) {
    errors_.clear();
    // The handler is libxml2 state outside this object, so it is set just for this one parse, with
    // the error string as its context.
    xmlSetStructuredErrorFunc(&errors_, &Collect);
    // Without the recover option, libxml2 gives null for a text that is not well-formed instead of
    // a repaired tree. The name serves only as the document's base in messages, and NONET forbids
    // network access.
    document_ = xmlReadMemory(text.data(), static_cast<int>(text.size()),
                              "tree.xml", nullptr, XML_PARSE_NONET);
    // Left in place, the handler would keep a pointer to errors_ after this object is gone, and a
    // later parse would write through it.
    xmlSetStructuredErrorFunc(nullptr, nullptr);
  }
  ~ParsedDocument() { xmlFreeDoc(document_); }
  // A copy would free the same document twice.
  ParsedDocument(const ParsedDocument&) = delete;
  ParsedDocument& operator=(const ParsedDocument&) = delete;

  // Null after a failed parse, so callers must test it before walking. The node lives only as long
  // as this object.
  const xmlNode* root() const {
    return document_ == nullptr ? nullptr : xmlDocGetRootElement(document_);
  }
  const std::string& errors() const { return errors_; }

 private:
  // libxml2 calls this for each error it reports. Messages are appended, so a failed test shows
  // them in the order they came up.
  static void Collect(void* context, xmlErrorPtr error) {
    auto* errors = static_cast<std::string*>(context);
    if (error != nullptr && error->message != nullptr)
      *errors += error->message;
  }

  xmlDocPtr document_ = nullptr;
  std::string errors_;
};

// ---------------------------------------------------------------------------
// What each element must hold.

class DocumentChecker {
 public:
  // Only references are kept, so the model and the texts must outlive the checker. The tests use
  // it as a temporary within one statement.
  DocumentChecker(const SyntheticModel& model, const ModelTexts& texts)
      : model_(model), texts_(texts) {}

  void Check(const xmlNode* tree) {
    ASSERT_EQ("Tree", Name(tree));
    EXPECT_EQ(ExpectedUtf8(texts_.target.name), Attribute(tree, "TargetName"));
    const std::vector<const xmlNode*> children = Elements(tree);
    // The three children are used by position: the second is the dictionary, and the third must
    // hold exactly one element, which is paired with the tree's root node.
    ASSERT_EQ(3u, children.size());
    CheckDictionary(children[1]);
    const std::vector<const xmlNode*> top = Elements(children[2]);
    ASSERT_EQ(1u, top.size());
    CheckNodes(top[0]);
  }

 private:
  const FieldTexts& Field(int index) const {
    // Index -1 stands for the target throughout the checks; 0 and above select a predictor.
    return index < 0 ? texts_.target : texts_.predictors[index];
  }

  // The expected label of each expected category text of an encoded field.
  std::map<std::string, std::string> CategoryLabels(int index) const {
    const FieldTexts& field = Field(index);
    std::map<std::string, std::string> labels;
    for (std::size_t i = 0; i < field.categories.size(); ++i) {
      // Keys are the texts as a parser returns them. Raw categories that differ only in invalid
      // bytes, such as 80 and FF, would share one key, and the later label would win. Each
      // category needs a value label at the same position.
      labels[ExpectedUtf8(field.categories[i])] =
          ExpectedUtf8(field.valueLabels[i]);
    }
    return labels;
  }

  static void CheckCategory(const xmlNode* category,
                            const std::map<std::string, std::string>& labels) {
    const std::vector<const xmlNode*> parts = Elements(category);
    ASSERT_FALSE(parts.empty());
    const std::string value = Text(parts[0]);
    const auto it = labels.find(value);
    ASSERT_NE(labels.end(), it) << "unexpected category [" << value << "]";
    // An empty label must produce no second element at all, rather than an empty one.
    if (it->second.empty()) {
      EXPECT_EQ(1u, parts.size());
    } else {
      ASSERT_EQ(2u, parts.size());
      EXPECT_EQ(it->second, Text(parts[1]));
    }
  }

  void CheckDictionary(const xmlNode* dictionary) const {
    const std::vector<const xmlNode*> variables = Elements(dictionary);
    ASSERT_EQ(treeout_synthetic::kPredictorCount + 1,
              static_cast<int>(variables.size()));
    for (int i = 0; i < static_cast<int>(variables.size()); ++i) {
      // Variables follow the predictor order with the target last, so the final position maps to
      // -1.
      const int index = i == treeout_synthetic::kPredictorCount ? -1 : i;
      const xmlNode* variable = variables[i];
      EXPECT_EQ(ExpectedUtf8(Field(index).name), Attribute(variable, "Name"));
      EXPECT_EQ(ExpectedUtf8(Field(index).label), Attribute(variable, "Label"));
      std::map<std::string, std::string> labels = CategoryLabels(index);
      // The age band may also show its numeric codes. They start at 1 while labels start at 0, so
      // code 1 takes valueLabels[0].
      if (index == treeout_synthetic::kAgeBand) {
        for (int code = 1; code <= treeout_synthetic::kAgeBandCount; ++code) {
          labels[std::to_string(code)] =
              ExpectedUtf8(Field(index).valueLabels[code - 1]);
        }
      }
      // Each category shown must be known with its label; a variable without a Categories element
      // has nothing to compare here.
      for (const xmlNode* categories : Elements(variable, "Categories")) {
        for (const xmlNode* category : Elements(categories)) {
          CheckCategory(category, labels);
        }
      }
    }
  }

  // The category text that split values of `predictor` decode to.
  std::string DecodedCategory(int predictor, int code) const {
    // Codes count from 0 here, so code 0 is the field's first category, unlike the age band's
    // codes.
    return ExpectedUtf8(Field(predictor).categories[code]);
  }

  void CheckSplit(const tree_800::SplitRule& rule, const xmlNode* split) const {
    const int predictor = rule.GetVariable();
    EXPECT_EQ(ExpectedUtf8(Field(predictor).name), Attribute(split, "VarName"));
    // For other kinds of split only the variable name is compared.
    if (Name(split) != "DiscreteSplit") return;
    // The groups of a discrete split must together show every category of the field and nothing
    // else. Sets are compared, so neither the order nor the group a value falls in matters.
    std::set<std::string> expected;
    for (int code = 0;
         code < static_cast<int>(Field(predictor).categories.size()); ++code) {
      expected.insert(DecodedCategory(predictor, code));
    }
    std::set<std::string> found;
    for (const xmlNode* mapped : Elements(split)) {
      for (const xmlNode* value : Elements(mapped)) found.insert(Text(value));
    }
    EXPECT_EQ(expected, found);
  }

  void CheckNodeStatistics(const tree_800::Node& node,
                           const std::vector<const xmlNode*>& parts,
                           std::size_t& next) const {
    // The caller comes here only for classification trees. The cursor next is moved past what was
    // read: with three categories it goes from 0 to 4, one predicted category and three
    // ValuePercentage elements.
    const tree_800::ClsInfo* info = node.GetClsInfo(tree_800::kLearningSample);
    ASSERT_LT(next, parts.size());
    EXPECT_EQ(DecodedCategory(-1, info->GetPredictedCategory()),
              Text(parts[next++]));
    for (int i = 0; i < info->GetCategoryCount(); ++i) {
      ASSERT_LT(next, parts.size());
      EXPECT_EQ("ValuePercentage", Name(parts[next]));
      // The name was checked before the cursor moves, and the i-th ValuePercentage must belong to
      // category i, so the order of categories counts here.
      const std::vector<const xmlNode*> value = Elements(parts[next++]);
      ASSERT_EQ(1u, value.size());
      EXPECT_EQ(DecodedCategory(-1, i), Text(value[0]));
    }
  }

  // Walks the host tree and the node elements side by side.
  void CheckNodes(const xmlNode* rootElement) const {
    const bool classification = model_.tree->IsClassification();
    // An explicit stack replaces recursion. The last child is visited first, which does no harm
    // because each host node travels with its own element.
    std::vector<std::pair<const tree_800::Node*, const xmlNode*>> pending = {
        {model_.tree->GetRoot(), rootElement}};
    while (!pending.empty()) {
      // The pair is copied, not bound by reference, because pop_back destroys the entry on the
      // stack.
      const auto [node, element] = pending.back();
      pending.pop_back();
      const std::vector<const xmlNode*> parts = Elements(element);
      std::size_t next = 0;
      if (classification) {
        CheckNodeStatistics(*node, parts, next);
        // After a failed ASSERT the helper returns early and the cursor no longer marks the end of
        // the statistics, so the parts behind it cannot be matched.
        if (testing::Test::HasFatalFailure()) return;
      }
      if (node->GetChildCount() == 0) {
        // Nothing may follow a terminal node's statistics; in a regression tree next is still 0,
        // so the element must have no child elements.
        EXPECT_EQ(next, parts.size());
        continue;
      }
      std::vector<tree_800::SplitRule> rules;
      // GetSplitRule and GetSurrogate hand over ownership, so each result is put in a unique_ptr,
      // copied into the vector and freed. Only the first split rule is expected in the document,
      // ahead of the surrogates.
      rules.emplace_back(
          *std::unique_ptr<tree_800::SplitRule>(node->GetSplitRule(0)));
      for (int i = 0; i < node->GetSurrogateCount(); ++i) {
        rules.emplace_back(
            *std::unique_ptr<tree_800::SplitRule>(node->GetSurrogate(i)));
      }
      // The parts are statistics, then rules, then children. With three categories, one split, two
      // surrogates and two children this is 4 + 3 + 2 = 9. The check also makes the indexing below
      // stay in range.
      ASSERT_EQ(next + rules.size() + node->GetChildCount(), parts.size());
      for (const tree_800::SplitRule& rule : rules)
        CheckSplit(rule, parts[next++]);
      for (int i = 0; i < node->GetChildCount(); ++i) {
        // The loop over the rules has left next at the first child element, so child i is at next
        // + i.
        pending.emplace_back(node->GetChild(i), parts[next + i]);
      }
    }
  }

  const SyntheticModel& model_;
  const ModelTexts& texts_;
};

// Random texts in every field; every fifth document is a regression tree.
TEST(WellFormedTest, RandomFieldTextsGiveWellFormedDocumentsThatKeepEveryText) {
  TextSource source(kSeed);
  // One adapter writes all documents, so anything carried over from an earlier call could show up
  // in a later one.
  TreeOut_800::XMLOutputAdapter adapter;
  int parsed = 0;
  for (int document = 0; document < kDocuments; ++document) {
    SCOPED_TRACE("document " + std::to_string(document));
    const SyntheticOptions options = RandomOptions(source, document);
    const SyntheticModel model =
        treeout_synthetic::BuildSyntheticModel(options);

    std::ostringstream out;
    adapter.GenerateXML(out, *model.tree, model.metadata.get());
    const std::string text = out.str();
    // ExpectedUtf8 leaves a text unchanged only if no byte or character needs replacing, so
    // equality checks the whole output before libxml2 sees it.
    ASSERT_EQ(ExpectedUtf8(text), text) << "the document is not valid UTF-8";
    const ParsedDocument parsedDocument(text);
    ASSERT_NE(nullptr, parsedDocument.root()) << parsedDocument.errors() << "\n"
                                              << text;
    DocumentChecker(model, options.texts).Check(parsedDocument.root());
    if (HasFatalFailure()) return;
    ++parsed;
  }
  EXPECT_EQ(kDocuments, parsed);
}

// The texts a PMML document may show for a field's values: its decoded
// category texts (or, for the age band, its codes) with their labels.
std::map<std::string, std::string> ValueTexts(const FieldTexts& field,
                                              int index) {
  std::map<std::string, std::string> texts;
  // The age band returns its codes alone, without the category texts.
  if (index == treeout_synthetic::kAgeBand) {
    for (int code = 1; code <= treeout_synthetic::kAgeBandCount; ++code) {
      texts[std::to_string(code)] = ExpectedUtf8(field.valueLabels[code - 1]);
    }
    return texts;
  }
  for (std::size_t i = 0; i < field.categories.size(); ++i) {
    // A category without a value label at its position counts as having an empty label.
    texts[ExpectedUtf8(field.categories[i])] =
        i < field.valueLabels.size() ? ExpectedUtf8(field.valueLabels[i]) : "";
  }
  return texts;
}

// Every element below `parent` named `name`, in any order.
void Descendants(const xmlNode* parent, const std::string& name,
                 std::vector<const xmlNode*>& found) {
  // The parent itself is not tested. Matches are appended without clearing found, and the stack
  // yields later siblings first, so callers must not rely on document order.
  std::vector<const xmlNode*> pending = Elements(parent);
  while (!pending.empty()) {
    const xmlNode* node = pending.back();
    pending.pop_back();
    if (Name(node) == name) found.push_back(node);
    const std::vector<const xmlNode*> children = Elements(node);
    pending.insert(pending.end(), children.begin(), children.end());
  }
}

// The PMML document names every field and value as the texts give them.
void CheckPMML(const xmlNode* pmml, const ModelTexts& texts,
               bool classification) {
  ASSERT_EQ("PMML", Name(pmml));
  // Predicates refer to fields by name, so this maps each expected name back to its index; the
  // names have to stay distinct after replacement for that to work.
  std::map<std::string, int> fieldIndex;
  for (int i = 0; i < treeout_synthetic::kPredictorCount; ++i) {
    fieldIndex[ExpectedUtf8(texts.predictors[i].name)] = i;
  }
  fieldIndex[ExpectedUtf8(texts.target.name)] = -1;
  // The explicit return type keeps this a reference; otherwise each call would copy the field's
  // texts.
  const auto fieldOf = [&](int index) -> const FieldTexts& {
    return index < 0 ? texts.target : texts.predictors[index];
  };

  const std::vector<const xmlNode*> dictionary =
      Elements(pmml, "DataDictionary");
  ASSERT_EQ(1u, dictionary.size());
  const std::vector<const xmlNode*> dataFields =
      Elements(dictionary[0], "DataField");
  // The predictors and the target come first, then the weight fields.
  ASSERT_LE(treeout_synthetic::kPredictorCount + 1,
            static_cast<int>(dataFields.size()));
  for (int i = 0; i <= treeout_synthetic::kPredictorCount; ++i) {
    const xmlNode* dataField = dataFields[i];
    const int index = i == treeout_synthetic::kPredictorCount ? -1 : i;
    const FieldTexts& field = fieldOf(index);
    EXPECT_EQ(ExpectedUtf8(field.name), Attribute(dataField, "name"));
    EXPECT_EQ(ExpectedUtf8(field.label), Attribute(dataField, "displayName"));
    const std::map<std::string, std::string> values = ValueTexts(field, index);
    for (const xmlNode* value : Elements(dataField, "Value")) {
      // Missing values are numbers of the synthetic metadata, not texts.
      if (Attribute(value, "property") != "valid") continue;
      // Lookup goes by the parsed attribute, so an unknown value stops the check before its label
      // is compared.
      const auto it = values.find(Attribute(value, "value"));
      ASSERT_NE(values.end(), it) << Attribute(value, "value");
      // An empty label is left out.
      EXPECT_EQ(it->second.empty() ? "<none>" : it->second,
                Attribute(value, "displayValue"));
    }
  }
  std::vector<const xmlNode*> predicates;
  // The search covers the whole document, so predicates nested inside other elements are found
  // too.
  Descendants(pmml, "SimplePredicate", predicates);
  for (const xmlNode* predicate : predicates) {
    // Only predictors and the target are in the map, so a predicate on any other field fails.
    const auto known = fieldIndex.find(Attribute(predicate, "field"));
    ASSERT_NE(fieldIndex.end(), known) << Attribute(predicate, "field");
    // A predicate without a value, or on a field other than kRegion and kChannel, has only its
    // field name checked.
    if (Attribute(predicate, "value") == "<none>" ||
        (known->second != treeout_synthetic::kRegion &&
         known->second != treeout_synthetic::kChannel)) {
      continue;
    }
    const std::map<std::string, std::string> values =
        ValueTexts(fieldOf(known->second), known->second);
    EXPECT_TRUE(values.count(Attribute(predicate, "value")) == 1)
        << Attribute(predicate, "value");
  }
  // Score distributions are required of classification trees only.
  if (!classification) return;
  const std::map<std::string, std::string> targetValues =
      ValueTexts(texts.target, -1);
  std::vector<const xmlNode*> scores;
  Descendants(pmml, "ScoreDistribution", scores);
  // Without this, a document lacking any score would pass the loop below by checking nothing.
  ASSERT_FALSE(scores.empty());
  for (const xmlNode* score : scores) {
    EXPECT_TRUE(targetValues.count(Attribute(score, "value")) == 1)
        << Attribute(score, "value");
  }
}

// Random texts in every field and in the build parameters; every fifth
// document is a regression tree.
TEST(WellFormedTest, RandomTextsGiveWellFormedPMMLAndStatXML) {
  TextSource source(kSeed + 1);
  TreeOut_800::PMMLOutputAdapter adapter;
  // This makes 100 documents, of which 20 are regression trees, numbers 4 to 99 in steps of 5.
  for (int document = 0; document < kDocuments / 3; ++document) {
    SCOPED_TRACE("document " + std::to_string(document));
    const SyntheticOptions options = RandomOptions(source, document);
    const SyntheticModel model =
        treeout_synthetic::BuildSyntheticModel(options);
    std::map<std::string, std::string> parameters;
    // The keys are drawn once, before the loop body draws a value for each.
    for (const std::string& key : source.Distinct(3)) {
      parameters[key] = source.Next();
    }
    // The name is set before both documents are generated and is not compared afterwards; it only
    // must not break them.
    adapter.SetAlgorithmName(source.Next());

    std::ostringstream pmmlOut;
    adapter.GeneratePMML(pmmlOut, *model.tree, model.metadata.get(),
                         tree_800::kLearningSample);
    const std::string pmml = pmmlOut.str();
    ASSERT_EQ(ExpectedUtf8(pmml), pmml) << "the PMML is not valid UTF-8";
    const ParsedDocument parsedPMML(pmml);
    ASSERT_NE(nullptr, parsedPMML.root()) << parsedPMML.errors() << "\n"
                                          << pmml;
    CheckPMML(parsedPMML.root(), options.texts, options.classification);
    if (HasFatalFailure()) return;

    std::ostringstream statOut;
    adapter.GenerateStatXML(statOut, *model.tree, model.metadata.get(),
                            parameters);
    const std::string stat = statOut.str();
    ASSERT_EQ(ExpectedUtf8(stat), stat) << "the StatXML is not valid UTF-8";
    const ParsedDocument parsedStat(stat);
    ASSERT_NE(nullptr, parsedStat.root()) << parsedStat.errors() << "\n"
                                          << stat;
    std::vector<const xmlNode*> found;
    Descendants(parsedStat.root(), "Parameter", found);
    // Counting comes first because the map below would hide a parameter written twice under one
    // name.
    ASSERT_EQ(parameters.size(), found.size());
    std::map<std::string, std::string> written;
    for (const xmlNode* parameter : found) {
      written[Attribute(parameter, "name")] = Attribute(parameter, "value");
    }
    // Both sides are maps, so the order in which the parameters were written does not matter.
    std::map<std::string, std::string> expected;
    for (const auto& [key, value] : parameters) {
      expected[ExpectedUtf8(key)] = ExpectedUtf8(value);
    }
    EXPECT_EQ(expected, written);
    // Descendants appends, so the Parameter elements would otherwise be counted with the next
    // search.
    found.clear();
    Descendants(parsedStat.root(), "PredictiveSummary", found);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(ExpectedUtf8(options.texts.target.name),
              Attribute(found[0], "targetField"));
  }
}

}  // namespace
