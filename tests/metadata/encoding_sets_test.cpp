// Tests of the encoding sets and of the owning list of them.
#include "treeout/metadata/encoding_sets.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "treeout/metadata/encoding_set.h"

namespace mdt_800 {
namespace {

// Checks the list that owns encoding sets of several kinds, and the sets themselves. Items and
// Numbers convert between plain doubles and the metadata values, and MixedSets builds one list of
// five sets that the list tests share, so a change to its order or contents alters the
// expectations in several of them. The copy and move tests compare set addresses to tell a deep
// copy from a handover, and typeid to see that no set is sliced to its base type.
std::vector<EncodingItem> Items(std::initializer_list<double> values) {
  std::vector<EncodingItem> items;
  for (double value : values) items.emplace_back(Variant(value));
  return items;
}

std::vector<double> Numbers(const std::vector<Variant>& values) {
  std::vector<double> numbers;
  for (const Variant& value : values) numbers.push_back(value.ToDouble());
  return numbers;
}

// 9 and 99 discrete, [900, 999], cut points 5, an other set with 7, then
// (1000, 2000).
EncodingSets MixedSets() {
  EncodingSets sets;
  // Add takes over the raw pointer, so nothing here deletes the sets.
  sets.Add(new DiscreteValues(Items({9, 99})));
  sets.Add(
      new Interval(EncodingItem(Variant(900.0)), EncodingItem(Variant(999.0))));
  sets.Add(new CutPoints(Items({5})));
  sets.Add(new EncodingSet(Items({7})));
  // The false arguments make both ends exclusive, unlike the interval above, whose ends are
  // inclusive by default.
  sets.Add(new Interval(EncodingItem(Variant(1000.0), false),
                        EncodingItem(Variant(2000.0), false)));
  return sets;
}

TEST(EncodingSetsTest, KeepsSetsInOrderWithTheirKinds) {
  const EncodingSets sets = MixedSets();
  const std::vector<EncodingSet*>& list = sets.GetEncodingSetList();
  // An assertion that stops the test, since the indexing below would be undefined on a shorter
  // list.
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(typeid(*list[0]), typeid(DiscreteValues));
  EXPECT_EQ(typeid(*list[1]), typeid(Interval));
  EXPECT_EQ(typeid(*list[2]), typeid(CutPoints));
  EXPECT_EQ(typeid(*list[3]), typeid(EncodingSet));
  EXPECT_EQ(typeid(*list[4]), typeid(Interval));
}

TEST(EncodingSetsTest, AllValuesSkipIntervals) {
  // The ends 900, 999, 1000 and 2000 are absent, and the remaining values keep the order in which
  // their sets were added, whatever the kind of set.
  EXPECT_EQ(Numbers(MixedSets().GetAllValues()),
            (std::vector<double>{9, 99, 5, 7}));
  EXPECT_TRUE(EncodingSets().GetAllValues().empty());
}

TEST(EncodingSetsTest, AllIntervalsKeepOrderAndInclusiveness) {
  // The list is a temporary, so the intervals are returned as objects of their own. Places 1 and 4
  // of the list become 0 and 1 here.
  const std::vector<Interval> intervals = MixedSets().GetAllIntervals();
  ASSERT_EQ(intervals.size(), 2u);
  EXPECT_EQ(intervals[0].GetLeftEnd().GetValue().ToDouble(), 900.0);
  EXPECT_EQ(intervals[0].GetRightEnd().GetValue().ToDouble(), 999.0);
  EXPECT_TRUE(intervals[0].GetRightEnd().IsInclusive());
  EXPECT_EQ(intervals[1].GetLeftEnd().GetValue().ToDouble(), 1000.0);
  EXPECT_FALSE(intervals[1].GetLeftEnd().IsInclusive());
}

TEST(EncodingSetsTest, IgnoresNullSet) {
  EncodingSets sets;
  // A null is dropped rather than stored, so code that walks the list can dereference its
  // pointers.
  sets.Add(nullptr);
  EXPECT_TRUE(sets.GetEncodingSetList().empty());
}

TEST(EncodingSetsTest, CopyOutlivesOriginal) {
  auto original = std::make_unique<EncodingSets>(MixedSets());
  EncodingSets copy(*original);
  EncodingSets assigned;
  // The target already holds a set, so the assignment has to replace it: the size expected below
  // is 5, not 6.
  assigned.Add(new CutPoints(Items({1})));
  assigned = *original;
  // Different addresses show that the sets were cloned. Shared ones would dangle after the reset
  // below.
  EXPECT_NE(copy.GetEncodingSetList()[0], original->GetEncodingSetList()[0]);
  original.reset();
  for (const EncodingSets* sets : {&copy, &assigned}) {
    ASSERT_EQ(sets->GetEncodingSetList().size(), 5u);
    EXPECT_EQ(typeid(*sets->GetEncodingSetList()[4]), typeid(Interval));
    EXPECT_EQ(Numbers(sets->GetAllValues()),
              (std::vector<double>{9, 99, 5, 7}));
  }
  const EncodingSets& alias = copy;
  // An assignment that released the old sets before copying would destroy its own source here.
  copy = alias;  // self-assignment keeps the sets
  EXPECT_EQ(copy.GetAllIntervals().size(), 2u);
}

TEST(EncodingSetsTest, MoveTakesTheSets) {
  EncodingSets source = MixedSets();
  // The address is noted before the move. Finding it again in each target shows that the set was
  // handed over, not cloned.
  const EncodingSet* first = source.GetEncodingSetList()[0];
  EncodingSets moved(std::move(source));
  EXPECT_EQ(moved.GetEncodingSetList()[0], first);
  EncodingSets assigned;
  assigned = std::move(moved);
  EXPECT_EQ(assigned.GetEncodingSetList()[0], first);
}

TEST(EncodingSetTest, CloneKeepsDynamicTypeAndItems) {
  const DiscreteValues discrete(Items({1, 2}));
  const CutPoints cuts(Items({3}));
  const Interval interval(EncodingItem(Variant(4.0)),
                          EncodingItem(Variant(5.0)));
  const EncodingSet other(Items({6}));
  // The element type is spelled out because the four addresses have different pointer types, from
  // which a plain braced list can't deduce one.
  for (const EncodingSet* set : std::initializer_list<const EncodingSet*>{
           &discrete, &cuts, &interval, &other}) {
    // Clone returns a raw pointer that the caller must own. It is deleted here through the base
    // type.
    std::unique_ptr<EncodingSet> clone(set->Clone());
    EXPECT_EQ(typeid(*clone), typeid(*set));
    ASSERT_EQ(clone->GetItems().size(), set->GetItems().size());
    EXPECT_TRUE(clone->GetItems()[0].GetValue() ==
                set->GetItems()[0].GetValue());
  }
}

TEST(IntervalTest, MissingEndsReadAsEmptyItems) {
  // The braces matter: with parentheses this line would declare a function.
  const Interval none{std::vector<EncodingItem>()};
  EXPECT_TRUE(none.GetLeftEnd().GetValue().IsEmpty());
  EXPECT_TRUE(none.GetRightEnd().GetValue().IsEmpty());
  EXPECT_TRUE(none.GetRightEnd().IsInclusive());

  const Interval one(Items({1}));
  EXPECT_EQ(one.GetLeftEnd().GetValue().ToDouble(), 1.0);
  EXPECT_TRUE(one.GetRightEnd().GetValue().IsEmpty());

  // The ends are the first two items, so the right end is 2, not 3. The surplus item is kept but
  // is no end.
  const Interval three(Items({1, 2, 3}));
  EXPECT_EQ(three.GetLeftEnd().GetValue().ToDouble(), 1.0);
  EXPECT_EQ(three.GetRightEnd().GetValue().ToDouble(), 2.0);
  EXPECT_EQ(three.GetItems().size(), 3u);

  // Default construction gives two items, whereas the empty vector above gives an interval whose
  // ends are merely read as empty.
  const Interval empty;
  EXPECT_EQ(empty.GetItems().size(), 2u);
}

TEST(MissingValuesTest, HoldsItsSets) {
  const MissingValues missing(MixedSets());
  EXPECT_EQ(missing.GetEncodingSets().GetEncodingSetList().size(), 5u);
  EXPECT_TRUE(MissingValues().GetEncodingSets().GetEncodingSetList().empty());
}

}  // namespace
}  // namespace mdt_800
