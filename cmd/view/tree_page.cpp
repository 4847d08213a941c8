// The page of --html: the template with the title and the tree's data put
// in. The data is JSON inside a <script type="application/json"> element:
//   {"title": "...", "target": "Credit rating", "classification": true,
//    "classes": [{"label": "Bad", "colour": "#66c2a5"}, ...],
//    "scale": [low, high, "#lowfill", "#highfill"],       (regression)
//    "fields": ["Income", ...],
//    "nodes": [[id, parent, prediction, class, fill, count, [shares],
//               condition, full condition, [fields], [[name, value]],
//               standard deviation], ...]}
// A node is an array rather than an object: at 10,000 nodes the keys
// would be a third of the page. "<" is written as a \u escape, so no text
// of the model can end the script element or open a comment in it.
#include "cmd/view/tree_page.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "cmd/view/drawn_tree.h"
#include "cmd/view/node_colours.h"
#include "cmd/view/reading_text.h"

namespace cmd {
namespace {

constexpr std::string_view kTitleMarker = "@TITLE@";
constexpr std::string_view kDataMarker = "@TREE_DATA@";

void AppendJsonString(std::string_view text, std::string* json) {
  static constexpr char kHex[] = "0123456789abcdef";
  *json += '"';
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      *json += '\\';
      *json += c;
    } else if (c == '\n') {
      *json += "\\n";
    } else if (byte < 0x20 || c == '<') {
      *json += "\\u00";
      *json += kHex[byte >> 4];
      *json += kHex[byte & 0xf];
    } else {
      *json += c;
    }
  }
  *json += '"';
}

// The shortest text that reads back as `value`; null for what JSON
// cannot hold.
void AppendJsonNumber(std::optional<double> value, std::string* json) {
  if (!value || !std::isfinite(*value)) {
    *json += "null";
    return;
  }
  char buffer[32];
  const auto [end, code] =
      std::to_chars(buffer, buffer + sizeof buffer, *value);
  json->append(buffer, code == std::errc() ? end : buffer);
}

// A share, to 4 significant digits: enough for a percentage with one
// decimal, and a tenth of the bytes.
void AppendShare(double share, std::string* json) {
  if (!std::isfinite(share)) {
    *json += "null";
    return;
  }
  *json += ReadingNumber(share);
}

void AppendNode(const DrawnTree& tree, const DrawnNode& node,
                const NodeColours& colours, std::string* json) {
  *json += '[';
  AppendJsonString(node.id, json);
  *json += ',';
  *json += node.parent ? std::to_string(*node.parent) : "-1";
  *json += ',';
  AppendJsonString(node.prediction, json);
  *json += ',';
  *json += node.klass ? std::to_string(*node.klass) : "-1";
  *json += ',';
  AppendJsonString(colours.Fill(node), json);
  *json += ',';
  AppendJsonNumber(node.count, json);
  *json += ",[";
  for (std::size_t i = 0; i < node.probabilities.size(); ++i) {
    if (i > 0) *json += ',';
    AppendShare(node.probabilities[i], json);
  }
  *json += "],";
  AppendJsonString(node.condition, json);
  *json += ',';
  AppendJsonString(node.fullCondition, json);
  *json += ",[";
  for (std::size_t i = 0; i < node.fields.size(); ++i) {
    if (i > 0) *json += ',';
    *json += std::to_string(node.fields[i]);
  }
  *json += "],[";
  for (std::size_t i = 0; i < node.statistics.size(); ++i) {
    if (i > 0) *json += ',';
    *json += '[';
    AppendJsonString(node.statistics[i].first, json);
    *json += ',';
    AppendJsonString(node.statistics[i].second, json);
    *json += ']';
  }
  *json += "],";
  AppendJsonNumber(tree.classification ? std::nullopt : node.stdDev, json);
  *json += ']';
}

std::string PageData(const DrawnTree& tree, const std::string& title) {
  const NodeColours colours(tree);
  std::string json = "{\"title\":";
  json.reserve(tree.nodes.size() * 200);
  AppendJsonString(title, &json);
  json += ",\"target\":";
  AppendJsonString(tree.targetLabel, &json);
  json += ",\"classification\":";
  json += tree.classification ? "true" : "false";
  json += ",\"classes\":[";
  for (std::size_t i = 0; i < tree.classes.size(); ++i) {
    if (i > 0) json += ',';
    json += "{\"label\":";
    AppendJsonString(tree.classes[i].label, &json);
    json += ",\"colour\":";
    AppendJsonString(NodeColours::ClassHue(static_cast<int>(i)), &json);
    json += '}';
  }
  json += "],\"scale\":";
  if (colours.ScaleLow()) {
    json += '[';
    AppendJsonNumber(colours.ScaleLow(), &json);
    json += ',';
    AppendJsonNumber(colours.ScaleHigh(), &json);
    json += ',';
    AppendJsonString(NodeColours::ScaleFill(0), &json);
    json += ',';
    AppendJsonString(NodeColours::ScaleFill(1), &json);
    json += ']';
  } else {
    json += "null";
  }
  json += ",\"fields\":[";
  for (std::size_t i = 0; i < tree.fields.size(); ++i) {
    if (i > 0) json += ',';
    AppendJsonString(tree.fields[i], &json);
  }
  json += "],\"nodes\":[";
  for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
    json += i > 0 ? ",\n" : "\n";
    AppendNode(tree, tree.nodes[i], colours, &json);
  }
  return json + "]}";
}

// Text inside an HTML element.
std::string HtmlText(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '&') {
      escaped += "&amp;";
    } else if (c == '<') {
      escaped += "&lt;";
    } else if (c == '>') {
      escaped += "&gt;";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string PageTitle(std::string_view model) {
  if (model == "-") return "treeout: the tree of standard input";
  const std::size_t slash = model.rfind('/');
  return "treeout: " + std::string(slash == std::string_view::npos
                                       ? model
                                       : model.substr(slash + 1));
}

}  // namespace

bool WriteTreePage(std::string_view pmml, std::string_view model,
                   std::ostream& out, std::string* error) {
  DrawnTree tree;
  if (!ReadDrawnTree(pmml, &tree, error)) return false;
  const std::string title = PageTitle(model);
  const std::string_view page = kTreePageTemplate;
  const std::size_t titleAt = page.find(kTitleMarker);
  const std::size_t dataAt = page.find(kDataMarker);
  out << page.substr(0, titleAt) << HtmlText(title)
      << page.substr(titleAt + kTitleMarker.size(),
                     dataAt - titleAt - kTitleMarker.size())
      << PageData(tree, title) << page.substr(dataAt + kDataMarker.size());
  return true;
}

}  // namespace cmd
