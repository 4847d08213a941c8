// PMML predicates in words. Taking the conditions from the document keeps
// them the PMML's word for word: this file turns predicates into text and
// adds no split logic of its own.
#include "cmd/view/condition_text.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "cmd/view/reading_text.h"

namespace cmd {

// A predicate as text: `parts` joined by `op` ("and", "or", "xor"), or one
// part when `op` is empty. `constant` is set for True and False.
struct ConditionText::Condition {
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
  // A part of the outermost "and" or "or" to a line.
  std::string Lines() const {
    return parts.size() > 1 ? Text("\n" + op + " ") : Text();
  }
};

namespace {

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

std::string Quoted(std::string_view text) { return Enclosed("\"", text, "\""); }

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

void AddField(const std::string& field, std::vector<std::string>* fields) {
  if (fields == nullptr) return;
  if (std::find(fields->begin(), fields->end(), field) == fields->end()) {
    fields->push_back(field);
  }
}

}  // namespace

std::vector<std::string> ArrayValues(const std::string& text) {
  std::vector<std::string> values;
  std::size_t i = 0;
  const auto isBlank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
  };
  while (i < text.size()) {
    if (isBlank(text[i])) {
      ++i;
      continue;
    }
    std::string value;
    if (text[i] == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '"') ++i;
        value += text[i];
      }
      ++i;  // the closing quote
    } else {
      for (; i < text.size() && !isBlank(text[i]); ++i) value += text[i];
    }
    values.push_back(std::move(value));
  }
  return values;
}

ConditionText::ConditionText(const pugi::xml_node& dataDictionary) {
  for (const pugi::xml_node& field : dataDictionary.children("DataField")) {
    Field& entry = fields_[field.attribute("name").value()];
    entry.isString =
        std::string_view(field.attribute("dataType").value()) == "string";
    entry.isContinuous =
        std::string_view(field.attribute("optype").value()) == "continuous";
    for (const pugi::xml_node& value : field.children("Value")) {
      const std::string_view label = value.attribute("displayValue").value();
      if (!label.empty()) {
        entry.labels[value.attribute("value").value()] = std::string(label);
      }
    }
  }
}

std::string ConditionText::ValueText(const std::string& field,
                                     const std::string& value,
                                     ValueStyle style) const {
  const auto found = fields_.find(field);
  if (found == fields_.end()) {
    // Without a DataField, the value's own look decides.
    return ParseNumber(value) ? value : Quoted(value);
  }
  const Field& entry = found->second;
  const auto label = entry.labels.find(value);
  const std::string plain = entry.isString ? Quoted(value) : value;
  if (style == ValueStyle::kExact) {
    if (label == entry.labels.end()) return plain;
    return plain + " (" + Quoted(label->second) + ")";
  }
  if (label != entry.labels.end()) return Quoted(label->second);
  if (entry.isContinuous && !entry.isString) {
    if (const std::optional<double> number = ParseNumber(value)) {
      return ReadingNumber(*number);
    }
  }
  return plain;
}

std::string ConditionText::SimpleText(const pugi::xml_node& predicate,
                                      ValueStyle style,
                                      std::vector<std::string>* fields) const {
  const std::string_view op = predicate.attribute("operator").value();
  const std::string field = predicate.attribute("field").value();
  AddField(field, fields);
  std::string text = field;
  text.append(" ").append(OperatorText(op));
  if (op != "isMissing" && op != "isNotMissing") {
    text.append(" ").append(
        ValueText(field, predicate.attribute("value").value(), style));
  }
  return text;
}

std::string ConditionText::SetText(const pugi::xml_node& predicate,
                                   ValueStyle style,
                                   std::vector<std::string>* fields) const {
  const std::string field = predicate.attribute("field").value();
  AddField(field, fields);
  const bool in = std::string_view(
                      predicate.attribute("booleanOperator").value()) == "isIn";
  std::string text = field + (in ? " in {" : " not in {");
  bool first = true;
  for (const std::string& value :
       ArrayValues(predicate.child("Array").text().get())) {
    if (!first) text += ", ";
    first = false;
    text += ValueText(field, value, style);
  }
  return text + "}";
}

// "and", "or" and "xor" without their neutral elements; a compound part
// joined by another operator is parenthesised.
ConditionText::Condition ConditionText::RenderCompound(
    const pugi::xml_node& predicate, const std::string& op, ValueStyle style,
    std::vector<std::string>* fields) const {
  Condition condition{{}, op, std::nullopt};
  for (const pugi::xml_node& child : Predicates(predicate)) {
    const Condition part = Render(child, style, fields);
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
  if (condition.parts.empty()) {
    return {{op == "and" ? "true" : "false"}, "", op == "and"};
  }
  if (condition.parts.size() == 1) condition.op.clear();
  return condition;
}

ConditionText::Condition ConditionText::Render(
    const pugi::xml_node& predicate, ValueStyle style,
    std::vector<std::string>* fields) const {
  const std::string_view name = predicate.name();
  if (name == "True") return {{"true"}, "", true};
  if (name == "False") return {{"false"}, "", false};
  if (name == "SimplePredicate") {
    return {{SimpleText(predicate, style, fields)}, "", {}};
  }
  if (name == "SimpleSetPredicate") {
    return {{SetText(predicate, style, fields)}, "", {}};
  }
  const std::string op = predicate.attribute("booleanOperator").value();
  if (op == "surrogate") {
    // The first predicate that can be evaluated decides; the primary
    // split's comes first.
    const std::vector<pugi::xml_node> predicates = Predicates(predicate);
    if (predicates.empty()) return {{"true"}, "", true};
    return Render(predicates.front(), style, fields);
  }
  return RenderCompound(predicate, op, style, fields);
}

std::string ConditionText::ArrowLabel(const pugi::xml_node& node,
                                      std::vector<std::string>* fields) const {
  const std::vector<pugi::xml_node> own = Predicates(node);
  if (own.empty()) return "";
  std::string label =
      Render(PrimaryCondition(own.front()), ValueStyle::kReading, fields)
          .Lines();
  const pugi::xml_attribute defaultChild =
      node.parent().attribute("defaultChild");
  const pugi::xml_attribute id = node.attribute("id");
  if (defaultChild && id &&
      std::string_view(defaultChild.value()) == id.value()) {
    label += "\n(default if unknown)";
  }
  return label;
}

std::string ConditionText::FullCondition(const pugi::xml_node& node) const {
  const std::vector<pugi::xml_node> own = Predicates(node);
  if (own.empty()) return "";
  const pugi::xml_node& predicate = own.front();
  if (!IsCompound(predicate, "surrogate")) {
    return Render(predicate, ValueStyle::kExact, nullptr).Lines();
  }
  std::string text;
  for (const pugi::xml_node& rule : Predicates(predicate)) {
    if (!text.empty()) text += "\nif unknown: ";
    text += Render(rule, ValueStyle::kExact, nullptr).Text();
  }
  return text.empty() ? "true" : text;
}

}  // namespace cmd
