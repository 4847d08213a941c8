// PMML predicates in words, for the tree's picture and page: a node's
// condition as its arrow shows it, and its whole predicate.
#ifndef TREEOUT_CMD_VIEW_CONDITION_TEXT_H_
#define TREEOUT_CMD_VIEW_CONDITION_TEXT_H_

#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace cmd {

// How values are written.
enum class ValueStyle {
  // A category's label for its code, quoted; a continuous field's number
  // rounded for reading (ReadingNumber).
  kReading,
  // The document's value; a category's label after it in parentheses.
  kExact,
};

class ConditionText {
 public:
  // The fields of `dataDictionary`, a PMML DataDictionary element (or
  // none): their data types, optypes and value labels. A value of a string
  // field is always quoted, one of a numeric field never; a field the
  // dictionary lacks has a value quoted unless it reads as a number.
  explicit ConditionText(const pugi::xml_node& dataDictionary);

  // The condition of the arrow into `node`, a PMML Node: its primary
  // split's predicate in kReading style, with the tests of missing values
  // it holds and without the surrogates (in both forms the library writes:
  // a surrogate predicate, and the form of unnamed categories routed as
  // missing values). True inside "and" and False inside "or" are left out:
  // they change nothing. Each part of the outermost "and" or "or" has a
  // line. A node that is its parent's default child, which takes what
  // none of the predicates can place, adds "(default if unknown)". Adds
  // the fields it names to `fields` (once each) when not null. Empty for a
  // Node without predicate.
  std::string ArrowLabel(const pugi::xml_node& node,
                         std::vector<std::string>* fields) const;

  // The whole predicate of `node` in kExact style: with surrogates, each
  // rule of a surrogate predicate on a line of its own ("if unknown: ..."),
  // and the constant that closes it. Empty for a Node without predicate.
  std::string FullCondition(const pugi::xml_node& node) const;

 private:
  struct Field {
    bool isString = false;
    bool isContinuous = false;
    std::map<std::string, std::string> labels;  // value -> display value
  };
  struct Condition;

  Condition Render(const pugi::xml_node& predicate, ValueStyle style,
                   std::vector<std::string>* fields) const;
  Condition RenderCompound(const pugi::xml_node& predicate,
                           const std::string& op, ValueStyle style,
                           std::vector<std::string>* fields) const;
  std::string SimpleText(const pugi::xml_node& predicate, ValueStyle style,
                         std::vector<std::string>* fields) const;
  std::string SetText(const pugi::xml_node& predicate, ValueStyle style,
                      std::vector<std::string>* fields) const;
  std::string ValueText(const std::string& field, const std::string& value,
                        ValueStyle style) const;

  std::map<std::string, Field> fields_;
};

// The values of a PMML Array's text: blank-separated, a value with blanks
// or quotes in double quotes with \" inside.
std::vector<std::string> ArrayValues(const std::string& text);

}  // namespace cmd

#endif  // TREEOUT_CMD_VIEW_CONDITION_TEXT_H_
