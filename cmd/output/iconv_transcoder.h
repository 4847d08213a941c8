// The converter of the command's --encoding option: the documents' UTF-8
// text in another character set, converted piece by piece as it is
// written, with a declaration that names the set.
#ifndef TREEOUT_CMD_OUTPUT_ICONV_TRANSCODER_H_
#define TREEOUT_CMD_OUTPUT_ICONV_TRANSCODER_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace cmd {

// Where converted bytes go.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes `size` bytes; a sink that fails keeps its error itself.
  virtual void Write(const char* data, std::size_t size) = 0;
};

// What CheckCharset finds.
enum class CharsetStatus {
  kUsable,
  kUnknown,  // iconv does not know it, or its name cannot be declared
  kRefused,  // known, but the markup cannot be written in it safely
};

struct CharsetCheck {
  CharsetStatus status = CharsetStatus::kUnknown;
  std::string reason;  // for kRefused: why, one phrase
};

// Decides whether documents may be written in `charset`: its name must be
// one an XML declaration can hold (a name iconv knows that it cannot is
// kRefused, saying so), and the markup's characters (letters, digits,
// blank, LF, TAB and <>&#;=/?!"'-_.:[]) must convert without state: each
// to one fixed byte sequence, the same alone as after any text, with no
// shift sequence and no signature except one byte-order mark at the start,
// and each must convert back to itself. And an XML reader must find the
// set: the first bytes of a document must make libxml2 guess a set in which
// the whole declaration reads as itself within the bytes it reads in the
// guess (45 for EBCDIC, 90 for UTF-16, 180 for UCS-4), else the reason
// starts "libxml2 cannot read it". Throws std::bad_alloc when memory runs
// out, iconv's own failures for lack of memory included.
CharsetCheck CheckCharset(const std::string& charset);

// Converts documents from UTF-8 to one character set with iconv. Each
// document starts with the set's byte-order mark, if it writes one, and
// <?xml version="1.0" encoding="CHARSET"?>. Every character of the text is
// converted and converted back (after the character before it, so that a
// set whose reader combines characters is caught); one that does not come
// back as itself is written as a numeric character reference. Bytes that
// are not UTF-8, and characters XML cannot hold, become U+FFFD. The text
// may be handed over in pieces split anywhere; only a fixed buffer is
// held, and nothing is allocated after Open.
class IconvTranscoder {
 public:
  // Opens the conversions of `charset` when CheckCharset finds the set
  // usable, checking it on the way (the set is opened once); else null,
  // with `check` saying why. The caller deletes the result. Throws
  // std::bad_alloc when memory runs out.
  static std::unique_ptr<IconvTranscoder> Open(const std::string& charset,
                                               CharsetCheck* check);
  // The same, with the reason in `error` ("unknown character set" for a set
  // iconv does not know).
  static std::unique_ptr<IconvTranscoder> Open(const std::string& charset,
                                               std::string* error);

  ~IconvTranscoder();
  IconvTranscoder(const IconvTranscoder&) = delete;
  IconvTranscoder& operator=(const IconvTranscoder&) = delete;

  // Starts a document: the byte-order mark and the declaration.
  void Begin(ByteSink& sink);
  // Converts the next piece of the document's text.
  void Convert(std::string_view text, ByteSink& sink);
  // Ends the document: a character cut off at the end becomes U+FFFD, and
  // everything held is written to `sink`.
  void Finish(ByteSink& sink);

 private:
  class Rep;
  explicit IconvTranscoder(std::unique_ptr<Rep> rep);
  std::unique_ptr<Rep> rep_;
};

}  // namespace cmd

#endif  // TREEOUT_CMD_OUTPUT_ICONV_TRANSCODER_H_
