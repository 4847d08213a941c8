// Variant conversions, computed once when a value is built.
//
// Text is read with strtod_l under a "C" locale object of its own, so the
// reading follows C's strtod exactly (white space, "inf", "nan", hex
// floats) and never depends on, or changes, the locale of any thread.
#include "treeout/metadata/variant.h"

#include <locale.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "treeout/common/number_text.h"

namespace mdt_800 {

namespace {

// 2^63: the first double above the range of long.
constexpr double kLongLimit = 9223372036854775808.0;

// The "C" locale object, created once and never freed.
locale_t ClassicLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
  return locale;
}

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

// Used only when no "C" locale object can be made: decimal and the
// infinity and NaN spellings, but no hexadecimal floats.
double ParseWithoutLocale(const std::string& text) {
  const char* begin = text.data();
  const char* const end = begin + text.size();
  while (begin != end && IsCSpace(*begin)) ++begin;
  if (begin != end && *begin == '+') ++begin;
  double value = 0.0;
  const auto result = std::from_chars(begin, end, value);
  if (result.ec != std::errc() || result.ptr != end) return 0.0;
  return value;
}

// Whether strtod could read a number at the start of `text`: after white
// space, a sign, a digit, a point, or the "inf" or "nan" spellings. Most
// texts of a model (category names) fail here, without a call to strtod.
bool MayStartNumber(const std::string& text) {
  for (const char c : text) {
    if (IsCSpace(c)) continue;
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' ||
           c == 'i' || c == 'I' || c == 'n' || c == 'N';
  }
  return false;
}

// The number that the whole of `text` spells as strtod reads it, else 0.
double ParseNumber(const std::string& text) {
  if (!MayStartNumber(text)) return 0.0;
  const locale_t classic = ClassicLocale();
  if (classic == nullptr) return ParseWithoutLocale(text);
  const char* const begin = text.c_str();
  char* stop = nullptr;
  const double value = strtod_l(begin, &stop, classic);
  // An embedded NUL byte stops strtod early, which also counts as trailing
  // garbage.
  if (stop == begin || stop != begin + text.size()) return 0.0;
  return value;
}

// Truncation toward zero that stays defined outside the range of long.
long TruncateToLong(double value) {
  if (std::isnan(value)) return 0;
  if (value >= kLongLimit) return std::numeric_limits<long>::max();
  if (value < -kLongLimit) return std::numeric_limits<long>::min();
  return static_cast<long>(value);
}

std::string LongText(long value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Exact comparison of a long with a double, without rounding the long.
bool LongEqualsDouble(long integer, double number) {
  if (std::isnan(number) || number >= kLongLimit || number < -kLongLimit) {
    return false;
  }
  if (std::trunc(number) != number) return false;
  return static_cast<long>(number) == integer;
}

}  // namespace

Variant::Variant(double value)
    : type_(kDouble),
      number_(value),
      integer_(TruncateToLong(value)),
      text_(KnTree_800::NumberToText(value)) {}

Variant::Variant(long value)
    : type_(kLong),
      number_(static_cast<double>(value)),
      integer_(value),
      text_(LongText(value)) {}

Variant::Variant(std::string text) : type_(kText), text_(std::move(text)) {
  number_ = ParseNumber(text_);
  integer_ = TruncateToLong(number_);
}

Variant::Variant(const char* text)
    : Variant(std::string(text != nullptr ? text : "")) {}

bool Variant::operator==(const Variant& other) const {
  if (type_ == kEmpty || other.type_ == kEmpty) return false;
  if (type_ == kText || other.type_ == kText) {
    return type_ == other.type_ && text_ == other.text_;
  }
  if (type_ == kLong && other.type_ == kLong) {
    return integer_ == other.integer_;
  }
  if (type_ == kDouble && other.type_ == kDouble) {
    return number_ == other.number_;
  }
  if (type_ == kLong) return LongEqualsDouble(integer_, other.number_);
  return LongEqualsDouble(other.integer_, number_);
}

}  // namespace mdt_800
