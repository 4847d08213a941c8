// Tests of a model field: defaults, value labels and deep copies.
#include "treeout/metadata/variable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mdt_800 {
namespace {

// Checks a model field: its defaults, the lookup of value labels, and the ownership of its
// encoder. NewEncoder makes an encoder that maps code 1 to "red" and hands it over as a raw
// pointer, which SetEncoding passes into the variable's ownership; DecodedOne reads it back to
// show that the encoder still works after a copy, a move or a replacement. The label tests rest on
// one rule, that the first pair whose value equals the one asked for wins, and apply it to single
// pairs, to lists and to thousands of values.
MapEncoder* NewEncoder() {
  EncodingSets sets;
  sets.Add(new DiscreteValues({EncodingItem(Variant("red"))}));
  std::vector<DecodeEntry> entries;
  entries.push_back({1.0, std::move(sets)});
  return new MapEncoder(std::move(entries), {1});
}

// The text that code 1 decodes to, or "(none)".
std::string DecodedOne(const Variable& variable) {
  // A variable without an encoder and an encoder without the code give the same answer, so a test
  // that must tell them apart checks GetEncoding itself.
  if (variable.GetEncoding() == nullptr) return "(none)";
  const EncodingSets sets = variable.GetEncoding()->Decode(1.0);
  if (sets.GetEncodingSetList().empty()) return "(none)";
  return sets.GetEncodingSetList()[0]->GetItems()[0].GetValue().ToString();
}

TEST(VariableTest, StartsContinuousNumericAndUnmarked) {
  const Variable variable("age");
  EXPECT_EQ(variable.GetName(), "age");
  EXPECT_EQ(variable.GetLabel(), "");
  EXPECT_EQ(variable.GetMeasurementLevel(), global_800::kContinuous);
  EXPECT_EQ(variable.GetStorageType(), global_800::kNumeric);
  EXPECT_EQ(variable.GetEncoding(), nullptr);
  EXPECT_TRUE(variable.ListValues().empty());
  EXPECT_FALSE(variable.IsDate() || variable.IsStandardDate() ||
               variable.IsStandardTime() || variable.IsStandardTimeStamp() ||
               variable.IsIntegerVariable() || variable.IsFlag());
  // -1 stands for no index, since 0 would be a valid one.
  EXPECT_EQ(variable.GetFlagTrueValueIndex(), -1);
  EXPECT_EQ(variable.GetValueLabel(Variant(1.0)), "");
}

TEST(VariableTest, KeepsLevelsAndStorageOutsideTheNamedValues) {
  Variable variable("x");
  // Numbers outside the named values come back unchanged, neither rejected nor clamped to a known
  // one.
  variable.SetMeasurementLevel(static_cast<global_800::MeasurementLevel>(7));
  variable.SetStorageType(static_cast<global_800::StorageType>(-3));
  EXPECT_EQ(static_cast<int>(variable.GetMeasurementLevel()), 7);
  EXPECT_EQ(static_cast<int>(variable.GetStorageType()), -3);
}

TEST(VariableTest, ValueLabelIsThatOfTheFirstEqualValue) {
  Variable variable("colour");
  variable.AddValueLabel(Variant(1L), "one");
  variable.AddValueLabel(Variant(1.0), "uno");
  variable.AddValueLabel(Variant("a"), "letter a");
  variable.AddValueLabel(Variant(), "nothing");
  // The long 1 and the double 1.0 are equal, so both find the pair added first and "uno" is not
  // reached. The text "1" equals neither.
  EXPECT_EQ(variable.GetValueLabel(Variant(1.0)), "one");
  EXPECT_EQ(variable.GetValueLabel(Variant(1L)), "one");
  EXPECT_EQ(variable.GetValueLabel(Variant("1")), "");
  EXPECT_EQ(variable.GetValueLabel(Variant("a")), "letter a");
  // An empty value equals nothing, itself included, so the label "nothing" added above can't be
  // found.
  EXPECT_EQ(variable.GetValueLabel(Variant()), "");
}

// Values equal as Variant compares them share one label, the first one.
TEST(VariableTest, ValueLabelsFollowVariantEquality) {
  Variable variable("v");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  variable.AddValueLabel(Variant(nan), "nan");
  variable.AddValueLabel(Variant(-0.0), "zero");
  // 0L equals the -0.0 added before it, so this label is hidden by "zero" for either kind of
  // number.
  variable.AddValueLabel(Variant(0L), "long zero");
  variable.AddValueLabel(Variant(2.5), "fraction");
  // 1e19 is above the largest long, about 9.22e18, so an index that turns whole doubles into longs
  // has to leave this one as a double.
  variable.AddValueLabel(Variant(1e19), "beyond long");
  variable.AddValueLabel(Variant("2.5"), "text");
  // Written as a subtraction because 9223372036854775808 itself doesn't fit a long, so its
  // negation can't be written as a long literal.
  variable.AddValueLabel(Variant(-9223372036854775807L - 1), "lowest long");
  EXPECT_EQ(variable.GetValueLabel(Variant(nan)), "");
  EXPECT_EQ(variable.GetValueLabel(Variant(0.0)), "zero");
  EXPECT_EQ(variable.GetValueLabel(Variant(0L)), "zero");
  EXPECT_EQ(variable.GetValueLabel(Variant(2.5)), "fraction");
  EXPECT_EQ(variable.GetValueLabel(Variant("2.5")), "text");
  EXPECT_EQ(variable.GetValueLabel(Variant(1e19)), "beyond long");
  // 2^63 - 1 has no exact double. Rounded it would become 2^63, so a lookup by way of double would
  // compare the wrong number.
  EXPECT_EQ(variable.GetValueLabel(Variant(9223372036854775807L)), "");
  // -2^63 is a power of two and exact as a double, so it does equal the smallest long.
  EXPECT_EQ(variable.GetValueLabel(Variant(-9223372036854775808.0)),
            "lowest long");
  // The copy must answer lookups too, so whatever index serves them has to be copied or rebuilt
  // along with the pairs.
  const Variable copy(variable);
  EXPECT_EQ(copy.GetValueLabel(Variant(2.5)), "fraction");
}

// Many pairs: the index grows and still finds the first pair of each
// value, texts and numbers apart.
TEST(VariableTest, ManyValueLabelsKeepTheFirstOfEachValue) {
  Variable variable("v");
  constexpr long kCount = 5000;
  for (long i = 0; i < kCount; ++i) {
    variable.AddValueLabel(Variant(i), "long " + std::to_string(i));
    variable.AddValueLabel(Variant(std::to_string(i)),
                           "text " + std::to_string(i));
  }
  // These doubles equal the longs already added, so 5000 more pairs go in without changing an
  // answer.
  for (long i = 0; i < kCount; ++i) {
    variable.AddValueLabel(Variant(static_cast<double>(i)), "later");
  }
  for (long i = 0; i < kCount; ++i) {
    ASSERT_EQ(variable.GetValueLabel(Variant(static_cast<double>(i))),
              "long " + std::to_string(i));
    ASSERT_EQ(variable.GetValueLabel(Variant(std::to_string(i))),
              "text " + std::to_string(i));
  }
  // The values run from 0 to kCount - 1, so kCount is the first one without a label.
  EXPECT_EQ(variable.GetValueLabel(Variant(kCount)), "");
  EXPECT_EQ(variable.GetValueLabel(Variant(0.5)), "");
}

// A list of pairs added at once answers as the same pairs added one by one,
// into an empty variable or after pairs it holds.
TEST(VariableTest, ValueLabelListsAddLikeSinglePairs) {
  const auto list = [] {
    std::vector<std::pair<Variant, std::string>> pairs;
    pairs.emplace_back(Variant(1L), "one");
    pairs.emplace_back(Variant(1.0), "later one");
    pairs.emplace_back(Variant("a"), "letter a");
    return pairs;
  };
  Variable empty("v");
  empty.AddValueLabels(list());
  Variable held("w");
  // This pair is older than the list, so it wins over the list's "letter a", while the list still
  // supplies the label for 1.
  held.AddValueLabel(Variant("a"), "first a");
  held.AddValueLabels(list());
  // An empty list must leave the labels already held as they are.
  held.AddValueLabels({});
  EXPECT_EQ(empty.GetValueLabel(Variant(1.0)), "one");
  EXPECT_EQ(empty.GetValueLabel(Variant("a")), "letter a");
  EXPECT_EQ(held.GetValueLabel(Variant(1.0)), "one");
  EXPECT_EQ(held.GetValueLabel(Variant("a")), "first a");
  EXPECT_EQ(held.GetValueLabel(Variant("b")), "");
}

// Long lists, which are entered in the order of the table rather than of
// the list, still keep the first pair of each value, whether the variable
// was empty or held pairs already.
TEST(VariableTest, LongValueLabelListsKeepTheFirstOfEachValue) {
  constexpr long kCount = 5000;
  std::vector<std::pair<Variant, std::string>> pairs;
  for (long i = 0; i < kCount; ++i) {
    pairs.emplace_back(Variant(i), "long " + std::to_string(i));
    pairs.emplace_back(Variant(std::to_string(i)), "text " + std::to_string(i));
    // Empty values here and NaN below equal nothing. Mixed into the list, they must neither be
    // found nor disturb the pairs around them.
    pairs.emplace_back(Variant(), "empty");
  }
  for (long i = 0; i < kCount; ++i) {
    // These repeats come after the pairs they equal. Entering the list in another order must still
    // let the earlier place win, so "later" is never the answer.
    pairs.emplace_back(Variant(static_cast<double>(i)), "later");
    pairs.emplace_back(Variant(std::nan("")), "nan");
  }
  Variable empty("v");
  // Passed without a move, because the same list is added to the second variable below.
  empty.AddValueLabels(pairs);
  Variable held("w");
  held.AddValueLabel(Variant("7"), "held 7");
  held.AddValueLabels(pairs);
  for (long i = 0; i < kCount; ++i) {
    for (const Variable* variable : {&empty, &held}) {
      ASSERT_EQ(variable->GetValueLabel(Variant(static_cast<double>(i))),
                "long " + std::to_string(i));
      // The text "7" was held before the list was added, so it keeps "held 7" in that variable.
      // The long 7 is another value and still gives "long 7".
      const std::string text =
          variable == &held && i == 7 ? "held 7" : "text " + std::to_string(i);
      ASSERT_EQ(variable->GetValueLabel(Variant(std::to_string(i))), text);
    }
  }
  EXPECT_EQ(empty.GetValueLabel(Variant(kCount)), "");
  EXPECT_EQ(empty.GetValueLabel(Variant()), "");
  EXPECT_EQ(empty.GetValueLabel(Variant(std::nan(""))), "");
}

TEST(VariableTest, CopyOutlivesOriginal) {
  auto original = std::make_unique<Variable>("colour");
  original->SetLabel("Colour");
  original->SetEncoding(NewEncoder());
  original->AddValueLabel(Variant(1.0), "red");
  original->SetValues({Value(Variant(1.0)), Value(Variant(2.0))});
  original->SetIsFlag(true);
  original->SetFlagTrueValueIndex(1);

  Variable copy(*original);
  Variable assigned("other");
  // The target gets an encoder of its own first, so the assignment has to replace one rather than
  // fill an empty place.
  assigned.SetEncoding(NewEncoder());
  assigned = *original;
  // Separate encoders are what lets both copies be read after the original is destroyed below.
  EXPECT_NE(copy.GetEncoding(), original->GetEncoding());
  original.reset();

  for (const Variable* variable : {&copy, &assigned}) {
    EXPECT_EQ(variable->GetName(), "colour");
    EXPECT_EQ(variable->GetLabel(), "Colour");
    EXPECT_EQ(DecodedOne(*variable), "red");
    EXPECT_NE(dynamic_cast<const MapEncoder*>(variable->GetEncoding()),
              nullptr);
    EXPECT_EQ(variable->GetValueLabel(Variant(1.0)), "red");
    EXPECT_EQ(variable->ListValues().size(), 2u);
    EXPECT_TRUE(variable->IsFlag());
    EXPECT_EQ(variable->GetFlagTrueValueIndex(), 1);
  }
  const Variable& alias = assigned;
  // Deleting the old encoder before cloning the source would leave nothing to clone here, as both
  // are the same object.
  assigned = alias;  // self-assignment keeps the encoder
  EXPECT_EQ(DecodedOne(assigned), "red");
}

TEST(VariableTest, MoveTakesTheEncoder) {
  Variable source("colour");
  source.SetEncoding(NewEncoder());
  // The address is noted before the moves and must come through both of them, which shows that the
  // encoder is passed on and not cloned.
  const Encoder* encoder = source.GetEncoding();
  Variable moved(std::move(source));
  EXPECT_EQ(moved.GetEncoding(), encoder);
  Variable assigned("other");
  assigned = std::move(moved);
  EXPECT_EQ(assigned.GetEncoding(), encoder);
  EXPECT_EQ(assigned.GetName(), "colour");
}

TEST(VariableTest, EncodersSurviveVectorGrowth) {
  // No capacity is reserved, so the vector moves or copies its elements to new storage as it
  // grows. A variable that shared its encoder with the old element would be left with a dangling
  // pointer.
  std::vector<Variable> variables;
  for (int i = 0; i < 20; ++i) {
    std::string name = "v";
    name += std::to_string(i);  // operator+ here trips a false -Wrestrict
    variables.emplace_back(std::move(name));
    variables.back().SetEncoding(NewEncoder());
  }
  for (const Variable& variable : variables) {
    EXPECT_EQ(DecodedOne(variable), "red") << variable.GetName();
  }
}

TEST(VariableTest, SetEncodingReplacesOrRemoves) {
  Variable variable("colour");
  variable.SetEncoding(NewEncoder());
  // The second call replaces an encoder already held, and the variable must end up with a working
  // one.
  variable.SetEncoding(NewEncoder());
  EXPECT_EQ(DecodedOne(variable), "red");
  variable.SetEncoding(nullptr);
  EXPECT_EQ(variable.GetEncoding(), nullptr);
}

}  // namespace
}  // namespace mdt_800
