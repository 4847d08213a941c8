// Tests of the code lists and intervals of split branches.
#include "treeout/tree/value_set.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace tree_800 {
namespace {

// Checks the two kinds of value set a split branch can hold: NValueSet, a list of distinct
// whole-number codes, and OValueSet, an interval whose ends can each be bounded or not and open or
// closed. Walk collects the codes through an iterator, which the caller owns and which stands
// before the first code until Next is called, so tests can compare the order seen by iteration.
// The interval tests build sets through the setters and probe them with Contains and IsEmpty, with
// offsets around 1e-12 to show where two reals stop counting as equal.
std::vector<int> Walk(const NValueSet& set) {
  std::unique_ptr<NValueSetIter> it(set.CreateIterator());
  std::vector<int> codes;
  while (it->Next()) codes.push_back(it->GetValue());
  return codes;
}

TEST(NValueSetTest, AddRefusesDuplicatesAndContainsOnlyWholeNumbers) {
  NValueSet set;
  EXPECT_TRUE(set.Add(3));
  EXPECT_FALSE(set.Add(3));
  EXPECT_EQ(set.GetCodeCount(), 1);
  EXPECT_TRUE(set.Contains(3.0));
  // Truncating 3.5 to 3 before the lookup would wrongly find the stored code.
  EXPECT_FALSE(set.Contains(3.5));
  EXPECT_FALSE(set.Contains(4.0));
  // Far outside the int32 range: no undefined conversion, just false.
  EXPECT_FALSE(set.Contains(1e300));
  EXPECT_FALSE(set.Contains(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_TRUE(set.IsNominal());
}

TEST(NValueSetTest, IteratesInInsertionOrderAndStaysAtTheEnd) {
  NValueSet set;
  set.Add(7);
  set.Add(2);
  set.Add(5);
  std::unique_ptr<NValueSetIter> it(set.CreateIterator());
  EXPECT_EQ(it->GetValue(), -1);  // before the first Next
  ASSERT_TRUE(it->Next());
  EXPECT_EQ(it->GetValue(), 7);
  ASSERT_TRUE(it->Next());
  EXPECT_EQ(it->GetValue(), 2);
  ASSERT_TRUE(it->Next());
  EXPECT_EQ(it->GetValue(), 5);
  EXPECT_FALSE(it->Next());
  EXPECT_EQ(it->GetValue(), -1);
  // Another call past the end must neither restart the walk nor change the -1 answer.
  EXPECT_FALSE(it->Next());
  EXPECT_EQ(it->GetValue(), -1);
}

TEST(NValueSetTest, EmptySetIteratorEndsAtOnce) {
  NValueSet set;
  std::unique_ptr<NValueSetIter> it(set.CreateIterator());
  EXPECT_FALSE(it->Next());
  EXPECT_EQ(it->GetValue(), -1);
}

TEST(NValueSetTest, CopyIsIndependent) {
  NValueSet original;
  original.Add(1);
  NValueSet copy(original);
  copy.Add(2);
  EXPECT_EQ(Walk(original), std::vector<int>({1}));
  EXPECT_EQ(Walk(copy), std::vector<int>({1, 2}));
}

TEST(NValueSetTest, ReserveKeepsCodesAndTheDuplicateRule) {
  NValueSet set;
  set.Add(4);
  set.Reserve(3);
  // Requests of zero or less change nothing: code 4 stays and the room for 3 codes remains.
  set.Reserve(0);
  set.Reserve(-5);
  EXPECT_EQ(Walk(set), std::vector<int>({4}));
  EXPECT_GE(set.GetCodes().capacity(), 3u);
  EXPECT_FALSE(set.Add(4));
  EXPECT_TRUE(set.Add(1));
  EXPECT_EQ(Walk(set), std::vector<int>({4, 1}));
}

// Codes out of order keep their insertion order and the duplicate rule,
// also in copies, before and after the order first breaks.
TEST(NValueSetTest, CodesInAnyOrderKeepInsertionOrder) {
  NValueSet set;
  for (const int code : {2, 5, 9}) EXPECT_TRUE(set.Add(code));
  EXPECT_FALSE(set.Add(5));  // refused while the codes still ascend
  EXPECT_TRUE(set.Contains(9.0));
  // As -3 is less than 9, the codes stop ascending here, and 7 then joins a list that is already
  // out of order.
  EXPECT_TRUE(set.Add(-3));
  EXPECT_TRUE(set.Add(7));
  // Taken after the order broke, so lookups in the copy must also work on unsorted codes.
  const NValueSet copy(set);
  for (const int code : {2, 5, 9, -3, 7}) {
    EXPECT_FALSE(set.Add(code)) << code;
    EXPECT_TRUE(copy.Contains(code)) << code;
  }
  EXPECT_FALSE(set.Contains(4.0));
  // Added after the copy was made, so only the original may contain 4.
  EXPECT_TRUE(set.Add(4));
  EXPECT_FALSE(copy.Contains(4.0));
  EXPECT_EQ(set.GetCodes(), (std::vector<int>{2, 5, 9, -3, 7, 4}));
  EXPECT_EQ(copy.GetCodes(), (std::vector<int>{2, 5, 9, -3, 7}));
}

TEST(OValueSetTest, DefaultHoldsEveryValueAndSetEmptyHoldsNone) {
  OValueSet set;
  EXPECT_FALSE(set.IsNominal());
  EXPECT_FALSE(set.HasLower());
  EXPECT_FALSE(set.HasUpper());
  EXPECT_TRUE(set.IsLowerOpen());
  EXPECT_TRUE(set.IsUpperOpen());
  EXPECT_FALSE(set.IsEmpty());
  for (const double x : {-1e300, -1.0, 0.0, 1.0, 1e300}) {
    EXPECT_TRUE(set.Contains(x)) << x;
  }
  // Closed beforehand so that the check below can show that SetEmpty leaves the upper flag alone.
  // The result is (0, 0], which holds nothing, not even 0, because equal ends need both to be
  // closed.
  set.SetUpperOpen(false);
  set.SetEmpty();
  EXPECT_TRUE(set.IsEmpty());
  EXPECT_TRUE(set.HasLower());
  EXPECT_TRUE(set.HasUpper());
  EXPECT_TRUE(set.IsLowerOpen());
  EXPECT_FALSE(set.IsUpperOpen());  // left as it was
  EXPECT_EQ(set.GetLower(), 0.0);
  EXPECT_EQ(set.GetUpper(), 0.0);
  EXPECT_FALSE(set.Contains(0.0));
}

TEST(OValueSetTest, ConstructorFromEndsBoundsBothOpen) {
  OValueSet set(1.0, 2.0);
  EXPECT_TRUE(set.HasLower());
  EXPECT_TRUE(set.HasUpper());
  EXPECT_TRUE(set.IsLowerOpen());
  EXPECT_TRUE(set.IsUpperOpen());
  EXPECT_FALSE(set.Contains(1.0));
  EXPECT_TRUE(set.Contains(1.5));
  EXPECT_FALSE(set.Contains(2.0));
}

TEST(OValueSetTest, ContainsHonoursOpenEndsAndTolerance) {
  OValueSet set;  // (2, 5]
  set.SetLower(2.0);
  set.SetUpper(5.0);
  set.SetUpperOpen(false);
  struct Case {
    double x;
    bool inside;
  };
  // Values within the tolerance of an end are treated as that end. So 5 + 5e-13 counts as the
  // closed end 5 and is inside, while 2 + 5e-13 counts as the open end 2 and is outside. At a
  // distance of 1e-11 the plain comparison decides: 5 + 1e-11 is outside and 2 + 1e-11 inside.
  const Case cases[] = {
      {5.0, true},          {3.0, true},         {2.0, false},
      {1.5, false},         {5.0 + 5e-13, true}, {5.0 + 1e-11, false},
      {2.0 + 5e-13, false}, {2.0 + 1e-11, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(set.Contains(c.x), c.inside) << c.x;
  }
}

TEST(OValueSetTest, IsEmptyTable) {
  struct Case {
    double lower, upper;
    bool lowerOpen, upperOpen;
    bool empty;
  };
  // Ends 5e-13 apart count as equal in either direction: with the lower end closed and the upper
  // open, 4 to 4 + 5e-13 is empty, while with both closed 4 to 4 - 5e-13 is still a single point,
  // although the upper end is slightly smaller.
  const Case cases[] = {
      {4.0, 4.0, true, false, true},    // one point, one end open
      {4.0, 4.0, false, true, true},    //
      {4.0, 4.0, false, false, false},  // the single point 4
      {4.0, 4.0 + 5e-13, false, true, true},
      {4.0, 3.0, false, false, true},  // upper below lower
      {4.0, 4.0 - 5e-13, false, false, false},
      {1.0, 2.0, true, true, false},
  };
  for (const Case& c : cases) {
    OValueSet set;
    set.SetLower(c.lower);
    set.SetUpper(c.upper);
    set.SetLowerOpen(c.lowerOpen);
    set.SetUpperOpen(c.upperOpen);
    EXPECT_EQ(set.IsEmpty(), c.empty)
        << c.lower << " " << c.upper << " " << c.lowerOpen << c.upperOpen;
  }
  OValueSet halfOpen;
  halfOpen.SetLower(4.0);
  halfOpen.SetUpper(3.0);
  // The stored 3 lies below 4, but an unbounded upper end takes no part in the emptiness check.
  halfOpen.SetUpperBounded(false);
  EXPECT_FALSE(halfOpen.IsEmpty());
}

// Passes the value on only when the end is bounded; otherwise the set keeps its default lower end.
OValueSet WithLower(bool bounded, double value) {
  OValueSet set;
  if (bounded) set.SetLower(value);
  return set;
}

TEST(OValueSetTest, LowerBelowAndLowerEqualsTable) {
  struct Case {
    bool aBounded;
    double a;
    bool bBounded;
    double b;
    bool below;   // a.LowerBelow(b)
    bool equals;  // a.LowerEquals(b)
  };
  // An unbounded lower end acts as minus infinity: it is below any bounded one, here -5, and equal
  // to another unbounded one. Two unbounded ends are therefore never below each other.
  const Case cases[] = {
      {false, 0.0, true, -5.0, true, false},
      {true, -5.0, false, 0.0, false, false},
      {false, 0.0, false, 0.0, false, true},
      {false, 3.0, false, 7.0, false, true},  // unbounded values ignored
      {true, 1.0, true, 2.0, true, false},
      {true, 2.0, true, 1.0, false, false},
      {true, 2.0, true, 2.0, false, true},
  };
  for (const Case& c : cases) {
    const OValueSet a = WithLower(c.aBounded, c.a);
    const OValueSet b = WithLower(c.bBounded, c.b);
    EXPECT_EQ(a.LowerBelow(b), c.below) << c.aBounded << c.a << c.bBounded;
    EXPECT_EQ(a.LowerEquals(b), c.equals) << c.aBounded << c.a << c.bBounded;
  }
}

TEST(OValueSetTest, BoundedFlagKeepsValueAndOpenFlag) {
  OValueSet set;
  set.SetUpper(9.0);
  set.SetUpperOpen(false);
  // Removes the limit without forgetting it: 100 is now inside, yet 9 and its closed flag are
  // kept.
  set.SetUpperBounded(false);
  EXPECT_FALSE(set.HasUpper());
  EXPECT_FALSE(set.IsUpperOpen());
  EXPECT_TRUE(set.Contains(100.0));
  // Brings back the stored end, and since it is still closed, 9 itself is inside.
  set.SetUpperBounded(true);
  EXPECT_EQ(set.GetUpper(), 9.0);
  EXPECT_TRUE(set.Contains(9.0));
}

TEST(OValueSetTest, CopiesAreIndependent) {
  OValueSet original(1.0, 2.0);
  OValueSet copy(original);
  copy.SetLower(-3.0);
  copy.SetUpperOpen(false);
  EXPECT_EQ(original.GetLower(), 1.0);
  EXPECT_TRUE(original.IsUpperOpen());

  OValueSet assigned;
  assigned = original;
  // Changed after the assignment, so the assigned interval must still have its own upper end at 2.
  original.SetUpperBounded(false);
  EXPECT_TRUE(assigned.HasUpper());
  EXPECT_EQ(assigned.GetUpper(), 2.0);
  const OValueSet& self = assigned;
  assigned = self;  // self-assignment keeps the interval
  EXPECT_EQ(assigned.GetLower(), 1.0);
}

}  // namespace
}  // namespace tree_800
