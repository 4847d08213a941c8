// The PMML TreeModel: whole documents of a CHAID classification tree and a
// C&RT regression tree, then the risk extension, mining schema, outputs,
// model statistics and node attributes case by case.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/forwarding_tree.h"
#include "tests/support/synthetic_trees.h"
#include "tests/support/tree_builders.h"
#include "tests/treeout/pmml/pmml_test_support.h"
#include "treeout/common/kn_status.h"
#include "treeout/common/kn_version.h"
#include "treeout/host/mem_tree.h"
#include "treeout/metadata/encoder.h"
#include "treeout/metadata/encoding_set.h"
#include "treeout/metadata/encoding_sets.h"
#include "treeout/metadata/model_metadata.h"
#include "treeout/metadata/variable.h"
#include "treeout/metadata/variant.h"
#include "treeout/pmml_output_adapter.h"
#include "treeout/tree/alg_settings.h"
#include "treeout/tree/chaid_settings.h"
#include "treeout/tree/o_split_rule.h"
#include "treeout/tree/priors.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/tree_model.h"
#include "treeout/tree/tree_statistics.h"
#include "treeout/tree/validation_spec.h"

namespace {

using mdt_800::EncodingItem;
using mdt_800::Variable;
using mdt_800::Variant;
using treeout_pmml_test::Excerpt;
using treeout_pmml_test::Excerpts;
using treeout_pmml_test::Field;
using treeout_pmml_test::GeneratePmml;
using treeout_pmml_test::GenerateStatXml;
using treeout_pmml_test::Occurrences;
using treeout_test::CutPointRule;
using treeout_test::NominalRule;
using treeout_test::SetClsStatistics;
using treeout_test::SetRegStatistics;
using treeout_test::SettingsWithChoices;

// Both whole-document tests put this prologue first in their expected text. The comparison is on
// the exact string, so the leading newline, the attribute order and the single spaces between
// attributes all count.
constexpr char kRoot[] =
    "\n<PMML version=\"4.3\" xmlns=\"http://www.dmg.org/PMML-4_3\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://www.dmg.org/PMML-4_3 pmml-4-3.xsd\">\n";

// ---------------------------------------------------------------------------
// A CHAID classification tree: a nominal primary split with an ordinal
// surrogate that takes the missing values at the root, an ordinal split
// below with a nominal surrogate, an encoded string target with value labels
// and a user-missing value.

enum ChaidPredictor { kRegion, kAgeBand, kIncome };

// The order of the predictors in the vector has to match ChaidPredictor, because the rules in
// ChaidTree name a predictor by its position. The fourth variable, the target, is passed
// separately and brings numberOfFields to 4.
std::unique_ptr<mdt_800::ModelMetadata> ChaidMetadata() {
  // The angle brackets here and the ampersand in the label below check escaping: the expected
  // document holds &lt;region&gt; and North &amp; West.
  Variable region = Field("region", "Sales <region>", global_800::kNominal);
  // Just category 1 gets a label. Categories 2 and 3 appear in the tree's rules and are expected
  // in the data dictionary as Value elements without a displayValue.
  region.AddValueLabel(Variant(1.0), "North & West");
  Variable age = Field("age_band", "Age band", global_800::kOrdinal);
  age.AddValueLabel(Variant(1.0), "Young");
  // No split of ChaidTree uses this predictor, so it is expected in the data dictionary, where its
  // empty label still gives an empty displayName, but not in the mining schema or the model
  // statistics.
  Variable income = Field("income", "", global_800::kContinuous);

  Variable risk = Field("risk", "Credit risk", global_800::kNominal);
  risk.SetStorageType(global_800::kString);
  // The user-missing value is a separate set next to the coded categories. It comes out as the
  // last Value of the target, with the property missing, and gets no code and no output field.
  mdt_800::EncodingSets missing;
  missing.Add(new mdt_800::DiscreteValues({EncodingItem(Variant("?"))}));
  risk.SetEncoding(treeout_test::TextEncoder(
      {{0, "bad"}, {1, "good"}}, mdt_800::MissingValues(std::move(missing))));
  // The label is attached to the string value and not to code 1. The value "bad" has no label, so
  // its Value element is written without a displayValue.
  risk.AddValueLabel(Variant("good"), "Good risk");
  return std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{region, age, income}, risk);
}

// Builds five nodes: root 1 with children 2 and 3, and node 2 with children 4 and 5. Node 3 is
// created last, yet the document lists the nodes as 1, 2, 4, 5, 3, since it nests by child order
// and not by order of creation. No biggest child is set, so the default children follow the record
// counts: 60 against 40 gives node 2, and 40 against 20 gives node 5.
std::unique_ptr<host::MemTree> ChaidTree() {
  // The list has one entry per predictor in metadata order. Throughout these tests 0 goes with a
  // nominal, 1 with an ordinal and 2 with a continuous predictor. The first argument 3 yields
  // CHAID settings, which the cast below depends on.
  const auto settings = SettingsWithChoices(3, {0, 1, 2});
  // The cast is to a reference, so settings of another kind would end the test with std::bad_cast
  // instead of a null pointer. The priors are filled in before the tree is constructed from the
  // settings.
  tree_800::Priors* priors =
      dynamic_cast<tree_800::CChaidSettingsImp&>(*settings).GetPriors();
  // Priors are indexed by target code. Code 0 is "bad" and code 1 is "good", so the document ends
  // with X-Prior-Value 0.4 for bad and 0.6 for good.
  priors->SetPrior(0, 0.4);
  priors->SetPrior(1, 0.6);
  auto tree = std::make_unique<host::MemTree>(true, *settings);
  // The fields are the validation method, the risk and its standard error. They come out as X-risk
  // 0.25 and X-seOfRisk 0.0125.
  tree->AddRiskAnswer({0, 0.25, 0.0125});
  host::MemNode* root = tree->CreateRoot(1);
  // The arguments are the record count, the code of the predicted category and the count of each
  // category. Code 1 is written as score "good", and the counts 40 and 60 become the two score
  // distributions.
  SetClsStatistics(*root, 100, 1, {40, 60});
  // The position of a category set is the position of the child it leads to: regions 1 and 3 go to
  // node 2, region 2 goes to node 3.
  tree_800::SplitRule primary = NominalRule(kRegion, {{1, 3}, {2}});
  // The statistics end up as attributes of the root's X-NodeStats, in the writer's order and not
  // in the order set here: chiSquare, adjPValue, df1. Node 2 has a rule without statistics, so its
  // X-NodeStats element is expected to be empty.
  primary.GetImp()->SetStatistic(tree_800::kChiSquare, 12.5);
  primary.GetImp()->SetStatistic(tree_800::kDf1, 1);
  primary.GetImp()->SetStatistic(tree_800::kAdjustedPValue, 0.0004);
  root->AddSplitRule(primary);
  // A cut holds its value, the child for the interval below it and whether the interval is open at
  // the cut. The next argument is the child for everything above the last cut, and the last one is
  // the child for missing values. Here age_band up to 2 goes to node 2, while larger and missing
  // values go to node 3, so node 2 needs isNotMissing and node 3 accepts isMissing.
  root->AddSurrogate(CutPointRule(kAgeBand, {{2.0, 0, false}}, 1, 1));

  host::MemNode* left = tree->AddChild(root, 2);
  SetClsStatistics(*left, 60, 1, {15, 45});
  // The lower interval leads to the second child, which takes the missing
  // values too.
  left->AddSplitRule(CutPointRule(kAgeBand, {{1.0, 1, false}}, 0, 1));
  // Region 3 leads to node 4 and region 1 to node 5. Region 2 is absent from the rule because the
  // root has already sent it to node 3.
  left->AddSurrogate(NominalRule(kRegion, {{3}, {1}}));
  host::MemNode* older = tree->AddChild(left, 4);
  SetClsStatistics(*older, 20, 0, {15, 5});
  host::MemNode* young = tree->AddChild(left, 5);
  SetClsStatistics(*young, 40, 1, {13, 27});

  host::MemNode* right = tree->AddChild(root, 3);
  // Probabilities of their own: one of them none.
  right->SetCount({40});
  // The vector has one entry per sample, with the learning sample first. A single entry means that
  // the node has statistics for the learning sample only.
  std::vector<std::unique_ptr<host::MemClsInfo>> infos;
  // The arguments used here are the predicted code, the category counts and, last, the
  // probabilities. The 0.75 for "bad" is written as probability, confidence and an extension. The
  // -1 marks a probability that is not available, so "good" gets a plain score distribution.
  infos.push_back(std::make_unique<host::MemClsInfo>(
      0, std::vector<double>{30, 10}, std::vector<double>{},
      std::vector<double>{0.75, -1}));
  right->SetClsInfo(std::move(infos));
  return tree;
}

// Gives the two score distributions of a node without probabilities of its own. The counts are
// passed as text so that the expected number format is spelled out by the test and not produced by
// a conversion here. Node 3 can't use it, because its first distribution carries a probability.
std::string ClsScores(const char* bad, const char* good) {
  return std::string("<ScoreDistribution recordCount=\"") + bad +
         "\" value=\"bad\"/>\n<ScoreDistribution recordCount=\"" + good +
         "\" value=\"good\"/>\n";
}

// The adapter's settings show up in three places: the application name and version in the header,
// the algorithm name on TreeModel, and the random number as the modelID extension. The regression
// document below leaves them all at their defaults and has empty names and no modelID.
TEST(PmmlTreeModelTest, WritesChaidClassificationDocument) {
  const auto metadata = ChaidMetadata();
  const auto tree = ChaidTree();
  TreeOut_800::PMMLOutputAdapter adapter;
  adapter.SetAlgorithmName("CHAID");
  adapter.SetApplicationName("host");
  adapter.SetApplicationVersion("1.2");
  adapter.SetRandomNumber(4711);
  // Reading a child's predicate: inside the surrogate compound come the primary condition, then
  // the surrogate's condition, then True for the default child or False for another one. An "or"
  // with a single category is filled up with False and an "and" with a single bound with True, so
  // each compound has at least two operands and the result stays the same.
  const std::string expected =
      std::string(kRoot) +
      "<Header copyright=\"Copyright (c) The treeout authors\">\n"
      "<Application name=\"host\" version=\"1.2\"/>\n"
      "<Timestamp/>\n"
      "</Header>\n"
      "<DataDictionary numberOfFields=\"4\">\n"
      "<DataField name=\"region\" displayName=\"Sales &lt;region&gt;\" "
      "optype=\"categorical\" isCyclic=\"0\" dataType=\"double\">\n"
      "<Value value=\"1\" displayValue=\"North &amp; West\" "
      "property=\"valid\"/>\n"
      "<Value value=\"2\" property=\"valid\"/>\n"
      "<Value value=\"3\" property=\"valid\"/>\n"
      "</DataField>\n"
      "<DataField name=\"age_band\" displayName=\"Age band\" "
      "optype=\"ordinal\" isCyclic=\"0\" dataType=\"double\">\n"
      "<Value value=\"1\" displayValue=\"Young\" property=\"valid\"/>\n"
      "<Value value=\"2\" property=\"valid\"/>\n"
      "</DataField>\n"
      "<DataField name=\"income\" displayName=\"\" optype=\"continuous\" "
      "isCyclic=\"0\" dataType=\"double\"/>\n"
      "<DataField name=\"risk\" displayName=\"Credit risk\" "
      "optype=\"categorical\" isCyclic=\"0\" dataType=\"string\">\n"
      "<Value value=\"bad\" property=\"valid\"/>\n"
      "<Value value=\"good\" displayValue=\"Good risk\" property=\"valid\"/>\n"
      "<Value value=\"?\" property=\"missing\"/>\n"
      "</DataField>\n"
      "</DataDictionary>\n"
      "<TreeModel algorithmName=\"CHAID\" functionName=\"classification\">\n"
      "<Extension extender=\"treeout.org\" name=\"modelID\" "
      "value=\"4711\"/>\n"
      "<Extension extender=\"treeout.org\">\n"
      "<X-risk value=\"0.25\"/>\n"
      "<X-seOfRisk value=\"0.0125\"/>\n"
      "</Extension>\n"
      "<MiningSchema>\n"
      "<MiningField name=\"region\" usageType=\"active\"/>\n"
      "<MiningField name=\"age_band\" usageType=\"active\"/>\n"
      "<MiningField name=\"risk\" usageType=\"predicted\"/>\n"
      "</MiningSchema>\n"
      "<Output>\n"
      "<OutputField name=\"$R-risk\" feature=\"predictedValue\" "
      "dataType=\"string\"/>\n"
      "<OutputField name=\"$RP-risk\" feature=\"probability\" "
      "dataType=\"double\"/>\n"
      "<OutputField name=\"$RP-bad\" feature=\"probability\" value=\"bad\" "
      "dataType=\"double\"/>\n"
      "<OutputField name=\"$RP-good\" feature=\"probability\" value=\"good\" "
      "dataType=\"double\"/>\n"
      "<OutputField name=\"$RI-risk\" feature=\"entityId\" "
      "dataType=\"integer\"/>\n"
      "</Output>\n"
      "<ModelStats>\n"
      "<UnivariateStats field=\"region\">\n"
      "<Counts totalFreq=\"100\" missingFreq=\"0\" invalidFreq=\"0\"/>\n"
      "</UnivariateStats>\n"
      "<UnivariateStats field=\"age_band\">\n"
      "<Counts totalFreq=\"100\" missingFreq=\"0\" invalidFreq=\"0\"/>\n"
      "</UnivariateStats>\n"
      "</ModelStats>\n"
      "<Node score=\"good\" recordCount=\"100\" id=\"1\" defaultChild=\"2\">\n"
      "<Extension>\n<X-Node>\n"
      "<X-NodeStats chiSquare=\"12.5\" adjPValue=\"0.0004\" df1=\"1\"/>\n"
      "</X-Node>\n</Extension>\n"
      "<True/>\n" +
      ClsScores("40", "60") +
      "<Node score=\"good\" recordCount=\"60\" id=\"2\" defaultChild=\"5\">\n"
      "<Extension>\n<X-Node>\n<X-NodeStats/>\n</X-Node>\n</Extension>\n"
      "<CompoundPredicate booleanOperator=\"surrogate\">\n"
      "<CompoundPredicate booleanOperator=\"or\">\n"
      "<SimplePredicate field=\"region\" operator=\"equal\" value=\"1\"/>\n"
      "<SimplePredicate field=\"region\" operator=\"equal\" value=\"3\"/>\n"
      "</CompoundPredicate>\n"
      "<CompoundPredicate booleanOperator=\"and\">\n"
      "<SimplePredicate field=\"age_band\" operator=\"isNotMissing\"/>\n"
      "<CompoundPredicate booleanOperator=\"and\">\n"
      "<True/>\n"
      "<SimplePredicate field=\"age_band\" operator=\"lessOrEqual\" "
      "value=\"2\"/>\n"
      "</CompoundPredicate>\n"
      "</CompoundPredicate>\n"
      "<True/>\n"
      "</CompoundPredicate>\n" +
      ClsScores("15", "45") +
      "<Node score=\"bad\" recordCount=\"20\" id=\"4\">\n"
      "<CompoundPredicate booleanOperator=\"surrogate\">\n"
      "<CompoundPredicate booleanOperator=\"and\">\n"
      "<SimplePredicate field=\"age_band\" operator=\"isNotMissing\"/>\n"
      "<CompoundPredicate booleanOperator=\"and\">\n"
      "<SimplePredicate field=\"age_band\" operator=\"greaterThan\" "
      "value=\"1\"/>\n"
      "<True/>\n"
      "</CompoundPredicate>\n"
      "</CompoundPredicate>\n"
      "<CompoundPredicate booleanOperator=\"or\">\n"
      "<SimplePredicate field=\"region\" operator=\"equal\" value=\"3\"/>\n"
      "<False/>\n"
      "</CompoundPredicate>\n"
      "<False/>\n"
      "</CompoundPredicate>\n" +
      ClsScores("15", "5") +
      "</Node>\n"
      "<Node score=\"good\" recordCount=\"40\" id=\"5\">\n"
      "<CompoundPredicate booleanOperator=\"surrogate\">\n"
      "<CompoundPredicate booleanOperator=\"or\">\n"
      "<SimplePredicate field=\"age_band\" operator=\"isMissing\"/>\n"
      "<SimplePredicate field=\"age_band\" operator=\"lessOrEqual\" "
      "value=\"1\"/>\n"
      "</CompoundPredicate>\n"
      "<CompoundPredicate booleanOperator=\"or\">\n"
      "<SimplePredicate field=\"region\" operator=\"equal\" value=\"1\"/>\n"
      "<False/>\n"
      "</CompoundPredicate>\n"
      "<True/>\n"
      "</CompoundPredicate>\n" +
      ClsScores("13", "27") +
      "</Node>\n"
      "</Node>\n"
      "<Node score=\"bad\" recordCount=\"40\" id=\"3\">\n"
      "<CompoundPredicate booleanOperator=\"surrogate\">\n"
      "<CompoundPredicate booleanOperator=\"or\">\n"
      "<SimplePredicate field=\"region\" operator=\"equal\" value=\"2\"/>\n"
      "<False/>\n"
      "</CompoundPredicate>\n"
      "<CompoundPredicate booleanOperator=\"or\">\n"
      "<SimplePredicate field=\"age_band\" operator=\"isMissing\"/>\n"
      "<SimplePredicate field=\"age_band\" operator=\"greaterThan\" "
      "value=\"2\"/>\n"
      "</CompoundPredicate>\n"
      "<False/>\n"
      "</CompoundPredicate>\n"
      "<ScoreDistribution recordCount=\"30\" value=\"bad\" "
      "probability=\"0.75\" confidence=\"0.75\">\n"
      "<Extension extender=\"treeout.org\" name=\"probability\" "
      "value=\"0.75\"/>\n"
      "</ScoreDistribution>\n"
      "<ScoreDistribution recordCount=\"10\" value=\"good\"/>\n"
      "</Node>\n"
      "</Node>\n"
      "<Extension>\n<X-TreeModel>\n"
      "<X-Priors>\n"
      "<X-Prior-Value targetCategory=\"bad\" value=\"0.4\"/>\n"
      "<X-Prior-Value targetCategory=\"good\" value=\"0.6\"/>\n"
      "</X-Priors>\n"
      "</X-TreeModel>\n</Extension>\n"
      "</TreeModel>\n"
      "</PMML>";
  // The whole string is compared, so a change to element order, line breaks or number format in
  // the writer has to be repeated in the text above.
  EXPECT_EQ(GeneratePmml(adapter, *tree, metadata.get()), expected);
}

// ---------------------------------------------------------------------------
// A C&RT regression tree over continuous predictors with weights: a
// missing-value branch of its own, a surrogate with an upper-open cut, three
// intervals under one split, a node without a deviation and distributions.

enum CartPredictor { kRooms, kDistance };

// The vector order matches CartPredictor. The third and fourth arguments are the two weight
// variables. They raise numberOfFields to 5 and appear in the data dictionary as continuous fields
// with an empty displayName, but not in the mining schema.
std::unique_ptr<mdt_800::ModelMetadata> CartMetadata() {
  return std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{
          Field("rooms", "Number of rooms", global_800::kContinuous),
          Field("distance", "Distance to centre", global_800::kContinuous)},
      Field("price", "Price", global_800::kContinuous), Variable("freq_w"),
      Variable("case_w"));
}

// Builds root 1 with children 2, 3 and 4, and node 3 with children 5, 6 and 7. The record counts
// add up at both levels: 200 + 250 + 37.5 = 487.5 and 100 + 150 + 0 = 250.
std::unique_ptr<host::MemTree> CartTree() {
  auto settings = SettingsWithChoices(0, {2, 2});
  auto tree = std::make_unique<host::MemTree>(false, *settings);
  tree->AddRiskAnswer({0, 1520.75, 33.5});
  host::MemNode* root = tree->CreateRoot(1);
  // The record count and the total frequency differ on purpose, to tell their uses apart: 487.5 is
  // the root's recordCount, while 500 is the totalFreq in the statistics of both predictors.
  root->SetCount({487.5});
  root->SetTotalFrequency({500});
  // The fields are predictor, minimum and maximum. They are set on the root and supply the
  // NumericInfo element of each continuous predictor.
  root->AddMinMax({kRooms, 1, 9});
  root->AddMinMax({kDistance, 0.5, 42.25});
  std::vector<std::unique_ptr<host::MemRegInfo>> infos;
  // The last vector is the distribution of the target. It is written as score distributions whose
  // value is the position in the vector: value 0 with 3 records and value 1 with 1.5.
  infos.push_back(std::make_unique<host::MemRegInfo>(
      212.5, 48.25, 212.5, std::vector<double>{3, 1.5}));
  root->SetRegInfo(std::move(infos));
  // Up to 4 rooms leads to node 2, more than 4 to node 3, and a missing value to node 4, which no
  // interval uses. For node 4 the condition is therefore isMissing, filled up with True.
  tree_800::SplitRule primary = CutPointRule(kRooms, {{4.0, 0, false}}, 1, 2);
  // This 0.25 is expected twice: as the improvement of the root's X-NodeStats and as the
  // importance of "rooms" at the end. "distance" is used without an improvement and isn't in the
  // importance list.
  primary.GetImp()->SetStatistic(tree_800::kImprovement, 0.25);
  root->AddSplitRule(primary);
  // The cut is open at the top, so distances below 1.25 go to node 3 and 1.25 itself goes to node
  // 2. That is why the text has lessThan and greaterOrEqual here, where the closed cuts have
  // lessOrEqual and greaterThan.
  root->AddSurrogate(CutPointRule(kDistance, {{1.25, 1, true}}, 0, 2));

  host::MemNode* small = tree->AddChild(root, 2);
  SetRegStatistics(*small, 200, 150, 0);
  host::MemNode* large = tree->AddChild(root, 3);
  // A system-missing deviation is expected as stdDev 0 in the document, not as the missing value's
  // own number.
  SetRegStatistics(*large, 250, 260.75, tree_800::SystemMissingValue());
  // Two cuts give three intervals: up to 10 for node 5, above 10 and up to 20 for node 6, above 20
  // for node 7. No child is named for missing values, so these three predicates test neither
  // isMissing nor isNotMissing.
  large->AddSplitRule(
      CutPointRule(kDistance, {{10.0, 0, false}, {20.0, 1, false}}, 2));
  SetRegStatistics(*tree->AddChild(large, 5), 100, 240, 12.5);
  SetRegStatistics(*tree->AddChild(large, 6), 150, 274.5, 20.125);
  // A child without records is still written, with recordCount 0 and its own mean and deviation.
  // It also can't become the default child, which is node 6 with its 150 records.
  SetRegStatistics(*tree->AddChild(large, 7), 0, 280, 1);
  host::MemNode* unknown = tree->AddChild(root, 4);
  SetRegStatistics(*unknown, 37.5, 199.9, 30);
  // Balanced by records: the second child is the biggest.
  return tree;
}

// Builds the mean and deviation element that each node of a regression tree carries in its X-Node
// extension. A leaf has this element alone, while a split node has an X-NodeStats element after
// it.
std::string RegInfo(const char* mean, const char* deviation) {
  return std::string("<X-RegInfo mean=\"") + mean + "\" stdDev=\"" + deviation +
         "\"/>\n";
}

// No adapter is passed, so the application and algorithm names are empty and the modelID extension
// is absent. The document also has no probability outputs and no priors, which the classification
// trees do have.
TEST(PmmlTreeModelTest, WritesCartRegressionDocument) {
  const auto metadata = CartMetadata();
  const auto tree = CartTree();
  const std::string expected =
      std::string(kRoot) +
      "<Header copyright=\"Copyright (c) The treeout authors\">\n"
      "<Application name=\"\" version=\"\"/>\n"
      "<Timestamp/>\n"
      "</Header>\n"
      "<DataDictionary numberOfFields=\"5\">\n"
      "<DataField name=\"rooms\" displayName=\"Number of rooms\" "
      "optype=\"continuous\" isCyclic=\"0\" dataType=\"double\"/>\n"
      "<DataField name=\"distance\" displayName=\"Distance to centre\" "
      "optype=\"continuous\" isCyclic=\"0\" dataType=\"double\"/>\n"
      "<DataField name=\"price\" displayName=\"Price\" optype=\"continuous\" "
      "isCyclic=\"0\" dataType=\"double\"/>\n"
      "<DataField name=\"freq_w\" displayName=\"\" optype=\"continuous\" "
      "isCyclic=\"0\" dataType=\"double\"/>\n"
      "<DataField name=\"case_w\" displayName=\"\" optype=\"continuous\" "
      "isCyclic=\"0\" dataType=\"double\"/>\n"
      "</DataDictionary>\n"
      "<TreeModel algorithmName=\"\" functionName=\"regression\">\n"
      "<Extension extender=\"treeout.org\">\n"
      "<X-risk value=\"1520.75\"/>\n"
      "<X-seOfRisk value=\"33.5\"/>\n"
      "</Extension>\n"
      "<MiningSchema>\n"
      "<MiningField name=\"rooms\" usageType=\"active\"/>\n"
      "<MiningField name=\"distance\" usageType=\"active\"/>\n"
      "<MiningField name=\"price\" usageType=\"predicted\"/>\n"
      "</MiningSchema>\n"
      "<Output>\n"
      "<OutputField name=\"$R-price\" feature=\"predictedValue\" "
      "dataType=\"double\"/>\n"
      "<OutputField name=\"$RI-price\" feature=\"entityId\" "
      "dataType=\"integer\"/>\n"
      "</Output>\n"
      "<ModelStats>\n"
      "<UnivariateStats field=\"rooms\">\n"
      "<Counts totalFreq=\"500\" missingFreq=\"0\" invalidFreq=\"0\"/>\n"
      "<NumericInfo minimum=\"1\" maximum=\"9\"/>\n"
      "</UnivariateStats>\n"
      "<UnivariateStats field=\"distance\">\n"
      "<Counts totalFreq=\"500\" missingFreq=\"0\" invalidFreq=\"0\"/>\n"
      "<NumericInfo minimum=\"0.5\" maximum=\"42.25\"/>\n"
      "</UnivariateStats>\n"
      "</ModelStats>\n"
      "<Node score=\"212.5\" recordCount=\"487.5\" id=\"1\" "
      "defaultChild=\"3\">\n"
      "<Extension>\n<X-Node>\n" +
      RegInfo("212.5", "48.25") +
      "<X-NodeStats improvement=\"0.25\"/>\n"
      "</X-Node>\n</Extension>\n"
      "<True/>\n"
      "<ScoreDistribution value=\"0\" recordCount=\"3\"/>\n"
      "<ScoreDistribution value=\"1\" recordCount=\"1.5\"/>\n"
      "<Node score=\"150\" recordCount=\"200\" id=\"2\">\n"
      "<Extension>\n<X-Node>\n" +
      RegInfo("150", "0") +
      "</X-Node>\n</Extension>\n"
      "<CompoundPredicate booleanOperator=\"surrogate\">\n"
      "<CompoundPredicate booleanOperator=\"and\">\n"
      "<SimplePredicate field=\"rooms\" operator=\"isNotMissing\"/>\n"
      "<CompoundPredicate booleanOperator=\"and\">\n"
      "<True/>\n"
      "<SimplePredicate field=\"rooms\" operator=\"lessOrEqual\" "
      "value=\"4\"/>\n"
      "</CompoundPredicate>\n"
      "</CompoundPredicate>\n"
      "<CompoundPredicate booleanOperator=\"and\">\n"
      "<SimplePredicate field=\"distance\" operator=\"isNotMissing\"/>\n"
      "<CompoundPredicate booleanOperator=\"and\">\n"
      "<SimplePredicate field=\"distance\" operator=\"greaterOrEqual\" "
      "value=\"1.25\"/>\n"
      "<True/>\n"
      "</CompoundPredicate>\n"
      "</CompoundPredicate>\n"
      "<False/>\n"
      "</CompoundPredicate>\n"
      "</Node>\n"
      "<Node score=\"260.75\" recordCount=\"250\" id=\"3\" "
      "defaultChild=\"6\">\n"
      "<Extension>\n<X-Node>\n" +
      RegInfo("260.75", "0") +
      "<X-NodeStats/>\n"
      "</X-Node>\n</Extension>\n"
      "<CompoundPredicate booleanOperator=\"surrogate\">\n"
      "<CompoundPredicate booleanOperator=\"and\">\n"
      "<SimplePredicate field=\"rooms\" operator=\"isNotMissing\"/>\n"
      "<CompoundPredicate booleanOperator=\"and\">\n"
      "<SimplePredicate field=\"rooms\" operator=\"greaterThan\" "
      "value=\"4\"/>\n"
      "<True/>\n"
      "</CompoundPredicate>\n"
      "</CompoundPredicate>\n"
      "<CompoundPredicate booleanOperator=\"and\">\n"
      "<SimplePredicate field=\"distance\" operator=\"isNotMissing\"/>\n"
      "<CompoundPredicate booleanOperator=\"and\">\n"
      "<True/>\n"
      "<SimplePredicate field=\"distance\" operator=\"lessThan\" "
      "value=\"1.25\"/>\n"
      "</CompoundPredicate>\n"
      "</CompoundPredicate>\n"
      "<True/>\n"
      "</CompoundPredicate>\n"
      "<Node score=\"240\" recordCount=\"100\" id=\"5\">\n"
      "<Extension>\n<X-Node>\n" +
      RegInfo("240", "12.5") +
      "</X-Node>\n</Extension>\n"
      "<CompoundPredicate booleanOperator=\"surrogate\">\n"
      "<CompoundPredicate booleanOperator=\"and\">\n"
      "<True/>\n"
      "<SimplePredicate field=\"distance\" operator=\"lessOrEqual\" "
      "value=\"10\"/>\n"
      "</CompoundPredicate>\n"
      "<False/>\n"
      "</CompoundPredicate>\n"
      "</Node>\n"
      "<Node score=\"274.5\" recordCount=\"150\" id=\"6\">\n"
      "<Extension>\n<X-Node>\n" +
      RegInfo("274.5", "20.125") +
      "</X-Node>\n</Extension>\n"
      "<CompoundPredicate booleanOperator=\"surrogate\">\n"
      "<CompoundPredicate booleanOperator=\"and\">\n"
      "<SimplePredicate field=\"distance\" operator=\"greaterThan\" "
      "value=\"10\"/>\n"
      "<SimplePredicate field=\"distance\" operator=\"lessOrEqual\" "
      "value=\"20\"/>\n"
      "</CompoundPredicate>\n"
      "<True/>\n"
      "</CompoundPredicate>\n"
      "</Node>\n"
      "<Node score=\"280\" recordCount=\"0\" id=\"7\">\n"
      "<Extension>\n<X-Node>\n" +
      RegInfo("280", "1") +
      "</X-Node>\n</Extension>\n"
      "<CompoundPredicate booleanOperator=\"surrogate\">\n"
      "<CompoundPredicate booleanOperator=\"and\">\n"
      "<SimplePredicate field=\"distance\" operator=\"greaterThan\" "
      "value=\"20\"/>\n"
      "<True/>\n"
      "</CompoundPredicate>\n"
      "<False/>\n"
      "</CompoundPredicate>\n"
      "</Node>\n"
      "</Node>\n"
      "<Node score=\"199.9\" recordCount=\"37.5\" id=\"4\">\n"
      "<Extension>\n<X-Node>\n" +
      RegInfo("199.9", "30") +
      "</X-Node>\n</Extension>\n"
      "<CompoundPredicate booleanOperator=\"surrogate\">\n"
      "<CompoundPredicate booleanOperator=\"and\">\n"
      "<SimplePredicate field=\"rooms\" operator=\"isMissing\"/>\n"
      "<True/>\n"
      "</CompoundPredicate>\n"
      "<CompoundPredicate booleanOperator=\"and\">\n"
      "<SimplePredicate field=\"distance\" operator=\"isMissing\"/>\n"
      "<True/>\n"
      "</CompoundPredicate>\n"
      "<False/>\n"
      "</CompoundPredicate>\n"
      "</Node>\n"
      "</Node>\n"
      "<Extension>\n<X-TreeModel>\n"
      "<X-PredictorImportanceList>\n"
      "<X-PredictorImportance predictorName=\"rooms\" importance=\"0.25\"/>\n"
      "</X-PredictorImportanceList>\n"
      "</X-TreeModel>\n</Extension>\n"
      "</TreeModel>\n"
      "</PMML>";
  EXPECT_EQ(GeneratePmml(*tree, metadata.get()), expected);
}

// A view of a tree whose terminal nodes report a child count of -1.
class NegativeLeafNode : public treeout_test::ForwardingNode {
 public:
  // Mirrors the whole subtree below the given node, one view per node. A wrapped leaf runs the
  // loop zero times and keeps an empty list. The views refer to the wrapped nodes, so the original
  // tree has to outlive them.
  NegativeLeafNode(const tree_800::Node& node, const NegativeLeafNode* parent)
      : ForwardingNode(node), parent_(parent) {
    for (int i = 0; i < node.GetChildCount(); ++i) {
      children_.push_back(
          std::make_unique<NegativeLeafNode>(*node.GetChild(i), this));
    }
  }
  // Answers with the parent inside the view. The wrapped node's own parent would lead a caller
  // that walks upwards out of the view, to nodes that report 0 for a leaf.
  const tree_800::Node* GetParent() const override { return parent_; }
  // A leaf answers -1 where the wrapped node answers 0. Code that tests for equality with 0 would
  // take such a leaf for a split node, and this is what the test below looks for.
  int GetChildCount() const override {
    return children_.empty() ? -1 : static_cast<int>(children_.size());
  }
  // The index has to lie between 0 and GetChildCount() - 1. For a leaf there is no valid index, so
  // the count must be checked before this call.
  const tree_800::Node* GetChild(int i) const override {
    return children_[static_cast<std::size_t>(i)].get();
  }

 private:
  const NegativeLeafNode* parent_;
  // The children are held through pointers, so a node's address stays the same while the vector
  // grows. The grandchildren keep that address as their parent.
  std::vector<std::unique_ptr<NegativeLeafNode>> children_;
};

class NegativeLeafTree : public treeout_test::ForwardingTree {
 public:
  // The given tree must already have a root, which is dereferenced here, and it must be complete:
  // nodes added later would not appear in the view.
  explicit NegativeLeafTree(const host::MemTree& tree)
      : ForwardingTree(tree), root_(*tree.GetRoot(), nullptr) {}
  const tree_800::Node* GetRoot() const override { return &root_; }

 private:
  // The root's children point back to this member, so the object has to stay where it was
  // constructed.
  NegativeLeafNode root_;
};

TEST(PmmlTreeModelTest, ChildCountBelowOneIsTerminal) {
  const auto metadata = ChaidMetadata();
  auto tree = ChaidTree();
  // A leaf that keeps a rule on a predictor no split uses.
  tree->root()->children()[1]->AddSplitRule(
      CutPointRule(kIncome, {{1.0, 0, false}}, 1));
  // Built after the extra rule has been added to node 3, so that the view shows the leaf in its
  // final state.
  const NegativeLeafTree negative(*tree);
  TreeOut_800::PMMLOutputAdapter adapter;
  const std::string document = GeneratePmml(adapter, negative, metadata.get());
  // The same tree with leaf counts of 0 serves as the reference. The texts must agree completely,
  // which covers the nesting, the predicates and the default children as well.
  EXPECT_EQ(document, GeneratePmml(*tree, metadata.get()));
  // The rule on income sits on a leaf. If the leaf were read as a split node, income would turn up
  // as an active mining field.
  EXPECT_EQ(document.find("<MiningField name=\"income\""), std::string::npos);
  // The second writer has to treat the counts in the same way: two predictors, region and
  // age_band, and the five nodes of ChaidTree.
  EXPECT_NE(GenerateStatXml(adapter, negative, metadata.get())
                .find("<Statistic name=\"predictors\" value=\"2\"/>\n"
                      "<Statistic name=\"modelSize\" value=\"5\"/>"),
            std::string::npos);
}

// ---------------------------------------------------------------------------
// Risk.

std::string RiskOf(const host::MemTree& tree) {
  // The risk needs no predictors, so the metadata holds just a target. The excerpt includes both
  // of its delimiters, which is why RiskText ends with the closing Extension tag.
  const auto metadata = std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{}, Field("y", "", global_800::kNominal));
  return Excerpt(GeneratePmml(tree, metadata.get()), "<X-risk ",
                 "</Extension>");
}

std::string RiskText(const char* risk, const char* error) {
  return std::string("<X-risk value=\"") + risk + "\"/>\n<X-seOfRisk value=\"" +
         error + "\"/>\n</Extension>";
}

// Each answer is a method, a risk, a standard error and an optional status, where a positive
// status is a warning and a negative one a failure. With method 1 chosen, its answer counts only
// if the status is clean; otherwise method 0 is asked. Example: {1, 0.5, 0.05, 1} warns, so the
// document shows method 0's 0.1 and 0.01. With no answer at all, both numbers are the lowest
// finite double, printed with 15 significant digits.
TEST(PmmlTreeModelTest, RiskRetriesWithMethodZero) {
  const struct {
    const char* name;
    std::vector<host::RiskAnswer> answers;
    const char* risk;
    const char* error;
  } kCases[] = {
      {"method 1 succeeds", {{1, 0.5, 0.05}, {0, 0.1, 0.01}}, "0.5", "0.05"},
      {"method 1 warns", {{1, 0.5, 0.05, 1}, {0, 0.1, 0.01}}, "0.1", "0.01"},
      {"method 1 fails", {{1, 0.5, 0.05, -1}, {0, 0.1, 0.01}}, "0.1", "0.01"},
      {"no method 1", {{0, 0.1, 0.01}}, "0.1", "0.01"},
      // The retry finds nothing: what the first call left stays.
      {"method 1 warns, no method 0", {{1, 0.5, 0.05, 2}}, "0.5", "0.05"},
      {"no risk at all",
       {},
       "-1.79769313486232e+308",
       "-1.79769313486232e+308"},
  };
  for (const auto& c : kCases) {
    const auto settings = SettingsWithChoices(1, {});
    // Selects method 1 as the first to be asked. Without it the first case could not tell the two
    // answers apart as intended. It has to happen before the tree is constructed from the
    // settings.
    ASSERT_TRUE(settings->GetValidationSpec()->SetValidationMethod(1));
    host::MemTree tree(true, *settings);
    SetClsStatistics(*tree.CreateRoot(1), 1, 0, {1});
    // A tree without any matching answer is a case of its own, so the loop may run zero times.
    for (const host::RiskAnswer& answer : c.answers) tree.AddRiskAnswer(answer);
    EXPECT_EQ(RiskOf(tree), RiskText(c.risk, c.error)) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Mining schema and model statistics.

// Five predictors; 2 is continuous, the others nominal.
std::unique_ptr<mdt_800::ModelMetadata> FivePredictors() {
  std::vector<Variable> predictors;
  // The digit in each name is the predictor's index, so the expected field names can be compared
  // directly with the indexes in the rules.
  for (const char* name : {"p0", "p1", "p2", "p3", "p4"}) {
    predictors.push_back(Field(name, "", global_800::kNominal));
  }
  // The one continuous predictor is the one expected to have a NumericInfo element in the model
  // statistics.
  predictors[2].SetMeasurementLevel(global_800::kContinuous);
  return std::make_unique<mdt_800::ModelMetadata>(
      std::move(predictors), Field("y", "", global_800::kNominal));
}

// The expected order is p3, p1, p2, p0: nodes from the root down, in child order, and at each node
// the primary rule before its surrogates. A predictor is listed where it is first used, so the
// later uses of p3 add nothing. The mining schema and the model statistics have to follow the same
// order.
TEST(PmmlTreeModelTest, SchemaAndStatsListPredictorsInOrderOfUse) {
  // Root: primary 3, surrogates 1 and 3; first child: primary 2, surrogate
  // 3; second child: primary 0. A terminal node's rules are not read.
  auto tree = std::make_unique<host::MemTree>(
      true, *SettingsWithChoices(3, {0, 0, 2, 0, 0}));
  host::MemNode* root = tree->CreateRoot(1);
  SetClsStatistics(*root, 8, 0, {4, 4});
  // One total per sample, learning first. Both passes of the loop below expect 80, so the 8 of the
  // test sample must not appear.
  root->SetTotalFrequency({80, 8});
  // The large maximum also checks the number format: 1e20 is written as 1e+20.
  root->AddMinMax({2, -3.5, 1e20});
  root->AddSplitRule(NominalRule(3, {{0}, {1}}));
  root->AddSurrogate(NominalRule(1, {{0}, {1}}));
  // Repeats the predictor of the primary rule at the same node. It must not give a second p3
  // entry.
  root->AddSurrogate(NominalRule(3, {{1}, {0}}));
  host::MemNode* first = tree->AddChild(root, 2);
  SetClsStatistics(*first, 4, 0, {4, 0});
  first->AddSplitRule(CutPointRule(2, {{5.0, 0, false}}, 1));
  first->AddSurrogate(NominalRule(3, {{0}, {1}}));
  host::MemNode* leaf = tree->AddChild(first, 4);
  SetClsStatistics(*leaf, 2, 0, {2, 0});
  // Node 4 has no children, so its rule on p4 must leave p4 out of both lists.
  leaf->AddSplitRule(NominalRule(4, {{0}, {1}}));
  SetClsStatistics(*tree->AddChild(first, 5), 2, 0, {2, 0});
  host::MemNode* second = tree->AddChild(root, 3);
  SetClsStatistics(*second, 4, 1, {0, 4});
  second->AddSplitRule(NominalRule(0, {{0}, {1}}));
  SetClsStatistics(*tree->AddChild(second, 6), 2, 1, {0, 2});
  SetClsStatistics(*tree->AddChild(second, 7), 2, 1, {0, 2});
  const auto metadata = FivePredictors();

  // The test sample's statistics do not change the counts.
  for (const tree_800::DataSample sample :
       {tree_800::kLearningSample, tree_800::kTestSample}) {
    const std::string document = GeneratePmml(*tree, metadata.get(), sample);
    // One excerpt covers the schema, the outputs and the statistics. The target has no encoding,
    // so its categories are named by their codes, as in $RP-0 and $RP-1.
    EXPECT_EQ(Excerpt(document, "<MiningSchema>", "</ModelStats>"),
              "<MiningSchema>\n"
              "<MiningField name=\"p3\" usageType=\"active\"/>\n"
              "<MiningField name=\"p1\" usageType=\"active\"/>\n"
              "<MiningField name=\"p2\" usageType=\"active\"/>\n"
              "<MiningField name=\"p0\" usageType=\"active\"/>\n"
              "<MiningField name=\"y\" usageType=\"predicted\"/>\n"
              "</MiningSchema>\n"
              "<Output>\n"
              "<OutputField name=\"$R-y\" feature=\"predictedValue\" "
              "dataType=\"double\"/>\n"
              "<OutputField name=\"$RP-y\" feature=\"probability\" "
              "dataType=\"double\"/>\n"
              "<OutputField name=\"$RP-0\" feature=\"probability\" "
              "value=\"0\" dataType=\"double\"/>\n"
              "<OutputField name=\"$RP-1\" feature=\"probability\" "
              "value=\"1\" dataType=\"double\"/>\n"
              "<OutputField name=\"$RI-y\" feature=\"entityId\" "
              "dataType=\"integer\"/>\n"
              "</Output>\n"
              "<ModelStats>\n"
              "<UnivariateStats field=\"p3\">\n"
              "<Counts totalFreq=\"80\" missingFreq=\"0\" invalidFreq=\"0\"/>\n"
              "</UnivariateStats>\n"
              "<UnivariateStats field=\"p1\">\n"
              "<Counts totalFreq=\"80\" missingFreq=\"0\" invalidFreq=\"0\"/>\n"
              "</UnivariateStats>\n"
              "<UnivariateStats field=\"p2\">\n"
              "<Counts totalFreq=\"80\" missingFreq=\"0\" invalidFreq=\"0\"/>\n"
              "<NumericInfo minimum=\"-3.5\" maximum=\"1e+20\"/>\n"
              "</UnivariateStats>\n"
              "<UnivariateStats field=\"p0\">\n"
              "<Counts totalFreq=\"80\" missingFreq=\"0\" invalidFreq=\"0\"/>\n"
              "</UnivariateStats>\n"
              "</ModelStats>")
        << "sample " << sample;
  }
}

// Without a split no predictor is in use, so the mining schema lists just the target. The model
// statistics nevertheless report the first predictor, and that one alone.
TEST(PmmlTreeModelTest, RootOnlyTreeReportsPredictorZero) {
  // The continuous predictor has to come first: the statistics fall back to index 0, and
  // NumericInfo is expected for a continuous field.
  std::vector<Variable> predictors{Field("amount", "", global_800::kContinuous),
                                   Field("b", "", global_800::kNominal)};
  const auto metadata = std::make_unique<mdt_800::ModelMetadata>(
      predictors, Field("y", "", global_800::kNominal));
  // C&RT settings: the importance list is written, and empty.
  host::MemTree tree(true, *SettingsWithChoices(1, {2, 0}));
  SetClsStatistics(*tree.CreateRoot(1), 7, 0, {7});
  // The tree offers importance results for both predictors, but neither is used by a split, and
  // the list is expected to be empty.
  tree.SetImportanceResults(
      {host::ImportanceResult{0, 0.5}, host::ImportanceResult{1, 0.5}});
  const std::string document = GeneratePmml(tree, metadata.get());
  EXPECT_EQ(Excerpt(document, "<MiningSchema>", "</MiningSchema>"),
            "<MiningSchema>\n"
            "<MiningField name=\"y\" usageType=\"predicted\"/>\n"
            "</MiningSchema>");
  // GetMinMax leaves its outputs alone: 1 and 1.
  EXPECT_EQ(Excerpt(document, "<ModelStats>", "</ModelStats>"),
            "<ModelStats>\n"
            "<UnivariateStats field=\"amount\">\n"
            "<Counts totalFreq=\"7\" missingFreq=\"0\" invalidFreq=\"0\"/>\n"
            "<NumericInfo minimum=\"1\" maximum=\"1\"/>\n"
            "</UnivariateStats>\n"
            "</ModelStats>");
  EXPECT_NE(document.find("<X-TreeModel>\n<X-PredictorImportanceList/>\n"
                          "<X-Priors/>\n</X-TreeModel>"),
            std::string::npos)
      << document;
  // The excerpt ends at the first closing bracket and so holds the whole start tag. It shows that
  // a root without children has no defaultChild.
  EXPECT_EQ(Excerpt(document, "<Node ", ">"),
            "<Node score=\"0\" recordCount=\"7\" id=\"1\">");
}

// Goes one step further than the previous test: there is no predictor 0 to fall back to either, so
// ModelStats is an empty element. The one field in the data dictionary is the target.
TEST(PmmlTreeModelTest, ModelWithoutPredictorsHasNoUnivariateStats) {
  const auto metadata = std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{}, Field("y", "", global_800::kNominal));
  host::MemTree tree(true, *SettingsWithChoices(3, {}));
  SetClsStatistics(*tree.CreateRoot(1), 7, 0, {7});
  const std::string document = GeneratePmml(tree, metadata.get());
  EXPECT_NE(document.find("</Output>\n<ModelStats/>\n<Node "),
            std::string::npos);
  EXPECT_NE(document.find("<DataDictionary numberOfFields=\"1\">"),
            std::string::npos);
}

// ---------------------------------------------------------------------------
// Outputs.

std::string OutputOf(Variable target, int categories) {
  // Writes a tree consisting of a root alone and returns its Output element, so the result depends
  // on the target and the number of categories.
  const auto metadata = std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{}, std::move(target));
  host::MemTree tree(true, *SettingsWithChoices(3, {}));
  // Gives the root as many categories as asked for, with one record in each. The number may be
  // smaller than that of the target's codes, which is how the ordinal case tests unused
  // categories.
  SetClsStatistics(
      *tree.CreateRoot(1), 1, 0,
      std::vector<double>(static_cast<std::size_t>(categories), 1));
  return Excerpt(GeneratePmml(tree, metadata.get()), "<Output>", "</Output>");
}

// The output field of one category, whose value is used in the name as well as in the value
// attribute.
std::string Probability(const std::string& value) {
  return "<OutputField name=\"$RP-" + value +
         "\" feature=\"probability\" value=\"" + value +
         "\" dataType=\"double\"/>\n";
}

// The fields at the start and the end are common to all cases. What varies is the overall
// probability field and the list of category fields, and both depend on the target's measurement
// level and encoder.
TEST(PmmlTreeModelTest, OutputsFollowTargetCodes) {
  const std::string head =
      "<Output>\n"
      "<OutputField name=\"$R-y\" feature=\"predictedValue\" "
      "dataType=\"string\"/>\n";
  const std::string prediction =
      "<OutputField name=\"$RP-y\" feature=\"probability\" "
      "dataType=\"double\"/>\n";
  const std::string tail =
      "<OutputField name=\"$RI-y\" feature=\"entityId\" "
      "dataType=\"integer\"/>\n</Output>";

  // Code order, not alphabetical order.
  Variable nominal = Field("y", "", global_800::kNominal);
  // The string storage gives the dataType of the predictedValue field in the shared head. The
  // continuous target below sets it too, so that the same head fits.
  nominal.SetStorageType(global_800::kString);
  nominal.SetEncoding(treeout_test::TextEncoder({{0, "yes"}, {1, "no"}}));
  EXPECT_EQ(OutputOf(nominal, 2),
            head + prediction + Probability("yes") + Probability("no") + tail);

  // An ordinal target with a MapEncoder lists every category in the
  // encoder's order, used or not.
  Variable ordinal = nominal;
  ordinal.SetMeasurementLevel(global_800::kOrdinal);
  ordinal.SetEncoding(
      treeout_test::TextEncoder({{0, "low"}, {1, "mid"}, {2, "high"}}));
  // The second argument is the order of the codes. {2, 0, 1} names "high", "low" and "mid", which
  // is neither code order nor alphabetical order, so a writer that ignored it would fail.
  auto* map = new mdt_800::MapEncoder({{0, treeout_test::TextSets("low")},
                                       {1, treeout_test::TextSets("mid")},
                                       {2, treeout_test::TextSets("high")}},
                                      {2, 0, 1});
  ordinal.SetEncoding(map);
  // The tree has statistics for one category, yet all three are expected, since the list comes
  // from the encoder.
  EXPECT_EQ(OutputOf(ordinal, 1), head + prediction + Probability("high") +
                                      Probability("low") + Probability("mid") +
                                      tail);

  // An ordinal target with another encoder: no category fields.
  Variable plain = nominal;
  plain.SetMeasurementLevel(global_800::kOrdinal);
  plain.SetEncoding(new mdt_800::Encoder({{0, treeout_test::TextSets("a")}}));
  // The overall probability field is still there; just the fields per category are gone.
  EXPECT_EQ(OutputOf(plain, 1), head + prediction + tail);

  // A continuous target has no code set in a classification tree either.
  Variable continuous = Field("y", "", global_800::kContinuous);
  continuous.SetStorageType(global_800::kString);
  // Here the overall probability field is missing too, although the tree is a classification tree
  // with two categories.
  EXPECT_EQ(OutputOf(continuous, 2), head + tail);
}

// ---------------------------------------------------------------------------
// Nodes.

std::unique_ptr<mdt_800::ModelMetadata> OnePredictor() {
  return std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{Field("x", "", global_800::kNominal)},
      Field("y", "", global_800::kNominal));
}

// Covers the four kinds of value: -0.5 and NaN count as not available and give plain
// distributions, while 0 is a real probability and is written like 0.25. A check that took 0 for
// "none" would fail on the third category.
TEST(PmmlTreeModelTest, ProbabilityItemsOnlyForAvailableProbabilities) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  host::MemTree tree(true, *SettingsWithChoices(3, {}));
  // An id of 0 is an ordinary id and is written as such.
  host::MemNode* root = tree.CreateRoot(0);
  // The sum of the four category counts: 1 + 2 + 3 + 6.5 = 12.5.
  root->SetCount({12.5});
  std::vector<std::unique_ptr<host::MemClsInfo>> infos;
  infos.push_back(std::make_unique<host::MemClsInfo>(
      3, std::vector<double>{1, 2, 3, 6.5}, std::vector<double>{},
      std::vector<double>{-0.5, nan, 0, 0.25}));
  root->SetClsInfo(std::move(infos));
  const std::string document = GeneratePmml(tree, OnePredictor().get());
  EXPECT_EQ(Excerpt(document, "<Node ", "</Node>"),
            "<Node score=\"3\" recordCount=\"12.5\" id=\"0\">\n"
            "<True/>\n"
            "<ScoreDistribution recordCount=\"1\" value=\"0\"/>\n"
            "<ScoreDistribution recordCount=\"2\" value=\"1\"/>\n"
            "<ScoreDistribution recordCount=\"3\" value=\"2\" "
            "probability=\"0\" confidence=\"0\">\n"
            "<Extension extender=\"treeout.org\" name=\"probability\" "
            "value=\"0\"/>\n"
            "</ScoreDistribution>\n"
            "<ScoreDistribution recordCount=\"6.5\" value=\"3\" "
            "probability=\"0.25\" confidence=\"0.25\">\n"
            "<Extension extender=\"treeout.org\" name=\"probability\" "
            "value=\"0.25\"/>\n"
            "</ScoreDistribution>\n"
            "</Node>");
}

// A root over predictor 0 with three children, ids as given.
std::unique_ptr<host::MemTree> ThreeChildren(std::uint32_t rootId,
                                             std::uint32_t firstId) {
  auto tree =
      std::make_unique<host::MemTree>(true, *SettingsWithChoices(3, {0}));
  host::MemNode* root = tree->CreateRoot(rootId);
  // The huge count gives recordCount 1e+20 in the document. It is independent of the children's
  // counts, which alone decide the default child.
  SetClsStatistics(*root, 1e20, 0, {1e20});
  root->AddSplitRule(NominalRule(0, {{0, 1}, {2}, {3}}));
  // The counter is unsigned like the ids, so firstId + i can pass 2147483647 without signed
  // overflow. The counts are 10, 11 and 12, which makes the third child the biggest.
  for (std::uint32_t i = 0; i < 3; ++i) {
    SetClsStatistics(*tree->AddChild(root, firstId + i), 10.0 + i, 0, {1});
  }
  return tree;
}

TEST(PmmlTreeModelTest, WritesNodeIdsAsUnsignedNumbers) {
  // The root id is the largest 32-bit unsigned number and would be -1 if written as signed. The
  // children start at the largest signed number, so the second and third, 2147483648 and
  // 2147483649, lie just beyond the signed range.
  const auto tree = ThreeChildren(4294967295u, 2147483647u);
  // The temporary metadata lives until the end of this full expression, so the pointer stays valid
  // for the whole call.
  const std::string document = GeneratePmml(*tree, OnePredictor().get());
  // The default child is the third one with its 12 records, so this attribute also has to print an
  // id above the signed range.
  EXPECT_NE(document.find("<Node score=\"0\" recordCount=\"1e+20\" "
                          "id=\"4294967295\" defaultChild=\"2147483649\">"),
            std::string::npos);
  EXPECT_NE(document.find("<Node score=\"0\" recordCount=\"10\" "
                          "id=\"2147483647\">"),
            std::string::npos);
  EXPECT_NE(document.find("id=\"2147483648\""), std::string::npos);
}

// The closing element of each child's surrogate predicate, in child order.
std::vector<std::string> Closings(const std::string& document) {
  std::vector<std::string> closings;
  // The end marker includes the start of a ScoreDistribution because inner compounds close with
  // the same tag. Only the outer compound is directly followed by the node's distributions.
  for (const std::string& predicate :
       Excerpts(document, "<CompoundPredicate booleanOperator=\"surrogate\">",
                "</CompoundPredicate>\n<ScoreDistribution")) {
    // The closing True or False directly follows the conditions.
    const std::size_t end = predicate.rfind("</CompoundPredicate>");
    // Searching from end - 1 skips the closing tag itself and finds the start of the tag before
    // it. The text returned is that tag with its line break, such as "<True/>\n".
    const std::size_t at = predicate.rfind("<", end - 1);
    closings.push_back(predicate.substr(at, end - at));
  }
  return closings;
}

// The ids are 7, 8 and 9. With nothing set, the counts 10, 11 and 12 make node 9 the default; a
// set index of 0 overrides them in favour of node 7. The indexes 3 and -1 are outside the three
// children, so there is no defaultChild and every predicate closes with False. The attribute and
// the closing True have to agree in each case.
TEST(PmmlTreeModelTest, DefaultChildFromBiggestChild) {
  const struct {
    std::optional<int> biggest;
    const char* defaultChild;  // null: none
    std::vector<std::string> closings;
  } kCases[] = {
      {std::nullopt, "9", {"<False/>\n", "<False/>\n", "<True/>\n"}},
      {0, "7", {"<True/>\n", "<False/>\n", "<False/>\n"}},
      {3, nullptr, {"<False/>\n", "<False/>\n", "<False/>\n"}},
      {-1, nullptr, {"<False/>\n", "<False/>\n", "<False/>\n"}},
  };
  for (const auto& c : kCases) {
    // A new tree for each case, since a biggest child set in one case would otherwise carry over
    // to the next.
    auto tree = ThreeChildren(1, 7);
    if (c.biggest) tree->root()->SetBiggestChild(*c.biggest);
    const std::string document = GeneratePmml(*tree, OnePredictor().get());
    // The first start tag in the document belonging to a node is the root's, and it ends at the
    // first closing bracket.
    const std::string root = Excerpt(document, "<Node ", ">");
    if (c.defaultChild == nullptr) {
      EXPECT_EQ(root.find("defaultChild"), std::string::npos) << root;
    } else {
      EXPECT_NE(
          root.find(std::string("defaultChild=\"") + c.defaultChild + "\""),
          std::string::npos)
          << root;
    }
    EXPECT_EQ(Closings(document), c.closings);
  }
}

// A classification tree whose nodes have statistics for the learning sample
// only, or for both samples.
std::unique_ptr<host::MemTree> SampleTree(bool testSample) {
  auto tree =
      std::make_unique<host::MemTree>(true, *SettingsWithChoices(3, {0}));
  // Fills one node for one or both samples. The learning sample predicts code 0 and the test
  // sample code 1, and the second category has 1 or 4 records, so the score and the counts both
  // show which sample was written.
  const auto statistics = [testSample](host::MemNode& node, double learning,
                                       double test) {
    std::vector<std::unique_ptr<host::MemClsInfo>> infos;
    infos.push_back(std::make_unique<host::MemClsInfo>(
        0, std::vector<double>{learning, 1}));
    if (testSample) {
      infos.push_back(
          std::make_unique<host::MemClsInfo>(1, std::vector<double>{test, 4}));
      // The count is the sum of the two categories in each sample. The root has 8 + 1 = 9 learning
      // records and 2 + 4 = 6 test records.
      node.SetCount({learning + 1, test + 4});
    } else {
      node.SetCount({learning + 1});
    }
    node.SetClsInfo(std::move(infos));
  };
  host::MemNode* root = tree->CreateRoot(1);
  statistics(*root, 8, 2);
  root->AddSplitRule(NominalRule(0, {{0}, {1}}));
  statistics(*tree->AddChild(root, 2), 3, 1);
  statistics(*tree->AddChild(root, 3), 5, 1);
  return tree;
}

// The children have 5 records each in the test sample, but 4 and 6 in the learning sample. Node 3
// is expected as the default child, so this choice follows the learning sample even when the other
// numbers come from the test sample.
TEST(PmmlTreeModelTest, NodesReportTheChosenSample) {
  const auto metadata = OnePredictor();
  const auto both = SampleTree(true);
  // Every node's second distribution has 4 records in the test sample, which makes it a usable end
  // marker: one excerpt per node, from its start tag to there. The expected vector is in
  // parentheses so that the macro doesn't split it at the commas.
  EXPECT_EQ(Excerpts(GeneratePmml(*both, metadata.get(), tree_800::kTestSample),
                     "<Node ", "\n<ScoreDistribution recordCount=\"4\""),
            (std::vector<std::string>{
                "<Node score=\"1\" recordCount=\"6\" id=\"1\" "
                "defaultChild=\"3\">\n"
                "<Extension>\n<X-Node>\n<X-NodeStats/>\n</X-Node>\n"
                "</Extension>\n<True/>\n"
                "<ScoreDistribution recordCount=\"2\" value=\"0\"/>"
                "\n<ScoreDistribution recordCount=\"4\"",
                "<Node score=\"1\" recordCount=\"5\" id=\"2\">\n"
                "<CompoundPredicate booleanOperator=\"surrogate\">\n"
                "<CompoundPredicate booleanOperator=\"or\">\n"
                "<SimplePredicate field=\"x\" operator=\"equal\" "
                "value=\"0\"/>\n<False/>\n</CompoundPredicate>\n"
                "<False/>\n</CompoundPredicate>\n"
                "<ScoreDistribution recordCount=\"1\" value=\"0\"/>"
                "\n<ScoreDistribution recordCount=\"4\"",
                "<Node score=\"1\" recordCount=\"5\" id=\"3\">\n"
                "<CompoundPredicate booleanOperator=\"surrogate\">\n"
                "<CompoundPredicate booleanOperator=\"or\">\n"
                "<SimplePredicate field=\"x\" operator=\"equal\" "
                "value=\"1\"/>\n<False/>\n</CompoundPredicate>\n"
                "<True/>\n</CompoundPredicate>\n"
                "<ScoreDistribution recordCount=\"1\" value=\"0\"/>"
                "\n<ScoreDistribution recordCount=\"4\""}));

  // Without statistics for the sample: no score and no distributions; the
  // nesting, ids and default child stay.
  const auto learningOnly = SampleTree(false);
  // Asks for a sample that the nodes know nothing about. This is not an error: the document is
  // written in full with record counts of 0.
  const std::string document =
      GeneratePmml(*learningOnly, metadata.get(), tree_800::kTestSample);
  EXPECT_EQ(Occurrences(document, "<ScoreDistribution"), 0u);
  EXPECT_EQ(Occurrences(document, "score="), 0u);
  EXPECT_NE(document.find("<Node recordCount=\"0\" id=\"1\" "
                          "defaultChild=\"3\">"),
            std::string::npos);
  EXPECT_NE(document.find("<Node recordCount=\"0\" id=\"2\">"),
            std::string::npos);
  EXPECT_NE(document.find("<Node recordCount=\"0\" id=\"3\">"),
            std::string::npos);
}

// The regression counterpart: without statistics for the sample the mean and deviation elements
// are missing too. The split node keeps an empty X-NodeStats, while a leaf is left with an empty
// X-Node. Both children have 2 records, and on this tie the first one, node 2, is the default
// child.
TEST(PmmlTreeModelTest, RegressionNodeWithoutStatisticsForSample) {
  const auto metadata = std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{Field("x", "", global_800::kContinuous)},
      Field("y", "", global_800::kContinuous));
  host::MemTree tree(false, *SettingsWithChoices(0, {2}));
  host::MemNode* root = tree.CreateRoot(1);
  SetRegStatistics(*root, 4, 2.5, 1);
  root->AddSplitRule(CutPointRule(0, {{1.0, 0, false}}, 1));
  SetRegStatistics(*tree.AddChild(root, 2), 2, 1, 0.5);
  SetRegStatistics(*tree.AddChild(root, 3), 2, 4, 0.5);
  const std::string document =
      GeneratePmml(tree, metadata.get(), tree_800::kTestSample);
  EXPECT_EQ(Occurrences(document, "<X-RegInfo"), 0u);
  EXPECT_EQ(Occurrences(document, "score="), 0u);
  EXPECT_NE(document.find("<Node recordCount=\"0\" id=\"1\" "
                          "defaultChild=\"2\">\n<Extension>\n<X-Node>\n"
                          "<X-NodeStats/>\n</X-Node>\n</Extension>\n<True/>\n"),
            std::string::npos);
  // Node 3 is a leaf, so nothing remains inside its X-Node element.
  EXPECT_NE(document.find("<Node recordCount=\"0\" id=\"3\">\n"
                          "<Extension>\n<X-Node/>\n</Extension>\n"),
            std::string::npos);
}

TEST(PmmlTreeModelTest, ExportsDeepChains) {
  // A chain shallow enough for the schema check.
  const treeout_synthetic::SyntheticModel shallow =
      treeout_synthetic::BuildChainClassification(60);
  // The returned text is not needed. The call is made for the check of the document against the
  // schema that it includes.
  GeneratePmml(*shallow.tree, shallow.metadata.get());

  // 100,000 levels: deeper than any XML parser takes, so checked by text.
  constexpr std::size_t kDepth = 100000;
  const treeout_synthetic::SyntheticModel model =
      treeout_synthetic::BuildChainClassification(kDepth);
  TreeOut_800::PMMLOutputAdapter adapter;
  const std::string document = treeout_pmml_test::GenerateUncheckedPmml(
      adapter, *model.tree, model.metadata.get());
  // Each level adds two nodes to the root, which gives 2 * 100,000 + 1 = 200,001. Equal numbers of
  // start and end tags show that every node is closed.
  EXPECT_EQ(Occurrences(document, "<Node "), 2 * kDepth + 1);
  EXPECT_EQ(Occurrences(document, "</Node>"), 2 * kDepth + 1);
  const std::string end =
      "</Node>\n</Node>\n<Extension>\n<X-TreeModel>\n<X-Priors/>\n"
      "</X-TreeModel>\n</Extension>\n</TreeModel>\n</PMML>";
  // Has to stop the test when the document is too short, because the subtraction in the next
  // statement is unsigned and would wrap around.
  ASSERT_GT(document.size(), end.size());
  // The end of the text shows that the writer came all the way back up and still wrote the part
  // that follows the nodes.
  EXPECT_EQ(document.substr(document.size() - end.size()), end);
  // All four predictors are used; the node count reaches StatXML.
  EXPECT_NE(GenerateStatXml(adapter, *model.tree, model.metadata.get())
                .find("<Statistic name=\"predictors\" value=\"4\"/>\n"
                      "<Statistic name=\"modelSize\" value=\"200001\"/>"),
            std::string::npos);
}

}  // namespace
