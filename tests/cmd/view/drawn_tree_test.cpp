// The tree the picture and the page draw, read off PMML documents: values
// quoted by their fields' data types and shown by their labels, numbers of
// continuous fields rounded for the arrows and exact in the full
// condition, class shares, and the colours of the nodes.
#include "cmd/view/drawn_tree.h"

#include <gtest/gtest.h>

#include <string>

#include "cmd/view/node_colours.h"

namespace {

// A document whose root has one child with `predicate`, over fields of
// every kind: a string field, a coded field with a label, a continuous
// field.
std::string DictionaryPmml(const std::string& predicate) {
  return "<PMML><DataDictionary>"
         "<DataField name=\"s\" optype=\"categorical\" dataType=\"string\"/>"
         "<DataField name=\"c\" optype=\"ordinal\" dataType=\"double\">"
         "<Value value=\"1\" displayValue=\"Low\"/>"
         "<Value value=\"2\" displayValue=\"\"/></DataField>"
         "<DataField name=\"x\" optype=\"continuous\" dataType=\"double\"/>"
         "</DataDictionary><TreeModel><Node id=\"0\"><True/>"
         "<Node id=\"1\">" +
         predicate + "</Node></Node></TreeModel></PMML>";
}

// The sum of the red, green and blue of "#rrggbb".
int Lightness(const std::string& colour) {
  int sum = 0;
  for (int i = 1; i < 7; i += 2)
    sum += std::stoi(colour.substr(i, 2), nullptr, 16);
  return sum;
}

cmd::DrawnTree Read(const std::string& pmml) {
  cmd::DrawnTree tree;
  std::string error;
  EXPECT_TRUE(cmd::ReadDrawnTree(pmml, &tree, &error)) << error;
  return tree;
}

std::string Simple(const std::string& field, const std::string& op,
                   const std::string& value) {
  return "<SimplePredicate field=\"" + field + "\" operator=\"" + op +
         "\" value=\"" + value + "\"/>";
}

TEST(DrawnTreeTest, ValuesAreQuotedByTypeShownByLabelAndRoundedForReading) {
  struct Case {
    std::string predicate;
    const char* arrow;
    const char* full;
  };
  const Case kCases[] = {
      // Strings that read as numbers are strings all the same.
      {Simple("s", "equal", "infinity"), "s = \"infinity\"",
       "s = \"infinity\""},
      {Simple("s", "notEqual", "nan"), "s != \"nan\"", "s != \"nan\""},
      {"<SimpleSetPredicate field=\"s\" booleanOperator=\"isIn\">"
       "<Array type=\"string\">1e5 \"a b\" \"q\\\"t\"</Array>"
       "</SimpleSetPredicate>",
       "s in {\"1e5\", \"a b\", \"q\"t\"}",
       "s in {\"1e5\", \"a b\", \"q\"t\"}"},
      // A code by its label; one whose label is empty by its value.
      {Simple("c", "lessOrEqual", "1"), "c <= \"Low\"", "c <= 1 (\"Low\")"},
      {Simple("c", "greaterThan", "2"), "c > 2", "c > 2"},
      // Continuous numbers rounded on the arrow, exact in full.
      {Simple("x", "lessOrEqual", "28.078999999999997"), "x <= 28.08",
       "x <= 28.078999999999997"},
      {Simple("x", "greaterThan", "123456.75"), "x > 123457", "x > 123456.75"},
      // A field the dictionary lacks: its value's look decides.
      {Simple("u", "equal", "1e5") + "", "u = 1e5", "u = 1e5"},
      {Simple("u", "equal", "a"), "u = \"a\"", "u = \"a\""},
      // Surrogates: on the arrow the primary split alone.
      {"<CompoundPredicate booleanOperator=\"surrogate\">" +
           Simple("x", "lessOrEqual", "0.123456") + Simple("c", "equal", "1") +
           "<False/></CompoundPredicate>",
       "x <= 0.1235",
       "x <= 0.123456\nif unknown: c = 1 (\"Low\")\nif unknown: false"},
  };
  for (const Case& c : kCases) {
    const cmd::DrawnTree tree = Read(DictionaryPmml(c.predicate));
    ASSERT_EQ(tree.nodes.size(), 2u);
    EXPECT_EQ(tree.nodes[1].condition, c.arrow) << c.predicate;
    EXPECT_EQ(tree.nodes[1].fullCondition, c.full) << c.predicate;
    EXPECT_EQ(tree.nodes[0].condition, "");  // no arrow into the root
  }
}

TEST(DrawnTreeTest, ClassesSharesAndCountsOfANode) {
  const std::string pmml =
      "<PMML><DataDictionary>"
      "<DataField name=\"y\" displayName=\"Outcome\" optype=\"categorical\" "
      "dataType=\"double\"><Value value=\"0\" displayValue=\"No\"/>"
      "<Value value=\"1\" displayValue=\"Yes\"/>"
      "<Value value=\"9\" property=\"missing\"/></DataField>"
      "</DataDictionary><TreeModel functionName=\"classification\">"
      "<MiningSchema><MiningField name=\"y\" usageType=\"predicted\"/>"
      "</MiningSchema>"
      "<Node id=\"0\" score=\"1\" recordCount=\"40\"><True/>"
      "<ScoreDistribution value=\"0\" recordCount=\"10\"/>"
      "<ScoreDistribution value=\"1\" recordCount=\"30\"/>"
      "<Node id=\"1\" score=\"0\" recordCount=\"10\"><True/>"
      "<ScoreDistribution value=\"0\" recordCount=\"8\" probability=\"0.7\"/>"
      "<ScoreDistribution value=\"1\" recordCount=\"2\" probability=\"0.3\"/>"
      "</Node><Node id=\"2\" score=\"7\"><True/></Node>"
      "</Node></TreeModel></PMML>";
  const cmd::DrawnTree tree = Read(pmml);
  EXPECT_EQ(tree.targetLabel, "Outcome");
  ASSERT_EQ(tree.nodes.size(), 3u);
  // The missing value is no class; a prediction the dictionary lacks is.
  ASSERT_EQ(tree.classes.size(), 3u);
  EXPECT_EQ(tree.classes[0].label, "No");
  EXPECT_EQ(tree.classes[2].label, "7");
  EXPECT_EQ(tree.nodes[0].prediction, "Yes");
  EXPECT_EQ(tree.nodes[0].probabilities,
            (std::vector<double>{0.25, 0.75, 0}));  // from the counts
  EXPECT_EQ(tree.nodes[1].probabilities,
            (std::vector<double>{0.7, 0.3, 0}));  // as the document says
  EXPECT_TRUE(tree.nodes[2].probabilities.empty());
  EXPECT_EQ(tree.nodes[0].descendants, 2u);
  EXPECT_EQ(tree.nodes[2].depth, 1);

  // Filled with the predicted class's hue, paler as its share falls.
  const cmd::NodeColours colours(tree);
  EXPECT_NE(colours.Fill(tree.nodes[0]), colours.Fill(tree.nodes[1]));
  cmd::DrawnNode pure = tree.nodes[0];
  pure.probabilities = {0, 1, 0};
  EXPECT_EQ(colours.Fill(pure), cmd::NodeColours::ClassHue(1));
  cmd::DrawnNode even = pure;
  even.probabilities = {1.0 / 3, 1.0 / 3, 1.0 / 3};
  // No class leads: the palest tint of the hue, still not white.
  EXPECT_GT(Lightness(colours.Fill(even)),
            Lightness(colours.Fill(tree.nodes[0])));
  EXPECT_GT(Lightness(colours.Fill(tree.nodes[0])),
            Lightness(colours.Fill(pure)));
  EXPECT_LT(Lightness(colours.Fill(even)), 3 * 255);
}

TEST(DrawnTreeTest, RegressionNodesAreColouredOnOneScaleOfTheirMeans) {
  const std::string pmml =
      "<PMML><TreeModel functionName=\"regression\">"
      "<Node id=\"0\" score=\"20\"><Extension><X-Node>"
      "<X-RegInfo mean=\"20\" stdDev=\"4\"/></X-Node></Extension><True/>"
      "<Node id=\"1\" score=\"10\"><True/></Node>"
      "<Node id=\"2\" score=\"40\"><True/></Node></Node></TreeModel></PMML>";
  const cmd::DrawnTree tree = Read(pmml);
  ASSERT_EQ(tree.nodes.size(), 3u);
  EXPECT_FALSE(tree.classification);
  EXPECT_EQ(tree.nodes[0].prediction, "20");
  EXPECT_EQ(tree.nodes[0].stdDev, 4);
  const cmd::NodeColours colours(tree);
  EXPECT_EQ(colours.ScaleLow(), 10);
  EXPECT_EQ(colours.ScaleHigh(), 40);
  EXPECT_EQ(colours.Fill(tree.nodes[1]), cmd::NodeColours::ScaleFill(0));
  EXPECT_EQ(colours.Fill(tree.nodes[2]), cmd::NodeColours::ScaleFill(1));
  EXPECT_EQ(colours.Fill(tree.nodes[0]), cmd::NodeColours::ScaleFill(1.0 / 3));
}

}  // namespace
