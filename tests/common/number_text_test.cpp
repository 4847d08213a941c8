// Tests of number text: "%.15g" in the "C" locale whatever the process
// locale is, also while other threads switch it.
#include "treeout/common/number_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/locale_support.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace KnTree_800 {
namespace {

struct Case {
  double value;
  const char* expected;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {1.0, "1"},
      {0.5, "0.5"},
      {1.0 / 3.0, "0.333333333333333"},
      {100.0, "100"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {123456789012345678.0, "1.23456789012346e+17"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1e+15"},
      {-0.0, "-0"},
      {0.0, "0"},
      {2.5, "2.5"},
      {-1.7976931348623157e308, "-1.79769313486232e+308"},
      {5e-324, "4.94065645841247e-324"},
      // The paths of the conversion: whole numbers, the shortest text with
      // few digits, rounded from 16 or 17 digits (carrying into the
      // exponent, into fixed notation), a 16-digit midpoint either way,
      // the smallest normal value.
      {999999999999999.0, "999999999999999"},
      {-42.0, "-42"},
      {999999999999999.9, "1e+15"},
      {9.9999999999999995e-05, "0.0001"},
      {0.30000000000000004, "0.3"},
      {6338.035485622265, "6338.03548562226"},
      {43322.59526697835, "43322.5952669784"},
      {2.2250738585072014e-308, "2.2250738585072e-308"},
      // Scaled to 15 digits: exact ties at the last digit go the precise
      // way (to even), and the ends of the scaled range.
      {123456789012345.5, "123456789012346"},
      {123456789012344.5, "123456789012344"},
      {1.2345678901234567e-8, "1.23456789012346e-08"},
      {1.2345678901234567e36, "1.23456789012346e+36"},
      {1.7976931348623157e308, "1.79769313486232e+308"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {-std::numeric_limits<double>::quiet_NaN(), "-nan"},
  };
  return cases;
}

// The named C++ locale. glibc's newlocale underneath keeps the LOCPATH
// search list it builds allocated for good; that block is not ours, so the
// leak checker is told to ignore it.
std::locale NamedLocale(const char* name) {
#if defined(__SANITIZE_ADDRESS__)
  const __lsan::ScopedDisabler ignoreGlibcBlock;
#endif
  return std::locale(name);
}

std::string CurrentCLocale() {
  const char* name = std::setlocale(LC_ALL, nullptr);
  return name != nullptr ? name : "";
}

TEST(NumberTextTest, FormatsWithFifteenSignificantDigits) {
  for (const Case& c : Cases()) {
    EXPECT_EQ(c.expected, NumberToText(c.value)) << c.expected;
    std::string appended = "x=";
    AppendNumberText(appended, c.value);
    EXPECT_EQ(std::string("x=") + c.expected, appended) << c.expected;
  }
}

// The conversion takes shortcuts that must give today's text exactly:
// printf's "%.15g" under "C" (the process runs under "C" here) and
// to_chars with the precision, which the library used for every number
// before.
void ExpectTodaysText(double value) {
  char expected[64];
  std::snprintf(expected, sizeof expected, "%.15g", value);
  char precise[64];
  const std::to_chars_result end = std::to_chars(
      precise, precise + sizeof precise, value, std::chars_format::general, 15);
  if (std::isfinite(value)) {
    ASSERT_EQ(std::string(expected), std::string(precise, end.ptr));
  }
  std::string text;
  AppendNumberText(text, value);
  ASSERT_EQ(expected, text) << "bits " << std::bit_cast<std::uint64_t>(value);
}

TEST(NumberTextTest, MatchesTodaysFormatterOnAMillionBitPatterns) {
  std::mt19937_64 random(42);
  for (int i = 0; i < 1000000; ++i) {
    ExpectTodaysText(std::bit_cast<double>(random()));
  }
}

// Random bit patterns nearly all need 17 digits; values read from short
// decimals, their neighbours, whole numbers, powers of ten and of two
// take the other paths.
TEST(NumberTextTest, MatchesTodaysFormatterOnDecimalsAndBoundaries) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 100000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 17);
    std::uint64_t mantissa = random();
    std::uint64_t limit = 1;
    for (int d = 0; d < digits; ++d) limit *= 10;
    mantissa %= limit;
    const int exponent = static_cast<int>(random() % 60) - 30;
    const std::string text =
        std::to_string(mantissa) + "e" + std::to_string(exponent);
    const double value = std::strtod(text.c_str(), nullptr);
    for (const double v : {value, -value, std::nextafter(value, 1e300),
                           std::nextafter(value, -1e300)}) {
      ExpectTodaysText(v);
    }
    ExpectTodaysText(static_cast<double>(random() % 2000000000000000ULL));
  }
  for (int e = -1075; e < 1024; ++e) {
    const double power = std::ldexp(1.0, e);
    for (const double v :
         {power, std::nextafter(power, 0.0), std::nextafter(power, 1e308)}) {
      ExpectTodaysText(v);
    }
  }
  for (int e = -323; e <= 308; ++e) {
    const double power = std::pow(10.0, e);
    for (const double v :
         {power, std::nextafter(power, 0.0), std::nextafter(power, 1e308)}) {
      ExpectTodaysText(v);
    }
  }
}

TEST(NumberTextTest, IgnoresADecimalCommaLocaleAndLeavesItInPlace) {
  treeout_test::ScopedCLocale locale(treeout_test::kCommaLocale);
  ASSERT_TRUE(locale.ok()) << treeout_test::kCommaLocale;
  const std::string before = CurrentCLocale();
  EXPECT_EQ("2.5", NumberToText(2.5));
  EXPECT_EQ("2.500", NumberToText(2.5, false, "%.3f"));
  EXPECT_EQ("2,5", NumberToText(2.5, true));
  EXPECT_EQ("2,500", NumberToText(2.5, true, "%.3f"));
  EXPECT_EQ(before, CurrentCLocale());
  // printf of this thread still sees the comma locale afterwards.
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", 2.5);
  EXPECT_STREQ("2,5", text);
}

// Formatting threads must get exact "C" text while another thread keeps
// switching the global C and C++ locales.
TEST(NumberTextTest, IsExactWhileAnotherThreadSwitchesLocales) {
  treeout_test::ScopedCLocale restore("C");
  const std::locale previousGlobal = std::locale();
  std::atomic<bool> stop(false);
  std::atomic<int> switches(0);
  std::thread switcher([&stop, &switches] {
    const std::locale comma = NamedLocale(treeout_test::kCommaLocale);
    const std::locale classic = std::locale::classic();
    while (!stop.load()) {
      std::setlocale(LC_ALL, treeout_test::kCommaLocale);
      std::locale::global(comma);
      std::setlocale(LC_ALL, "C");
      std::locale::global(classic);
      ++switches;
    }
  });
  std::atomic<int> failures(0);
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&failures, &switches] {
      while (switches.load() == 0) std::this_thread::yield();
      for (int round = 0; round < 20000; ++round) {
        for (const Case& c : Cases()) {
          if (NumberToText(c.value) != c.expected) ++failures;
        }
        if (NumberToText(0.25, false, "%.2f") != "0.25") ++failures;
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  stop = true;
  switcher.join();
  std::locale::global(previousGlobal);
  EXPECT_EQ(0, failures.load());
  EXPECT_GT(switches.load(), 1);
}

}  // namespace
}  // namespace KnTree_800
