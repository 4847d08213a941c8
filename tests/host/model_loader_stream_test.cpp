// Tests of the loader's fast path against the reader over the whole
// document: the same model, documents and warnings where the fast path
// reads a file, and a fall back to the document reader where it cannot.
#include "host/model_loader_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/base_model.h"
#include "tree/tree_statistics.h"
#include "treeout/xml_output_adapter.h"

namespace host::loader {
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
  out << model.warnings.count << " warnings\n";
  for (const ModelWarning& warning : model.warnings.listed) {
    out << warning.place << ": " << warning.text << "\n";
  }
  return out.str();
}

// Loads `text` both ways; `streams` tells whether the fast path takes it.
void ExpectSameModel(const std::string& text, bool streams,
                     const std::string& label) {
  LoadedModel reference;
  std::string error;
  ASSERT_TRUE(LoadModelThroughDocument(text, "m.json", &reference, &error))
      << label << ": " << error;
  LoadedModel fast;
  EXPECT_EQ(LoadModelStreaming(text, &fast), streams) << label;
  if (streams) {
    EXPECT_EQ(Summary(fast), Summary(reference)) << label;
  }
  LoadedModel loaded;
  ASSERT_TRUE(LoadModel(text, "m.json", &loaded, &error)) << label;
  EXPECT_EQ(Summary(loaded), Summary(reference)) << label;
}

Json BaseModel() { return Json::parse(treeout_test::kBaseModelJson); }

TEST(ModelLoaderStreamTest, ExamplesGiveTheSameModel) {
  for (const auto& entry :
       std::filesystem::directory_iterator(TREEOUT_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)),
                           std::istreambuf_iterator<char>());
    ExpectSameModel(text, true, entry.path().string());
  }
}

// A tree of `depth` levels whose inner nodes have two branches but one
// child, except when `split` says so: one warning for most inner nodes, and
// one for the reg of every other level, in the order of the file.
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

TEST(ModelLoaderStreamTest, WarningsComeInTheSameOrder) {
  Json document = BaseModel();
  document["tree"]["settings"]["choices"] = {2, 0};
  int nextId = 0;
  document["tree"]["root"] =
      WarnedTree(7, &nextId, [](int id) { return id % 3 != 1; });
  ExpectSameModel(document.dump(), true, "warned tree");
  // A chain deep enough that its places are shortened.
  document["tree"]["root"] =
      WarnedTree(40, &nextId, [](int /*id*/) { return false; });
  ExpectSameModel(document.dump(), true, "warned chain");
}

TEST(ModelLoaderStreamTest, KeysTheFastPathReadsAsTheDocumentReaderDoes) {
  const char* const kPatches[] = {
      // Risk answers and importance results after the root.
      R"([{"op": "add", "path": "/tree/risk", "value": [{"method": 1, "risk": 0.5, "stdError": 0.25}]},
          {"op": "add", "path": "/tree/importance", "value": [{"predictor": 1, "importance": 0.5}]}])",
      // A key given twice before it is used: the last counts.
      R"([{"op": "add", "path": "/tree/root/children/0/count", "value": 3}])",
      // Null children, and a null optional key.
      R"([{"op": "add", "path": "/tree/root/children/1/children", "value": null},
          {"op": "add", "path": "/tree/root/children/1/minMax", "value": null}])",
  };
  for (const char* patch : kPatches) {
    ExpectSameModel(BaseModel().patch(Json::parse(patch)).dump(), true, patch);
  }
  // Keys given twice in the text itself.
  std::string twice = BaseModel().dump();
  twice.insert(twice.find("\"count\":10"), "\"count\":99,");
  ExpectSameModel(twice, true, "count given twice");
}

TEST(ModelLoaderStreamTest, TextTheQuickReaderLeavesIsStillStreamed) {
  // The quick reader takes plain ASCII without escapes; the rest is read by
  // the library's parser, one node at a time still.
  const char* const kPatches[] = {
      R"([{"op": "replace", "path": "/metadata/predictors/0/name", "value": "caf\u00e9"}])",
      R"([{"op": "replace", "path": "/metadata/predictors/0/name", "value": "a \"quoted\" name"}])",
      R"([{"op": "add", "path": "/tree/root/children/0/cls/frequency/0", "value": 1e-400}])",
  };
  for (const char* patch : kPatches) {
    ExpectSameModel(BaseModel().patch(Json::parse(patch)).dump(), true, patch);
  }
  // A byte order mark, which the library's parser skips.
  ExpectSameModel("\xEF\xBB\xBF" + BaseModel().dump(), true, "byte order mark");
}

TEST(ModelLoaderStreamTest, OtherLayoutsFallBackToTheDocumentReader) {
  // With sorted keys "children" comes before "cls", "count" and "id".
  const std::string base =
      nlohmann::json::parse(treeout_test::kBaseModelJson).dump();
  struct Case {
    const char* label;
    std::string text;
  };
  const std::string node =
      R"("cls": {"predicted": 0, "frequency": [1, 0]}, "count": 1)";
  const std::string head =
      R"({"treeoutModel": 1, "metadata": {"predictors": [{"name": "a"}, {"name": "b", "level": "nominal"}], "target": {"name": "t", "level": "nominal"}}, )";
  const Case kCases[] = {
      {"sorted keys: children before id", base},
      {"tree before metadata",
       R"({"treeoutModel": 1, "tree": {"classification": true, "settings": {"algorithm": 3}, "root": {"id": 1, )" +
           node +
           R"(}}, "metadata": {"predictors": [], "target": {"name": "t"}}})"},
      {"settings after the root",
       head + R"("tree": {"classification": true, "root": {"id": 1, )" + node +
           R"(}, "settings": {"algorithm": 3}}})"},
      {"a tree without a root",
       head +
           R"("tree": {"classification": true, "settings": {"algorithm": 3}, "root": null}})"},
      {"children given twice",
       head +
           R"("tree": {"classification": true, "settings": {"algorithm": 3}, "root": {"id": 1, )" +
           node + R"(, "children": [{"id": 2, )" + node +
           R"(}], "children": []}}})"},
      {"metadata given again after the tree",
       head +
           R"("tree": {"classification": true, "settings": {"algorithm": 3}, "root": {"id": 1, )" +
           node +
           R"(}}, "metadata": {"predictors": [{"name": "z"}], "target": {"name": "u"}}})"},
  };
  for (const Case& c : kCases) ExpectSameModel(c.text, false, c.label);
}

TEST(ModelLoaderStreamTest, FaultsFallBackToTheDocumentReader) {
  const std::string head =
      R"({"treeoutModel": 1, "metadata": {"predictors": [{"name": "a"}], "target": {"name": "t"}}, "tree": {"classification": true, "settings": {"algorithm": 3}, "root": {"id": 1, "count": 1, "cls": {"predicted": 0, "frequency": [1]}, )";
  const char* const kTails[] = {
      R"("colour": 1}}})",               // an unknown key in a node
      R"("children": [{"id": 1}]}}})",   // a child without a split
      R"("children": [5]}}})",           // a child that is no object
      R"("splits": []}}, "extra": 1})",  // an unknown top-level key
      R"("splits": []}}} {})",           // text after the model
      R"("splits": []}, "risk": 5}})",   // a fault after the root
      // A node id used twice.
      R"("splits": [{"predictor": 0, "type": "nominal", "branches": [[0]]}], "children": [{"id": 1, "count": 1, "cls": {"predicted": 0, "frequency": [1]}}]}}})",
  };
  for (const char* tail : kTails) {
    LoadedModel model;
    EXPECT_FALSE(LoadModelStreaming(head + tail, &model)) << tail;
    EXPECT_EQ(model.tree, nullptr);
    std::string fromDocument;
    EXPECT_FALSE(
        LoadModelThroughDocument(head + tail, "m.json", &model, &fromDocument));
    std::string error;
    EXPECT_FALSE(LoadModel(head + tail, "m.json", &model, &error));
    EXPECT_EQ(error, fromDocument) << tail;
    EXPECT_NE(error, "");
  }
}

}  // namespace
}  // namespace host::loader
