// Tests of writing documents to a stream.
#include "xmlu/xml_output.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>

#include "support/locale_support.h"
#include "xmlu/ansi_to_utf8.h"

namespace xmlu_800 {
namespace {

std::string WrittenConverted(const std::string& text) {
  std::ostringstream stream;
  XMLOutput output(&stream);
  output.WriteConverted(text);
  return stream.str();
}

TEST(XMLOutputTest, WriteConvertedWritesTheUtf8Text) {
  EXPECT_EQ("", WrittenConverted(""));
  EXPECT_EQ("<a>caf\xC3\xA9</a>", WrittenConverted("<a>caf\xC3\xA9</a>"));
  EXPECT_EQ("x\xEF\xBF\xBDy", WrittenConverted("x\xC3y"));
}

// Many small pieces between invalid bytes, and long valid runs, must come
// out exactly as the string conversion gives them.
TEST(XMLOutputTest, WriteConvertedOfALargeTextEqualsAnsiToUtf8) {
  std::string text;
  for (int i = 0; i < 50000; ++i) {
    text += "<Node id=\"" + std::to_string(i) + "\">";
    if (i % 7 == 0) text += '\xFF';
    if (i % 1000 == 0) text += std::string(3000, 'v');
  }
  EXPECT_EQ(AnsiToUtf8(text), WrittenConverted(text));
}

TEST(XMLOutputTest, WriteConvertedTurnsLatin1IntoUtf8) {
  treeout_test::ScopedCLocale locale(treeout_test::kLatin1Locale);
  ASSERT_TRUE(locale.ok()) << treeout_test::kLatin1Locale;
  EXPECT_EQ("caf\xC3\xA9", WrittenConverted("caf\xE9"));
}

// A document written in pieces equals the document written whole, in a code
// set read as UTF-8 and in one converted by iconv.
TEST(XMLOutputTest, PartsGiveTheBytesOfTheWholeText) {
  const std::string pieces[] = {"<a>caf\xE9", "</a>\n<b>\xFF\xFE", "", "x</b>"};
  std::string whole;
  for (const std::string& piece : pieces) whole += piece;
  for (const char* name : {"C", treeout_test::kLatin1Locale}) {
    SCOPED_TRACE(name);
    treeout_test::ScopedCLocale locale(name);
    ASSERT_TRUE(locale.ok()) << name;
    std::ostringstream stream;
    XMLOutput output(&stream);
    for (const std::string& piece : pieces) output.WriteConvertedPart(piece);
    output.FinishConverted();
    // A second document on the same output starts afresh.
    output.WriteConvertedPart(whole);
    output.FinishConverted();
    const std::string expected = WrittenConverted(whole);
    EXPECT_EQ(expected + expected, stream.str());
  }
}

TEST(XMLOutputTest, WriteRawWritesTheBytesUnchanged) {
  treeout_test::ScopedCLocale locale(treeout_test::kLatin1Locale);
  ASSERT_TRUE(locale.ok()) << treeout_test::kLatin1Locale;
  const std::string bytes(
      "a\xE9\0\xFF"
      "b",
      5);
  std::ostringstream stream;
  XMLOutput output(&stream);
  output.WriteRaw(bytes);
  output.WriteRaw("");
  output.WriteRaw("c");
  EXPECT_EQ(bytes + "c", stream.str());
}

// A stream buffer whose every write fails.
class FailingBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// A host stream that throws on failure: the exception leaves the writer,
// which must not write again (and throw again) while it unwinds.
TEST(XMLOutputTest, ThrowingStreamThrowsOnceOutOfTheWriter) {
  FailingBuffer buffer;
  std::ostream stream(&buffer);
  stream.exceptions(std::ios::badbit);
  XMLOutput output(&stream);
  // Short pieces are gathered, then a long run goes straight through.
  const std::string text = "a\x80" + std::string(5000, 'b');
  EXPECT_THROW(output.WriteConverted(text), std::ios_base::failure);
  stream.clear();
  EXPECT_THROW(output.WriteConvertedPart(text), std::ios_base::failure);
}

TEST(XMLOutputTest, NullStreamIsIgnoredWithoutCrashing) {
  XMLOutput output(nullptr);
  output.WriteConverted("text");
  output.WriteConvertedPart("text");
  output.FinishConverted();
  output.WriteRaw("text");
}

}  // namespace
}  // namespace xmlu_800
