// Round-trip number text: 15 digits where they suffice, more where not.
#include "common/round_trip_number_text.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "gtest/gtest.h"

namespace {

// Checks the text of each table value exactly, then reads finite ones back. The text grows only
// when 15 digits would read back as another double: 0.1 + 0.2 would shorten to 0.3, so it takes 17
// digits.
TEST(RoundTripNumberTextTest, FewestDigitsFromFifteenThatReadBack) {
  const struct {
    double value;
    const char* text;
  } kCases[] = {
      {0, "0"},
      {-0.0, "-0"},
      {12.5, "12.5"},
      {1e6, "1000000"},
      {1e20, "1e+20"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {16.795000076293945, "16.795000076293945"},
      {1.0 + 4 * std::numeric_limits<double>::epsilon(), "1.0000000000000009"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247e-324"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const auto& c : kCases) {
    const std::string text = KnTree_800::RoundTripNumberText(c.value);
    EXPECT_EQ(text, c.text) << c.text;
    // NaN equals nothing, itself included, so the comparison below is for finite values. It also
    // takes -0.0 and 0 as equal, which leaves the sign of zero to the text check above.
    if (std::isfinite(c.value)) {
      EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.value) << c.text;
    }
  }
}

}  // namespace
