// Number text: "%.15g" in the "C" locale without touching any locale.
//
// std::to_chars with chars_format::general and a precision is specified to
// give exactly what printf("%.*g") gives in the "C" locale, and it reads no
// locale at all, so formatting is safe while other threads switch locales.
// Other printf formats use a thread-local "C" locale through uselocale(),
// which changes nothing another thread can see.
#include "common/number_text.h"

#include <locale.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace KnTree_800 {

namespace {

constexpr const char kDefaultFormat[] = "%.15g";

// glibc's printf spelling of the non-finite values.
const char* NonFiniteText(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  return value < 0 ? "-inf" : "inf";
}

// Appends the "%.15g" text of `value`.
void AppendDefault(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += NonFiniteText(value);
    return;
  }
  // 15 significant digits, sign, point and a three-digit exponent fit easily.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::general, 15);
  out.append(buffer, result.ptr);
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

std::string NumberToText(double value, bool keepLocale, const char* format) {
  if (format == nullptr) format = kDefaultFormat;
  if (keepLocale) return FormatWithPrintf(value, format);
  if (std::strcmp(format, kDefaultFormat) == 0) {
    std::string text;
    AppendDefault(text, value);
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
  AppendDefault(out, value);
}

}  // namespace KnTree_800
