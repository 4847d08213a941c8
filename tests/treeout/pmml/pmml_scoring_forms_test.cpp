// The scoring forms of the PMML and Tree XML adapters: each option's form,
// and that an adapter with every option off writes the standard document.
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/document_text.h"
#include "tests/support/tree_builders.h"
#include "tests/treeout/pmml/pmml_test_support.h"
#include "treeout/host/mem_tree.h"
#include "treeout/metadata/encoder.h"
#include "treeout/metadata/encoding_set.h"
#include "treeout/metadata/encoding_sets.h"
#include "treeout/metadata/model_metadata.h"
#include "treeout/metadata/variable.h"
#include "treeout/pmml_output_adapter.h"
#include "treeout/tree/o_split_rule.h"
#include "treeout/xml_output_adapter.h"

namespace {

using mdt_800::Variable;
using treeout_pmml_test::Excerpts;
using treeout_pmml_test::Field;
using treeout_pmml_test::GeneratePmml;
using treeout_test::CutPointRule;
using treeout_test::NominalRule;
using treeout_test::SetClsStatistics;
using treeout_test::SettingsWithChoices;
using treeout_test::TextEncoder;

// A float32 value that 15 significant digits would move below itself.
constexpr double kFloatCut = 16.795000076293945;

// Predictor 0 "x" continuous; predictor 1 "colour" nominal with the codes
// 0 red, 1 green, 2 blue and the value "grey" besides.
std::unique_ptr<mdt_800::ModelMetadata> Metadata() {
  Variable colour = Field("colour", "", global_800::kNominal);
  colour.SetStorageType(global_800::kString);
  colour.SetEncoding(TextEncoder({{0, "red"}, {1, "green"}, {2, "blue"}}));
  colour.SetValues({mdt_800::Value(mdt_800::Variant(std::string("grey")))});
  Variable target = Field("y", "", global_800::kNominal);
  return std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{Field("x", "", global_800::kContinuous), colour},
      target);
}

// A root split on colour (red | green; blue named by no branch) with the
// surrogate x <= kFloatCut, into leaves 2 and 3; the default is `biggest`.
std::unique_ptr<host::MemTree> ColourTree(
    int biggest, const std::vector<host::MinMax>& ranges = {}) {
  auto tree =
      std::make_unique<host::MemTree>(true, *SettingsWithChoices(1, {2, 0}));
  host::MemNode* root = tree->CreateRoot(1);
  for (const host::MinMax& range : ranges) root->AddMinMax(range);
  SetClsStatistics(*root, 4, 0, {3, 1});
  root->AddSplitRule(NominalRule(1, {{0}, {1}}));
  root->AddSurrogate(CutPointRule(0, {{kFloatCut, 0, false}}, 1));
  SetClsStatistics(*tree->AddChild(root, 2), 3, 0, {3, 0});
  SetClsStatistics(*tree->AddChild(root, 3), 1, 1, {0, 1});
  root->SetBiggestChild(biggest);
  return tree;
}

std::string PmmlWith(void (TreeOut_800::PMMLOutputAdapter::*set)(bool),
                     const host::MemTree& tree,
                     const mdt_800::ModelMetadata& metadata) {
  TreeOut_800::PMMLOutputAdapter adapter;
  (adapter.*set)(true);
  return GeneratePmml(adapter, tree, &metadata);
}

TEST(PMMLScoringFormsTest, OptionsSetOffWriteTheStandardDocument) {
  const auto metadata = Metadata();
  const auto tree = ColourTree(0);
  TreeOut_800::PMMLOutputAdapter adapter;
  for (auto set : {&TreeOut_800::PMMLOutputAdapter::SetExactSplitValues,
                   &TreeOut_800::PMMLOutputAdapter::SetDeclaredCategories,
                   &TreeOut_800::PMMLOutputAdapter::SetUnnamedCategoryAsMissing,
                   &TreeOut_800::PMMLOutputAdapter::SetLastPrediction,
                   &TreeOut_800::PMMLOutputAdapter::SetOmitUnknownStatistics}) {
    (adapter.*set)(true);
    (adapter.*set)(false);
  }
  EXPECT_EQ(GeneratePmml(adapter, *tree, metadata.get()),
            GeneratePmml(*tree, metadata.get()));
}

TEST(PMMLScoringFormsTest, ExactSplitValuesReadBackAsTheSameDouble) {
  const auto metadata = Metadata();
  const auto tree = ColourTree(0);
  const std::string standard = GeneratePmml(*tree, metadata.get());
  EXPECT_NE(standard.find("value=\"16.7950000762939\""), std::string::npos);
  const std::string exact = PmmlWith(
      &TreeOut_800::PMMLOutputAdapter::SetExactSplitValues, *tree, *metadata);
  EXPECT_NE(exact.find("operator=\"lessOrEqual\" value=\"16.795000076293945\""),
            std::string::npos);
  EXPECT_NE(exact.find("operator=\"greaterThan\" value=\"16.795000076293945\""),
            std::string::npos);

  TreeOut_800::XMLOutputAdapter xml;
  xml.SetExactSplitValues(true);
  const std::string document =
      treeout_test::Generate(xml, *tree, metadata.get());
  EXPECT_NE(document.find("<Value>16.795000076293945</Value>"),
            std::string::npos)
      << document;
}

TEST(PMMLScoringFormsTest, DeclaredCategoriesAreValidAndUnlistedOnesMissing) {
  const auto metadata = Metadata();
  const auto tree = ColourTree(0);
  const auto colour = [](const std::string& document) {
    return Excerpts(treeout_test::Excerpt(
                        document, "<DataField name=\"colour\"", "</DataField>"),
                    "<Value value=", "/>");
  };
  EXPECT_EQ(colour(GeneratePmml(*tree, metadata.get())).size(), 2u);
  const std::string declared = PmmlWith(
      &TreeOut_800::PMMLOutputAdapter::SetDeclaredCategories, *tree, *metadata);
  const std::vector<std::string> values = colour(declared);
  EXPECT_EQ(values, (std::vector<std::string>{
                        "<Value value=\"red\" property=\"valid\"/>",
                        "<Value value=\"green\" property=\"valid\"/>",
                        "<Value value=\"blue\" property=\"valid\"/>",
                        "<Value value=\"grey\" property=\"valid\"/>"}));
  EXPECT_EQ(Excerpts(declared, "<MiningField ", "/>"),
            (std::vector<std::string>{
                "<MiningField name=\"colour\" usageType=\"active\" "
                "invalidValueTreatment=\"asMissing\"/>",
                "<MiningField name=\"x\" usageType=\"active\" "
                "invalidValueTreatment=\"asMissing\"/>",
                "<MiningField name=\"y\" usageType=\"predicted\"/>"}));
}

// A field's values may list its user-missing values: the declared form
// lists them as missing only, as the standard form does.
TEST(PMMLScoringFormsTest, DeclaredCategoriesLeaveUserMissingValuesMissing) {
  mdt_800::EncodingSets missing;
  missing.Add(new mdt_800::DiscreteValues(
      {mdt_800::EncodingItem(mdt_800::Variant(std::string("?")))}));
  Variable colour = Field("colour", "", global_800::kNominal);
  colour.SetStorageType(global_800::kString);
  colour.SetEncoding(TextEncoder({{0, "red"}, {1, "green"}, {2, "blue"}},
                                 mdt_800::MissingValues(std::move(missing))));
  colour.SetValues({mdt_800::Value(mdt_800::Variant(std::string("grey"))),
                    mdt_800::Value(mdt_800::Variant(std::string("?")))});
  const mdt_800::ModelMetadata metadata(
      {Field("x", "", global_800::kContinuous), colour},
      Field("y", "", global_800::kNominal));
  const std::string declared =
      PmmlWith(&TreeOut_800::PMMLOutputAdapter::SetDeclaredCategories,
               *ColourTree(0), metadata);
  EXPECT_EQ(
      Excerpts(treeout_test::Excerpt(declared, "<DataField name=\"colour\"",
                                     "</DataField>"),
               "<Value value=", "/>"),
      (std::vector<std::string>{"<Value value=\"red\" property=\"valid\"/>",
                                "<Value value=\"green\" property=\"valid\"/>",
                                "<Value value=\"blue\" property=\"valid\"/>",
                                "<Value value=\"grey\" property=\"valid\"/>",
                                "<Value value=\"?\" property=\"missing\"/>"}));
}

// The declared values are compared by Variant's equality (a long and a
// double of one value are equal, a text never equals a number, NaN equals
// nothing), each listed after the codes the tree uses unless equal to one
// listed before it.
TEST(PMMLScoringFormsTest, DeclaredCategoriesListEachEqualValueOnce) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Variable number = Field("n", "", global_800::kNominal);
  std::vector<mdt_800::Value> values;
  for (const mdt_800::Variant& value :
       {mdt_800::Variant(1L), mdt_800::Variant(1.0), mdt_800::Variant(-0.0),
        mdt_800::Variant(0L), mdt_800::Variant(nan), mdt_800::Variant(nan),
        mdt_800::Variant(std::string("1")), mdt_800::Variant(2.5),
        mdt_800::Variant(2.5), mdt_800::Variant(9007199254740993L),
        mdt_800::Variant(9007199254740992.0), mdt_800::Variant(1e300),
        mdt_800::Variant(std::string("1")), mdt_800::Variant(-1L)}) {
    values.emplace_back(value);
  }
  number.SetValues(values);
  const mdt_800::ModelMetadata metadata({number},
                                        Field("y", "", global_800::kNominal));
  host::MemTree tree(true, *SettingsWithChoices(1, {0}));
  host::MemNode* root = tree.CreateRoot(1);
  SetClsStatistics(*root, 2, 0, {2, 0});
  root->AddSplitRule(NominalRule(0, {{0}, {1}}));
  SetClsStatistics(*tree.AddChild(root, 2), 1, 0, {1, 0});
  SetClsStatistics(*tree.AddChild(root, 3), 1, 0, {1, 0});
  const std::string declared = PmmlWith(
      &TreeOut_800::PMMLOutputAdapter::SetDeclaredCategories, tree, metadata);
  std::vector<std::string> listed;
  for (const std::string& value :
       Excerpts(treeout_test::Excerpt(declared, "<DataField name=\"n\"",
                                      "</DataField>"),
                "<Value value=", " property")) {
    // <Value value="TEXT" property
    listed.push_back(value.substr(14, value.size() - 24));
  }
  EXPECT_EQ(listed, (std::vector<std::string>{
                        "0", "1", "nan", "nan", "1", "2.5", "9007199254740993",
                        "9.00719925474099e+15", "1e+300", "-1"}))
      << declared;
}

// A node's rules and its child's name other categories of one predictor:
// each node's predicates use its own rules' categories.
TEST(PMMLScoringFormsTest, UnnamedCategoryFormsOfNestedSplits) {
  const auto metadata = Metadata();
  auto tree =
      std::make_unique<host::MemTree>(true, *SettingsWithChoices(1, {2, 0}));
  host::MemNode* root = tree->CreateRoot(1);
  SetClsStatistics(*root, 4, 0, {3, 1});
  root->AddSplitRule(NominalRule(1, {{0, 1}, {2}}));
  host::MemNode* inner = tree->AddChild(root, 2);
  SetClsStatistics(*inner, 3, 0, {3, 0});
  SetClsStatistics(*tree->AddChild(root, 3), 1, 1, {0, 1});
  inner->AddSplitRule(NominalRule(1, {{0}, {1}}));
  SetClsStatistics(*tree->AddChild(inner, 4), 2, 0, {2, 0});
  SetClsStatistics(*tree->AddChild(inner, 5), 1, 0, {1, 0});
  root->SetBiggestChild(0);
  inner->SetBiggestChild(1);
  TreeOut_800::PMMLOutputAdapter adapter;
  adapter.SetUnnamedCategoryAsMissing(true);
  adapter.SetDeclaredCategories(true);
  const std::string document = GeneratePmml(adapter, *tree, metadata.get());
  const auto arrays = [&document](const std::string& node) {
    return Excerpts(treeout_test::Excerpt(document, " id=\"" + node + "\"",
                                          "<ScoreDistribution"),
                    "<Array", "</Array>");
  };
  // Node 2 takes the root's red and green and passes on what no branch of
  // the root names; node 5 the inner node's green, passing on what neither
  // of its branches names (blue too).
  EXPECT_EQ(arrays("2"),
            (std::vector<std::string>{
                "<Array n=\"2\" type=\"string\">red green</Array>",
                "<Array n=\"3\" type=\"string\">red green blue</Array>"}))
      << document;
  EXPECT_EQ(arrays("5"),
            (std::vector<std::string>{
                "<Array n=\"1\" type=\"string\">green</Array>",
                "<Array n=\"2\" type=\"string\">red green</Array>"}))
      << document;
}

TEST(PMMLScoringFormsTest, UnnamedCategoryFallsThroughToTheNextRule) {
  const auto metadata = Metadata();
  const auto tree = ColourTree(1);
  TreeOut_800::PMMLOutputAdapter adapter;
  adapter.SetUnnamedCategoryAsMissing(true);
  adapter.SetDeclaredCategories(true);
  const std::string document = GeneratePmml(adapter, *tree, metadata.get());
  // Node 2: colour takes red; else colour cannot place the record (missing,
  // or blue or grey) and x <= cut takes it. The default child 3 ends in
  // True instead.
  const std::string node2 =
      "<CompoundPredicate booleanOperator=\"or\">\n"
      "<CompoundPredicate booleanOperator=\"and\">\n"
      "<SimplePredicate field=\"colour\" operator=\"isNotMissing\"/>\n"
      "<SimpleSetPredicate field=\"colour\" booleanOperator=\"isIn\">\n"
      "<Array n=\"1\" type=\"string\">red</Array>\n"
      "</SimpleSetPredicate>\n"
      "</CompoundPredicate>\n"
      "<CompoundPredicate booleanOperator=\"and\">\n"
      "<CompoundPredicate booleanOperator=\"or\">\n"
      "<SimplePredicate field=\"colour\" operator=\"isMissing\"/>\n"
      "<SimpleSetPredicate field=\"colour\" booleanOperator=\"isNotIn\">\n"
      "<Array n=\"2\" type=\"string\">red green</Array>\n"
      "</SimpleSetPredicate>\n"
      "</CompoundPredicate>\n"
      "<CompoundPredicate booleanOperator=\"and\">\n"
      "<SimplePredicate field=\"x\" operator=\"isNotMissing\"/>\n"
      "<CompoundPredicate booleanOperator=\"and\">\n"
      "<True/>\n"
      "<SimplePredicate field=\"x\" operator=\"lessOrEqual\" "
      "value=\"16.7950000762939\"/>\n"
      "</CompoundPredicate>\n"
      "</CompoundPredicate>\n"
      "</CompoundPredicate>\n"
      "</CompoundPredicate>\n";
  EXPECT_NE(
      document.find("<Node score=\"0\" recordCount=\"3\" id=\"2\">\n" + node2),
      std::string::npos)
      << document;
  // The default child: x's condition, or x missing too: True.
  EXPECT_NE(document.find("<SimplePredicate field=\"x\" "
                          "operator=\"isMissing\"/>\n<True/>\n"),
            std::string::npos)
      << document;
}

TEST(PMMLScoringFormsTest, RulesThatNameEveryCategoryKeepTheSurrogateForm) {
  const auto metadata = Metadata();
  auto tree =
      std::make_unique<host::MemTree>(true, *SettingsWithChoices(1, {2, 0}));
  host::MemNode* root = tree->CreateRoot(1);
  SetClsStatistics(*root, 4, 0, {3, 1});
  root->AddSplitRule(NominalRule(1, {{0, 2}, {1}}));
  SetClsStatistics(*tree->AddChild(root, 2), 3, 0, {3, 0});
  SetClsStatistics(*tree->AddChild(root, 3), 1, 1, {0, 1});
  // Without declared categories the DataField lists the three codes the
  // split names: nothing is left unnamed.
  EXPECT_EQ(
      PmmlWith(&TreeOut_800::PMMLOutputAdapter::SetUnnamedCategoryAsMissing,
               *tree, *metadata),
      GeneratePmml(*tree, metadata.get()));
}

TEST(PMMLScoringFormsTest, LastPredictionAndUnknownStatistics) {
  const auto metadata = Metadata();
  auto tree = ColourTree(-1);
  const std::string last = PmmlWith(
      &TreeOut_800::PMMLOutputAdapter::SetLastPrediction, *tree, *metadata);
  EXPECT_NE(last.find("<TreeModel algorithmName=\"\" "
                      "functionName=\"classification\" "
                      "noTrueChildStrategy=\"returnLastPrediction\">"),
            std::string::npos);
  EXPECT_EQ(treeout_test::Occurrences(last, "defaultChild="), 0);

  const std::string standard = GeneratePmml(*tree, metadata.get());
  EXPECT_NE(standard.find("<NumericInfo minimum=\"1\" maximum=\"1\"/>"),
            std::string::npos);
  const std::string omitted =
      PmmlWith(&TreeOut_800::PMMLOutputAdapter::SetOmitUnknownStatistics, *tree,
               *metadata);
  EXPECT_EQ(treeout_test::Occurrences(omitted, "<NumericInfo"), 0);
  EXPECT_EQ(treeout_test::Occurrences(omitted, "<X-risk"), 0);
  EXPECT_NE(omitted.find("<Counts totalFreq=\"4\"/>"), std::string::npos);
  // A range the host has is written.
  tree = ColourTree(-1, {{0, -2.5, 7}});
  EXPECT_NE(PmmlWith(&TreeOut_800::PMMLOutputAdapter::SetOmitUnknownStatistics,
                     *tree, *metadata)
                .find("<NumericInfo minimum=\"-2.5\" maximum=\"7\"/>"),
            std::string::npos);
}

}  // namespace
