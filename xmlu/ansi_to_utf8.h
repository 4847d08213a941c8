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
// becomes U+FFFD and conversion goes on after it. An empty text gives an
// empty result.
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

}  // namespace xmlu_800

#endif  // TREEOUT_XMLU_ANSI_TO_UTF8_H_
