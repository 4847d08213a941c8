// Tests of the pull reader of JSON text: it reads what the JSON library
// reads, to the same values, and refuses what it refuses with the same
// message, whatever the size of the chunks it reads in; it reads from a
// descriptor as from memory, and nesting of any depth.
#include "loader/json_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "loader/message_text.h"
#include "tests/support/file_text.h"

namespace host {
namespace {

using Json = nlohmann::json;
using Kind = JsonReader::Kind;

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Every value and key `in` gives, one event per ';', then "ERROR message"
// at a fault.
std::string Events(JsonReader& in) {
  std::string out;
  try {
    std::vector<bool> open;  // true for an object
    bool valueDue = true;
    while (true) {
      if (valueDue) {
        const Kind kind = in.Peek();
        switch (kind) {
          case Kind::kNull:
            out += "null;";
            break;
          case Kind::kTrue:
            out += "true;";
            break;
          case Kind::kFalse:
            out += "false;";
            break;
          case Kind::kInteger:
            out += "i" + std::to_string(in.integer()) + ";";
            break;
          case Kind::kUnsigned:
            out += "u" + std::to_string(in.whole()) + ";";
            break;
          case Kind::kDouble:
            out += "d" + Number(in.real()) + ";";
            break;
          case Kind::kString:
            out += "s" + std::string(in.string()) + ";";
            break;
          case Kind::kArray:
            out += "[;";
            break;
          case Kind::kObject:
            out += "{;";
            break;
        }
        in.Take();
        if (kind == Kind::kArray || kind == Kind::kObject) {
          open.push_back(kind == Kind::kObject);
        }
      }
      if (open.empty()) break;
      std::string_view key;
      valueDue = open.back() ? in.NextKey(&key) : in.NextEntry();
      if (valueDue && open.back()) {
        out += 'k';
        out.append(key);
        out += ';';
      }
      if (!valueDue) {
        out += open.back() ? "};" : "];";
        open.pop_back();
      }
    }
    in.Finish();
  } catch (const JsonError& error) {
    out += std::string("ERROR ") + error.what();
  }
  return out;
}

std::string Events(std::string_view text, std::size_t chunk) {
  JsonReader in(text, chunk);
  return Events(in);
}

// The same events from the JSON library's parser, its messages as the
// reader words them (the position first, a long quotation cut).
class LibraryEvents {
 public:
  explicit LibraryEvents(std::string_view text) : text_(text) {}

  bool null() { return Add("null;"); }
  bool boolean(bool value) { return Add(value ? "true;" : "false;"); }
  bool number_integer(Json::number_integer_t value) {
    return Add("i" + std::to_string(value) + ";");
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    return Add("u" + std::to_string(value) + ";");
  }
  bool number_float(Json::number_float_t value, const Json::string_t&) {
    return Add("d" + Number(value) + ";");
  }
  bool string(Json::string_t& value) { return Add("s" + value + ";"); }
  bool binary(Json::binary_t&) { return false; }
  bool start_object(std::size_t) { return Add("{;"); }
  bool key(Json::string_t& name) {
    lastKey_ = out_.size();
    return Add("k" + name + ";");
  }
  bool end_object() { return Add("};"); }
  bool start_array(std::size_t) { return Add("[;"); }
  bool end_array() { return Add("];"); }

  template <typename Exception>
  bool parse_error(std::size_t offset, const std::string& token,
                   const Exception& error) {
    std::string what = error.what();
    what = what.substr(what.find("] ") + 2);
    const std::string quoted = "'" + token + "'";
    const std::size_t at = what.find(quoted);
    if (at != std::string::npos) {
      what = what.substr(0, at) + "'" + EscapeInput(token, Cut::kMiddle) + "'" +
             what.substr(at + quoted.size());
    }
    if constexpr (!std::is_same_v<Exception, Json::parse_error>) {
      // A number too large has no position of its own: the byte offset.
      std::size_t line = 1;
      std::size_t lineStart = 0;
      for (std::size_t i = 0; i < offset && i < text_.size(); ++i) {
        if (text_[i] == '\n') {
          ++line;
          lineStart = i + 1;
        }
      }
      what = "parse error at line " + std::to_string(line) + ", column " +
             std::to_string(offset - lineStart) + ": " + what;
    }
    // The reader reads a key's colon before it hands the key out.
    if (what.find("object separator") != std::string::npos) {
      out_.resize(lastKey_);
    }
    out_ += "ERROR " + what;
    return false;
  }

  std::string Parse() {
    Json::sax_parse(text_.begin(), text_.end(), this);
    return out_;
  }

 private:
  bool Add(const std::string& event) {
    out_ += event;
    return true;
  }

  std::string_view text_;
  std::string out_;
  std::size_t lastKey_ = 0;
};

const std::string kEdgeTexts[] = {
    "",
    " ",
    "{",
    "[1,]",
    "{\"a\":1,}",
    "{\"a\" 1}",
    "{\"a\":}",
    "[1 2]",
    "01",
    "-",
    "-a",
    "1.",
    "1.e",
    "1e",
    "1e+",
    "1E5",
    "-0",
    "-0.0",
    "1e400",
    "-1e400",
    "1e-400",
    "[1e400\n]",
    "4.9e-324",
    "18446744073709551615",
    "18446744073709551616",
    "-9223372036854775808",
    "-9223372036854775809",
    "123456789012345678901234567890",
    "\"\\u00e9\\ud83d\\ude00\"",
    "\"\\ud800\"",
    "\"\\udc00\"",
    "\"\\ud800\\u0041\"",
    "\"\\ud800\\x\"",
    "\"\\x\"",
    "\"\\u12\"",
    "\"a\nb\"",
    "\"a\tb\"",
    "\"\x1f\"",
    "\"\xc3\xa9\"",
    "\"\xc3\x28\"",
    "\"\xe0\x80\x80\"",
    "\"\xed\xa0\x80\"",
    "\"\xf4\x90\x80\x80\"",
    "\"\xf0\x9f\x98\x80\"",
    "\"\xc3",
    "tru",
    "nul",
    "fals",
    "truex",
    "[true,false,null]",
    "\xEF\xBB\xBF[1]",
    "\xEF\xBB",
    "\xEF",
    "\xEF\xBBx",
    "{}{}",
    "{} x",
    "\"unterminated",
    "[\"a\",",
    "{\"a\":1",
    "{\"k\":[1,2,{\"x\":null}]}",
    "\t\r\n [ 1 ] \n",
    "{\"a\":1}\n\n x",
    "[1\n,\n2\n x]",
    "{\"a\"7\n:1}",
    "\"\\/\\b\\f\\n\\r\\t\\\"\\\\\"",
    "]",
    "}",
    ":",
    ",",
    "[}",
    "{]",
    "{1:2}",
    "{\"a\"\n:\n1\n,\n\"b\"\n:x}",
};

void ExpectLikeTheLibrary(const std::string& text, const std::string& label) {
  const std::string expected = LibraryEvents(text).Parse();
  for (const std::size_t chunk :
       {std::size_t{1}, std::size_t{3}, JsonReader::kChunk}) {
    ASSERT_EQ(Events(text, chunk), expected)
        << label << ", chunks of " << chunk << ": "
        << EscapeInput(text.substr(0, 200));
  }
}

TEST(JsonReaderTest, ReadsAndRefusesAsTheJsonLibraryDoes) {
  for (const std::string& text : kEdgeTexts) ExpectLikeTheLibrary(text, "edge");
  std::vector<std::string> seeds(std::begin(kEdgeTexts), std::end(kEdgeTexts));
  for (const auto& entry :
       std::filesystem::directory_iterator(TREEOUT_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".json") continue;
    seeds.push_back(treeout_test::ReadFile(entry.path()));
    ExpectLikeTheLibrary(seeds.back(), entry.path().string());
  }
  // Texts a few bytes away from the seeds: every fault the library finds
  // near valid text, placed and worded as it places and words it.
  std::mt19937 random(20261225);
  const char kBytes[] = "{}[]:,\"\\u0123456789abcdefE+-.tfnrl \n\t\x80\xc3\xff";
  for (int round = 0; round < 20000; ++round) {
    std::string text = seeds[random() % seeds.size()];
    for (int edits = 1 + random() % 3; edits > 0; --edits) {
      if (text.empty()) text.push_back('x');
      const std::size_t at = random() % text.size();
      const char byte = kBytes[random() % (sizeof kBytes - 1)];
      switch (random() % 3) {
        case 0:
          text[at] = byte;
          break;
        case 1:
          text = text.substr(0, at) + byte + text.substr(at);
          break;
        default:
          text.erase(at, 1);
      }
    }
    // The library takes a NUL byte for the end of the text; the reader
    // refuses it, as the next test shows.
    if (text.find('\0') != std::string::npos) continue;
    ExpectLikeTheLibrary(text, "edited seed");
  }
}

// Decimals short enough to be divided exactly and those just too long,
// with and without sign, leading zeros and exponents: every one the value
// the library reads.
TEST(JsonReaderTest, ReadsDecimalsToTheLibrarysValues) {
  std::mt19937 random(20260104);
  std::string text = "[";
  for (int i = 0; i < 20000; ++i) {
    if (i > 0) text += ",";
    if (random() % 2 == 0) text += '-';
    const int integerDigits = static_cast<int>(random() % 10);
    const int fractionDigits = 1 + static_cast<int>(random() % 18);
    for (int d = 0; d < integerDigits; ++d) {
      text +=
          static_cast<char>('0' + (d == 0 ? 1 + random() % 9 : random() % 10));
    }
    if (integerDigits == 0) text += '0';
    text += '.';
    for (int d = 0; d < fractionDigits; ++d) {
      text += static_cast<char>('0' + random() % 10);
    }
    if (random() % 8 == 0)
      text += "e" + std::to_string(int(random() % 40) - 20);
  }
  text += "]";
  ExpectLikeTheLibrary(text, "decimals");
}

TEST(JsonReaderTest, NulByteIsAFaultWherePlaced) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    const char* position;
  };
  const Case kCases[] = {
      {"\0"s, "line 1, column 1"},
      {"[1]\n\0"s, "line 2, column 1"},
      {"[\"a\0b\"]"s, "line 1, column 4"},
      {"[tr\0e]"s, "line 1, column 4"},
      {"[1\0]"s, "line 1, column 3"},
      {"[1.\0]"s, "line 1, column 4"},
      {"[\"\\u12\0\"]"s, "line 1, column 7"},
      {"[\"\\ud800\\\0\"]"s, "line 1, column 10"},
      {"[\"\xc3\0\"]"s, "line 1, column 4"},
  };
  for (const Case& c : kCases) {
    for (const std::size_t chunk : {std::size_t{1}, JsonReader::kChunk}) {
      const std::string events = Events(c.text, chunk);
      EXPECT_EQ(events.substr(events.find("ERROR")),
                std::string("ERROR parse error at ") + c.position +
                    ": a NUL byte, which a model file may not hold")
          << c.position << ", chunks of " << chunk;
    }
  }
}

TEST(JsonReaderTest, ReadsDescriptorsAndAnyDepth) {
  // 100,000 levels: nothing recurses.
  constexpr int kDepth = 100000;
  const std::string deep = std::string(kDepth, '[') + std::string(kDepth, ']');
  std::string expected;
  for (int i = 0; i < kDepth; ++i) expected += "[;";
  for (int i = 0; i < kDepth; ++i) expected += "];";
  EXPECT_EQ(Events(deep, JsonReader::kChunk), expected);

  // A descriptor is read in chunks to its end, as memory is.
  const std::filesystem::path path =
      std::filesystem::path(testing::TempDir()) / "json_reader_test.json";
  const std::string text = "{\"a\": [1, 2.5, \"x\\u00e9\"], \"b\": {}}";
  treeout_test::WriteFile(path, text);
  for (const std::size_t chunk :
       {std::size_t{1}, std::size_t{4}, JsonReader::kChunk}) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    JsonReader in(fileno(file), chunk);
    EXPECT_EQ(Events(in), Events(text, JsonReader::kChunk)) << chunk;
    std::fclose(file);
  }
  // A descriptor that cannot be read is a fault of its own.
  std::FILE* folder = std::fopen(testing::TempDir().c_str(), "rb");
  ASSERT_NE(folder, nullptr);
  JsonReader in(fileno(folder));
  EXPECT_EQ(Events(in), "ERROR cannot read: Is a directory");
  std::fclose(folder);
  std::filesystem::remove(path);
}

// Every byte of a long token is looked at a few times at most, whatever
// the chunks it is read in: the reader goes on where a chunk ended, and
// never scans the token again from its start.
TEST(JsonReaderTest, LooksAtEachByteOfALongTokenAFewTimes) {
  struct Case {
    const char* name;
    std::string (*make)(std::size_t size);
    Kind kind;
  };
  const Case kCases[] = {
      {"plain string",
       [](std::size_t size) { return "\"" + std::string(size, 'a') + "\""; },
       Kind::kString},
      {"string of escapes and UTF-8",
       [](std::size_t size) {
         std::string text = "\"";
         while (text.size() < size) text += "\\ud83d\\ude00\xc3\xa9\\n";
         return text + "\"";
       },
       Kind::kString},
      {"digits with an exponent",
       [](std::size_t size) {
         return std::string(size, '7') + "e-" + std::to_string(size);
       },
       Kind::kDouble},
      {"decimal",
       [](std::size_t size) { return "0." + std::string(size, '1') + "e-5"; },
       Kind::kDouble},
  };
  constexpr std::size_t kSizes[] = {std::size_t{1} << 10, std::size_t{1} << 20,
                                    std::size_t{64} << 20};
  constexpr std::size_t kChunks[] = {1, std::size_t{4} << 10,
                                     JsonReader::kChunk};
  for (const Case& c : kCases) {
    for (const std::size_t size : kSizes) {
      // The token between blanks, in an array: spaces, the token, and the
      // separators around it all read.
      const std::string text = "[  " + c.make(size) + "  ]";
      for (const std::size_t chunk : kChunks) {
        JsonReader in(text, chunk);
        ASSERT_EQ(in.Peek(), Kind::kArray);
        in.Take();
        ASSERT_TRUE(in.NextEntry());
        ASSERT_EQ(in.Peek(), c.kind) << c.name;
        in.Take();
        ASSERT_FALSE(in.NextEntry());
        in.Finish();
        EXPECT_LE(in.bytesExamined(), 4 * text.size())
            << c.name << ", " << size << " bytes in chunks of " << chunk;
      }
    }
  }
}

}  // namespace
}  // namespace host
