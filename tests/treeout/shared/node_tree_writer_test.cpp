// Tests of the streamed node tree writer and the document sink it writes to.
#include "treeout/shared/node_tree_writer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/locale_support.h"
#include "tests/support/synthetic_trees.h"
#include "treeout/host/mem_tree.h"
#include "treeout/shared/document_sink.h"
#include "treeout/tree/cart_settings.h"
#include "xmlu/xml_element.h"
#include "xmlu/xml_format.h"
#include "xmlu/xml_output.h"
#include "xmlu/xml_storage.h"

namespace {

using TreeOut_800::DocumentSink;
using TreeOut_800::NodeScope;
using xmlu_800::XMLElement;

// Remembers the id of the node that left it and counts the live scopes.
class IdScope : public NodeScope {
 public:
  IdScope(std::uint32_t id, int* live) : id(id), live_(live) { ++*live_; }
  ~IdScope() override { --*live_; }
  const std::uint32_t id;

 private:
  int* live_;
};

// Root 1 with children 2 (terminal) and 3, which has the terminal child 4.
std::unique_ptr<host::MemTree> SmallTree() {
  auto tree = std::make_unique<host::MemTree>(true, tree_800::CCartSettings());
  host::MemNode* root = tree->CreateRoot(1);
  tree->AddChild(root, 2);
  tree->AddChild(tree->AddChild(root, 3), 4);
  return tree;
}

// Writes the tree with elements <N id=".." parent=".." branch="..">, each
// node leaving its id for its children, into a collecting sink.
std::string WriteWithScopes(const tree_800::Node& root, int* live,
                            int* mostLive) {
  xmlu_800::XMLFormat format;
  DocumentSink sink;
  TreeOut_800::WriteNodeTree(
      root,
      [&](const tree_800::Node& node, const NodeScope* parent, int branch,
          std::unique_ptr<NodeScope>& childScope,
          xmlu_800::XMLStorage& storage) {
        XMLElement* element = storage.NewElement("N");
        element->AddAttribute("id", static_cast<double>(node.GetNodeId()));
        if (parent != nullptr) {
          element->AddAttribute(
              "parent",
              static_cast<double>(static_cast<const IdScope*>(parent)->id));
        }
        element->AddAttribute("branch", static_cast<double>(branch));
        if (node.GetChildCount() >= 1) {
          childScope = std::make_unique<IdScope>(node.GetNodeId(), live);
        }
        *mostLive = std::max(*mostLive, *live);
        return element;
      },
      format, sink);
  sink.Finish();
  return sink.text();
}

TEST(NodeTreeWriterTest, WritesPrefixOrderAndHandsScopesToChildren) {
  const std::unique_ptr<host::MemTree> tree = SmallTree();
  int live = 0;
  int mostLive = 0;
  EXPECT_EQ(WriteWithScopes(*tree->GetRoot(), &live, &mostLive),
            "\n<N id=\"1\" branch=\"-1\">"
            "\n<N id=\"2\" parent=\"1\" branch=\"0\"/>"
            "\n<N id=\"3\" parent=\"1\" branch=\"1\">"
            "\n<N id=\"4\" parent=\"3\" branch=\"0\"/>"
            "\n</N>"
            "\n</N>");
  // Both inner nodes' scopes were alive together, and all are gone.
  EXPECT_EQ(mostLive, 2);
  EXPECT_EQ(live, 0);
}

TEST(NodeTreeWriterTest, WritesChainOfHundredThousandLevels) {
  treeout_synthetic::SyntheticOptions options;
  options.shape = treeout_synthetic::TreeShape::kChain;
  options.size = 100'000;
  const treeout_synthetic::SyntheticModel model =
      treeout_synthetic::BuildSyntheticModel(options);
  int live = 0;
  int mostLive = 0;
  const std::string text =
      WriteWithScopes(*model.tree->GetRoot(), &live, &mostLive);
  EXPECT_EQ(mostLive, 100'000);
  EXPECT_EQ(live, 0);
  EXPECT_EQ(text.substr(text.size() - 10), "\n</N>\n</N>");
}

// The same pieces of markup, cut at boundaries into chunks of any size and
// converted under any code set, give the bytes of the whole text converted
// at once.
TEST(DocumentSinkTest, ChunkedTextEqualsWholeText) {
  struct Case {
    const char* locale;  // null: the "C" locale
    const char* piece;
  };
  const Case cases[] = {
      {nullptr, "<V a=\"x\">text &amp; more</V>"},
      {treeout_test::kLatin1Locale, "<V a=\"Nord-\xE9st\">h\xFCgh \xDF</V>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale != nullptr ? c.locale : "C");
    std::optional<treeout_test::ScopedCLocale> locale;
    if (!treeout_test::EnterLocale(c.locale, locale)) {
      ADD_FAILURE() << "locale not available: " << c.locale;
      continue;
    }
    std::vector<std::string> documents;
    for (const std::size_t chunk :
         {std::numeric_limits<std::size_t>::max(),
          TreeOut_800::kDocumentChunkSize, std::size_t{1000}, std::size_t{1}}) {
      std::ostringstream out;
      xmlu_800::XMLOutput output(&out);
      DocumentSink sink(output, chunk);
      for (int i = 0; i < 20'000; ++i) {
        sink.text() += c.piece;
        sink.Boundary();
      }
      sink.Finish();
      documents.push_back(std::move(out).str());
    }
    std::ostringstream whole;
    std::string text;
    for (int i = 0; i < 20'000; ++i) text += c.piece;
    xmlu_800::XMLOutput(&whole).WriteConverted(text);
    for (std::size_t i = 0; i < documents.size(); ++i) {
      EXPECT_TRUE(documents[i] == whole.str()) << "chunking " << i;
    }
  }
}

TEST(DocumentSinkTest, CollectingSinkKeepsWholeText) {
  DocumentSink sink;
  sink.text() = "<A>";
  sink.Boundary();
  sink.text() += "</A>";
  sink.Finish();
  EXPECT_EQ(sink.text(), "<A></A>");
}

}  // namespace
