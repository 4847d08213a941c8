// The colours of the tree's picture and page: a node is filled with the
// hue of its predicted class, lighter as the class's share of the node
// falls; in a regression tree, with one hue whose depth follows the mean.
#ifndef TREEOUT_CMD_VIEW_NODE_COLOURS_H_
#define TREEOUT_CMD_VIEW_NODE_COLOURS_H_

#include <optional>
#include <string>

#include "cmd/view/drawn_tree.h"

namespace cmd {

class NodeColours {
 public:
  // The colours of `tree`'s nodes; a regression tree's scale runs from
  // the least to the greatest mean of its nodes. Borrows nothing.
  explicit NodeColours(const DrawnTree& tree);

  // `node`'s fill as "#rrggbb": for a class, its hue mixed with white,
  // from a tint where the class's share is 1/classes (a node no class
  // leads) to the full hue where it is 1; for a regression node, its
  // place on the scale. White for a node without prediction.
  std::string Fill(const DrawnNode& node) const;

  // The full hue of class `klass` (classes past the palette's end take its
  // hues again).
  static std::string ClassHue(int klass);

  // The fill at `position` (0 to 1) of the regression scale.
  static std::string ScaleFill(double position);

  // The regression scale's ends; nothing for a classification tree or a
  // tree without means.
  std::optional<double> ScaleLow() const { return low_; }
  std::optional<double> ScaleHigh() const { return high_; }

 private:
  bool classification_;
  std::size_t classes_;
  std::optional<double> low_;
  std::optional<double> high_;
};

// The mean a regression node is coloured and labelled by: its X-RegInfo
// mean, else its score.
std::optional<double> NodeMean(const DrawnNode& node);

}  // namespace cmd

#endif  // TREEOUT_CMD_VIEW_NODE_COLOURS_H_
