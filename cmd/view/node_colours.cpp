// Colours mixed in RGB with white. The palette's hues are light enough
// for black text at full strength.
#include "cmd/view/node_colours.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cmd/view/reading_text.h"

namespace cmd {
namespace {

// Turns a node's prediction into a "#rrggbb" fill by mixing a hue with white. The constructor
// scans a regression tree once for the ends of its scale, and Fill then places each node between
// them; a classification node takes its class's palette hue, at a strength set by that class's
// probability. Fill relies on the class count and scale ends of the tree given to the constructor,
// so its nodes should come from that tree.
struct Rgb {
  int r, g, b;
};

constexpr Rgb kPalette[] = {
    {0x66, 0xc2, 0xa5}, {0xfc, 0x8d, 0x62}, {0x8d, 0xa0, 0xcb},
    {0xe7, 0x8a, 0xc3}, {0xa6, 0xd8, 0x54}, {0xff, 0xd9, 0x2f},
    {0xe5, 0xc4, 0x94}, {0x80, 0xb1, 0xd3}, {0xfb, 0x80, 0x72},
    {0xbe, 0xba, 0xda}, {0xb3, 0xde, 0x69}, {0xbc, 0x80, 0xbd},
};
constexpr Rgb kScaleHue = {0xf0, 0x8a, 0x3c};
constexpr Rgb kWhite = {0xff, 0xff, 0xff};
// The strength of the lightest fill, so that every node shows its hue.
constexpr double kLightest = 0.15;

// Eight chars hold '#', six digits and the terminating null, provided each component is within 0
// to 255.
std::string Hex(const Rgb& colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g,
                colour.b);
  return text;
}

// `hue` at `strength` (0: white, 1: the hue), from kLightest up.
std::string Mixed(const Rgb& hue, double strength) {
  // Strength 0.5 gives t = 0.575, so a red of 102 becomes 255 - 153 * 0.575, rounded to 167.
  const double t = kLightest + (1 - kLightest) * std::clamp(strength, 0.0, 1.0);
  const auto mix = [t](int from, int to) {
    return static_cast<int>(std::lround(from + (to - from) * t));
  };
  return Hex(
      {mix(kWhite.r, hue.r), mix(kWhite.g, hue.g), mix(kWhite.b, hue.b)});
}

// The second remainder keeps negative numbers in range: with 12 hues, 12 gives 0 and -1 gives 11.
const Rgb& PaletteHue(int klass) {
  constexpr int kCount = sizeof kPalette / sizeof kPalette[0];
  return kPalette[((klass % kCount) + kCount) % kCount];
}

}  // namespace

std::optional<double> NodeMean(const DrawnNode& node) {
  if (node.mean) return node.mean;
  return ParseNumber(node.score);
}

NodeColours::NodeColours(const DrawnTree& tree)
    : classification_(tree.classification), classes_(tree.classes.size()) {
  if (classification_) return;
  for (const DrawnNode& node : tree.nodes) {
    const std::optional<double> mean = NodeMean(node);
    // One infinite or NaN mean would spoil the span for all the nodes.
    if (!mean || !std::isfinite(*mean)) continue;
    low_ = low_ ? std::min(*low_, *mean) : *mean;
    high_ = high_ ? std::max(*high_, *mean) : *mean;
  }
}

std::string NodeColours::Fill(const DrawnNode& node) const {
  if (!classification_) {
    const std::optional<double> mean = NodeMean(node);
    // low_ and high_ are set together, so testing one is enough.
    if (!mean || !low_ || !std::isfinite(*mean)) return Hex(kWhite);
    const double span = *high_ - *low_;
    // Means from 10 to 30 put 15 at 0.25. When all means are equal the span is 0, and the full hue
    // avoids dividing by it.
    return ScaleFill(span > 0 ? (*mean - *low_) / span : 1);
  }
  if (!node.klass) return Hex(kWhite);
  const std::size_t klass = static_cast<std::size_t>(*node.klass);
  // Without a probability for the class, the full hue is used; with fewer than two classes, 1 -
  // even below would be 0 or meaningless.
  if (klass >= node.probabilities.size() || classes_ < 2) {
    return Mixed(PaletteHue(*node.klass), 1);
  }
  // With four classes even is 0.25, and a share of 0.7 gives 0.45 / 0.75 = 0.6. A share below even
  // turns negative, which Mixed clamps to the lightest tint.
  const double even = 1.0 / static_cast<double>(classes_);
  return Mixed(PaletteHue(*node.klass),
               (node.probabilities[klass] - even) / (1 - even));
}

std::string NodeColours::ClassHue(int klass) { return Hex(PaletteHue(klass)); }

std::string NodeColours::ScaleFill(double position) {
  return Mixed(kScaleHue, position);
}

}  // namespace cmd
