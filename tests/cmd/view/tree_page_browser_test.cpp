// The page of --html in a real browser: headless Chromium loads the pages
// of the shipped examples and of a 10,000-node tree, with a URL fragment
// that has the page's own script reveal a node and run a search, and the
// test reads the DOM the browser rendered. It keeps screenshots of two
// pages in the build tree (docs/ holds copies).
//
// Exits 77, which CTest counts as skipped, when no Chromium was found.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/cmd/command_runner.h"
#include "tests/support/file_text.h"
#include "tests/support/synthetic_trees.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using treeout_test::CommandResult;
using treeout_test::RunCommand;

constexpr int kSkipped = 77;

class TreePageBrowserTest : public treeout_test::TempFolderTest {
 protected:
  TreePageBrowserTest() : TempFolderTest("tree_page") {}

  // Writes the page of `model` with the command; its path.
  fs::path Page(const fs::path& model, const std::string& name) const {
    const fs::path page = dir_ / (name + ".html");
    const CommandResult run = RunCommand(
        TREEOUT_CMD_PATH, {"--html", page.string(), model.string()}, dir_);
    EXPECT_EQ(run.status, 0) << run.err;
    return page;
  }

  // Runs headless Chromium on `page` with `fragment` and `action`
  // ("--dump-dom", "--screenshot=FILE"), in a new empty profile, with no
  // network use of its own; its standard output.
  std::string Browse(const fs::path& page, const std::string& fragment,
                     const std::string& action) const {
    static int profiles = 0;
    const fs::path profile = dir_ / ("profile" + std::to_string(profiles++));
    fs::create_directory(profile);
    std::vector<std::string> args = {
        "--headless",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--user-data-dir=" + profile.string(),
        "--window-size=1400,900",
        action,
        "file://" + page.string() + "#" + fragment};
    // Chromium's sandbox refuses to start as root; only then is it off.
    if (treeout_test::RunningAsRoot()) {
      args.insert(args.begin(), "--no-sandbox");
    }
    const CommandResult run = RunCommand(TREEOUT_CHROMIUM, args, dir_);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
  }
};

// The number of matches of `pattern` in `text`.
std::size_t Count(const std::string& text, const std::string& pattern) {
  const std::regex re(pattern);
  return static_cast<std::size_t>(
      std::distance(std::sregex_iterator(text.begin(), text.end(), re),
                    std::sregex_iterator()));
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// What a page shows after its fragment `#node=<node>&search=<field>`: the
// root, the node selected with its details and each node on its path
// drawn, and the search's count.
struct PageCase {
  const char* model;
  const char* node;
  std::vector<const char*> path;  // ids from the root to the node
  const char* field;
  int found;              // nodes whose arrow names `field`
  const char* condition;  // a line of the node's full condition, as the
                          // DOM holds it
};

void ExpectRendered(const std::string& dom, const PageCase& c) {
  EXPECT_TRUE(Has(dom, "data-ready=\"1\"")) << "the script did not finish";
  EXPECT_TRUE(Has(
      dom, std::string("data-i=\"0\" data-node-id=\"") + c.path.front() + "\""))
      << "no root row";
  for (const char* id : c.path) {
    EXPECT_EQ(Count(dom, std::string("class=\"row[^\"]*\" data-i=\"[0-9]+\" "
                                     "data-node-id=\"") +
                             id + "\""),
              1u)
        << "node " << id << " on the path";
  }
  EXPECT_EQ(Count(dom, "class=\"row selected\""), 1u);
  EXPECT_EQ(Count(dom, std::string("class=\"row selected\" data-i=\"[0-9]+\" "
                                   "data-node-id=\"") +
                           c.node + "\""),
            1u)
      << "node " << c.node << " not selected";
  EXPECT_TRUE(Has(dom, std::string("<div id=\"details\" data-node-id=\"") +
                           c.node + "\"><h2>Node " + c.node + "</h2>"));
  EXPECT_TRUE(Has(dom, c.condition)) << c.condition;
  const std::string heading =
      std::to_string(c.found) + (c.found == 1 ? " node found" : " nodes found");
  EXPECT_TRUE(Has(dom, heading)) << heading;
}

TEST_F(TreePageBrowserTest, ExamplesShowTheRootAnExpandedPathAndASearch) {
  const PageCase kCases[] = {
      {"chaid_credit",
       "11",
       {"0", "2", "6", "11"},
       "Credit_cards",
       4,
       "Education is not missing and (Education = \"College\" or Education "
       "= \"Graduate\")"},
      {"cart_housing",
       "8",
       {"0", "1", "3", "8"},
       "low_STATUS",
       2,
       "Distance &lt;= 1.385"},
      {"quest_iris",
       "4",
       {"0", "2", "4"},
       "Petal_width",
       2,
       "Petal_width &gt; 1.75"},
  };
  for (const PageCase& c : kCases) {
    SCOPED_TRACE(c.model);
    const fs::path page =
        Page(fs::path(TREEOUT_EXAMPLES_DIR) / (std::string(c.model) + ".json"),
             c.model);
    ExpectRendered(
        Browse(page, std::string("node=") + c.node + "&search=" + c.field,
               "--dump-dom"),
        c);
  }
  const fs::path page =
      Page(fs::path(TREEOUT_EXAMPLES_DIR) / "chaid_credit.json", "credit");
  Browse(page, "node=10",
         "--screenshot=" + std::string(TREEOUT_SCREENSHOT_DIR) +
             "/tree_page_chaid_credit.png");
}

TEST_F(TreePageBrowserTest, TenThousandNodesOpenAFewLevelsAndRevealOnDemand) {
  treeout_synthetic::SyntheticOptions options;
  options.size = 10001;
  const fs::path model = dir_ / "large.json";
  treeout_test::WriteFile(model,
                          treeout_synthetic::SyntheticModelFile(options));
  const fs::path page = Page(model, "large");
  // Kept beside the screenshots, for a look and for measuring.
  fs::copy_file(page,
                fs::path(TREEOUT_SCREENSHOT_DIR) / "tree_page_10000_nodes.html",
                fs::copy_options::overwrite_existing);
  // Node 10000 is a leaf 13 levels down (node i's parent is i / 2).
  const std::vector<const char*> path = {"1",    "2",    "4",    "9",    "19",
                                         "39",   "78",   "156",  "312",  "625",
                                         "1250", "2500", "5000", "10000"};
  const std::string dom =
      Browse(page, "node=10000&search=region", "--dump-dom");
  // The inner nodes of even index split on region: 2,500 nodes, two
  // children each.
  ExpectRendered(dom, {"large", "10000", path, "region", 5000, "if unknown:"});
  // Drawn lazily: the first levels and the path, not the tree.
  const std::size_t rows = Count(dom, "class=\"row[ \"]");
  EXPECT_GT(rows, 20u);
  EXPECT_LT(rows, 400u);
  Browse(page, "node=10000",
         "--screenshot=" + std::string(TREEOUT_SCREENSHOT_DIR) +
             "/tree_page_10000_nodes.png");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string chromium = TREEOUT_CHROMIUM;
  if (chromium.empty() || ::access(chromium.c_str(), X_OK) != 0) {
    std::printf("no Chromium found: the browser tests are skipped\n");
    return kSkipped;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
