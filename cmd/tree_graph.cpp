// The Graphviz graph of --dot, read off the tree's PMML document. Taking
// the conditions from the document keeps them the PMML's word for word:
// this file turns predicates into text and adds no split logic of its own.
#include "cmd/tree_graph.h"

#include <charconv>
#include <cstddef>
#include <new>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cmd {
namespace {

// A predicate as text: `parts` joined by `op` ("and", "or", "xor"), or one
// part when `op` is empty. `constant` is set for True and False.
struct Condition {
  std::vector<std::string> parts;
  std::string op;
  std::optional<bool> constant;

  std::string Text(std::string_view separator) const {
    std::string text;
    for (const std::string& part : parts) {
      if (!text.empty()) text += separator;
      text += part;
    }
    return text;
  }
  std::string Text() const { return Text(" " + op + " "); }
};

bool IsPredicate(const pugi::xml_node& element) {
  const std::string_view name = element.name();
  return name == "SimplePredicate" || name == "CompoundPredicate" ||
         name == "SimpleSetPredicate" || name == "True" || name == "False";
}

// The predicates among the children of `element`, in order.
std::vector<pugi::xml_node> Predicates(const pugi::xml_node& element) {
  std::vector<pugi::xml_node> predicates;
  for (const pugi::xml_node& child : element.children()) {
    if (IsPredicate(child)) predicates.push_back(child);
  }
  return predicates;
}

// `text` between `open` and `close`. (Appending, where "(" + text would
// set off a false -Wrestrict of g++ 12.)
std::string Enclosed(std::string_view open, std::string_view text,
                     std::string_view close) {
  std::string enclosed(open);
  enclosed.append(text).append(close);
  return enclosed;
}

Condition Constant(bool value) {
  return {{value ? "true" : "false"}, "", value};
}

bool IsNumber(std::string_view text) {
  double number = 0;
  const auto [end, code] =
      std::from_chars(text.data(), text.data() + text.size(), number);
  return !text.empty() && code == std::errc() &&
         end == text.data() + text.size();
}

// A value as the reader compares it: numbers bare, anything else quoted.
std::string ValueText(std::string_view value) {
  if (IsNumber(value)) return std::string(value);
  return Enclosed("\"", value, "\"");
}

std::string OperatorText(std::string_view op) {
  static constexpr std::pair<std::string_view, std::string_view> kOperators[] =
      {{"equal", "="},
       {"notEqual", "!="},
       {"lessThan", "<"},
       {"lessOrEqual", "<="},
       {"greaterThan", ">"},
       {"greaterOrEqual", ">="},
       {"isMissing", "is missing"},
       {"isNotMissing", "is not missing"}};
  for (const auto& [name, text] : kOperators) {
    if (op == name) return std::string(text);
  }
  return std::string(op);
}

std::string SimpleText(const pugi::xml_node& predicate) {
  const std::string_view op = predicate.attribute("operator").value();
  std::string text = predicate.attribute("field").value();
  text.append(" ").append(OperatorText(op));
  if (op != "isMissing" && op != "isNotMissing") {
    text.append(" ").append(ValueText(predicate.attribute("value").value()));
  }
  return text;
}

std::string SetText(const pugi::xml_node& predicate) {
  const bool in = std::string_view(
                      predicate.attribute("booleanOperator").value()) == "isIn";
  return std::string(predicate.attribute("field").value()) +
         (in ? " in {" : " not in {") + predicate.child("Array").text().get() +
         "}";
}

Condition Render(const pugi::xml_node& predicate);

// "and", "or" and "xor" without their neutral elements; a compound part
// joined by another operator is parenthesised.
Condition RenderCompound(const pugi::xml_node& predicate,
                         const std::string& op) {
  Condition condition{{}, op, std::nullopt};
  for (const pugi::xml_node& child : Predicates(predicate)) {
    const Condition part = Render(child);
    const bool neutral =
        part.constant.has_value() && *part.constant == (op == "and");
    if (neutral) continue;
    if (part.parts.size() > 1 && part.op != op) {
      condition.parts.push_back(Enclosed("(", part.Text(), ")"));
    } else {
      condition.parts.insert(condition.parts.end(), part.parts.begin(),
                             part.parts.end());
    }
  }
  if (condition.parts.empty()) return Constant(op == "and");
  if (condition.parts.size() == 1) condition.op.clear();
  return condition;
}

Condition Render(const pugi::xml_node& predicate) {
  const std::string_view name = predicate.name();
  if (name == "True") return Constant(true);
  if (name == "False") return Constant(false);
  if (name == "SimplePredicate") return {{SimpleText(predicate)}, "", {}};
  if (name == "SimpleSetPredicate") return {{SetText(predicate)}, "", {}};
  const std::string op = predicate.attribute("booleanOperator").value();
  if (op == "surrogate") {
    // The first predicate that can be evaluated decides; the primary
    // split's comes first.
    const std::vector<pugi::xml_node> predicates = Predicates(predicate);
    return predicates.empty() ? Constant(true) : Render(predicates.front());
  }
  return RenderCompound(predicate, op);
}

bool IsCompound(const pugi::xml_node& predicate, std::string_view op) {
  return std::string_view(predicate.name()) == "CompoundPredicate" &&
         op == predicate.attribute("booleanOperator").value();
}

// The primary split's condition in `predicate`, a Node's predicate. The
// library writes it in one of two forms:
// - a surrogate predicate: the primary split's condition, the surrogates'
//   conditions, then True or False for the records none of them places;
// - with unnamed categories routed as missing values (a scoring form),
//   "taking or (passing and onward)": the condition of the records the
//   primary split sends here (it starts with isNotMissing, or is False),
//   then what it passes on and where the surrogates and the default child
//   send that; or the taking condition alone when the split passes nothing
//   on, or nothing comes here of what it passes on.
pugi::xml_node PrimaryCondition(const pugi::xml_node& predicate) {
  if (IsCompound(predicate, "surrogate")) {
    const std::vector<pugi::xml_node> chain = Predicates(predicate);
    return chain.size() > 1 ? chain.front() : predicate;
  }
  if (!IsCompound(predicate, "or")) return predicate;
  const std::vector<pugi::xml_node> parts = Predicates(predicate);
  const bool passedOn = parts.size() == 2 && IsCompound(parts[1], "and") &&
                        Predicates(parts[1]).size() == 2 &&
                        (IsCompound(parts[0], "and") ||
                         std::string_view(parts[0].name()) == "False");
  return passedOn ? parts[0] : predicate;
}

// The label of the arrow into `node`: its condition without the
// surrogates, a part of its outermost "and" or "or" to a line, and a mark
// when the node is its parent's default child.
std::string EdgeLabel(const pugi::xml_node& node) {
  const std::vector<pugi::xml_node> own = Predicates(node);
  if (own.empty()) return "";
  const Condition condition = Render(PrimaryCondition(own.front()));
  std::string label = condition.parts.size() > 1
                          ? condition.Text("\n" + condition.op + " ")
                          : condition.Text();
  const pugi::xml_attribute defaultChild =
      node.parent().attribute("defaultChild");
  const pugi::xml_attribute id = node.attribute("id");
  if (defaultChild && id &&
      std::string_view(defaultChild.value()) == id.value()) {
    label += "\n(default if unknown)";
  }
  return label;
}

std::string NodeLabel(const pugi::xml_node& node) {
  std::string label = "Node";
  if (const pugi::xml_attribute id = node.attribute("id")) {
    label += std::string(" ") + id.value();
  }
  if (const pugi::xml_attribute score = node.attribute("score")) {
    label += std::string("\nprediction: ") + score.value();
  }
  if (const pugi::xml_attribute count = node.attribute("recordCount")) {
    label += std::string("\ncount: ") + count.value();
  }
  return label;
}

// A double-quoted Graphviz string: quotes and backslashes escaped, line
// breaks as \n, other control characters as spaces.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      quoted += ' ';
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string NodeName(std::size_t index) {
  return Quoted(Enclosed("n", std::to_string(index), ""));
}

// The Node elements under `top`, parents before children, each with the
// index of its parent; an explicit stack, so depth costs no recursion.
std::string Graph(const pugi::xml_node& top) {
  std::string graph =
      "digraph tree {\n"
      "  node [shape=box, style=rounded, fontname=\"Helvetica\"];\n"
      "  edge [fontname=\"Helvetica\", fontsize=10];\n";
  struct Pending {
    pugi::xml_node node;
    std::optional<std::size_t> parent;
  };
  std::vector<Pending> stack;
  for (pugi::xml_node node = top.last_child(); node;
       node = node.previous_sibling()) {
    if (std::string_view(node.name()) == "Node") stack.push_back({node, {}});
  }
  std::size_t count = 0;
  while (!stack.empty()) {
    const Pending pending = stack.back();
    stack.pop_back();
    const std::size_t index = count++;
    graph += "  " + NodeName(index) +
             " [label=" + Quoted(NodeLabel(pending.node)) + "];\n";
    if (pending.parent) {
      graph += "  " + NodeName(*pending.parent) + " -> " + NodeName(index) +
               " [label=" + Quoted(EdgeLabel(pending.node)) + "];\n";
    }
    for (pugi::xml_node child = pending.node.last_child(); child;
         child = child.previous_sibling()) {
      if (std::string_view(child.name()) == "Node") {
        stack.push_back({child, index});
      }
    }
  }
  return graph + "}\n";
}

}  // namespace

bool WriteTreeGraph(std::string_view pmml, std::ostream& out,
                    std::string* error) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(
      pmml.data(), pmml.size(), pugi::parse_default, pugi::encoding_utf8);
  // Running out of memory is reported as that, as everywhere else.
  if (parsed.status == pugi::status_out_of_memory) throw std::bad_alloc();
  if (!parsed) {
    *error = std::string("the PMML document of the graph does not parse: ") +
             parsed.description() + " at byte " + std::to_string(parsed.offset);
    return false;
  }
  const pugi::xml_node root = document.child("PMML");
  if (!root) {
    *error = "the PMML document of the graph has no PMML element";
    return false;
  }
  // A tree without a root has no TreeModel: its graph is empty.
  out << Graph(root.child("TreeModel"));
  return true;
}

}  // namespace cmd
