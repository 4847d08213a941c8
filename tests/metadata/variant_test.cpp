// Tests of the metadata value: conversions, equality and the text form.
#include "treeout/metadata/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/locale_support.h"

namespace mdt_800 {
namespace {

// Checks the value that holds a text, a double, a long or nothing: its conversions, its equality
// and the lifetime of its text. Two tables drive most of the checks, one giving each value's
// expected type, text, double and long, the other giving pairs with the expected result of
// comparing them. SCOPED_TRACE adds the name of the row to a failure, so a new case needs just a
// new row. The last test follows the text pointer of a copy past the end of the original.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr long kLongMax = std::numeric_limits<long>::max();
// The tables expect a 64-bit long: they spell out this limit as -9223372036854775808 and compare
// it with -2^63.
constexpr long kLongMin = std::numeric_limits<long>::min();

// One value with the result expected from each conversion. The number is also the expected result
// for texts that don't parse, which is 0.0.
struct ConversionCase {
  const char* name;
  Variant value;
  Variant::VarType type;
  std::string text;
  double number;  // NaN means "expect NaN"
  long integer;
};

std::vector<ConversionCase> ConversionCases() {
  const double nan = std::nan("");
  // A text counts as a number when all of it parses after leading white space: "  2.5" gives 2.5,
  // but "2.5x" and "3 " give 0. Going to long cuts toward zero, so -7.9 gives -7, stops at the
  // limits, so 1e300 gives the largest long, and turns NaN into 0. Doubles print with up to 15
  // significant digits. "0x1p3" is 1 * 2^3 = 8. The embedded NUL row passes a length of 3, since a
  // plain C string would end after the "1".
  return {
      {"text with leading blanks", Variant("  2.5"), Variant::kText, "  2.5",
       2.5, 2},
      {"text with trailing garbage", Variant("2.5x"), Variant::kText, "2.5x",
       0.0, 0},
      {"text with trailing blank", Variant("3 "), Variant::kText, "3 ", 0.0, 0},
      {"empty text", Variant(""), Variant::kText, "", 0.0, 0},
      {"null text", Variant(static_cast<const char*>(nullptr)), Variant::kText,
       "", 0.0, 0},
      {"plus sign", Variant(std::string("+4")), Variant::kText, "+4", 4.0, 4},
      {"negative text", Variant("-7.9"), Variant::kText, "-7.9", -7.9, -7},
      {"infinity text", Variant("inf"), Variant::kText, "inf", kInf, kLongMax},
      {"negative infinity text", Variant("-Infinity"), Variant::kText,
       "-Infinity", -kInf, kLongMin},
      {"nan text", Variant("nan"), Variant::kText, "nan", nan, 0},
      {"hexadecimal float text", Variant("0x1p3"), Variant::kText, "0x1p3", 8.0,
       8},
      {"overflowing text", Variant("1e999"), Variant::kText, "1e999", kInf,
       kLongMax},
      {"text after every kind of white space", Variant("\t\n\v\f\r 7"),
       Variant::kText, "\t\n\v\f\r 7", 7.0, 7},
      {"text from a point", Variant(".5"), Variant::kText, ".5", 0.5, 0},
      {"capital infinity and nan", Variant("INF"), Variant::kText, "INF", kInf,
       kLongMax},
      {"capital nan", Variant("NaN"), Variant::kText, "NaN", nan, 0},
      {"a name", Variant("c5"), Variant::kText, "c5", 0.0, 0},
      {"white space alone", Variant(" \t"), Variant::kText, " \t", 0.0, 0},
      {"embedded NUL", Variant(std::string("1\0002", 3)), Variant::kText,
       std::string("1\0002", 3), 0.0, 0},
      {"one third", Variant(1.0 / 3.0), Variant::kDouble, "0.333333333333333",
       1.0 / 3.0, 0},
      {"negative double", Variant(-2.7), Variant::kDouble, "-2.7", -2.7, -2},
      {"large double", Variant(1e300), Variant::kDouble, "1e+300", 1e300,
       kLongMax},
      {"large negative double", Variant(-1e300), Variant::kDouble, "-1e+300",
       -1e300, kLongMin},
      {"nan double", Variant(nan), Variant::kDouble, "nan", nan, 0},
      {"long", Variant(123456789012L), Variant::kLong, "123456789012",
       123456789012.0, 123456789012L},
      {"negative long", Variant(-5L), Variant::kLong, "-5", -5.0, -5},
      {"smallest long", Variant(kLongMin), Variant::kLong,
       "-9223372036854775808", -9223372036854775808.0, kLongMin},
      {"empty", Variant(), Variant::kEmpty, "", 0.0, 0},
  };
}

TEST(VariantTest, ConvertsEachTypeToTextDoubleAndLong) {
  for (const ConversionCase& c : ConversionCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.GetType(), c.type);
    EXPECT_EQ(c.value.ToString(), c.text);
    EXPECT_EQ(static_cast<std::string>(c.value), c.text);
    // This comparison stops at the first NUL, so for the row with an embedded NUL the std::string
    // checks above are the ones that cover the rest.
    EXPECT_STREQ(static_cast<const char*>(c.value), c.text.c_str());
    // NaN is not equal to itself, so an equality check would fail even on the right result.
    if (std::isnan(c.number)) {
      EXPECT_TRUE(std::isnan(c.value.ToDouble()));
    } else {
      EXPECT_EQ(static_cast<double>(c.value), c.number);
    }
    EXPECT_EQ(static_cast<long>(c.value), c.integer);
  }
}

TEST(VariantTest, IgnoresTheProcessLocale) {
  // Under a locale with a decimal comma, C functions such as strtod and printf read and write
  // "2,5". The value must keep to the point both ways, so "2,5" fails to parse and gives 0.
  treeout_test::ScopedCLocale comma(treeout_test::kCommaLocale);
  if (!comma.ok()) GTEST_SKIP() << "locale not available";
  EXPECT_EQ(Variant("2.5").ToDouble(), 2.5);
  EXPECT_EQ(Variant("2,5").ToDouble(), 0.0);
  EXPECT_EQ(Variant(2.5).ToString(), "2.5");
}

struct EqualityCase {
  const char* name;
  Variant left;
  Variant right;
  bool equal;
};

TEST(VariantTest, ComparesNumbersExactlyAndTextsByBytes) {
  // From 2^53 on, doubles can't hold every whole number: 2^53 + 1 as a double rounds to 2^53.
  // Comparing a long with a double by converting the long would call the two equal, and likewise
  // the largest long and 2^63, so both pairs are expected to differ.
  const long twoTo53 = 9007199254740992L;
  const EqualityCase cases[] = {
      {"long and equal double", Variant(3L), Variant(3.0), true},
      {"long and fractional double", Variant(2L), Variant(2.5), false},
      {"text and double", Variant("3"), Variant(3.0), false},
      {"text and long", Variant("3"), Variant(3L), false},
      {"same text", Variant("a"), Variant(std::string("a")), true},
      {"texts differing in case", Variant("a"), Variant("A"), false},
      {"two empty texts", Variant(""), Variant(""), true},
      {"two empty values", Variant(), Variant(), false},
      {"empty value and empty text", Variant(), Variant(""), false},
      {"empty value and zero", Variant(), Variant(0.0), false},
      {"2^53+1 as long and 2^53 as double", Variant(twoTo53 + 1),
       Variant(static_cast<double>(twoTo53)), false},
      {"2^53 as long and as double", Variant(twoTo53),
       Variant(static_cast<double>(twoTo53)), true},
      {"largest long and 2^63", Variant(kLongMax),
       Variant(9223372036854775808.0), false},
      {"smallest long and -2^63", Variant(kLongMin),
       Variant(-9223372036854775808.0), true},
      {"nan and nan", Variant(std::nan("")), Variant(std::nan("")), false},
      {"zero and negative zero", Variant(0.0), Variant(-0.0), true},
      {"equal longs", Variant(-4L), Variant(-4L), true},
  };
  for (const EqualityCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.left == c.right, c.equal);
    // Mixed kinds are compared in both orders, since a long against a double and a double against
    // a long could take different paths.
    EXPECT_EQ(c.right == c.left, c.equal);
    // Inequality is the exact opposite of equality, also for NaN and empty values, which are
    // unequal to themselves.
    EXPECT_EQ(c.left != c.right, !c.equal);
  }
}

TEST(VariantTest, TextPointerBelongsToEachCopy) {
  const char* copied = nullptr;
  // Declared outside the block so that it outlives the original.
  Variant copy;
  {
    const Variant original(0.1);
    const char* text = original.ToCString();
    EXPECT_EQ(text, original.ToCString());  // no new text per call
    copy = original;
    copied = copy.ToCString();
    // The copy needs a text of its own: a pointer shared with the original would dangle once the
    // block ends, and the check after it reads through that pointer.
    EXPECT_NE(copied, text);
  }
  EXPECT_STREQ(copied, "0.1");
  // Asking for the text doesn't turn the value into a text; it stays a double.
  EXPECT_EQ(copy.GetType(), Variant::kDouble);
}

}  // namespace
}  // namespace mdt_800
