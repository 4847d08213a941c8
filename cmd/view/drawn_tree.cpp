// Reading the drawn tree off a PMML document: the DataDictionary for the
// target's classes and the fields' labels, the MiningSchema for the
// target, and each Node with its ScoreDistribution and statistics.
#include "cmd/view/drawn_tree.h"

#include <new>
#include <pugixml.hpp>
#include <string_view>

#include "cmd/view/condition_text.h"
#include "cmd/view/reading_text.h"

namespace cmd {
namespace {

// Parses a PMML text and flattens its Node elements into a vector in which nodes refer to each
// other by index. The target's DataField is looked up first, because its valid values fix the
// first class indexes and labels. An explicit stack then visits the Nodes; each is read into a
// DrawnNode, which may append to the tree's shared class and field lists. Since those lists only
// grow, an index handed out earlier stays right. Descendant counts and the length of the
// probability vectors are settled after the walk.
bool IsValidValue(const pugi::xml_node& value) {
  const std::string_view property = value.attribute("property").value();
  return property.empty() || property == "valid";
}

// Only the first field with either usage is looked up: when the dictionary lacks it, the result is
// a null node and no later field is tried. A null `model` has no fields to loop over and also
// gives a null node.
pugi::xml_node TargetField(const pugi::xml_node& pmml,
                           const pugi::xml_node& model) {
  for (const pugi::xml_node& field :
       model.child("MiningSchema").children("MiningField")) {
    const std::string_view usage = field.attribute("usageType").value();
    if (usage != "predicted" && usage != "target") continue;
    return pmml.child("DataDictionary")
        .find_child_by_attribute("DataField", "name",
                                 field.attribute("name").value());
  }
  return {};
}

// The index of `value` in the tree's classes, added when missing.
int ClassIndex(const std::string& value, DrawnTree* tree) {
  for (std::size_t i = 0; i < tree->classes.size(); ++i) {
    if (tree->classes[i].value == value) return static_cast<int>(i);
  }
  // A value that was not seeded from the dictionary serves as its own label.
  tree->classes.push_back({value, value});
  return static_cast<int>(tree->classes.size() - 1);
}

// Nothing stands both for an absent attribute and for text that ParseNumber does not take as a
// number.
std::optional<double> NumberAttribute(const pugi::xml_node& element,
                                      const char* name) {
  const pugi::xml_attribute attribute = element.attribute(name);
  if (!attribute) return std::nullopt;
  return ParseNumber(attribute.value());
}

// The class probabilities of `node`: the ScoreDistribution's probabilities
// where the document gives them, else its counts' shares.
void ReadDistribution(const pugi::xml_node& node, DrawnTree* tree,
                      DrawnNode* drawn) {
  std::vector<std::pair<int, double>> counts;
  std::vector<std::pair<int, double>> probabilities;
  double total = 0;
  for (const pugi::xml_node& score : node.children("ScoreDistribution")) {
    const int klass = ClassIndex(score.attribute("value").value(), tree);
    const double count = NumberAttribute(score, "recordCount").value_or(0);
    counts.push_back({klass, count});
    total += count;
    if (const auto probability = NumberAttribute(score, "probability")) {
      probabilities.push_back({klass, *probability});
    }
  }
  // Counts serve only when no entry gives a probability: 30 and 10 become 0.75 and 0.25. A total
  // of 0 would divide by zero, so it leaves the probabilities empty, which means unknown.
  if (probabilities.empty() && total > 0) {
    for (auto& [klass, count] : counts) {
      probabilities.push_back({klass, count / total});
    }
  }
  if (probabilities.empty()) return;
  // Sized only after ClassIndex has seen all of this node's entries, so every index below fits.
  // Classes the node does not mention stay at 0.
  drawn->probabilities.assign(tree->classes.size(), 0);
  for (const auto& [klass, probability] : probabilities) {
    drawn->probabilities[static_cast<std::size_t>(klass)] = probability;
  }
}

void ReadStatistics(const pugi::xml_node& node, DrawnNode* drawn) {
  // A missing element gives a null pugixml handle, whose children and attributes are empty, so the
  // chain needs no checks: the mean and deviation stay unset and the loop adds nothing.
  const pugi::xml_node extension = node.child("Extension").child("X-Node");
  const pugi::xml_node regression = extension.child("X-RegInfo");
  drawn->mean = NumberAttribute(regression, "mean");
  drawn->stdDev = NumberAttribute(regression, "stdDev");
  for (const pugi::xml_attribute& statistic :
       extension.child("X-NodeStats").attributes()) {
    drawn->statistics.emplace_back(statistic.name(), statistic.value());
  }
}

std::size_t FieldIndex(const std::string& field, DrawnTree* tree) {
  for (std::size_t i = 0; i < tree->fields.size(); ++i) {
    if (tree->fields[i] == field) return i;
  }
  tree->fields.push_back(field);
  return tree->fields.size() - 1;
}

// Fills in what the Node itself says; parent, depth, children and descendants are left to
// ReadNodes. It may add to the tree's classes and fields but not to its nodes.
DrawnNode ReadNode(const pugi::xml_node& node, const ConditionText& text,
                   DrawnTree* tree) {
  DrawnNode drawn;
  drawn.id = node.attribute("id").value();
  drawn.score = node.attribute("score").value();
  drawn.count = NumberAttribute(node, "recordCount");
  ReadStatistics(node, &drawn);
  if (tree->classification) {
    // Tests that the attribute exists, since ClassIndex would otherwise add a class with an empty
    // value for a Node without a score.
    if (node.attribute("score")) {
      drawn.klass = ClassIndex(drawn.score, tree);
      drawn.prediction = tree->classes[*drawn.klass].label;
    }
    ReadDistribution(node, tree, &drawn);
  } else {
    // The X-RegInfo mean goes before the score; a score that is no number is shown as written.
    const std::optional<double> mean =
        drawn.mean ? drawn.mean : ParseNumber(drawn.score);
    drawn.prediction = mean ? ReadingNumber(*mean) : drawn.score;
  }
  std::vector<std::string> fields;
  drawn.condition = text.ArrowLabel(node, &fields);
  for (const std::string& field : fields) {
    drawn.fields.push_back(FieldIndex(field, tree));
  }
  drawn.fullCondition = text.FullCondition(node);
  const pugi::xml_attribute defaultChild =
      node.parent().attribute("defaultChild");
  // The check for an empty id keeps a Node without one from matching an empty defaultChild.
  drawn.isDefault =
      defaultChild && !drawn.id.empty() && drawn.id == defaultChild.value();
  return drawn;
}

bool IsNode(const pugi::xml_node& element) {
  return std::string_view(element.name()) == "Node";
}

// The Node elements under `model`, parents before children; an explicit
// stack, so depth costs no recursion.
void ReadNodes(const pugi::xml_node& model, const ConditionText& text,
               DrawnTree* tree) {
  struct Pending {
    pugi::xml_node node;
    // An index rather than a pointer, because tree->nodes reallocates as it grows.
    std::optional<std::size_t> parent;
  };
  std::vector<Pending> stack;
  // Pushed last to first, so that the stack pops siblings in document order; the children below
  // are pushed the same way.
  for (pugi::xml_node node = model.last_child(); node;
       node = node.previous_sibling()) {
    if (IsNode(node)) stack.push_back({node, {}});
  }
  while (!stack.empty()) {
    const Pending pending = stack.back();
    stack.pop_back();
    // The place this node takes at the push_back below; ReadNode adds no nodes in between.
    const std::size_t index = tree->nodes.size();
    DrawnNode drawn = ReadNode(pending.node, text, tree);
    drawn.parent = pending.parent;
    if (pending.parent) {
      // This reference must not be used after the push_back below, which may move the nodes.
      DrawnNode& parent = tree->nodes[*pending.parent];
      drawn.depth = parent.depth + 1;
      parent.children.push_back(index);
    } else {
      // No arrow leads into a root, whatever its predicate (True).
      drawn.condition.clear();
      drawn.fields.clear();
    }
    tree->nodes.push_back(std::move(drawn));
    for (pugi::xml_node child = pending.node.last_child(); child;
         child = child.previous_sibling()) {
      if (IsNode(child)) stack.push_back({child, index});
    }
  }
  // Children have higher indexes than their parent, so going backwards each count is final before
  // it is passed up. With a root 0, its child 1 and leaves 2 and 3 under that, node 1 reaches 2
  // and the root 1 + 2 = 3.
  for (std::size_t i = tree->nodes.size(); i-- > 0;) {
    const DrawnNode& node = tree->nodes[i];
    if (node.parent) {
      tree->nodes[*node.parent].descendants += 1 + node.descendants;
    }
  }
  // Classes first met after a node was read: every node's probabilities
  // cover every class.
  for (DrawnNode& node : tree->nodes) {
    // {0.7, 0.3} becomes {0.7, 0.3, 0} when a third class turned up later; an empty vector stays
    // empty, as unknown.
    if (!node.probabilities.empty()) {
      node.probabilities.resize(tree->classes.size(), 0);
    }
  }
}

}  // namespace

// `tree` is reset only once the PMML element is found, so a failed call leaves it as it was. The
// result holds copies of the strings, as the parsed document ends with this call.
bool ReadDrawnTree(std::string_view pmml, DrawnTree* tree, std::string* error) {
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
  *tree = DrawnTree();
  const pugi::xml_node model = root.child("TreeModel");
  // A missing functionName, or a missing TreeModel, counts as classification.
  tree->classification =
      std::string_view(model.attribute("functionName").value()) != "regression";
  if (const pugi::xml_node target = TargetField(root, model)) {
    tree->targetName = target.attribute("name").value();
    const std::string label = target.attribute("displayName").value();
    tree->targetLabel = label.empty() ? tree->targetName : label;
    if (tree->classification) {
      for (const pugi::xml_node& value : target.children("Value")) {
        if (!IsValidValue(value)) continue;
        const std::string code = value.attribute("value").value();
        const std::string display = value.attribute("displayValue").value();
        tree->classes.push_back({code, display.empty() ? code : display});
      }
    }
  }
  // Runs after the classes are seeded: a class first met in a Node would get its value as label
  // instead of its display name.
  ReadNodes(model, ConditionText(root.child("DataDictionary")), tree);
  return true;
}

}  // namespace cmd
