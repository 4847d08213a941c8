// Random field texts for the suites that check what the documents make of
// any text: escapable characters, CR, blanks at the ends and in runs, 2-, 3-
// and 4-byte characters, invalid bytes, C0 controls, U+FFFE and U+FFFF; and
// the text a document shows for each.
#ifndef TREEOUT_TESTS_SUPPORT_RANDOM_TEXTS_H_
#define TREEOUT_TESTS_SUPPORT_RANDOM_TEXTS_H_

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/synthetic_trees.h"

namespace treeout_test {

// The expected text: valid UTF-8 sequences as they are, every other byte as
// U+FFFD, and each character XML 1.0 cannot hold (a C0 control but TAB, LF
// and CR; U+FFFE; U+FFFF) as U+FFFD. Written from the code point rules
// (shortest form, no surrogates, at most U+10FFFF), not from the writer's
// lead-byte tables.
std::string ExpectedUtf8(std::string_view in);

// Random texts; equal seeds give equal texts.
class TextSource {
 public:
  // With `utf8Only`, a text is valid UTF-8, as a model file holds: its odd
  // pieces are then the characters XML cannot hold, never stray bytes.
  explicit TextSource(std::uint32_t seed, bool utf8Only = false)
      : engine_(seed), utf8Only_(utf8Only) {}

  // A text of up to 14 pieces; about one in four has invalid bytes or
  // characters XML excludes, about one in six blanks at an end.
  std::string Next() {
    const bool invalid = Below(4) == 0;
    std::string text;
    if (Below(6) == 0) text += Blanks();
    const int pieces = Below(15);
    for (int i = 0; i < pieces; ++i) AppendPiece(text, invalid);
    if (Below(6) == 0) text += Blanks();
    return text;
  }

  // `count` texts whose expected forms differ from each other, so that each
  // can be told apart in the document.
  std::vector<std::string> Distinct(int count) {
    std::vector<std::string> texts;
    std::set<std::string> seen;
    while (static_cast<int>(texts.size()) < count) {
      std::string text = Next();
      if (seen.insert(ExpectedUtf8(text)).second) texts.push_back(text);
    }
    return texts;
  }

  std::vector<std::string> Many(int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) texts.push_back(Next());
    return texts;
  }

  int Below(int bound) {
    return std::uniform_int_distribution<int>(0, bound - 1)(engine_);
  }

 private:
  std::string Blanks() { return std::string(1 + Below(3), ' '); }

  static void AppendUtf8(std::string& text, std::uint32_t point) {
    if (point < 0x800) {
      text += static_cast<char>(0xC0 | (point >> 6));
    } else if (point < 0x10000) {
      text += static_cast<char>(0xE0 | (point >> 12));
      text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | (point >> 18));
      text += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
      text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    }
    text += static_cast<char>(0x80 | (point & 0x3F));
  }

  std::uint32_t Between(std::uint32_t low, std::uint32_t high) {
    return std::uniform_int_distribution<std::uint32_t>(low, high)(engine_);
  }

  // A 3-byte character: no surrogate, and not U+FFFE or U+FFFF, which are
  // valid UTF-8 but no XML characters.
  std::uint32_t ThreeByte() {
    for (;;) {
      const std::uint32_t point = Between(0x800, 0xFFFD);
      if (point < 0xD800 || point > 0xDFFF) return point;
    }
  }

  void AppendPiece(std::string& text, bool invalid) {
    static const std::vector<std::string> kSpecial = {
        "&",     "<",    ">",  "\"", "'",  "]]>", "&amp;",
        "&#32;", "<!--", "?>", "]",  "\r", "\r\n"};
    static const std::vector<std::string> kInvalid = {
        "\x80", "\xBF", "\xC0\xAF", "\xC1", "\xE0\x80\x80", "\xED\xA0\x80",
        "\xF4\x90\x80\x80", "\xF8", "\xFF", "\xE2\x82", "\xF0\x9F\x98", "\xC3",
        "\xFE\xFE",
        // Well-formed UTF-8 that no XML document can hold.
        std::string("\0", 1), "\x01", "\x08", "\x0B", "\x1F", "\xEF\xBF\xBE",
        "\xEF\xBF\xBF"};
    // The characters XML cannot hold come last in kInvalid.
    constexpr int kWellFormed = 7;
    switch (Below(invalid ? 9 : 8)) {
      case 0:
      case 1:
        text += static_cast<char>('a' + Below(26));
        text += static_cast<char>('0' + Below(10));
        return;
      case 2:
        text += kSpecial[Below(static_cast<int>(kSpecial.size()))];
        return;
      case 3:
        text += Blanks();
        return;
      case 4:
        AppendUtf8(text, Between(0x80, 0x7FF));
        return;
      case 5:
        AppendUtf8(text, ThreeByte());
        return;
      case 6:
        AppendUtf8(text, Between(0x10000, 0x10FFFF));
        return;
      case 7:
        text += static_cast<char>(0x21 + Below(0x5E));  // any printable ASCII
        return;
      default: {
        const int size = static_cast<int>(kInvalid.size());
        text += utf8Only_ ? kInvalid[size - kWellFormed + Below(kWellFormed)]
                          : kInvalid[Below(size)];
        return;
      }
    }
  }

  std::mt19937 engine_;
  bool utf8Only_;
};

// Random texts for every field of a synthetic model: names, labels, the
// category texts of the encoded fields (distinct once written) and value
// labels.
treeout_synthetic::ModelTexts RandomTexts(TextSource& source,
                                          bool classification);

}  // namespace treeout_test

#endif  // TREEOUT_TESTS_SUPPORT_RANDOM_TEXTS_H_
