// Tests of elements made by an XMLStorage: they write exactly what elements
// made with new write, nodes handed to them are deleted by the storage, and
// Clear gives everything up at once.
#include "xmlu/xml_storage.h"

#include <gtest/gtest.h>

#include <string>

#include "xmlu/xml_element.h"
#include "xmlu/xml_format.h"
#include "xmlu/xml_string.h"

namespace xmlu_800 {
namespace {

std::string Write(XMLElement& element) {
  std::string out;
  XMLFormat format;
  element.Serialize(out, format);
  return out;
}

// Fills `root` the same way whichever way it was made: attributes before
// and after children, literal, constant and copied names, number values,
// text children, a wide element and a value larger than a storage block.
void Fill(XMLElement& root) {
  static const std::string kConstant = "Constant";
  root.AddAttribute("version", "4.3");
  XMLElement* node = root.AddNewChild(XMLName::Constant(kConstant));
  node->AddAttribute("n", 1.0 / 3.0);
  const std::string copiedName = "copiedName";
  node->AddAttribute(copiedName, " a  b ");
  node->AddNewChild("Value", "a<b&c");
  node->AddNewChild(XMLName(std::string("Owned")), "");
  for (int i = 0; i < 300; ++i) {
    XMLElement* child = node->AddNewChild("C");
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g"}) {
      child->AddAttribute(std::string(name), static_cast<double>(i));
    }
  }
  node->AddAttribute("after", "children");
  root.AddNewChild("Big", std::string(40000, 'x'))
      ->AddAttribute("v", std::string(70000, '&'));
  root.AddChild(new XMLString("tail"));
}

TEST(XMLStorageTest, StoredElementsWriteWhatHeapElementsWrite) {
  XMLElement heap("Root");
  Fill(heap);
  XMLStorage storage;
  XMLElement* stored = storage.NewElement("Root");
  Fill(*stored);
  EXPECT_EQ(Write(heap), Write(*stored));
  EXPECT_EQ(&storage, stored->storage());
  EXPECT_EQ(&storage,
            static_cast<XMLElement*>(stored->children()[0])->storage());
  EXPECT_EQ(nullptr, heap.storage());
  ASSERT_EQ(1u, stored->attributes().size());
  EXPECT_EQ("version", stored->attributes()[0].name());
  EXPECT_EQ("4.3", stored->attributes()[0].value());
}

// A node that counts its deletions.
class ProbeNode : public XMLInterface {
 public:
  explicit ProbeNode(int* deletions) : deletions_(deletions) {}
  ~ProbeNode() override { ++*deletions_; }
  int Serialize(std::string& out, XMLFormat&) override {
    out += "[probe]";
    return 0;
  }

 private:
  int* deletions_;
};

TEST(XMLStorageTest, NodesHandedToStoredElementsGoWithTheStorage) {
  int deletions = 0;
  {
    XMLStorage storage;
    XMLElement* root = storage.NewElement("R");
    root->AddChild(new ProbeNode(&deletions));
    // An element made with new brings its own subtree along.
    auto* heap = new XMLElement("H");
    heap->AddChild(new ProbeNode(&deletions));
    root->AddChild(heap);
    // A stored element made apart and added later is taken as it is.
    XMLElement* apart = storage.NewElement("A");
    apart->AddChild(new ProbeNode(&deletions));
    root->AddChild(apart);
    // One made and never added is given up too.
    storage.NewElement("Dropped")->AddChild(new ProbeNode(&deletions));
    EXPECT_EQ("\n<R>[probe]\n<H>[probe]\n</H>\n<A>[probe]\n</A>\n</R>",
              Write(*root));
    EXPECT_EQ(0, deletions);
    storage.Clear();
    EXPECT_EQ(4, deletions);
    root = storage.NewElement("R");
    root->AddChild(new ProbeNode(&deletions));
    EXPECT_EQ("\n<R>[probe]\n</R>", Write(*root));
  }
  EXPECT_EQ(5, deletions);
}

TEST(XMLStorageTest, ClearedStorageServesTheNextTreeAlike) {
  XMLStorage storage;
  std::string first;
  for (int round = 0; round < 3; ++round) {
    XMLElement* root = storage.NewElement("Root");
    Fill(*root);
    const std::string text = Write(*root);
    if (round == 0) first = text;
    EXPECT_EQ(first, text) << round;
    storage.Clear();
  }
}

}  // namespace
}  // namespace xmlu_800
