// Tests that a model reads the same whatever the order of its keys: the
// same model, documents and warnings (in prefix order) whether a node's
// children come before or after its own keys, the tree before or after the
// metadata, the settings after the root; keys given twice count as the
// last one; and faults found where the layout puts them.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/base_model.h"
#include "tests/support/file_text.h"
#include "treeout/loader/model_loader.h"
#include "treeout/tree/tree_statistics.h"
#include "treeout/xml_output_adapter.h"

namespace host {
namespace {

// Kept in insertion order, so that a node's children come after its own
// keys as in the examples; nlohmann::json would sort the keys.
using Json = nlohmann::ordered_json;

// What a loaded model shows: its Tree XML document, risk answers, importance
// results and warnings, as text.
std::string Summary(const LoadedModel& model) {
  std::ostringstream out;
  TreeOut_800::XMLOutputAdapter().GenerateXML(out, *model.tree,
                                              model.metadata.get());
  for (int method = 0; method < 3; ++method) {
    tree_800::TreeStatistics statistics;
    const KnTree_800::KnStatus status =
        model.tree->ComputeRisk(method, statistics);
    out << "risk " << method << ": " << status.GetCode() << " "
        << statistics.GetRisk() << " " << statistics.GetRiskStdError() << "\n";
  }
  if (model.tree->HasImportanceResults()) {
    for (const auto& result : model.tree->importanceResults()) {
      if (result)
        out << "importance " << result->predictor << " " << result->importance
            << "\n";
    }
  }
  out << model.tree->size() << " nodes, " << model.warnings.count
      << " warnings\n";
  for (const ModelWarning& warning : model.warnings.listed) {
    out << warning.place << ": " << warning.text << "\n";
  }
  return out.str();
}

std::string SummaryOf(const std::string& text, const std::string& label) {
  LoadedModel model;
  std::string error;
  EXPECT_TRUE(LoadModel(text, "m.json", &model, &error))
      << label << ": " << error;
  return model.tree == nullptr ? error : Summary(model);
}

// `value` with the keys of every object in reverse order.
Json Reversed(const Json& value) {
  if (value.is_array()) {
    Json out = Json::array();
    for (const Json& entry : value) out.push_back(Reversed(entry));
    return out;
  }
  if (!value.is_object()) return value;
  Json out = Json::object();
  std::vector<std::string> keys;
  for (const auto& entry : value.items()) keys.push_back(entry.key());
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    out[*it] = Reversed(value[*it]);
  }
  return out;
}

// `text` as written, with every object's keys sorted (the metadata before
// the tree, a node's children before its own keys) and reversed: all read
// to the same model and warnings.
void ExpectLayoutsAlike(const std::string& text, const std::string& label) {
  const std::string expected = SummaryOf(text, label);
  const Json document = Json::parse(text);
  EXPECT_EQ(SummaryOf(nlohmann::json::parse(text).dump(), label), expected)
      << label << ", keys sorted";
  EXPECT_EQ(SummaryOf(Reversed(document).dump(), label), expected)
      << label << ", keys reversed";
}

Json BaseModel() { return Json::parse(treeout_test::kBaseModelJson); }

TEST(ModelLoaderLayoutTest, ExamplesReadAlikeInEveryKeyOrder) {
  for (const auto& entry :
       std::filesystem::directory_iterator(TREEOUT_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".json") continue;
    ExpectLayoutsAlike(treeout_test::ReadFile(entry.path()),
                       entry.path().string());
  }
}

// A tree of `depth` levels whose inner nodes have two branches but one
// child, except when `split` says so: one warning for most inner nodes, and
// one for the reg of every other level.
Json WarnedTree(int depth, int* nextId, bool (*split)(int id)) {
  const int id = (*nextId)++;
  Json node = {{"id", id},
               {"count", 1},
               {"cls", {{"predicted", 0}, {"frequency", {1, 0}}}}};
  if (depth % 2 == 0) node["reg"] = {{"mean", 1}};
  if (depth == 0) return node;
  node["splits"] = Json::parse(
      R"([{"predictor": 1, "type": "nominal", "branches": [[0], [1]]}])");
  node["children"] = Json::array();
  node["children"].push_back(WarnedTree(depth - 1, nextId, split));
  if (split(id))
    node["children"].push_back(WarnedTree(depth - 1, nextId, split));
  return node;
}

TEST(ModelLoaderLayoutTest, WarningsComeInPrefixOrderInEveryKeyOrder) {
  Json document = BaseModel();
  document["tree"]["settings"]["choices"] = {2, 0};
  int nextId = 0;
  document["tree"]["root"] =
      WarnedTree(7, &nextId, [](int id) { return id % 3 != 1; });
  const std::string text = document.dump();
  ExpectLayoutsAlike(text, "warned tree");
  // A chain deep enough that its places are shortened.
  document["tree"]["root"] =
      WarnedTree(40, &nextId, [](int /*id*/) { return false; });
  ExpectLayoutsAlike(document.dump(), "warned chain");
}

TEST(ModelLoaderLayoutTest, KeysGivenAgainCountAsTheLastOne) {
  const std::string base = BaseModel().dump();
  const std::string head = base.substr(0, base.find("\"tree\""));
  struct Case {
    const char* label;
    std::string text;      // gives some keys twice
    std::string expected;  // the same model with the last of each
  };
  const std::string child2 =
      R"({"id":2,"count":6,"cls":{"predicted":0,"frequency":[6,0]}})";
  const std::string child3 =
      R"({"id":3,"count":4,"cls":{"predicted":1,"frequency":[0,4]}})";
  const std::string rootHead =
      R"("id":1,"count":10,"cls":{"predicted":0,"frequency":[6,4]},"splits":[{"predictor":1,"type":"nominal","branches":[[0],[1]]}])";
  const std::string treeHead =
      R"("tree":{"classification":true,"settings":{"algorithm":3},"root":{)";
  const std::string children = "\"children\":[" + child2 + "," + child3 + "]";
  const Case kCases[] = {
      {"a count, then another",
       head + treeHead + rootHead + ",\"count\":99,\"count\":10," + children +
           "}}}",
       base},
      {"children, then others",
       head + treeHead + rootHead + ",\"children\":[" + child3 + "," + child2 +
           "," + child3 + "]," + children + "}}}",
       base},
      {"children, then null",
       head + treeHead +
           R"("id":1,"count":10,"cls":{"predicted":0,"frequency":[6,4]},)" +
           children + ",\"children\":null}}}",
       head + treeHead +
           R"("id":1,"count":10,"cls":{"predicted":0,"frequency":[6,4]}}}})"},
      {"a root, then another",
       head + treeHead + rootHead + "," + children + "},\"root\":{" + rootHead +
           "," + children + "}}}",
       base},
      {"a tree, then another",
       head +
           R"("tree":{"classification":false,"settings":{"algorithm":1},"root":null},)" +
           base.substr(base.find("\"tree\"")),
       base},
      {"splits, then null",
       head + treeHead + rootHead +
           R"(,"surrogates":[{"predictor":0,"type":"nominal"}],"surrogates":null,)" +
           children + "}}}",
       base},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(SummaryOf(c.text, c.label), SummaryOf(c.expected, c.label))
        << c.label;
  }
}

TEST(ModelLoaderLayoutTest, MetadataAfterTheTreeAndSettingsAfterTheRoot) {
  const std::string node =
      R"("cls": {"predicted": 0, "frequency": [1, 0]}, "count": 1)";
  const std::string metadata =
      R"("metadata": {"predictors": [{"name": "a"}, {"name": "b", "level": "nominal"}], "target": {"name": "t", "level": "nominal"}})";
  const std::string root =
      R"("root": {"id": 1, )" + node +
      R"(, "splits": [{"predictor": 1, "type": "nominal", "branches": [[0], [1]]}], "children": [{"id": 2, )" +
      node + "}, {\"id\": 3, " + node + "}]}";
  const std::string settings =
      R"("settings": {"algorithm": 3, "choices": [2, 0]})";
  const std::string usual = "{\"treeoutModel\": 1, " + metadata +
                            ", \"tree\": {\"classification\": true, " +
                            settings + ", " + root + "}}";
  const std::string late = "{\"tree\": {" + root +
                           ", \"classification\": true, " + settings + "}, " +
                           metadata + ", \"treeoutModel\": 1}";
  EXPECT_EQ(SummaryOf(late, "late"), SummaryOf(usual, "usual"));

  // Faults that wait for what comes later are placed where they are.
  struct Case {
    std::string text;
    const char* expected;
  };
  const std::string badSplit =
      R"({"tree": {"classification": true, "settings": {"algorithm": 3}, "root": {"id": 1, )" +
      node +
      R"(, "splits": [{"predictor": 5, "type": "nominal"}, {"predictor": 7, "type": "nominal"}]}}, )" +
      metadata + ", \"treeoutModel\": 1}";
  const std::string badChoices =
      R"({"tree": {"classification": true, "settings": {"algorithm": 3, "choices": [0]}, "root": null}, )" +
      metadata + ", \"treeoutModel\": 1}";
  const std::string lateKind =
      R"({"treeoutModel": 1, )" + metadata +
      R"(, "tree": {"settings": {"algorithm": 3}, "root": {"id": 1, "count": 1, "reg": {"mean": 1}, "splits": [{"predictor": 1, "type": "nominal", "branches": [[0], [1]]}], "children": [{"id": 2, "count": 1}, {"id": 1, "count": 1}]}, "classification": true}})";
  const Case kCases[] = {
      {badSplit,
       "m.json: tree.root.splits[0].predictor: 5 is not a predictor index "
       "(the model has 2 predictors)"},
      {badChoices,
       "m.json: tree.settings.choices: has 1 entry, but the model has 2 "
       "predictors"},
      {lateKind, "m.json: tree.root.children[1].id: node id 1 is used twice"},
      // Another format's number stands for the faults after it.
      {R"({"treeoutModel": 2, "metadata": 5})",
       "m.json: treeoutModel: must be 1, found 2"},
      {lateKind.substr(0, lateKind.find(", {\"id\": 1")) + "]}, " +
           "\"classification\": true}}",
       "m.json: tree.root.cls: every node of a classification tree needs cls "
       "for sample 0"},
  };
  for (const Case& c : kCases) {
    LoadedModel model;
    std::string error;
    EXPECT_FALSE(LoadModel(c.text, "m.json", &model, &error)) << c.expected;
    EXPECT_EQ(error, c.expected);
  }
}

}  // namespace
}  // namespace host
