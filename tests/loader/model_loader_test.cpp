// Tests of the model-file loader: conversions and defaults as the writers
// see them through the tree model and metadata interfaces.
#include "treeout/loader/model_loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <typeinfo>

#include "support/base_model.h"
#include "treeout/loader/scoring_options.h"
#include "treeout/metadata/encoder.h"
#include "treeout/metadata/encoding_set.h"
#include "treeout/tree/cart_settings.h"
#include "treeout/tree/chaid_settings.h"
#include "treeout/tree/core_settings.h"
#include "treeout/tree/n_split_rule.h"
#include "treeout/tree/o_split_rule.h"
#include "treeout/tree/other_settings.h"
#include "treeout/tree/priors.h"
#include "treeout/tree/quest_settings.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/tree_statistics.h"
#include "treeout/tree/validation_spec.h"
#include "treeout/tree/value_set.h"
#include "treeout/tree/variable_settings.h"
#include "treeout/xml_output_adapter.h"

namespace host {
namespace {

using Json = nlohmann::json;

// The shared small model (see support/base_model.h).
Json BaseModel() { return Json::parse(treeout_test::kBaseModelJson); }

// Loads through the text form, so the tests go the same way as a file read from disk. The function
// returns a value and so cannot use ASSERT_TRUE: after a failed load the test goes on with a model
// whose tree is null, and a caller that dereferences it has to expect that.
LoadedModel Load(const Json& document) {
  LoadedModel model;
  std::string error;
  EXPECT_TRUE(LoadModel(document.dump(), "m.json", &model, &error)) << error;
  return model;
}

// Takes raw text instead of a Json, because some callers pass text that no Json could hold, such
// as broken syntax, invalid UTF-8 or nothing at all. The returned message includes the "m.json: "
// prefix, which callers compare too.
std::string ErrorOf(std::string_view text) {
  LoadedModel model;
  std::string error;
  EXPECT_FALSE(LoadModel(text, "m.json", &model, &error));
  return error;
}

// The root's primary split of a model whose root split is `split`.
std::unique_ptr<tree_800::SplitRule> RootSplit(const Json& split) {
  Json document = BaseModel();
  // Only the split is replaced. The root keeps its two children from the base model, whatever
  // number of branches the new split gives.
  document["tree"]["root"]["splits"][0] = split;
  LoadedModel model = Load(document);
  if (model.tree == nullptr) return nullptr;
  // The caller owns the returned rule and uses it after `model` is destroyed at the end of this
  // function, so the rule must not depend on the tree it came from.
  return std::unique_ptr<tree_800::SplitRule>(
      model.tree->GetRoot()->GetSplitRule(0));
}

TEST(ModelLoaderTest, VariantFormsAndTheirEquality) {
  Json document = BaseModel();
  // Covers each written form a value can take. A bare number becomes a double even when it is
  // whole, as 3 does; a long has to be asked for with {"long": ...}, and null gives the empty
  // variant.
  document["metadata"]["predictors"][0]["values"] = Json::parse(
      R"(["x", 1.5, 3, {"double": "nan"}, {"long": 9007199254740993}, null,
          {"double": "sysmis"}, "inf", "2"])");
  // The same digit is stored twice, once as a long and once as text, so the lookups below show
  // that the type takes part in the comparison.
  document["metadata"]["predictors"][0]["valueLabels"] = Json::parse(
      R"([[{"long": 2}, "two"], ["2", "text two"], [null, "none"]])");
  const LoadedModel model = Load(document);
  const mdt_800::Variable& field = model.metadata->GetPredictors()[0];
  const auto& values = field.ListValues();
  ASSERT_EQ(values.size(), 9u);
  using V = mdt_800::Variant;
  // Entry i is the type expected for entry i of the JSON list above, so the two must be edited
  // together. The size check before this keeps the loop inside the array.
  const V::VarType kTypes[] = {V::kText,   V::kDouble, V::kDouble,
                               V::kDouble, V::kLong,   V::kEmpty,
                               V::kDouble, V::kText,   V::kText};
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(values[i].GetValue().GetType(), kTypes[i]) << "value " << i;
  }
  EXPECT_EQ(values[2].GetValue().ToDouble(), 3.0);
  EXPECT_TRUE(std::isnan(values[3].GetValue().ToDouble()));
  // The sign of a NaN does not show in comparisons but can show when it is printed, so it is
  // checked separately from isnan.
  EXPECT_FALSE(std::signbit(values[3].GetValue().ToDouble()));
  // A long keeps every digit; a double could not hold this one.
  EXPECT_EQ(values[4].GetValue().ToLong(), 9007199254740993L);
  // 9007199254740993 is 2^53 + 1. Converted to a double it would become 9007199254740992, so the
  // last digit tells whether the value went through a double on the way.
  EXPECT_STREQ(values[4].GetValue().ToCString(), "9007199254740993");
  // "sysmis" is held as the lowest finite double, not as an infinity or a NaN, so it can be
  // compared with ==.
  EXPECT_EQ(values[6].GetValue().ToDouble(), -1.7976931348623157e308);
  // A bare "inf" is text, not a number.
  EXPECT_STREQ(values[7].GetValue().ToCString(), "inf");

  // Value labels: a long equals a double of the same value; a text equals
  // only the same text; an empty value equals nothing.
  EXPECT_EQ(field.GetValueLabel(V(2.0)), "two");
  // The label "two" was stored under the long 2 and found with the double 2.0; the text "2" has to
  // find its own label instead of that one.
  EXPECT_EQ(field.GetValueLabel(V(std::string("2"))), "text two");
  // The list does hold a label for null, "none", yet looking up an empty variant gives the empty
  // string.
  EXPECT_EQ(field.GetValueLabel(V()), "");
}

TEST(ModelLoaderTest, NumberStringsAndPerSampleCounts) {
  Json document = BaseModel();
  Json& root = document["tree"]["root"];
  // An array gives one count for each sample, by position: entry 0 is sample 0 and entry 4 is
  // sample 4. The strings stand for values that JSON numbers cannot express or that have a name of
  // their own.
  root["count"] = Json::parse(R"([10, "inf", "-inf", "nan", "sysmis"])");
  // Differs from the child's count of 6, so the checks below can tell a given total from one that
  // was defaulted to the count.
  root["children"][0]["totalFrequency"] = 7.5;
  const LoadedModel model = Load(document);
  const tree_800::Node* node = model.tree->GetRoot();
  // The cast lets the test ask for samples by plain number, including ones outside the list such
  // as 5 and -1.
  const auto sample = [](int i) {
    return static_cast<tree_800::DataSample>(i);
  };
  EXPECT_EQ(node->GetCount(sample(0)), 10.0);
  EXPECT_EQ(node->GetCount(sample(1)), INFINITY);
  EXPECT_EQ(node->GetCount(sample(2)), -INFINITY);
  EXPECT_TRUE(std::isnan(node->GetCount(sample(3))));
  EXPECT_FALSE(std::signbit(node->GetCount(sample(3))));
  EXPECT_EQ(node->GetCount(sample(4)), -1.7976931348623157e308);
  // An index past the end or below zero reads as 0 instead of failing, so callers may ask for a
  // sample the model does not have.
  EXPECT_EQ(node->GetCount(sample(5)), 0.0);
  EXPECT_EQ(node->GetCount(sample(-1)), 0.0);
  // totalFrequency defaults to the counts, sample by sample.
  EXPECT_EQ(node->GetTotalFrequency(sample(1)), INFINITY);
  // A single number is sample 0 alone.
  const tree_800::Node* child = node->GetChild(0);
  EXPECT_EQ(child->GetCount(sample(0)), 6.0);
  EXPECT_EQ(child->GetCount(sample(1)), 0.0);
  EXPECT_EQ(child->GetTotalFrequency(sample(0)), 7.5);
  EXPECT_EQ(child->GetTotalFrequency(sample(1)), 0.0);
}

TEST(ModelLoaderTest, FieldDefaultsAndIntegerLevels) {
  Json document = BaseModel();
  // The whole predictor is replaced, not merged, so every key not listed here takes its default.
  // Level and storage are given as integers outside the named ones to show that the loader keeps
  // such numbers.
  document["metadata"]["predictors"][1] = Json::parse(
      R"({"name": "b", "level": 7, "storage": 5, "label": null, "isFlag": true,
          "flagTrueValueIndex": 4})");
  const LoadedModel model = Load(document);
  // Predictor 0 of the base model gives no level, storage or encoder, so what is read here are the
  // defaults: continuous, numeric and no encoder.
  const mdt_800::Variable& plain = model.metadata->GetPredictors()[0];
  EXPECT_EQ(plain.GetName(), "a");
  EXPECT_EQ(plain.GetLabel(), "");
  EXPECT_EQ(plain.GetMeasurementLevel(), global_800::kContinuous);
  EXPECT_EQ(plain.GetStorageType(), global_800::kNumeric);
  EXPECT_EQ(plain.GetEncoding(), nullptr);
  EXPECT_TRUE(plain.ListValues().empty());
  EXPECT_FALSE(plain.IsDate() || plain.IsStandardDate() ||
               plain.IsStandardTime() || plain.IsStandardTimeStamp() ||
               plain.IsIntegerVariable() || plain.IsFlag());
  // -1 stands for no index, since 0 would be a valid position in the list of values.
  EXPECT_EQ(plain.GetFlagTrueValueIndex(), -1);

  const mdt_800::Variable& odd = model.metadata->GetPredictors()[1];
  // Compared as integers because 7 and 5 have to come through unchanged, not be mapped to a known
  // level or storage type.
  EXPECT_EQ(static_cast<int>(odd.GetMeasurementLevel()), 7);
  EXPECT_EQ(static_cast<int>(odd.GetStorageType()), 5);
  EXPECT_TRUE(odd.IsFlag());
  EXPECT_EQ(odd.GetFlagTrueValueIndex(), 4);

  // Absent weights are null pointers, not variables with empty names, so a user has to test for
  // null before reading them.
  EXPECT_EQ(model.metadata->GetFrequencyWeightVariable(), nullptr);
  EXPECT_EQ(model.metadata->GetCaseWeightVariable(), nullptr);
  // A model that gives no version reads as 1.0, for the metadata and the tree alike.
  EXPECT_EQ(model.metadata->GetVersion().GetMajor(), 1);
  EXPECT_EQ(model.metadata->GetVersion().GetMinor(), 0);
  EXPECT_EQ(model.tree->GetVersion().GetMajor(), 1);
}

// A field's lists are made with room for as many entries as it showed
// before them; a list far shorter than that keeps no room it did not use.
TEST(ModelLoaderTest, ListsAfterALongDecodeTableKeepNoSpareRoom) {
  Json decode = Json::array();
  for (int code = 0; code < 5000; ++code) {
    // Each entry has the form [code, [{"type": "discrete", "items": [code]}]]. The 5000 entries
    // make the field's decode table far longer than the two lists that follow.
    decode.push_back({code, {{{"type", "discrete"}, {"items", {code}}}}});
  }
  Json document = BaseModel();
  Json& field = document["metadata"]["predictors"][1];
  field["encoder"] = {{"decode", decode}};
  field["values"] = {7, 8};
  // The inner list starts with a number, so nlohmann builds the array [[7, "seven"]]. With a
  // string in that place, as in {{"name", "w"}}, the same braces would build an object.
  field["valueLabels"] = {{7, "seven"}};
  const LoadedModel model = Load(document);
  const mdt_800::Variable& read = model.metadata->GetPredictors()[1];
  ASSERT_EQ(read.ListValues().size(), 2u);
  // Two entries may leave a little room from ordinary growth, but not the thousands of places that
  // the 5000 decode entries would suggest. The bound of 4 allows for a vector that doubles its
  // size.
  EXPECT_LE(read.ListValues().capacity(), 4u);
  EXPECT_EQ(read.ListValues()[1].GetValue().ToLong(), 8);
  EXPECT_EQ(read.GetValueLabel(mdt_800::Variant(7L)), "seven");
  EXPECT_EQ(read.GetValueLabel(mdt_800::Variant(8L)), "");
}

TEST(ModelLoaderTest, VersionsAndWeights) {
  Json document = BaseModel();
  // The metadata and the tree each have a version of their own. They are given different digits so
  // that a mix-up of the two shows.
  document["metadata"]["version"] = {8, 1, 2};
  document["metadata"]["caseWeight"] = {{"name", "w"}};
  document["tree"]["version"] = {7, 3, 4};
  const LoadedModel model = Load(document);
  const auto& meta = model.metadata->GetVersion();
  // Packs the three parts into one number for a single comparison: 8 * 100 + 1 * 10 + 2 = 812.
  // This works only while the minor number and the revision are single digits.
  EXPECT_EQ(meta.GetMajor() * 100 + meta.GetMinor() * 10 + meta.GetRevision(),
            812);
  const auto& tree = model.tree->GetVersion();
  EXPECT_EQ(tree.GetMajor() * 100 + tree.GetMinor() * 10 + tree.GetRevision(),
            734);
  // Only the case weight is given, so the frequency weight checked below must stay null; the two
  // are read independently.
  ASSERT_NE(model.metadata->GetCaseWeightVariable(), nullptr);
  EXPECT_EQ(model.metadata->GetCaseWeightVariable()->GetName(), "w");
  EXPECT_EQ(model.metadata->GetFrequencyWeightVariable(), nullptr);
}

TEST(ModelLoaderTest, EncoderKindsDecodeAndMissingValues) {
  Json document = BaseModel();
  // Code 4 appears twice, with "later" as its second meaning, and code 2 has one set of each type
  // plus a type name that is not known. An item is either a bare value, which is inclusive, or an
  // object that can say otherwise.
  document["metadata"]["predictors"][1]["encoder"] = Json::parse(R"({
    "decode": [
      [4, [{"type": "discrete", "items": ["x", {"value": "y", "inclusive": false}]}]],
      [2, [{"type": "interval", "items": [1, {"value": 5, "inclusive": false}]},
           {"type": "cutpoints", "items": [3]},
           {"type": "other", "items": []}]],
      [4, [{"type": "discrete", "items": ["later"]}]]
    ],
    "encodedValues": [4, 2],
    "missing": [{"type": "discrete", "items": [99]}]
  })");
  document["metadata"]["target"]["encoder"] = Json::parse(R"({
    "kind": "plain", "decode": [[0.5, []]], "missing": []
  })");
  const LoadedModel model = Load(document);

  const mdt_800::Encoder* map =
      model.metadata->GetPredictors()[1].GetEncoding();
  ASSERT_NE(map, nullptr);
  const auto* mapEncoder = dynamic_cast<const mdt_800::MapEncoder*>(map);
  ASSERT_NE(mapEncoder, nullptr);
  // The codes keep the order in which they were given; sorting them would give 2 before 4.
  EXPECT_EQ(mapEncoder->EncodedValues(), (std::vector<int>{4, 2}));

  // The first entry of a code counts.
  const mdt_800::EncodingSets four = map->Decode(4.0);
  ASSERT_EQ(four.GetEncodingSetList().size(), 1u);
  const mdt_800::EncodingSet* discrete = four.GetEncodingSetList()[0];
  // typeid on the dereferenced pointer compares the exact class. A dynamic_cast would also accept
  // a class derived from it, which matters below where a plain EncodingSet is expected and the
  // other sets derive from it.
  EXPECT_EQ(typeid(*discrete), typeid(mdt_800::DiscreteValues));
  ASSERT_EQ(discrete->GetItems().size(), 2u);
  EXPECT_TRUE(discrete->GetItems()[0].IsInclusive());
  EXPECT_FALSE(discrete->GetItems()[1].IsInclusive());

  const mdt_800::EncodingSets two = map->Decode(2.0);
  const auto& list = two.GetEncodingSetList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(typeid(*list[0]), typeid(mdt_800::Interval));
  EXPECT_EQ(typeid(*list[1]), typeid(mdt_800::CutPoints));
  // An unknown type name is not an error: it gives a set of the base class, which keeps its place
  // in the list.
  EXPECT_EQ(typeid(*list[2]), typeid(mdt_800::EncodingSet));
  const auto* interval = dynamic_cast<const mdt_800::Interval*>(list[0]);
  EXPECT_EQ(interval->GetLeftEnd().GetValue().ToDouble(), 1.0);
  EXPECT_FALSE(interval->GetRightEnd().IsInclusive());
  // The interval is counted among the intervals and its ends 1 and 5 are not counted as values,
  // which leaves the cut point 3 as the one value. The empty third set adds nothing to either
  // list.
  EXPECT_EQ(two.GetAllIntervals().size(), 1u);
  EXPECT_EQ(two.GetAllValues().size(), 1u);  // the cut point
  // A code without an entry in the table decodes to an empty list, not to an error.
  EXPECT_TRUE(map->Decode(3.0).GetEncodingSetList().empty());
  ASSERT_NE(map->GetMissingValues(), nullptr);
  EXPECT_EQ(map->GetMissingValues()->GetEncodingSets().GetAllValues().size(),
            1u);

  const mdt_800::Encoder* plain =
      model.metadata->GetTargetVariable()->GetEncoding();
  ASSERT_NE(plain, nullptr);
  // A "plain" encoder still decodes and has missing values but is not a MapEncoder, so code that
  // needs EncodedValues must check the cast for null.
  EXPECT_EQ(dynamic_cast<const mdt_800::MapEncoder*>(plain), nullptr);
  // An empty missing list is still a list, unlike an absent one.
  ASSERT_NE(plain->GetMissingValues(), nullptr);
  EXPECT_TRUE(plain->GetMissingValues()
                  ->GetEncodingSets()
                  .GetEncodingSetList()
                  .empty());
}

TEST(ModelLoaderTest, ExplicitEncodedValuesAllowFractionalCodes) {
  Json document = BaseModel();
  // EncodedValues returns ints, which could not hold the code 1.5. Because the list is given, it
  // is taken as it stands, even though neither 7 nor -3 has an entry in the decode table.
  document["metadata"]["predictors"][1]["encoder"] =
      Json::parse(R"({"decode": [[1.5, []]], "encodedValues": [7, -3]})");
  const LoadedModel model = Load(document);
  const auto* encoder = dynamic_cast<const mdt_800::MapEncoder*>(
      model.metadata->GetPredictors()[1].GetEncoding());
  ASSERT_NE(encoder, nullptr);
  EXPECT_EQ(encoder->EncodedValues(), (std::vector<int>{7, -3}));
}

// The Tree XML document of a loaded model.
std::string TreeXML(const LoadedModel& model) {
  std::ostringstream out;
  TreeOut_800::XMLOutputAdapter adapter;
  // Dereferences the tree, so the model must come from a load that succeeded.
  adapter.GenerateXML(out, *model.tree, model.metadata.get());
  return out.str();
}

// A model whose root splits the continuous predictor 0, which has the user-
// missing value -99 through an encoder of `kind`.
Json ContinuousMissingModel(const char* kind) {
  Json document = BaseModel();
  // Each inner list starts with a string, so nlohmann builds an object from the braces. The
  // missing values are parsed from text because they are nested arrays and objects.
  document["metadata"]["predictors"][0]["encoder"] = {
      {"kind", kind},
      {"missing", Json::parse(R"([{"type": "discrete", "items": [-99]}])")}};
  // With these cuts a value up to and including 6.5 goes to child 0, a larger one to child 1, and
  // a missing one to child 1 as well.
  document["tree"]["root"]["splits"][0] = Json::parse(
      R"({"predictor": 0, "type": "ordinal", "cuts": [{"value": 6.5,
          "branch": 0}], "topBranch": 1, "missingBranch": 1})");
  return document;
}

TEST(ModelLoaderTest, IdentityEncoderDecodesEveryCodeToItself) {
  const LoadedModel model = Load(ContinuousMissingModel("identity"));
  const mdt_800::Encoder* encoder =
      model.metadata->GetPredictors()[0].GetEncoding();
  ASSERT_NE(encoder, nullptr);
  EXPECT_EQ(dynamic_cast<const mdt_800::MapEncoder*>(encoder), nullptr);
  // The codes are fractional, negative and far beyond the range of an int, so none could come from
  // a table of integer codes. Each must come back unchanged as a single discrete double.
  for (const double code : {6.5, -3.0, 1e300}) {
    const mdt_800::EncodingSets sets = encoder->Decode(code);
    ASSERT_EQ(sets.GetEncodingSetList().size(), 1u) << code;
    const mdt_800::EncodingSet* set = sets.GetEncodingSetList()[0];
    EXPECT_EQ(typeid(*set), typeid(mdt_800::DiscreteValues));
    ASSERT_EQ(set->GetItems().size(), 1u);
    const mdt_800::Variant& value = set->GetItems()[0].GetValue();
    EXPECT_EQ(value.GetType(), mdt_800::Variant::kDouble);
    EXPECT_EQ(value.ToDouble(), code);
  }
  // NaN is tested apart from the loop because it does not equal itself, so EXPECT_EQ on the value
  // would fail even when the decoding is right.
  EXPECT_TRUE(std::isnan(encoder->Decode(NAN).GetAllValues()[0].ToDouble()));
  // A copy keeps its kind.
  const std::unique_ptr<mdt_800::Encoder> copy(encoder->Clone());
  // The copy belongs to the caller. It has to keep both the decoding and the missing values: a
  // copy made as a plain encoder would not return 2.0 here.
  EXPECT_EQ(copy->Decode(2.0).GetAllValues()[0].ToDouble(), 2.0);
  ASSERT_NE(copy->GetMissingValues(), nullptr);
  EXPECT_EQ(
      copy->GetMissingValues()->GetEncodingSets().GetAllValues()[0].ToDouble(),
      -99.0);
}

// The reason for the identity encoder: a continuous field with user-missing
// values needs an encoder, and with a plain one every threshold of its
// splits decodes to an empty value.
TEST(ModelLoaderTest, IdentityEncoderWritesThresholdsAsNumbers) {
  const std::string identity =
      TreeXML(Load(ContinuousMissingModel("identity")));
  // The text is matched with its line breaks, so a change to the layout or the attribute order of
  // the written document fails this test even when the numbers are right.
  EXPECT_NE(identity.find("<MappedOrdinalValue MappedChildPosition=\"0\" "
                          "LeftOpenInterval=\"1\">\n<Value>6.5</Value>\n"
                          "</MappedOrdinalValue>"),
            std::string::npos)
      << identity;
  EXPECT_NE(identity.find("<MissingValues>\n<Category>\n<Value>-99</Value>"),
            std::string::npos)
      << identity;
  // The same document as without an encoder, but for the missing values.
  Json bare = ContinuousMissingModel("identity");
  // The encoder is the one thing removed, so any further difference between the two documents
  // would be a side effect of the identity encoder.
  bare["metadata"]["predictors"][0].erase("encoder");
  std::string withoutMissing = identity;
  const std::size_t from = withoutMissing.find("<MissingValues>");
  const std::size_t to = withoutMissing.find("</MissingValues>\n");
  ASSERT_NE(to, std::string::npos);
  // Removes the element together with its closing tag and line break. 17 is the length of
  // "</MissingValues>\n": 16 characters for the tag and one for the newline. If the searched text
  // changes, this number must change with it.
  withoutMissing.erase(from, to + 17 - from);
  EXPECT_EQ(withoutMissing, TreeXML(Load(bare)));

  // The counterpart of the checks above: with a plain encoder that has no table, the threshold
  // must not appear as a number.
  const std::string plain = TreeXML(Load(ContinuousMissingModel("plain")));
  EXPECT_EQ(plain.find("<Value>6.5</Value>"), std::string::npos) << plain;
}

TEST(ModelLoaderTest, IdentityEncoderTakesNoTable) {
  for (const char* key : {"decode", "encodedValues"}) {
    Json document = ContinuousMissingModel("identity");
    // The array is empty on purpose: the key being there is what gets refused, not what it
    // contains.
    document["metadata"]["predictors"][0]["encoder"][key] = Json::array();
    EXPECT_EQ(ErrorOf(document.dump()),
              std::string("m.json: metadata.predictors[0].encoder.") + key +
                  ": an \"identity\" encoder decodes every code to itself "
                  "and takes no decode table");
  }
}

TEST(ModelLoaderTest, NodeAndStatisticsDefaults) {
  Json document = BaseModel();
  Json& root = document["tree"]["root"];
  // Sample 0 gives only frequencies, sample 1 is null, and sample 2 gives its proportions and
  // probabilities outright, with values that differ from what its frequencies would give.
  root["cls"] = Json::parse(R"([{"predicted": 1, "frequency": [1, 3]}, null,
                                {"predicted": 0, "frequency": [2, 2],
                                 "proportion": [0.1, 0.9],
                                 "probability": [0.25, 0.75]}])");
  // Each triple is a predictor index, a low and a high. Predictor 0 is listed twice and predictor
  // 1 not at all, which are the two cases checked below.
  root["minMax"] = Json::parse(R"([[0, 1, 9], [0, 2, 8]])");
  const LoadedModel model = Load(document);
  const tree_800::Node* node = model.tree->GetRoot();
  const tree_800::ClsInfo* cls = node->GetClsInfo(tree_800::kLearningSample);
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->GetPredictedCategory(), 1);
  EXPECT_EQ(cls->GetCategoryCount(), 2);
  // Derived from the frequencies [1, 3]: category 1 has 3 / (1 + 3) = 0.75. Probabilities are not
  // derived in this way; without a list they read as -1.
  EXPECT_EQ(cls->GetCategoryProportion(1), 0.75);
  EXPECT_EQ(cls->GetCategoryProbability(0), -1.0);
  EXPECT_EQ(node->GetClsInfo(tree_800::kTestSample), nullptr);
  const tree_800::ClsInfo* third =
      node->GetClsInfo(static_cast<tree_800::DataSample>(2));
  ASSERT_NE(third, nullptr);
  // The given 0.1 wins over the 0.5 that the frequencies [2, 2] would yield.
  EXPECT_EQ(third->GetCategoryProportion(0), 0.1);
  EXPECT_EQ(third->GetCategoryProbability(1), 0.75);
  // A sample past the end of the list is null, just like the null entry for sample 1.
  EXPECT_EQ(node->GetClsInfo(static_cast<tree_800::DataSample>(3)), nullptr);
  EXPECT_EQ(node->GetRegInfo(tree_800::kLearningSample), nullptr);

  // The first entry of a predictor counts; others leave the arguments alone.
  double low = -5;
  double high = -5;
  node->GetMinMax(0, low, high);
  EXPECT_EQ(low, 1.0);
  EXPECT_EQ(high, 9.0);
  low = high = -5;
  node->GetMinMax(1, low, high);
  EXPECT_EQ(low, -5.0);

  // Default biggest child: the first with the largest count.
  EXPECT_EQ(node->GetBiggestChild(), 0);
  // A leaf has no children to choose from, so the index is -1, not 0.
  EXPECT_EQ(node->GetChild(0)->GetBiggestChild(), -1);
  EXPECT_EQ(node->GetNodeId(), 1u);
  // Ids come from the file and are independent of position: the child at index 1 has id 3.
  EXPECT_EQ(node->GetChild(1)->GetNodeId(), 3u);
  EXPECT_EQ(node->GetSurrogateCount(), 0);
}

TEST(ModelLoaderTest, RegressionDefaultsAndLargestNodeId) {
  Json document = BaseModel();
  document["tree"]["classification"] = false;
  Json& root = document["tree"]["root"];
  // The children carry cls but no reg, so the root is cut down to a lone node with statistics that
  // suit a regression tree.
  root.erase("children");
  root.erase("splits");
  root.erase("cls");
  // 2^32 - 1, the largest id an unsigned 32-bit integer can hold. Read as a signed int it would
  // turn into -1.
  root["id"] = 4294967295u;
  root["reg"] = Json::parse(R"({"mean": 2.5})");
  // The root has no children now, yet the given index is kept as it stands; it is not checked
  // against the number of children.
  root["biggestChild"] = 3;
  const LoadedModel model = Load(document);
  const tree_800::Node* node = model.tree->GetRoot();
  EXPECT_EQ(node->GetNodeId(), 4294967295u);
  EXPECT_EQ(node->GetBiggestChild(), 3);
  const tree_800::RegInfo* reg = node->GetRegInfo(tree_800::kLearningSample);
  ASSERT_NE(reg, nullptr);
  EXPECT_EQ(reg->GetMean(), 2.5);
  // A standard deviation that is not given reads as the lowest finite double, while the prediction
  // falls back to the mean.
  EXPECT_EQ(reg->GetStdDev(), -1.7976931348623157e308);
  EXPECT_EQ(reg->GetPrediction(), 2.5);
  EXPECT_EQ(reg->GetDistributionCount(), 0);
  EXPECT_FALSE(model.tree->IsClassification());
}

TEST(ModelLoaderTest, NominalMapAndBranchesGiveTheSameRule) {
  // In the map the position is the category code and the entry is its branch: codes 0 and 2 go to
  // branch 0, code 1 to branch 1 and code 3 to none.
  const auto fromMap = RootSplit(Json::parse(
      R"({"predictor": 1, "type": "nominal", "map": [0, 1, 0, -1]})"));
  // The same rule the other way round: list i holds the codes of branch i. The codes are out of
  // order and include the negative -4, yet branch 0 must read as codes 0 and 2, in ascending
  // order.
  const auto fromBranches = RootSplit(Json::parse(
      R"({"predictor": 1, "type": "nominal", "branches": [[2, 0, -4], [1]]})"));
  ASSERT_NE(fromMap, nullptr);
  ASSERT_NE(fromBranches, nullptr);
  for (const auto* rule : {fromMap.get(), fromBranches.get()}) {
    EXPECT_EQ(rule->GetVariable(), 1);
    EXPECT_EQ(rule->GetBranchCount(), 2);
    EXPECT_EQ(rule->GetMissingBranch(), -1);
    const std::unique_ptr<tree_800::ValueSet> set(rule->GetValueSet(0));
    const auto* codes = dynamic_cast<const tree_800::NValueSet*>(set.get());
    ASSERT_NE(codes, nullptr);
    EXPECT_EQ(codes->GetCodes(), (std::vector<int>{0, 2}));
  }
  const auto* mapRule =
      dynamic_cast<const tree_800::NSplitRule*>(fromMap->GetImp());
  ASSERT_NE(mapRule, nullptr);
  // The map keeps its full length. The trailing -1 matters because it records that code 3 exists
  // but belongs to no branch.
  EXPECT_EQ(mapRule->GetBranchMap(), (std::vector<int>{0, 1, 0, -1}));

  // A split with no branch form is an empty rule, of either type.
  for (const char* type : {"nominal", "ordinal"}) {
    const auto empty = RootSplit({{"predictor", 0}, {"type", type}});
    ASSERT_NE(empty, nullptr) << type;
    EXPECT_EQ(empty->GetBranchCount(), 0) << type;
    EXPECT_EQ(empty->GetImp()->IsOrdinal(), std::string(type) == "ordinal");
  }
}

TEST(ModelLoaderTest, OrdinalCutsAndIntervalsGiveTheSameRule) {
  // The intervals are listed from high to low on purpose. An interval's branch is its position in
  // the list, so the values above 5 are branch 0 and those up to 5 are branch 1, which is what the
  // cut with branch 1 and the top branch 0 say below.
  const auto fromIntervals = RootSplit(Json::parse(R"({
    "predictor": 0, "type": "ordinal",
    "intervals": [{"lower": 5, "upper": null}, {"upper": 5}]})"));
  const auto fromCuts = RootSplit(Json::parse(R"({
    "predictor": 0, "type": "ordinal",
    "cuts": [{"value": 5, "branch": 1}], "topBranch": 0})"));
  ASSERT_NE(fromIntervals, nullptr);
  ASSERT_NE(fromCuts, nullptr);
  for (const auto* rule : {fromIntervals.get(), fromCuts.get()}) {
    const auto* body =
        dynamic_cast<const tree_800::OSplitRule*>(rule->GetImp());
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->GetCutPoints().size(), 1u);
    // The fields are the value, the branch below it and whether the upper end is open. False means
    // that 5 itself belongs to branch 1, as the Contains checks confirm.
    EXPECT_EQ(body->GetCutPoints()[0], (tree_800::CutPoint{5.0, 1, false}));
    EXPECT_EQ(body->GetTopBranch(), 0);
    EXPECT_EQ(body->GetMissingCode(), -1.7976931348623157e308);
    // {"upper": 5} includes 5, {"lower": 5} excludes it.
    const std::unique_ptr<tree_800::ValueSet> low(rule->GetValueSet(1));
    ASSERT_NE(low, nullptr);
    EXPECT_TRUE(low->Contains(5.0));
    const std::unique_ptr<tree_800::ValueSet> high(rule->GetValueSet(0));
    ASSERT_NE(high, nullptr);
    EXPECT_FALSE(high->Contains(5.0));
  }
}

TEST(ModelLoaderTest, CutsAreTakenAsGivenWithTheirDefaults) {
  // Unlike intervals, cuts are not put in order: 9 stays ahead of 2. A cut without a branch gets
  // -1, one without "upperOpen" includes its value, and a missing "topBranch" is -1.
  const auto rule = RootSplit(Json::parse(R"({
    "predictor": 0, "type": "ordinal", "missingCode": "nan",
    "cuts": [{"value": 9, "upperOpen": true}, {"value": 2, "branch": 4}]})"));
  ASSERT_NE(rule, nullptr);
  const auto* body = dynamic_cast<const tree_800::OSplitRule*>(rule->GetImp());
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetCutPoints(), (std::vector<tree_800::CutPoint>{
                                      {9.0, -1, true}, {2.0, 4, false}}));
  EXPECT_EQ(body->GetTopBranch(), -1);
  EXPECT_TRUE(std::isnan(body->GetMissingCode()));
}

TEST(ModelLoaderTest, MissingBranchIsStoredAfterTheBranches) {
  const auto rule = RootSplit(Json::parse(R"({
    "predictor": 0, "type": "ordinal", "missingBranch": 5,
    "intervals": [{"upper": 1}, {"lower": 1, "upper": 2}, {"lower": 2}]})"));
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rule->GetMissingBranch(), 5);
  // The intervals keep their own numbering 0, 1, 2.
  EXPECT_EQ(rule->GetBranchCount(), 6);
  const auto* body = dynamic_cast<const tree_800::OSplitRule*>(rule->GetImp());
  // The third interval has no upper end, so it becomes the top branch instead of a cut point.
  EXPECT_EQ(body->GetTopBranch(), 2);

  // A number well beyond the listed branches is still taken as it stands.
  const auto far = RootSplit(Json::parse(
      R"({"predictor": 1, "type": "nominal", "map": [0, 1],
          "missingBranch": 1000000})"));
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(far->GetMissingBranch(), 1000000);
  EXPECT_EQ(far->GetBranchCount(), 1000001);
}

TEST(ModelLoaderTest, StatisticsByNameAndFlagInOrder) {
  // A statistic can be named or given by its number; 8194 is read back below as kPValue. The pairs
  // are stored in list order, and that order decides the outcome when two of them fall on the same
  // slot.
  const auto rule = RootSplit(Json::parse(R"({
    "predictor": 1, "type": "nominal", "branches": [[0], [1]],
    "statistics": [["improvement", 0.5], [8194, 0.01], ["df2", 3],
                   ["improvement", 0.75], ["fStats", 9]],
    "flags": 6})"));
  ASSERT_NE(rule, nullptr);
  double value = 0.0;
  EXPECT_TRUE(rule->GetStatistic(tree_800::kImprovement, value));
  EXPECT_EQ(value, 0.75);  // stored again: the second value
  EXPECT_TRUE(rule->GetStatistic(tree_800::kPValue, value));
  EXPECT_EQ(value, 0.01);
  EXPECT_TRUE(rule->GetStatistic(tree_800::kDf2, value));
  EXPECT_EQ(value, 3.0);
  // Slot 0 already holds the improvement, so the F statistic is ignored.
  EXPECT_FALSE(rule->HasStatistic(tree_800::kFStats));
  // SetFlags(6): bit 1 clears bits 0 and 1 first, then 6 is OR-ed in.
  EXPECT_EQ(rule->GetImp()->GetFlags(), 6);
}

TEST(ModelLoaderTest, SettingsByAlgorithmCode) {
  struct Case {
    int code;
    // A reference, because std::type_info cannot be copied. The objects that typeid returns last
    // until the program ends.
    const std::type_info& type;
  };
  const Case kCases[] = {
      {0, typeid(tree_800::CartModelSettings)},
      {1, typeid(tree_800::CCartSettings)},
      {2, typeid(tree_800::ChaidModelSettings)},
      {3, typeid(tree_800::CChaidSettingsImp)},
      {4, typeid(tree_800::QuestSettings)},
      {7, typeid(tree_800::OtherAlgSettings)},
  };
  for (const Case& c : kCases) {
    Json document = BaseModel();
    document["tree"]["settings"] = {
        {"algorithm", c.code}, {"choices", {0, 1}}, {"validationMethod", 2}};
    const LoadedModel model = Load(document);
    ASSERT_NE(model.tree, nullptr) << c.code;
    // CloneAlgSettings hands over a new object, so the test has to hold and free it.
    const std::unique_ptr<tree_800::AlgSettings> settings(
        model.tree->CloneAlgSettings());
    // Codes 0 and 1, and likewise 2 and 3, must give different classes, so the exact type is
    // compared.
    EXPECT_EQ(typeid(*settings), c.type) << c.code;
    EXPECT_EQ(settings->GetAlgorithm(), c.code);
    // The cast to a const reference selects the const form of GetCoreSettings, which gives a
    // pointer to const.
    const tree_800::CoreSettings* core =
        static_cast<const tree_800::AlgSettings&>(*settings).GetCoreSettings();
    // Fatal on purpose, because the lines below dereference the settings of predictors 0 and 1.
    ASSERT_EQ(core->GetVariableSettingsCount(), 2) << c.code;
    EXPECT_EQ(core->GetVariableSettings(0)->GetChoice(), 0);
    EXPECT_EQ(core->GetVariableSettings(1)->GetChoice(), 1);
    EXPECT_EQ(settings->GetValidationSpec()->GetValidationMethod(), 2);
  }
}

TEST(ModelLoaderTest, SettingsDefaultsAndPriors) {
  Json document = BaseModel();
  // Holds one method number that is refused and, among the priors, one negative value between two
  // good ones.
  document["tree"]["settings"] = Json::parse(
      R"({"algorithm": 1, "validationMethod": 7, "priors": [0.25, -1, 0.5]})");
  const LoadedModel model = Load(document);
  const std::unique_ptr<tree_800::AlgSettings> settings(
      model.tree->CloneAlgSettings());
  const tree_800::CoreSettings* core =
      static_cast<const tree_800::AlgSettings&>(*settings).GetCoreSettings();
  ASSERT_EQ(core->GetVariableSettingsCount(), 2);
  // No choices are given, so predictor 0, which is continuous by default, gets choice 2.
  EXPECT_EQ(core->GetVariableSettings(0)->GetChoice(), 2);
  // 7 is not a method SetValidationMethod accepts.
  EXPECT_EQ(settings->GetValidationSpec()->GetValidationMethod(), 0);
  const auto* cart =
      dynamic_cast<const tree_800::CCartSettings*>(settings.get());
  ASSERT_NE(cart, nullptr);
  const tree_800::Priors* priors = cart->GetPriors();
  // The refused prior still takes up its position, so 0.5 stays at index 2 instead of moving down
  // to 1.
  EXPECT_EQ(priors->GetPriorCount(), 3);
  EXPECT_EQ(priors->GetPrior(0), 0.25);
  EXPECT_EQ(priors->GetPrior(1), 0.0);  // refused, left as SetPrior grew it
  EXPECT_EQ(priors->GetPrior(2), 0.5);

  // Other codes take an empty priors list.
  document["tree"]["settings"] =
      Json::parse(R"({"algorithm": 2, "priors": []})");
  EXPECT_NE(Load(document).tree, nullptr);
}

// Without choices each predictor is split as its level says.
TEST(ModelLoaderTest, ChoicesDefaultToTheLevels) {
  struct Case {
    Json level;  // null: the default, continuous
    int choice;
  };
  const Case kCases[] = {
      {"nominal", 0},
      {"ordinal", 1},
      {"continuous", 2},
      {nullptr, 2},
      {0, 0},
      {1, 1},
      {2, 2},
      // A level outside 0 .. 2 is split as a continuous one.
      {3, 2},
      {-1, 2},
  };
  for (const Case& c : kCases) {
    Json document = BaseModel();
    document["metadata"]["predictors"][0]["level"] = c.level;
    // The tree comes first: the choices wait for the predictors.
    const std::string text =
        "{\"tree\": " + document["tree"].dump() +
        ", \"treeoutModel\": 1, \"metadata\": " + document["metadata"].dump() +
        "}";
    // Calls LoadModel directly because Load dumps a Json, whose sorted keys would put the metadata
    // before the tree.
    LoadedModel model;
    std::string error;
    ASSERT_TRUE(LoadModel(text, "m.json", &model, &error)) << error;
    const std::unique_ptr<tree_800::AlgSettings> settings(
        model.tree->CloneAlgSettings());
    const tree_800::CoreSettings* core =
        static_cast<const tree_800::AlgSettings&>(*settings).GetCoreSettings();
    ASSERT_EQ(core->GetVariableSettingsCount(), 2) << c.level;
    EXPECT_EQ(core->GetVariableSettings(0)->GetChoice(), c.choice) << c.level;
    // Predictor 1 is nominal.
    EXPECT_EQ(core->GetVariableSettings(1)->GetChoice(), 0) << c.level;
  }
}

TEST(ModelLoaderTest, RiskAnswersFirstWins) {
  Json document = BaseModel();
  // Method 0 is answered twice with different numbers, method 1 has a severity, and method 2 has
  // no answer.
  document["tree"]["risk"] = Json::parse(R"([
    {"method": 0, "risk": 0.25, "stdError": 0.5},
    {"method": 1, "risk": 0.75, "stdError": 0.125, "severity": 3},
    {"method": 0, "risk": 9, "stdError": 9}])");
  const LoadedModel model = Load(document);
  tree_800::TreeStatistics statistics;
  const KnTree_800::KnStatus ok = model.tree->ComputeRisk(0, statistics);
  EXPECT_TRUE(ok.IsSuccess());
  EXPECT_EQ(ok.GetCode(), 0);
  EXPECT_EQ(statistics.GetRisk(), 0.25);
  EXPECT_EQ(statistics.GetRiskStdError(), 0.5);
  const KnTree_800::KnStatus warned = model.tree->ComputeRisk(1, statistics);
  // An answer with a severity still fills in the statistics; only its status code differs from
  // that of a plain success.
  EXPECT_EQ(warned.GetCode(), 1);
  EXPECT_EQ(statistics.GetRisk(), 0.75);
  const KnTree_800::KnStatus none = model.tree->ComputeRisk(2, statistics);
  EXPECT_TRUE(none.IsError());
  // A method without an answer returns an error and leaves the statistics untouched, so 0.75 is
  // still the risk of method 1. Callers must check the status before they use the numbers.
  EXPECT_EQ(statistics.GetRisk(), 0.75);
}

TEST(ModelLoaderTest, ImportanceGivenOrAbsent) {
  Json document = BaseModel();
  EXPECT_FALSE(Load(document).tree->HasImportanceResults());
  // The null entry keeps its place in the results as an empty optional, so positions in the list
  // match the file and users must check each entry before reading it.
  document["tree"]["importance"] =
      Json::parse(R"([null, {"predictor": 0, "importance": 0.25}])");
  const LoadedModel model = Load(document);
  ASSERT_TRUE(model.tree->HasImportanceResults());
  const auto& results = model.tree->importanceResults();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_FALSE(results[0].has_value());
  ASSERT_TRUE(results[1].has_value());
  EXPECT_EQ(results[1]->predictor, 0u);
  EXPECT_EQ(results[1]->importance, 0.25);
}

TEST(ModelLoaderTest, EachScoringKeyOfTheTableSetsItsOptionAlone) {
  // Both loops bind by reference because the check below compares addresses within the table; with
  // copies it would not recognise the row that was set.
  for (const ScoringOption& row : kScoringOptions) {
    Json document = BaseModel();
    document["scoring"] = {{row.key, true}};
    const LoadedModel model = Load(document);
    for (const ScoringOption& other : kScoringOptions) {
      // `field` is a pointer to member, so one line reads every option. The option under test must
      // be true and all the others false, which catches two keys tied to the same field.
      EXPECT_EQ(model.scoring.*other.field, &other == &row)
          << row.key << ": " << other.key;
    }
    // Null is as good as absent.
    document["scoring"] = {{row.key, nullptr}};
    EXPECT_FALSE(Load(document).scoring.*row.field) << row.key;
  }
}

TEST(ModelLoaderTest, TreeWithoutRoot) {
  Json document = BaseModel();
  document["tree"]["root"] = nullptr;
  const LoadedModel model = Load(document);
  // A null root still makes a tree, only one without nodes. Users of GetRoot have to allow for
  // null.
  ASSERT_NE(model.tree, nullptr);
  EXPECT_EQ(model.tree->GetRoot(), nullptr);
}

TEST(ModelLoaderTest, PMMLHeaderTextsGivenOrAbsent) {
  EXPECT_FALSE(Load(BaseModel()).pmml.applicationName.has_value());
  Json document = BaseModel();
  document["pmml"] = Json::parse(
      R"({"applicationName": "scikit-learn", "applicationVersion": "1.2.1",
          "copyright": "", "algorithmName": null})");
  const PMMLHeader header = Load(document).pmml;
  // Comparing an optional with a text is false when the optional is empty, so this also checks
  // that the text was given.
  EXPECT_EQ(header.applicationName, "scikit-learn");
  EXPECT_EQ(header.applicationVersion, "1.2.1");
  // An empty text is given; null is as good as absent.
  EXPECT_EQ(header.copyright, "");
  EXPECT_FALSE(header.algorithmName.has_value());
  // A second object replaces the first whole.
  const std::string twice = document.dump().insert(
      document.dump().size() - 1, R"(,"pmml": {"copyright": "c"})");
  // A Json object cannot hold a key twice, so the second "pmml" was inserted into the dumped text
  // just before the closing brace.
  LoadedModel model;
  std::string error;
  ASSERT_TRUE(LoadModel(twice, "m.json", &model, &error)) << error;
  EXPECT_EQ(model.pmml.copyright, "c");
  EXPECT_FALSE(model.pmml.applicationName.has_value());
  document["pmml"] = nullptr;
  EXPECT_FALSE(Load(document).pmml.copyright.has_value());
}

TEST(ModelLoaderTest, JsonLevelRules) {
  const std::string base = BaseModel().dump();
  LoadedModel model;
  std::string error;
  // A byte-order mark is skipped.
  EXPECT_TRUE(LoadModel("\xEF\xBB\xBF" + base, "m.json", &model, &error))
      << error;
  // The last of a duplicated key counts.
  std::string twice = base;
  // Position 1 is just after the opening brace, so the 5 comes before the base model's own 1. If
  // the first one counted, the load would fail on the format number.
  twice.insert(1, "\"treeoutModel\": 5, ");
  EXPECT_TRUE(LoadModel(twice, "m.json", &model, &error)) << error;
  // Text that does not parse: the message gives line and column.
  EXPECT_NE(ErrorOf("{\n  \"treeoutModel\": 1,\n  x\n}")
                .find("m.json: parse error at line 3, column 3"),
            std::string::npos)
      << ErrorOf("{\n  \"treeoutModel\": 1,\n  x\n}");
  // Bytes that are not UTF-8, and half a surrogate pair.
  EXPECT_NE(ErrorOf("{\"treeoutModel\": \"\xff\"}").find("m.json: parse error"),
            std::string::npos);
  // The escapes are written with a double backslash so that they reach the parser as JSON escapes,
  // not as raw bytes. The first is a high half with nothing after it, the second a low half with
  // nothing before it.
  EXPECT_NE(ErrorOf("{\"treeoutModel\": \"\\ud800\"}").find("surrogate"),
            std::string::npos);
  EXPECT_NE(ErrorOf("{\"treeoutModel\": \"\\udc00x\"}").find("surrogate"),
            std::string::npos);
  // Empty text is a parse error, unlike "{}", which parses and then fails on a missing key.
  EXPECT_NE(ErrorOf("").find("m.json: parse error"), std::string::npos);
}

TEST(ModelLoaderTest, FailedLoadLeavesTheModelAlone) {
  LoadedModel model = Load(BaseModel());
  // Remembers the address, since an equal tree built anew would also mean that the failed load had
  // touched the model.
  const MemTree* before = model.tree.get();
  std::string error;
  EXPECT_FALSE(LoadModel("{}", "-", &model, &error));
  EXPECT_EQ(model.tree.get(), before);
  // The file name "-" is shown as <stdin> in messages.
  EXPECT_EQ(error, "<stdin>: treeoutModel: required key is missing");
}

TEST(ModelLoaderTest, ErrorsNameThePlace) {
  Json document = BaseModel();
  // With two predictors the valid indexes are 0 and 1, so 2 is the first one out of range. The
  // fault sits in the second child to make the path in the message carry an index at each level.
  document["tree"]["root"]["children"][1]["splits"] =
      Json::parse(R"([{"predictor": 2, "type": "nominal"}])");
  document["tree"]["root"]["children"][1]["children"] = Json::array();
  EXPECT_EQ(ErrorOf(document.dump()),
            "m.json: tree.root.children[1].splits[0].predictor: 2 is not a "
            "predictor index (the model has 2 predictors)");
}

}  // namespace
}  // namespace host
