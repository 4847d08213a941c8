// The scoring forms of the PMML and Tree XML adapters: each option's form,
// and that an adapter with every option off writes the standard document.
#include <limits>
#include <memory>
#include <string>
#include <utility>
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
  // "grey" is given only through SetValues and has no code, so no split rule in this suite can
  // name it. It reaches a DataField only through the declaredCategories option.
  Variable colour = Field("colour", "", global_800::kNominal);
  colour.SetStorageType(global_800::kString);
  colour.SetEncoding(TextEncoder({{0, "red"}, {1, "green"}, {2, "blue"}}));
  colour.SetValues({mdt_800::Value(mdt_800::Variant(std::string("grey")))});
  Variable target = Field("y", "", global_800::kNominal);
  // The order of this vector fixes the predictor indices the rules use: CutPointRule(0, ...) tests
  // x and NominalRule(1, ...) tests colour. Swapping the two fields would make the trees' rules
  // point at the wrong kind of field.
  return std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{Field("x", "", global_800::kContinuous), colour},
      target);
}

// A root split on colour (red | green; blue named by no branch) with the
// surrogate x <= kFloatCut, into leaves 2 and 3; the default is `biggest`.
std::unique_ptr<host::MemTree> ColourTree(
    int biggest, const std::vector<host::MinMax>& ranges = {}) {
  // The second list has one entry per predictor, in metadata order: 2 stands beside the continuous
  // x and 0 beside the nominal colour. The trees with a single predictor pass a single entry.
  auto tree =
      std::make_unique<host::MemTree>(true, *SettingsWithChoices(1, {2, 0}));
  host::MemNode* root = tree->CreateRoot(1);
  // With the default empty `ranges` the root knows no minimum or maximum for any predictor.
  // LastPredictionAndUnknownStatistics needs that state to see what is written for an unknown
  // range.
  for (const host::MinMax& range : ranges) root->AddMinMax(range);
  // The statistics agree with each other: 4 records with class frequencies 3 and 1, of which leaf
  // 2 holds the 3 of class 0 and leaf 3 the one of class 1.
  SetClsStatistics(*root, 4, 0, {3, 1});
  // Codes 0 and 1 get a branch each and code 2 (blue) gets none, so the tree has an unnamed
  // category that does have a code, beside "grey", which has none.
  root->AddSplitRule(NominalRule(1, {{0}, {1}}));
  root->AddSurrogate(CutPointRule(0, {{kFloatCut, 0, false}}, 1));
  SetClsStatistics(*tree->AddChild(root, 2), 3, 0, {3, 0});
  SetClsStatistics(*tree->AddChild(root, 3), 1, 1, {0, 1});
  // `biggest` is a zero-based branch index, not a node id: 0 makes node 2 the default child, 1
  // makes it node 3, and -1 names no child.
  root->SetBiggestChild(biggest);
  return tree;
}

using Option = bool TreeOut_800::DocumentOptions::*;

// Turns on exactly one option, chosen by pointer to member, on a fresh adapter, so a difference
// from the standard document can come from that option alone. Tests that combine options fill a
// DocumentOptions themselves.
std::string PmmlWith(Option option, const host::MemTree& tree,
                     const mdt_800::ModelMetadata& metadata) {
  TreeOut_800::DocumentOptions options;
  options.*option = true;
  TreeOut_800::PMMLOutputAdapter adapter;
  adapter.SetDocumentOptions(options);
  // GeneratePmml also validates the document against the schema, so each form requested through
  // this helper must be valid PMML too. Its `where` default is evaluated at this call, so a schema
  // failure is reported here and not at the test's own line.
  return GeneratePmml(adapter, tree, &metadata);
}

// Checks that SetDocumentOptions replaces the whole set of options and does not merge into the
// earlier one: after the second call nothing of the first may show in the document.
TEST(PMMLScoringFormsTest, OptionsSetOffWriteTheStandardDocument) {
  const auto metadata = Metadata();
  const auto tree = ColourTree(0);
  TreeOut_800::DocumentOptions every;
  // The options are listed by hand. An option added to DocumentOptions is covered by this test
  // only once it is added here too.
  for (Option option : {&TreeOut_800::DocumentOptions::exactSplitValues,
                        &TreeOut_800::DocumentOptions::declaredCategories,
                        &TreeOut_800::DocumentOptions::unnamedCategoryAsMissing,
                        &TreeOut_800::DocumentOptions::lastPrediction,
                        &TreeOut_800::DocumentOptions::omitUnknownStatistics,
                        &TreeOut_800::DocumentOptions::exactNumbers,
                        &TreeOut_800::DocumentOptions::definiteMissing}) {
    every.*option = true;
  }
  TreeOut_800::PMMLOutputAdapter adapter;
  adapter.SetDocumentOptions(every);
  adapter.SetDocumentOptions(TreeOut_800::DocumentOptions());
  EXPECT_EQ(GeneratePmml(adapter, *tree, metadata.get()),
            GeneratePmml(*tree, metadata.get()));
}

// A record whose x is exactly 16.795000076293945 meets x <= cut and goes left. Against the
// 15-digit text 16.7950000762939, which is smaller, the same record would go right, so the shorter
// text can change a prediction.
TEST(PMMLScoringFormsTest, ExactSplitValuesReadBackAsTheSameDouble) {
  const auto metadata = Metadata();
  const auto tree = ColourTree(0);
  const std::string standard = GeneratePmml(*tree, metadata.get());
  EXPECT_NE(standard.find("value=\"16.7950000762939\""), std::string::npos);
  const std::string exact = PmmlWith(
      &TreeOut_800::DocumentOptions::exactSplitValues, *tree, *metadata);
  // Both sides of the cut must carry the same text. If only one operator's value were exact, a
  // value between the two texts could match both children or neither.
  EXPECT_NE(exact.find("operator=\"lessOrEqual\" value=\"16.795000076293945\""),
            std::string::npos);
  EXPECT_NE(exact.find("operator=\"greaterThan\" value=\"16.795000076293945\""),
            std::string::npos);

  // The same DocumentOptions type drives the Tree XML adapter, so the option is checked there as
  // well, where the cut is an element's text and not an attribute.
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
  // Cuts out colour's DataField first and then collects its Value elements, so the values of other
  // fields, such as the target's, are not counted.
  const auto colour = [](const std::string& document) {
    return Excerpts(treeout_test::Excerpt(
                        document, "<DataField name=\"colour\"", "</DataField>"),
                    "<Value value=", "/>");
  };
  // The standard document lists only the categories the split uses, red and green; blue and grey
  // are absent.
  EXPECT_EQ(colour(GeneratePmml(*tree, metadata.get())).size(), 2u);
  const std::string declared = PmmlWith(
      &TreeOut_800::DocumentOptions::declaredCategories, *tree, *metadata);
  const std::vector<std::string> values = colour(declared);
  // The expected order is part of the check: the encoder's red, green and blue in code order, then
  // grey, which comes from the field's values alone.
  EXPECT_EQ(values, (std::vector<std::string>{
                        "<Value value=\"red\" property=\"valid\"/>",
                        "<Value value=\"green\" property=\"valid\"/>",
                        "<Value value=\"blue\" property=\"valid\"/>",
                        "<Value value=\"grey\" property=\"valid\"/>"}));
  // A colour such as "pink" is not among the declared values, hence invalid, and asMissing lets
  // the tree treat it as a missing colour. The treatment is written on both active fields, the
  // continuous x included, but not on the predicted y.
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
  // "?" is declared user-missing in the encoder and is repeated in SetValues below. That overlap
  // is the point of the test: listing the field's values must not turn "?" into a valid category
  // as well.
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
  // The whole list is compared, so a second entry for "?" marked valid would fail the test just as
  // a wrong property would.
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
  // NaN is given twice and must appear twice, since it does not equal even itself.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Variable number = Field("n", "", global_800::kNominal);
  std::vector<mdt_800::Value> values;
  // Traced against the rule's codes 0 and 1, which are listed first: 1L, 1.0, -0.0 and 0L repeat
  // them and are dropped; both NaNs stay; the text "1" is no number, so it is listed once; the
  // second 2.5 is dropped. 9007199254740993 is 2^53 + 1, which a double cannot hold; converted to
  // double it would equal 9007199254740992.0, so keeping both shows that the comparison loses no
  // digits. 1e300 lies beyond the range of a long.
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
  // The two branches put codes 0 and 1 into the tree, which is why "0" and "1" head the expected
  // list before any declared value.
  root->AddSplitRule(NominalRule(0, {{0}, {1}}));
  SetClsStatistics(*tree.AddChild(root, 2), 1, 0, {1, 0});
  SetClsStatistics(*tree.AddChild(root, 3), 1, 0, {1, 0});
  const std::string declared = PmmlWith(
      &TreeOut_800::DocumentOptions::declaredCategories, tree, metadata);
  std::vector<std::string> listed;
  // Each excerpt is 14 characters of opening text up to the first quote, then the value, then 10
  // characters from the closing quote to the end of "property". For 2.5 the excerpt has 27
  // characters, and 27 - 24 leaves the 3 of the value.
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
  // The root names all three codes, so only "grey" is left unnamed here, while the inner rule
  // below names red and green and leaves blue unnamed too. The two nodes therefore need different
  // lists for the same predictor.
  root->AddSplitRule(NominalRule(1, {{0, 1}, {2}}));
  host::MemNode* inner = tree->AddChild(root, 2);
  SetClsStatistics(*inner, 3, 0, {3, 0});
  SetClsStatistics(*tree->AddChild(root, 3), 1, 1, {0, 1});
  inner->AddSplitRule(NominalRule(1, {{0}, {1}}));
  SetClsStatistics(*tree->AddChild(inner, 4), 2, 0, {2, 0});
  SetClsStatistics(*tree->AddChild(inner, 5), 1, 0, {1, 0});
  // These defaults are branch indices and make nodes 2 and 5, the two nodes inspected below, the
  // default children of their parents.
  root->SetBiggestChild(0);
  inner->SetBiggestChild(1);
  TreeOut_800::DocumentOptions options;
  options.unnamedCategoryAsMissing = true;
  // Needed to bring "grey" into the DataField. With only red, green and blue listed, the root's
  // rule would name every category and there would be nothing unnamed to pass on at node 2.
  options.declaredCategories = true;
  TreeOut_800::PMMLOutputAdapter adapter;
  adapter.SetDocumentOptions(options);
  const std::string document = GeneratePmml(adapter, *tree, metadata.get());
  // The excerpt runs from the node's id to its first ScoreDistribution, which holds the node's own
  // predicate and stops before its child nodes. The closing quote after the id keeps "2" from
  // matching a longer id.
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
  // The second array is the set of categories the inner rule names. Blue is missing from it even
  // though the root's rule names blue, so the lists are not gathered along the path from the root.
  EXPECT_EQ(arrays("5"),
            (std::vector<std::string>{
                "<Array n=\"1\" type=\"string\">green</Array>",
                "<Array n=\"2\" type=\"string\">red green</Array>"}))
      << document;
}

// With x = 10, a blue record fails "isIn red", passes "isNotIn red green" and is taken by x <=
// cut, so it reaches node 2. A green record with the same x fails both halves, because the split
// does place it, and the surrogate must not override that.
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
  // The predicate is searched together with the start tag of node 2, so it must be that node's own
  // and follow the tag directly.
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
  // Blue shares a branch with red, so each code has a branch. "grey" is still in the metadata but
  // does not count while declaredCategories is off.
  root->AddSplitRule(NominalRule(1, {{0, 2}, {1}}));
  SetClsStatistics(*tree->AddChild(root, 2), 3, 0, {3, 0});
  SetClsStatistics(*tree->AddChild(root, 3), 1, 1, {0, 1});
  // Without declared categories the DataField lists the three codes the
  // split names: nothing is left unnamed.
  EXPECT_EQ(PmmlWith(&TreeOut_800::DocumentOptions::unnamedCategoryAsMissing,
                     *tree, *metadata),
            GeneratePmml(*tree, metadata.get()));
}

// Covers two independent options on one tree: the strategy for a record no child accepts, and the
// statistics written when the host has none.
TEST(PMMLScoringFormsTest, LastPredictionAndUnknownStatistics) {
  const auto metadata = Metadata();
  // No default child is named, so lastPrediction has to express the fallback through
  // noTrueChildStrategy alone, without a defaultChild attribute.
  auto tree = ColourTree(-1);
  const std::string last =
      PmmlWith(&TreeOut_800::DocumentOptions::lastPrediction, *tree, *metadata);
  EXPECT_NE(last.find("<TreeModel algorithmName=\"\" "
                      "functionName=\"classification\" "
                      "noTrueChildStrategy=\"returnLastPrediction\">"),
            std::string::npos);
  EXPECT_EQ(treeout_test::Occurrences(last, "defaultChild="), 0);

  const std::string standard = GeneratePmml(*tree, metadata.get());
  // The tree was built without ranges, yet the standard document writes 1 to 1 for x. The omitting
  // form leaves that element out instead of giving a range nobody measured.
  EXPECT_NE(standard.find("<NumericInfo minimum=\"1\" maximum=\"1\"/>"),
            std::string::npos);
  const std::string omitted = PmmlWith(
      &TreeOut_800::DocumentOptions::omitUnknownStatistics, *tree, *metadata);
  EXPECT_EQ(treeout_test::Occurrences(omitted, "<NumericInfo"), 0);
  EXPECT_EQ(treeout_test::Occurrences(omitted, "<X-risk"), 0);
  // Only unknown statistics are dropped: the root's count of 4 is known and stays.
  EXPECT_NE(omitted.find("<Counts totalFreq=\"4\"/>"), std::string::npos);
  // A range the host has is written.
  tree = ColourTree(-1, {{0, -2.5, 7}});
  // The range given to ColourTree is for predictor 0, x, from -2.5 to 7, and shows that the option
  // depends on what the host knows and does not remove NumericInfo outright.
  EXPECT_NE(PmmlWith(&TreeOut_800::DocumentOptions::omitUnknownStatistics,
                     *tree, *metadata)
                .find("<NumericInfo minimum=\"-2.5\" maximum=\"7\"/>"),
            std::string::npos);
}

// Numbers that 15 significant digits would move: 2/3 and its percentage,
// a mean and 0.1 + 0.2.
constexpr double kMean = 26.544303797468356;
// The sum is 0.30000000000000004 as a double, while 15 digits write it as 0.3, which reads back as
// a different double.
constexpr double kOddCount = 0.1 + 0.2;

// A regression tree: the root (mean kMean, deviation and count kOddCount)
// split at x <= kFloatCut into two leaves.
std::unique_ptr<host::MemTree> RegressionTree() {
  auto tree =
      std::make_unique<host::MemTree>(false, *SettingsWithChoices(1, {2}));
  host::MemNode* root = tree->CreateRoot(1);
  // Count and deviation share one value, so the same digits test both attributes. Only the mean
  // needs its own number.
  treeout_test::SetRegStatistics(*root, kOddCount, kMean, kOddCount);
  // The cut also has more than 15 significant digits, on purpose: exactNumbers must leave it in
  // the short form, since exactSplitValues governs it.
  root->AddSplitRule(CutPointRule(0, {{kFloatCut, 0, false}}, 1));
  treeout_test::SetRegStatistics(*tree->AddChild(root, 2), 1, 2.5, 0.5);
  treeout_test::SetRegStatistics(*tree->AddChild(root, 3), 2, kMean, 1);
  root->SetBiggestChild(1);
  return tree;
}

TEST(PMMLScoringFormsTest, ExactNumbersReadBackAsTheSameDouble) {
  const std::unique_ptr<host::MemTree> regression = RegressionTree();
  const mdt_800::ModelMetadata regressionFields(
      {Field("x", "", global_800::kContinuous)},
      Field("y", "", global_800::kContinuous));
  // A classification root with the frequencies 2 and 1 and their
  // probabilities.
  const auto colours = Metadata();
  const auto classification = ColourTree(0);
  // Replaces the root's class statistics set by ColourTree with frequencies 2 and 1, whose
  // probabilities 2/3 and 1/3 have no finite decimal form and so differ between the two number
  // formats.
  std::vector<std::unique_ptr<host::MemClsInfo>> infos;
  infos.push_back(std::make_unique<host::MemClsInfo>(
      0, std::vector<double>{2, 1}, std::vector<double>{},
      std::vector<double>{2.0 / 3, 1.0 / 3}));
  host::MemNode* root = classification->root();
  // The count does not agree with the frequencies, which sum to 3. It is there only to give
  // recordCount a value that 15 digits change.
  root->SetCount({kOddCount});
  root->SetClsInfo(std::move(infos));

  struct Case {
    bool classification;
    std::vector<std::string> standard;  // each changes to the exact text
    std::vector<std::string> exact;
  };
  // The exact texts use as many digits as a value needs, not a fixed number: 2/3 takes 16
  // (0.6666666666666666), the mean takes 17. Numbers that are short already, such as recordCount
  // 2, look the same in both forms.
  const Case cases[] = {
      {false,
       {"<Node score=\"26.5443037974684\" recordCount=\"0.3\" id=\"1\"",
        "<X-RegInfo mean=\"26.5443037974684\" stdDev=\"0.3\"/>"},
       {"<Node score=\"26.544303797468356\" "
        "recordCount=\"0.30000000000000004\" id=\"1\"",
        "<X-RegInfo mean=\"26.544303797468356\" "
        "stdDev=\"0.30000000000000004\"/>"}},
      {true,
       {"<Node score=\"0\" recordCount=\"0.3\" id=\"1\"",
        "<ScoreDistribution recordCount=\"2\" value=\"0\" "
        "probability=\"0.666666666666667\" "
        "confidence=\"0.666666666666667\">",
        "name=\"probability\" value=\"0.333333333333333\"/>"},
       {"<Node score=\"0\" recordCount=\"0.30000000000000004\" id=\"1\"",
        "<ScoreDistribution recordCount=\"2\" value=\"0\" "
        "probability=\"0.6666666666666666\" "
        "confidence=\"0.6666666666666666\">",
        "name=\"probability\" value=\"0.3333333333333333\"/>"}},
  };
  for (const Case& c : cases) {
    // Each tree must be paired with its own metadata: the regression tree has x as its only
    // predictor and a continuous target, the classification tree also refers to colour as
    // predictor 1.
    const host::MemTree& tree =
        c.classification ? *classification : *regression;
    const mdt_800::ModelMetadata& metadata =
        c.classification ? *colours : regressionFields;
    const std::string standard = GeneratePmml(tree, &metadata);
    const std::string exact =
        PmmlWith(&TreeOut_800::DocumentOptions::exactNumbers, tree, metadata);
    for (const std::string& text : c.standard) {
      EXPECT_NE(standard.find(text), std::string::npos) << text << standard;
    }
    for (const std::string& text : c.exact) {
      EXPECT_NE(exact.find(text), std::string::npos) << text << exact;
    }
    // Split values are another option's.
    EXPECT_NE(exact.find("value=\"16.7950000762939\""), std::string::npos);
  }

  // Repeats the check on Tree XML, which names the same statistics differently and also writes
  // percentages.
  TreeOut_800::DocumentOptions options;
  options.exactNumbers = true;
  TreeOut_800::XMLOutputAdapter xml;
  xml.SetDocumentOptions(options);
  const std::string regressionXml =
      treeout_test::Generate(xml, *regression, &regressionFields);
  EXPECT_NE(regressionXml.find("<RegNode Prediction=\"26.544303797468356\" "
                               "Deviation=\"0.30000000000000004\" "
                               "Count=\"0.30000000000000004\""),
            std::string::npos)
      << regressionXml;
  EXPECT_NE(regressionXml.find("<Value>16.7950000762939</Value>"),
            std::string::npos);
  const std::string classificationXml =
      treeout_test::Generate(xml, *classification, colours.get());
  // The text matches the probability 2/3 multiplied by 100 in double arithmetic. Computing 200 / 3
  // instead rounds to 66.66666666666667, so the last digit depends on the order of the operations.
  EXPECT_NE(
      classificationXml.find("<ValuePercentage Percent=\"66.66666666666666\">"),
      std::string::npos)
      << classificationXml;
}

// The surrogate operator moves on when a predicate is unknown. This form guards each test with
// isNotMissing or isMissing instead, so each part is plainly true or false. A record with colour
// missing and x = 10 still reaches node 2, but a blue one does not, unlike with
// unnamedCategoryAsMissing.
TEST(PMMLScoringFormsTest, DefiniteMissingFormsNeedNoReadingOfUnknown) {
  const auto metadata = Metadata();
  const auto tree = ColourTree(1);
  const std::string document = PmmlWith(
      &TreeOut_800::DocumentOptions::definiteMissing, *tree, *metadata);
  // Searches for the quoted operator value, so any predicate still using
  // booleanOperator="surrogate" is counted, in whichever node it stands.
  EXPECT_EQ(treeout_test::Occurrences(document, "\"surrogate\""), 0);
  // Node 2: colour takes red when present; a missing colour goes on to x,
  // which takes x <= cut when present; blue stays false, as in the
  // surrogate predicate. The default child 3 ends in True.
  const std::string node2 =
      "<CompoundPredicate booleanOperator=\"or\">\n"
      "<CompoundPredicate booleanOperator=\"and\">\n"
      "<SimplePredicate field=\"colour\" operator=\"isNotMissing\"/>\n"
      "<CompoundPredicate booleanOperator=\"or\">\n"
      "<SimplePredicate field=\"colour\" operator=\"equal\" value=\"red\"/>\n"
      "<False/>\n"
      "</CompoundPredicate>\n"
      "</CompoundPredicate>\n"
      "<CompoundPredicate booleanOperator=\"and\">\n"
      "<SimplePredicate field=\"colour\" operator=\"isMissing\"/>\n"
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
  EXPECT_NE(document.find("<SimplePredicate field=\"x\" "
                          "operator=\"isMissing\"/>\n<True/>\n"),
            std::string::npos)
      << document;

  // With unnamed categories as missing values, that form stands.
  TreeOut_800::DocumentOptions unnamed;
  unnamed.unnamedCategoryAsMissing = true;
  unnamed.declaredCategories = true;
  // Copied from `unnamed`, so the two adapters differ in definiteMissing alone. The
  // unnamed-category form already guards its tests with isMissing and isNotMissing, and the added
  // option must change nothing.
  TreeOut_800::DocumentOptions both = unnamed;
  both.definiteMissing = true;
  TreeOut_800::PMMLOutputAdapter unnamedAdapter;
  unnamedAdapter.SetDocumentOptions(unnamed);
  TreeOut_800::PMMLOutputAdapter bothAdapter;
  bothAdapter.SetDocumentOptions(both);
  EXPECT_EQ(GeneratePmml(bothAdapter, *tree, metadata.get()),
            GeneratePmml(unnamedAdapter, *tree, metadata.get()));
}

TEST(PMMLScoringFormsTest, DefiniteMissingKeepsPredicatesThatAreDefinite) {
  // The primary split sends missing values to a child: its conditions are
  // true or false for every record, and the surrogate is never asked.
  const auto metadata = Metadata();
  auto tree =
      std::make_unique<host::MemTree>(true, *SettingsWithChoices(1, {2, 0}));
  host::MemNode* root = tree->CreateRoot(1);
  SetClsStatistics(*root, 4, 0, {3, 1});
  // The last argument, which the other CutPointRule calls here leave out, is what sends a missing
  // x to a child. Without it the surrogate would be consulted and definiteMissing would change the
  // document.
  root->AddSplitRule(CutPointRule(0, {{kFloatCut, 0, false}}, 1, 1));
  // The roles are swapped compared with ColourTree: x is the primary split and colour the
  // surrogate. The surrogate is present so that the test shows it is ignored, not merely absent.
  root->AddSurrogate(NominalRule(1, {{0}, {1}}));
  SetClsStatistics(*tree->AddChild(root, 2), 3, 0, {3, 0});
  SetClsStatistics(*tree->AddChild(root, 3), 1, 1, {0, 1});
  root->SetBiggestChild(0);
  // Comparing whole documents shows that the option leaves alone not only the predicates but
  // everything else as well.
  EXPECT_EQ(PmmlWith(&TreeOut_800::DocumentOptions::definiteMissing, *tree,
                     *metadata),
            GeneratePmml(*tree, metadata.get()));
}

}  // namespace
