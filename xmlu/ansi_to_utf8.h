// Conversion of narrow text in the calling thread's locale code set to
// UTF-8.
#ifndef TREEOUT_XMLU_ANSI_TO_UTF8_H_
#define TREEOUT_XMLU_ANSI_TO_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace xmlu_800 {

// Returns `text` converted to well-formed UTF-8. The source code set is the
// LC_CTYPE code set of the calling thread's locale. Under UTF-8 and ASCII
// (the "C" locale) the text is read as UTF-8: valid sequences pass
// unchanged and every byte outside a valid sequence becomes U+FFFD. Any
// other code set is converted with iconv; an invalid or incomplete byte
// becomes U+FFFD and conversion goes on after it. Either way each character
// that XML 1.0 cannot hold (a C0 control other than TAB, LF and CR, U+FFFE,
// U+FFFF) becomes U+FFFD as well, so the result can stand in any document.
// An empty text gives an empty result.
std::string AnsiToUtf8(const std::string& text);

// Receives the UTF-8 output of ConvertAnsiToUtf8 piece by piece.
class Utf8Sink {
 public:
  virtual ~Utf8Sink() = default;
  // Takes the next `size` bytes of output. `data` is borrowed for the call.
  virtual void Append(const char* data, std::size_t size) = 0;
};

// Hands the bytes of AnsiToUtf8(text) to `sink` without building the whole
// result: valid UTF-8 runs come straight from `text`, iconv output through
// a bounded buffer.
void ConvertAnsiToUtf8(std::string_view text, Utf8Sink& sink);

// Converts one document that arrives in pieces, as AnsiToUtf8 converts it
// whole. The code set is read once, when the converter is made, and a code
// set converted with iconv keeps one conversion descriptor, with its shift
// state, for the whole document.
class Utf8Converter {
 public:
  // Reads the LC_CTYPE code set of the calling thread's locale.
  Utf8Converter();
  // Releases the descriptor; writes nothing (see Finish).
  ~Utf8Converter();

  Utf8Converter(const Utf8Converter&) = delete;
  Utf8Converter& operator=(const Utf8Converter&) = delete;

  // Hands the UTF-8 of the next piece of the document to `sink`. An empty
  // piece hands on nothing.
  // REQUIRES: the pieces are split between characters (any split before an
  // ASCII byte of the markup is), and Finish was not called yet.
  void Convert(std::string_view text, Utf8Sink& sink);

  // Hands on what a stateful code set owes at the end of the document (a
  // final shift sequence). Nothing for UTF-8, ASCII and other stateless
  // code sets. Call once after the last piece.
  void Finish(Utf8Sink& sink);

  // True when the code set is read as UTF-8 and only repaired: text that is
  // already well-formed UTF-8 holding only characters XML allows then
  // passes unchanged.
  bool ReadsUtf8() const { return descriptor_ == nullptr; }

 private:
  void* descriptor_ = nullptr;  // iconv_t, owned; null reads as UTF-8
};

}  // namespace xmlu_800

#endif  // TREEOUT_XMLU_ANSI_TO_UTF8_H_
