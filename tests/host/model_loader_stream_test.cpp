// Tests of the loader's fast path against the reader over the whole
// document: the same model, documents and warnings where the fast path
// reads a file, and a fall back to the document reader where it cannot.
#include "host/model_loader_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/base_model.h"
#include "tests/support/file_text.h"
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
  LoadedModel perNode;
  EXPECT_EQ(LoadModelStreaming(text, &perNode, false), streams) << label;
  if (streams) {
    EXPECT_EQ(Summary(fast), Summary(reference)) << label;
    EXPECT_EQ(Summary(perNode), Summary(reference)) << label;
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
    const std::string text = treeout_test::ReadFile(entry.path());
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

// Whether the fast path reads every node of `text` without a document of
// its own; the model must match the document reader's either way.
bool ReadsDirectly(const std::string& text, const std::string& label) {
  ExpectSameModel(text, true, label);
  LoadedModel model;
  bool direct = false;
  EXPECT_TRUE(LoadModelStreaming(text, &model, true, &direct)) << label;
  return direct;
}

TEST(ModelLoaderStreamTest, DirectReadingTakesTheUsualNodes) {
  const char* const kPatches[] = {
      "[]",
      // Per-sample counts and total frequencies, as numbers and lists.
      R"([{"op": "add", "path": "/tree/root/count", "value": [10, 3.5]},
          {"op": "add", "path": "/tree/root/children/1/totalFrequency", "value": [9, 2]},
          {"op": "add", "path": "/tree/root/children/0/totalFrequency", "value": 6.25}])",
      // Values the checks warn of: a predicted category beyond the
      // target's, an empty frequency list, negative numbers.
      R"([{"op": "add", "path": "/tree/root/children/0/cls/predicted", "value": 7},
          {"op": "add", "path": "/tree/root/children/1/cls/predicted", "value": -3},
          {"op": "add", "path": "/tree/root/children/1/cls/frequency", "value": []},
          {"op": "add", "path": "/tree/root/children/0/count", "value": -1e300}])",
      // The largest id, empty and null children, keys in another order.
      R"([{"op": "add", "path": "/tree/root/id", "value": 4294967295},
          {"op": "add", "path": "/tree/root/children/0/children", "value": []},
          {"op": "add", "path": "/tree/root/children/1/children", "value": null}])",
      // Splits and surrogates of every node form, with statistics.
      R"([{"op": "add", "path": "/tree/root/splits", "value": [{"predictor": 0, "type": "ordinal", "intervals": [{"upper": 4.5}, {"lower": 4.5}], "missingBranch": 1, "statistics": [["chiSquare", 8.25]]}]},
          {"op": "add", "path": "/tree/root/children/0/surrogates", "value": [{"predictor": 1, "type": "nominal", "branches": [[0], [1]]}, {"predictor": 0, "type": "ordinal", "cuts": [{"value": 30, "branch": 0}], "topBranch": 1}]}])",
  };
  for (const char* patch : kPatches) {
    EXPECT_TRUE(
        ReadsDirectly(BaseModel().patch(Json::parse(patch)).dump(), patch))
        << patch;
  }
  // Keys in the reverse order of the file's usual one, before the children.
  std::string reversed = BaseModel().dump();
  const std::string usual =
      R"("id":2,"count":6,"cls":{"predicted":0,"frequency":[6,0]})";
  ASSERT_NE(reversed.find(usual), std::string::npos);
  reversed.replace(
      reversed.find(usual), usual.size(),
      R"("cls":{"frequency":[6,0],"predicted":0},"count":6,"id":2)");
  EXPECT_TRUE(ReadsDirectly(reversed, "reversed keys"));
}

TEST(ModelLoaderStreamTest, DirectReadingLeavesOtherNodesToTheDocuments) {
  // Each is read the other way, to the same model.
  const char* const kPatches[] = {
      R"([{"op": "add", "path": "/tree/root/children/0/minMax", "value": [[0, 1, 2]]}])",
      R"([{"op": "add", "path": "/tree/root/children/0/biggestChild", "value": 0}])",
      R"([{"op": "add", "path": "/tree/root/children/0/reg", "value": {"mean": 1}}])",
      R"([{"op": "add", "path": "/tree/root/children/0/cls/proportion", "value": [1, 0]}])",
      R"([{"op": "add", "path": "/tree/root/children/1/cls", "value": [{"predicted": 1, "frequency": [0, 4]}]}])",
      R"([{"op": "add", "path": "/tree/root/children/1/count", "value": "inf"}])",
      R"([{"op": "add", "path": "/tree/root/children/1/count", "value": ["sysmis", 2]}])",
      R"([{"op": "add", "path": "/tree/root/children/1/totalFrequency", "value": null}])",
      R"([{"op": "add", "path": "/tree/root/children/1/splits", "value": null}])",
  };
  for (const char* patch : kPatches) {
    EXPECT_FALSE(
        ReadsDirectly(BaseModel().patch(Json::parse(patch)).dump(), patch))
        << patch;
  }
  // A key given twice in a node, and in its cls.
  std::string twice = BaseModel().dump();
  twice.insert(twice.find("\"count\":10"), "\"count\":99,");
  EXPECT_FALSE(ReadsDirectly(twice, "count given twice"));
  twice = BaseModel().dump();
  twice.insert(twice.find("\"predicted\":1"), "\"predicted\":0,");
  EXPECT_FALSE(ReadsDirectly(twice, "predicted given twice"));
}

TEST(ModelLoaderStreamTest, DirectReadingGivesUpOnFaults) {
  // The faults reach the document reader, which reports them as always.
  const char* const kPatches[] = {
      R"([{"op": "add", "path": "/tree/root/children/0/id", "value": 4294967296}])",
      R"([{"op": "add", "path": "/tree/root/children/0/id", "value": -1}])",
      R"([{"op": "add", "path": "/tree/root/children/0/id", "value": 2.0}])",
      R"([{"op": "add", "path": "/tree/root/children/0/cls/predicted", "value": 2147483648}])",
      R"([{"op": "add", "path": "/tree/root/children/0/cls/predicted", "value": 1.0}])",
      R"([{"op": "add", "path": "/tree/root/children/0/cls/frequency", "value": 3}])",
      R"([{"op": "add", "path": "/tree/root/children/0/count", "value": [[1]]}])",
      R"([{"op": "remove", "path": "/tree/root/children/0/count"}])",
      R"([{"op": "remove", "path": "/tree/root/children/0/cls/frequency"}])",
      R"([{"op": "add", "path": "/tree/root/children/0/splits", "value": [{"predictor": 9, "type": "nominal", "branches": [[0]]}]}])",
  };
  for (const char* patch : kPatches) {
    const std::string text = BaseModel().patch(Json::parse(patch)).dump();
    LoadedModel model;
    EXPECT_FALSE(LoadModelStreaming(text, &model)) << patch;
    std::string fromDocument;
    EXPECT_FALSE(
        LoadModelThroughDocument(text, "m.json", &model, &fromDocument));
    std::string error;
    EXPECT_FALSE(LoadModel(text, "m.json", &model, &error));
    EXPECT_EQ(error, fromDocument) << patch;
    EXPECT_NE(error, "") << patch;
  }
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
