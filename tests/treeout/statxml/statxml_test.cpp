// The StatXML summary: the whole document, build parameters, the counts it
// takes from the tree and from the adapter's last PMML document.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/tree_builders.h"
#include "tests/treeout/pmml/pmml_test_support.h"
#include "treeout/host/mem_tree.h"
#include "treeout/metadata/model_metadata.h"
#include "treeout/metadata/variable.h"
#include "treeout/pmml_output_adapter.h"

namespace {

using mdt_800::Variable;
using treeout_pmml_test::Excerpt;
using treeout_pmml_test::Field;
using treeout_pmml_test::GeneratePmml;
using treeout_pmml_test::GenerateStatXml;
using treeout_test::NominalRule;
using treeout_test::SetClsStatistics;
using treeout_test::SettingsWithChoices;

// Holds the line breaks on both sides of the root tag, so the first child element can be appended
// directly when a whole document is compared.
constexpr char kRoot[] =
    "\n<StatXML xmlns=\"http://treeout.org/StatXML\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" version=\"1.0\" "
    "xsi:schemaLocation=\"http://treeout.org/StatXML "
    "http://treeout.org/StatXML/StatXML_7.0.xsd\">\n";

// Fields a and b are predictors 0 and 1, the indexes the split rules in Tree refer to. The
// target's name contains angle brackets, so each document that prints it also checks escaping.
std::unique_ptr<mdt_800::ModelMetadata> Metadata() {
  return std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{Field("a", "", global_800::kNominal),
                            Field("b", "", global_800::kNominal)},
      Field("risk <level>", "", global_800::kNominal));
}

// A root of `count` records; with `split`, two leaves split on predictor 1
// with a surrogate on predictor 0.
std::unique_ptr<host::MemTree> Tree(double count, bool split) {
  auto tree =
      std::make_unique<host::MemTree>(true, *SettingsWithChoices(3, {0, 0}));
  host::MemNode* root = tree->CreateRoot(1);
  SetClsStatistics(*root, count, 0, {count});
  // Each leaf gets one record whatever `count` is, so the leaves need not add up to the root.
  // Tree(10, true) is expected to report 10, not 2, which shows that the total comes from the
  // root. The two rules use different predictors, so counting both gives 2.
  if (split) {
    root->AddSplitRule(NominalRule(1, {{0}, {1}}));
    root->AddSurrogate(NominalRule(0, {{0}, {1}}));
    SetClsStatistics(*tree->AddChild(root, 2), 1, 0, {1});
    SetClsStatistics(*tree->AddChild(root, 3), 1, 0, {1});
  }
  return tree;
}

// Takes the numbers as the exact text expected, such as "12.5", and ends without a line break, so
// the caller adds whatever follows.
std::string Summary(const char* totalFreq, const char* predictors,
                    const char* modelSize) {
  return std::string("<Counts totalFreq=\"") + totalFreq +
         "\"/>\n<Statistic name=\"predictors\" value=\"" + predictors +
         "\"/>\n<Statistic name=\"modelSize\" value=\"" + modelSize + "\"/>";
}

// No setter and no PMML run precedes this call, so the model ID 12345, the empty algorithm name
// and the predictor count of 0 are what an adapter starts with. The temporaries for tree and
// metadata live until the end of the full expression, which covers the call.
TEST(StatXmlTest, WritesDocumentOfFreshAdapter) {
  TreeOut_800::PMMLOutputAdapter adapter;
  EXPECT_EQ(GenerateStatXml(adapter, *Tree(150, false), Metadata().get()),
            std::string(kRoot) +
                "<BuildSettings count=\"0\"/>\n"
                "<PMMLModel modelID=\"12345\" modelType=\"TreeModel\">\n"
                "<PredictiveSummary targetField=\"risk &lt;level&gt;\" "
                "dataUsage=\"training\" algorithmName=\"\">\n" +
                Summary("150", "0", "1") +
                "\n</PredictiveSummary>\n"
                "</PMMLModel>\n"
                "</StatXML>");
}

TEST(StatXmlTest, WritesParametersInKeyOrderEscaped) {
  TreeOut_800::PMMLOutputAdapter adapter;
  adapter.SetAlgorithmName("C&RT");
  adapter.SetRandomNumber(-7);
  // The map orders its keys by character code, not alphabetically: "B" comes before "a", then "b",
  // although they are listed here in another order.
  const std::map<std::string, std::string> parameters = {
      {"b", "2"}, {"a", "1"}, {"B", "x < \"y\""}};
  // The tree splits, yet the expected predictor count is 0 because this adapter has written no
  // PMML. The model size of 3 is the root plus two leaves.
  const std::string document =
      GenerateStatXml(adapter, *Tree(12.5, true), Metadata().get(), parameters);
  EXPECT_EQ(Excerpt(document, "<BuildSettings", "</PredictiveSummary>"),
            "<BuildSettings count=\"3\">\n"
            "<Parameter name=\"B\" value=\"x &lt; &quot;y&quot;\"/>\n"
            "<Parameter name=\"a\" value=\"1\"/>\n"
            "<Parameter name=\"b\" value=\"2\"/>\n"
            "</BuildSettings>\n"
            "<PMMLModel modelID=\"-7\" modelType=\"TreeModel\">\n"
            "<PredictiveSummary targetField=\"risk &lt;level&gt;\" "
            "dataUsage=\"training\" algorithmName=\"C&amp;RT\">\n" +
                Summary("12.5", "0", "3") + "\n</PredictiveSummary>");
}

// All calls share one adapter, and their order matters: each GeneratePmml replaces the predictor
// list that later StatXML calls report, while total and model size follow the tree passed in.
TEST(StatXmlTest, ReportsPredictorsOfLastPmmlDocument) {
  const auto metadata = Metadata();
  const auto split = Tree(10, true);
  const auto rootOnly = Tree(4, false);
  TreeOut_800::PMMLOutputAdapter adapter;
  // Excerpt includes its end marker in the result, so the expected text must carry it too.
  const std::string kEnd = "\n</PredictiveSummary>";
  const auto summary = [&](const host::MemTree& tree) {
    const std::string document = GenerateStatXml(adapter, tree, metadata.get());
    return Excerpt(document, "<Counts", "\n</PredictiveSummary>");
  };
  GeneratePmml(adapter, *split, metadata.get(), tree_800::kTestSample);
  // Both the primary's and the surrogate's predictor; the record count of
  // the learning sample whatever sample the PMML reported.
  EXPECT_EQ(summary(*split), Summary("10", "2", "3") + kEnd);
  // The list of the last PMML document, whichever tree StatXML is given.
  EXPECT_EQ(summary(*rootOnly), Summary("4", "2", "1") + kEnd);
  // Repeating the call gives the same count, so writing StatXML does not use up the list.
  EXPECT_EQ(summary(*rootOnly), Summary("4", "2", "1") + kEnd);
  // A tree without splits leaves an empty list, so the split tree then reports 0 predictors while
  // its model size is still 3.
  GeneratePmml(adapter, *rootOnly, metadata.get());
  EXPECT_EQ(summary(*split), Summary("10", "0", "3") + kEnd);
}

TEST(StatXmlTest, TreeWithoutRootReportsZeroCounts) {
  // CreateRoot is not called, so there is no node to take statistics from, and the three counts
  // must still be written as 0 rather than left out.
  const host::MemTree empty(true, *SettingsWithChoices(3, {}));
  TreeOut_800::PMMLOutputAdapter adapter;
  EXPECT_NE(GenerateStatXml(adapter, empty, Metadata().get())
                .find(Summary("0", "0", "0")),
            std::string::npos);
}

}  // namespace
