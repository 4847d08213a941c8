// Round-trip number text: "%g" with 15, 16 or 17 significant digits,
// whichever is the first to read back as the same double. std::to_chars and
// std::from_chars give printf's and strtod's results in the "C" locale
// without reading any locale.
#include "common/round_trip_number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "treeout/common/number_text.h"

namespace KnTree_800 {

namespace {

// Fewer digits than this are never tried: below 15 the text would differ
// from NumberToText's for values it already writes exactly.
constexpr int kFewestDigits = 15;
// Seventeen significant digits identify every double.
constexpr int kMostDigits = 17;

}  // namespace

std::string RoundTripNumberText(double value) {
  if (!std::isfinite(value)) return NumberToText(value);
  // Sign, 17 digits, point and a three-digit exponent fit easily.
  char buffer[40];
  for (int digits = kFewestDigits;; ++digits) {
    const std::to_chars_result end =
        std::to_chars(buffer, buffer + sizeof buffer, value,
                      std::chars_format::general, digits);
    double back = 0;
    const std::from_chars_result read = std::from_chars(buffer, end.ptr, back);
    if (digits == kMostDigits ||
        (read.ec == std::errc() && read.ptr == end.ptr && back == value)) {
      return std::string(buffer, end.ptr);
    }
  }
}

}  // namespace KnTree_800
