// Tests of the conversion to UTF-8 under the "C", a UTF-8, a Latin-1 and an
// EUC-JP locale.
#include "xmlu/ansi_to_utf8.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "support/locale_support.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace xmlu_800 {
namespace {

const std::string kFFFD = "\xEF\xBF\xBD";

// newlocale of glibc keeps the LOCPATH search list it builds allocated for
// good; that block is not ours, so the leak checker is told to ignore it.
locale_t NewCTypeLocale(const char* name) {
#if defined(__SANITIZE_ADDRESS__)
  const __lsan::ScopedDisabler ignoreGlibcBlock;
#endif
  return newlocale(LC_CTYPE_MASK, name, nullptr);
}

std::string Repeat(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

struct Case {
  const char* label;
  std::string input;
  std::string expected;
};

std::vector<Case> Utf8Cases() {
  return {
      {"empty", "", ""},
      {"ascii", "Tree <Node> 1.5", "Tree <Node> 1.5"},
      {"two-byte", "caf\xC3\xA9", "caf\xC3\xA9"},
      {"three-byte", "\xE2\x82\xAC 5", "\xE2\x82\xAC 5"},
      {"four-byte", "a\xF0\x9F\x98\x80z", "a\xF0\x9F\x98\x80z"},
      {"highest code points", "\xED\x9F\xBF\xEF\xBF\xBD\xF4\x8F\xBF\xBF",
       "\xED\x9F\xBF\xEF\xBF\xBD\xF4\x8F\xBF\xBF"},
      // Characters no XML document can hold, one U+FFFD each.
      {"C0 controls",
       "a\x01"
       "b\x1F\x7F",
       "a" + kFFFD + "b" + kFFFD + "\x7F"},
      {"NUL", std::string("a\0b", 3), "a" + kFFFD + "b"},
      {"TAB LF CR stay", "\t\n\r", "\t\n\r"},
      {"U+FFFE and U+FFFF", "\xEF\xBF\xBE\xEF\xBF\xBF", Repeat(kFFFD, 2)},
      {"control inside long ascii",
       "0123456789\x0B"
       "0123456789",
       "0123456789" + kFFFD + "0123456789"},
      {"stray continuation", "a\x80z", "a" + kFFFD + "z"},
      {"invalid lead bytes", "\xFF\xFE\xF5", Repeat(kFFFD, 3)},
      {"overlong two-byte", "\xC0\xAF", Repeat(kFFFD, 2)},
      {"overlong three-byte", "\xE0\x80\xAF", Repeat(kFFFD, 3)},
      {"overlong four-byte", "\xF0\x8F\xBF\xBF", Repeat(kFFFD, 4)},
      {"surrogate", "\xED\xA0\x80", Repeat(kFFFD, 3)},
      {"above U+10FFFF", "\xF4\x90\x80\x80", Repeat(kFFFD, 4)},
      {"truncated at end", "ab\xE2\x82", "ab" + Repeat(kFFFD, 2)},
      {"truncated before ascii",
       "\xF0\x9F\x98"
       "A",
       Repeat(kFFFD, 3) + "A"},
      {"invalid inside long ascii",
       "0123456789\xFF"
       "0123456789",
       "0123456789" + kFFFD + "0123456789"},
  };
}

void ExpectCases(const std::vector<Case>& cases, const char* locale) {
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, AnsiToUtf8(c.input))
        << c.label << " under " << locale;
  }
}

TEST(AnsiToUtf8Test, ReadsTextAsUtf8UnderTheCLocale) {
  ExpectCases(Utf8Cases(), "C");
}

TEST(AnsiToUtf8Test, ReadsTextAsUtf8UnderAUtf8Locale) {
  treeout_test::ScopedCLocale locale(treeout_test::kCommaLocale);
  ASSERT_TRUE(locale.ok()) << treeout_test::kCommaLocale;
  ExpectCases(Utf8Cases(), treeout_test::kCommaLocale);
}

// True when `text` holds no C0 control but TAB, LF and CR, and neither
// U+FFFE nor U+FFFF.
bool HoldsOnlyXmlCharacters(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
      return false;
    }
    if (byte == 0xEF && text.compare(i, 2, "\xEF\xBF") == 0 &&
        i + 2 < text.size() &&
        (text[i + 2] == '\xBE' || text[i + 2] == '\xBF')) {
      return false;
    }
  }
  return true;
}

// Valid input passes unchanged, so a repaired text must come back as it is.
TEST(AnsiToUtf8Test, OutputOfRandomBytesIsWellFormed) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 200; ++round) {
    std::string input(64, '\0');
    for (char& c : input) c = static_cast<char>(byte(random));
    // Now and then the characters XML excludes, which random bytes seldom
    // form.
    if (round % 4 == 0) input.replace(round % 60, 3, "\xEF\xBF\xBE");
    const std::string once = AnsiToUtf8(input);
    EXPECT_EQ(once, AnsiToUtf8(once)) << "round " << round;
    EXPECT_TRUE(HoldsOnlyXmlCharacters(once)) << "round " << round;
  }
}

TEST(AnsiToUtf8Test, ConvertsLatin1) {
  treeout_test::ScopedCLocale locale(treeout_test::kLatin1Locale);
  ASSERT_TRUE(locale.ok()) << treeout_test::kLatin1Locale;
  ExpectCases(
      {
          {"empty", "", ""},
          {"e acute", "caf\xE9", "caf\xC3\xA9"},
          {"range ends", "\x7F\x80\xFF", "\x7F\xC2\x80\xC3\xBF"},
          // Controls XML cannot hold come out of iconv as they went in.
          {"controls", "a\x01\t\x1B", "a" + kFFFD + "\t" + kFFFD},
          // Latin-1 bytes that happen to look like UTF-8 are still Latin-1.
          {"utf-8 lookalike", "\xC3\xA9", "\xC3\x83\xC2\xA9"},
          // Longer than one conversion chunk of output.
          {"long", Repeat("\xE9", 20000), Repeat("\xC3\xA9", 20000)},
      },
      treeout_test::kLatin1Locale);
}

// Bytes that are not valid in the code set become U+FFFD, one per byte that
// could not be converted, and the conversion goes on after them.
TEST(AnsiToUtf8Test, ReplacesBytesInvalidInTheCodeSet) {
  treeout_test::ScopedCLocale locale(treeout_test::kEucJpLocale);
  ASSERT_TRUE(locale.ok()) << treeout_test::kEucJpLocale;
  ExpectCases(
      {
          {"hiragana a", "\xA4\xA2", "\xE3\x81\x82"},
          {"invalid lead byte",
           "a\xFF"
           "b",
           "a" + kFFFD + "b"},
          {"invalid second byte",
           "\xA4"
           "A",
           kFFFD + "A"},
          {"truncated at end", "a\xA4", "a" + kFFFD},
          {"between valid characters", "\xA4\xA2\xFF\xA4\xA2",
           "\xE3\x81\x82" + kFFFD + "\xE3\x81\x82"},
      },
      treeout_test::kEucJpLocale);
}

// The code set is that of the calling thread's locale, not only the global
// one.
TEST(AnsiToUtf8Test, FollowsTheThreadLocale) {
  const locale_t latin1 = NewCTypeLocale(treeout_test::kLatin1Locale);
  ASSERT_NE(nullptr, latin1) << treeout_test::kLatin1Locale;
  const locale_t previous = uselocale(latin1);
  const std::string converted = AnsiToUtf8("\xE9");
  uselocale(previous);
  freelocale(latin1);
  EXPECT_EQ("\xC3\xA9", converted);
  EXPECT_EQ(kFFFD, AnsiToUtf8("\xE9"));
}

}  // namespace
}  // namespace xmlu_800
