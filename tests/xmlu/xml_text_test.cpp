// Tests of attribute and text escaping, ReplaceAll and MakeIndent.
#include "xmlu/xml_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "xmlu/ansi_to_utf8.h"

namespace xmlu_800 {
namespace {

// The escaping written the slow way, one replace-all pass after another, as
// the document format defines it. Deliberately independent of the library.
std::string NaiveReplaceAll(std::string text, const std::string& search,
                            const std::string& replacement) {
  std::string::size_type position = 0;
  // The search string must not be empty, since find would then match at each position and the loop
  // would never end. The calls in ReferenceEscape all pass one or two characters.
  while ((position = text.find(search, position)) != std::string::npos) {
    text.replace(position, search.size(), replacement);
    // Stepping over the inserted text keeps it from being searched again. Without this, replacing
    // "&" by "&amp;" would find its own ampersand forever.
    position += replacement.size();
  }
  return text;
}

std::string ReferenceEscape(std::string value) {
  // The ampersand pass has to come first, because the later passes insert ampersands of their own.
  // Run after the "<" pass, it would turn "&lt;" into "&amp;lt;".
  value = NaiveReplaceAll(value, "&", "&amp;");
  value = NaiveReplaceAll(value, "<", "&lt;");
  value = NaiveReplaceAll(value, ">", "&gt;");
  value = NaiveReplaceAll(value, "\"", "&quot;");
  value = NaiveReplaceAll(value, "\t", "&#9;");
  value = NaiveReplaceAll(value, "\n", "&#10;");
  value = NaiveReplaceAll(value, "\r", "&#13;");
  // Pairs are taken from the left without overlap, so an odd blank stays over: "a   b" becomes "a
  // &#32; b". No two raw blanks are left side by side.
  value = NaiveReplaceAll(value, "  ", " &#32;");
  // front and back need a non-empty string. The end rules run after the pair pass and look at its
  // result: four blanks are " &#32; &#32;" by now, and only the leading one is still raw, giving
  // "&#32;&#32; &#32;".
  if (!value.empty()) {
    if (value.front() == ' ') value.replace(0, 1, "&#32;");
    // The last character is read after the front was replaced, so a value of one blank, now
    // "&#32;", ends in ";" and is not escaped twice.
    if (value.back() == ' ') value.replace(value.size() - 1, 1, "&#32;");
  }
  return value;
}

// Used for both attribute values and text, so the expected string depends on which table holds the
// case.
struct EscapeCase {
  std::string input;
  std::string expected;
};

TEST(XMLTextTest, EscapeAttributeValueMatchesTheDefinition) {
  const std::vector<EscapeCase> cases = {
      {"", ""},
      {"plain", "plain"},
      {"a b", "a b"},
      {" ", "&#32;"},
      {"  ", "&#32;&#32;"},
      {"   ", "&#32;&#32;&#32;"},
      {"    ", "&#32;&#32; &#32;"},
      {"     ", "&#32;&#32; &#32;&#32;"},
      {" x ", "&#32;x&#32;"},
      {"a  b", "a &#32;b"},
      {"a   b", "a &#32; b"},
      {"a    b", "a &#32; &#32;b"},
      {"a     b", "a &#32; &#32; b"},
      {"a ", "a&#32;"},
      {"a  ", "a &#32;"},
      {"a   ", "a &#32;&#32;"},
      {"  a", "&#32;&#32;a"},
      {"   a", "&#32;&#32; a"},
      {"a<b&c>", "a&lt;b&amp;c&gt;"},
      {"say \"hi\"", "say &quot;hi&quot;"},
      {"it's", "it's"},
      {"\t\n\r", "&#9;&#10;&#13;"},
      {"&amp;", "&amp;amp;"},
      {"<>&\"\t\n\r ", "&lt;&gt;&amp;&quot;&#9;&#10;&#13;&#32;"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const EscapeCase& c : cases) {
    EXPECT_EQ(c.expected, EscapeAttributeValue(c.input))
        << "input [" << c.input << "]";
    // Checking the reference against the same table pins it down before the exhaustive test below
    // relies on it.
    EXPECT_EQ(ReferenceEscape(c.input), c.expected)
        << "reference, input [" << c.input << "]";
  }
}

// Every string up to six characters over blanks, a letter and the special
// characters is escaped exactly as the pass-by-pass definition gives.
TEST(XMLTextTest, OneScanEscapingEqualsPassByPassOnAllShortInputs) {
  const std::string alphabet = " a&<>\"\t\n\r";
  std::vector<std::string> level = {""};
  // Each round extends the strings of the previous one by one character, so the rounds check
  // lengths 1 to 6. With nine characters the last round alone checks 9^6 = 531441 strings. The
  // empty string is only the seed here; the table above covers it.
  for (int length = 0; length <= 5; ++length) {
    std::vector<std::string> next;
    for (const std::string& prefix : level) {
      for (const char c : alphabet) {
        std::string s = prefix + c;
        ASSERT_EQ(ReferenceEscape(s), EscapeAttributeValue(s))
            << "input [" << s << "]";
        next.push_back(std::move(s));
      }
    }
    level = std::move(next);
  }
}

TEST(XMLTextTest, AppendEscapedAttributeValueAppends) {
  std::string out = "k=\"";
  // The leading blank is escaped although output already precedes it: the end rules apply to the
  // value, not to the whole string.
  AppendEscapedAttributeValue(out, " v ");
  EXPECT_EQ("k=\"&#32;v&#32;", out);
}

TEST(XMLTextTest, TextEscapesAmpersandLessThanAndCarriageReturn) {
  // Unlike in attribute values, blanks, quotes, tabs and line feeds stay raw here.
  const std::vector<EscapeCase> cases = {
      {"", ""},
      {"abc", "abc"},
      {"a<b&c>", "a&lt;b&amp;c>"},
      {"&&<<", "&amp;&amp;&lt;&lt;"},
      {"  \"q\"\t'", "  \"q\"\t'"},
      // Character data must not hold "]]>"; other ">" stay as they are.
      {"]]>", "]]&gt;"},
      {"a]]]>b]>]]x>", "a]]]&gt;b]>]]x>"},
      // A raw CR, alone or before LF, would read back as LF.
      {"a\rb\r\nc\r", "a&#13;b&#13;\nc&#13;"},
      {"\r\r", "&#13;&#13;"},
  };
  for (const EscapeCase& c : cases) {
    std::string out = "x";
    AppendEscapedText(out, c.input);
    EXPECT_EQ("x" + c.expected, out) << "input [" << c.input << "]";
  }
}

// Repairing while escaping must give what converting the escaped value
// gives when the text is read as UTF-8 (the "C" locale of the tests): every
// string of up to five pieces drawn from bytes that escaping, the checks of
// UTF-8 and the end rules of blanks treat differently.
TEST(XMLTextTest, RepairWhileEscapingEqualsConvertingAfterwards) {
  // Pieces also combine across their borders: "\xC3" followed by "\xA9" gives the same bytes as
  // the piece "\xC3\xA9".
  const std::vector<std::string> pieces = {"a",
                                           " ",
                                           "&",
                                           ">",
                                           "]",
                                           "\t",
                                           "\r",
                                           "\x01",
                                           "\x7F",
                                           "\xC3\xA9",
                                           "\xC3",
                                           "\xA9",
                                           "\xE2\x82\xAC",
                                           "\xE2\x82",
                                           "\xEF\xBF\xBE",
                                           "\xED\xA0\x80",
                                           "\xF0\x9F\x8C\xB3",
                                           "\xF4\x90\x80\x80",
                                           "\xFF"};
  std::vector<std::string> inputs = {""};
  std::size_t begin = 0;
  // Round n adds the strings of n pieces, so the list ends with those of four: 1 + 19 + 361 + 6859
  // + 130321 = 137561 inputs.
  for (int length = 1; length <= 4; ++length) {
    // The end is fixed before the loop because push_back grows the list being read. From begin to
    // end lie just the strings of the previous round.
    const std::size_t end = inputs.size();
    for (std::size_t i = begin; i < end; ++i) {
      for (const std::string& piece : pieces)
        inputs.push_back(inputs[i] + piece);
    }
    begin = end;
  }
  const auto write = [](auto escape, const std::string& input, bool repair) {
    // The writers get no buffer size, so the room must suffice beforehand. Six bytes per input
    // byte covers the longest escape, "&quot;" for one quote.
    std::string out(6 * input.size() + 1, '\0');
    // Each writer returns the position after its last byte, which gives the length to cut the
    // buffer to.
    out.resize(static_cast<std::size_t>(escape(out.data(), input, repair) -
                                        out.data()));
    return out;
  };
  const auto attribute = [](char* dest, std::string_view v, bool repair) {
    return WriteEscapedAttributeValue(dest, v, repair);
  };
  const auto text = [](char* dest, std::string_view v, bool repair) {
    return WriteEscapedText(dest, v, repair);
  };
  // Names are not escaped, so without repair this is a plain copy with the same signature and
  // return value as the other two.
  const auto name = [](char* dest, std::string_view v, bool repair) {
    if (repair) return WriteRepaired(dest, v);
    std::copy(v.begin(), v.end(), dest);
    return dest + v.size();
  };
  for (const std::string& input : inputs) {
    ASSERT_EQ(AnsiToUtf8(write(attribute, input, false)),
              write(attribute, input, true))
        << input;
    ASSERT_EQ(AnsiToUtf8(write(text, input, false)), write(text, input, true))
        << input;
    ASSERT_EQ(AnsiToUtf8(write(name, input, false)), write(name, input, true))
        << input;
  }
}

TEST(XMLTextTest, ReplaceAllResumesAfterTheReplacement) {
  struct Case {
    std::string text, search, replacement, expected;
  };
  // An empty search string leaves the text as it is, and an empty replacement deletes the matches.
  // In "aaa" each letter is doubled once, giving six.
  const std::vector<Case> cases = {
      {"   ", "  ", " &#32;", " &#32; "},
      {"aaa", "a", "aa", "aaaaaa"},
      {"abab", "ab", "", ""},
      {"xyz", "q", "r", "xyz"},
      {"", "a", "b", ""},
      {"keep", "", "z", "keep"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(c.expected, ReplaceAll(text, c.search, c.replacement))
        << "text [" << c.text << "] search [" << c.search << "]";
    // ReplaceAll changes its argument in place as well as returning the result, so both are
    // checked.
    EXPECT_EQ(c.expected, text);
  }
}

TEST(XMLTextTest, MakeIndentWritesOneTabPerLevel) {
  // A negative depth gives an empty indent, just as zero does.
  EXPECT_EQ("", MakeIndent(-1));
  EXPECT_EQ("", MakeIndent(0));
  EXPECT_EQ("\t", MakeIndent(1));
  EXPECT_EQ("\t\t\t", MakeIndent(3));
}

}  // namespace
}  // namespace xmlu_800
