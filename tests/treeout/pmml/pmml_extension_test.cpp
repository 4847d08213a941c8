// The vendor extensions of the PMML document: the TreeModel extension by
// algorithm code, the predictor importance list, the priors, and the split
// and regression statistics of the node extension.
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/tree_builders.h"
#include "tests/treeout/pmml/pmml_test_support.h"
#include "treeout/host/mem_tree.h"
#include "treeout/host/settings_factory.h"
#include "treeout/metadata/model_metadata.h"
#include "treeout/metadata/variable.h"
#include "treeout/tree/alg_settings.h"
#include "treeout/tree/cart_settings.h"
#include "treeout/tree/chaid_settings.h"
#include "treeout/tree/core_settings.h"
#include "treeout/tree/o_split_rule.h"
#include "treeout/tree/other_settings.h"
#include "treeout/tree/priors.h"
#include "treeout/tree/quest_settings.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/variable_settings.h"

namespace {

using mdt_800::Variable;
using treeout_pmml_test::Excerpt;
using treeout_pmml_test::Field;
using treeout_pmml_test::GeneratePmml;
using treeout_test::CutPointRule;
using treeout_test::NominalRule;
using treeout_test::SetClsStatistics;
using treeout_test::SetRegStatistics;
using treeout_test::SettingsWithChoices;

// Predictors a, b, c (nominal) and d (continuous); an encoded target.
std::unique_ptr<mdt_800::ModelMetadata> Metadata() {
  // Target codes 0 and 1 decode to "no" and "yes". Those texts appear as node scores and as the
  // targetCategory of the priors, and the encoder has no entry for code 2, which the three-prior
  // case below depends on.
  Variable target = Field("y", "", global_800::kNominal);
  target.SetStorageType(global_800::kString);
  target.SetEncoding(treeout_test::TextEncoder({{0, "no"}, {1, "yes"}}));
  return std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{Field("a", "", global_800::kNominal),
                            Field("b", "", global_800::kNominal),
                            Field("c", "", global_800::kNominal),
                            Field("d", "", global_800::kContinuous)},
      target);
}

// A root split on c with a surrogate on a, and a leaf, under `settings`.
std::unique_ptr<host::MemTree> Tree(bool classification,
                                    const tree_800::AlgSettings& settings) {
  auto tree = std::make_unique<host::MemTree>(classification, settings);
  host::MemNode* root = tree->CreateRoot(1);
  // Classification nodes put their whole count into target code 0, so they score "no". Regression
  // nodes get mean 1.5 and deviation 0.5, the numbers that come back in X-RegInfo.
  const auto statistics = [classification](host::MemNode& node, double count) {
    if (classification) {
      SetClsStatistics(node, count, 0, {count});
    } else {
      SetRegStatistics(node, count, 1.5, 0.5);
    }
  };
  statistics(*root, 4);
  // Rule predictors are indexes into the vector in Metadata(): 2 is c and 0 is a. No rule here
  // uses b or d, so neither can turn up in a computed importance list.
  tree_800::SplitRule primary = NominalRule(2, {{0}, {1}});
  primary.GetImp()->SetStatistic(tree_800::kImprovement, 0.5);
  root->AddSplitRule(primary);
  tree_800::SplitRule surrogate = NominalRule(0, {{1}, {0}});
  // The two improvements differ (0.5 and 0.25), so a value in the importance list can be traced to
  // the rule it came from.
  surrogate.GetImp()->SetStatistic(tree_800::kImprovement, 0.25);
  root->AddSurrogate(surrogate);
  // The child counts 3 and 1 add up to the root's 4. Later tests reach these nodes by position:
  // children()[0] is id 2 and children()[1] is id 3.
  statistics(*tree->AddChild(root, 2), 3);
  statistics(*tree->AddChild(root, 3), 1);
  return tree;
}

// Gives one choice per predictor in the order of Metadata(): 0 for the nominal a, b and c, 2 for
// the continuous d. Adding a predictor there means extending this list and the one in Core().
std::unique_ptr<tree_800::AlgSettings> Settings(int algorithm) {
  return SettingsWithChoices(algorithm, {0, 0, 0, 2});
}

// Cuts out the X-TreeModel element whether or not it has content. An empty element has no closing
// tag of its own, so the excerpt runs on to the end of TreeModel and is then cut at the first
// closing Extension tag on a new line.
std::string XTreeModel(const std::string& document) {
  const std::string part = Excerpt(document, "<X-TreeModel", "</TreeModel>");
  return part.substr(0, part.find("\n</Extension>"));
}

// Runs seven algorithm codes over both kinds of tree. The expected text depends on the code alone:
// 0 and 1 bring the importance list, 1, 3 and 4 bring a priors element, and 2, 7 and -1 leave the
// extension empty.
TEST(PmmlExtensionTest, TreeModelExtensionByAlgorithmCode) {
  // The values are the improvements stored by Tree(): c has 0.5 from the primary split and a has
  // 0.25 from the surrogate. The primary's predictor comes first.
  const std::string list =
      "<X-PredictorImportanceList>\n"
      "<X-PredictorImportance predictorName=\"c\" importance=\"0.5\"/>\n"
      "<X-PredictorImportance predictorName=\"a\" importance=\"0.25\"/>\n"
      "</X-PredictorImportanceList>\n";
  const struct {
    int code;
    std::string content;  // of X-TreeModel; empty: an empty element
  } kCases[] = {
      {0, list},
      {1, list + "<X-Priors/>\n"},
      {2, ""},
      {3, "<X-Priors/>\n"},
      {4, "<X-Priors/>\n"},
      {7, ""},
      {-1, ""},
  };
  const auto metadata = Metadata();
  for (const bool classification : {true, false}) {
    for (const auto& c : kCases) {
      // The settings object is a temporary that is gone after this statement, while the tree is
      // still used below. The tree therefore cannot depend on it staying alive.
      const auto tree = Tree(classification, *Settings(c.code));
      EXPECT_EQ(XTreeModel(GeneratePmml(*tree, metadata.get())),
                c.content.empty()
                    ? "<X-TreeModel/>"
                    : "<X-TreeModel>\n" + c.content + "</X-TreeModel>")
          << "code " << c.code
          << (classification ? " classification" : " regression");
    }
  }
}

// Needs a list with entries, because the excerpt ends at the list's closing tag. The checks for an
// empty list search the document for the self-closing form instead.
std::string ImportanceList(const host::MemTree& tree) {
  return Excerpt(GeneratePmml(tree, Metadata().get()),
                 "<X-PredictorImportanceList", "</X-PredictorImportanceList>");
}

TEST(PmmlExtensionTest, ImportanceListFollowsOrderOfUse) {
  // With code 0 the extension holds the importance list and no priors, so the searches below can
  // expect the closing X-TreeModel tag right after the list.
  const auto settings = Settings(0);
  auto tree = Tree(true, *settings);
  // Predictor b has a result but no split; the later of two results for
  // predictor 2 wins; the result's own index is the key.
  tree->SetImportanceResults(
      {host::ImportanceResult{0, 0.9}, host::ImportanceResult{2, 0.1},
       host::ImportanceResult{2, 0.75}, host::ImportanceResult{1, 0.3}});
  // The list starts with c, the root's primary predictor, although a's result was given first. For
  // c the later 0.75 replaces 0.1, a keeps 0.9, and b's 0.3 is dropped since no rule uses b.
  EXPECT_EQ(ImportanceList(*tree),
            "<X-PredictorImportanceList>\n"
            "<X-PredictorImportance predictorName=\"c\" importance=\"0.75\"/>\n"
            "<X-PredictorImportance predictorName=\"a\" importance=\"0.9\"/>\n"
            "</X-PredictorImportanceList>");

  // Results for other predictors only, or none at all: an empty list.
  tree->SetImportanceResults({std::nullopt, host::ImportanceResult{1, 0.3}});
  EXPECT_NE(GeneratePmml(*tree, Metadata().get())
                .find("<X-TreeModel>\n<X-PredictorImportanceList/>\n"
                      "</X-TreeModel>"),
            std::string::npos);
  // Setting an empty vector is not the same as never setting results. Without the call this tree
  // would list the computed 0.5 and 0.25, as the first test shows; with it the list is empty.
  tree->SetImportanceResults({});
  EXPECT_NE(GeneratePmml(*tree, Metadata().get())
                .find("<X-TreeModel>\n<X-PredictorImportanceList/>\n"
                      "</X-TreeModel>"),
            std::string::npos);
}

TEST(PmmlExtensionTest, ComputedImportanceWeighsSurrogates) {
  // Without explicit results the importance is computed: a predictor's
  // primary improvements plus its surrogate ones.
  const auto settings = Settings(1);
  auto tree = Tree(true, *settings);
  host::MemNode* left = tree->root()->children()[0];
  // The left child swaps the roles of the root's rules: a is now the primary and c the surrogate.
  // Both predictors thus collect one primary and one surrogate improvement.
  tree_800::SplitRule split = NominalRule(0, {{0}, {1}});
  split.GetImp()->SetStatistic(tree_800::kImprovement, 0.125);
  left->AddSplitRule(split);
  tree_800::SplitRule surrogate = NominalRule(2, {{1}, {0}});
  surrogate.GetImp()->SetStatistic(tree_800::kImprovement, 0.0625);
  left->AddSurrogate(surrogate);
  SetClsStatistics(*tree->AddChild(left, 4), 2, 0, {2});
  SetClsStatistics(*tree->AddChild(left, 5), 1, 0, {1});
  // For c the sum is 0.5 + 0.0625 = 0.5625, and for a it is 0.25 + 0.125 = 0.375. These are sums
  // of powers of two, so no rounding shows in the text.
  EXPECT_EQ(ImportanceList(*tree),
            "<X-PredictorImportanceList>\n"
            "<X-PredictorImportance predictorName=\"c\" "
            "importance=\"0.5625\"/>\n"
            "<X-PredictorImportance predictorName=\"a\" "
            "importance=\"0.375\"/>\n"
            "</X-PredictorImportanceList>");
}

// ---------------------------------------------------------------------------
// Priors.

// Per-predictor entries for the predictors of Metadata().
tree_800::CoreSettingsImp Core() {
  // The concrete settings classes below take a pointer to core settings, so these are built by
  // hand. The choices repeat those of Settings().
  tree_800::CoreSettingsImp core;
  for (const int choice : {0, 0, 0, 2}) {
    core.AddVariableSettings()->SetChoice(choice);
  }
  return core;
}

// The prior's index is the target code: index 0 is written as "no" and index 1 as "yes".
void SetPriors(tree_800::Priors& priors) {
  priors.SetPrior(0, 0.25);
  priors.SetPrior(1, 0.75);
}

TEST(PmmlExtensionTest, PriorsOfEachSettingsClass) {
  const std::string priors =
      "<X-Priors>\n"
      "<X-Prior-Value targetCategory=\"no\" value=\"0.25\"/>\n"
      "<X-Prior-Value targetCategory=\"yes\" value=\"0.75\"/>\n"
      "</X-Priors>";
  const auto metadata = Metadata();
  const tree_800::CoreSettingsImp core = Core();
  {
    // The concrete class gives access to priors that can be changed. They have to be set before
    // Tree() builds a tree from the settings, and the core object is declared outside the block so
    // that it outlives them.
    tree_800::CCartSettings settings(&core);
    SetPriors(*settings.GetPriors());
    EXPECT_EQ(Excerpt(GeneratePmml(*Tree(true, settings), metadata.get()),
                      "<X-Priors", "</X-Priors>"),
              priors);
  }
  {
    tree_800::CChaidSettingsImp settings(&core);
    SetPriors(*settings.GetPriors());
    EXPECT_EQ(Excerpt(GeneratePmml(*Tree(true, settings), metadata.get()),
                      "<X-Priors", "</X-Priors>"),
              priors);
  }
  {
    tree_800::QuestSettings settings(&core);
    // Sets the usual two priors first. The extra prior at index 2 must still be written, as value
    // 0 with an empty targetCategory, because the target's encoder knows codes 0 and 1 and nothing
    // more.
    SetPriors(*settings.GetPriors());
    // Three priors for two target codes: the third category has no text.
    settings.GetPriors()->SetPrior(2, 0);
    EXPECT_EQ(Excerpt(GeneratePmml(*Tree(true, settings), metadata.get()),
                      "<X-Priors", "</X-Priors>"),
              "<X-Priors>\n"
              "<X-Prior-Value targetCategory=\"no\" value=\"0.25\"/>\n"
              "<X-Prior-Value targetCategory=\"yes\" value=\"0.75\"/>\n"
              "<X-Prior-Value targetCategory=\"\" value=\"0\"/>\n"
              "</X-Priors>");
  }
}

// Priors that are not a PriorsImp.
class ForeignPriors : public tree_800::Priors {
 public:
  Priors* Clone() const override { return new ForeignPriors(*this); }
  int GetMode() const override { return 2; }
  bool IsAdjustedByCost() const override { return false; }
  // Two usable priors of 0.5 are on offer through the interface, yet the expected output is an
  // empty X-Priors. That shows the writer goes by the class of the priors and not by what these
  // getters return.
  int GetPriorCount() const override { return 2; }
  double GetPrior(int /*i*/) const override { return 0.5; }
  double GetAdjustedPrior(int /*i*/) const override { return 0.5; }
  void SetAdjustedByCost(bool /*on*/) override {}
  bool SetMode(int /*mode*/) override { return false; }
  bool SetPrior(int /*i*/, double /*value*/) override { return false; }
};

// Settings of `Base` that hand out ForeignPriors.
template <typename Base>
class ForeignPriorsSettings : public Base {
 public:
  explicit ForeignPriorsSettings(const tree_800::CoreSettings* core)
      : Base(core) {}
  // A clone has to keep the derived type. If it were made as a plain Base, it would hand out the
  // priors of Base and the test would no longer see ForeignPriors.
  tree_800::AlgSettings* Clone() const override {
    return new ForeignPriorsSettings(*this);
  }
  // Both overloads are overridden, so const and non-const access reach the same member. The member
  // is held by value: a copied settings object has its own, and the pointer is valid as long as
  // the settings are.
  const tree_800::Priors* GetPriors() const override { return &priors_; }
  tree_800::Priors* GetPriors() override { return &priors_; }

 private:
  ForeignPriors priors_;
};

TEST(PmmlExtensionTest, PriorsOfAnotherClassGiveEmptyList) {
  const auto metadata = Metadata();
  const tree_800::CoreSettingsImp core = Core();
  const ForeignPriorsSettings<tree_800::CCartSettings> cart(&core);
  const ForeignPriorsSettings<tree_800::QuestSettings> quest(&core);
  // Settings of code 4 that are not the QUEST settings.
  const tree_800::OtherAlgSettings other(4, &core);
  const tree_800::AlgSettings* const kCases[] = {&cart, &quest, &other};
  for (const tree_800::AlgSettings* settings : kCases) {
    // The empty priors element must be the last thing in X-TreeModel. What precedes it is left
    // open, so the same search works with or without an importance list.
    EXPECT_NE(GeneratePmml(*Tree(true, *settings), metadata.get())
                  .find("<X-Priors/>\n</X-TreeModel>"),
              std::string::npos)
        << "code " << settings->GetAlgorithm();
  }
}

// ---------------------------------------------------------------------------
// Node extensions.

std::string NodeStatsOf(const std::vector<std::pair<int, double>>& stored) {
  // Builds a three-node tree whose root rule carries just the given statistics and returns the
  // resulting X-NodeStats tag. In a classification tree the leaves write no such element, so the
  // first match belongs to the root, and the excerpt ends at the first ">".
  const auto settings = Settings(3);
  host::MemTree tree(true, *settings);
  host::MemNode* root = tree.CreateRoot(1);
  SetClsStatistics(*root, 2, 0, {2});
  tree_800::SplitRule rule = NominalRule(0, {{0}, {1}});
  for (const auto& [flag, value] : stored) {
    rule.GetImp()->SetStatistic(flag, value);
  }
  root->AddSplitRule(rule);
  SetClsStatistics(*tree.AddChild(root, 2), 1, 0, {1});
  SetClsStatistics(*tree.AddChild(root, 3), 1, 0, {1});
  return Excerpt(GeneratePmml(tree, Metadata().get()), "<X-NodeStats", ">");
}

// The attribute order is fixed by the writer, not by the order of storing: df1, adjusted p-value
// and chi-square go in, and chiSquare, adjPValue and df1 come out. A statistic that was not stored
// has no attribute, and infinities are written as "inf" or "-inf".
TEST(PmmlExtensionTest, NodeStatsInFixedOrder) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    std::vector<std::pair<int, double>> stored;
    const char* written;
  } kCases[] = {
      {{}, "<X-NodeStats/>"},
      // Stored in another order.
      {{{tree_800::kDf1, 2},
        {tree_800::kAdjustedPValue, 1.5e-10},
        {tree_800::kChiSquare, 30.25}},
       "<X-NodeStats chiSquare=\"30.25\" adjPValue=\"1.5e-10\" df1=\"2\"/>"},
      {{{tree_800::kDf2, 147},
        {tree_800::kPValue, 0.001},
        {tree_800::kDf1, 2},
        {tree_800::kFStats, 12.75}},
       "<X-NodeStats fStats=\"12.75\" pValue=\"0.001\" df1=\"2\" "
       "df2=\"147\"/>"},
      {{{tree_800::kAssociation, 0.875}, {tree_800::kImprovement, 0.0625}},
       "<X-NodeStats improvement=\"0.0625\" association=\"0.875\"/>"},
      {{{tree_800::kFStats, inf}}, "<X-NodeStats fStats=\"inf\"/>"},
      {{{tree_800::kLevenesF, inf}}, "<X-NodeStats levenesF=\"inf\"/>"},
      {{{tree_800::kLevenesF, 3.5}}, "<X-NodeStats levenesF=\"3.5\"/>"},
      {{{tree_800::kFStats, -inf}}, "<X-NodeStats fStats=\"-inf\"/>"},
      {{{tree_800::kChiSquare, inf}}, "<X-NodeStats chiSquare=\"inf\"/>"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(NodeStatsOf(c.stored), c.written);
  }
}

TEST(PmmlExtensionTest, NodeExtensionByKindOfTree) {
  const auto metadata = Metadata();
  // Classification: only nodes with children have one.
  const std::string classification =
      GeneratePmml(*Tree(true, *Settings(3)), metadata.get());
  // The tree has three nodes, and the root is the one with children, so exactly one X-Node is
  // expected. It stands between the Node tag and the predicate.
  EXPECT_EQ(treeout_pmml_test::Occurrences(classification, "<X-Node>"), 1u);
  EXPECT_NE(classification.find("<Node score=\"no\" recordCount=\"4\" id=\"1\" "
                                "defaultChild=\"2\">\n<Extension>\n<X-Node>\n"
                                "<X-NodeStats improvement=\"0.5\"/>\n"
                                "</X-Node>\n</Extension>\n<True/>\n"),
            std::string::npos);
  // The leaf's predicate follows its Node tag directly, which shows that there is no extension in
  // between.
  EXPECT_NE(classification.find("<Node score=\"no\" recordCount=\"3\" "
                                "id=\"2\">\n<CompoundPredicate "),
            std::string::npos);

  // Regression: every node, the statistics of the split after the mean.
  auto regression = Tree(false, *Settings(0));
  host::MemNode* root = regression->root();
  std::vector<std::unique_ptr<host::MemRegInfo>> infos;
  // The missing second value is written as stdDev "0", not as the missing-value number. The vector
  // holds unique_ptr elements, so it has to be moved into the node.
  infos.push_back(std::make_unique<host::MemRegInfo>(
      12.5, tree_800::SystemMissingValue(), 12.5));
  root->SetRegInfo(std::move(infos));
  std::vector<std::unique_ptr<host::MemRegInfo>> leaf;
  // Mean and third value differ on purpose for the check: the node is written with score "7" but
  // with mean "-0.5", so the score comes from the third value.
  leaf.push_back(std::make_unique<host::MemRegInfo>(-0.5, 0.0, 7));
  root->children()[1]->SetRegInfo(std::move(leaf));
  const std::string document = GeneratePmml(*regression, metadata.get());
  EXPECT_NE(document.find("<Node score=\"12.5\" recordCount=\"4\" id=\"1\" "
                          "defaultChild=\"2\">\n<Extension>\n<X-Node>\n"
                          "<X-RegInfo mean=\"12.5\" stdDev=\"0\"/>\n"
                          "<X-NodeStats improvement=\"0.5\"/>\n"
                          "</X-Node>\n</Extension>\n<True/>\n"),
            std::string::npos);
  EXPECT_NE(document.find("<Node score=\"1.5\" recordCount=\"3\" id=\"2\">\n"
                          "<Extension>\n<X-Node>\n"
                          "<X-RegInfo mean=\"1.5\" stdDev=\"0.5\"/>\n"
                          "</X-Node>\n</Extension>\n"),
            std::string::npos);
  EXPECT_NE(document.find("<Node score=\"7\" recordCount=\"1\" id=\"3\">\n"
                          "<Extension>\n<X-Node>\n"
                          "<X-RegInfo mean=\"-0.5\" stdDev=\"0\"/>\n"
                          "</X-Node>\n</Extension>\n"),
            std::string::npos);
}

}  // namespace
