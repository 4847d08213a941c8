// The page of --html as text: self-contained (no reference to anything
// outside it), its data JSON that reads back, and no text of the model
// able to end the script element that holds it.
#include "cmd/view/tree_page.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

using Json = nlohmann::json;

// Renders small PMML texts through cmd::WriteTreePage and checks the resulting HTML as plain text,
// without a browser. Page returns whatever was written and records a non-fatal failure if the
// writer answers false, so its caller still goes on. PageData then cuts the JSON out of that text
// and Count counts markers in it. The tests cover references to the outside, model texts that look
// like markup, and input without a tree or with another root element.
std::string Page(const std::string& pmml, const std::string& model) {
  std::ostringstream out;
  std::string error;
  EXPECT_TRUE(cmd::WriteTreePage(pmml, model, out, &error)) << error;
  return out.str();
}

// Answers a null Json if the opening tag is absent. The data ends at the first closing tag after
// it, so a raw closing tag inside a model text would cut the JSON short and make the parse throw.
Json PageData(const std::string& page) {
  const std::string open =
      "<script type=\"application/json\" id=\"tree-data\">";
  const std::size_t start = page.find(open);
  if (start == std::string::npos) return Json();
  const std::size_t from = start + open.size();
  return Json::parse(page.substr(from, page.find("</script>", from) - from));
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search resumes one character after each hit, so overlapping hits count too: "aa" occurs
  // twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(TreePageTest, HoldsEverythingItNeeds) {
  const std::string page = Page(
      "<PMML><TreeModel><Node id=\"0\" score=\"a\"><True/></Node>"
      "</TreeModel></PMML>",
      "dir/m.json");
  // The search covers the whole page, so even a comment or a string in its script that holds one
  // of these texts fails the test.
  for (const char* outside : {"src=", "href=", "http:", "https:", "url(",
                              "@import", "fetch(", "XMLHttpRequest"}) {
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  }
  // And the browser is told to fetch nothing.
  EXPECT_NE(page.find("content=\"default-src 'none';"), std::string::npos);
  // Only the last part of the path "dir/m.json" reaches the title.
  EXPECT_NE(page.find("<title>treeout: m.json</title>"), std::string::npos);
  EXPECT_EQ(page.find("@TREE_DATA@"), std::string::npos);
  EXPECT_EQ(page.find("@TITLE@"), std::string::npos);
}

TEST(TreePageTest, TextsOfTheModelStayText) {
  // Once the XML is read, this is the text expected below. The line break is written as a
  // character reference because a raw one in an attribute would be read as a space.
  const std::string odd = "&lt;/script&gt;&lt;!--&quot;\\&#10;&amp;";
  const std::string pmml =
      "<PMML><TreeModel><Node id=\"0\" score=\"" + odd +
      "\"><True/><Node id=\"1\" score=\"b\"><SimplePredicate field=\"" + odd +
      "\" operator=\"equal\" value=\"" + odd +
      "\"/></Node></Node></TreeModel></PMML>";
  const std::string page = Page(pmml, "a<b>&.json");
  // The odd text stands in a score, a field and a value; a single unescaped copy would raise this
  // count or the next.
  EXPECT_EQ(Count(page, "</script>"), 2u);  // the two of the page
  EXPECT_EQ(Count(page, "<!--"), 1u);       // the page's own comment
  EXPECT_NE(page.find("<title>treeout: a&lt;b&gt;&amp;.json</title>"),
            std::string::npos);
  const Json data = PageData(page);
  ASSERT_TRUE(data.is_object());
  ASSERT_EQ(data.at("nodes").size(), 2u);
  const std::string text = "</script><!--\"\\\n&";
  EXPECT_EQ(data.at("nodes")[0][2], text);  // the prediction
  // Node entries are arrays read by position. The condition at 7 puts the value between quotes and
  // leaves the quote inside it as it is.
  EXPECT_EQ(data.at("nodes")[1][7], text + " = \"" + text + "\"");
  EXPECT_EQ(data.at("fields")[0], text);
  // The JSON holds the plain file name, while the title element above needs it with HTML entities.
  EXPECT_EQ(data.at("title"), "treeout: a<b>&.json");
}

TEST(TreePageTest, ATreeWithoutARootHasNoNodes) {
  const std::string page = Page("<PMML version=\"4.3\"/>", "-");
  const Json data = PageData(page);
  EXPECT_TRUE(data.at("nodes").empty());
  EXPECT_EQ(data.at("title"), "treeout: the tree of standard input");
  std::ostringstream out;
  std::string error;
  // A document with another root element is refused before anything is written, so a failure
  // leaves no partial page behind.
  EXPECT_FALSE(cmd::WriteTreePage("<Other/>", "m", out, &error));
  EXPECT_EQ(out.str(), "");
}

}  // namespace
