// The picture of a tree (--dot): a Graphviz graph drawn from the tree's PMML
// document, for `dot -Tsvg`. It is not one of the library's documents and
// changes none of them.
#ifndef TREEOUT_CMD_TREE_GRAPH_H_
#define TREEOUT_CMD_TREE_GRAPH_H_

#include <ostream>
#include <string>
#include <string_view>

namespace cmd {

// Writes the tree of `pmml`, the text of a PMML document (as the library
// writes it, in UTF-8), to `out` as a Graphviz digraph, empty when the
// document has no TreeModel (a tree without a root):
// - one box per Node, labelled with its id, its score (the prediction) and
//   its record count, as the document gives them;
// - one arrow from each Node to each child Node, labelled with the child's
//   condition as the document states it: the primary split's predicate,
//   with the tests of missing values it holds, and without the surrogates
//   (in both forms the library writes: a surrogate predicate, and the form
//   of unnamed categories routed as missing values). The parent's
//   default child, which takes what none of the predicates can place, says
//   "(default if unknown)".
//   True inside "and" and False inside "or" are left out: they change
//   nothing. Each part of the outermost "and" or "or" has a line.
// The graph's names and labels are quoted for Graphviz; the labels are the
// document's text.
// Returns false with a one-line reason in `error` when `pmml` is not a PMML
// document; `out` is then untouched.
// REQUIRES: `error` is not null.
bool WriteTreeGraph(std::string_view pmml, std::ostream& out,
                    std::string* error);

}  // namespace cmd

#endif  // TREEOUT_CMD_TREE_GRAPH_H_
