// The pull reader of JSON text. Input sits in one buffer that always ends
// in a NUL byte, so the scanning loops test for the end of the buffer only
// where they meet a NUL: there the input either goes on (the buffer is
// refilled and the scan goes on where it stopped, so each byte is looked at
// a few times at most, however long its token) or has a NUL byte, which is
// a fault. The NULs after the input are a word long, so that the bytes of
// a string that stand for themselves are scanned eight at a time. An
// escape or a UTF-8 sequence is read once the buffer holds the
// longest it can be, so that neither is ever cut by a refill. Positions in
// messages count bytes from 1, and a fault is placed after the byte that shows
// it, the end of the input counting as one byte, so that they read as the JSON
// library places them.
#include "loader/json_reader.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

#include "loader/message_text.h"

namespace host {

namespace {

// What a byte is inside a string.
enum : unsigned char {
  kPlain,      // stands for itself
  kQuote,      // ends the string
  kBackslash,  // starts an escape
  kControl,    // may not stand in a string (a NUL: perhaps the buffer end)
  kMultibyte,  // starts or continues a UTF-8 sequence
};

struct StringClasses {
  unsigned char of[256];
  constexpr StringClasses() : of() {
    for (int c = 0; c < 256; ++c) {
      of[c] = c < 0x20 ? kControl : c >= 0x80 ? kMultibyte : kPlain;
    }
    of[static_cast<unsigned char>('"')] = kQuote;
    of[static_cast<unsigned char>('\\')] = kBackslash;
  }
};
constexpr StringClasses kStringClasses;

// The number of bytes from `text` on that stand for themselves in a string,
// read eight at a time. REQUIRES: a NUL follows within the text, and seven
// readable bytes after it (the buffer's padding).
std::size_t PlainRun(const char* text) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    // The high bit of each byte of `x` that is zero, exact up to the first
    // one (a borrow may mark the bytes above it).
    const auto zeros = [](std::uint64_t x) { return (x - kOnes) & ~x; };
    for (std::size_t at = 0;; at += 8) {
      std::uint64_t word;
      std::memcpy(&word, text + at, sizeof word);
      // A quote, a backslash, a control byte, or a byte of a UTF-8
      // sequence; the lowest mark is always a true one.
      const std::uint64_t stops =
          (zeros(word ^ (kOnes * '"')) | zeros(word ^ (kOnes * '\\')) |
           ((word - kOnes * 0x20) & ~word) | word) &
          kHighs;
      if (stops != 0) {
        return at + static_cast<std::size_t>(std::countr_zero(stops) >> 3);
      }
    }
  } else {
    std::size_t at = 0;
    while (kStringClasses.of[static_cast<unsigned char>(text[at])] == kPlain) {
      ++at;
    }
    return at;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The bytes a number is made of.
bool IsNumberByte(char c) {
  return IsDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The names the library gives the control characters in its messages.
constexpr const char* kControlNames[32] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// The message for control character `c` in a string, e.g. "invalid
// string: control character U+000A (LF) must be escaped to \u000A or \n".
// The texts live as long as the process (a message points at one).
const char* ControlMessage(unsigned char c) {
  static const std::vector<std::string> kMessages = [] {
    const char kShort[32] = {0, 0,   0,   0,   0, 0,   0,
                             0, 'b', 't', 'n', 0, 'f', 'r'};
    std::vector<std::string> messages;
    for (int i = 0; i < 32; ++i) {
      char code[8];
      std::snprintf(code, sizeof code, "%.4X", static_cast<unsigned>(i));
      std::string text = std::string("invalid string: control character U+") +
                         code + " (" + kControlNames[i] +
                         ") must be escaped to \\u" + code;
      if (kShort[i] != 0) text += std::string(" or \\") + kShort[i];
      messages.push_back(text);
    }
    return messages;
  }();
  return kMessages[c].c_str();
}

// The value of hex digit `c`, or -1.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendUtf8(std::uint32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The bytes that may follow lead byte `lead` in a well-formed UTF-8
// sequence: how many, and the range of the first of them (the others are
// 0x80 .. 0xBF). Zero for a byte that starts no sequence.
struct Utf8Lead {
  int continuations;
  unsigned char low;
  unsigned char high;
};
Utf8Lead LeadOf(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {1, 0x80, 0xBF};
  if (lead == 0xE0) return {2, 0xA0, 0xBF};
  if (lead == 0xED) return {2, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {2, 0x80, 0xBF};
  if (lead == 0xF0) return {3, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {3, 0x80, 0xBF};
  if (lead == 0xF4) return {3, 0x80, 0x8F};
  return {0, 0, 0};
}

// Whether a number whose conversion was out of range is too large (else
// too small) for a double: its decimal magnitude from the digits before
// the point and the exponent.
bool Overflows(std::string_view text) {
  std::size_t i = text[0] == '-' ? 1 : 0;
  long magnitude = 0;
  while (i < text.size() && text[i] == '0') ++i;
  while (i < text.size() && IsDigit(text[i])) {
    ++magnitude;
    ++i;
  }
  if (magnitude == 0 && i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] == '0') {
      --magnitude;
      ++i;
    }
  }
  const std::size_t e = text.find_first_of("eE");
  if (e != std::string_view::npos) {
    long exponent = 0;
    const auto [ptr, ec] =
        std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'),
                        text.data() + text.size(), exponent);
    // An exponent beyond a long decides alone.
    if (ec != std::errc()) return text[e + 1] != '-';
    magnitude += exponent;
  }
  return magnitude > 0;
}

}  // namespace

JsonReader::JsonReader(std::size_t chunk)
    : chunkSize_(std::max<std::size_t>(chunk, 1)), buffer_(kPadding, '\0') {}

JsonReader::JsonReader(std::string_view text, std::size_t chunk)
    : JsonReader(chunk) {
  memory_ = text;
}

JsonReader::JsonReader(int fd, std::size_t chunk) : JsonReader(chunk) {
  fd_ = fd;
}

bool JsonReader::Refill() {
  // The next chunk is read before the buffer changes, so that at the end of
  // the input the buffer, and every position in it, stays as it was.
  if (atEnd_) return false;
  std::string_view chunk;
  if (fd_ < 0) {
    chunk = memory_.substr(0, std::min(chunkSize_, memory_.size()));
    memory_.remove_prefix(chunk.size());
  } else {
    chunk_.resize(chunkSize_);
    ssize_t n = 0;
    do {
      n = read(fd_, chunk_.data(), chunk_.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      throw JsonError(std::string("cannot read: ") + std::strerror(errno));
    }
    chunk = std::string_view(chunk_.data(), static_cast<std::size_t>(n));
  }
  if (chunk.empty()) {
    atEnd_ = true;
    return false;
  }
  // Everything before the last token goes, but what "last read:" quotes.
  const std::size_t keep = std::min(start_, quoteFrom_ - base_);
  const char* const data = buffer_.data();
  for (const char* p = data; p < data + keep; ++p) {
    p = static_cast<const char*>(std::memchr(p, '\n', keep - (p - data)));
    if (p == nullptr) break;
    ++linesBefore_;
    lineStartBefore_ = base_ + static_cast<std::size_t>(p - data) + 1;
  }
  buffer_.erase(0, keep);
  // The bytes moved (none when nothing goes) and the bytes added.
  examined_ += (keep == 0 ? 0 : size_ - keep) + chunk.size();
  base_ += keep;
  size_ -= keep;
  pos_ -= keep;
  start_ -= keep;
  end_ -= keep;
  buffer_.resize(size_);
  buffer_.append(chunk);
  buffer_.append(kPadding, '\0');
  size_ += chunk.size();
  return true;
}

bool JsonReader::AtEndRefilled(std::size_t at) {
  if (at == size_ && Refill()) return true;
  if (at < size_) {
    throw JsonError(Position(base_ + at + 1) +
                    "a NUL byte, which a model file may not hold");
  }
  return false;
}

bool JsonReader::SkipSpaceAtNul() {
  while (AtEndRefilled(pos_)) {
    const char* const data = buffer_.data();
    std::size_t at = pos_;
    while (IsSpace(static_cast<unsigned char>(data[at]))) ++at;
    examined_ += at - pos_;
    pos_ = at;
    if (data[at] != '\0') return true;
  }
  return false;
}

JsonReader::Token JsonReader::Fault(const char* message, std::size_t at) {
  error_ = message;
  errorAt_ = at;
  return Token::kError;
}

bool JsonReader::SkipByteOrderMark() {
  static constexpr char kBom[] = "\xEF\xBB\xBF";
  while (size_ < 3 && Refill()) {
  }
  if (buffer_[0] == kBom[0]) {
    for (std::size_t i = 1; i < 3; ++i) {
      if (i >= size_ || buffer_[i] != kBom[i]) {
        start_ = end_ = 0;
        Fault("invalid BOM; must be 0xEF 0xBB 0xBF if given", i);
        return false;
      }
    }
    pos_ = 3;
  }
  return true;
}

inline JsonReader::Token JsonReader::Lex() {
  if (base_ == 0 && pos_ == 0) [[unlikely]] {
    if (!SkipByteOrderMark()) return Token::kError;
  }
  if (!SkipSpace()) [[unlikely]] {
    start_ = end_ = pos_;
    return Token::kEnd;
  }
  return LexHere();
}

inline JsonReader::Token JsonReader::LexHere() {
  start_ = pos_;
  const char c = buffer_[pos_];
  Token token = Token::kError;
  switch (c) {
    case '{':
      token = Token::kBeginObject;
      break;
    case '}':
      token = Token::kEndObject;
      break;
    case '[':
      token = Token::kBeginArray;
      break;
    case ']':
      token = Token::kEndArray;
      break;
    case ':':
      token = Token::kColon;
      break;
    case ',':
      token = Token::kComma;
      break;
    case '"':
      return LexString();
    case 't':
      return LexWord("true", Token::kTrue);
    case 'f':
      return LexWord("false", Token::kFalse);
    case 'n':
      return LexWord("null", Token::kNull);
    default:
      if (c == '-' || IsDigit(c)) return LexNumber();
      end_ = pos_ + 1;
      return Fault("invalid literal", pos_);
  }
  pos_ = end_ = start_ + 1;
  return token;
}

JsonReader::Token JsonReader::LexWord(std::string_view word, Token token) {
  while (true) {
    std::size_t i = 1;
    while (i < word.size() && buffer_[start_ + i] == word[i]) ++i;
    if (i == word.size()) {
      pos_ = end_ = start_ + i;
      return token;
    }
    if (buffer_[start_ + i] == '\0' && AtEndRefilled(start_ + i)) continue;
    end_ = start_ + i;
    return Fault("invalid literal", start_ + i);
  }
}

inline JsonReader::Token JsonReader::LexString() {
  quoteFrom_ = base_ + start_;
  // Most strings are plain bytes that lie whole in the buffer: they are
  // handed out where they stand.
  const char* const text = buffer_.data() + start_;
  const std::size_t at = 1 + PlainRun(text + 1);
  examined_ += at - 1;
  if (text[at] == '"') [[likely]] {
    string_ = std::string_view(text + 1, at - 1);
    pos_ = end_ = start_ + at + 1;
    return Token::kString;
  }
  return LexStringFrom(at);
}

JsonReader::Token JsonReader::LexStringFrom(std::size_t at) {
  decoded_.clear();
  bool escaped = false;
  // Offsets from the opening quote, which stays in the buffer however often
  // it is refilled while the string is read.
  std::size_t run = 1;  // the start of the bytes not yet decoded
  while (true) {
    at = SkipPlain(at);
    const std::size_t here = start_ + at;
    const auto byte = static_cast<unsigned char>(buffer_[here]);
    const unsigned char kind = kStringClasses.of[byte];
    if (kind == kQuote) break;
    if (kind == kControl) {
      RefuseNul(here);
      if (byte == 0) {
        return Fault("invalid string: missing closing quote", here);
      }
      return Fault(ControlMessage(byte), here);
    }
    std::size_t length = 0;
    if (kind == kMultibyte) {
      length = CheckUtf8(at);
    } else {
      // An escape: the bytes before it are copied, then its character.
      escaped = true;
      decoded_.append(buffer_.data() + start_ + run, at - run);
      length = DecodeEscape(at);
      run = at + length;
    }
    if (length == 0) return Token::kError;
    examined_ += length;
    at += length;
  }
  const char* const text = buffer_.data() + start_;
  if (escaped) {
    decoded_.append(text + run, at - run);
    string_ = decoded_;
  } else {
    string_ = std::string_view(text + 1, at - 1);
  }
  pos_ = end_ = start_ + at + 1;
  return Token::kString;
}

std::size_t JsonReader::SkipPlain(std::size_t at) {
  while (true) {
    const char* const text = buffer_.data() + start_;
    const std::size_t i = at + PlainRun(text + at);
    examined_ += i - at;
    at = i;
    // Only a NUL at the buffer's end may be followed by more of the string.
    if (text[i] != '\0' || start_ + i != size_ || !Refill()) return at;
  }
}

void JsonReader::Fetch(std::size_t at, std::size_t count) {
  while (size_ - start_ < at + count && Refill()) {
  }
}

void JsonReader::RefuseNul(std::size_t at) const {
  if (buffer_[at] == '\0' && at < size_) {
    throw JsonError(Position(base_ + at + 1) +
                    "a NUL byte, which a model file may not hold");
  }
}

std::size_t JsonReader::CheckUtf8(std::size_t at) {
  Fetch(at, 4);  // the longest sequence
  const char* const text = buffer_.data() + start_;
  const Utf8Lead lead = LeadOf(static_cast<unsigned char>(text[at]));
  if (lead.continuations == 0) {
    Fault("invalid string: ill-formed UTF-8 byte", start_ + at);
    return 0;
  }
  for (int i = 1; i <= lead.continuations; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    const unsigned char low = i == 1 ? lead.low : 0x80;
    const unsigned char high = i == 1 ? lead.high : 0xBF;
    if (next >= low && next <= high) continue;
    RefuseNul(start_ + at + i);
    Fault("invalid string: ill-formed UTF-8 byte", start_ + at + i);
    return 0;
  }
  return 1 + static_cast<std::size_t>(lead.continuations);
}

std::size_t JsonReader::DecodeEscape(std::size_t at) {
  Fetch(at, 12);  // the longest escape, a surrogate pair
  const char* const text = buffer_.data() + start_;
  // The fault of the byte `i` after the backslash.
  const auto fault = [&](const char* message, std::size_t i) -> std::size_t {
    RefuseNul(start_ + at + i);
    Fault(message, start_ + at + i);
    return 0;
  };
  const char e = text[at + 1];
  switch (e) {
    case '"':
    case '\\':
    case '/':
      decoded_ += e;
      return 2;
    case 'b':
      decoded_ += '\b';
      return 2;
    case 'f':
      decoded_ += '\f';
      return 2;
    case 'n':
      decoded_ += '\n';
      return 2;
    case 'r':
      decoded_ += '\r';
      return 2;
    case 't':
      decoded_ += '\t';
      return 2;
    case 'u':
      break;
    default:
      return fault("invalid string: forbidden character after backslash", 1);
  }
  const char* const kHexMessage =
      "invalid string: '\\u' must be followed by 4 hex digits";
  // Four hex digits from `from`, or the index of the first that is not one.
  const auto hex = [&](std::size_t from, std::uint32_t* code) {
    *code = 0;
    for (std::size_t i = from; i < from + 4; ++i) {
      const int digit = HexValue(text[at + i]);
      if (digit < 0) return i;
      *code = *code * 16 + static_cast<std::uint32_t>(digit);
    }
    return std::size_t{0};
  };
  std::uint32_t code = 0;
  if (const std::size_t bad = hex(2, &code); bad != 0) {
    return fault(kHexMessage, bad);
  }
  if (code >= 0xDC00 && code <= 0xDFFF) {
    return fault(
        "invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF",
        5);
  }
  if (code < 0xD800 || code > 0xDBFF) {
    AppendUtf8(code, decoded_);
    return 6;
  }
  // A high surrogate: "\u" and a low one must follow.
  const char* const kLowMessage =
      "invalid string: surrogate U+D800..U+DBFF must be followed by "
      "U+DC00..U+DFFF";
  if (text[at + 6] != '\\') return fault(kLowMessage, 6);
  if (text[at + 7] != 'u') return fault(kLowMessage, 7);
  std::uint32_t low = 0;
  if (const std::size_t bad = hex(8, &low); bad != 0) {
    return fault(kHexMessage, bad);
  }
  if (low < 0xDC00 || low > 0xDFFF) return fault(kLowMessage, 11);
  AppendUtf8(0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00), decoded_);
  return 12;
}

inline JsonReader::NumberScan JsonReader::ScanNumber() const {
  const char* const data = buffer_.data();
  NumberScan scan;
  std::size_t at = start_;
  const auto fault = [&](const char* message) {
    scan.end = at;
    scan.fault = message;
    return scan;
  };
  scan.negative = data[at] == '-';
  if (scan.negative) ++at;
  if (!IsDigit(data[at])) {
    return fault("invalid number; expected digit after '-'");
  }
  // Up to 19 digits fit an unsigned 64-bit value as they are read.
  std::uint64_t digits = 0;
  const std::size_t firstDigit = at;
  if (data[at] == '0') {
    ++at;
  } else {
    while (IsDigit(data[at])) {
      digits = digits * 10 + static_cast<std::uint64_t>(data[at] - '0');
      ++at;
    }
  }
  scan.small = at - firstDigit <= 18;
  std::size_t fractionDigits = 0;
  if (data[at] == '.') {
    ++at;
    if (!IsDigit(data[at])) {
      return fault("invalid number; expected digit after '.'");
    }
    const std::size_t firstFraction = at;
    while (IsDigit(data[at])) ++at;
    fractionDigits = at - firstFraction;
    scan.isFloat = true;
  }
  // Integer and fraction digits: the room a double holds exactly.
  constexpr std::size_t kExactDigits = 15;
  scan.plainDecimal = at - firstDigit - (scan.isFloat ? 1 : 0) <= kExactDigits;
  if (scan.plainDecimal) {
    for (std::size_t i = at - fractionDigits; i < at; ++i) {
      digits = digits * 10 + static_cast<std::uint64_t>(data[i] - '0');
    }
  }
  if (data[at] == 'e' || data[at] == 'E') {
    ++at;
    const bool signed_ = data[at] == '+' || data[at] == '-';
    if (signed_) ++at;
    if (!IsDigit(data[at])) {
      return fault(signed_ ? "invalid number; expected digit after exponent "
                             "sign"
                           : "invalid number; expected '+', '-', or digit "
                             "after exponent");
    }
    while (IsDigit(data[at])) ++at;
    scan.isFloat = true;
    scan.plainDecimal = false;
  }
  scan.end = at;
  scan.digits = digits;
  scan.fractionDigits = static_cast<int>(fractionDigits);
  return scan;
}

void JsonReader::FetchNumber() {
  std::size_t at = 0;  // from the number's first byte
  while (true) {
    const char* const text = buffer_.data() + start_;
    std::size_t i = at;
    while (IsNumberByte(text[i])) ++i;
    examined_ += i - at;
    at = i;
    if (text[i] != '\0' || start_ + i != size_ || !Refill()) return;
  }
}

JsonReader::Token JsonReader::LexNumber() {
  quoteFrom_ = base_ + start_;
  // The grammar reads no further than the bytes numbers are made of. Where
  // it stops at the buffer's end, more of the number may follow: once all
  // of its bytes are in the buffer, with the byte after them, it is read
  // again, so that each byte is read a few times at most.
  NumberScan scan;
  for (bool fetched = false;; fetched = true) {
    scan = ScanNumber();
    examined_ += scan.end - start_;
    if (fetched || scan.end != size_ || atEnd_) break;
    FetchNumber();
  }
  const std::size_t at = scan.end;
  if (buffer_[at] == '\0') [[unlikely]] {
    RefuseNul(at);
  }
  if (scan.fault != nullptr) [[unlikely]] {
    return Fault(scan.fault, at);
  }
  pos_ = end_ = at;
  const char* const data = buffer_.data();
  numberText_ = std::string_view(data + start_, at - start_);
  if (!scan.isFloat && scan.small) {
    if (!scan.negative) {
      whole_ = scan.digits;
      return Token::kUnsigned;
    }
    integer_ = -static_cast<std::int64_t>(scan.digits);
    return Token::kInteger;
  }
  if (scan.plainDecimal) {
    // Both the digits and the power of ten are exact doubles, so one
    // division rounds as reading the text exactly would.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3, 1e4,  1e5,
                                         1e6,  1e7,  1e8,  1e9, 1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15};
    const double magnitude =
        static_cast<double>(scan.digits) / kPowers[scan.fractionDigits];
    real_ = scan.negative ? -magnitude : magnitude;
    return Token::kDouble;
  }
  const char* const first = numberText_.data();
  const char* const last = first + numberText_.size();
  if (!scan.isFloat) {
    if (scan.negative) {
      const auto [ptr, ec] = std::from_chars(first, last, integer_);
      if (ec == std::errc()) return Token::kInteger;
    } else {
      const auto [ptr, ec] = std::from_chars(first, last, whole_);
      if (ec == std::errc()) return Token::kUnsigned;
    }
  }
  const auto [ptr, ec] = std::from_chars(first, last, real_);
  if (ec == std::errc::result_out_of_range) {
    // As strtod answers: infinity beyond the largest double, zero below
    // the smallest.
    const double magnitude =
        Overflows(numberText_) ? std::numeric_limits<double>::infinity() : 0.0;
    real_ = scan.negative ? -magnitude : magnitude;
  }
  return Token::kDouble;
}

std::string JsonReader::Position(std::size_t consumed, bool columnZero) const {
  std::size_t line = 1 + linesBefore_;
  std::size_t lineStart = lineStartBefore_;
  const std::size_t inBuffer = std::min(consumed - base_, size_);
  for (std::size_t i = 0; i < inBuffer; ++i) {
    if (buffer_[i] == '\n') {
      ++line;
      lineStart = base_ + i + 1;
    }
  }
  return "parse error at line " + std::to_string(line) + ", column " +
         std::to_string(columnZero ? 0 : consumed - lineStart) + ": ";
}

void JsonReader::Unexpected(Token token, const char* context,
                            const char* expected) {
  static const char* const kNames[] = {"'{'",
                                       "'}'",
                                       "'['",
                                       "']'",
                                       "':'",
                                       "','",
                                       "string literal",
                                       "number literal",
                                       "number literal",
                                       "number literal",
                                       "true literal",
                                       "false literal",
                                       "null literal",
                                       "end of input",
                                       "<parse error>"};
  std::string message;
  std::size_t consumed = 0;
  if (token == Token::kError) {
    consumed = base_ + errorAt_ + 1;
    // The text since the last string or number, control characters
    // spelled out, then shortened and escaped as any quoted input.
    std::string read;
    const std::size_t from = quoteFrom_ - base_;
    const std::size_t to = std::min(errorAt_ + 1, size_);
    for (std::size_t i = from; i < to; ++i) {
      const auto c = static_cast<unsigned char>(buffer_[i]);
      if (c <= 0x1F) {
        char code[9];
        std::snprintf(code, sizeof code, "<U+%.4X>", static_cast<unsigned>(c));
        read += code;
      } else {
        read += static_cast<char>(c);
      }
    }
    message = std::string(error_) + "; last read: '" +
              EscapeInput(read, Cut::kMiddle) + "'";
  } else {
    consumed = base_ + end_ + (token == Token::kEnd ? 1 : 0);
    message = std::string("unexpected ") + kNames[static_cast<int>(token)];
  }
  if (expected != nullptr) message += std::string("; expected ") + expected;
  // The library reads the byte after a number to see it end; when that is
  // a line break, it puts the number's end at column 0 of its own line.
  const bool isNumber = token == Token::kInteger || token == Token::kUnsigned ||
                        token == Token::kDouble;
  const bool columnZero = isNumber && buffer_[end_] == '\n';
  throw JsonError(Position(consumed, columnZero) +
                  "syntax error while parsing " + context + " - " + message);
}

JsonReader::Kind JsonReader::PeekToken() {
  if (peek_ == PeekState::kNone) token_ = Lex();
  peek_ = PeekState::kFault;
  switch (token_) {
    case Token::kBeginObject:
      kind_ = Kind::kObject;
      break;
    case Token::kBeginArray:
      kind_ = Kind::kArray;
      break;
    case Token::kString:
      kind_ = Kind::kString;
      break;
    case Token::kInteger:
      kind_ = Kind::kInteger;
      break;
    case Token::kUnsigned:
      kind_ = Kind::kUnsigned;
      break;
    case Token::kDouble:
      if (real_ - real_ != 0) [[unlikely]] {
        FailOverflow();
      }
      kind_ = Kind::kDouble;
      break;
    case Token::kTrue:
      kind_ = Kind::kTrue;
      break;
    case Token::kFalse:
      kind_ = Kind::kFalse;
      break;
    case Token::kNull:
      kind_ = Kind::kNull;
      break;
    default:
      Unexpected(token_, "value",
                 token_ == Token::kError ? nullptr : "'[', '{', or a literal");
  }
  peek_ = PeekState::kReady;
  return kind_;
}

bool JsonReader::NextKey(std::string_view* key) {
  // The usual text is read here; anything else is read as a token, for
  // its message.
  const bool first = open_.back() == Open::kFirstKey;
  const bool more = SkipSpace();
  const char c = more ? buffer_[pos_] : '\0';
  if (c == '}') {
    ++pos_;
    open_.pop_back();
    return false;
  }
  if (!first) {
    if (c != ',') Unexpected(Lex(), "object", "'}'");
    ++pos_;
    if (!SkipSpace() || buffer_[pos_] != '"') {
      Unexpected(Lex(), "object key", "string literal");
    }
  } else if (c != '"') {
    Unexpected(Lex(), "object key", "string literal");
  }
  start_ = pos_;
  const Token token = LexString();
  if (token != Token::kString) [[unlikely]] {
    Unexpected(token, "object key", "string literal");
  }
  // Reading up to the colon may refill the buffer, which moves a key that
  // stands in it as it is.
  // The key's view is kept in locals, not read back whole from string_
  // just after its halves were stored, which stalls the load.
  const char* keyData = string_.data();
  const std::size_t keySize = string_.size();
  const bool inBuffer = keyData != decoded_.data();
  const std::size_t keyAt = base_ + start_ + 1;
  if (!SkipSpace() || buffer_[pos_] != ':') {
    Unexpected(Lex(), "object separator", "':'");
  }
  ++pos_;
  if (inBuffer) keyData = buffer_.data() + (keyAt - base_);
  string_ = std::string_view(keyData, keySize);
  open_.back() = Open::kNextKey;
  *key = std::string_view(keyData, keySize);
  return true;
}

void JsonReader::FailEntry() { Unexpected(Lex(), "array", "']'"); }

void JsonReader::FailOverflow() const {
  throw JsonError(Position(base_ + end_) + "number overflow parsing '" +
                  EscapeInput(numberText_, Cut::kMiddle) + "'");
}

void JsonReader::Finish() {
  const Token token = Lex();
  if (token != Token::kEnd) Unexpected(token, "value", "end of input");
}

}  // namespace host
