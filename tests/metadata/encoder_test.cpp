// Tests of the encoders: decoding, missing values and the map encoder.
#include "treeout/metadata/encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace mdt_800 {
namespace {

// Checks that a numeric code leads to the right encoding sets, as a copy through Decode and as a
// pointer into the encoder through FindEntry. OneDiscrete wraps a text in a set, the tests pair
// such sets with codes and build encoders from them, and FirstText turns an answer back into a
// text, so that a miss compares as "(none)". The later tests destroy the encoder that made a
// result or a clone before reading it, which fails if the two share storage.
EncodingSets OneDiscrete(const char* text) {
  EncodingSets sets;
  sets.Add(new DiscreteValues({EncodingItem(Variant(text))}));
  return sets;
}

// The codes are out of order, 2.0 occurs twice with different texts, and zero is stored as -0.0,
// so lookups must cope with unsorted input, duplicates and signed zero.
std::vector<DecodeEntry> Entries() {
  std::vector<DecodeEntry> entries;
  entries.push_back({1.0, OneDiscrete("one")});
  entries.push_back({2.0, OneDiscrete("two")});
  entries.push_back({2.0, OneDiscrete("second two")});
  entries.push_back({-0.0, OneDiscrete("zero")});
  return entries;
}

// The text of the first item of the first set, or "(none)".
std::string FirstText(const EncodingSets& sets) {
  // Indexing an empty list is undefined, so a miss has to return here. The item index below is
  // unchecked: a set passed in needs at least one item, which OneDiscrete provides.
  if (sets.GetEncodingSetList().empty()) return "(none)";
  return sets.GetEncodingSetList()[0]->GetItems()[0].GetValue().ToString();
}

TEST(EncoderTest, DecodesTheFirstExactlyEqualCode) {
  const Encoder encoder(Entries());
  EXPECT_EQ(FirstText(encoder.Decode(1.0)), "one");
  EXPECT_EQ(FirstText(encoder.Decode(2.0)), "two");
  EXPECT_EQ(FirstText(encoder.Decode(0.0)), "zero");
  // There is no tolerance: a code that differs by 1e-10 is a miss.
  EXPECT_EQ(FirstText(encoder.Decode(2.0000000001)), "(none)");
  EXPECT_EQ(FirstText(encoder.Decode(3.0)), "(none)");
  EXPECT_EQ(FirstText(encoder.Decode(std::nan(""))), "(none)");
  EXPECT_EQ(FirstText(Encoder().Decode(1.0)), "(none)");
}

// FindEntry answers as Decode does, without a copy, whether the codes came
// in order or not.
TEST(EncoderTest, FindsTheFirstEntryOfACodeInPlace) {
  std::vector<DecodeEntry> ordered;
  ordered.push_back({1.0, OneDiscrete("one")});
  ordered.push_back({1.0, OneDiscrete("second one")});
  ordered.push_back({3.0, OneDiscrete("three")});
  for (const Encoder& encoder : {Encoder(Entries()), Encoder(ordered)}) {
    // 2.0 is held by the first encoder alone and 3.0 by the second alone, so both codes give one
    // hit and one miss.
    for (const double code : {1.0, 2.0, 3.0, 0.0, -0.0, std::nan("")}) {
      const DecodeEntry* entry = encoder.FindEntry(code);
      EXPECT_EQ(entry != nullptr ? FirstText(entry->sets) : "(none)",
                FirstText(encoder.Decode(code)))
          << code;
    }
    // Compares addresses, not contents: a lookup that built a new entry for each call would fail
    // here.
    EXPECT_EQ(encoder.FindEntry(1.0), encoder.FindEntry(1.0));
  }
  // The temporary encoder lives until the end of the full expression, and FirstText returns its
  // text by value, so the entry pointer is not used after its owner is gone.
  EXPECT_EQ(FirstText(Encoder(ordered).FindEntry(1.0)->sets), "one");
  EXPECT_EQ(IdentityEncoder().FindEntry(1.0), nullptr);
}

// Codes that run c, c + 1, ... are found by their distance from c; what
// is not one of them is found nowhere, in the encoder and in its clone.
TEST(EncoderTest, FindsCodesThatRunByTheirPlace) {
  // Each text is the place of its entry in the run, so the decoded text tells which entry was hit.
  // With first = -3 and count = 3 the codes are -3, -2, -1, and -1 gives "2".
  const auto run = [](double first, int count) {
    std::vector<DecodeEntry> entries;
    for (int i = 0; i < count; ++i) {
      entries.push_back({first + i, OneDiscrete(std::to_string(i).c_str())});
    }
    return entries;
  };
  struct Case {
    double first;
    double code;
    const char* expected;
  };
  // A hit needs a whole distance from 0 to 2: 7 - 5 = 2 finds "2", while 1.5 - 0 falls between two
  // entries. The 1e300 rows matter because converting a double to an integer type that can't hold
  // it is undefined in C++.
  const Case kCases[] = {
      {0, 0, "0"},           {0, 2, "2"},        {0, -0.0, "0"},
      {-0.0, 0, "0"},        {-3, -1, "2"},      {0, 3, "(none)"},
      {0, -1, "(none)"},     {0, 1.5, "(none)"}, {0, 1e300, "(none)"},
      {0, -1e300, "(none)"}, {5, 7, "2"},        {5, 4.9999, "(none)"},
  };
  for (const Case& c : kCases) {
    // The encoder that is cloned is a temporary, gone at the end of this statement, so the lookups
    // below work on entries that the clone holds itself.
    const std::unique_ptr<Encoder> encoder(Encoder(run(c.first, 3)).Clone());
    const DecodeEntry* entry = encoder->FindEntry(c.code);
    EXPECT_EQ(entry != nullptr ? FirstText(entry->sets) : "(none)", c.expected)
        << c.first << " " << c.code;
    EXPECT_EQ(FirstText(encoder->Decode(c.code)), c.expected);
  }
  EXPECT_EQ(Encoder(run(0, 3)).FindEntry(std::nan("")), nullptr);
  // With NaN as the first code, any distance from it is NaN too, so such a list must not be taken
  // for a run.
  std::vector<DecodeEntry> unknown;
  unknown.push_back({std::nan(""), OneDiscrete("nan")});
  EXPECT_EQ(Encoder(std::move(unknown)).FindEntry(0), nullptr);
}

TEST(EncoderTest, DecodedSetsOutliveTheEncoder) {
  auto encoder = std::make_unique<Encoder>(Entries());
  const EncodingSets sets = encoder->Decode(1.0);
  encoder.reset();
  EXPECT_EQ(FirstText(sets), "one");
}

TEST(EncoderTest, MissingValuesAreNullWhenAbsent) {
  EXPECT_EQ(Encoder(Entries()).GetMissingValues(), nullptr);
  const Encoder encoder(Entries(), MissingValues(OneDiscrete("99")));
  ASSERT_NE(encoder.GetMissingValues(), nullptr);
  EXPECT_EQ(FirstText(encoder.GetMissingValues()->GetEncodingSets()), "99");
}

TEST(MapEncoderTest, IsFoundByDynamicCastAndClonesDeeply) {
  const std::unique_ptr<const Encoder> plain =
      std::make_unique<Encoder>(Entries());
  EXPECT_EQ(dynamic_cast<const MapEncoder*>(plain.get()), nullptr);

  auto map = std::make_unique<MapEncoder>(Entries(), std::vector<int>{1, 2, 0},
                                          MissingValues(OneDiscrete("99")));
  // Clone is called through the base type, so the result keeps the map only if the call is
  // dispatched on the dynamic type.
  std::unique_ptr<Encoder> clone(static_cast<const Encoder&>(*map).Clone());
  // Destroying the original first means that the codes, entries and missing values read below must
  // belong to the clone.
  map.reset();
  const auto* mapClone = dynamic_cast<const MapEncoder*>(clone.get());
  ASSERT_NE(mapClone, nullptr);
  EXPECT_EQ(mapClone->EncodedValues(), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(FirstText(mapClone->Decode(2.0)), "two");
  ASSERT_NE(mapClone->GetMissingValues(), nullptr);

  std::unique_ptr<Encoder> plainClone(plain->Clone());
  EXPECT_EQ(typeid(*plainClone), typeid(Encoder));
}

}  // namespace
}  // namespace mdt_800
