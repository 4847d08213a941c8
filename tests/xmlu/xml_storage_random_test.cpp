// Random element trees built both ways, with new and in an XMLStorage, and
// written alike: the storage's two ownership modes (elements it made, and
// nodes made with new that its elements were handed) mixed at random
// within one tree, over names, texts and values of every kind the writers
// use. Run under the sanitizers, it also checks that each way frees what
// it made, once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "xmlu/xml_element.h"
#include "xmlu/xml_format.h"
#include "xmlu/xml_storage.h"
#include "xmlu/xml_string.h"
#include "xmlu/xml_text.h"

namespace xmlu_800 {
namespace {

// How a name is handed to the element.
enum class NameKind { kLiteral, kConstant, kOwned };

// How an element of the stored tree is made and owned.
enum class Ownership {
  kAddNewChild,  // made by its stored parent, in the storage
  kStoredApart,  // made by storage.NewElement, filled, added later
  kHeap,         // made with new, filled (its subtree with new), added
};

// What a value is, for an attribute.
enum class ValueKind { kText, kPlain, kConstant, kNumber };

struct Name {
  NameKind kind;
  std::size_t index;  // into kLiterals' or kConstants' names
  std::string owned;
};

struct Attribute {
  Name name;
  ValueKind kind;
  std::string text;  // kText, kPlain; kConstant refers to kConstantValues
  std::size_t constant;
  double number;
};

struct Element;

// One step of filling an element, in order: attributes and children mix.
struct Step {
  enum { kAttribute, kChild, kText, kTextElement } what;
  Attribute attribute;
  std::unique_ptr<Element> child;  // kChild
  Name name;                       // kTextElement
  std::string text;                // kText, kTextElement
  bool plain = false;              // kTextElement: known plain
};

struct Element {
  Name name;
  Ownership ownership = Ownership::kAddNewChild;
  std::vector<Step> steps;
};

const std::string& Constant(std::size_t i) {
  static const std::vector<std::string> kConstants = {"Node", "X-Node", "a",
                                                      "recordCount"};
  return kConstants[i % kConstants.size()];
}

const std::string& ConstantValue(std::size_t i) {
  static const std::vector<std::string> kValues = {"", "0", "true",
                                                   "closedOpen"};
  return kValues[i % kValues.size()];
}

XMLName MakeName(const Name& name) {
  switch (name.kind) {
    case NameKind::kLiteral:
      switch (name.index % 3) {
        case 0:
          return XMLName("Value");
        case 1:
          return XMLName("n");
        default:
          return XMLName("SimplePredicate");
      }
    case NameKind::kConstant:
      return XMLName::Constant(Constant(name.index));
    case NameKind::kOwned:
      break;
  }
  return XMLName(name.owned);
}

// The descriptions of random trees, drawn from one generator.
class TreeMaker {
 public:
  explicit TreeMaker(unsigned seed) : random_(seed) {}

  std::unique_ptr<Element> Root() {
    elements_ = 0;
    return MakeElement(0);
  }

 private:
  std::size_t Pick(std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
  }

  // Texts that need no escaping, that need it, that must be repaired, and
  // now and then one longer than a storage block.
  std::string Text() {
    static const char* const kPieces[] = {
        "a",  "plain text", " ",    "<",    "&amp;",
        ">",  "]]>",        "\"",   "'",    "\r\n",
        "\t", "\xC3\xA9",   "\xFF", "\x01", "\xEF\xBF\xBE",
        "42", "-0.5"};
    if (Pick(400) == 0) return std::string(20000 + Pick(50000), "x&"[Pick(2)]);
    std::string text;
    const std::size_t pieces = Pick(5);
    for (std::size_t i = 0; i < pieces; ++i) {
      text += kPieces[Pick(std::size(kPieces))];
    }
    return text;
  }

  Name MakeName() {
    switch (Pick(3)) {
      case 0:
        return {NameKind::kLiteral, Pick(3), {}};
      case 1:
        return {NameKind::kConstant, Pick(4), {}};
      default:
        break;
    }
    static const char* const kNames[] = {"Owned", "x-y", "A_1",
                                         "\xC3\xA9l\xC3\xA9ment", "N"};
    std::string name = kNames[Pick(std::size(kNames))];
    if (Pick(30) == 0) name += std::string(3000, 'n');
    return {NameKind::kOwned, 0, name};
  }

  double Number() {
    static const double kNumbers[] = {0.0,
                                      -0.0,
                                      1.0 / 3.0,
                                      1e-7,
                                      123456789012345678.0,
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::lowest()};
    return Pick(2) == 0 ? kNumbers[Pick(std::size(kNumbers))]
                        : std::ldexp(static_cast<double>(Pick(1 << 20)),
                                     static_cast<int>(Pick(80)) - 40);
  }

  Attribute MakeAttribute() {
    Attribute attribute{MakeName(), ValueKind::kText, {}, 0, 0.0};
    switch (Pick(4)) {
      case 0:
        attribute.text = Text();
        break;
      case 1:
        attribute.text = Text();
        // Plain only where it may be: a writer knows its plain texts.
        attribute.kind =
            IsPlainText(attribute.text) ? ValueKind::kPlain : ValueKind::kText;
        break;
      case 2:
        attribute.kind = ValueKind::kConstant;
        attribute.constant = Pick(4);
        break;
      default:
        attribute.kind = ValueKind::kNumber;
        attribute.number = Number();
        break;
    }
    return attribute;
  }

  std::unique_ptr<Element> MakeElement(int depth) {
    ++elements_;
    auto element = std::make_unique<Element>();
    element->name = MakeName();
    element->ownership = static_cast<Ownership>(Pick(3));
    // Mostly narrow, now and then wide; deeper levels thin out.
    const std::size_t steps = Pick(8) == 0 ? 40 + Pick(300) : Pick(6);
    for (std::size_t i = 0; i < steps; ++i) {
      Step step;
      const std::size_t kind = Pick(10);
      const bool deeper = depth < 8 && elements_ < 400;
      if (kind < 4 || (!deeper && kind < 7)) {
        step.what = Step::kAttribute;
        step.attribute = MakeAttribute();
      } else if (kind < 7) {
        step.what = Step::kChild;
        step.child = MakeElement(depth + 1);
      } else if (kind < 8) {
        step.what = Step::kText;
        step.text = Text();
      } else {
        step.what = Step::kTextElement;
        step.name = MakeName();
        step.text = Text();
        step.plain = Pick(2) == 0 && IsPlainText(step.text);
      }
      element->steps.push_back(std::move(step));
    }
    return element;
  }

  std::mt19937 random_;
  int elements_ = 0;
};

void AddAttribute(XMLElement& element, const Attribute& attribute) {
  XMLName name = MakeName(attribute.name);
  switch (attribute.kind) {
    case ValueKind::kText:
      element.AddAttribute(std::move(name), attribute.text);
      return;
    case ValueKind::kPlain:
      element.AddPlainAttribute(std::move(name), attribute.text);
      return;
    case ValueKind::kConstant:
      element.AddConstantAttribute(std::move(name),
                                   ConstantValue(attribute.constant));
      return;
    case ValueKind::kNumber:
      element.AddAttribute(std::move(name), attribute.number);
      return;
  }
}

// How many children of stored elements were made each way.
struct Counts {
  std::size_t byOwnership[3] = {};
};

// Fills `target` by `description`. With `storage` null every element below
// is made with new (or by a parent made with new); else each child as its
// description's ownership says, counted in `counts`.
void Fill(const Element& description, XMLElement& target, XMLStorage* storage,
          Counts& counts) {
  for (const Step& step : description.steps) {
    switch (step.what) {
      case Step::kAttribute:
        AddAttribute(target, step.attribute);
        break;
      case Step::kText:
        target.AddChild(new XMLString(step.text));
        break;
      case Step::kTextElement:
        if (storage == nullptr && step.plain) {
          target.AddChild(new XMLElement(MakeName(step.name), step.text));
        } else {
          target.AddNewChild(MakeName(step.name), step.text, step.plain);
        }
        break;
      case Step::kChild: {
        const Element& child = *step.child;
        if (storage != nullptr) {
          ++counts.byOwnership[static_cast<int>(child.ownership)];
        }
        if (storage == nullptr || child.ownership == Ownership::kAddNewChild) {
          Fill(child, *target.AddNewChild(MakeName(child.name)), storage,
               counts);
        } else if (child.ownership == Ownership::kStoredApart) {
          XMLElement* apart = storage->NewElement(MakeName(child.name));
          Fill(child, *apart, storage, counts);
          target.AddChild(apart);
        } else {
          auto* heap = new XMLElement(MakeName(child.name));
          target.AddChild(heap);
          Fill(child, *heap, nullptr, counts);
        }
        break;
      }
    }
  }
}

std::string Write(XMLElement& root, const XMLFormat& start) {
  XMLFormat format = start;
  std::string out;
  root.Serialize(out, format);
  EXPECT_EQ(format.depth, start.depth);
  return out;
}

TEST(XMLStorageRandomTest, StoredAndMixedTreesWriteWhatHeapTreesWrite) {
  // One storage for every round, cleared in between, as a streamed node
  // tree uses it.
  XMLStorage storage;
  Counts counts;
  for (unsigned seed = 1; seed <= 150; ++seed) {
    TreeMaker maker(seed);
    const std::unique_ptr<Element> description = maker.Root();
    XMLFormat format;
    format.depth = static_cast<int>(seed % 3);
    format.indent = seed % 2 == 0;
    format.lineBreaks = seed % 5 != 0;
    format.repairText = seed % 4 == 0;

    auto heap = std::make_unique<XMLElement>(MakeName(description->name));
    Fill(*description, *heap, nullptr, counts);
    const std::string expected = Write(*heap, format);
    heap.reset();

    XMLElement* stored = storage.NewElement(MakeName(description->name));
    Fill(*description, *stored, &storage, counts);
    ASSERT_EQ(Write(*stored, format), expected) << "seed " << seed;
    EXPECT_EQ(stored->storage(), &storage);
    storage.Clear();
  }
  for (const std::size_t count : counts.byOwnership) EXPECT_GT(count, 100u);
}

}  // namespace
}  // namespace xmlu_800
