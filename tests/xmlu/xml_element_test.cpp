// Tests of the element model: exact serialised bytes, ownership, deep trees
// and the streaming building blocks.
#include "xmlu/xml_element.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xmlu/xml_doc_type.h"
#include "xmlu/xml_format.h"
#include "xmlu/xml_string.h"

namespace xmlu_800 {
namespace {

std::string Write(XMLElement& element, XMLFormat format = XMLFormat()) {
  std::string out;
  EXPECT_EQ(0, element.Serialize(out, format));
  return out;
}

XMLElement* Leaf(const char* name) { return new XMLElement(name); }

XMLElement* WithText(const char* name, const char* text) {
  XMLElement* element = new XMLElement(name);
  element->AddChild(new XMLString(text));
  return element;
}

TEST(XMLElementTest, ElementWithoutChildrenIsSelfClosed) {
  XMLElement element("Name");
  EXPECT_EQ("\n<Name/>", Write(element));
  element.AddAttribute("a", "1");
  EXPECT_EQ("\n<Name a=\"1\"/>", Write(element));
}

TEST(XMLElementTest, EmptyTextChildGivesStartAndEndTag) {
  XMLElement element("Label");
  element.AddChild(new XMLString(""));
  EXPECT_EQ("\n<Label></Label>", Write(element));
}

TEST(XMLElementTest, ChildElementsGoOnTheirOwnLines) {
  XMLElement root("Root");
  root.AddAttribute("version", "4.3");
  root.AddChild(Leaf("A"));
  XMLElement* b = new XMLElement("B");
  b->AddAttribute("x", "y");
  b->AddChild(WithText("Value", "abc"));
  root.AddChild(b);
  EXPECT_EQ(
      "\n<Root version=\"4.3\">"
      "\n<A/>"
      "\n<B x=\"y\">"
      "\n<Value>abc</Value>"
      "\n</B>"
      "\n</Root>",
      Write(root));
}

// Text clears the pending line feed, so the element after it and the end
// tag after it follow on the same line.
TEST(XMLElementTest, TextSuppressesTheNextLineFeedOnly) {
  XMLElement root("R");
  root.AddChild(Leaf("A"));
  root.AddChild(new XMLString("text"));
  root.AddChild(Leaf("B"));
  root.AddChild(new XMLString("tail"));
  EXPECT_EQ("\n<R>\n<A/>text<B/>tail</R>", Write(root));
}

TEST(XMLElementTest, EscapesTextAndAttributeValuesDifferently) {
  XMLElement element("E");
  element.AddAttribute("v", "a<b&c>");
  element.AddAttribute("w", " x ");
  element.AddAttribute("e", "");
  element.AddChild(new XMLString("a<b&c>"));
  EXPECT_EQ(
      "\n<E v=\"a&lt;b&amp;c&gt;\" w=\"&#32;x&#32;\" e=\"\">"
      "a&lt;b&amp;c></E>",
      Write(element));
}

// Markup goes through a fixed buffer; values larger than it, and markup
// that crosses its end, must come out whole and in order.
TEST(XMLElementTest, WritesValuesLargerThanTheMarkupBuffer) {
  const std::string big(20000, '&');
  std::string bigAttribute;
  std::string bigText;
  for (std::size_t i = 0; i < big.size(); ++i) {
    bigAttribute += "&amp;";
    bigText += "&amp;";
  }
  XMLElement root("R");
  std::string expected = "\n<R>";
  for (int i = 0; i < 2000; ++i) {
    XMLElement* child = Leaf("C");
    child->AddAttribute("i", std::to_string(i));
    root.AddChild(child);
    expected += "\n<C i=\"" + std::to_string(i) + "\"/>";
  }
  XMLElement* large = new XMLElement("L");
  large->AddAttribute("v", big);
  large->AddChild(new XMLString(big));
  root.AddChild(large);
  expected += "\n<L v=\"" + bigAttribute + "\">" + bigText + "</L>\n</R>";
  EXPECT_EQ(expected, Write(root));
}

// The text constructor keeps its text node inside the element; it must act
// like an element given an XMLString child, also once more children follow.
TEST(XMLElementTest, TextConstructorActsLikeATextChild) {
  XMLElement literal("Value", "a<b&c");
  XMLElement owned(std::string("Value"), std::string("a<b&c"));
  for (XMLElement* element : {&literal, &owned}) {
    EXPECT_EQ("\n<Value>a&lt;b&amp;c</Value>", Write(*element));
    ASSERT_EQ(1u, element->children().size());
    const auto* text = dynamic_cast<const XMLString*>(element->children()[0]);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ("a<b&c", text->text());
    EXPECT_EQ("Value", element->name());
  }
  XMLElement empty("Label", "");
  EXPECT_EQ("\n<Label></Label>", Write(empty));

  // Children added after the inner text are owned and deleted as usual
  // (the sanitizer run checks that none leaks or is deleted twice).
  XMLElement* mixed = new XMLElement("M", "t");
  EXPECT_EQ(2u, mixed->AddChild(Leaf("A")));
  EXPECT_EQ(3u, mixed->AddChild(WithText("B", "u")));
  EXPECT_EQ(3u, mixed->AddChild(nullptr));
  XMLElement root("R");
  root.AddChild(mixed);
  EXPECT_EQ("\n<R>\n<M>t<A/>\n<B>u</B>\n</M>\n</R>", Write(root));
  EXPECT_EQ(3u, mixed->children().size());
}

// Names from literals are referred to, other names copied: both write alike.
TEST(XMLElementTest, LiteralAndOwnedNamesWriteAlike) {
  std::string name = "MappedDiscreteValuesX";
  XMLElement owned(name);
  owned.AddAttribute(std::string("MissingValueMapping"), std::string("-1"));
  owned.AddAttribute(name, 2.5);
  name.assign("changed");  // the element holds its own copy
  XMLElement literal("MappedDiscreteValuesX");
  literal.AddAttribute("MissingValueMapping", "-1");
  literal.AddAttribute("MappedDiscreteValuesX", 2.5);
  const std::string expected =
      "\n<MappedDiscreteValuesX MissingValueMapping=\"-1\" "
      "MappedDiscreteValuesX=\"2.5\"/>";
  EXPECT_EQ(expected, Write(owned));
  EXPECT_EQ(expected, Write(literal));
  // Copies of attributes keep their names.
  const std::vector<XMLAttribute> copies(owned.attributes().begin(),
                                         owned.attributes().end());
  EXPECT_EQ("MappedDiscreteValuesX", copies[1].name());

  // A modifiable buffer is copied, not referred to like a literal.
  char buffer[] = "Buffered";
  XMLElement fromBuffer(buffer);
  fromBuffer.AddAttribute(buffer, 1.0);
  XMLElement textFromBuffer(buffer, "t");
  buffer[0] = 'X';
  EXPECT_EQ("\n<Buffered Buffered=\"1\"/>", Write(fromBuffer));
  EXPECT_EQ("\n<Buffered>t</Buffered>", Write(textFromBuffer));
}

TEST(XMLElementTest, NumberAttributesUseFifteenSignificantDigits) {
  XMLElement element("N");
  element.AddAttribute("a", 12.0);
  element.AddAttribute("b", 0.0000001);
  element.AddAttribute("c", 0.25);
  element.AddAttribute("d", 1.0 / 3.0);
  element.AddAttribute("e", -1.7976931348623157e308);
  EXPECT_EQ(
      "\n<N a=\"12\" b=\"1e-07\" c=\"0.25\" d=\"0.333333333333333\" "
      "e=\"-1.79769313486232e+308\"/>",
      Write(element));
}

TEST(XMLElementTest, KeepsAttributesAndChildrenInInsertionOrder) {
  XMLElement element("E");
  for (const char* name : {"z", "a", "m"}) element.AddAttribute(name, name);
  EXPECT_EQ(1u, element.AddChild(Leaf("Z")));
  EXPECT_EQ(2u, element.AddChild(Leaf("A")));
  EXPECT_EQ(2u, element.AddChild(nullptr));
  EXPECT_EQ("\n<E z=\"z\" a=\"a\" m=\"m\">\n<Z/>\n<A/>\n</E>", Write(element));
  ASSERT_EQ(3u, element.attributes().size());
  EXPECT_EQ("m", element.attributes()[2].name());
}

TEST(XMLElementTest, AddNewChildAppendsAnOwnedElement) {
  static const std::string kConstant = "Constant";
  XMLElement root("R");
  XMLElement* literal = root.AddNewChild("A");
  literal->AddAttribute("k", 1.0);
  XMLElement* constant = root.AddNewChild(XMLName::Constant(kConstant));
  XMLElement* owned = root.AddNewChild(XMLName(std::string("Owned")));
  XMLElement* text = constant->AddNewChild("Value", "a<b");
  XMLElement* constantText =
      owned->AddNewChild(XMLName::Constant(kConstant), "t");
  EXPECT_EQ(
      "\n<R>\n<A k=\"1\"/>\n<Constant>\n<Value>a&lt;b</Value>\n</Constant>"
      "\n<Owned>\n<Constant>t</Constant>\n</Owned>\n</R>",
      Write(root));
  ASSERT_EQ(3u, root.children().size());
  EXPECT_EQ(literal, root.children()[0]);
  EXPECT_EQ(owned, root.children()[2]);
  // A text child made this way is the element's inner text, as the text
  // constructor makes it.
  ASSERT_EQ(1u, text->children().size());
  EXPECT_NE(nullptr, dynamic_cast<const XMLString*>(text->children()[0]));
  EXPECT_EQ("Constant", constantText->name());
}

TEST(XMLElementTest, AddAttributeReturnsTheStoredAttribute) {
  XMLElement element("E");
  const XMLAttribute* attribute = element.AddAttribute("k", 2.5);
  ASSERT_NE(nullptr, attribute);
  EXPECT_EQ("k", attribute->name());
  EXPECT_EQ("2.5", attribute->value());
}

TEST(XMLElementTest, PrettyOffWritesNoLineFeeds) {
  XMLElement root("R");
  root.AddChild(Leaf("A"));
  root.AddChild(WithText("T", "t"));
  XMLFormat format;
  format.pretty = false;
  EXPECT_EQ("<R><A/><T>t</T></R>", Write(root, format));
}

TEST(XMLElementTest, IndentWritesDepthTabsBeforeTagsAndAttributes) {
  XMLElement root("Root");
  root.AddAttribute("a", "1");
  XMLElement* b = new XMLElement("B");
  b->AddAttribute("b", "2");
  b->AddChild(Leaf("C"));
  root.AddChild(b);
  XMLFormat format;
  format.indent = true;
  EXPECT_EQ(
      "\n<Root \ta=\"1\">"
      "\n\t<B \t\tb=\"2\">"
      "\n\t\t<C/>"
      "\n\t</B>"
      "\n</Root>",
      Write(root, format));
}

TEST(XMLElementTest, AppendsToTheOutputAndRestoresTheFormat) {
  XMLElement root("R");
  root.AddChild(WithText("T", "t"));
  std::string out = "head";
  XMLFormat format;
  format.depth = 2;
  format.lineBreaks = false;
  root.Serialize(out, format);
  // Line breaks were off on entry, so the first child follows directly.
  EXPECT_EQ("head<R><T>t</T>\n</R>", out);
  EXPECT_EQ(2, format.depth);
  EXPECT_TRUE(format.lineBreaks);
}

TEST(XMLElementTest, DocumentFrameStartsWithPrologAndOpenDocType) {
  XMLDocType docType("Tree", "Tree.dtd", 0);
  XMLElement root("Tree");
  root.AddChild(Leaf("Node"));
  XMLFormat format;
  std::string out;
  EXPECT_EQ(0, docType.Serialize(out, format));
  out += ">\n";
  root.Serialize(out, format);
  EXPECT_EQ(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
      "<!DOCTYPE Tree>\n"
      "\n<Tree>\n<Node/>\n</Tree>",
      out);
}

// A node that records its deletion and writes a marker, standing for any
// node type the element does not know.
class ProbeNode : public XMLInterface {
 public:
  explicit ProbeNode(int* deletions) : deletions_(deletions) {}
  ~ProbeNode() override { ++*deletions_; }
  int Serialize(std::string& out, XMLFormat& format) override {
    out += "[probe " + std::to_string(format.depth) + "]";
    return 0;
  }

 private:
  int* deletions_;
};

TEST(XMLElementTest, DeletingTheRootDeletesEveryNodeOnce) {
  int deletions = 0;
  {
    XMLElement root("R");
    XMLElement* middle = new XMLElement("M");
    middle->AddChild(new ProbeNode(&deletions));
    middle->AddChild(Leaf("L"));
    root.AddChild(middle);
    root.AddChild(new ProbeNode(&deletions));
    EXPECT_EQ("\n<R>\n<M>[probe 2]\n<L/>\n</M>[probe 1]\n</R>", Write(root));
  }
  EXPECT_EQ(2, deletions);
}

// A derived element with its own Serialize is written through it, also
// inside a tree walked without recursion.
class CustomElement : public XMLElement {
 public:
  using XMLElement::XMLElement;
  int Serialize(std::string& out, XMLFormat& format) override {
    out += "<CUSTOM/>";
    format.lineBreaks = true;
    return 0;
  }
};

TEST(XMLElementTest, DerivedElementsKeepTheirOwnSerialize) {
  XMLElement root("R");
  CustomElement* custom = new CustomElement("C");
  custom->AddChild(Leaf("Inner"));
  root.AddChild(custom);
  EXPECT_EQ("\n<R><CUSTOM/>\n</R>", Write(root));
}

TEST(XMLElementTest, HandlesAHundredThousandDeepChain) {
  constexpr int kDepth = 100000;
  XMLElement* root = new XMLElement("E");
  XMLElement* tip = root;
  for (int i = 1; i < kDepth; ++i) {
    XMLElement* child = new XMLElement("E");
    tip->AddChild(child);
    tip = child;
  }
  tip->AddChild(new XMLString("x"));
  XMLFormat format;
  std::string out;
  root->Serialize(out, format);
  // Each level writes "\n<E>" and "</E>"; all but the innermost end tag,
  // which follows the text, also get a line feed.
  const std::size_t expected = kDepth * (4 + 4) + (kDepth - 1) + 1;
  EXPECT_EQ(expected, out.size());
  const std::string head = "\n<E>\n<E>\n<E>";
  const std::string innermost = "\n<E>x</E>\n</E>";
  const std::string tail = "</E>\n</E>\n</E>";
  EXPECT_EQ(head, out.substr(0, head.size()));
  EXPECT_EQ(innermost, out.substr(4 * (kDepth - 1), innermost.size()));
  EXPECT_EQ(tail, out.substr(out.size() - tail.size()));
  EXPECT_EQ(0, format.depth);
  delete root;
}

TEST(XMLElementTest, DeletesAMillionDeepChainWithoutCrashing) {
  XMLElement* root = new XMLElement("E");
  XMLElement* tip = root;
  for (int i = 1; i < 1000000; ++i) {
    XMLElement* child = new XMLElement("E");
    tip->AddChild(child);
    tip = child;
  }
  delete root;
}

// Builds R(a="1") with own children A and B(C); the caller streams D and
// either an element or a text as the last node.
struct StreamCase {
  const char* label;
  bool lastIsText;
};

TEST(XMLElementTest, OpenStreamedChildrenAndCloseEqualSerialize) {
  for (const StreamCase c :
       {StreamCase{"element last", false}, StreamCase{"text last", true}}) {
    const auto addOwn = [](XMLElement& root) {
      root.AddAttribute("a", "1");
      root.AddChild(Leaf("A"));
      XMLElement* b = new XMLElement("B");
      b->AddChild(Leaf("C"));
      root.AddChild(b);
    };
    const auto makeLast = [&c]() -> XMLInterface* {
      if (c.lastIsText) return new XMLString("t");
      return WithText("L", "v");
    };

    XMLElement whole("R");
    addOwn(whole);
    whole.AddChild(Leaf("D"));
    whole.AddChild(makeLast());
    // A raised starting depth with indentation checks the depth bookkeeping.
    XMLFormat wholeFormat;
    wholeFormat.indent = true;
    wholeFormat.depth = 1;
    std::string expected;
    whole.Serialize(expected, wholeFormat);

    XMLElement streamed("R");
    addOwn(streamed);
    XMLFormat format;
    format.indent = true;
    format.depth = 1;
    std::string out;
    streamed.SerializeOpen(out, format);
    EXPECT_EQ(2, format.depth) << c.label;
    XMLElement d("D");
    d.Serialize(out, format);
    XMLInterface* last = makeLast();
    last->Serialize(out, format);
    delete last;
    streamed.SerializeClose(out, format);

    EXPECT_EQ(expected, out) << c.label;
    EXPECT_EQ(1, format.depth) << c.label;
    EXPECT_TRUE(format.lineBreaks) << c.label;
  }
}

// Takes the text a serialisation hands on at its boundaries.
class CollectingBoundary : public XMLBoundary {
 public:
  void Reached(std::string& out) override {
    pieces.push_back(out);
    out.clear();
  }
  std::vector<std::string> pieces;
};

// A large element is handed on in pieces cut after an element's end, which
// together are what it writes whole.
TEST(XMLElementTest, LargeElementIsHandedOnInPiecesAtBoundaries) {
  XMLElement root("R");
  for (int i = 0; i < 1000; ++i) {
    XMLElement* child = root.AddNewChild("C");
    child->AddAttribute("i", static_cast<double>(i));
    child->AddNewChild("Value", "text");
  }
  const std::string whole = Write(root);
  CollectingBoundary boundary;
  boundary.limit = 1000;
  XMLFormat format;
  format.boundary = &boundary;
  std::string out;
  root.Serialize(out, format);
  ASSERT_GT(boundary.pieces.size(), 10u);
  std::string joined;
  for (const std::string& piece : boundary.pieces) {
    EXPECT_GE(piece.size(), 1000u);
    EXPECT_EQ('>', piece.back());
    joined += piece;
  }
  EXPECT_EQ(whole, joined + out);
}

TEST(XMLElementTest, OpenAndCloseWithoutChildrenWriteBothTags) {
  XMLElement element("E");
  element.AddAttribute("k", "v");
  XMLFormat format;
  std::string out;
  element.SerializeOpen(out, format);
  element.SerializeClose(out, format);
  EXPECT_EQ("\n<E k=\"v\">\n</E>", out);
  EXPECT_EQ(0, format.depth);
}

}  // namespace
}  // namespace xmlu_800
