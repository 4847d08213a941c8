// Tests of the one rule for the value that names a code, as the Tree XML
// and PMML documents write it: the two differ on purpose where a value's
// type and the kind of its set disagree, and for an interval without a
// right end.
#include "treeout/shared/first_value_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/round_trip_number_text.h"
#include "treeout/metadata/encoding_set.h"
#include "treeout/metadata/value.h"
#include "treeout/metadata/variant.h"

namespace {

using mdt_800::EncodingItem;
using mdt_800::Variant;
using TreeOut_800::FirstValueText;

// Selects the metadata class that Set builds. The first three have a class of their own, while
// kOther yields the plain EncodingSet base, which is none of them.
enum class Kind { kInterval, kCutPoints, kDiscrete, kOther };

// A set of `kind` holding `values` in order.
template <typename... Values>
std::shared_ptr<const mdt_800::EncodingSet> Set(Kind kind, Values... values) {
  // The comma fold appends left to right and wraps each value in a Variant by its own C++ type, so
  // "7.50" goes in as text and 2.25 as a double. With no values the list stays empty.
  std::vector<EncodingItem> items;
  (items.emplace_back(Variant(values)), ...);
  switch (kind) {
    case Kind::kInterval:
      return std::make_shared<mdt_800::Interval>(std::move(items));
    case Kind::kCutPoints:
      return std::make_shared<mdt_800::CutPoints>(std::move(items));
    case Kind::kDiscrete:
      return std::make_shared<mdt_800::DiscreteValues>(std::move(items));
    case Kind::kOther:
      break;
  }
  return std::make_shared<mdt_800::EncodingSet>(std::move(items));
}

TEST(FirstValueTextTest, TreeXMLKeepsValueTypesAndPMMLReadsByKindOfSet) {
  struct Case {
    const char* label;
    std::shared_ptr<const mdt_800::EncodingSet> set;
    const char* treeXML;
    const char* pmml;
  };
  // PMML reads the items of intervals and cut points as numbers: the text "7.50" becomes 7.5, and
  // the long is cut to fifteen significant digits. A discrete set keeps its text, so "7.50"
  // survives there under both rules. The kOther row does hold an item, so its empty result comes
  // from the kind of set.
  const std::vector<Case> cases = {
      {"interval by its right end", Set(Kind::kInterval, 1.5, 2.25), "2.25",
       "2.25"},
      {"interval without a right end", Set(Kind::kInterval, 1.5), "", "0"},
      {"interval end given as text", Set(Kind::kInterval, 1.0, "7.50"), "7.50",
       "7.5"},
      {"cut point given as text", Set(Kind::kCutPoints, "7.50"), "7.50", "7.5"},
      {"long beyond fifteen digits",
       Set(Kind::kCutPoints, 1234567890123456789L), "1234567890123456789",
       "1.23456789012346e+18"},
      {"discrete text", Set(Kind::kDiscrete, "north", "south"), "north",
       "north"},
      {"discrete text of a number", Set(Kind::kDiscrete, "7.50"), "7.50",
       "7.50"},
      {"discrete double", Set(Kind::kDiscrete, 3.0), "3", "3"},
      {"cut points without items", Set(Kind::kCutPoints), "", ""},
      {"set of another kind", Set(Kind::kOther, 1.0), "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstValueText(*c.set, TreeOut_800::kTreeXMLFirstValue),
              c.treeXML)
        << c.label;
    EXPECT_EQ(FirstValueText(*c.set, TreeOut_800::kPMMLFirstValue), c.pmml)
        << c.label;
  }
}

TEST(FirstValueTextTest, ExactRulesWriteDoublesInRoundTripText) {
  // In binary doubles this sum is not 0.3: it takes seventeen digits, 0.30000000000000004, to read
  // back as the same value.
  const double value = 0.1 + 0.2;
  const auto interval = Set(Kind::kInterval, 0.0, value);
  const auto text = Set(Kind::kDiscrete, "0.30");
  // Both settings must agree here, because the interval's end is already a double and the discrete
  // value stays text, keeping its trailing zero.
  for (const bool ownTypes : {true, false}) {
    const TreeOut_800::FirstValueRule exact{&KnTree_800::RoundTripNumberText,
                                            ownTypes};
    EXPECT_EQ(FirstValueText(*interval, exact), "0.30000000000000004")
        << ownTypes;
    EXPECT_EQ(FirstValueText(*text, exact), "0.30") << ownTypes;
  }
  // The same interval under the PMML rule rounds to 0.3, so the long form above comes from the
  // number function in the rule.
  EXPECT_EQ(FirstValueText(*interval, TreeOut_800::kPMMLFirstValue), "0.3");
}

}  // namespace
