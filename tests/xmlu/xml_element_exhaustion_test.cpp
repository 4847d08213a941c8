// The XML element tree when memory has run out: writing fails with
// std::bad_alloc and leaves the output as it was up to the failure, and
// deleting allocates nothing, however deep and wide the tree, since it
// happens while such a failure unwinds.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "tests/support/failing_allocations.h"
#include "xmlu/xml_element.h"
#include "xmlu/xml_format.h"
#include "xmlu/xml_storage.h"
#include "xmlu/xml_string.h"

namespace xmlu_800 {
namespace {

using treeout_test::Disarm;
using treeout_test::FailFrom;

// A chain `depth` elements deep with text, empty elements and text nodes
// beside it, under a root with a hundred more elements of their own. The
// caller deletes the result.
XMLElement* Tree(int depth) {
  auto* root = new XMLElement("Root");
  for (int i = 0; i < 100; ++i) {
    auto* wide = new XMLElement("Wide");
    wide->AddChild(new XMLElement("Value", "1"));
    wide->AddChild(new XMLElement("Value", "2"));
    root->AddChild(wide);
  }
  XMLElement* parent = root;
  for (int level = 0; level < depth; ++level) {
    auto* child = new XMLElement("Node", "text");
    parent->AddChild(child);
    if (level % 3 == 0) parent->AddChild(new XMLElement("Leaf"));
    if (level % 5 == 0) parent->AddChild(new XMLString("more"));
    parent = child;
  }
  return root;
}

TEST(XMLElementExhaustionTest, DeletingATreeAllocatesNothing) {
  XMLElement* root = Tree(10000);
  FailFrom(0);
  delete root;
  Disarm();
}

// Serialising appends through a buffer: a failure to grow the output
// throws, and the buffer's last bytes are dropped instead of appended by a
// destructor during the unwinding.
TEST(XMLElementExhaustionTest, SerialisingFailsWithAnExceptionOnly) {
  XMLElement* root = Tree(3000);
  std::string complete;
  XMLFormat format;
  root->Serialize(complete, format);
  long n = 0;
  for (;; ++n) {
    std::string out;
    XMLFormat attempt;
    FailFrom(n);
    bool threw = false;
    try {
      root->Serialize(out, attempt);
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    Disarm();
    if (!threw) {
      EXPECT_EQ(out, complete);
      break;
    }
    EXPECT_EQ(complete.compare(0, out.size(), out), 0) << n;
  }
  EXPECT_GT(n, 0);
  delete root;
}

// One node's elements, as a streamed node tree builds them.
void BuildNode(XMLStorage& storage, int id) {
  XMLElement* node = storage.NewElement("Node");
  node->AddAttribute("id", static_cast<double>(id));
  node->AddAttribute("score", "a score longer than a short string");
  for (int i = 0; i < 20; ++i) {
    XMLElement* child = node->AddNewChild("SimplePredicate");
    child->AddAttribute("field", "a field name of some length");
    child->AddAttribute("operator", "equal");
    child->AddAttribute("value", i * 0.1);
    child->AddNewChild("Value", "a value text");
  }
}

// A storage emptied after every node serves the next one from the memory
// it keeps: building costs no allocation at all.
TEST(XMLElementExhaustionTest, ClearedStorageBuildsWithoutAllocating) {
  XMLStorage storage;
  BuildNode(storage, 0);
  storage.Clear();
  FailFrom(0);
  for (int id = 1; id < 100; ++id) {
    BuildNode(storage, id);
    storage.Clear();
  }
  Disarm();
}

// Running out of memory while a tree is built in a storage leaks nothing
// (the sanitizer run checks) and leaves the storage usable.
TEST(XMLElementExhaustionTest, StoredTreeFailsCleanlyAtEveryAllocation) {
  long n = 0;
  for (;; ++n) {
    XMLStorage storage;
    FailFrom(n);
    bool threw = false;
    try {
      XMLElement* root = storage.NewElement("Root");
      root->AddChild(new XMLString("text"));
      root->AddChild(new XMLElement("Heap", "t"));
      for (int i = 0; i < 3000; ++i)
        root->AddNewChild("C")->AddAttribute("i", 1.0 * i);
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    Disarm();
    if (!threw) break;
    XMLElement* again = storage.NewElement("Again");
    EXPECT_EQ("Again", again->name());
  }
  EXPECT_GT(n, 3);
}

}  // namespace
}  // namespace xmlu_800
