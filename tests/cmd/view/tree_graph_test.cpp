// The tree's Graphviz graph (--dot): the conditions taken from PMML
// predicates, the quoting Graphviz reads back, and the graphs of the shipped
// examples rendered by dot and checked against the model files' trees.
#include "cmd/view/tree_graph.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/cmd/command_runner.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using treeout_test::CommandResult;
using treeout_test::RunCommand;

// A TreeModel whose root has one child Node with `predicate`, its default
// child when `isDefault`.
std::string OneChildPmml(const std::string& predicate, bool isDefault = false) {
  // The first literal is wrapped in std::string because two plain C strings cannot be joined with
  // +. The child's id is fixed at "1", which is what defaultChild and the arrow looked up by
  // EdgeLabel rely on.
  return std::string(
             "<PMML><TreeModel>"
             "<Node id=\"0\" score=\"a\" recordCount=\"10\"") +
         (isDefault ? " defaultChild=\"1\"" : "") +
         "><True/><Node id=\"1\" score=\"b\" recordCount=\"4\">" + predicate +
         "</Node></Node></TreeModel></PMML>";
}

// The graph's only arrow label, as written in the graph (escapes kept).
std::string EdgeLabel(const std::string& pmml) {
  std::ostringstream out;
  std::string error;
  // EXPECT is used because gtest's ASSERT macros only work in functions returning void. After a
  // failure the search below still yields a text to compare.
  EXPECT_TRUE(cmd::WriteTreeGraph(pmml, out, &error)) << error;
  const std::string graph = out.str();
  const std::string arrow = "\"n0\" -> \"n1\" [label=\"";
  const std::size_t start = graph.find(arrow);
  // This text equals no expected condition, so a missing arrow fails the caller's comparison with
  // a readable message.
  if (start == std::string::npos) return "(no arrow)";
  const std::size_t from = start + arrow.size();
  // The search is for the quote together with the bracket, semicolon and line break, since a label
  // can hold escaped quotes of its own, as in c = \"a b\", and a lone quote would cut it short.
  return graph.substr(from, graph.find("\"];\n", from) - from);
}

// Field and value go into the XML as they are, so a caller has to pass special characters already
// escaped, such as &quot; for a quote.
std::string Simple(const std::string& field, const std::string& op,
                   const std::string& value = "") {
  std::string text =
      "<SimplePredicate field=\"" + field + "\" operator=\"" + op + "\"";
  // An empty value leaves the attribute out, which is the form isMissing and isNotMissing take. A
  // comparison with an empty string can therefore not be built here.
  if (!value.empty()) text += " value=\"" + value + "\"";
  return text + "/>";
}

// The children are ready XML texts joined by the caller, so calls can nest. Their order counts for
// "surrogate", where the first child is the primary predicate.
std::string Compound(const std::string& op, const std::string& children) {
  return "<CompoundPredicate booleanOperator=\"" + op + "\">" + children +
         "</CompoundPredicate>";
}

TEST(TreeGraphTest, ConditionIsThePrimaryPredicateWithoutItsNeutralParts) {
  struct Case {
    const char* label;
    std::string predicate;
    std::string expected;
    bool isDefault = false;
  };
  // These two are shared by several cases below: a guard against missing values, and a set
  // predicate whose array item is written without quotes.
  const std::string isNot = Simple("x", "isNotMissing");
  const std::string set =
      "<SimpleSetPredicate field=\"c\" booleanOperator=\"isNotIn\">"
      "<Array type=\"string\">a</Array></SimpleSetPredicate>";
  // The expected texts are in the graph's escaped form: "\\n" is a backslash and an n, and "\\\""
  // is a backslash and a quote. In the first case, "surrogate" keeps only its first child, the
  // "and" in it drops its True, and the single part left reads "x <= 1" with no operator.
  const Case kCases[] = {
      {"surrogates left out, closing False",
       Compound("surrogate",
                Compound("and", "<True/>" + Simple("x", "lessOrEqual", "1")) +
                    Compound("or", Simple("y", "equal", "k") + "<False/>") +
                    "<False/>"),
       "x <= 1"},
      {"the parent's default child",
       Compound("surrogate", Simple("x", "greaterThan", "1.5") + "<True/>"),
       "x > 1.5\\n(default if unknown)", true},
      // Unnamed categories routed as missing values: "taking or (passing
      // and onward)", or the taking condition alone.
      {"routed as missing: what the primary split passes on left out",
       Compound(
           "or",
           Compound("and", isNot + Simple("x", "lessOrEqual", "2")) +
               Compound(
                   "and",
                   Simple("x", "isMissing") +
                       Compound("or",
                                Compound("and",
                                         Simple("y", "isNotMissing") +
                                             Simple("y", "greaterThan", "1")) +
                                    Compound("and", Simple("y", "isMissing") +
                                                        "<True/>")))),
       "x is not missing\\nand x <= 2"},
      {"routed as missing: a missing-value branch takes the rest",
       Compound("or", Simple("c", "isMissing") + set),
       "c is missing\\nor c not in {\\\"a\\\"}"},
      {"a missing-value branch, a part of the outermost or to a line",
       Compound("surrogate",
                Compound("or", Simple("x", "isMissing") +
                                   Simple("x", "lessOrEqual", "2")) +
                    "<False/>"),
       "x is missing\\nor x <= 2"},
      {"nested compounds of another operator in parentheses",
       Compound("and", isNot + Compound("or", Simple("c", "equal", "a b") +
                                                  Simple("c", "equal", "7"))),
       "x is not missing\\nand (c = \\\"a b\\\" or c = 7)"},
      {"a compound of the same operator is flattened",
       Compound("and",
                Simple("x", "greaterThan", "1") +
                    Compound("and", Simple("x", "lessThan", "3") + "<True/>")),
       "x > 1\\nand x < 3"},
      {"nothing but neutral parts", Compound("and", "<True/><True/>"), "true"},
      {"a set predicate",
       "<SimpleSetPredicate field=\"c\" booleanOperator=\"isNotIn\">"
       "<Array type=\"string\">\"a\" \"b\"</Array></SimpleSetPredicate>",
       "c not in {\\\"a\\\", \\\"b\\\"}"},
      {"a child's True", "<True/>", "true"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(EdgeLabel(OneChildPmml(c.predicate, c.isDefault)), c.expected)
        << c.label;
  }
}

TEST(TreeGraphTest, WritesNothingForWhatIsNotAPmmlDocument) {
  // An empty text, elements left unclosed, and a well-formed document with another root element
  // are each refused.
  const char* const kDocuments[] = {"", "<PMML><TreeModel>",
                                    "<Other><TreeModel/></Other>"};
  for (const char* document : kDocuments) {
    std::ostringstream out;
    std::string error;
    EXPECT_FALSE(cmd::WriteTreeGraph(document, out, &error)) << document;
    EXPECT_NE(error.find("PMML document of the graph"), std::string::npos)
        << error;
    // The stream has to stay untouched on failure, so a refused document leaves no half-written
    // graph behind.
    EXPECT_EQ(out.str(), "");
  }
}

TEST(TreeGraphTest, ATreeWithoutARootIsAnEmptyGraph) {
  std::ostringstream out;
  std::string error;
  // A PMML root with no TreeModel counts as success, unlike the documents of the previous test.
  // The output is a graph without nodes.
  ASSERT_TRUE(cmd::WriteTreeGraph("<PMML version=\"4.3\"/>", out, &error));
  EXPECT_EQ(out.str().find("\"n0\""), std::string::npos) << out.str();
  // 15 is the length of the opening line, its line break included.
  EXPECT_EQ(out.str().substr(0, 15), "digraph tree {\n");
}

TEST(TreeGraphTest, TakesADeepChainWithoutRecursion) {
  // A function calling itself once per level would need 100,000 nested frames here, enough to risk
  // running out of stack. The depth has to stay large for the test to mean anything.
  constexpr int kDepth = 100000;
  std::string pmml = "<PMML><TreeModel>";
  for (int i = 0; i < kDepth; ++i) {
    pmml += "<Node id=\"" + std::to_string(i) + "\"><True/>";
  }
  // The closing tags come after all the opening ones, so each node is the child of the one before
  // it. Ids run from 0 to 99999, which makes n99998 -> n99999 the last arrow.
  for (int i = 0; i < kDepth; ++i) pmml += "</Node>";
  pmml += "</TreeModel></PMML>";
  std::ostringstream out;
  std::string error;
  ASSERT_TRUE(cmd::WriteTreeGraph(pmml, out, &error)) << error;
  EXPECT_NE(out.str().find("\"n99998\" -> \"n99999\""), std::string::npos);
}

// Files of one test in a temporary folder.
class TreeGraphCommandTest : public treeout_test::TempFolderTest {
 protected:
  TreeGraphCommandTest() : TempFolderTest("tree_graph") {}

  // `dot -T<format>` of `graph`; fails the test when dot does.
  std::string Dot(const fs::path& graph, const std::string& format) const {
    const CommandResult result =
        RunCommand(TREEOUT_DOT, {"-T" + format, graph.string()}, dir_);
    // A failure is recorded but the output is still returned, since a function with a result
    // cannot use ASSERT.
    EXPECT_EQ(result.status, 0) << result.err;
    return result.out;
  }

  // The graph as dot reads it: node labels by Graphviz id, arrows as
  // (tail, head) ids with their labels, line breaks as "\n".
  struct ReadGraph {
    // Keys are the numbers dot gives the nodes, not the model's node ids. Tests get from one to
    // the other through the first line of a label, "Node <id>".
    std::map<int, std::string> nodes;
    std::map<std::pair<int, int>, std::string> arrows;
    std::map<int, std::string> fills;
    std::string legend;  // its HTML-like label
  };
  ReadGraph Read(const fs::path& graph) const {
    // In this JSON form each node carries a number, _gvid, and each edge names its ends by those
    // numbers, so both maps share one set of keys.
    const Json json = Json::parse(Dot(graph, "json0"));
    // dot hands a label's line break back as two characters, a backslash and an n. They become one
    // real line break here, and other escapes stay as they are.
    const auto text = [](const Json& object) {
      const std::string label = object.value("label", "");
      std::string read;
      for (std::size_t i = 0; i < label.size(); ++i) {
        // At the last character compare() sees only one character, so the test is false there and
        // nothing is read past the end.
        const bool lineBreak = label.compare(i, 2, "\\n") == 0;
        read += lineBreak ? '\n' : label[i];
        // Steps over the n, which belongs to the break just added.
        if (lineBreak) ++i;
      }
      return read;
    };
    ReadGraph read;
    for (const Json& node : json.value("objects", Json::array())) {
      if (node.contains("nodes")) continue;  // the legend's rank subgraph
      // The legend is taken out before the maps are filled, so the size of nodes counts the tree's
      // boxes alone.
      if (node.value("name", "") == "legend") {
        read.legend = node.value("label", "");
        continue;
      }
      read.nodes[node.at("_gvid").get<int>()] = text(node);
      read.fills[node.at("_gvid").get<int>()] = node.value("fillcolor", "");
    }
    // The empty array stands in when there are no edges, as in a graph cut down to its root by
    // --dot-depth 0.
    for (const Json& edge : json.value("edges", Json::array())) {
      read.arrows[{edge.at("tail").get<int>(), edge.at("head").get<int>()}] =
          text(edge);
    }
    return read;
  }
};

TEST_F(TreeGraphCommandTest, QuotesWhatGraphvizWouldReadOtherwise) {
  const fs::path graph = dir_ / "quoted.dot";
  const std::string pmml =
      OneChildPmml(Simple("a&quot;b\\c", "equal", "line&#10;break \\N"));
  std::ostringstream out;
  std::string error;
  ASSERT_TRUE(cmd::WriteTreeGraph(pmml, out, &error)) << error;
  treeout_test::WriteFile(graph.string(), out.str());
  const ReadGraph read = Read(graph);
  // The size is asserted first because begin() of an empty map must not be dereferenced.
  ASSERT_EQ(read.arrows.size(), 1u);
  // dot keeps the backslash escapes of a label and resolves \".
  EXPECT_EQ(read.arrows.begin()->second, "a\"b\\\\c = \"line\nbreak \\\\N\"");
}

// What the model file says of a node: id, count and the prediction the
// documents show (a classification tree's code decoded by the target's
// encoder, then read through its value labels).
struct ModelNode {
  std::string id;
  double count = 0;
  std::string prediction;  // a class's label
  // NaN marks a classification node, and ExpectNodeLabel picks the kind of its second line by it.
  double value = NAN;      // a regression node's mean
};

// A count is either a plain number or an array. Of an array the first entry is used, both for a
// node and for the root its share is taken of.
Json FirstCount(const Json& count) {
  return count.is_array() ? count.at(0) : count;
}

// Works out the expected prediction from the model file alone, without the program's own code, so
// that both have to agree independently.
ModelNode Describe(const Json& node, const Json& target) {
  ModelNode described{std::to_string(node.at("id").get<long long>()),
                      FirstCount(node.at("count")).get<double>(), "", NAN};
  // A regression node needs no decoding, so it returns before the class lookup, with the
  // prediction left empty.
  if (node.contains("reg")) {
    described.value = node.at("reg").at("mean").get<double>();
    return described;
  }
  // This is a copy, not a reference, because the two lookups below replace it: first the code by
  // its category, then the category by its label.
  Json predicted = node.at("cls").at("predicted");
  // Each entry pairs a code with a list of groups, and the first item of the first group is taken
  // as the category.
  for (const Json& entry : target.at("encoder").at("decode")) {
    if (entry.at(0) == predicted)
      predicted = entry.at(1).at(0).at("items").at(0);
  }
  // Labels are looked up by the decoded category, so this has to follow the decoding. The list may
  // be absent, and a category without a label keeps its own value.
  for (const Json& label : target.value("valueLabels", Json::array())) {
    if (label.at(0) == predicted) predicted = label.at(1);
  }
  // dump() would put quotes around a string, so strings are taken directly and only other values,
  // such as a number, are dumped.
  described.prediction =
      predicted.is_string() ? predicted.get<std::string>() : predicted.dump();
  return described;
}

// The label a node should have, checked line by line: the id, the
// prediction, and the count with the share of the root's count, numbers
// as numbers.
void ExpectNodeLabel(const std::string& label, const ModelNode& node,
                     double rootCount) {
  std::vector<std::string> lines;
  std::istringstream in(label);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Asserted because lines[1] and back() are read below. Lines between the prediction and the
  // count, such as class shares or "sd 6.68", are not checked here.
  ASSERT_GE(lines.size(), 3u) << label;
  EXPECT_EQ(lines.front(), "Node " + node.id);
  if (std::isnan(node.value)) {
    EXPECT_EQ(lines[1], node.prediction) << label;
  } else {
    // rfind with position 0 tests for a prefix. The 5 below is the length of "mean ".
    ASSERT_EQ(lines[1].rfind("mean ", 0), 0u) << label;
    // The label is rounded for reading, so the mean may differ by a thousandth of its size. For a
    // mean near 45.58 that allows about 0.046.
    EXPECT_NEAR(std::stod(lines[1].substr(5)), node.value,
                1e-3 * std::fabs(node.value))
        << label;
  }
  const std::string& counts = lines.back();  // "n = 553 · 22.4%"
  ASSERT_EQ(counts.rfind("n = ", 0), 0u) << label;
  // stod stops at the first character that is not part of a number, so "553 · 22.4%" reads as 553.
  EXPECT_DOUBLE_EQ(std::stod(counts.substr(4)), node.count) << label;
  const std::size_t dot = counts.find(" · ");
  ASSERT_NE(dot, std::string::npos) << label;
  // The middle dot takes more than one byte in UTF-8, so the separator's size is computed, not
  // written as 3. One decimal is off by at most 0.05: 553 of 2464 is 22.443%, shown as 22.4.
  EXPECT_NEAR(std::stod(counts.substr(dot + std::string(" · ").size())),
              100 * node.count / rootCount, 0.05)
      << label;
}

TEST_F(TreeGraphCommandTest, ExamplesRenderWithTheNodesAndArrowsOfTheirTrees) {
  // Arrows (parent id, child id) whose conditions are written out: a
  // default child, a missing-value branch and its sibling, categories by
  // their labels; and whole boxes of one node of each.
  struct Example {
    std::map<std::pair<std::string, std::string>, std::string> conditions;
    std::pair<std::string, std::string> box;  // id and label
    std::vector<std::string> legend;          // parts of its label
  };
  // The key is the model file's name without its extension. Conditions are looked up by the
  // model's node ids and are in the form Read returns, with real line breaks and plain quotes.
  const std::map<std::string, Example> kExamples = {
      {"cart_housing",
       {{{{"0", "1"}, "Rooms <= 6.941\n(default if unknown)"},
         {{"1", "3"},
          "Low_status is missing\nor Low_status <= 14.4\n(default if "
          "unknown)"},
         {{"1", "4"}, "Low_status is not missing\nand Low_status > 14.4"},
         {{"4", "10"}, "River = \"Yes\""}},
        {"8", "Node 8\nmean 45.58\nsd 6.68\nn = 5 · 1%"},
        {"<B>Median value of homes ($1000s)</B>: mean", ">14.53<", ">45.58<"}}},
      {"chaid_credit",
       {{{{"0", "1"}, "Income <= \"Low\""},
         {{"0", "2"},
          "Income > \"Low\"\nand Income <= \"Medium\"\n(default if unknown)"},
         {{"1", "5"}, "Credit_cards = \"Less than 5\""},
         {{"6", "11"},
          "Education is not missing\nand (Education = \"College\" or "
          "Education = \"Graduate\")"},
         {{"3", "8"}, "Age is not missing\nand Age <= 28.08"}},
        {"1", "Node 1\nBad\nBad 82.1% · Good 17.9%\nn = 553 · 22.4%"},
        {"<B>Credit rating</B>: predicted class", ">Bad<", ">Good<"}}},
      {"quest_iris",
       {{{{"0", "2"}, "Petal_length > 2.086\n(default if unknown)"}},
        {"3",
         "Node 3\nIris versicolor\nIris setosa 0%\nIris versicolor 90.7%\n"
         "Iris virginica 9.3%\nn = 54 · 36%"},
        {"<B>Species</B>: predicted class", ">Iris setosa<"}}},
  };
  for (const auto& [name, example] : kExamples) {
    SCOPED_TRACE(name);
    const fs::path model =
        fs::path(TREEOUT_EXAMPLES_DIR) / (name + std::string(".json"));
    const fs::path graph = dir_ / (name + ".dot");
    const CommandResult run = RunCommand(
        TREEOUT_CMD_PATH, {"--dot", graph.string(), model.string()}, dir_);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");  // --dot is a document option: no PMML to stdout
    // Rendering to SVG shows that dot can draw the graph, beyond reading it as JSON.
    EXPECT_NE(Dot(graph, "svg").find("<svg"), std::string::npos);

    const ReadGraph read = Read(graph);
    std::map<std::string, int> graphIdOf;
    for (const auto& [graphId, label] : read.nodes) {
      // The first line of a label, such as "Node 8", leads back to dot's number for the box.
      graphIdOf[label.substr(0, label.find('\n'))] = graphId;
    }
    // Every node of the model once, with its label; an arrow from each
    // parent to each of its children and no other.
    const Json file = Json::parse(treeout_test::ReadFile(model.string()));
    const Json& target = file.at("metadata").at("target");
    const double rootCount =
        FirstCount(file.at("tree").at("root").at("count")).get<double>();
    std::set<std::pair<int, int>> expectedArrows;
    // The walk keeps its own stack of pointers into file, which must stay alive and unchanged
    // until the walk ends.
    std::vector<const Json*> pending{&file.at("tree").at("root")};
    std::size_t nodes = 0;
    while (!pending.empty()) {
      // The reference is to the node inside file, not to the stack's entry, so it stays valid
      // after pop_back.
      const Json& node = *pending.back();
      pending.pop_back();
      ++nodes;
      const ModelNode described = Describe(node, target);
      const auto found = graphIdOf.find("Node " + described.id);
      // Asserted because found is dereferenced below.
      ASSERT_NE(found, graphIdOf.end()) << "node " << described.id;
      ExpectNodeLabel(read.nodes.at(found->second), described, rootCount);
      // Seven characters is the length of a colour written as #rrggbb. A box without a fill gives
      // an empty text and fails.
      EXPECT_EQ(read.fills.at(found->second).size(), 7u);
      if (!node.contains("children")) continue;
      for (const Json& child : node.at("children")) {
        const std::string childId =
            std::to_string(child.at("id").get<long long>());
        // at() throws when the child has no box, which also fails the test.
        expectedArrows.insert({found->second, graphIdOf.at("Node " + childId)});
        pending.push_back(&child);
      }
    }
    // Each model node was found above, so an equal count means that the graph has no box beyond
    // them.
    EXPECT_EQ(read.nodes.size(), nodes);
    std::set<std::pair<int, int>> arrows;
    for (const auto& [ends, label] : read.arrows) arrows.insert(ends);
    // Comparing whole sets catches a missing arrow as well as one too many.
    EXPECT_EQ(arrows, expectedArrows);
    for (const auto& [ends, condition] : example.conditions) {
      EXPECT_EQ(read.arrows.at({graphIdOf.at("Node " + ends.first),
                                graphIdOf.at("Node " + ends.second)}),
                condition)
          << ends.first << " -> " << ends.second;
    }
    EXPECT_EQ(read.nodes.at(graphIdOf.at("Node " + example.box.first)),
              example.box.second);
    for (const std::string& part : example.legend) {
      EXPECT_NE(read.legend.find(part), std::string::npos)
          << part << " in " << read.legend;
    }
  }
}

// A box's lines as --dot-stats asks, and the nodes below --dot-depth left
// out, with the count of what is below said in the last box drawn.
TEST_F(TreeGraphCommandTest, DepthAndStatisticsShapeTheBoxes) {
  const fs::path model = fs::path(TREEOUT_EXAMPLES_DIR) / "chaid_credit.json";
  struct Case {
    std::vector<std::string> options;
    std::map<std::string, std::string> boxes;  // by id line
    // The number of boxes expected in the drawing, not in the model.
    std::size_t nodes;
  };
  // The tree has 12 nodes. Depth 1 keeps the root and its three children, so 4 boxes, and depth 0
  // keeps the root with 11 below it. Depth 9 is deeper than the tree, so all 12 are drawn and no
  // box gets a "below" line. "id" is in each list because the boxes are found by their id line.
  const Case kCases[] = {
      {{"--dot-depth", "1", "--dot-stats", "id,percent"},
       {{"Node 1", "Node 1\n22.4%\n+ 2 nodes below"},
        {"Node 3", "Node 3\n35.6%\n+ 2 nodes below"}},
       4},
      {{"--dot-depth", "0", "--dot-stats", "id,count"},
       {{"Node 0", "Node 0\nn = 2464\n+ 11 nodes below"}},
       1},
      {{"--dot-stats", "id,prediction"},
       {{"Node 10", "Node 10\nBad"}, {"Node 9", "Node 9\nGood"}},
       12},
      {{"--dot-depth", "9", "--dot-stats", "id,distribution"},
       {{"Node 8", "Node 8\nBad 58.8% · Good 41.2%"}},
       12},
  };
  for (const Case& c : kCases) {
    // The second option text differs from case to case, so it is enough to tell which one failed.
    SCOPED_TRACE(c.options[1]);
    const fs::path graph = dir_ / "shaped.dot";
    std::vector<std::string> args{"--dot", graph.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(model.string());
    const CommandResult run = RunCommand(TREEOUT_CMD_PATH, args, dir_);
    ASSERT_EQ(run.status, 0) << run.err;
    const ReadGraph read = Read(graph);
    EXPECT_EQ(read.nodes.size(), c.nodes);
    std::map<std::string, std::string> byId;
    for (const auto& [graphId, label] : read.nodes) {
      byId[label.substr(0, label.find('\n'))] = label;
    }
    // A box that was not drawn gives an empty text here, so it fails as a mismatch and the loop
    // goes on.
    for (const auto& [id, box] : c.boxes) EXPECT_EQ(byId[id], box);
  }
}

// A scoring form of the run shapes the PMML predicates, and so the graph:
// with unnamed categories routed as missing values the surrogates sit
// inside the condition, and the graph still shows the primary split alone.
TEST_F(TreeGraphCommandTest, ShowsThePrimarySplitInTheRunsScoringForm) {
  Json model = Json::parse(treeout_test::ReadFile(
      (fs::path(TREEOUT_EXAMPLES_DIR) / "chaid_credit.json").string()));
  // Node 6 splits on Education and now leaves "Graduate" unnamed.
  Json* node6 =
      &model.at("tree").at("root").at("children").at(1).at("children").at(0);
  ASSERT_EQ(node6->at("id"), 6);
  Json& split = node6->at("splits").at(0);
  // Each inner list holds the category indexes sent to one child: 0, "High school", to node 10 and
  // 1, "College", to node 11. Index 2, "Graduate", is now in neither.
  split["branches"] = Json::parse("[[0], [1]]");
  split.erase("missingBranch");
  const fs::path file = dir_ / "unnamed.json";
  treeout_test::WriteFile(file, model.dump());
  const fs::path graph = dir_ / "unnamed.dot";
  const fs::path pmml = dir_ / "unnamed.pmml";
  // Both outputs come from one run, so the predicate and the arrow label compared below describe
  // the same scoring form.
  const CommandResult run =
      RunCommand(TREEOUT_CMD_PATH,
                 {"--unnamed-category-as-missing", "--pmml", pmml.string(),
                  "--dot", graph.string(), file.string()},
                 dir_);
  ASSERT_EQ(run.status, 0) << run.err;
  // The form is that of the option: no surrogate predicate at node 10.
  const std::string document = treeout_test::ReadFile(pmml);
  const std::size_t node10 = document.find("id=\"10\"");
  ASSERT_NE(node10, std::string::npos);
  // The text from the node's id to its score distribution holds the node's own predicate and none
  // from nodes further down.
  const std::string predicate = document.substr(
      node10, document.find("<ScoreDistribution", node10) - node10);
  EXPECT_EQ(predicate.find("surrogate"), std::string::npos) << predicate;
  // The PMML does test for a missing value here, while the arrow label expected below does not
  // mention it. That difference is what the test is about.
  EXPECT_NE(predicate.find("isMissing"), std::string::npos) << predicate;

  const ReadGraph read = Read(graph);
  std::map<std::string, std::string> intoNode;  // label by the head's id line
  for (const auto& [ends, label] : read.arrows) {
    const std::string& head = read.nodes.at(ends.second);
    // A tree node has at most one arrow into it, so the head alone is enough as a key.
    intoNode[head.substr(0, head.find('\n'))] = label;
  }
  EXPECT_EQ(intoNode["Node 10"],
            "Education is not missing\nand Education in {\"High school\"}\n"
            "(default if unknown)");
  EXPECT_EQ(intoNode["Node 11"],
            "Education is not missing\nand Education in {\"College\"}");
}

TEST_F(TreeGraphCommandTest, LeavesTheOtherDocumentsAsTheyWere) {
  const fs::path model = fs::path(TREEOUT_EXAMPLES_DIR) / "chaid_credit.json";
  // Runs the command with the extra options and returns the three documents as one text. Each run
  // overwrites the same files, so the contents are read before the next run starts, and any file
  // name a document might mention stays the same.
  const auto documents = [&](const std::vector<std::string>& extra) {
    std::vector<std::string> args{"--xml",     (dir_ / "t.xml").string(),
                                  "--pmml",    (dir_ / "t.pmml").string(),
                                  "--statxml", (dir_ / "t.statxml").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(model.string());
    const CommandResult run = RunCommand(TREEOUT_CMD_PATH, args, dir_);
    EXPECT_EQ(run.status, 0) << run.err;
    std::string all;
    for (const char* name : {"t.xml", "t.pmml", "t.statxml"}) {
      // The zero byte marks where each document ends, so text moved from the end of one to the
      // start of the next would still show as a difference.
      all += treeout_test::ReadFile((dir_ / name).string()) + '\0';
    }
    return all;
  };
  const std::string without = documents({});
  EXPECT_EQ(documents({"--dot", (dir_ / "t.dot").string()}), without);
  // The scoring option gets a baseline of its own because it changes the PMML, so the first
  // baseline would not do for it.
  const std::string scored = documents({"--unnamed-category-as-missing"});
  EXPECT_EQ(documents({"--unnamed-category-as-missing", "--dot",
                       (dir_ / "t.dot").string()}),
            scored);
  // Shows that a graph was really written, so the equal documents are not just the result of --dot
  // being ignored.
  EXPECT_TRUE(fs::exists(dir_ / "t.dot"));
}

}  // namespace
