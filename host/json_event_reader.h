// A quick reader of plain JSON text for the model loader's fast path: it
// gives the same SAX events, with the same values, as the JSON library's
// parser does, for the text it takes, and gives up on the rest. It takes
// ASCII strings without escapes, integers of up to 18 digits, numbers with
// a fraction or an exponent, true, false and null, nested to any depth;
// any other text (an escape, a byte outside ASCII, a long integer, a
// fault) makes it stop, so that the caller reads the file with the
// library's parser instead. Internal to the loader.
#ifndef TREEOUT_HOST_JSON_EVENT_READER_H_
#define TREEOUT_HOST_JSON_EVENT_READER_H_

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace host::loader {

// How a reading ended.
enum class JsonEvents {
  kRead,      // the whole text was read and every event taken
  kRefused,   // the handler refused an event
  kNotTaken,  // the text holds something this reader does not take
};

// Reads `text` as one JSON value and passes its events to `handler`, which
// has the members of the library's json_sax interface that plain text
// needs (null, boolean, number_integer, number_unsigned, number_float,
// string, start_object, key, end_object, start_array, end_array). Stops at
// the first event the handler refuses or the first text it does not take,
// with the events before it given. REQUIRES: `text` holds no NUL byte.
template <typename Handler>
JsonEvents ReadJsonEvents(std::string_view text, Handler& handler);

namespace json_event_reader_internal {

// What a reader keeps while it reads; the steps are out of the template's
// way so that it stays short.
class Cursor {
 public:
  explicit Cursor(std::string_view text)
      : at_(text.data()), end_(text.data() + text.size()) {}

  // Skips the whitespace the library skips; returns the next byte, or 0 at
  // the end of the text.
  char Next() {
    while (at_ != end_ &&
           (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) {
      ++at_;
    }
    return at_ == end_ ? '\0' : *at_;
  }
  void Skip() { ++at_; }
  bool AtEnd() const { return at_ == end_; }

  // Reads a string at the opening quote into `out`. False for an escape, a
  // control byte, a byte outside ASCII or a missing closing quote.
  bool String(std::string& out) {
    const char* start = ++at_;
    while (at_ != end_) {
      const auto byte = static_cast<unsigned char>(*at_);
      if (byte == '"') {
        out.assign(start, at_);
        ++at_;
        return true;
      }
      if (byte == '\\' || byte < 0x20 || byte >= 0x80) return false;
      ++at_;
    }
    return false;
  }

  // Reads the word `word` ("true", "false", "null") at its first byte.
  bool Word(std::string_view word) {
    if (static_cast<std::size_t>(end_ - at_) < word.size() ||
        std::string_view(at_, word.size()) != word) {
      return false;
    }
    at_ += word.size();
    return true;
  }

  // What a number read is.
  enum class Number { kNone, kInteger, kUnsigned, kFloat };

  // Reads a number in JSON's grammar at its first byte. Integers of more
  // than 18 digits, which the library may read as a double, are not taken;
  // nor is a number a double cannot hold.
  Number ReadNumber(std::int64_t& integer, std::uint64_t& whole, double& real) {
    const char* start = at_;
    const bool negative = at_ != end_ && *at_ == '-';
    if (negative) ++at_;
    const char* digits = at_;
    if (at_ == end_ || !IsDigit(*at_)) return Number::kNone;
    if (*at_ == '0') {
      ++at_;
    } else {
      while (at_ != end_ && IsDigit(*at_)) ++at_;
    }
    const std::size_t intDigits = static_cast<std::size_t>(at_ - digits);
    bool isFloat = false;
    if (at_ != end_ && *at_ == '.') {
      ++at_;
      if (at_ == end_ || !IsDigit(*at_)) return Number::kNone;
      while (at_ != end_ && IsDigit(*at_)) ++at_;
      isFloat = true;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      ++at_;
      if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      if (at_ == end_ || !IsDigit(*at_)) return Number::kNone;
      while (at_ != end_ && IsDigit(*at_)) ++at_;
      isFloat = true;
    }
    if (isFloat) {
      // Correctly rounded, as the C library's strtod the parser uses.
      const auto [end, error] = std::from_chars(start, at_, real);
      if (error != std::errc() || end != at_) return Number::kNone;
      return Number::kFloat;
    }
    if (intDigits > kMaxIntegerDigits) return Number::kNone;
    std::uint64_t value = 0;
    for (const char* p = digits; p != at_; ++p) {
      value = value * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    if (!negative) {
      whole = value;
      return Number::kUnsigned;
    }
    integer = -static_cast<std::int64_t>(value);
    return Number::kInteger;
  }

 private:
  // Below 10^18, so that every value fits an int64_t and the library
  // reads it as an integer too.
  static constexpr std::size_t kMaxIntegerDigits = 18;

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  const char* at_;
  const char* end_;
};

}  // namespace json_event_reader_internal

template <typename Handler>
JsonEvents ReadJsonEvents(std::string_view text, Handler& handler) {
  using json_event_reader_internal::Cursor;
  constexpr JsonEvents kRefused = JsonEvents::kRefused;
  constexpr JsonEvents kNotTaken = JsonEvents::kNotTaken;
  Cursor cursor(text);
  // The open containers, innermost last: '{' or '['.
  std::vector<char> open;
  std::string buffer;
  std::string none;  // the text of a float, which the handlers ignore
  // Reads a key and its colon at the key's opening quote.
  const auto readKey = [&]() -> JsonEvents {
    if (cursor.Next() != '"' || !cursor.String(buffer)) return kNotTaken;
    if (!handler.key(buffer)) return kRefused;
    if (cursor.Next() != ':') return kNotTaken;
    cursor.Skip();
    return JsonEvents::kRead;
  };
  // Set when a value is due: at the start, after a key and after a comma.
  bool valueDue = true;
  while (true) {
    char c = cursor.Next();
    if (valueDue) {
      valueDue = false;
      switch (c) {
        case '{':
          cursor.Skip();
          if (!handler.start_object(static_cast<std::size_t>(-1))) {
            return kRefused;
          }
          if (cursor.Next() == '}') {
            cursor.Skip();
            if (!handler.end_object()) return kRefused;
            break;
          }
          open.push_back('{');
          if (const JsonEvents got = readKey(); got != JsonEvents::kRead) {
            return got;
          }
          valueDue = true;
          continue;
        case '[':
          cursor.Skip();
          if (!handler.start_array(static_cast<std::size_t>(-1))) {
            return kRefused;
          }
          if (cursor.Next() == ']') {
            cursor.Skip();
            if (!handler.end_array()) return kRefused;
            break;
          }
          open.push_back('[');
          valueDue = true;
          continue;
        case '"':
          if (!cursor.String(buffer)) return kNotTaken;
          if (!handler.string(buffer)) return kRefused;
          break;
        case 't':
          if (!cursor.Word("true")) return kNotTaken;
          if (!handler.boolean(true)) return kRefused;
          break;
        case 'f':
          if (!cursor.Word("false")) return kNotTaken;
          if (!handler.boolean(false)) return kRefused;
          break;
        case 'n':
          if (!cursor.Word("null")) return kNotTaken;
          if (!handler.null()) return kRefused;
          break;
        default: {
          std::int64_t integer = 0;
          std::uint64_t whole = 0;
          double real = 0;
          bool taken = true;
          switch (cursor.ReadNumber(integer, whole, real)) {
            case Cursor::Number::kNone:
              return kNotTaken;
            case Cursor::Number::kInteger:
              taken = handler.number_integer(integer);
              break;
            case Cursor::Number::kUnsigned:
              taken = handler.number_unsigned(whole);
              break;
            case Cursor::Number::kFloat:
              taken = handler.number_float(real, none);
              break;
          }
          if (!taken) return kRefused;
        }
      }
      c = cursor.Next();
    }
    // A value has ended: what follows it in its container, or the end.
    if (open.empty()) {
      return c == '\0' && cursor.AtEnd() ? JsonEvents::kRead : kNotTaken;
    }
    if (c == ',') {
      cursor.Skip();
      if (open.back() == '{') {
        if (const JsonEvents got = readKey(); got != JsonEvents::kRead) {
          return got;
        }
      }
      valueDue = true;
      continue;
    }
    const char close = open.back() == '{' ? '}' : ']';
    if (c != close) return kNotTaken;
    cursor.Skip();
    open.pop_back();
    if (!(close == '}' ? handler.end_object() : handler.end_array())) {
      return kRefused;
    }
  }
}

}  // namespace host::loader

#endif  // TREEOUT_HOST_JSON_EVENT_READER_H_
