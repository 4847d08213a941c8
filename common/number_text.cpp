// Number text: "%.15g" in the "C" locale without touching any locale.
//
// std::to_chars with chars_format::general and a precision is specified to
// give exactly what printf("%.*g") gives in the "C" locale, and it reads no
// locale at all, so formatting is safe while other threads switch locales.
// It is also the slowest of its forms, so the default text is made from
// cheaper ones where they are known to give the same bytes:
//
// - A whole number below 1e15 is written as its integer digits.
// - A value between 1e-8 and 1e37 is scaled by a power of ten that is a
//   double exactly, so that the product z lies in [1e14, 1e15): its 15
//   digits are z rounded to an integer. The product is a double y and an
//   error term, both exact (a fused multiply-add gives the error of a
//   product exactly, and the remainder of a division), so the fraction of z
//   is known to far better than 1e-12; only when it lies that close to one
//   half, where rounding could go either way, is the value passed on.
// - Otherwise the shortest text that reads back as the value (to_chars
//   without a precision) is taken apart into digits and an exponent. For a
//   normal double it holds at most 17 digits, lies within half a unit of the
//   last binary place of the value, and of all texts with that few digits it
//   is the nearest to the value. With 15 digits or fewer it is the value
//   rounded to 15 digits, since half a binary unit (at most 1.2e-16 of the
//   value) is less than half a step of the 15-digit grid (at least 5e-16 of
//   it). With 16 or 17 digits, rounding it to 15 gives what rounding the
//   value does unless a midpoint of the 15-digit grid lies between the two
//   or on the shortest text; a midpoint has 16 digits, and one closer to the
//   value than the shortest text would have been chosen instead, so that
//   happens only when the shortest text has 16 digits ending in 5.
// - That case, subnormal values, zero and the non-finite values go through
//   to_chars with the precision.
//
// Other printf formats use a thread-local "C" locale through uselocale(),
// which changes nothing another thread can see.
#include "treeout/common/number_text.h"

#include <locale.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "common/number_chars.h"

namespace KnTree_800 {

namespace {

constexpr const char kDefaultFormat[] = "%.15g";
constexpr int kSignificantDigits = 15;
// The exponent range "%g" writes without an exponent: -4 <= X < 15.
constexpr int kLowestFixedExponent = -4;
// Whole numbers below this have at most 15 digits and are written plainly.
constexpr double kPlainIntegerLimit = 1e15;

// glibc's printf spelling of the non-finite values.
const char* NonFiniteText(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  return value < 0 ? "-inf" : "inf";
}

char* Put(char* dest, const char* text, std::size_t size) {
  std::memcpy(dest, text, size);
  return dest + size;
}

// The "%.15g" text of `value` by to_chars with the precision: the reference
// every other path must equal.
char* WritePrecise(char* dest, double value) {
  if (!std::isfinite(value)) {
    const char* text = NonFiniteText(value);
    return Put(dest, text, std::strlen(text));
  }
  return std::to_chars(dest, dest + kMaxNumberTextSize, value,
                       std::chars_format::general, kSignificantDigits)
      .ptr;
}

// Significant digits and the decimal exponent of the first one: the value
// d1.d2d3... * 10^exponent.
struct Digits {
  char digit[24];
  int count = 0;
  int exponent = 0;
};

// Takes apart the shortest scientific text of a positive value, which
// to_chars writes as "d", "d.ddd" followed by "e+XX", "e-XX" or three
// exponent digits. REQUIRES: [begin, end) is such a text.
void ParseScientific(const char* begin, const char* end, Digits& digits) {
  const char* e = end - 4;  // "e+XX" is the shortest exponent part
  if (*e != 'e') --e;       // three exponent digits
  digits.digit[0] = begin[0];
  const std::size_t fraction =
      e - begin > 1 ? static_cast<std::size_t>(e - begin - 2) : 0;
  // At most 16 digits follow the point.
  std::memcpy(digits.digit + 1, begin + 2, 16);
  digits.count = 1 + static_cast<int>(fraction);
  int exponent = 0;
  for (const char* p = e + 2; p != end; ++p)
    exponent = exponent * 10 + (*p - '0');
  digits.exponent = e[1] == '-' ? -exponent : exponent;
}

// Rounds 16 or 17 digits to 15, carrying into the exponent when they were
// all nines, and drops the zeros rounding leaves at the end. REQUIRES: the
// digits after the fifteenth are not exactly "5".
void RoundToFifteen(Digits& digits) {
  const bool up = digits.digit[kSignificantDigits] >= '5';
  digits.count = kSignificantDigits;
  if (up) {
    int i = kSignificantDigits - 1;
    while (i >= 0 && digits.digit[i] == '9') --i;
    if (i < 0) {
      digits.digit[0] = '1';
      digits.count = 1;
      ++digits.exponent;
      return;
    }
    ++digits.digit[i];
    digits.count = i + 1;
  }
  while (digits.count > 1 && digits.digit[digits.count - 1] == '0') {
    --digits.count;
  }
}

// Lays out at most 15 digits without trailing zeros as "%g" does: fixed
// notation for exponents -4 .. 14, else d.ddde+XX with two exponent digits
// at least.
char* WriteDigits(char* dest, const Digits& digits) {
  const int count = digits.count;
  const int exponent = digits.exponent;
  if (exponent < kLowestFixedExponent || exponent >= kSignificantDigits) {
    *dest++ = digits.digit[0];
    if (count > 1) {
      *dest++ = '.';
      dest = Put(dest, digits.digit + 1, static_cast<std::size_t>(count - 1));
    }
    *dest++ = 'e';
    *dest++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) *dest++ = '0';
    return std::to_chars(dest, dest + 4, magnitude).ptr;
  }
  if (exponent < 0) {
    *dest++ = '0';
    *dest++ = '.';
    for (int i = -1; i > exponent; --i) *dest++ = '0';
    return Put(dest, digits.digit, static_cast<std::size_t>(count));
  }
  const int whole = exponent + 1;  // digits before the point
  if (count <= whole) {
    dest = Put(dest, digits.digit, static_cast<std::size_t>(count));
    for (int i = count; i < whole; ++i) *dest++ = '0';
    return dest;
  }
  dest = Put(dest, digits.digit, static_cast<std::size_t>(whole));
  *dest++ = '.';
  return Put(dest, digits.digit + whole,
             static_cast<std::size_t>(count - whole));
}

// The default text of a normal, non-integer double from its shortest text;
// see the file comment. REQUIRES: `value` is normal.
char* WriteFromShortest(char* dest, double value) {
  char shortest[kMaxNumberTextSize] = {};
  const double magnitude = std::fabs(value);
  const char* const end =
      std::to_chars(shortest, shortest + sizeof shortest, magnitude,
                    std::chars_format::scientific)
          .ptr;
  Digits digits;
  ParseScientific(shortest, end, digits);
  if (digits.count > kSignificantDigits) {
    const bool midpoint = digits.count == kSignificantDigits + 1 &&
                          digits.digit[kSignificantDigits] == '5';
    if (midpoint) return WritePrecise(dest, value);
    RoundToFifteen(digits);
  }
  if (value < 0) *dest++ = '-';
  return WriteDigits(dest, digits);
}

// Powers of ten that are doubles exactly.
constexpr double kExactPowers[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLargestExactPower = 22;
// How close to one half the fraction of the scaled value may come before
// its rounding is left to the precise conversion; the fraction is known to
// within about 1e-16.
constexpr double kTieMargin = 1e-12;

// The decimal exponent x * 10^-scale would need to land in [1e14, 1e15):
// floor(log10(2^exponent)) for the binary exponent of `magnitude`, which
// is the value's decimal exponent or one below it.
int DecimalExponentGuess(double magnitude) {
  const int binary =
      static_cast<int>((std::bit_cast<std::uint64_t>(magnitude) >> 52) &
                       0x7FF) -
      1023;
  // 78913 / 2^18 is log10(2) to well within what these exponents need.
  return (binary * 78913) >> 18;
}

// "00" to "99".
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536"
    "37383940414243444546474849505152535455565758596061626364656667686970717273"
    "7475767778798081828384858687888990919293949596979899";

// Writes the four digits of `value` (below 10000).
void PutFourDigits(char* dest, std::uint32_t value) {
  std::memcpy(dest, kDigitPairs + 2 * (value / 100), 2);
  std::memcpy(dest + 2, kDigitPairs + 2 * (value % 100), 2);
}

// Writes the 15 digits of `value`. REQUIRES: 1e14 <= value < 1e15.
void PutFifteenDigits(char* dest, std::uint64_t value) {
  const auto high = static_cast<std::uint32_t>(value / 100000000);  // 7
  const auto low = static_cast<std::uint32_t>(value % 100000000);   // 8
  dest[0] = static_cast<char>('0' + high / 1000000);
  const std::uint32_t rest = high % 1000000;
  std::memcpy(dest + 1, kDigitPairs + 2 * (rest / 10000), 2);
  PutFourDigits(dest + 3, rest % 10000);
  PutFourDigits(dest + 7, low / 10000);
  PutFourDigits(dest + 11, low % 10000);
}

// The digits of `magnitude` rounded to 15 significant digits, when the
// scaling described above decides them; false to leave the value to the
// other paths. REQUIRES: `magnitude` is normal and positive.
bool ScaledDigits(double magnitude, Digits& digits) {
  int exponent = DecimalExponentGuess(magnitude);
  for (int attempt = 0; attempt < 2; ++attempt, ++exponent) {
    const int scale = kSignificantDigits - 1 - exponent;
    if (scale > kLargestExactPower || scale < -kLargestExactPower) {
      return false;
    }
    double y = 0.0;
    double error = 0.0;
    if (scale >= 0) {
      const double power = kExactPowers[scale];
      y = magnitude * power;
      error = std::fma(magnitude, power, -y);
    } else {
      const double power = kExactPowers[-scale];
      y = magnitude / power;
      error = std::fma(-y, power, magnitude) / power;
    }
    // A guess one too low gives 16 digits: the next attempt scales less.
    if (y >= kExactPowers[kSignificantDigits]) continue;
    // The fraction of z, within (-0.0625, 1.0625): the error is below half
    // a unit of y, and y has three binary places below 1e15.
    const double whole = std::floor(y);
    const double fraction = (y - whole) + error;
    if (std::fabs(fraction - 0.5) <= kTieMargin) return false;
    auto rounded = static_cast<std::uint64_t>(whole);
    if (fraction > 0.5) ++rounded;
    int decimalExponent = exponent;
    if (rounded >=
        static_cast<std::uint64_t>(kExactPowers[kSignificantDigits])) {
      rounded /= 10;
      ++decimalExponent;
    }
    if (rounded <
        static_cast<std::uint64_t>(kExactPowers[kSignificantDigits - 1])) {
      return false;
    }
    PutFifteenDigits(digits.digit, rounded);
    digits.count = kSignificantDigits;
    while (digits.count > 1 && digits.digit[digits.count - 1] == '0') {
      --digits.count;
    }
    digits.exponent = decimalExponent;
    return true;
  }
  return false;
}

std::string FormatWithPrintf(double value, const char* format) {
  char buffer[512];
  const int n = std::snprintf(buffer, sizeof buffer, format, value);
  if (n < 0) return std::string();
  if (static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, n);
  std::string text(static_cast<size_t>(n), '\0');
  std::snprintf(text.data(), text.size() + 1, format, value);
  return text;
}

// The "C" locale object, created once and never freed.
locale_t ClassicLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
  return locale;
}

}  // namespace

char* WriteNumberText(char* dest, double value) {
  const double magnitude = std::fabs(value);
  // Zero takes the precise path too: it keeps the sign of -0.
  if (!(magnitude >= std::numeric_limits<double>::min())) {
    return WritePrecise(dest, value);
  }
  if (magnitude < kPlainIntegerLimit && std::trunc(value) == value) {
    return std::to_chars(dest, dest + kMaxNumberTextSize,
                         static_cast<std::int64_t>(value))
        .ptr;
  }
  if (magnitude == std::numeric_limits<double>::infinity()) {
    return WritePrecise(dest, value);
  }
  Digits digits;
  if (ScaledDigits(magnitude, digits)) {
    if (value < 0) *dest++ = '-';
    return WriteDigits(dest, digits);
  }
  return WriteFromShortest(dest, value);
}

std::string NumberToText(double value, bool keepLocale, const char* format) {
  if (format == nullptr) format = kDefaultFormat;
  if (keepLocale) return FormatWithPrintf(value, format);
  if (std::strcmp(format, kDefaultFormat) == 0) {
    std::string text;
    AppendNumberText(text, value);
    return text;
  }
  // Switch only this thread to the "C" locale for the call.
  const locale_t classic = ClassicLocale();
  const locale_t previous = classic != nullptr ? uselocale(classic) : nullptr;
  std::string text = FormatWithPrintf(value, format);
  if (previous != nullptr) uselocale(previous);
  return text;
}

void AppendNumberText(std::string& out, double value) {
  char buffer[kMaxNumberTextSize];
  out.append(buffer, WriteNumberText(buffer, value));
}

}  // namespace KnTree_800
