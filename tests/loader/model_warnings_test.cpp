// Tests of the model warnings: one row per warning, the report lines, and
// the shipped examples, which give none. Every warning that says the PMML
// document will not be valid is checked against the schema in
// tests/cmd/strict_property_test.cpp.
#include "treeout/loader/model_warnings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/base_model.h"
#include "tests/support/file_text.h"
#include "treeout/loader/model_loader.h"

namespace host {
namespace {

using Json = nlohmann::json;

// The shared small model, with the choices its splits need: no warnings.
Json QuietModel() {
  // Each call parses the text anew, so a test may change its document without touching what the
  // next case starts from. Malformed JSON makes the parse throw, which fails the test instead of
  // leaving an empty document behind.
  Json document = Json::parse(treeout_test::kBaseModelJson);
  // Entry i is the choice of predictor i. The expected texts below show 2 as scale and 0 as
  // nominal, so predictor 0 ("a") is scale and predictor 1 ("b") nominal, which suits the nominal
  // root split on "b". The brace list becomes the JSON array [2, 0]. The assignment also makes
  // sure that the key is there: the patches that "replace" /tree/settings/choices would throw on a
  // missing path.
  document["tree"]["settings"]["choices"] = {2, 0};
  return document;
}

// The warnings of a model as "place: text" lines.
std::vector<std::string> WarningsOf(const Json& document) {
  // Takes the document through dump() and LoadModel, so the cases run the reading of the JSON text
  // as well as the checks. The lines come back in the order in which the loader listed them, and
  // callers decide whether that order matters.
  LoadedModel model;
  std::string error;
  // This has to be an EXPECT: the fatal ASSERT macros return without a value and do not compile in
  // a function that returns a vector. After a failed load the helper goes on and returns whatever
  // was listed, so read the load error first when a case shows both failures.
  EXPECT_TRUE(LoadModel(document.dump(), "m.json", &model, &error)) << error;
  std::vector<std::string> lines;
  for (const ModelWarning& warning : model.warnings.listed) {
    // The expected strings in the tables are written in this joined form. A place "tree.root.reg"
    // and its text give "tree.root.reg: a classification tree has no reg; ...", so a wrong place
    // fails a case just as a wrong text does.
    lines.push_back(warning.place + ": " + warning.text);
  }
  // The count is kept apart from the list, and the report takes its "and 5 more warnings" from
  // what goes beyond the lines it prints. Requiring both to agree here means that no warning is
  // counted without also being compared with the expected lines.
  EXPECT_EQ(model.warnings.count, lines.size());
  return lines;
}

// One row of a table test. Rows are independent, since each patch is applied to a fresh quiet
// model. The label has no part in the check and is printed when the row fails, to tell which one
// it was.
struct WarningCase {
  const char* label;
  std::string patch;  // a JSON patch applied to QuietModel()
  // The complete list of lines, not a selection: a warning too many fails the row like one that is
  // missing. A patch that sets off a second warning on the side must therefore list that one too.
  std::vector<std::string> expected;
};

// An operation without the enclosing brackets, to be joined by Patch(). With a "plain" encoder on
// predictor "a" a cut value such as 5 decodes to nothing, while the "identity" encoder used in the
// quiet cases writes the same 5 as a number.
const char kPlainEncoderOnA[] =
    R"({"op": "add", "path": "/metadata/predictors/0/encoder", "value": {"kind": "plain", "missing": [{"type": "discrete", "items": [-1]}]}})";
// Two operations in one string, with a comma between them but no brackets around them. The table
// knows code 0 only, so code 1, which the root split sends to branch 1, is left without a text.
// Storage becomes "string" along with it because the values of the table are texts.
const char kDecodeTableOnB[] =
    R"({"op": "add", "path": "/metadata/predictors/1/encoder", "value": {"decode": [[0, [{"type": "discrete", "items": ["x"]}]]]}},
       {"op": "add", "path": "/metadata/predictors/1/storage", "value": "string"})";
// Gives the target a known set of two categories, code 0 as "no" and code 1 as "yes". The checks
// of predicted and frequency need such a list: with a target encoder that lists no codes, a
// predicted 9 passes, as the quiet cases show. Storage is set to "string" because texts in a
// numeric target have a warning of their own, which would join the one under test.
const char kTargetCodes[] =
    R"({"op": "add", "path": "/metadata/target/encoder", "value": {"decode": [[0, [{"type": "discrete", "items": ["no"]}]], [1, [{"type": "discrete", "items": ["yes"]}]]]}},
       {"op": "add", "path": "/metadata/target/storage", "value": "string"})";

// Joins operations into the JSON array that a patch has to be. An argument may itself hold several
// operations with commas between them, as kTargetCodes does. They are applied from left to right,
// so a later one sees what an earlier one added. An empty list gives "[]", a patch that changes
// nothing.
std::string Patch(std::initializer_list<std::string> operations) {
  std::string patch = "[";
  for (const std::string& operation : operations) {
    // The string starts as "[", of size 1, so a size above 1 means that an operation is already in
    // it. Patch({x}) gives "[x]" and Patch({x, y}) gives "[x, y]", with no comma at either end,
    // which the JSON parser would refuse.
    if (patch.size() > 1) patch += ", ";
    patch += operation;
  }
  return patch + "]";
}

// The rows keep their changes as small as the warning allows. Where a change breaks two rules at
// once, both lines are expected, as with a single branch for two children.
TEST(ModelWarningsTest, OneWarningPerSurprise) {
  // One cut and a top branch: values up to and including 5 go to branch 0, those above it to
  // branch 1. That makes two branches for the root's two children, so the split adds no warning
  // about their numbers and the row is left with the one about its cut value.
  const std::string ordinalRootOnA =
      R"({"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 0, "type": "ordinal", "cuts": [{"value": 5, "branch": 0}], "topBranch": 1}})";
  // Three intervals, (up to 5), (5 to 7.5) and (from 7.5), so the row that uses them also expects
  // the warning of 3 branches for 2 children. The four interval ends hold two different numbers, 5
  // and 7.5, and the warning counts them as 2 cut values, not 4.
  const std::string intervalsRootOnA =
      R"({"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 0, "type": "ordinal", "intervals": [{"upper": 5}, {"lower": 5, "upper": 7.5}, {"lower": 7.5}]}})";
  // Operations without brackets, which the two rows that use them add by hand. They give the root
  // and both children a reg, so that after "classification" turns false and the children lose
  // their cls, the cls of the root is the one statistic that does not belong to the kind of tree.
  const std::string regOnEveryNode =
      R"({"op": "add", "path": "/tree/root/reg", "value": {"mean": 1}},
         {"op": "add", "path": "/tree/root/children/0/reg", "value": {"mean": 1}},
         {"op": "add", "path": "/tree/root/children/1/reg", "value": {"mean": 1}})";
  // The place of the root's primary split, with the separator that WarningsOf() writes. Rows about
  // surrogates, leaves or statistics spell out their own place.
  const std::string s = "tree.root.splits[0]: ";
  // In the row with branches [[3, 0], [1]] and a table for code 0 alone, codes 3 and 1 have no
  // text: one warning counts 2 and names 1 in branch 1 first, although 3 stands earlier. The
  // choices [2, 2] make "b" a scale predictor at index 1, so its nominal split no longer fits. An
  // ordinal split on the nominal "b" gets the note on invalid PMML in a surrogate of the root but
  // not in a leaf, which has no children to put conditions on.
  const std::vector<WarningCase> kCases = {
      {"branches and children",
       R"([{"op": "replace", "path": "/tree/root/splits/0/branches", "value": [[0], [1], [2]]}])",
       {s + "the primary split has 3 branches, but the node has 2 children"}},
      {"one branch, two children",
       R"([{"op": "replace", "path": "/tree/root/splits/0/branches", "value": [[0, 1]]}])",
       {s + "the primary split has 1 branch, but the node has 2 children",
        s + "branch 1 has no values and takes no missing values, so the PMML "
            "condition of child 1 holds only \"False\"; the PMML document "
            "will not be valid"}},
      {"missing-value branch",
       R"([{"op": "add", "path": "/tree/root/splits/0/missingBranch", "value": 2}])",
       {s + "the missing-value branch 2 is not a child of the node, which "
            "has 2 children"}},
      {"nominal split on a scale choice",
       R"([{"op": "replace", "path": "/tree/settings/choices", "value": [2, 2]}])",
       {s + "a nominal split on predictor \"b\", whose choice in "
            "settings.choices is 2 (scale), so the documents show an empty "
            "split; the PMML document will not be valid: its branch "
            "conditions have no booleanOperator"}},
      {"ordinal surrogate on a nominal choice",
       R"([{"op": "add", "path": "/tree/root/surrogates", "value": [{"predictor": 1, "type": "ordinal", "cuts": [{"value": 1}]}]}])",
       {"tree.root.surrogates[0]: an ordinal split on predictor \"b\", whose "
        "choice in settings.choices is 0 (nominal), so the documents show an "
        "empty split; the PMML document will not be valid: its branch "
        "conditions have no booleanOperator"}},
      {"an ordinal split of a leaf on a nominal choice",
       R"([{"op": "add", "path": "/tree/root/children/0/splits", "value": [{"predictor": 1, "type": "ordinal", "cuts": [{"value": 1}]}]}])",
       {"tree.root.children[0].splits[0]: an ordinal split on predictor "
        "\"b\", whose choice in settings.choices is 0 (nominal), so the "
        "documents show an empty split"}},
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
      {"reg with a distribution in a classification tree",
       R"([{"op": "add", "path": "/tree/root/reg", "value": [null, {"mean": 1, "distribution": [1, 2]}]}])",
       {"tree.root.reg: a classification tree has no reg; the Tree XML "
        "document ignores it, but the PMML document writes its distribution "
        "as ScoreDistributions beside those of cls"}},
      {"cls in a regression tree",
       "[" + regOnEveryNode +
           R"(, {"op": "replace", "path": "/tree/classification", "value": false},
                {"op": "remove", "path": "/tree/root/children/0/cls"},
                {"op": "remove", "path": "/tree/root/children/1/cls"}])",
       {"tree.root.cls: a regression tree has no cls; the Tree XML document "
        "ignores it, but the PMML document writes its frequencies as "
        "ScoreDistributions beside those of reg"}},
      {"cls without categories in a regression tree",
       "[" + regOnEveryNode +
           R"(, {"op": "replace", "path": "/tree/classification", "value": false},
                {"op": "replace", "path": "/tree/root/cls", "value": {"predicted": 0, "frequency": []}},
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
    // patch() returns a changed copy. It throws when a "replace" or "remove" names a path that
    // does not exist, so a row that has gone out of step with the base model fails loudly and
    // cannot pass by leaving the model as it was.
    const Json document = QuietModel().patch(Json::parse(c.patch));
    // Compared as sets: the order is the loader's order of checks.
    std::vector<std::string> got = WarningsOf(document);
    // The rows are const, so the expected lines are copied before they are sorted.
    std::vector<std::string> expected = c.expected;
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    // Sorting leaves repeated lines in place, so a warning given twice where one is expected still
    // fails.
    EXPECT_EQ(got, expected) << c.label;
  }
}

// The warnings on what the PMML document would show that the PMML 4.3
// schema refuses, or that a consumer reading each value as its field's
// type, or telling fields and values apart by their names, cannot read.
TEST(ModelWarningsTest, WhatAStrictConsumerCannotRead) {
  // Take the cuts 5, 3 and 3 with an open upper end, and top branch 0. They give (-inf, 5] to
  // branch 0, then (5, 3] and (3, 3) to branch 1, both without values, hence "2 cuts in all".
  // Above the last cut lies [3, inf), closed at 3 because the cut before it is open there. Branch
  // 0 now has two ranges: the one above the last cut is shown and cuts[0] is reported. Without a
  // range above the last cut, as for branch 0 in the infinite cuts row, the earliest cut is shown
  // and the later one reported.
  const std::vector<WarningCase> kCases = {
      {"text values, numeric target",
       R"([{"op": "add", "path": "/metadata/target/encoder", "value": {"decode": [[0, [{"type": "discrete", "items": ["no"]}]], [1, [{"type": "discrete", "items": ["yes"]}]]]}}])",
       {"metadata.target.encoder.decode[0]: the value \"no\" is "
        "not of the field's PMML dataType \"double\" (from its "
        "numeric storage), so the PMML document shows it where a "
        "number belongs (2 values of the field do not fit)"}},
      {"text user-missing value of a weight",
       R"([{"op": "add", "path": "/metadata/frequencyWeight", "value": {"name": "w", "encoder": {"kind": "identity", "missing": [{"type": "discrete", "items": [0, "none"]}]}}}])",
       {"metadata.frequencyWeight.encoder.missing[0]: the value "
        "\"none\" is not of the field's PMML dataType \"double\" "
        "(from its numeric storage), so the PMML document shows it "
        "where a number belongs"}},
      {"a fraction in an integer field",
       R"([{"op": "add", "path": "/metadata/target/isInteger", "value": true}, {"op": "add", "path": "/metadata/target/encoder", "value": {"decode": [[0, [{"type": "discrete", "items": [2.5]}]], [1, [{"type": "discrete", "items": [3]}]]]}}])",
       {"metadata.target.encoder.decode[0]: the value 2.5 is not "
        "of the field's PMML dataType \"integer\" (from "
        "isInteger), so the PMML document shows it where an "
        "integer belongs"}},
      {"a long written with an exponent in scores",
       R"([{"op": "add", "path": "/metadata/target/isInteger", "value": true}, {"op": "add", "path": "/metadata/target/encoder", "value": {"decode": [[0, [{"type": "discrete", "items": [{"long": 1000000000000000}]}]], [1, [{"type": "discrete", "items": [{"long": 2}]}]]]}}])",
       {"metadata.target.encoder.decode[0]: the code of this entry "
        "is written \"1e+15\" in the PMML scores and splits, which "
        "is not of the field's PMML dataType \"integer\" (from "
        "isInteger)"}},
      {"a number in a date field",
       R"([{"op": "add", "path": "/metadata/target/isDate", "value": true}, {"op": "add", "path": "/metadata/target/encoder", "value": {"decode": [[0, [{"type": "discrete", "items": ["2024-01-31"]}]], [1, [{"type": "discrete", "items": [3]}]]]}}])",
       {"metadata.target.encoder.decode[1]: the value 3 is not of "
        "the field's PMML dataType \"date\" (from isDate), so the "
        "PMML document shows it where a date belongs"}},
      {"level outside 0 to 2",
       R"([{"op": "add", "path": "/metadata/predictors/0/level", "value": 3}])",
       {"metadata.predictors[0].level: level 3 is no measurement "
        "level, so the PMML DataField has optype \"UNKNOWN\"; the "
        "PMML document will not be valid"}},
      {"equal names",
       R"([{"op": "replace", "path": "/metadata/predictors/0/name", "value": "b"}, {"op": "replace", "path": "/metadata/target/name", "value": "b"}])",
       {"metadata.predictors[1].name: the name \"b\" is also the "
        "name of metadata.predictors[0], so the PMML document "
        "holds two DataFields named \"b\"",
        "metadata.target.name: the name \"b\" is also the name of "
        "metadata.predictors[0], so the PMML document holds two "
        "DataFields named \"b\""}},
      {"empty name",
       R"([{"op": "replace", "path": "/metadata/target/name", "value": ""}])",
       {"metadata.target.name: the name is empty, so the PMML "
        "document has a DataField named \"\" that no field of a "
        "record can match"}},
      {"names written alike",
       R"([{"op": "replace", "path": "/metadata/predictors/0/name", "value": "b\u0001"}, {"op": "replace", "path": "/metadata/predictors/1/name", "value": "b\uffff"}])",
       {"metadata.predictors[1].name: the name \"b\uffff\" is "
        "written \"b\ufffd\", as the name of "
        "metadata.predictors[0] is, so the PMML document holds two "
        "DataFields named \"b\ufffd\""}},
      {"doubles written alike",
       R"([{"op": "add", "path": "/metadata/target/encoder", "value": {"decode": [[0, [{"type": "discrete", "items": [1e15]}]], [1, [{"type": "discrete", "items": [1000000000000001]}]]]}}])",
       {"metadata.target.encoder.decode[1]: the value "
        "1000000000000001 is written \"1e+15\", as the value of "
        "decode[0] is, so the PMML DataField lists the Value "
        "\"1e+15\" twice"}},
      {"codes decoding to one text",
       R"([{"op": "add", "path": "/metadata/target/storage", "value": "string"}, {"op": "add", "path": "/metadata/target/encoder", "value": {"decode": [[0, [{"type": "discrete", "items": ["yes"]}]], [1, [{"type": "discrete", "items": ["yes"]}]]]}}])",
       {"metadata.target.encoder.decode[1]: the value \"yes\" is "
        "also the value of decode[0], so the PMML DataField lists "
        "the Value \"yes\" twice"}},
      {"decoded texts written alike once repaired",
       R"([{"op": "add", "path": "/metadata/target/storage", "value": "string"}, {"op": "add", "path": "/metadata/target/encoder", "value": {"decode": [[0, [{"type": "discrete", "items": ["y\u0001"]}]], [1, [{"type": "discrete", "items": ["y\uffff"]}]]]}}])",
       {"metadata.target.encoder.decode[1]: the value "
        "\"y\uffff\" is written \"y\ufffd\", as the value of "
        "decode[0] is, so the PMML DataField lists the Value "
        "\"y\ufffd\" twice"}},
      {"codes written alike in scores",
       R"([{"op": "add", "path": "/metadata/target/encoder", "value": {"decode": [[0, [{"type": "discrete", "items": [{"long": 1000000000000000}]}]], [1, [{"type": "discrete", "items": [1e15]}]]]}}])",
       {"metadata.target.encoder.decode[1]: the code of this entry is "
        "written \"1e+15\" in the PMML scores and splits, as that of "
        "decode[0] is, so the document cannot tell the two apart"}},
      {"a listed value written like a decoded one",
       R"([{"op": "add", "path": "/metadata/target/values", "value": [0, "1"]}, {"op": "add", "path": "/metadata/target/encoder", "value": {"decode": [[0, [{"type": "discrete", "items": [0]}]], [1, [{"type": "discrete", "items": [1]}]]]}}])",
       {"metadata.target.values[1]: the value \"1\" is written "
        "\"1\", as the value of decode[1] is, so the PMML "
        "DataField lists the Value \"1\" twice"}},
      {"a user-missing value twice",
       R"([{"op": "add", "path": "/metadata/predictors/1/encoder", "value": {"kind": "identity", "missing": [{"type": "discrete", "items": [9]}, {"type": "discrete", "items": [{"long": 9}]}]}}])",
       {"metadata.predictors[1].encoder.missing[1]: the "
        "user-missing value 9 is written \"9\", as one of "
        "missing[0] is, so the PMML DataField lists that missing "
        "Value twice"}},
      {"a user-missing value that is a category",
       R"([{"op": "add", "path": "/metadata/target/storage", "value": "string"}, {"op": "add", "path": "/metadata/target/encoder", "value": {"decode": [[0, [{"type": "discrete", "items": ["no"]}]], [1, [{"type": "discrete", "items": ["yes"]}]]], "missing": [{"type": "discrete", "items": ["?", "no"]}]}}])",
       {"metadata.target.encoder.missing[0]: the user-missing "
        "value \"no\" is also a category value of the field "
        "(decode[0]), so the PMML DataField lists the Value \"no\" "
        "both as valid and as missing"}},
      {"a user-missing code of a target without decode table",
       R"([{"op": "add", "path": "/metadata/target/encoder", "value": {"kind": "identity", "missing": [{"type": "discrete", "items": [1]}]}}])",
       {"metadata.target.encoder.missing[0]: the user-missing "
        "value 1 is also a category value of the field (category "
        "code 1), so the PMML DataField lists the Value \"1\" both "
        "as valid and as missing"}},
      {"a category named like the target",
       R"([{"op": "replace", "path": "/metadata/target/name", "value": "yes"}, {"op": "add", "path": "/metadata/target/storage", "value": "string"}, {"op": "add", "path": "/metadata/target/encoder", "value": {"decode": [[0, [{"type": "discrete", "items": ["no"]}]], [1, [{"type": "discrete", "items": ["yes"]}]]]}}])",
       {"metadata.target.name: the target's category \"yes\" gives "
        "the OutputField \"$RP-yes\", the name of the probability "
        "of the prediction too, so the PMML Output holds two "
        "OutputFields of that name"}},
      {"a field named like an OutputField",
       R"([{"op": "replace", "path": "/metadata/predictors/0/name", "value": "$RP-1"}, {"op": "add", "path": "/metadata/caseWeight", "value": {"name": "$RI-t"}}])",
       {"metadata.predictors[0].name: the name \"$RP-1\" is also "
        "that of the PMML OutputField of the probability of "
        "category \"1\", so the document holds a DataField and an "
        "OutputField of that name",
        "metadata.caseWeight.name: the name \"$RI-t\" is also that "
        "of the PMML OutputField of the entity identifier, so the "
        "document holds a DataField and an OutputField of that "
        "name"}},
      {"a count that is not a number",
       R"([{"op": "replace", "path": "/tree/root/count", "value": "nan"}, {"op": "replace", "path": "/tree/root/children/0/count", "value": [6, "inf", 1, "-inf"]}])",
       {"tree.root.count: nan is written \"nan\" as the "
        "recordCount of a PMML Node, where the PMML schema takes "
        "finite numbers only, so the PMML document of sample 0 "
        "will not be valid",
        "tree.root.children[0].count[1]: inf is written \"inf\" as "
        "the recordCount of a PMML Node, where the PMML schema "
        "takes finite numbers only, so the PMML document of sample "
        "1 will not be valid",
        "tree.root.children[0].count[3]: -inf is written \"-inf\" "
        "as the recordCount of a PMML Node, where the PMML schema "
        "takes finite numbers only, so the PMML document of sample "
        "3 will not be valid"}},
      {"frequencies and a probability that are infinite",
       R"([{"op": "replace", "path": "/tree/root/cls", "value": [{"predicted": 0, "frequency": [6, 4]}, {"predicted": 0, "frequency": ["inf", 1], "probability": ["inf", -1]}]}, {"op": "replace", "path": "/tree/root/children/1/cls/frequency", "value": ["nan", "-inf"]}])",
       {"tree.root.cls[1].frequency[0]: inf is written \"inf\" as "
        "the recordCount of a PMML ScoreDistribution, where the "
        "PMML schema takes finite numbers only, so the PMML "
        "document of sample 1 will not be valid",
        "tree.root.cls[1].probability[0]: inf is written \"inf\" "
        "as the probability and confidence of a PMML "
        "ScoreDistribution, where the PMML schema takes finite "
        "numbers only, so the PMML document of sample 1 will not "
        "be valid",
        "tree.root.children[1].cls.frequency[0]: nan is written "
        "\"nan\" as the recordCount of a PMML ScoreDistribution, "
        "where the PMML schema takes finite numbers only, so the "
        "PMML document of sample 0 will not be valid (and 1 more "
        "such number here)"}},
      {"a regression distribution that is not a number",
       R"([{"op": "replace", "path": "/tree/classification", "value": false}, {"op": "add", "path": "/tree/root/reg", "value": {"mean": 1, "distribution": [1, "nan"]}}, {"op": "add", "path": "/tree/root/children/0/reg", "value": {"mean": 1}}, {"op": "add", "path": "/tree/root/children/1/reg", "value": {"mean": 1}}, {"op": "remove", "path": "/tree/root/cls"}, {"op": "remove", "path": "/tree/root/children/0/cls"}, {"op": "remove", "path": "/tree/root/children/1/cls"}])",
       {"tree.root.reg.distribution[1]: nan is written \"nan\" as "
        "the recordCount of a PMML ScoreDistribution, where the "
        "PMML schema takes finite numbers only, so the PMML "
        "document of sample 0 will not be valid"}},
      {"root statistics the ModelStats write",
       R"([{"op": "add", "path": "/tree/root/totalFrequency", "value": ["inf"]}, {"op": "add", "path": "/tree/root/minMax", "value": [[1, "nan", 1], [0, 0, "inf"], [0, "nan", "nan"]]}, {"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 0, "type": "ordinal", "cuts": [{"value": 5, "branch": 0}], "topBranch": 1}}])",
       {"tree.root.totalFrequency[0]: inf is written \"inf\" as "
        "the totalFreq of the PMML Counts, where the PMML schema "
        "takes finite numbers only, so the PMML document will not "
        "be valid",
        "tree.root.minMax[1]: inf is written \"inf\" as the "
        "minimum or maximum of the PMML NumericInfo, where the "
        "PMML schema takes finite numbers only, so the PMML "
        "document will not be valid"}},
      {"a branch without values",
       R"([{"op": "replace", "path": "/tree/root/splits/0/branches", "value": [[0, 1], []]}])",
       {"tree.root.splits[0]: branch 1 has no values and takes no "
        "missing values, so the PMML condition of child 1 holds "
        "only \"False\"; the PMML document will not be valid",
        "tree.root.splits[0]: the primary split has 1 branch, but "
        "the node has 2 children"}},
      {"a surrogate without a branch for each child",
       R"([{"op": "add", "path": "/tree/root/surrogates", "value": [{"predictor": 1, "type": "nominal", "branches": [[0, 1]]}]}])",
       {"tree.root.surrogates[0]: branch 1 has no values and takes "
        "no missing values, so the PMML condition of child 1 holds "
        "only \"False\"; the PMML document will not be valid"}},
      {"an incomplete ordinal split",
       R"([{"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 0, "type": "ordinal", "cuts": [{"value": 5}], "topBranch": 1}}])",
       {"tree.root.splits[0]: 2 branches have no values and take "
        "no missing values (the first: 0), so the PMML conditions "
        "of those children hold only \"False\"; the PMML document "
        "will not be valid"}},
      {"cut values out of order",
       R"([{"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 0, "type": "ordinal", "cuts": [{"value": 5, "branch": 0}, {"value": 3, "branch": 1}, {"value": 3, "branch": 1, "upperOpen": true}], "topBranch": 0}}])",
       {"tree.root.splits[0].cuts[1]: cut value 3 does not follow "
        "the cut value 5 before it in ascending order, so the "
        "documents show the interval (5, 3], which holds no value "
        "(2 cuts in all)",
        "tree.root.splits[0].cuts[0]: branch 0 is given another "
        "range here, (-inf, 5], besides [3, inf) above the last "
        "cut, which the documents show for it, so in the PMML "
        "document the records of this range reach no child"}},
      {"a branch in two ranges",
       R"([{"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 0, "type": "ordinal", "cuts": [{"value": 1, "branch": 0}, {"value": 2, "branch": 1}, {"value": 3, "branch": 0}], "topBranch": 1}}])",
       {"tree.root.splits[0].cuts[1]: branch 1 is given another "
        "range here, (1, 2], besides (3, inf) above the last cut, "
        "which the documents show for it, so in the PMML document "
        "the records of this range reach no child (2 such "
        "ranges)"}},
      {"an infinite cut value",
       R"([{"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 0, "type": "ordinal", "cuts": [{"value": "-inf", "branch": 0}, {"value": "nan", "branch": 0}], "topBranch": 1}}])",
       {"tree.root.splits[0]: cut value -inf is written \"-inf\", "
        "which is not of the PMML dataType \"double\" of predictor "
        "\"a\", so the PMML document compares the field with no "
        "value of its type (2 values in all)",
        "tree.root.splits[0].cuts[1]: branch 0 is given another "
        "range here, (-inf, nan], besides (-inf, -inf] of cuts[0], "
        "which the documents show for it, so in the PMML document "
        "the records of this range reach no child"}},
      {"a fraction in an integer predictor",
       R"([{"op": "replace", "path": "/tree/settings/choices", "value": [1, 0]}, {"op": "add", "path": "/metadata/predictors/0/level", "value": "ordinal"}, {"op": "add", "path": "/metadata/predictors/0/isInteger", "value": true}, {"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 0, "type": "ordinal", "cuts": [{"value": 2.5, "branch": 0}], "topBranch": 1}}])",
       {"tree.root.splits[0]: cut value 2.5 is written \"2.5\", "
        "which is not of the PMML dataType \"integer\" of "
        "predictor \"a\", so the PMML document compares the field "
        "with no value of its type"}},
      {"cut values written alike",
       R"([{"op": "replace", "path": "/tree/settings/choices", "value": [1, 0]}, {"op": "add", "path": "/metadata/predictors/0/level", "value": "ordinal"}, {"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 0, "type": "ordinal", "cuts": [{"value": 1e15, "branch": 0}], "topBranch": 1}}, {"op": "add", "path": "/tree/root/surrogates", "value": [{"predictor": 0, "type": "ordinal", "cuts": [{"value": 1000000000000001, "branch": 1}], "topBranch": 0}]}])",
       {"tree.root.surrogates[0]: cut value 1000000000000001 is "
        "written \"1e+15\", as 1000000000000000 of predictor \"a\" "
        "is, so its PMML DataField lists the Value \"1e+15\" "
        "twice"}},
      {"a cut value that is user-missing",
       R"([{"op": "replace", "path": "/tree/settings/choices", "value": [1, 0]}, {"op": "add", "path": "/metadata/predictors/0/level", "value": "ordinal"}, {"op": "add", "path": "/metadata/predictors/0/encoder", "value": {"kind": "identity", "missing": [{"type": "discrete", "items": [5]}]}}, {"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 0, "type": "ordinal", "cuts": [{"value": 5, "branch": 0}], "topBranch": 1}}])",
       {"tree.root.splits[0]: cut value 5 is also a user-missing "
        "value of predictor \"a\", so its PMML DataField lists the "
        "Value \"5\" both as valid and as missing"}},
      {"a tree without a root",
       R"([{"op": "replace", "path": "/tree/root", "value": null}])",
       {"tree.root: the tree has no root, so the PMML document "
        "holds neither a Header nor a model and will not be valid, "
        "and there is no Tree XML document"}},

  };
  // One line may speak for several faults. "no" and "yes" in a numeric target give a single
  // warning at decode[0] with "2 values of the field do not fit". A count given per sample
  // differs: [6, "inf", 1, "-inf"] gives one line for sample 1 and one for sample 3, since each
  // sample has its own PMML document that becomes invalid.
  for (const WarningCase& c : kCases) {
    const Json document = QuietModel().patch(Json::parse(c.patch));
    // Unlike the first table, this one is compared in order, so the rows must list their lines as
    // the loader gives them. With cut values out of order, the line of cuts[1] comes before that
    // of cuts[0]. Moving a check in the loader can fail rows here while the first test still
    // passes.
    EXPECT_EQ(WarningsOf(document), c.expected) << c.label;
  }
}

// Lists long enough to be sorted by buckets of hashes find repeats as the
// short ones do, the first of them by its place in the list.
TEST(ModelWarningsTest, RepeatsInALongDecodeTable) {
  // Builds a table of 5000 entries in which entry i stands for code i, so the index in a warning's
  // place and the code are the same number.
  Json decode = Json::array();
  for (int code = 0; code < 5000; ++code) {
    // Two repeats are planted: code 3000 gets the text "c5", which code 5 has already, and code
    // 4999 gets "c17", which code 17 has. Every other code has a text of its own.
    const int text = code == 3000 ? 5 : code == 4999 ? 17 : code;
    // A brace list whose entries are all pairs that begin with a string becomes a JSON object, any
    // other becomes an array. The extra pair of braces therefore puts the object into a list of
    // one, and the entry reads [5, [{"type": "discrete", "items": ["c5"]}]].
    decode.push_back(
        {code,
         {{{"type", "discrete"}, {"items", {"c" + std::to_string(text)}}}}});
  }
  Json document = QuietModel();
  // The decoded values are texts. In a field of numeric storage they would be reported as not
  // fitting its dataType, beside the repeats that are tested here.
  document["metadata"]["predictors"][1]["storage"] = "string";
  document["metadata"]["predictors"][1]["encoder"] = {{"decode", decode}};
  // Both repeats share one line. It names the earlier one, decode[3000], and the entry it repeats,
  // decode[5]; the other, decode[4999], shows up only in the closing "2 values of the field repeat
  // one before". A search that met the hashes in another order and named 4999 would fail here.
  EXPECT_EQ(WarningsOf(document),
            std::vector<std::string>{
                "metadata.predictors[1].encoder.decode[3000]: the value "
                "\"c5\" is also the value of decode[5], so the PMML "
                "DataField lists the Value \"c5\" twice (2 values of the "
                "field repeat one before)"});
}

// Long lists of whole numbers that rise need no sort; the numbers that
// break the rise, or that are written alike though they differ, are found
// as in any other list.
TEST(ModelWarningsTest, RepeatsInLongListsOfNumbers) {
  // A row of this test, with the values to append to the long list in place of a whole patch,
  // which would have to spell out 5000 numbers.
  struct Case {
    const char* label;
    std::vector<Json> extra;  // after the 5000 rising missing codes 100, ...
    std::vector<std::string> expected;
  };
  // The rising codes end at 5099. A further 150 breaks the rise and repeats an earlier code. 1e15
  // and 1000000000000001 go on rising and differ as numbers, yet both are written "1e+15", so a
  // check of the order alone would miss them. 5101 leaves a gap but still rises; the 2 after it
  // breaks the rise and matches no other missing code, but it is the value of decode[2], so it has
  // to be found across the two lists.
  const Case kCases[] = {
      {"rising", {}, {}},
      {"a code again",
       {Json(150)},
       {"metadata.predictors[1].encoder.missing[0]: the user-missing value "
        "150 is written \"150\", as one of missing[0] is, so the PMML "
        "DataField lists that missing Value twice"}},
      {"numbers written alike",
       {Json(1e15), Json(1000000000000001)},
       {"metadata.predictors[1].encoder.missing[0]: the user-missing value "
        "1000000000000001 is written \"1e+15\", as one of missing[0] is, "
        "so the PMML DataField lists that missing Value twice"}},
      {"a category among them",
       {Json(5101), Json(2)},
       {"metadata.predictors[1].encoder.missing[0]: the user-missing value 2 "
        "is also a category value of the field (decode[2]), so the PMML "
        "DataField lists the Value \"2\" both as valid and as missing"}},
  };
  for (const Case& c : kCases) {
    Json items = Json::array();
    // Starting at 100 keeps the missing codes clear of the category values 0 to 3 below. If they
    // overlapped, even the "rising" row would give a warning.
    for (int code = 100; code < 5100; ++code) items.push_back(code);
    // The extra values must come last: the rows count on the long rising run standing before them.
    for (const Json& value : c.extra) items.push_back(value);
    Json decode = Json::array();
    // Four categories, each decoding to its own code. Codes 0 and 1 are the ones the root split
    // uses, so no code of the split is without a value, and 2 is there for the last row to collide
    // with.
    for (int code = 0; code < 4; ++code) {
      decode.push_back({code, {{{"type", "discrete"}, {"items", {code}}}}});
    }
    Json document = QuietModel();
    // All the missing codes sit in the items of a single entry, which is why the expected lines
    // name missing[0] both for the repeat and for the value it repeats.
    document["metadata"]["predictors"][1]["encoder"] = {
        {"decode", decode},
        {"missing", {{{"type", "discrete"}, {"items", items}}}}};
    EXPECT_EQ(WarningsOf(document), c.expected) << c.label;
  }
}

TEST(ModelWarningsTest, QuietCasesGiveNone) {
  // Most of these are near misses of a row above, to show where a warning stops. The two cuts at 5
  // give (-inf, 5) to branch 0, [5, 5] to branch 1 and the rest to branch 2, so the middle
  // interval still holds 5; the patch adds a third child to match the three branches. A count of
  // "sysmis" passes where "nan" does not. The minMax row that begins with 1 may hold nan and inf,
  // while [0, 0, "inf"] gives a warning in the table above.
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
      // A branch without values that takes the missing values; numbers in
      // "values" and a long that fit an integer field; a user-missing value
      // that "values" lists too.
      R"([{"op": "replace", "path": "/tree/root/splits/0/branches", "value": [[0, 1], []]},
          {"op": "add", "path": "/tree/root/splits/0/missingBranch", "value": 1},
          {"op": "add", "path": "/metadata/target/isInteger", "value": true},
          {"op": "add", "path": "/metadata/target/values", "value": [0, {"long": 1}, 9]},
          {"op": "add", "path": "/metadata/target/encoder", "value": {"decode": [[0, [{"type": "discrete", "items": [{"long": 0}]}]], [1, [{"type": "discrete", "items": [1]}]]], "missing": [{"type": "discrete", "items": [9]}]}}])",
      // Two cuts at one value whose interval holds that value; a name that
      // only looks like an OutputField; samples whose numbers are finite.
      R"([{"op": "replace", "path": "/tree/settings/choices", "value": [2, 0]},
          {"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 0, "type": "ordinal", "cuts": [{"value": 5, "branch": 0, "upperOpen": true}, {"value": 5, "branch": 1}]}},
          {"op": "add", "path": "/tree/root/splits/0/topBranch", "value": 2},
          {"op": "add", "path": "/tree/root/children/-", "value": {"id": 4, "count": 0, "cls": {"predicted": 0, "frequency": [0, 0]}}},
          {"op": "replace", "path": "/metadata/predictors/0/name", "value": "$R-a"},
          {"op": "replace", "path": "/tree/root/count", "value": [10, 0, "sysmis"]},
          {"op": "add", "path": "/tree/root/minMax", "value": [[1, "nan", "inf"], [0, 1, 9]]}])",
      // Unicode names that differ once written; an identity encoder's
      // user-missing value that no split names.
      R"([{"op": "replace", "path": "/metadata/predictors/0/name", "value": "\u00e9"},
          {"op": "replace", "path": "/metadata/predictors/1/name", "value": "e\u0301"},
          {"op": "add", "path": "/metadata/predictors/1/encoder", "value": {"kind": "identity", "missing": [{"type": "discrete", "items": [7]}]}}])",
  };
  // These cases have no label, so the patch itself is printed when one of them gives a warning.
  for (const char* patch : kPatches) {
    EXPECT_EQ(WarningsOf(QuietModel().patch(Json::parse(patch))),
              std::vector<std::string>{})
        << patch;
  }
}

// Reads the example directory that the build passes in as a macro, so a new example there is
// checked without a change here. A directory that does not exist makes the iterator throw, which
// fails the test.
TEST(ModelWarningsTest, ShippedExamplesGiveNone) {
  // Counts the models that were tried. Without it the test would pass on a directory with no
  // examples in it, since the loop would then check nothing.
  int examples = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(TREEOUT_EXAMPLES_DIR)) {
    // Other files may lie beside the models. The comparison is exact, so a name ending in ".JSON"
    // is skipped too, and subdirectories are not searched.
    if (entry.path().extension() != ".json") continue;
    ++examples;
    const std::string text = treeout_test::ReadFile(entry.path());
    LoadedModel model;
    std::string error;
    // Fatal, unlike the check after it: when an example does not load, its warnings say nothing,
    // so the test stops there with the loader's error.
    ASSERT_TRUE(LoadModel(text, entry.path().string(), &model, &error))
        << error;
    // The streamed message is evaluated only when the expectation fails, that is, when there is a
    // warning. That is why listed[0] may be read here without a check of its own.
    EXPECT_TRUE(model.warnings.empty())
        << entry.path() << ": " << model.warnings.listed[0].text;
  }
  // A lower bound, so that adding examples does not break the test, while losing them down to
  // fewer than three does.
  EXPECT_GE(examples, 3);
}

TEST(ModelWarningsTest, ReportListsTwentyThenCountsTheRest) {
  // Every node's reg is ignored: one warning per node.
  const auto chain = [](int nodes) {
    // Builds a classification tree whose root has the given number of children, each breaking
    // exactly one rule by carrying a reg. The number of warnings then equals the number of nodes,
    // which lets the checks below choose totals on both sides of twenty.
    Json document = QuietModel();
    Json& root = document["tree"]["root"];
    // The base model's children and branches are both emptied, since the loop adds one of each per
    // round. Leaving either as it was would make their numbers differ and add a warning about the
    // split.
    root["children"] = Json::array();
    root["splits"][0]["branches"] = Json::array();
    for (int i = 0; i < nodes; ++i) {
      // The cls is what a classification tree needs, and the reg holds a mean but no distribution.
      // With a distribution the warning would be the longer one about ScoreDistributions and not
      // the text expected for the first line.
      root["children"].push_back(
          {{"id", 10 + i},
           {"count", 1},
           {"cls", {{"predicted", 0}, {"frequency", {1}}}},
           {"reg", {{"mean", 0}}}});
      // The inner braces push the list [i], not the number i. Child i thus gets a branch with the
      // one category code i, so no branch is without values and no code is in two branches.
      root["splits"][0]["branches"].push_back({i});
    }
    LoadedModel model;
    std::string error;
    // The name "-" stands for standard input in the report lines below. The check is an EXPECT
    // because the lambda returns a model, which rules out the fatal form.
    EXPECT_TRUE(LoadModel(document.dump(), "-", &model, &error)) << error;
    return model;
  };
  const LoadedModel many = chain(25);
  // The count covers all 25 warnings, not just the twenty that the report prints.
  EXPECT_EQ(many.warnings.count, 25u);
  const std::vector<std::string> lines = FormatWarnings(many.warnings, "-");
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[0],
            "<stdin>: tree.root.children[0].reg: warning: a classification "
            "tree has no reg; it is ignored");
  // The 30 characters are the 9 of "<stdin>: " and the 21 of "tree.root.children[19", so the
  // comparison ends just before the closing bracket. It shows that the last warning printed is the
  // twentieth, with nothing left out or moved on the way.
  EXPECT_EQ(lines[19].substr(0, 30), "<stdin>: tree.root.children[19");
  // 25 warnings less the 20 printed leave 5. The line has the name of the input but no place, as
  // it speaks for several.
  EXPECT_EQ(lines[20], "<stdin>: and 5 more warnings");
  // One warning above the limit: the closing line is still written, now in the singular, and a
  // name other than "-" is printed as it is.
  EXPECT_EQ(FormatWarnings(chain(21).warnings, "m.json").back(),
            "m.json: and 1 more warning");
  // Exactly at the limit there is no closing line, so the report does not end with "and 0 more
  // warnings".
  EXPECT_EQ(FormatWarnings(chain(20).warnings, "m.json").size(), 20u);
  // No children, no warnings and no lines at all. This also shows that the 25 above come from the
  // reg of the children and not from the rest of the built tree.
  EXPECT_TRUE(FormatWarnings(chain(0).warnings, "m.json").empty());
}

TEST(ModelWarningsTest, CountsAreSingularOrPlural) {
  // Errors that give a count say "1 entry", "1 predictor".
  Json document = QuietModel();
  // Removes predictor "b" by its index, while the root split still refers to predictor 1. That
  // leftover reference is the second error, which shows only once the first is out of the way.
  document["metadata"]["predictors"].erase(1);
  // Shortened to one entry to go with the one predictor left, so that the two errors expected
  // below are the ones the loader meets.
  document["tree"]["settings"]["choices"] = {2};
  // One proportion against the two frequencies of the root's cls, which gives "1 entry" in the
  // singular.
  document["tree"]["root"]["cls"]["proportion"] = {1};
  LoadedModel model;
  std::string error;
  // The document now holds two faults, but loading fails with a single message, that of the
  // proportion. The wrong predictor index goes unmentioned here, so the order of the loader's
  // checks matters to this test.
  EXPECT_FALSE(LoadModel(document.dump(), "m.json", &model, &error));
  EXPECT_EQ(error,
            "m.json: tree.root.cls.proportion: has 1 entry, but frequency has "
            "2");
  // With the proportion gone the loader gets as far as the split. Its predictor 1 is out of range
  // when 0 is the only index, which gives "1 predictor" in the singular.
  document["tree"]["root"]["cls"].erase("proportion");
  // The same model and error string are used again after the failed load. The comparison below
  // takes the whole string, so it also shows that the loader replaces the old message and does not
  // add to it.
  EXPECT_FALSE(LoadModel(document.dump(), "m.json", &model, &error));
  EXPECT_EQ(error,
            "m.json: tree.root.splits[0].predictor: 1 is not a predictor index "
            "(the model has 1 predictor)");
}

}  // namespace
}  // namespace host
