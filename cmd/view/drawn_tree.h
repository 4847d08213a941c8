// The tree as the picture (--dot) and the page (--html) draw it, read off
// the tree's PMML document: each node's id, prediction, statistics and
// condition in words, with the fields' category labels. Neither is one of
// the library's documents; reading the PMML keeps their conditions the
// PMML's own.
#ifndef TREEOUT_CMD_VIEW_DRAWN_TREE_H_
#define TREEOUT_CMD_VIEW_DRAWN_TREE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cmd {

// A class of a classification target: its value as the PMML document
// writes it, and its label (the value when it has none).
struct DrawnClass {
  std::string value;
  std::string label;
};

struct DrawnNode {
  std::string id;                     // empty when the Node has none
  std::optional<std::size_t> parent;  // index in DrawnTree::nodes
  int depth = 0;                      // the root's is 0
  std::size_t descendants = 0;        // nodes below it
  std::vector<std::size_t> children;  // indexes, in document order

  std::string score;            // the prediction as the document writes it
  std::optional<int> klass;     // classification: its index in classes
  std::string prediction;       // the prediction as read: a class's label,
                                // or the mean rounded for reading
  std::optional<double> count;  // recordCount
  std::vector<double> probabilities;  // by class; empty when unknown
  std::optional<double> mean;         // regression
  std::optional<double> stdDev;       // regression

  // The condition of the arrow into the node, with category labels and
  // numbers rounded for reading, a part of the outermost "and" or "or" to
  // a line; empty for the root.
  std::string condition;
  // The node's whole predicate, exact: its values as the document writes
  // them (with the label of a value that has one) and the surrogates, a
  // rule to a line.
  std::string fullCondition;
  std::vector<std::size_t> fields;  // indexes in DrawnTree::fields of the
                                    // fields `condition` names
  bool isDefault = false;           // the parent's default child
  // The node's X-NodeStats, attribute by attribute.
  std::vector<std::pair<std::string, std::string>> statistics;
};

struct DrawnTree {
  bool classification = true;       // else regression
  std::string targetName;           // empty when the document names none
  std::string targetLabel;          // its display name, or its name
  std::vector<DrawnClass> classes;  // the target's valid values, then any
                                    // value a node predicts that they miss
  std::vector<std::string> fields;  // fields the conditions name, in first
                                    // use
  std::vector<DrawnNode> nodes;     // parents before children (preorder)
};

// Reads `pmml`, a PMML document as the library writes it (UTF-8), into
// `tree`; a document without a TreeModel (a tree without a root) gives a
// tree without nodes. Returns false with a one-line reason in `error` when
// `pmml` is not a PMML document.
// REQUIRES: `tree` and `error` are not null.
bool ReadDrawnTree(std::string_view pmml, DrawnTree* tree, std::string* error);

}  // namespace cmd

#endif  // TREEOUT_CMD_VIEW_DRAWN_TREE_H_
