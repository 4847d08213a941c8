// Numbers and shares rounded for reading in the tree's picture and page.
#include "cmd/view/reading_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The cases pin the rounding rules. 0.012345 keeps four digits counted from its first non-zero
// one, giving 0.01235. 123456.7 keeps its whole part and gives 123457, while 16.795 loses the
// trailing zero of 16.80.
TEST(ReadingTextTest, NumbersHaveFourSignificantDigitsAndTheirWholePart) {
  const struct {
    double value;
    const char* text;
  } kCases[] = {
      {28.079, "28.08"},
      {16.795000076293945, "16.8"},
      {0.012345, "0.01235"},
      {-2.5, "-2.5"},
      {0, "0"},
      {9999.4, "9999"},
      {123456.7, "123457"},
      {98765.4321, "98765"},
      {0.00001234, "1.234e-5"},
      {1e15, "1e15"},
      {-1.5e20, "-1.5e20"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::nan(""), "nan"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(cmd::ReadingNumber(c.value), c.text) << c.text;
  }
}

TEST(ReadingTextTest, SharesArePercentagesWithOneDecimal) {
  // A share of 0.0004 is 0.04%, which would round to zero, so it reads "<0.1%", and only a true 0
  // reads "0%". 0.8498 becomes 85.0 and drops its ".0".
  const struct {
    double share;
    const char* text;
  } kCases[] = {
      {1, "100%"},       {0.224, "22.4%"}, {0.5, "50%"},    {0, "0%"},
      {0.0004, "<0.1%"}, {0.0005, "0.1%"}, {0.8498, "85%"}, {0.99999, "100%"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(cmd::PercentText(c.share), c.text) << c.text;
  }
}

TEST(ReadingTextTest, NumberTextsReadWhole) {
  EXPECT_EQ(cmd::ParseNumber("28.079"), 28.079);
  EXPECT_EQ(cmd::ParseNumber("1e5"), 1e5);
  EXPECT_TRUE(cmd::ParseNumber("inf").has_value());
  EXPECT_FALSE(cmd::ParseNumber("").has_value());
  // The number must fill the whole text, so even one trailing space refuses it.
  EXPECT_FALSE(cmd::ParseNumber("2 ").has_value());
  EXPECT_FALSE(cmd::ParseNumber("High school").has_value());
}

}  // namespace
