// A tree whose root reports a null child: every document, the node count,
// StatXML's modelSize and the importance stand-in leave the null child out
// and agree with each other, as treeout/tree/tree_model.h says.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "host/cart_importance.h"
#include "tests/support/document_text.h"
#include "tests/support/forwarding_tree.h"
#include "tests/support/tree_builders.h"
#include "treeout/host/mem_tree.h"
#include "treeout/metadata/model_metadata.h"
#include "treeout/metadata/variable.h"
#include "treeout/pmml_output_adapter.h"
#include "treeout/tree/node_iterator.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/tree_model.h"
#include "treeout/xml_output_adapter.h"

namespace {

using treeout_test::CutPointRule;
using treeout_test::NominalRule;
using treeout_test::SetClsStatistics;

// A node of another tree, answering as that node does except that the
// child slots listed in `nulls` (by the inner node's id and branch) are
// null.
class MaskedNode : public treeout_test::ForwardingNode {
 public:
  MaskedNode(const tree_800::Node& inner, const MaskedNode* parent)
      : ForwardingNode(inner), parent_(parent) {}

  std::vector<std::unique_ptr<MaskedNode>>& children() { return children_; }

  const Node* GetParent() const override { return parent_; }
  const Node* GetChild(int i) const override {
    return children_.at(static_cast<std::size_t>(i)).get();
  }

 private:
  const MaskedNode* parent_;                           // null for the root
  std::vector<std::unique_ptr<MaskedNode>> children_;  // null where masked
};

// `inner` with the child slots `nulls` (pairs of node id and branch)
// reporting null. Not a host::MemTree, so the importance stand-in computes
// over the tree as the writers see it.
class MaskedTree : public treeout_test::ForwardingTree {
 public:
  MaskedTree(const host::MemTree& inner,
             std::set<std::pair<std::uint32_t, int>> nulls)
      : ForwardingTree(inner) {
    root_ = std::make_unique<MaskedNode>(*inner.GetRoot(), nullptr);
    std::vector<std::pair<const tree_800::Node*, MaskedNode*>> pending{
        {inner.GetRoot(), root_.get()}};
    while (!pending.empty()) {
      const auto [node, masked] = pending.back();
      pending.pop_back();
      for (int i = 0; i < node->GetChildCount(); ++i) {
        const bool null = nulls.count({node->GetNodeId(), i}) > 0;
        masked->children().push_back(
            null ? nullptr
                 : std::make_unique<MaskedNode>(*node->GetChild(i), masked));
        if (!null)
          pending.emplace_back(node->GetChild(i),
                               masked->children().back().get());
      }
    }
  }

  const tree_800::Node* GetRoot() const override { return root_.get(); }

 private:
  std::unique_ptr<MaskedNode> root_;
};

// Predictors x (scale), z (nominal) and w (scale).
std::unique_ptr<mdt_800::ModelMetadata> Metadata() {
  return std::make_unique<mdt_800::ModelMetadata>(
      std::vector<mdt_800::Variable>{
          treeout_test::Field("x", global_800::kContinuous),
          treeout_test::Field("z", global_800::kNominal),
          treeout_test::Field("w", global_800::kContinuous)},
      treeout_test::Field("y", global_800::kNominal));
}

tree_800::SplitRule WithImprovement(tree_800::SplitRule rule,
                                    double improvement) {
  rule.GetImp()->SetStatistic(tree_800::kImprovement, improvement);
  return rule;
}

// A C&RT tree of eight nodes. The root (1) splits on x into a leaf (2), an
// inner node (3) splitting on w into the leaves 5 and 6, and an inner node
// (4) splitting on z into the leaves 7 and 8. The root's surrogate is on w;
// its split sends missing values to `rootMissingBranch`.
// Improvements: root 5 (x) and 2 (w, surrogate), node 3 3 (w), node 4 4 (z).
std::unique_ptr<host::MemTree> FullTree(int rootMissingBranch) {
  auto tree = std::make_unique<host::MemTree>(
      true, *treeout_test::SettingsWithChoices(0, {2, 0, 2}));
  host::MemNode* root = tree->CreateRoot(1);
  SetClsStatistics(*root, 40, 0, {25, 15});
  // Node 4, not the largest child (node 3), so that the default child is
  // there in both trees.
  root->SetBiggestChild(2);
  root->AddSplitRule(
      WithImprovement(CutPointRule(0, {{10.0, 0, false}, {20.0, 1, false}}, 2,
                                   rootMissingBranch),
                      5));
  root->AddSurrogate(WithImprovement(
      CutPointRule(2, {{1.0, 0, false}, {2.0, 1, false}}, 2, 0), 2));
  SetClsStatistics(*tree->AddChild(root, 2), 10, 0, {10, 0});
  host::MemNode* three = tree->AddChild(root, 3);
  SetClsStatistics(*three, 16, 1, {6, 10});
  three->AddSplitRule(
      WithImprovement(CutPointRule(2, {{1.5, 0, false}}, 1, 1), 3));
  SetClsStatistics(*tree->AddChild(three, 5), 6, 0, {6, 0});
  SetClsStatistics(*tree->AddChild(three, 6), 10, 1, {0, 10});
  host::MemNode* four = tree->AddChild(root, 4);
  SetClsStatistics(*four, 14, 0, {9, 5});
  four->AddSplitRule(WithImprovement(NominalRule(1, {{0}, {1, 2}}, 0), 4));
  SetClsStatistics(*tree->AddChild(four, 7), 9, 0, {9, 0});
  SetClsStatistics(*tree->AddChild(four, 8), 5, 1, {0, 5});
  return tree;
}

// The text of the element whose start tag holds `attribute` (the line feed
// before it included), nested elements of the same name counted.
std::string ElementWith(const std::string& document,
                        const std::string& attribute) {
  const std::size_t at = document.find(attribute);
  if (at == std::string::npos) return std::string();
  std::size_t begin = document.rfind('<', at);
  const std::size_t nameEnd = document.find(' ', begin);
  const std::string name = document.substr(begin + 1, nameEnd - begin - 1);
  if (begin > 0 && document[begin - 1] == '\n') --begin;
  int open = 0;
  std::size_t pos = begin;
  while (pos < document.size()) {
    const std::size_t tag = document.find('<', pos);
    if (tag == std::string::npos) break;
    const std::size_t end = document.find('>', tag);
    const std::string text = document.substr(tag, end - tag + 1);
    if (text.rfind("</" + name + ">", 0) == 0) {
      if (--open == 0) return document.substr(begin, end + 1 - begin);
    } else if ((text.rfind("<" + name + " ", 0) == 0 ||
                text.rfind("<" + name + ">", 0) == 0) &&
               text.substr(text.size() - 2) != "/>") {
      ++open;
    }
    pos = end + 1;
  }
  return std::string();
}

std::string WithoutPart(std::string text, const std::string& part) {
  const std::size_t at = text.find(part);
  if (!part.empty() && at != std::string::npos) text.erase(at, part.size());
  return text;
}

struct Documents {
  std::string xml;
  std::string pmml;
  std::string statXML;
};

Documents Write(const tree_800::TreeAlgorithmBase& tree,
                const mdt_800::ModelMetadata& metadata) {
  Documents documents;
  documents.xml = treeout_test::Generate(tree, &metadata);
  TreeOut_800::PMMLOutputAdapter adapter;
  std::ostringstream pmml;
  adapter.GeneratePMML(pmml, tree, &metadata, tree_800::kLearningSample);
  documents.pmml = pmml.str();
  std::ostringstream statXML;
  adapter.GenerateStatXML(statXML, tree, &metadata, {});
  documents.statXML = statXML.str();
  return documents;
}

std::size_t NodesEntered(const tree_800::TreeAlgorithmBase& tree) {
  std::size_t count = 0;
  tree_800::PrefixNodeIterator it(tree.GetRoot());
  while (!it.IsDone()) {
    it.Next();
    ++count;
  }
  return count;
}

TEST(NullChildTest, EveryDocumentAndCountLeavesTheNullChildOut) {
  const auto metadata = Metadata();
  const auto full = FullTree(0);
  const MaskedTree masked(*full, {{1, 1}});  // node 3 and its leaves
  const Documents whole = Write(*full, *metadata);
  const Documents documents = Write(masked, *metadata);

  EXPECT_EQ(NodesEntered(masked), 5u);
  EXPECT_EQ(treeout_test::Occurrences(documents.xml, "<ClsNode ") +
                treeout_test::Occurrences(documents.xml, "<ClsTerminalNode "),
            5u);
  EXPECT_EQ(treeout_test::Occurrences(documents.pmml, "<Node "), 5u);
  EXPECT_NE(
      documents.statXML.find("<Statistic name=\"modelSize\" value=\"5\"/>"),
      std::string::npos)
      << documents.statXML;
  // x, w and z are still used by the nodes that are left.
  EXPECT_NE(
      documents.statXML.find("<Statistic name=\"predictors\" value=\"3\"/>"),
      std::string::npos)
      << documents.statXML;

  // Apart from the missing subtree the documents are those of the whole
  // tree; the surrogate's w loses node 3's improvement in the importance
  // list.
  const std::string subtreeXML = ElementWith(whole.xml, "Id=\"3\"");
  ASSERT_NE(treeout_test::Occurrences(subtreeXML, "Terminal"), 0u);
  EXPECT_EQ(documents.xml, WithoutPart(whole.xml, subtreeXML));
  const std::string subtreePMML = ElementWith(whole.pmml, "id=\"3\"");
  ASSERT_EQ(treeout_test::Occurrences(subtreePMML, "<Node "), 3u);
  std::string expected = WithoutPart(whole.pmml, subtreePMML);
  const std::string wholeImportance =
      "<X-PredictorImportance predictorName=\"w\" importance=\"5\"/>";
  ASSERT_NE(expected.find(wholeImportance), std::string::npos);
  expected.replace(
      expected.find(wholeImportance), wholeImportance.size(),
      "<X-PredictorImportance predictorName=\"w\" importance=\"2\"/>");
  EXPECT_EQ(documents.pmml, expected);
  std::string wholeStat = whole.statXML;
  wholeStat.replace(wholeStat.find("value=\"8\""), 9, "value=\"5\"");
  EXPECT_EQ(documents.statXML, wholeStat);
}

TEST(NullChildTest, ImportanceSkipsTheNullChild) {
  const auto full = FullTree(0);
  const MaskedTree masked(*full, {{1, 1}});
  const std::vector<std::optional<host::ImportanceResult>> importance =
      host::ComputeCartImportance(masked, 0.5);
  ASSERT_EQ(importance.size(), 3u);
  ASSERT_TRUE(importance[0] && importance[1] && importance[2]);
  EXPECT_EQ(importance[0]->importance, 5.0);
  EXPECT_EQ(importance[1]->importance, 4.0);
  EXPECT_EQ(importance[2]->importance, 0.5 * 2.0);  // the surrogate only
}

TEST(NullChildTest, AMissingValueBranchToANullChildRoutesNoRecord) {
  // The root's split sends missing values to branch 1, which leads nowhere
  // once node 3 is null: like a branch beyond the children, it makes no
  // other branch's condition refuse a missing x.
  const auto metadata = Metadata();
  const auto full = FullTree(1);
  const MaskedTree masked(*full, {{1, 1}});
  const Documents whole = Write(*full, *metadata);
  const Documents documents = Write(masked, *metadata);
  const std::string refusesMissingX =
      "<SimplePredicate field=\"x\" operator=\"isNotMissing\"/>";
  EXPECT_EQ(treeout_test::Occurrences(whole.pmml, refusesMissingX), 2u);
  EXPECT_EQ(treeout_test::Occurrences(documents.pmml, refusesMissingX), 0u)
      << documents.pmml;
  const auto beyond = FullTree(7);
  EXPECT_EQ(documents.pmml,
            Write(MaskedTree(*beyond, {{1, 1}}), *metadata).pmml);
}

TEST(NullChildTest, ARootWhoseEveryChildIsNullStaysAnInnerNode) {
  const auto metadata = Metadata();
  const auto full = FullTree(0);
  const MaskedTree masked(*full, {{1, 0}, {1, 1}, {1, 2}});
  const Documents documents = Write(masked, *metadata);
  EXPECT_EQ(NodesEntered(masked), 1u);
  EXPECT_EQ(treeout_test::Occurrences(documents.xml, "<ClsNode "), 1u);
  EXPECT_EQ(treeout_test::Occurrences(documents.xml, "Terminal"), 0u);
  EXPECT_EQ(treeout_test::Occurrences(documents.pmml, "<Node "), 1u);
  // No child is there to be the default one.
  EXPECT_EQ(documents.pmml.find("defaultChild"), std::string::npos);
  EXPECT_NE(
      documents.statXML.find("<Statistic name=\"modelSize\" value=\"1\"/>"),
      std::string::npos);
  EXPECT_EQ(host::ComputeCartImportance(masked, 1.0).size(), 3u);
}

}  // namespace
