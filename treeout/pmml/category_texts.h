// The category texts the PMML scoring forms compare, each worked out once:
// those a split rule's branches name, kept while the children of the rule's
// node are written, and those a predictor lists, kept for one document. A
// node of many categories and many children is then linear in them, where
// comparing lists afresh for every child was quadratic or worse. Internal to
// the library.
#ifndef TREEOUT_TREEOUT_PMML_CATEGORY_TEXTS_H_
#define TREEOUT_TREEOUT_PMML_CATEGORY_TEXTS_H_

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tree_800 {
class SplitRule;
}  // namespace tree_800

namespace TreeOut_800 {

// Texts, each once, in the order they were first added.
class DistinctTexts {
 public:
  // Adds `text` unless it is held already; true when it was added.
  bool Add(const std::string& text) {
    if (!set_.insert(text).second) return false;
    texts_.push_back(text);
    return true;
  }
  bool Contains(const std::string& text) const {
    return set_.find(text) != set_.end();
  }
  const std::vector<std::string>& texts() const { return texts_; }
  std::size_t size() const { return texts_.size(); }

 private:
  std::vector<std::string> texts_;       // in the order added
  std::unordered_set<std::string> set_;  // the same texts, to look up
};

// What the forms know of one split rule.
struct RuleCategories {
  DistinctTexts named;     // of every branch, in the branches' order
  int leavesUnnamed = -1;  // 1 or 0 once known, -1 before
};

// Per split rule of one node, known by address: the rules must outlive the
// cache, as a node's rules outlive the writing of its children.
struct RuleCategoryCache {
  std::unordered_map<const tree_800::SplitRule*, RuleCategories> rules;
};

// Per predictor index, the distinct texts of the categories its DataField
// lists, for one document.
struct ListedCategoryCache {
  std::unordered_map<int, DistinctTexts> predictors;
};

}  // namespace TreeOut_800

#endif  // TREEOUT_TREEOUT_PMML_CATEGORY_TEXTS_H_
