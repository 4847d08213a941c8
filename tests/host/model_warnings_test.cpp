// Tests of the model warnings: one row per warning, the report lines, and
// the shipped examples, which give none.
#include "host/model_warnings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/model_loader.h"
#include "support/base_model.h"
#include "tests/support/file_text.h"

namespace host {
namespace {

using Json = nlohmann::json;

// The shared small model, with the choices its splits need: no warnings.
Json QuietModel() {
  Json document = Json::parse(treeout_test::kBaseModelJson);
  // One choice per predictor: 2 (scale) for "a" and 0 (nominal) for "b", which the root splits on.
  // Rows that change the kind of split or the choices depend on this pairing.
  document["tree"]["settings"]["choices"] = {2, 0};
  return document;
}

// The warnings of a model as "place: text" lines.
std::vector<std::string> WarningsOf(const Json& document) {
  LoadedModel model;
  std::string error;
  // The document goes through its text, so the warnings come from the same LoadModel call that a
  // file would take.
  EXPECT_TRUE(LoadModel(document.dump(), "m.json", &model, &error)) << error;
  std::vector<std::string> lines;
  for (const ModelWarning& warning : model.warnings.listed) {
    lines.push_back(warning.place + ": " + warning.text);
  }
  // A higher count would mean warnings that the returned lines do not show, and a row could then
  // match by mistake.
  EXPECT_EQ(model.warnings.count, lines.size());
  return lines;
}

// One row of the table: `expected` names every warning the patched model gives, so an extra
// warning fails the row as much as a lacking one.
struct WarningCase {
  const char* label;
  std::string patch;  // a JSON patch applied to QuietModel()
  std::vector<std::string> expected;
};

// A single operation without the enclosing brackets, which Patch() adds. The encoder lists only
// the missing value -1, so a cut value such as 5 decodes to nothing.
const char kPlainEncoderOnA[] =
    R"({"op": "add", "path": "/metadata/predictors/0/encoder", "value": {"kind": "plain", "missing": [{"type": "discrete", "items": [-1]}]}})";
// The table lists code 0 alone, so code 1, which the root's split sends to branch 1, has no entry.
const char kDecodeTableOnB[] =
    R"({"op": "add", "path": "/metadata/predictors/1/encoder", "value": {"decode": [[0, [{"type": "discrete", "items": ["x"]}]]]}})";
// Two codes, 0 and 1, give the target two known categories: a predicted category of 2 is then out
// of range, and a frequency list should have two entries.
const char kTargetCodes[] =
    R"({"op": "add", "path": "/metadata/target/encoder", "value": {"decode": [[0, [{"type": "discrete", "items": ["no"]}]], [1, [{"type": "discrete", "items": ["yes"]}]]]}})";

// Joins single operations into the JSON array that a patch has to be.
std::string Patch(std::initializer_list<std::string> operations) {
  std::string patch = "[";
  for (const std::string& operation : operations) {
    // The text is just "[" before the first operation, so that one gets no comma; without
    // operations the result is "[]", a patch that changes nothing.
    if (patch.size() > 1) patch += ", ";
    patch += operation;
  }
  return patch + "]";
}

TEST(ModelWarningsTest, OneWarningPerSurprise) {
  // One cut makes two branches, as many as the root has children, so the only surprise left is the
  // value 5 itself.
  const std::string ordinalRootOnA =
      R"({"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 0, "type": "ordinal", "cuts": [{"value": 5, "branch": 0}], "topBranch": 1}})";
  // Three intervals against two children add a branch warning to the one on values. The ends 5, 5,
  // 7.5 and 7.5 are reported as 2 cut values, so an end that two intervals share counts once.
  const std::string intervalsRootOnA =
      R"({"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 0, "type": "ordinal", "intervals": [{"upper": 5}, {"lower": 5, "upper": 7.5}, {"lower": 7.5}]}})";
  // Three operations without brackets, for a row that adds more behind them. That row turns the
  // tree into a regression tree and removes cls from both children, so the root's cls is the only
  // one left to warn of.
  const std::string regOnEveryNode =
      R"({"op": "add", "path": "/tree/root/reg", "value": {"mean": 1}},
         {"op": "add", "path": "/tree/root/children/0/reg", "value": {"mean": 1}},
         {"op": "add", "path": "/tree/root/children/1/reg", "value": {"mean": 1}})";
  // The place of the root's primary split, where most rows expect their warning.
  const std::string s = "tree.root.splits[0]: ";
  // Each row changes the quiet model just enough for its warning. Branches count from 0, so
  // missing-value branch 2 is the first one beyond two children. With branches [[3, 0], [1]] and
  // only code 0 in the table, 3 and 1 decode to nothing; the message names 1 as the first although
  // 3 comes earlier in the file. When cls is a list, the place carries the sample's index, as in
  // cls[1].
  const std::vector<WarningCase> kCases = {
      {"branches and children",
       R"([{"op": "replace", "path": "/tree/root/splits/0/branches", "value": [[0], [1], [2]]}])",
       {s + "the primary split has 3 branches, but the node has 2 children"}},
      {"one branch, two children",
       R"([{"op": "replace", "path": "/tree/root/splits/0/branches", "value": [[0, 1]]}])",
       {s + "the primary split has 1 branch, but the node has 2 children"}},
      {"missing-value branch",
       R"([{"op": "add", "path": "/tree/root/splits/0/missingBranch", "value": 2}])",
       {s + "the missing-value branch 2 is not a child of the node, which "
            "has 2 children"}},
      {"nominal split on a scale choice",
       R"([{"op": "replace", "path": "/tree/settings/choices", "value": [2, 2]}])",
       {s + "a nominal split on predictor \"b\", whose choice in "
            "settings.choices is 2 (scale), so the documents show an empty "
            "split"}},
      {"ordinal surrogate on a nominal choice",
       R"([{"op": "add", "path": "/tree/root/surrogates", "value": [{"predictor": 1, "type": "ordinal", "cuts": [{"value": 1}]}]}])",
       {"tree.root.surrogates[0]: an ordinal split on predictor \"b\", whose "
        "choice in settings.choices is 0 (nominal), so the documents show an "
        "empty split"}},
      {"a code outside the decode table",
       Patch({kDecodeTableOnB}),
       {s + "category code 1 in branch 1 decodes to nothing in the encoder "
            "of predictor \"b\", so the documents show an empty value for "
            "it"}},
      {"codes outside the decode table",
       Patch(
           {kDecodeTableOnB,
            R"({"op": "replace", "path": "/tree/root/splits/0/branches", "value": [[3, 0], [1]]})"}),
       {s + "2 category codes decode to nothing in the encoder of predictor "
            "\"b\" (the first: 1 in branch 1), so the documents show empty "
            "values for them"}},
      {"predicted outside the target's categories",
       Patch(
           {kTargetCodes,
            R"({"op": "replace", "path": "/tree/root/children/1/cls/predicted", "value": 2})"}),
       {"tree.root.children[1].cls.predicted: category 2 is not one of the 2 "
        "categories of the target \"t\" (the codes its encoder lists)"}},
      {"frequency longer than the target's categories, in sample 1",
       Patch(
           {kTargetCodes,
            R"({"op": "replace", "path": "/tree/root/cls", "value": [{"predicted": 0, "frequency": [6, 4]}, {"predicted": 1, "frequency": [1, 2, 3]}]})"}),
       {"tree.root.cls[1].frequency: has 3 entries, but the target \"t\" has "
        "2 categories (entry i is the frequency of category i)"}},
      {"frequency of one entry",
       Patch(
           {kTargetCodes,
            R"({"op": "replace", "path": "/tree/root/children/0/cls/frequency", "value": [6]})"}),
       {"tree.root.children[0].cls.frequency: has 1 entry, but the target "
        "\"t\" has 2 categories (entry i is the frequency of category i)"}},
      {"reg in a classification tree",
       R"([{"op": "add", "path": "/tree/root/children/0/reg", "value": {"mean": 1}}])",
       {"tree.root.children[0].reg: a classification tree has no reg; it is "
        "ignored"}},
      {"cls in a regression tree",
       "[" + regOnEveryNode +
           R"(, {"op": "replace", "path": "/tree/classification", "value": false},
                {"op": "remove", "path": "/tree/root/children/0/cls"},
                {"op": "remove", "path": "/tree/root/children/1/cls"}])",
       {"tree.root.cls: a regression tree has no cls; it is ignored"}},
      {"a cut value that decodes to nothing",
       Patch({kPlainEncoderOnA, ordinalRootOnA}),
       {s + "cut value 5 decodes to nothing in the encoder of predictor "
            "\"a\", so the documents show an empty value where the number "
            "belongs; an \"identity\" encoder writes it as a number"}},
      {"interval ends that decode to nothing",
       Patch({kPlainEncoderOnA, intervalsRootOnA}),
       {s + "the primary split has 3 branches, but the node has 2 children",
        s + "2 cut values decode to nothing in the encoder of predictor "
            "\"a\" (the first: 5), so the documents show empty values where "
            "the numbers belong; an \"identity\" encoder writes them as "
            "numbers"}},
  };
  for (const WarningCase& c : kCases) {
    // The model is built anew for each row, so no patch carries over into the next one.
    const Json document = QuietModel().patch(Json::parse(c.patch));
    // Compared as sets: the order is the loader's order of checks.
    std::vector<std::string> got = WarningsOf(document);
    // A copy, since the rows are const and sorting works in place.
    std::vector<std::string> expected = c.expected;
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    // Sorted vectors still differ when a warning comes twice, so a repeated warning fails the row
    // too.
    EXPECT_EQ(got, expected) << c.label;
  }
}

TEST(ModelWarningsTest, QuietCasesGiveNone) {
  // Each patch comes close to a row of the table above but stays within the rules. The last one
  // predicts category 9, which would be out of range if the encoder listed the target's codes.
  const char* const kPatches[] = {
      // The identity encoder writes its cut values as numbers.
      R"([{"op": "add", "path": "/metadata/predictors/0/encoder", "value": {"kind": "identity"}},
          {"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 0, "type": "ordinal", "cuts": [{"value": 5, "branch": 0}], "topBranch": 1}}])",
      // An ordinal split on an ordinal choice; a missing-value branch that
      // is a child.
      R"([{"op": "replace", "path": "/tree/settings/choices", "value": [1, 0]},
          {"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 0, "type": "ordinal", "cuts": [{"value": 5, "branch": 0}], "topBranch": 1, "missingBranch": 1}}])",
      // Splits of a leaf are not checked against its children.
      R"([{"op": "add", "path": "/tree/root/children/0/splits", "value": [{"predictor": 1, "type": "nominal", "branches": [[0], [1], [2]]}]}])",
      // Without a list of the target's codes its categories are unknown.
      R"([{"op": "add", "path": "/metadata/target/encoder", "value": {"kind": "plain"}},
          {"op": "replace", "path": "/tree/root/cls/predicted", "value": 9}])",
  };
  for (const char* patch : kPatches) {
    EXPECT_EQ(WarningsOf(QuietModel().patch(Json::parse(patch))),
              std::vector<std::string>{})
        << patch;
  }
}

TEST(ModelWarningsTest, ShippedExamplesGiveNone) {
  // Counts the models found, so that the test cannot pass on a directory where the loop has
  // nothing to load.
  int examples = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(TREEOUT_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".json") continue;
    ++examples;
    const std::string text = treeout_test::ReadFile(entry.path());
    LoadedModel model;
    std::string error;
    // Fatal, unlike most checks here: without a loaded model its warnings would say nothing about
    // the example.
    ASSERT_TRUE(LoadModel(text, entry.path().string(), &model, &error))
        << error;
    // The message reads listed[0], which does not exist when there are no warnings; gtest
    // evaluates the streamed part only after the check has failed.
    EXPECT_TRUE(model.warnings.empty())
        << entry.path() << ": " << model.warnings.listed[0].text;
  }
  EXPECT_GE(examples, 3);
}

TEST(ModelWarningsTest, ReportListsTwentyThenCountsTheRest) {
  // Every node's reg is ignored: one warning per node.
  const auto chain = [](int nodes) {
    Json document = QuietModel();
    Json& root = document["tree"]["root"];
    // Children and branches are both emptied and then grow together, one branch per child. A
    // mismatch would add a branch warning and upset the counts below.
    root["children"] = Json::array();
    root["splits"][0]["branches"] = Json::array();
    for (int i = 0; i < nodes; ++i) {
      // Ids have to differ within a tree, hence 10 + i. The frequency list of one entry gives no
      // warning, because the target has no list of codes here.
      root["children"].push_back(
          {{"id", 10 + i},
           {"count", 1},
           {"cls", {{"predicted", 0}, {"frequency", {1}}}},
           {"reg", {{"mean", 0}}}});
      // The braces make a one-element array, so branch i holds just category i.
      root["splits"][0]["branches"].push_back({i});
    }
    LoadedModel model;
    std::string error;
    EXPECT_TRUE(LoadModel(document.dump(), "-", &model, &error)) << error;
    return model;
  };
  const LoadedModel many = chain(25);
  EXPECT_EQ(many.warnings.count, 25u);
  // The name "-" stands for standard input and is reported as "<stdin>".
  const std::vector<std::string> lines = FormatWarnings(many.warnings, "-");
  // Twenty warnings and the closing line that counts the other 5.
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[0],
            "<stdin>: tree.root.children[0].reg: warning: a classification "
            "tree has no reg; it is ignored");
  // The first 30 characters end right after the index: the twentieth line is for child 19, so the
  // warnings follow the order of the children.
  EXPECT_EQ(lines[19].substr(0, 30), "<stdin>: tree.root.children[19");
  EXPECT_EQ(lines[20], "<stdin>: and 5 more warnings");
  // One warning over the limit, which also needs the singular form.
  EXPECT_EQ(FormatWarnings(chain(21).warnings, "m.json").back(),
            "m.json: and 1 more warning");
  // Exactly twenty are listed in full, without a closing line; no warnings give no lines at all.
  EXPECT_EQ(FormatWarnings(chain(20).warnings, "m.json").size(), 20u);
  EXPECT_TRUE(FormatWarnings(chain(0).warnings, "m.json").empty());
}

TEST(ModelWarningsTest, CountsAreSingularOrPlural) {
  // Errors that give a count say "1 entry", "1 predictor".
  Json document = QuietModel();
  // Removing "b" leaves the root's split pointing at predictor 1 of a list that ends at 0. The
  // choices shrink with the list, so that they still have one entry per predictor.
  document["metadata"]["predictors"].erase(1);
  document["tree"]["settings"]["choices"] = {2};
  // A second fault in the same document: one proportion against two frequencies. The loader
  // reports one fault per load, and this one comes before the split's.
  document["tree"]["root"]["cls"]["proportion"] = {1};
  LoadedModel model;
  std::string error;
  EXPECT_FALSE(LoadModel(document.dump(), "m.json", &model, &error));
  EXPECT_EQ(error,
            "m.json: tree.root.cls.proportion: has 1 entry, but frequency has "
            "2");
  // With the first fault gone, the same document gets as far as the split and its predictor index.
  document["tree"]["root"]["cls"].erase("proportion");
  EXPECT_FALSE(LoadModel(document.dump(), "m.json", &model, &error));
  EXPECT_EQ(error,
            "m.json: tree.root.splits[0].predictor: 1 is not a predictor index "
            "(the model has 1 predictor)");
}

}  // namespace
}  // namespace host
