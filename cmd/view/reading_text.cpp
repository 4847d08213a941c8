// Rounded numbers through std::to_chars, which never reads the locale.
#include "cmd/view/reading_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace cmd {
namespace {

// Turns doubles into short display text and reads number text back. ReadingNumber chooses between
// fixed notation for large whole parts and four-digit general notation, whose exponent
// TidyExponent shortens. PercentText uses the same to_chars helper, while ParseNumber goes the
// other way. No state is kept between calls.
constexpr int kSignificantDigits = 4;
// From here on the whole part has more digits than kSignificantDigits and
// is kept whole; from kExponentFrom on, an exponent reads better.
constexpr double kWholeFrom = 1e4;
constexpr double kExponentFrom = 1e15;

std::string ToChars(double value, std::chars_format format, int precision) {
  char buffer[64];
  const auto [end, code] =
      std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  // A huge share in fixed notation can need more than the 64 bytes; to_chars then reports an error
  // and leaves no usable text.
  if (code != std::errc()) return "?";
  return std::string(buffer, end);
}

// "1.235e-05" -> "1.235e-5", "1e+20" -> "1e20".
std::string TidyExponent(std::string text) {
  const std::size_t e = text.find('e');
  if (e == std::string::npos) return text;
  std::size_t digits = e + 1;
  if (text[digits] == '+') {
    text.erase(digits, 1);
  } else if (text[digits] == '-') {
    ++digits;
  }
  // `digits` is now at the first exponent digit, with or without a minus before it. The bound
  // keeps at least one digit.
  while (digits + 1 < text.size() && text[digits] == '0') {
    text.erase(digits, 1);
  }
  return text;
}

}  // namespace

std::string ReadingNumber(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  const double magnitude = std::fabs(value);
  if (magnitude >= kWholeFrom && magnitude < kExponentFrom) {
    return ToChars(value, std::chars_format::fixed, 0);
  }
  return TidyExponent(
      ToChars(value, std::chars_format::general, kSignificantDigits));
}

std::optional<double> ParseNumber(std::string_view text) {
  double number = 0;
  const auto [end, code] =
      std::from_chars(text.data(), text.data() + text.size(), number);
  // Comparing `end` rejects trailing text such as "12x", which from_chars alone would accept as
  // 12.
  if (text.empty() || code != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return number;
}

std::string PercentText(double share) {
  std::string text = ToChars(share * 100, std::chars_format::fixed, 1);
  if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) {
    text.resize(text.size() - 2);
  }
  // Tested after ".0" is dropped: 0.0004 becomes "0.0", then "0", then "<0.1%".
  if (share > 0 && (text == "0" || text == "-0")) return "<0.1%";
  return text + "%";
}

}  // namespace cmd
