// UTF-8 to another character set through iconv, with numeric character
// references for what the set cannot hold.
#include "cmd/iconv_transcoder.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cmd {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The length of the UTF-8 sequence at `text[i]` and its code point, or 0
// for a byte that starts no valid sequence.
std::size_t DecodeUtf8(std::string_view text, std::size_t i,
                       char32_t* codePoint) {
  const auto byte = [&](std::size_t k) {
    return static_cast<unsigned char>(text[k]);
  };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    *codePoint = lead;
    return 1;
  }
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF ||
      (value >= 0xD800 && value <= 0xDFFF)) {
    return 0;
  }
  *codePoint = value;
  return length;
}

bool XMLCanHold(char32_t c) {
  if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
  return c != 0xFFFE && c != 0xFFFF;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// `text` as valid UTF-8 that XML can hold, whole runs copied at once.
std::string Sanitized(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  std::size_t run = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t c = 0;
    const std::size_t length = DecodeUtf8(text, i, &c);
    if (length != 0 && XMLCanHold(c)) {
      i += length;
      continue;
    }
    clean.append(text, run, i - run);
    AppendUtf8(kReplacement, clean);
    i += length != 0 ? length : 1;
    run = i;
  }
  clean.append(text, run, text.size() - run);
  return clean;
}

// Owns an iconv descriptor.
class Converter {
 public:
  explicit Converter(const std::string& charset)
      : descriptor_(::iconv_open(charset.c_str(), "UTF-8")) {}
  ~Converter() {
    if (ok()) ::iconv_close(descriptor_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

  // Converts `in`, appending to `out`; a character the set cannot hold is
  // written as a reference in the set's initial shift state.
  void Convert(std::string_view in, std::string& out) {
    char* input = const_cast<char*>(in.data());
    std::size_t inputLeft = in.size();
    while (inputLeft > 0) {
      const std::size_t result = Step(&input, &inputLeft, out);
      if (result != static_cast<std::size_t>(-1)) break;
      if (errno == E2BIG) continue;
      // EILSEQ (or EINVAL, which valid UTF-8 never gives): one character
      // the set cannot hold.
      const std::string_view rest(input, inputLeft);
      char32_t c = kReplacement;
      std::size_t length = DecodeUtf8(rest, 0, &c);
      if (length == 0) length = 1;
      Reset(out);
      const std::string reference = "&#" + std::to_string(c) + ";";
      char* ascii = const_cast<char*>(reference.data());
      std::size_t asciiLeft = reference.size();
      Step(&ascii, &asciiLeft, out);
      input += length;
      inputLeft -= length;
    }
  }

  // Ends the output in the initial shift state.
  void Reset(std::string& out) { Step(nullptr, nullptr, out); }

 private:
  // One iconv call into a piece of `out`; returns iconv's result.
  std::size_t Step(char** input, std::size_t* inputLeft, std::string& out) {
    char buffer[16 * 1024];
    char* output = buffer;
    std::size_t outputLeft = sizeof buffer;
    const std::size_t result =
        ::iconv(descriptor_, input, inputLeft, &output, &outputLeft);
    const int error = errno;
    out.append(buffer, static_cast<std::size_t>(output - buffer));
    errno = error;
    return result;
  }

  iconv_t descriptor_;
};

}  // namespace

bool IconvTranscoder::IsKnownCharset(const std::string& charset) {
  // The name goes into the declaration, so it must be one XML allows there:
  // a letter, then letters, digits, '.', '_' and '-' (which also keeps
  // iconv's "//TRANSLIT" and the like out).
  const auto isLetter = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  };
  if (charset.empty() || !isLetter(charset.front())) return false;
  for (const char c : charset) {
    if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '.' && c != '_' &&
        c != '-') {
      return false;
    }
  }
  return Converter(charset).ok();
}

KnTree_800::KnStatus IconvTranscoder::Transcode(const std::string& text,
                                                std::string& out) const {
  out.clear();
  Converter converter(charset_);
  if (!converter.ok()) return KnTree_800::KnStatus(1, false);
  // The declaration goes through the same conversion, so that a set with a
  // byte-order mark or wide units writes it as the reader expects.
  converter.Convert("<?xml version=\"1.0\" encoding=\"" + charset_ + "\"?>",
                    out);
  converter.Convert(Sanitized(text), out);
  converter.Reset(out);
  return KnTree_800::KnStatus();
}

}  // namespace cmd
