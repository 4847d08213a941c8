// The scoring forms of the PMML and Tree XML adapters: each option's form,
// and that an adapter with every option off writes the standard document.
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

using Option = bool TreeOut_800::DocumentOptions::*;

std::string PmmlWith(Option option, const host::MemTree& tree,
                     const mdt_800::ModelMetadata& metadata) {
  TreeOut_800::DocumentOptions options;
  options.*option = true;
  TreeOut_800::PMMLOutputAdapter adapter;
  adapter.SetDocumentOptions(options);
  return GeneratePmml(adapter, tree, &metadata);
}

TEST(PMMLScoringFormsTest, OptionsSetOffWriteTheStandardDocument) {
  const auto metadata = Metadata();
  const auto tree = ColourTree(0);
  TreeOut_800::DocumentOptions every;
  for (Option option : {&TreeOut_800::DocumentOptions::exactSplitValues,
                        &TreeOut_800::DocumentOptions::declaredCategories,
                        &TreeOut_800::DocumentOptions::unnamedCategoryAsMissing,
                        &TreeOut_800::DocumentOptions::lastPrediction,
                        &TreeOut_800::DocumentOptions::omitUnknownStatistics}) {
    every.*option = true;
  }
  TreeOut_800::PMMLOutputAdapter adapter;
  adapter.SetDocumentOptions(every);
  adapter.SetDocumentOptions(TreeOut_800::DocumentOptions());
  EXPECT_EQ(GeneratePmml(adapter, *tree, metadata.get()),
            GeneratePmml(*tree, metadata.get()));
}

TEST(PMMLScoringFormsTest, ExactSplitValuesReadBackAsTheSameDouble) {
  const auto metadata = Metadata();
  const auto tree = ColourTree(0);
  const std::string standard = GeneratePmml(*tree, metadata.get());
  EXPECT_NE(standard.find("value=\"16.7950000762939\""), std::string::npos);
  const std::string exact = PmmlWith(
      &TreeOut_800::DocumentOptions::exactSplitValues, *tree, *metadata);
  EXPECT_NE(exact.find("operator=\"lessOrEqual\" value=\"16.795000076293945\""),
            std::string::npos);
  EXPECT_NE(exact.find("operator=\"greaterThan\" value=\"16.795000076293945\""),
            std::string::npos);

  TreeOut_800::DocumentOptions options;
  options.exactSplitValues = true;
  TreeOut_800::XMLOutputAdapter xml;
  xml.SetDocumentOptions(options);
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
      &TreeOut_800::DocumentOptions::declaredCategories, *tree, *metadata);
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
      PmmlWith(&TreeOut_800::DocumentOptions::declaredCategories,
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

TEST(PMMLScoringFormsTest, UnnamedCategoryFallsThroughToTheNextRule) {
  const auto metadata = Metadata();
  const auto tree = ColourTree(1);
  TreeOut_800::PMMLOutputAdapter adapter;
  TreeOut_800::DocumentOptions options;
  options.unnamedCategoryAsMissing = true;
  options.declaredCategories = true;
  adapter.SetDocumentOptions(options);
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
  EXPECT_EQ(PmmlWith(&TreeOut_800::DocumentOptions::unnamedCategoryAsMissing,
                     *tree, *metadata),
            GeneratePmml(*tree, metadata.get()));
}

TEST(PMMLScoringFormsTest, LastPredictionAndUnknownStatistics) {
  const auto metadata = Metadata();
  auto tree = ColourTree(-1);
  const std::string last =
      PmmlWith(&TreeOut_800::DocumentOptions::lastPrediction, *tree, *metadata);
  EXPECT_NE(last.find("<TreeModel algorithmName=\"\" "
                      "functionName=\"classification\" "
                      "noTrueChildStrategy=\"returnLastPrediction\">"),
            std::string::npos);
  EXPECT_EQ(treeout_test::Occurrences(last, "defaultChild="), 0);

  const std::string standard = GeneratePmml(*tree, metadata.get());
  EXPECT_NE(standard.find("<NumericInfo minimum=\"1\" maximum=\"1\"/>"),
            std::string::npos);
  const std::string omitted = PmmlWith(
      &TreeOut_800::DocumentOptions::omitUnknownStatistics, *tree, *metadata);
  EXPECT_EQ(treeout_test::Occurrences(omitted, "<NumericInfo"), 0);
  EXPECT_EQ(treeout_test::Occurrences(omitted, "<X-risk"), 0);
  EXPECT_NE(omitted.find("<Counts totalFreq=\"4\"/>"), std::string::npos);
  // A range the host has is written.
  tree = ColourTree(-1, {{0, -2.5, 7}});
  EXPECT_NE(PmmlWith(&TreeOut_800::DocumentOptions::omitUnknownStatistics,
                     *tree, *metadata)
                .find("<NumericInfo minimum=\"-2.5\" maximum=\"7\"/>"),
            std::string::npos);
}

}  // namespace
