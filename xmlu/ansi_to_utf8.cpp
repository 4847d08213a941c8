// Narrow text to UTF-8.
//
// The source code set is the LC_CTYPE code set of the calling thread's
// locale. UTF-8 and ASCII are read as UTF-8 and only repaired: a byte that is
// not part of a well-formed sequence (stray continuation bytes, overlong
// forms, encoded surrogates, code points above U+10FFFF, truncated sequences)
// becomes U+FFFD on its own, so the output is always well-formed. Other code
// sets go through iconv with a bounded output buffer. Either way a character
// that no XML 1.0 document can hold (a C0 control other than TAB, LF and CR,
// U+FFFE, U+FFFF) becomes U+FFFD too, so that every document stays readable.
#include "xmlu/ansi_to_utf8.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "xmlu/utf8_check.h"

namespace xmlu_800 {

namespace {

constexpr const char* kReplacement = kReplacementCharacter;
constexpr std::size_t kIconvChunk = 16 * 1024;

// True when the eight bytes at `p` are ASCII and none is a C0 control, so
// that all of them pass unchanged.
bool AllPlainAscii(const unsigned char* p) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  // Among ASCII bytes, one below 0x20 sets its high bit when 0x20 is taken
  // away. A borrow spills into the bytes above only after such a byte, so
  // whether one exists is answered exactly.
  const std::uint64_t belowSpace = (word - kOnes * 0x20) & ~word & kHigh;
  return ((word & kHigh) | belowSpace) == 0;
}

// Hands on the valid runs of `text` as they are, and U+FFFD for each byte
// outside a well-formed sequence and for each character XML cannot hold.
void RepairUtf8(std::string_view text, Utf8Sink& sink) {
  const auto* const data = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t runStart = 0;
  std::size_t i = 0;
  // Ends the run before `i` and puts one U+FFFD for the `length` bytes there.
  const auto replace = [&](std::size_t length) {
    if (i > runStart) sink.Append(text.data() + runStart, i - runStart);
    sink.Append(kReplacement, kReplacementSize);
    i += length;
    runStart = i;
  };
  while (i < size) {
    if (size - i >= 8 && AllPlainAscii(data + i)) {
      i += 8;
      continue;
    }
    if (data[i] < 0x80) {
      if (IsXmlAscii(data[i])) {
        ++i;
      } else {
        replace(1);
      }
      continue;
    }
    const std::size_t length = SequenceLength(data + i, size - i);
    if (length == 0) {
      replace(1);
    } else if (length == 3 && IsFffeOrFfff(data + i)) {
      replace(3);
    } else {
      i += length;
    }
  }
  if (size > runStart) sink.Append(text.data() + runStart, size - runStart);
}

// Converts `text` with the open descriptor `converter`, keeping its shift
// state for the next piece.
void ConvertWithIconv(iconv_t converter, std::string_view text,
                      Utf8Sink& sink) {
  char buffer[kIconvChunk];
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  while (inLeft > 0) {
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    const bool wrote = out != buffer;
    // iconv writes whole characters, so each chunk is well-formed UTF-8 that
    // only the characters XML cannot hold need repairing in.
    if (wrote) {
      RepairUtf8(
          std::string_view(buffer, static_cast<std::size_t>(out - buffer)),
          sink);
    }
    if (result != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG && wrote) continue;
    // EILSEQ or EINVAL: the byte at `in` cannot start a character here.
    sink.Append(kReplacement, kReplacementSize);
    ++in;
    --inLeft;
  }
}

// Hands on the final shift sequence a stateful code set may owe.
void FinishIconv(iconv_t converter, Utf8Sink& sink) {
  char buffer[kIconvChunk];
  char* out = buffer;
  std::size_t outLeft = sizeof buffer;
  iconv(converter, nullptr, nullptr, &out, &outLeft);
  if (out != buffer) {
    sink.Append(buffer, static_cast<std::size_t>(out - buffer));
  }
}

// The LC_CTYPE code set of the calling thread's locale.
const char* CurrentCodeSet() {
  const locale_t current = uselocale(locale_t{});
  if (current == LC_GLOBAL_LOCALE) return nl_langinfo(CODESET);
  return nl_langinfo_l(CODESET, current);
}

bool ReadsAsUtf8(const char* codeSet) {
  if (codeSet == nullptr || *codeSet == '\0') return true;
  for (const char* name :
       {"UTF-8", "UTF8", "ANSI_X3.4-1968", "ASCII", "US-ASCII"}) {
    if (strcasecmp(codeSet, name) == 0) return true;
  }
  return false;
}

class StringSink : public Utf8Sink {
 public:
  explicit StringSink(std::string& out) : out_(out) {}
  void Append(const char* data, std::size_t size) override {
    out_.append(data, size);
  }

 private:
  std::string& out_;
};

}  // namespace

Utf8Converter::Utf8Converter() {
  const char* const codeSet = CurrentCodeSet();
  if (ReadsAsUtf8(codeSet)) return;
  const iconv_t converter = iconv_open("UTF-8", codeSet);
  // A code set iconv does not know is read as UTF-8 and repaired.
  if (converter == reinterpret_cast<iconv_t>(std::intptr_t{-1})) return;
  descriptor_ = converter;
}

Utf8Converter::~Utf8Converter() {
  if (descriptor_ != nullptr) iconv_close(static_cast<iconv_t>(descriptor_));
}

void Utf8Converter::Convert(std::string_view text, Utf8Sink& sink) {
  if (text.empty()) return;
  if (descriptor_ == nullptr) {
    RepairUtf8(text, sink);
    return;
  }
  ConvertWithIconv(static_cast<iconv_t>(descriptor_), text, sink);
}

void Utf8Converter::Finish(Utf8Sink& sink) {
  if (descriptor_ != nullptr) {
    FinishIconv(static_cast<iconv_t>(descriptor_), sink);
  }
}

void ConvertAnsiToUtf8(std::string_view text, Utf8Sink& sink) {
  if (text.empty()) return;
  Utf8Converter converter;
  converter.Convert(text, sink);
  converter.Finish(sink);
}

std::string AnsiToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  StringSink sink(out);
  ConvertAnsiToUtf8(text, sink);
  return out;
}

}  // namespace xmlu_800
