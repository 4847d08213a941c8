// The picture of a tree (--dot): a Graphviz graph drawn from the tree's PMML
// document, for `dot -Tsvg`. It is not one of the library's documents and
// changes none of them.
#ifndef TREEOUT_CMD_VIEW_TREE_GRAPH_H_
#define TREEOUT_CMD_VIEW_TREE_GRAPH_H_

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace cmd {

// The lines a node's box shows (--dot-stats).
struct GraphStatistics {
  bool id = true;            // "Node 4"
  bool prediction = true;    // the predicted class's label, or the mean
  bool distribution = true;  // the class probabilities, or the standard
                             // deviation
  bool count = true;         // the record count
  bool percent = true;       // the share of the root's records
};

// Reads `list`, comma-separated names of GraphStatistics' fields ("id",
// "prediction", "distribution", "count", "percent") or "none", into
// `shown`; false with the mistake in `error`.
// REQUIRES: `shown` and `error` are not null.
bool ParseGraphStatistics(std::string_view list, GraphStatistics* shown,
                          std::string* error);

struct GraphOptions {
  // Nodes deeper than this (the root's depth is 0) are left out; a node
  // whose children are says how many nodes are below it.
  std::optional<int> depth;
  GraphStatistics shown;
};

// Writes the tree of `pmml`, the text of a PMML document (as the library
// writes it, in UTF-8), to `out` as a Graphviz digraph:
// - one box per Node with the lines `options.shown` asks for, filled with
//   its colour (NodeColours);
// - one arrow from each Node to each child Node, labelled with the child's
//   condition (ConditionText::ArrowLabel: category labels, numbers of
//   continuous fields rounded for reading);
// - a legend of the colours beside the root.
// A document without a TreeModel (a tree without a root) gives a graph
// without nodes. The graph's names and labels are quoted for Graphviz.
// Returns false with a one-line reason in `error` when `pmml` is not a PMML
// document; `out` is then untouched.
// REQUIRES: `error` is not null.
bool WriteTreeGraph(std::string_view pmml, const GraphOptions& options,
                    std::ostream& out, std::string* error);

// The same with the default options: every node, every line.
bool WriteTreeGraph(std::string_view pmml, std::ostream& out,
                    std::string* error);

}  // namespace cmd

#endif  // TREEOUT_CMD_VIEW_TREE_GRAPH_H_
