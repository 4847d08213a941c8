// The Graphviz graph of --dot, drawn from the tree read off its PMML
// document:
//   digraph tree {
//     "n0" [label="Node 0\nGood\nBad 41.4% · Good 58.6%\nn = 2464 · 100%",
//           fillcolor="#c4e8dc"];
//     "n0" -> "n1" [label="Income <= \"Low\""];
//     "legend" [shape=plain, label=<<TABLE>...</TABLE>>];
//     { rank=same; "legend"; "n0"; }
//   }
// Node names are their places in the walk, so ids that repeat or are
// missing still give one box per Node.
#include "cmd/view/tree_graph.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/view/drawn_tree.h"
#include "cmd/view/node_colours.h"
#include "cmd/view/reading_text.h"
#include "loader/message_text.h"

namespace cmd {
namespace {

// The length of a line of class shares past which the next share goes on
// a line of its own.
constexpr std::size_t kShareLineLength = 28;
// Colour steps of a regression tree's legend.
constexpr int kScaleSteps = 5;

// A double-quoted Graphviz string: quotes and backslashes escaped, line
// breaks as \n, other control characters as spaces.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      // Doubling the backslash also keeps Graphviz from acting on label escapes in the model's
      // text, such as \N, which it would replace with the node's name.
      quoted += '\\';
      quoted += c;
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // The cast matters: where char is signed, the bytes of a multi-byte UTF-8 character are
      // negative and would all turn into spaces here.
      quoted += ' ';
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// Text inside a Graphviz HTML-like label.
std::string Html(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
  }
  return escaped;
}

// (Appending, where "n" + text would set off a false -Wrestrict of g++ 12.)
std::string NodeName(std::size_t index) {
  std::string name = "n";
  return Quoted(name.append(std::to_string(index)));
}

// For regression this is the standard deviation, or an empty text that NodeLabel drops. For
// classification it joins one share per class, wrapping long lines. REQUIRES: `node.probabilities`
// has no more entries than `tree.classes`, since both are read with the same index.
std::string DistributionLine(const DrawnTree& tree, const DrawnNode& node) {
  if (!tree.classification) {
    return node.stdDev ? "sd " + ReadingNumber(*node.stdDev) : "";
  }
  std::string text;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < node.probabilities.size(); ++i) {
    const std::string share =
        tree.classes[i].label + " " + PercentText(node.probabilities[i]);
    if (i > 0) {
      // Lengths are in bytes, with 3 allowed for the separator. "Bad 41.4%" (9) and "Good 58.6%"
      // (10) make 22 and share a line; a third share of 10 bytes would pass 28 and wrap.
      const bool wrap =
          text.size() - lineStart + share.size() + 3 > kShareLineLength;
      text += wrap ? "\n" : " · ";
      // Taken after the line break is appended, so the break does not count towards the new line's
      // length.
      if (wrap) lineStart = text.size();
    }
    text += share;
  }
  return text;
}

// Gives either part, both or an empty text, depending on what is asked for and known: 616 records
// under a root of 2464 read "n = 616 · 25%". REQUIRES: `tree.nodes` is not empty, which holds
// because Graph builds labels only while walking the nodes.
std::string CountLine(const DrawnTree& tree, const DrawnNode& node,
                      const GraphStatistics& shown) {
  std::string line;
  if (shown.count && node.count) line = "n = " + ReadingNumber(*node.count);
  const std::optional<double> rootCount = tree.nodes.front().count;
  // A root count of 0 would make the division meaningless, so the percentage is left out.
  if (shown.percent && node.count && rootCount && *rootCount > 0) {
    if (!line.empty()) line += " · ";
    line += PercentText(*node.count / *rootCount);
  }
  return line;
}

// Collects the requested lines in their fixed order and joins them with plain line breaks; Graph
// passes the result through Quoted, so nothing is escaped here.
std::string NodeLabel(const DrawnTree& tree, const DrawnNode& node,
                      const GraphOptions& options) {
  const GraphStatistics& shown = options.shown;
  std::vector<std::string> lines;
  if (shown.id) lines.push_back("Node " + node.id);
  if (shown.prediction && !node.prediction.empty()) {
    lines.push_back(tree.classification ? node.prediction
                                        : "mean " + node.prediction);
  }
  if (shown.distribution) lines.push_back(DistributionLine(tree, node));
  if (shown.count || shown.percent) {
    lines.push_back(CountLine(tree, node, shown));
  }
  // Only a node exactly at the depth limit has its children cut off by Graph. A leaf there has no
  // descendants and gets no such line.
  if (options.depth && node.depth == *options.depth && node.descendants > 0) {
    lines.push_back("+ " + std::to_string(node.descendants) +
                    (node.descendants == 1 ? " node below" : " nodes below"));
  }
  std::string label;
  for (const std::string& line : lines) {
    // A statistic that was asked for but is missing from the node gives an empty line, which would
    // show as a gap in the box.
    if (line.empty()) continue;
    if (!label.empty()) label += '\n';
    label += line;
  }
  return label;
}

// "<B>target</B>: what"; Graphviz refuses an empty <B></B>.
std::string LegendTitle(const DrawnTree& tree, std::string_view what) {
  if (tree.targetLabel.empty()) return std::string(what);
  return "<B>" + Html(tree.targetLabel) + "</B>: " + std::string(what);
}

// One row per class, a swatch cell beside the label, with the title and the closing note spanning
// both columns. A class's place in `tree.classes` selects its hue, so reordering the classes
// changes their colours.
std::string ClassLegend(const DrawnTree& tree) {
  std::string rows;
  for (std::size_t i = 0; i < tree.classes.size(); ++i) {
    rows += "<TR><TD BGCOLOR=\"" + NodeColours::ClassHue(static_cast<int>(i)) +
            "\" WIDTH=\"18\"></TD><TD ALIGN=\"LEFT\">" +
            Html(tree.classes[i].label) + "</TD></TR>";
  }
  return "<TR><TD COLSPAN=\"2\">" + LegendTitle(tree, "predicted class") +
         "</TD></TR>" + rows +
         "<TR><TD COLSPAN=\"2\"><FONT POINT-SIZE=\"9\">paler: the class "
         "has a smaller share</FONT></TD></TR>";
}

// Builds two parallel rows, swatches above and their values below. REQUIRES: both ends of the
// scale are set, as they are dereferenced unchecked; Legend tests ScaleLow() first.
std::string ScaleLegend(const DrawnTree& tree, const NodeColours& colours) {
  const double low = *colours.ScaleLow();
  const double high = *colours.ScaleHigh();
  std::string swatches;
  std::string values;
  for (int step = 0; step < kScaleSteps; ++step) {
    // Runs from 0 to 1 inclusive: five steps give 0, 0.25, 0.5, 0.75 and 1, so a scale of 10 to 50
    // is labelled 10, 20, 30, 40, 50. kScaleSteps must stay above 1 or this divides by zero.
    const double position = static_cast<double>(step) / (kScaleSteps - 1);
    swatches += "<TD BGCOLOR=\"" + NodeColours::ScaleFill(position) +
                "\" WIDTH=\"36\"></TD>";
    values += "<TD BORDER=\"0\"><FONT POINT-SIZE=\"9\">" +
              Html(ReadingNumber(low + (high - low) * position)) +
              "</FONT></TD>";
  }
  const std::string span = std::to_string(kScaleSteps);
  return "<TR><TD BORDER=\"0\" COLSPAN=\"" + span + "\">" +
         LegendTitle(tree, "mean") + "</TD></TR><TR>" + swatches + "</TR><TR>" +
         values + "</TR>";
}

// The legend node, or nothing when there are no colours to explain.
std::string Legend(const DrawnTree& tree, const NodeColours& colours) {
  std::string rows;
  if (tree.classification && !tree.classes.empty()) {
    rows = ClassLegend(tree);
  } else if (!tree.classification && colours.ScaleLow()) {
    rows = ScaleLegend(tree, colours);
  }
  if (rows.empty()) return "";
  // The label stands between angle brackets, not quotes, so Graphviz reads it as a table; that is
  // why its texts go through Html rather than Quoted. The solid style overrides the filled default
  // that Graph sets for nodes.
  return "  \"legend\" [shape=plain, style=solid, label=<<TABLE BORDER=\"0\" "
         "CELLBORDER=\"1\" CELLSPACING=\"0\" CELLPADDING=\"3\">" +
         rows +
         "</TABLE>>];\n"
         "  { rank=same; \"legend\"; \"n0\"; }\n";
}

// Writes the defaults first, since Graphviz applies them only to nodes and edges that come after,
// then each box with the arrow leading into it, and the legend last.
std::string Graph(const DrawnTree& tree, const GraphOptions& options) {
  std::string graph =
      "digraph tree {\n"
      "  graph [ranksep=0.4, nodesep=0.25];\n"
      "  node [shape=box, style=\"rounded,filled\", fontname=\"Helvetica\", "
      "fontsize=11];\n"
      "  edge [fontname=\"Helvetica\", fontsize=10];\n";
  // Built from the whole tree, so the depth limit does not change the colours or the legend's
  // scale.
  const NodeColours colours(tree);
  for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
    const DrawnNode& node = tree.nodes[i];
    // This skips the arrow into the node as well; an arrow alone would make Graphviz create a bare
    // box for the name it mentions.
    if (options.depth && node.depth > *options.depth) continue;
    graph += "  " + NodeName(i) +
             " [label=" + Quoted(NodeLabel(tree, node, options)) +
             ", fillcolor=" + Quoted(colours.Fill(node)) + "];\n";
    if (node.parent) {
      graph += "  " + NodeName(*node.parent) + " -> " + NodeName(i) +
               " [label=" + Quoted(node.condition) + "];\n";
    }
  }
  // The legend's rank line names "n0", which in a tree without nodes would make Graphviz draw a
  // box that stands for nothing.
  if (!tree.nodes.empty()) graph += Legend(tree, colours);
  return graph + "}\n";
}

}  // namespace

// Gathers the names in a local value and copies it to `shown` only once the whole list is
// accepted, so a mistake leaves `shown` as it was. Order does not matter and a repeated name has
// no further effect.
bool ParseGraphStatistics(std::string_view list, GraphStatistics* shown,
                          std::string* error) {
  // Spelled out because the fields default to true, while a list turns on only what it names.
  GraphStatistics parsed{false, false, false, false, false};
  struct Name {
    std::string_view name;
    bool GraphStatistics::*field;
  };
  static constexpr Name kNames[] = {
      {"id", &GraphStatistics::id},
      {"prediction", &GraphStatistics::prediction},
      {"distribution", &GraphStatistics::distribution},
      {"count", &GraphStatistics::count},
      {"percent", &GraphStatistics::percent},
  };
  // Accepted only as the whole list; "id,none" fails below as an unknown name.
  if (list == "none") {
    *shown = parsed;
    return true;
  }
  std::size_t start = 0;
  // With <= an empty last item is still looked at, so "id," and an empty list are mistakes. For
  // "id,count" the start goes 0, 3, 9 and the loop ends past size 8.
  while (start <= list.size()) {
    // Without a further comma, find gives npos, which min turns into the end of the list.
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string_view item = list.substr(start, comma - start);
    bool known = false;
    for (const Name& name : kNames) {
      if (item == name.name) {
        parsed.*name.field = true;
        known = true;
      }
    }
    if (!known) {
      *error = host::QuoteJsonString(item) +
               " is not one of id, prediction, distribution, count, "
               "percent (or none)";
      return false;
    }
    start = comma + 1;
  }
  *shown = parsed;
  return true;
}

bool WriteTreeGraph(std::string_view pmml, const GraphOptions& options,
                    std::ostream& out, std::string* error) {
  DrawnTree tree;
  if (!ReadDrawnTree(pmml, &tree, error)) return false;
  // The graph is complete in memory before anything is written, and this comes after the only step
  // that can return false, so `out` stays untouched on failure.
  out << Graph(tree, options);
  return true;
}

bool WriteTreeGraph(std::string_view pmml, std::ostream& out,
                    std::string* error) {
  return WriteTreeGraph(pmml, GraphOptions(), out, error);
}

}  // namespace cmd
