// A pull reader of JSON text for the model loader. The text is read once,
// from memory or from a file descriptor in chunks, and handed to the caller
// one value at a time: the caller asks what the next value is, takes it or
// enters it, and walks objects and arrays member by member, so the reader
// itself never recurses and never holds more than the token it is on.
// Time is linear in the text: a token cut by a chunk's end is read on from
// where the chunk ended, never again from its start.
//
// Every value form of RFC 8259 is read: all escapes (surrogate pairs
// joined), UTF-8 checked byte by byte, integers as 64-bit integers where
// they fit and doubles otherwise (correctly rounded). A fault of the text is
// thrown as a JsonError whose message names the line and column and reads
// as the JSON library's messages do ("parse error at line 3, column 3:
// syntax error while parsing object key - ..."): the same wording, the same
// place (bytes counted from 1, a fault placed after the byte that shows it,
// the end of the input counting as one byte, a number's end before a line
// break at column 0 of the next line), the same "last read:" text with
// control characters spelled "<U+001F>", and the same overflow message
// ("number overflow parsing '1e999'").
//
// The message rules that are the project's own, with no counterpart in the
// library:
// - A NUL byte anywhere, inside a string or not, is its own fault: "a NUL
//   byte, which a model file may not hold", placed at the byte.
// - Quoted input (the "last read:" text, an overflowing number) is cut to
//   about 80 characters in the middle and escaped as every quoted input of
//   the loader's messages is (message_text.h), where the library quotes the
//   whole token raw.
// - The overflow message starts with the place of the number, as every
//   fault of the text does.
// - A failed read is "cannot read: " and the system's reason.
#ifndef TREEOUT_LOADER_JSON_READER_H_
#define TREEOUT_LOADER_JSON_READER_H_

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// A fault of the text, or of reading it. what() is one line without the
// source's name, e.g. "parse error at line 2, column 7: ..." or
// "cannot read: Is a directory".
class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JsonReader {
 public:
  // What the next value is.
  enum class Kind : unsigned char {
    kNull,
    kFalse,
    kTrue,
    kInteger,   // a negative integer that fits an int64_t: integer()
    kUnsigned,  // a non-negative integer that fits a uint64_t: whole()
    kDouble,    // any other number: real(), always finite
    kString,    // string()
    kArray,
    kObject,
  };

  // The bytes read into the buffer at a time: enough that system calls
  // cost nothing measurable, small beside a loaded model.
  static constexpr std::size_t kChunk = std::size_t{64} << 10;

  // Reads `text`, which is borrowed and must outlive the reader, `chunk`
  // bytes at a time. A leading byte-order mark is skipped.
  explicit JsonReader(std::string_view text, std::size_t chunk = kChunk);
  // Reads the open descriptor `fd` to its end; the caller closes it.
  explicit JsonReader(int fd, std::size_t chunk = kChunk);
  JsonReader(const JsonReader&) = delete;
  JsonReader& operator=(const JsonReader&) = delete;

  // The kind of the next value: the value of the document, of the key just
  // read, or of the entry NextEntry() announced. Reads its first token (a
  // whole string or number) but does not move past it, so asking again
  // gives the same answer. Throws JsonError where no value can start.
  Kind Peek() {
    if (peek_ == PeekState::kReady) [[likely]]
      return kind_;
    return PeekToken();
  }
  // Moves past the value Peek() saw: a scalar is done with; an object or
  // array is entered, to be walked with NextKey() or NextEntry().
  void Take() {
    const Kind kind = Peek();
    peek_ = PeekState::kNone;
    if (kind == Kind::kObject) open_.push_back(Open::kFirstKey);
    if (kind == Kind::kArray) open_.push_back(Open::kFirstEntry);
  }

  // The value Peek() saw, valid until the reader moves on: the decoded text
  // of a string, the text of a number as the file spells it, a number's
  // value.
  std::string_view string() const { return string_; }
  std::string_view numberText() const { return numberText_; }
  std::int64_t integer() const { return integer_; }
  std::uint64_t whole() const { return whole_; }
  double real() const { return real_; }

  // In an entered object: reads the next key and its colon into `key` (the
  // decoded text, valid until the reader moves on) and returns true, or
  // returns false at the object's end, which it leaves.
  bool NextKey(std::string_view* key);
  // In an entered array: returns true when another entry follows, or false
  // at the array's end, which it leaves.
  bool NextEntry() {
    const bool first = open_.back() == Open::kFirstEntry;
    open_.back() = Open::kNextEntry;
    const char c = SkipSpace() ? buffer_[pos_] : '\0';
    if (c == ']') {
      ++pos_;
      open_.pop_back();
      return false;
    }
    if (first) return true;  // the entry starts here
    if (c != ',') [[unlikely]]
      FailEntry();
    ++pos_;
    return true;
  }
  // After the document's value: throws JsonError unless only white space
  // follows.
  void Finish();

  // The bytes the reader has looked at or moved so far, each time counted
  // again: the measure, for tests, that reading stays linear in the text.
  // Counted once per token or chunk, not per byte, so it costs nothing
  // measurable.
  std::size_t bytesExamined() const { return examined_; }

 private:
  enum class Token : unsigned char {
    kBeginObject,
    kEndObject,
    kBeginArray,
    kEndArray,
    kColon,
    kComma,
    kString,
    kInteger,
    kUnsigned,
    kDouble,
    kTrue,
    kFalse,
    kNull,
    kEnd,
    kError,  // a fault inside a token: error_ says which
  };
  // What an open container expects next.
  enum class Open : unsigned char {
    kFirstKey,
    kNextKey,
    kFirstEntry,
    kNextEntry,
  };
  // Where Peek() stands: nothing read, a value read (`kind_`), or a token
  // read that is no value, or a number too large, which Peek() throws for
  // each time it is asked.
  enum class PeekState : unsigned char {
    kNone,
    kReady,
    kFault,
  };
  explicit JsonReader(std::size_t chunk);
  // Peek() once its fast answer is not at hand: reads the token if none is
  // read, and answers or throws for it.
  Kind PeekToken();
  // The functions declared inline here are defined in json_reader.cpp
  // and used there only: they lie on the path of every token.
  //
  // Reads the next token; `end_` is where it ends.
  inline Token Lex();
  // At the start of the input: skips a byte-order mark, or sets the fault
  // of a broken one and returns false.
  bool SkipByteOrderMark();
  // Reads the token that starts at pos_, which is not white space.
  inline Token LexHere();
  inline Token LexString();
  // LexString() from offset `at` of the string, where the bytes that stand
  // for themselves have been skipped and the next is another.
  Token LexStringFrom(std::size_t at);
  // From offset `at` of the string that starts at start_: skips the bytes
  // that stand for themselves, refilling the buffer at its end, and returns
  // the offset of the first other byte (a NUL at the end of the input).
  std::size_t SkipPlain(std::size_t at);
  // The UTF-8 sequence or the escape at offset `at` of the string: checks it
  // (and decodes the escape onto decoded_), returning its length, or sets
  // the fault and returns 0.
  std::size_t CheckUtf8(std::size_t at);
  std::size_t DecodeEscape(std::size_t at);
  Token LexNumber();
  // What reading a number from start_ found: where it ends (or the offset
  // of its fault), its sign, and its digits as far as they fit.
  struct NumberScan {
    std::size_t end = 0;          // the byte after the number, or the fault
    const char* fault = nullptr;  // the fault's message, or null
    bool negative = false;
    bool isFloat = false;  // a fraction or an exponent
    bool small = false;    // an integer of up to 18 digits, in `digits`
    // A number without exponent of at most 15 digits in all (leading zeros
    // counted), whose value is `digits` over 10 to `fractionDigits`: both
    // are exact doubles, so one division rounds the value correctly.
    bool plainDecimal = false;
    int fractionDigits = 0;
    std::uint64_t digits = 0;
  };
  // Reads the number's grammar over the bytes in the buffer from start_.
  inline NumberScan ScanNumber() const;
  // Refills until the buffer holds every byte a number may be made of from
  // start_ on, and the byte after them.
  void FetchNumber();
  // Refills until the buffer holds `count` bytes from offset `at` of the
  // token that starts at start_, or the input ends.
  void Fetch(std::size_t at, std::size_t count);
  // Throws JsonError when the byte at `at` is a NUL byte of the text rather
  // than the NUL after the end of the input.
  void RefuseNul(std::size_t at) const;
  Token LexWord(std::string_view word, Token token);
  // Sets the fault of a token: `message`, found on reading the byte at
  // `at` (the end of the buffer for the end of the input).
  Token Fault(const char* message, std::size_t at);

  // Skips white space; false at the end of the input.
  bool SkipSpace() {
    const char* const data = buffer_.data();
    std::size_t at = pos_;
    while (IsSpace(static_cast<unsigned char>(data[at]))) ++at;
    examined_ += at - pos_;
    pos_ = at;
    if (data[at] != '\0') [[likely]]
      return true;
    return SkipSpaceAtNul();
  }
  // SkipSpace() at a NUL: the end of the buffer, where more input may
  // follow, or a fault.
  bool SkipSpaceAtNul();
  // The four bytes of JSON white space.
  static bool IsSpace(unsigned char c) {
    constexpr std::uint64_t kSpaces =
        (std::uint64_t{1} << ' ') | (std::uint64_t{1} << '\t') |
        (std::uint64_t{1} << '\n') | (std::uint64_t{1} << '\r');
    return c <= ' ' && ((kSpaces >> c) & 1) != 0;
  }
  // Brings more input into the buffer, keeping what a message may still
  // quote. False at the end of the input.
  bool Refill();
  // True when `at`, where a scan stopped at a NUL, is the end of the
  // buffer and more input came in; throws JsonError for a NUL byte of the
  // text.
  bool AtEndRefilled(std::size_t at);

  // Throws for what stands where an array's next entry or end is due.
  [[noreturn]] void FailEntry();
  // Throws for the number too large for a double that Peek() read.
  [[noreturn]] void FailOverflow() const;
  // Throws the fault of the last token, or its being unexpected, read in
  // `context` ("value", "object key", ...), where `expected` (null for
  // none) was due.
  [[noreturn]] void Unexpected(Token token, const char* context,
                               const char* expected);
  // "parse error at line L, column C: " for the position after `consumed`
  // bytes of the input (one beyond its end for the end itself); with
  // `columnZero`, C is 0.
  std::string Position(std::size_t consumed, bool columnZero = false) const;

  // The NULs after the input in the buffer: the first ends every scan, and
  // the others let a scan read a word at a time up to it.
  static constexpr std::size_t kPadding = 8;

  const std::size_t chunkSize_;
  std::string buffer_;     // input bytes from base_ on, then kPadding NULs
  std::size_t size_ = 0;   // bytes of input in the buffer
  std::size_t pos_ = 0;    // the next byte to read
  std::size_t start_ = 0;  // where the last token starts
  std::size_t end_ = 0;    // where the last token ends
  std::size_t base_ = 0;   // input offset of the buffer's first byte
  // Where the text that "last read:" quotes starts (the last string or
  // number), as an input offset.
  std::size_t quoteFrom_ = 0;
  // Lines of the input before the buffer, and the input offset where the
  // line that runs into the buffer starts.
  std::size_t linesBefore_ = 0;
  std::size_t lineStartBefore_ = 0;

  std::string_view memory_;  // input not yet copied, when reading memory
  int fd_ = -1;              // the descriptor, when reading one
  std::string chunk_;        // what one read from the descriptor gives
  bool atEnd_ = false;       // no more input

  std::vector<Open> open_;  // open containers, innermost last
  PeekState peek_ = PeekState::kNone;
  Kind kind_ = Kind::kNull;    // the value Peek() saw, when kReady
  Token token_ = Token::kEnd;  // the token Peek() read, unless kNone
  const char* error_ = "";     // the fault of a kError token
  std::size_t errorAt_ = 0;

  std::string_view string_;
  std::string decoded_;  // a string's text when it holds escapes
  std::string_view numberText_;
  std::int64_t integer_ = 0;
  std::uint64_t whole_ = 0;
  double real_ = 0;

  std::size_t examined_ = 0;  // bytesExamined()
};

}  // namespace host

#endif  // TREEOUT_LOADER_JSON_READER_H_
