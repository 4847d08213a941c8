// The loader's quick JSON reader against the library's parser: the same
// events, with the same values, for every text it reads, and for text it
// stops at, the same events up to there.
#include "host/json_event_reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/support/file_text.h"

namespace host::loader {
namespace {

using Json = nlohmann::json;

// Writes every event as a line; refuses the event numbered `refuseAt`.
class Recorder {
 public:
  // Events are numbered from 0. The default is the largest size_t, a number no test text reaches,
  // so such a recorder accepts whatever it is given.
  explicit Recorder(std::size_t refuseAt = static_cast<std::size_t>(-1))
      : refuseAt_(refuseAt) {}

  bool null() { return Event("null"); }
  bool boolean(bool value) { return Event(value ? "true" : "false"); }
  // The words "integer" and "unsigned" go into the log, so a reader that hands over the right
  // value through the wrong callback still fails the comparison.
  bool number_integer(Json::number_integer_t value) {
    return Event("integer " + std::to_string(value));
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    return Event("unsigned " + std::to_string(value));
  }
  bool number_float(Json::number_float_t value, const Json::string_t&) {
    std::ostringstream text;
    // 17 significant digits tell any two different doubles apart, so a value that is off by its
    // last bit shows in the log.
    text.precision(17);
    text << "float " << value;
    return Event(text.str());
  }
  bool string(Json::string_t& value) { return Event("string " + value); }
  bool binary(Json::binary_t&) { return Event("binary"); }
  // The element count is left out of the log: for JSON text the library passes a marker for an
  // unknown size, not a real count.
  bool start_object(std::size_t) { return Event("{"); }
  bool key(Json::string_t& name) { return Event("key " + name); }
  bool end_object() { return Event("}"); }
  bool start_array(std::size_t) { return Event("["); }
  bool end_array() { return Event("]"); }
  // A template, since the library reports a syntax fault and a number out of range with different
  // exception types.
  template <typename Exception>
  bool parse_error(std::size_t, const std::string&, const Exception&) {
    log_ += "error\n";
    return false;
  }

  const std::string& log() const { return log_; }

 private:
  bool Event(const std::string& text) {
    // The refused event is counted but not logged, so a log holds just the events accepted before
    // it. With refuseAt 0 the log stays empty.
    if (events_++ == refuseAt_) return false;
    log_ += text + "\n";
    return true;
  }

  std::size_t refuseAt_;
  std::size_t events_ = 0;
  std::string log_;
};

// Reads `text` both ways and compares; returns how the quick reader ended.
JsonEvents Compare(const std::string& text) {
  Recorder quick;
  const JsonEvents ended = ReadJsonEvents(text, quick);
  Recorder library;
  const bool parsed = Json::sax_parse(text, &library);
  // A complete read must match the library's log from end to end. After an early stop the quick
  // log need only be a prefix of the library's, and one that runs longer fails as well.
  if (ended == JsonEvents::kRead) {
    EXPECT_TRUE(parsed) << text;
    EXPECT_EQ(quick.log(), library.log()) << text;
  } else {
    // Whatever it gave before it stopped, the library gives too.
    EXPECT_EQ(library.log().compare(0, quick.log().size(), quick.log()), 0)
        << text << "\nquick:\n"
        << quick.log() << "library:\n"
        << library.log();
  }
  return ended;
}

TEST(JsonEventReaderTest, ReadsPlainTextAsTheLibraryDoes) {
  const char* const kTexts[] = {
      "{}",
      "[]",
      " \t\r\n{ } ",
      "[[], {}, [[]], {\"a\": []}]",
      "0",
      "-0",
      "123",
      "-5",
      "1.5",
      "-0.0",
      "1e5",
      "1E-3",
      "2.5e+10",
      "0.1",
      "123456789012345678",
      "-999999999999999999",
      "4.9e-324",
      "1.7976931348623157e308",
      "true",
      "false",
      "null",
      "\"\"",
      "\"plain text ~ 0x7f \x7f\"",
      "{\"id\": 1, \"count\": [10, 3], \"cls\": {\"frequency\": [40, 25.5]}}",
      "{\"a\": 1, \"a\": 2}",
      "[1 ,2 , 3]",
  };
  for (const char* text : kTexts) {
    EXPECT_EQ(Compare(text), JsonEvents::kRead) << text;
  }
}

// kNotTaken does not say whether the text is valid: it comes back for an escaped string the
// library reads and for a fault such as "[1,]". The digit limit shows in the tables: 18 digits are
// read in the test above, 19 are left to the library.
TEST(JsonEventReaderTest, StopsAtWhatItDoesNotTake) {
  const char* const kTexts[] = {
      // Taken by the library, left to it.
      "\"caf\xC3\xA9\"",
      "\"a\\nb\"",
      "{\"\\u0041\": 1}",
      "1234567890123456789",
      "-1234567890123456789",
      "1e400",
      "1e-400",
      "\xEF\xBB\xBF{}",
      // Faults.
      "",
      " ",
      "{",
      "[1,",
      "[1,]",
      "{\"a\" 1}",
      "{\"a\": 1,}",
      "{1: 2}",
      "01",
      "1.",
      ".5",
      "-",
      "1e",
      "+1",
      "tru",
      "nul",
      "[1 2]",
      "{} {}",
      "[}",
      "{]",
      "\"open",
      "\"a\tb\"",
      "[1]]",
      "NaN",
  };
  for (const char* text : kTexts) {
    EXPECT_EQ(Compare(text), JsonEvents::kNotTaken) << text;
  }
}

TEST(JsonEventReaderTest, ReadsTheExamplesAndDeepNesting) {
  for (const auto& entry :
       std::filesystem::directory_iterator(TREEOUT_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".json") continue;
    const std::string text = treeout_test::ReadFile(entry.path());
    // How the read ended is not checked, because Compare has its own expectations for either
    // outcome.
    Compare(text);
  }
  // Nesting is kept on the heap, not the stack.
  constexpr int kDepth = 200000;
  const std::string deep = std::string(kDepth, '[') + std::string(kDepth, ']');
  Recorder quick;
  EXPECT_EQ(ReadJsonEvents(deep, quick), JsonEvents::kRead);
}

TEST(JsonEventReaderTest, StopsWhereTheHandlerRefuses) {
  const std::string text = "{\"a\": [1, -2.5, \"x\", true, null], \"b\": {}}";
  // The text gives 13 events, numbered 0 to 12. The loop refuses those from 0, the outer opening
  // brace, to 10, the opening brace of b's object.
  for (std::size_t refuseAt = 0; refuseAt < 11; ++refuseAt) {
    Recorder quick(refuseAt);
    EXPECT_EQ(ReadJsonEvents(text, quick), JsonEvents::kRefused) << refuseAt;
    Recorder library(refuseAt);
    Json::sax_parse(text, &library);
    EXPECT_EQ(quick.log(), library.log()) << refuseAt;
  }
}

}  // namespace
}  // namespace host::loader
