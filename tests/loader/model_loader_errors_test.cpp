// Tests of the loader's error messages: every model that does not load
// gets a message naming the file and the place, every message is one short
// line whatever the file holds, and a NUL byte anywhere is an error.
#include <gtest/gtest.h>

#include <cctype>
#include <nlohmann/json.hpp>
#include <string>

#include "loader/message_text.h"
#include "support/base_model.h"
#include "tests/support/file_text.h"
#include "treeout/loader/model_loader.h"

namespace host {
namespace {

using treeout_test::StartsWith;

using Json = nlohmann::json;
using namespace std::string_literals;

// Each call parses the shared text afresh, so a test can edit the document it gets without
// changing what other tests start from.
Json BaseModel() { return Json::parse(treeout_test::kBaseModelJson); }

// Loads `text` under the name "m.json" and hands back the message, which therefore starts with
// "m.json: ". The view carries its length, so a std::string holding a NUL byte reaches the loader
// whole. The check on the result is not fatal: if the load succeeds by mistake, the test goes on
// and the caller's comparison reports what `error` held.
std::string ErrorOf(std::string_view text) {
  LoadedModel model;
  std::string error;
  EXPECT_FALSE(LoadModel(text, "m.json", &model, &error));
  return error;
}

// One model that differs from the base model by a small JSON patch. The label becomes part of the
// test's name, so it has to stay distinct within the table even after RowName has replaced its
// punctuation and spaces.
struct BadPatch {
  const char* label;
  // The operations apply in turn, so one row can change two places, as the rows with two sparse
  // ids do. "add" on a key that is present replaces it, while "replace" and "remove" need the
  // target to exist: the JSON library throws otherwise, and the row fails before the loader runs.
  const char* patch;  // a JSON patch applied to BaseModel()
  // Only the start is compared, so a row can stop before wording it does not care about. It also
  // means a row ending in "unknown key" would still pass if a suggestion followed;
  // UnknownKeyNamesANearKeyOnly compares whole messages for that.
  const char* place;  // the message starts with "bad.json: " and this
};

// Each row is a model that does not load and the start of its message.
const BadPatch kBadPatches[] = {
    {"unknown key",
     R"([{"op": "add", "path": "/tree/root/children/1/colour", "value": 1}])",
     "tree.root.children[1].colour: unknown key"},
    {"unknown top-level key",
     R"([{"op": "add", "path": "/extra", "value": 1}])", "extra: unknown key"},
    // A key near a known one names it: a letter off, two letters swapped, a
    // case difference, two edits in a long key. A key far from all, or a
    // short key one edit off, names none.
    {"misspelt key",
     R"([{"op": "add", "path": "/tree/root/cls/frequncy", "value": [1]}])",
     "tree.root.cls.frequncy: unknown key; did you mean \"frequency\"?"},
    {"swapped letters",
     R"([{"op": "add", "path": "/tree/root/children/0/ocunt", "value": 1}])",
     "tree.root.children[0].ocunt: unknown key; did you mean \"count\"?"},
    {"key in another case",
     R"([{"op": "add", "path": "/metadata/target/Level", "value": "nominal"}])",
     "metadata.target.Level: unknown key; did you mean \"level\"?"},
    {"short key in another case",
     R"([{"op": "add", "path": "/tree/root/ID", "value": 1}])",
     "tree.root.ID: unknown key; did you mean \"id\"?"},
    {"two edits in a long key",
     R"([{"op": "add", "path": "/tree/settings/validatonMetod", "value": 1}])",
     "tree.settings.validatonMetod: unknown key; did you mean "
     "\"validationMethod\"?"},
    {"top-level key in another case",
     R"([{"op": "add", "path": "/TreeoutModel", "value": 1}])",
     "TreeoutModel: unknown key; did you mean \"treeoutModel\"?"},
    {"pmml text not a string",
     R"([{"op": "add", "path": "/pmml", "value": {"copyright": 2019}}])",
     "pmml.copyright: expected a string, found the number 2019"},
    {"pmml misspelt key",
     R"([{"op": "add", "path": "/pmml", "value": {"applicationname": "a"}}])",
     "pmml.applicationname: unknown key; did you mean \"applicationName\"?"},
    {"pmml not an object", R"([{"op": "add", "path": "/pmml", "value": []}])",
     "pmml: expected an object, found an array"},
    {"format number",
     R"([{"op": "replace", "path": "/treeoutModel", "value": 2}])",
     "treeoutModel: must be 1"},
    {"format number given 1.0",
     R"([{"op": "replace", "path": "/treeoutModel", "value": 1.0}])",
     "treeoutModel: must be 1, found 1.0"},
    {"required key",
     R"([{"op": "remove", "path": "/tree/root/children/0/id"}])",
     "tree.root.children[0].id: required key is missing"},
    {"required root key", R"([{"op": "remove", "path": "/tree/root"}])",
     "tree.root: required key is missing"},
    {"required key given null",
     R"([{"op": "replace", "path": "/metadata/target", "value": null}])",
     "metadata.target: required key is missing"},
    {"integer given 1.0",
     R"([{"op": "replace", "path": "/tree/settings/algorithm", "value": 3.0}])",
     "tree.settings.algorithm: expected an integer, found the number 3.0"},
    {"integer given true",
     R"([{"op": "replace", "path": "/tree/root/cls/predicted", "value": true}])",
     "tree.root.cls.predicted: expected an integer, found true"},
    {"int32 range",
     R"([{"op": "replace", "path": "/tree/settings/algorithm", "value": 2147483648}])",
     "tree.settings.algorithm: 2147483648 is outside the range"},
    {"node id range",
     R"([{"op": "replace", "path": "/tree/root/children/0/id", "value": 4294967296}])",
     "tree.root.children[0].id: 4294967296 is outside the range 0 .. "
     "4294967295"},
    {"negative node id",
     R"([{"op": "replace", "path": "/tree/root/id", "value": -1}])",
     "tree.root.id: -1 is outside"},
    {"severity range",
     R"([{"op": "add", "path": "/tree/risk", "value": [{"method": 0, "risk": 1, "stdError": 1, "severity": 32768}]}])",
     "tree.risk[0].severity: 32768 is outside the range -32768 .. 32767"},
    {"long range",
     R"([{"op": "add", "path": "/metadata/predictors/0/values", "value": [{"long": 9223372036854775808}]}])",
     "metadata.predictors[0].values[0].long: 9223372036854775808 is outside"},
    {"split predictor",
     R"([{"op": "replace", "path": "/tree/root/splits/0/predictor", "value": 2}])",
     "tree.root.splits[0].predictor: 2 is not a predictor index"},
    {"surrogate predictor",
     R"([{"op": "add", "path": "/tree/root/surrogates", "value": [{"predictor": -1, "type": "nominal"}]}])",
     "tree.root.surrogates[0].predictor: -1 is not a predictor index"},
    {"minMax predictor",
     R"([{"op": "add", "path": "/tree/root/children/0/minMax", "value": [[5, 0, 1]]}])",
     "tree.root.children[0].minMax[0][0]: 5 is not a predictor index"},
    {"minMax entry",
     R"([{"op": "add", "path": "/tree/root/minMax", "value": [[0, 1]]}])",
     "tree.root.minMax[0]: expected an array of 3 entries"},
    {"importance predictor",
     R"([{"op": "add", "path": "/tree/importance", "value": [null, {"predictor": 9, "importance": 1}]}])",
     "tree.importance[1].predictor: 9 is not a predictor index"},
    {"choices length",
     R"([{"op": "add", "path": "/tree/settings/choices", "value": [0]}])",
     "tree.settings.choices: has 1 entry, but the model has 2 predictors"},
    {"priors of code 2",
     R"([{"op": "replace", "path": "/tree/settings", "value": {"algorithm": 2, "priors": [0.5, 0.5]}}])",
     "tree.settings.priors: settings of algorithm 2 carry no priors"},
    {"children without split",
     R"([{"op": "remove", "path": "/tree/root/splits"}])",
     "tree.root.splits: a node with children needs a primary split"},
    {"node id twice",
     R"([{"op": "replace", "path": "/tree/root/children/1/id", "value": 2}])",
     "tree.root.children[1].id: node id 2 is used twice"},
    {"node id twice among sparse ids",
     R"([{"op": "replace", "path": "/tree/root/children/0/id", "value": 4000000000}, {"op": "replace", "path": "/tree/root/children/1/id", "value": 4000000000}])",
     "tree.root.children[1].id: node id 4000000000 is used twice"},
    {"cls missing",
     R"([{"op": "remove", "path": "/tree/root/children/0/cls"}])",
     "tree.root.children[0].cls: every node of a classification tree needs "
     "cls"},
    {"cls of sample 0 null",
     R"([{"op": "replace", "path": "/tree/root/cls", "value": [null, {"predicted": 0, "frequency": [1]}]}])",
     "tree.root.cls: every node of a classification tree needs cls"},
    {"reg missing",
     R"([{"op": "replace", "path": "/tree/classification", "value": false}])",
     "tree.root.reg: every node of a regression tree needs reg"},
    {"proportion length",
     R"([{"op": "add", "path": "/tree/root/cls/proportion", "value": [1]}])",
     "tree.root.cls.proportion: has 1 entry, but frequency has 2"},
    {"probability length",
     R"([{"op": "add", "path": "/tree/root/children/1/cls/probability", "value": [0, 0, 1]}])",
     "tree.root.children[1].cls.probability: has 3 entries"},
    {"interval items",
     R"([{"op": "add", "path": "/metadata/predictors/1/encoder", "value": {"decode": [[0, [{"type": "interval", "items": [1]}]]]}}])",
     "metadata.predictors[1].encoder.decode[0][1][0].items: an interval has "
     "exactly two items"},
    {"set type",
     R"([{"op": "add", "path": "/metadata/target/encoder", "value": {"missing": [{"type": "range", "items": []}]}}])",
     "metadata.target.encoder.missing[0].type: expected \"discrete\""},
    {"item without value",
     R"([{"op": "add", "path": "/metadata/target/encoder", "value": {"missing": [{"type": "discrete", "items": [{"inclusive": false}]}]}}])",
     "metadata.target.encoder.missing[0].items[0].value: required key is "
     "missing"},
    {"fractional code without encodedValues",
     R"([{"op": "add", "path": "/metadata/predictors/1/encoder", "value": {"decode": [[0, []], [1.5, []]]}}])",
     "metadata.predictors[1].encoder.decode[1][0]: code 1.5 is not a whole "
     "int32 number"},
    {"code beyond int32 without encodedValues",
     R"([{"op": "add", "path": "/metadata/predictors/1/encoder", "value": {"decode": [[3000000000, []]]}}])",
     "metadata.predictors[1].encoder.decode[0][0]: code 3000000000 is not a "
     "whole int32 number"},
    {"code twice in encodedValues",
     R"([{"op": "add", "path": "/metadata/predictors/1/encoder", "value": {"decode": [[0, []], [1, []]], "encodedValues": [0, 1, 0]}}])",
     "metadata.predictors[1].encoder.encodedValues[2]: code 0 is listed "
     "twice (first at encodedValues[0])"},
    {"code twice in decode without encodedValues",
     R"([{"op": "add", "path": "/metadata/target/encoder", "value": {"decode": [[0, []], [1, []], [-0.0, []]]}}])",
     "metadata.target.encoder.decode[2][0]: code -0 is listed twice (first at "
     "decode[0][0]); without encodedValues the decode table lists each code "
     "once"},
    {"first repeat by place among codes out of order",
     R"([{"op": "add", "path": "/metadata/predictors/1/encoder", "value": {"decode": [[0, []]], "encodedValues": [5, 3, 3, 5, 3]}}])",
     "metadata.predictors[1].encoder.encodedValues[2]: code 3 is listed "
     "twice (first at encodedValues[1])"},
    {"a repeat before a fractional code",
     R"([{"op": "add", "path": "/metadata/predictors/1/encoder", "value": {"decode": [[4, []], [2, []], [4, []], [1.5, []]]}}])",
     "metadata.predictors[1].encoder.decode[2][0]: code 4 is listed twice "
     "(first at decode[0][0])"},
    {"a fractional code before a repeat",
     R"([{"op": "add", "path": "/metadata/predictors/1/encoder", "value": {"decode": [[4, []], [1.5, []], [4, []]]}}])",
     "metadata.predictors[1].encoder.decode[1][0]: code 1.5 is not a whole "
     "int32 number"},
    {"encodedValues with plain",
     R"([{"op": "add", "path": "/metadata/predictors/1/encoder", "value": {"kind": "plain", "encodedValues": [0]}}])",
     "metadata.predictors[1].encoder.encodedValues: a \"plain\" encoder has no "
     "encodedValues"},
    {"encodedValues entry",
     R"([{"op": "add", "path": "/metadata/predictors/1/encoder", "value": {"encodedValues": [1.5]}}])",
     "metadata.predictors[1].encoder.encodedValues[0]: expected an integer"},
    {"encoder kind",
     R"([{"op": "add", "path": "/metadata/predictors/1/encoder", "value": {"kind": "hash"}}])",
     "metadata.predictors[1].encoder.kind: expected \"map\", \"plain\" or "
     "\"identity\", found \"hash\""},
    {"refused interval",
     R"([{"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 0, "type": "ordinal", "intervals": [{"upper": 5}, {"upper": 3}]}}])",
     "tree.root.splits[0].intervals[1]: the interval (-inf, 3] does not fit"},
    {"both nominal forms",
     R"([{"op": "add", "path": "/tree/root/splits/0/map", "value": [0, 1]}])",
     "tree.root.splits[0].map: give one of \"branches\" and \"map\""},
    {"both ordinal forms",
     R"([{"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 0, "type": "ordinal", "intervals": [], "topBranch": 1}}])",
     "tree.root.splits[0].topBranch: give one of"},
    {"ordinal key in nominal split",
     R"([{"op": "add", "path": "/tree/root/splits/0/missingCode", "value": 0}])",
     "tree.root.splits[0].missingCode: a key of ordinal splits"},
    {"nominal key in ordinal split",
     R"([{"op": "replace", "path": "/tree/root/splits/0/type", "value": "ordinal"}])",
     "tree.root.splits[0].branches: a key of nominal splits"},
    {"split type",
     R"([{"op": "replace", "path": "/tree/root/splits/0/type", "value": "scale"}])",
     "tree.root.splits[0].type: expected \"nominal\" or \"ordinal\""},
    {"statistic name",
     R"([{"op": "add", "path": "/tree/root/splits/0/statistics", "value": [["gain", 1]]}])",
     "tree.root.splits[0].statistics[0][0]: unknown statistic \"gain\""},
    {"huge category code",
     R"([{"op": "replace", "path": "/tree/root/splits/0/branches", "value": [[0], [2000000000]]}])",
     "tree.root.splits[0].branches[1][0]: category code 2000000000 makes the "
     "branch maps"},
    {"largest missing branch",
     R"([{"op": "add", "path": "/tree/root/splits/0/missingBranch", "value": 2147483647}])",
     "tree.root.splits[0].missingBranch: branch 2147483647 makes the split "
     "rules of the model too large"},
    {"huge branch in a map",
     R"([{"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 1, "type": "nominal", "map": [0, 2000000000]}}])",
     "tree.root.splits[0].map[1]: branch 2000000000 makes the split rules"},
    {"huge cut branch",
     R"([{"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 0, "type": "ordinal", "cuts": [{"value": 1, "branch": 0}, {"value": 2, "branch": 1073741823}]}}])",
     "tree.root.splits[0].cuts[1].branch: branch 1073741823 makes the split "
     "rules"},
    {"huge top branch",
     R"([{"op": "add", "path": "/tree/root/surrogates", "value": [{"predictor": 0, "type": "ordinal", "topBranch": 2147483647}]}])",
     "tree.root.surrogates[0].topBranch: branch 2147483647 makes the split "
     "rules"},
    {"branches beyond the allowance in all",
     R"([{"op": "add", "path": "/tree/root/splits/0/missingBranch", "value": 10000000},
         {"op": "add", "path": "/tree/root/surrogates", "value": [{"predictor": 1, "type": "nominal", "missingBranch": 10000000}]}])",
     "tree.root.surrogates[0].missingBranch: branch 10000000 makes the split "
     "rules"},
    {"number string",
     R"([{"op": "replace", "path": "/tree/root/count", "value": "infinity"}])",
     "tree.root.count: expected a number, \"inf\""},
    {"number given a boolean",
     R"([{"op": "replace", "path": "/tree/root/children/0/count", "value": [1, false]}])",
     "tree.root.children[0].count[1]: expected a number"},
    {"variant given a boolean",
     R"([{"op": "add", "path": "/metadata/predictors/0/values", "value": [true]}])",
     "metadata.predictors[0].values[0]: expected a value"},
    {"variant with two forms",
     R"([{"op": "add", "path": "/metadata/predictors/0/values", "value": [{"double": 1, "long": 1}]}])",
     "metadata.predictors[0].values[0]: give one of \"double\" and \"long\""},
    {"value label pair",
     R"([{"op": "add", "path": "/metadata/target/valueLabels", "value": [[1]]}])",
     "metadata.target.valueLabels[0]: expected an array of 2 entries"},
    {"level",
     R"([{"op": "replace", "path": "/metadata/target/level", "value": "interval"}])",
     "metadata.target.level: expected \"nominal\", \"ordinal\", "
     "\"continuous\""},
    {"version length",
     R"([{"op": "add", "path": "/metadata/version", "value": [1, 0]}])",
     "metadata.version: expected an array of 3 entries"},
    {"name not a string",
     R"([{"op": "replace", "path": "/metadata/predictors/0/name", "value": 7}])",
     "metadata.predictors[0].name: expected a string"},
    {"node not an object",
     R"([{"op": "replace", "path": "/tree/root/children/0", "value": 5}])",
     "tree.root.children[0]: expected an object, found the number 5"},
    {"boolean given a number",
     R"([{"op": "replace", "path": "/tree/classification", "value": 1}])",
     "tree.classification: expected true or false"},
};

// One raw text given to the loader as it stands. These faults lie in the text itself or in its
// top-level value, where a patch of a parsed document cannot put them.
struct BadText {
  const char* label;
  std::string text;
  const char* message;  // the message starts with "bad.json: " and this
};

// Columns count from 1 and point at the byte where reading failed. In "number overflow" the second
// line is a blank, "x", a colon, a blank and 1e400, so the number fills columns 7 to 11 and the
// fault is placed at its last digit, 11. In "half a surrogate pair" the escape fills columns 19 to
// 24, and the closing quote at 25 shows that no second half follows.
const BadText kBadTexts[] = {
    {"syntax", "{\n  \"treeoutModel\": 1,\n  x\n}",
     "parse error at line 3, column 3"},
    {"not UTF-8", "{\"treeoutModel\": \"\xC3\x28\"}", "parse error at line 1"},
    {"half a surrogate pair", "{\"treeoutModel\": \"\\ud800\"}",
     "parse error at line 1, column 25: syntax error while parsing value - "
     "invalid string: surrogate"},
    {"empty file", "", "parse error at line 1, column 1"},
    {"number overflow", "{\"treeoutModel\": 1,\n \"x\": 1e400}",
     "parse error at line 2, column 11: number overflow parsing '1e400'"},
    {"trailing text", "{} {}", "parse error"},
    {"not an object", "[]", "(top level): expected an object, found an array"},
};

// A row's name for the test's name: its label with "_" for anything but
// letters and digits.
template <typename Row>
std::string RowName(const testing::TestParamInfo<Row>& info) {
  // GoogleTest accepts only letters, digits and underscores in a parameter name, and refuses two
  // equal names in one suite. "not UTF-8" becomes "not_UTF_8"; two labels that differ only in
  // punctuation would collide here.
  std::string name = info.param.label;
  for (char& c : name) {
    // The cast matters because std::isalnum is undefined for negative values other than EOF, which
    // a plain char can hold where char is signed.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// Needs no state of its own: it only gives the suite its name and its parameter type, so that each
// row of kBadPatches runs and fails as a separate test.
class BadPatchTest : public testing::TestWithParam<BadPatch> {};

// Takes a row from patch to message: the base model is patched, written out as text and loaded, so
// the whole path from bytes to message is exercised rather than a parsed document handed over.
TEST_P(BadPatchTest, NamesTheFileAndThePlace) {
  const BadPatch& bad = GetParam();
  // patch() returns a changed copy. A number keeps its kind through the copy and the dump: 1.0 is
  // written as "1.0" and not as "1", and -0.0 keeps its sign. The rows on integers given as 1.0
  // and on code -0 rest on this.
  const Json document = BaseModel().patch(Json::parse(bad.patch));
  LoadedModel model;
  std::string error;
  // Fatal on success, since neither the message nor the empty model below would mean anything
  // after a load that went through.
  ASSERT_FALSE(LoadModel(document.dump(2), "bad.json", &model, &error));
  // The predicate form prints both strings when it fails, so the message the loader really gave
  // can be read from the test's output.
  EXPECT_PRED2(StartsWith, error, std::string("bad.json: ") + bad.place);
  // A refused load must leave the caller without a tree, even where the fault lies deep in the
  // nodes and much of the model has been read before it is found.
  EXPECT_EQ(model.tree, nullptr);
}

// Rows added to kBadPatches are picked up here without further change. RowName is passed as the
// name generator so that a failing row shows by its label instead of its index.
INSTANTIATE_TEST_SUITE_P(ModelLoaderErrors, BadPatchTest,
                         testing::ValuesIn(kBadPatches), RowName<BadPatch>);

// Separate from BadPatchTest because a suite has one parameter type. It also gives the rows their
// own space of names, so a label may appear in both tables.
class BadTextTest : public testing::TestWithParam<BadText> {};

// The text goes to the loader untouched, since the position in the message counts its very bytes
// and line breaks. The last row parses as JSON and fails on its top-level type, so its message
// names "(top level)" instead of a line and column.
TEST_P(BadTextTest, NamesTheFileAndThePosition) {
  const BadText& bad = GetParam();
  LoadedModel model;
  std::string error;
  ASSERT_FALSE(LoadModel(bad.text, "bad.json", &model, &error));
  EXPECT_PRED2(StartsWith, error, std::string("bad.json: ") + bad.message);
}

INSTANTIATE_TEST_SUITE_P(ModelLoaderErrors, BadTextTest,
                         testing::ValuesIn(kBadTexts), RowName<BadText>);

// Pins the two helpers that put input into messages. EscapeInput turns control characters and
// bytes that are not UTF-8 into visible escapes and shortens long text; QuoteJsonString also adds
// quotes and cuts in another way, as the checks after the loop show.
TEST(MessageTextTest, EscapesControlsAndStrayBytesAndCutsLongText) {
  struct Case {
    std::string input;
    // kEnd keeps the start of a long text and drops the rest. kMiddle keeps both ends, 38
    // characters before the dots and 39 after, which with the three dots makes 80.
    Cut cut;
    std::string expected;
  };
  // With four two-byte characters after it this makes 82 characters in 86 bytes, just over the
  // limit of 80 characters. The result keeps 77 of the 78 letters, because the dots take up three
  // of the 80 places.
  const std::string a78(78, 'a');
  // Lengths count characters of the input, not bytes: in the last row the two-byte character and
  // 37 letters make the 38 kept in front, and 38 letters and the three-byte character make the 39
  // kept behind. Adjacent literals such as "\xC2\x9B" "2J" are split because a hex escape takes in
  // every hex digit that follows, so a joined "\x9B2" would be read as one number.
  const Case kCases[] = {
      {"plain \"text\" \\", Cut::kEnd, "plain \"text\" \\"},
      {"\x1b[31m\t\n\x7f", Cut::kEnd, "\\u001b[31m\\t\\n\\u007f"},
      // C1 controls are escaped, other characters pass whole.
      {"\xC2\x9B"
       "2J \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       Cut::kEnd, "\\u009b2J \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      // The separators and bidirectional controls, which reorder what a
      // terminal shows, as \uXXXX; their neighbours pass whole.
      {"a\xE2\x80\xA8"
       "b\xE2\x80\xA9"
       "c\xE2\x80\xAA\xE2\x80\xAE"
       "d\xE2\x81\xA6\xE2\x81\xA9"
       "e\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
       Cut::kEnd,
       "a\\u2028b\\u2029c\\u202a\\u202ed\\u2066\\u2069"
       "e\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
      // Bytes that are not UTF-8: a stray continuation, a lead byte cut
      // short, an overlong form and a surrogate.
      {"\x80 \xE2\x82 \xC0\xAF \xED\xA0\x80", Cut::kEnd,
       "\\x80 \\xE2\\x82 \\xC0\\xAF \\xED\\xA0\\x80"},
      // 80 characters stay; 81 are cut to 77 and "...".
      {std::string(80, 'x'), Cut::kEnd, std::string(80, 'x')},
      {std::string(81, 'x'), Cut::kEnd, std::string(77, 'x') + "..."},
      {std::string(38, 's') + std::string(100, 'm') + std::string(39, 'e'),
       Cut::kMiddle, std::string(38, 's') + "..." + std::string(39, 'e')},
      // A cut never splits a character.
      {a78 + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", Cut::kEnd,
       std::string(77, 'a') + "..."},
      {"\xC3\xA9" + std::string(100, 'm') + "\xE2\x82\xAC", Cut::kMiddle,
       "\xC3\xA9" + std::string(37, 'm') + "..." + std::string(38, 'm') +
           "\xE2\x82\xAC"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(EscapeInput(c.input, c.cut), c.expected) << c.input;
  }
  // Inside quotes a quote mark and a backslash must be escaped, or the end of the quoted text
  // could not be told. EscapeInput adds no quotes and leaves both as they are, as its first row
  // shows.
  EXPECT_EQ(QuoteJsonString("say \"hi\"\\\n"), "\"say \\\"hi\\\"\\\\\\n\"");
  // U+202E, which turns the direction of the text after it, is escaped in quoted text just as it
  // is in plain text.
  EXPECT_EQ(QuoteJsonString("x\xE2\x80\xAEy"), "\"x\\u202ey\"");
  // Builds the expected text: an opening quote, 80 letters, then the closing quote and the dots.
  // QuoteJsonString keeps the full 80 characters and sets the dots after the closing quote, so
  // they cannot be taken for part of the value, whereas EscapeInput keeps 77 and counts the dots
  // in.
  std::string cut(80, 'q');
  cut.insert(0, 1, '"');
  EXPECT_EQ(QuoteJsonString(std::string(200, 'q')), cut + "\"...");
}

// Compares whole messages, so a suggestion where none belongs fails the test. The table of patches
// could not show that, as it looks only at how a message starts.
TEST(ModelLoaderErrorsTest, UnknownKeyNamesANearKeyOnly) {
  struct Case {
    const char* patch;
    const char* expected;  // the whole message after "m.json: "
  };
  // The first row swaps two neighbouring letters of "branches" and gets a suggestion. "ix" is one
  // letter from "id" and gets none because it is too short. "predictor" is spelt exactly like a
  // key of a split, but a node does not have it, so the message does not point there.
  const Case kCases[] = {
      {R"([{"op": "add", "path": "/tree/root/splits/0/brnaches", "value": []}])",
       "tree.root.splits[0].brnaches: unknown key; did you mean "
       "\"branches\"?"},
      // Far from every key of the node.
      {R"([{"op": "add", "path": "/tree/root/colour", "value": 1}])",
       "tree.root.colour: unknown key"},
      // One edit turns a key of two letters into too many others.
      {R"([{"op": "add", "path": "/tree/root/ix", "value": 1}])",
       "tree.root.ix: unknown key"},
      // A key of another object is not offered.
      {R"([{"op": "add", "path": "/tree/root/predictor", "value": 1}])",
       "tree.root.predictor: unknown key"},
  };
  for (const Case& c : kCases) {
    // The dump is a single line here and indented in BadPatchTest. Either will do, because these
    // messages give the place as a path of keys and not as a line and column.
    const Json document = BaseModel().patch(Json::parse(c.patch));
    EXPECT_EQ(ErrorOf(document.dump()), std::string("m.json: ") + c.expected);
  }
}

// Puts a raw NUL byte after the model, before it, inside a string and between tokens. Each must be
// refused at its own position, and the first case matters most: all the text before the NUL is a
// model that would load.
TEST(ModelLoaderErrorsTest, NulByteAnywhereIsAnError) {
  const std::string model = BaseModel().dump();
  struct Case {
    std::string text;
    const char* expected;
  };
  // The s suffix is needed: without it each literal would be taken as a C string and end at its
  // NUL, and the byte under test would never reach the loader. In the third case the opening quote
  // of the value is at column 18 and the letter at 19, which puts the NUL at 20.
  const Case kCases[] = {
      // The parser alone would stop at the NUL byte and load the model.
      {model + "\n\0garbage {{{"s, "line 2, column 1"},
      {"\0"s + model, "line 1, column 1"},
      {"{\"treeoutModel\": \"a\0b\"}"s, "line 1, column 20"},
      {"{\"treeoutModel\": 1,\n  \0"s, "line 2, column 3"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ErrorOf(c.text), std::string("m.json: parse error at ") +
                                   c.expected +
                                   ": a NUL byte, which a model file may "
                                   "not hold")
        << c.expected;
  }
}

// A chain of `depth` nodes whose deepest node holds an unknown key.
std::string DeepChainWithUnknownKey(int depth) {
  // The members every node shares, without braces or a leading comma, so they can be set between
  // the id and whatever follows. A classification tree needs cls in each node, so leaving it out
  // would raise another error than the one wanted.
  const std::string node =
      R"("count": 1, "cls": {"predicted": 0, "frequency": [1]})";
  // All the rest of the text has to be valid, or an earlier fault would hide the unknown key: one
  // predictor goes with one entry in choices, and the ids 0 to depth - 1 are all different. The
  // text ends right after "root": and the nodes are appended to it.
  std::string text =
      R"({"treeoutModel": 1, "metadata": {"predictors": [{"name": "a", "level": "nominal"}], "target": {"name": "t", "level": "nominal"}}, "tree": {"classification": true, "settings": {"algorithm": 3, "choices": [0]}, "root": )";
  // Writes the nodes above the deepest one. Each carries a primary split, which a node with
  // children must have, and leaves its children array and its own brace open. For a depth of 3
  // this gives ids 0 and 1; for a depth of 1 the loop does not run and the root itself gets the
  // unknown key.
  for (int i = 0; i < depth - 1; ++i) {
    text +=
        "{\"id\": " + std::to_string(i) + ", " + node +
        R"(, "splits": [{"predictor": 0, "type": "nominal", "branches": [[0]]}], "children": [)";
  }
  // The deepest node has no children and closes itself. A depth of at least 1 is assumed, as 0
  // would give this node the id -1.
  text += "{\"id\": " + std::to_string(depth - 1) + ", " + node +
          ", \"colour\": 1}";
  // Closes the children array and the object of each node opened above, so the count must match
  // the first loop's.
  for (int i = 0; i < depth - 1; ++i) text += "]}";
  // The first brace closes the tree and the second the document.
  return text + "}}";
}

// Holds messages to a fixed, short form for input that is huge, deeply nested or full of control
// characters. Such text reaches a message in several ways, as a key, a string value, the parser's
// last read token or the place itself, and the cases cover each of them.
TEST(ModelLoaderErrorsTest, MessagesAreOneShortLine) {
  Json escapeKey = BaseModel();
  escapeKey["metadata"]["predictors"][0]["\x1b]0;owned\x07"] = 1;
  Json longKey = BaseModel();
  // Keys in a place are cut as EscapeInput cuts at the end: 77 letters and the dots are left of
  // the 1000.
  longKey["tree"][std::string(1000, 'k')] = 1;
  Json longValue = BaseModel();
  // The escape character and "[2J" are four characters, so 76 of the letters fit before the limit
  // of 80. The escape counts as the one character it stands for, not as the six it is shown with.
  longValue["metadata"]["target"]["level"] =
      "\x1b[2J" + std::string(100000, 'x');
  // The steps shown at the two ends of a long place: three after the root and five before the key.
  // A chain of 3000 nodes has 2999 steps below the root, which leaves 2999 - 3 - 5 = 2991 to be
  // counted in the middle.
  const std::string c3 = "children[0].children[0].children[0]";
  const std::string c5 = c3 + ".children[0].children[0]";
  struct Case {
    const char* label;
    std::string text;
    std::string expected;  // after "m.json: "
  };
  // The text before the long string's letters is 18 bytes, so ten million letters end at column
  // 10000018 and the missing quote is reported one past them. The long number starts at column 7
  // and has 501 digits and "e400", so it ends at 511. Both quotations are cut in the middle to 80
  // characters, which keeps the exponent in sight. An escaped NUL in a key, unlike a raw one, is
  // valid JSON, and the message must go on after it.
  const Case kCases[] = {
      {"unterminated long string",
       "{\"treeoutModel\": \"" + std::string(10'000'000, 'a'),
       "parse error at line 1, column 10000019: syntax error while parsing "
       "value - invalid string: missing closing quote; last read: '\"" +
           std::string(37, 'a') + "..." + std::string(39, 'a') + "'"},
      {"long number", "{\"x\": 1" + std::string(500, '1') + "e400}",
       "parse error at line 1, column 511: number overflow parsing '" +
           std::string(38, '1') + "..." + std::string(35, '1') + "e400'"},
      {"stray byte", "{\"treeoutModel\": \"\xff\x1b\"}",
       "parse error at line 1, column 19: syntax error while parsing value - "
       "invalid string: ill-formed UTF-8 byte; last read: '\"\\xFF'"},
      {"escape sequence in a key", escapeKey.dump(),
       "metadata.predictors[0].\\u001b]0;owned\\u0007: unknown key"},
      {"escaped NUL in a key", R"({"treeoutModel": 1, "a\u0000b": 1})",
       "a\\u0000b: unknown key"},
      {"long key", longKey.dump(),
       "tree." + std::string(77, 'k') + "...: unknown key"},
      {"long string value", longValue.dump(),
       "metadata.target.level: expected \"nominal\", \"ordinal\", "
       "\"continuous\" or an integer, found \"\\u001b[2J" +
           std::string(76, 'x') + "\"..."},
      {"deep place", DeepChainWithUnknownKey(3000),
       "tree.root." + c3 + ".(2991 levels left out)." + c5 +
           ".colour: "
           "unknown key"},
  };
  for (const Case& c : kCases) {
    const std::string error = ErrorOf(c.text);
    // Compares the whole message, so that nothing uncut or unescaped can trail behind the expected
    // text.
    EXPECT_EQ(error, "m.json: " + c.expected) << c.label;
    // Counts bytes and includes the "m.json: " in front. It also bounds the expected texts
    // themselves: if one of them is later changed to fit a longer message, this check still fails.
    EXPECT_LT(error.size(), 240u) << c.label;
  }
}

}  // namespace
}  // namespace host
