// The page of a tree (--html): one self-contained HTML file, its style,
// script and the tree's data inline, that draws the tree and lets a reader
// expand and collapse subtrees, search a node id or a field and see a
// node's statistics and its full condition. It is not one of the library's
// documents and changes none of them.
#ifndef TREEOUT_CMD_VIEW_TREE_PAGE_H_
#define TREEOUT_CMD_VIEW_TREE_PAGE_H_

#include <ostream>
#include <string>
#include <string_view>

namespace cmd {

// Writes the page of the tree of `pmml`, the text of a PMML document (as
// the library writes it, in UTF-8), to `out`, titled after `model`, the
// model file's path ("-" for standard input). A document without a
// TreeModel gives a page that says the tree has no root. Returns false
// with a one-line reason in `error` when `pmml` is not a PMML document;
// `out` is then untouched.
// REQUIRES: `error` is not null.
bool WriteTreePage(std::string_view pmml, std::string_view model,
                   std::ostream& out, std::string* error);

// The page's text before the data goes in: the file cmd/view/tree_page.html,
// built into the command.
extern const std::string_view kTreePageTemplate;

}  // namespace cmd

#endif  // TREEOUT_CMD_VIEW_TREE_PAGE_H_
