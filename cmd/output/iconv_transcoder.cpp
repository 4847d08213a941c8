// UTF-8 to another character set through iconv, one character at a time
// from a table for ASCII and through iconv for the rest, with numeric
// character references for what does not come back as itself.
//
// Every character is converted from the initial state and the converter is
// flushed after it, so its bytes never depend on the text around it; the
// check of the set makes sure that the markup's characters then have fixed
// bytes. The set's byte-order mark, if it writes one, is written once at
// the start and taken off each character's bytes.
#include "cmd/output/iconv_transcoder.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace cmd {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::size_t kMaxCode = 16;  // bytes of one character's code
constexpr std::size_t kOutputSize = 16 * 1024;
constexpr std::size_t kScratchSize = 1024;

// The characters of the markup: element and attribute names, the
// declaration, references, line breaks and indentation.
constexpr std::string_view kMarkup =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
    " \n\t<>&#;=/?!\"'-_.:[]";

// Text characters of several scripts that a set may hold: each is
// converted before the markup, so that a set that shifts state for it is
// caught (ISO-2022, EBCDIC with shift-out, UTF-7).
constexpr std::string_view kProbes[] = {
    "\xC3\xA9",         "\xC3\x9F",     "\xC2\xA3",     "\xC2\xA5",
    "\xC3\x8A",         "\xC4\x80",     "\xC5\x91",     "\xC5\x82",
    "\xC4\x9F",         "\xCE\xA9",     "\xD0\x96",     "\xD7\x90",
    "\xD8\xB9",         "\xE0\xA4\xA8", "\xE0\xB8\x81", "\xE1\x83\x90",
    "\xD4\xB1",         "\xE6\x97\xA5", "\xE4\xB8\xAD", "\xE8\xAA\x9E",
    "\xED\x95\x9C",     "\xE3\x82\xAB", "\xE3\x81\x8B", "\xEF\xBD\xB6",
    "\xE2\x82\xAC",     "\xE2\x80\xBE", "\xCC\x81",     "\xEF\xBF\xA1",
    "\xF0\x9F\x98\x80", "\xE2\x84\xA2",
};

// One character's bytes in the set.
struct Code {
  std::uint8_t size = 0;
  char bytes[kMaxCode] = {};

  std::string_view view() const { return {bytes, size}; }
  bool Assign(std::string_view from) {
    if (from.size() > kMaxCode) return false;
    std::memcpy(bytes, from.data(), from.size());
    size = static_cast<std::uint8_t>(from.size());
    return true;
  }
};

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// An encoding name as an XML declaration allows it: a letter, then
// letters, digits, '.', '_' and '-' (which also keeps iconv's suffixes
// such as "//TRANSLIT" out).
bool IsDeclarableName(const std::string& name) {
  if (name.empty() || !IsLetter(name.front())) return false;
  for (const char c : name) {
    if (!IsLetter(c) && !(c >= '0' && c <= '9') && c != '.' && c != '_' &&
        c != '-') {
      return false;
    }
  }
  return true;
}

// The length of the UTF-8 sequence at text[i] and its code point; 0 for a
// byte that starts no valid sequence, and `*cut` set when a valid start
// runs past the end of `text`.
std::size_t DecodeUtf8(std::string_view text, std::size_t i,
                       char32_t* codePoint, bool* cut) {
  *cut = false;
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
  for (std::size_t k = 1; k < length; ++k) {
    if (i + k >= text.size()) {
      *cut = true;
      return 0;
    }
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

std::size_t EncodeUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

bool XMLCanHold(char32_t c) {
  if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
  return c != 0xFFFE && c != 0xFFFF;
}

// Whether memory is short: iconv_open loads the set's module and tables,
// and when that fails for lack of memory it says only that it does not
// know the set (EINVAL). No module and its tables need this much.
bool MemoryIsShort() {
  constexpr std::size_t kProbeBytes = 4 << 20;
  void* const probe = std::malloc(kProbeBytes);
  std::free(probe);
  return probe == nullptr;
}

// iconv_open(to, from); throws std::bad_alloc when it fails for lack of
// memory, so that running out is reported as that, not as an unknown set.
iconv_t OpenIconv(const char* to, const char* from) {
  const iconv_t descriptor = ::iconv_open(to, from);
  if (descriptor == reinterpret_cast<iconv_t>(-1)) {
    const int error = errno;
    if (error == ENOMEM || (error == EINVAL && MemoryIsShort())) {
      throw std::bad_alloc();
    }
    errno = error;
  }
  return descriptor;
}

// An iconv descriptor and the calls on it, writing into fixed buffers.
class Iconv {
 public:
  Iconv(const char* to, const char* from)
      : descriptor_(OpenIconv(to, from)), error_(ok() ? 0 : errno) {}
  ~Iconv() {
    if (ok()) ::iconv_close(descriptor_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  bool ok() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }
  int error() const { return error_; }

  // Converts `in` whole into dest[0, capacity), adding to `*written`;
  // false when a character cannot be converted or does not fit.
  bool Run(std::string_view in, char* dest, std::size_t capacity,
           std::size_t* written) {
    // iconv reads a null input as a flush.
    if (in.empty()) return true;
    char* input = const_cast<char*>(in.data());
    std::size_t inputLeft = in.size();
    char* output = dest + *written;
    std::size_t outputLeft = capacity - *written;
    const std::size_t result =
        ::iconv(descriptor_, &input, &inputLeft, &output, &outputLeft);
    *written = static_cast<std::size_t>(output - dest);
    return result != static_cast<std::size_t>(-1) && inputLeft == 0;
  }

  // Returns the conversion to its initial state, writing nothing.
  void Reset() { ::iconv(descriptor_, nullptr, nullptr, nullptr, nullptr); }

  // Writes what returns the conversion to its initial state (a shift
  // back, a held character) and resets it.
  bool Flush(char* dest, std::size_t capacity, std::size_t* written) {
    char* output = dest + *written;
    std::size_t outputLeft = capacity - *written;
    const std::size_t result =
        ::iconv(descriptor_, nullptr, nullptr, &output, &outputLeft);
    *written = static_cast<std::size_t>(output - dest);
    return result != static_cast<std::size_t>(-1);
  }

 private:
  iconv_t descriptor_;
  int error_;
};

// The bytes of one conversion from the initial state: what the conversion
// gave, and what the flush after it added.
struct Encoded {
  bool ok = false;
  std::string converted;
  std::string flushed;
};

// For the check only, where allocating is fine.
Encoded EncodeParts(Iconv& encoder, std::string_view first,
                    std::string_view second = {}) {
  char scratch[kScratchSize];
  std::size_t written = 0;
  Encoded result;
  encoder.Reset();
  result.ok = encoder.Run(first, scratch, sizeof scratch, &written) &&
              encoder.Run(second, scratch, sizeof scratch, &written);
  result.converted.assign(scratch, written);
  written = 0;
  result.ok = encoder.Flush(scratch, sizeof scratch, &written) && result.ok;
  result.flushed.assign(scratch, written);
  return result;
}

std::string Quoted(std::string_view markup) {
  if (markup == "\n") return "LF";
  if (markup == "\t") return "TAB";
  if (markup == " ") return "the blank";
  std::string quoted(1, '\'');
  quoted.append(markup);
  quoted += '\'';
  return quoted;
}

}  // namespace

// The two conversions of one set and the table of ASCII codes.
class IconvTranscoder::Rep {
 public:
  explicit Rep(const std::string& charset)
      : charset_(charset),
        encoder_(charset.c_str(), "UTF-8"),
        decoder_("UTF-8", charset.c_str()) {}

  // Empty when the set may be used, else why not; fills the tables.
  std::string Prepare();
  bool EncoderOpened() const { return encoder_.ok(); }
  int EncoderError() const { return encoder_.error(); }

  void Begin(ByteSink& sink);
  void Convert(std::string_view text, ByteSink& sink);
  void Finish(ByteSink& sink);

 private:
  std::string FindSignature();
  std::string CheckMarkup();
  std::string CheckXMLReading();
  std::string CheckAfterText(std::string_view text, const std::string& markup);

  // The code of `utf8` alone, from the initial state, without the
  // signature; false when the set cannot hold it.
  bool EncodeAlone(std::string_view utf8, Code* code);
  // Whether `code`, after `prev` (the bytes of `prevUtf8`), reads back as
  // prevUtf8 followed by `utf8`.
  bool ReadsBack(const Code& prev, std::string_view prevUtf8, const Code& code,
                 std::string_view utf8);

  void ConvertWhole(std::string_view text, ByteSink& sink);
  void Put(std::string_view bytes, ByteSink& sink);
  void PutReplacement(ByteSink& sink);
  void PutAscii(unsigned char c, ByteSink& sink);
  void PutChar(char32_t c, std::string_view utf8, ByteSink& sink);
  void PutReference(char32_t c, ByteSink& sink);
  void Remember(const Code& code, std::string_view utf8);

  const std::string charset_;
  Iconv encoder_;
  Iconv decoder_;
  Code signature_;           // the byte-order mark, or empty
  Code resetSignature_;      // what a conversion writes first after a reset
  Code ascii_[128];          // the code of each ASCII character
  bool asciiRaw_[128] = {};  // else written as a reference

  // The document being written.
  char pending_[4] = {};  // the start of a character cut between pieces
  std::size_t pendingSize_ = 0;
  Code prev_;  // the last character written as it is
  char prevUtf8_[4] = {};
  std::size_t prevUtf8Size_ = 0;
  char output_[kOutputSize];
  std::size_t used_ = 0;
};

std::string IconvTranscoder::Rep::Prepare() {
  if (!decoder_.ok()) return "iconv cannot read it back";
  if (std::string reason = FindSignature(); !reason.empty()) return reason;
  if (std::string reason = CheckMarkup(); !reason.empty()) return reason;
  for (unsigned c = 0; c < 128; ++c) {
    const char utf8 = static_cast<char>(c);
    asciiRaw_[c] = EncodeAlone({&utf8, 1}, &ascii_[c]) &&
                   ReadsBack(Code(), {}, ascii_[c], {&utf8, 1});
  }
  if (std::string reason = CheckXMLReading(); !reason.empty()) {
    return "libxml2 cannot read it: " + reason;
  }
  return std::string();
}

// An XML reader knows a document's set only from its declaration, which it
// must read first in a set it guesses from the first bytes (as the XML
// standard's appendix on autodetection describes, and as libxml2 does):
// ASCII for "<?xm", UTF-16 or UCS-4 for their byte-order marks and
// patterns, EBCDIC for 4C 6F A7 94. libxml2 reads a fixed number of bytes
// in the guessed set before it changes to the declared one, so the whole
// declaration must lie within them and read there as it is written.
std::string IconvTranscoder::Rep::CheckXMLReading() {
  const std::string declaration =
      "<?xml version=\"1.0\" encoding=\"" + charset_ + "\"?>";
  std::string bytes(signature_.view());
  for (const char c : declaration) {
    bytes += ascii_[static_cast<unsigned char>(c)].view();
  }
  const auto startsWith = [&bytes](std::string_view start) {
    return bytes.compare(0, start.size(), start) == 0;
  };
  struct Guess {
    const char* name;      // the set it guesses, as iconv names it
    std::size_t mark;      // bytes of byte-order mark it skips
    std::size_t readable;  // bytes it reads in the guessed set
  };
  Guess guess{nullptr, 0, 0};
  using namespace std::string_view_literals;
  if (startsWith("\x00\x00\x00\x3C"sv) || startsWith("\x3C\x00\x00\x00"sv)) {
    // Both orders are read as the big-endian UCS-4 of iconv.
    guess = {"UCS-4", 0, 180};
  } else if (startsWith("\x4C\x6F\xA7\x94"sv)) {
    guess = {"EBCDIC-US", 0, 45};
  } else if (startsWith("\x3C\x3F\x78\x6D"sv)) {
    guess = {"", 0, bytes.size()};
  } else if (startsWith("\xEF\xBB\xBF"sv)) {
    guess = {"", 3, bytes.size()};
  } else if (startsWith("\x00\x3C\x00\x3F"sv) || startsWith("\xFE\xFF"sv)) {
    guess = {"UTF-16BE", startsWith("\xFE\xFF"sv) ? 2u : 0u, 90};
  } else if (startsWith("\x3C\x00\x3F\x00"sv) || startsWith("\xFF\xFE"sv)) {
    guess = {"UTF-16LE", startsWith("\xFF\xFE"sv) ? 2u : 0u, 90};
  } else {
    return "its documents do not start as an XML reader expects";
  }
  // The line break and '<' that follow the declaration may be read in the
  // guess too.
  const std::string text = declaration + "\n<";
  for (const char c : std::string_view("\n<")) {
    bytes += ascii_[static_cast<unsigned char>(c)].view();
  }
  const std::string_view read = std::string_view(bytes).substr(guess.mark);
  std::string inGuess(read);
  if (*guess.name != '\0') {
    char output[4 * kScratchSize];
    std::size_t written = 0;
    Iconv reader("UTF-8", guess.name);
    if (!reader.ok() || !reader.Run(read, output, sizeof output, &written) ||
        !reader.Flush(output, sizeof output, &written)) {
      written = 0;
    }
    inGuess.assign(output, written);
  }
  if (inGuess != text) {
    return std::string("the declaration does not read as itself in ") +
           (*guess.name != '\0' ? guess.name : "ASCII") +
           ", the set guessed from its first bytes";
  }
  const std::size_t declared = read.size() -
                               ascii_[static_cast<unsigned char>('\n')].size -
                               ascii_[static_cast<unsigned char>('<')].size;
  if (declared > guess.readable) {
    return "the declaration is longer than the " +
           std::to_string(guess.readable) +
           " bytes read in the guessed set before the declared one";
  }
  return std::string();
}

// From "a" and "aa": the signature is what comes before the code of "a",
// on a new conversion (signature_) and after a reset (resetSignature_:
// the same, or nothing for a set that writes it once).
std::string IconvTranscoder::Rep::FindSignature() {
  char scratch[kScratchSize];
  std::size_t written = 0;
  Iconv fresh(charset_.c_str(), "UTF-8");
  const bool freshOk =
      fresh.ok() && fresh.Run("a", scratch, sizeof scratch, &written);
  const std::string first(scratch, written);
  const Encoded one = EncodeParts(encoder_, "a");
  const Encoded two = EncodeParts(encoder_, "aa");
  if (!freshOk || !one.ok || !two.ok) {
    return "it cannot hold the markup character 'a'";
  }
  if (!one.flushed.empty() || two.converted.size() <= one.converted.size() ||
      2 * one.converted.size() < two.converted.size()) {
    return "it writes the markup character 'a' with a shift state";
  }
  const std::size_t codeSize = two.converted.size() - one.converted.size();
  const std::string code =
      one.converted.substr(one.converted.size() - codeSize);
  const std::string afterReset =
      one.converted.substr(0, one.converted.size() - codeSize);
  if (two.converted != afterReset + code + code || first.size() < codeSize ||
      first.substr(first.size() - codeSize) != code) {
    return "it writes 'a' differently the second time";
  }
  const std::string signature = first.substr(0, first.size() - codeSize);
  if (!afterReset.empty() && afterReset != signature) {
    return "it writes a signature that is not a byte-order mark";
  }
  if (!signature_.Assign(signature)) return "its signature is too long";
  resetSignature_ = afterReset.empty() ? Code() : signature_;
  if (signature.empty()) return std::string();
  // A byte-order mark is the code of U+FEFF.
  const Encoded marked = EncodeParts(encoder_, "a", "\xEF\xBB\xBF");
  if (!marked.ok || marked.converted != afterReset + code + signature) {
    return "it writes a signature that is not a byte-order mark";
  }
  return std::string();
}

std::string IconvTranscoder::Rep::CheckMarkup() {
  std::string all;
  for (std::size_t i = 0; i < kMarkup.size(); ++i) {
    const std::string_view m = kMarkup.substr(i, 1);
    Code code;
    if (!EncodeAlone(m, &code) || code.size == 0) {
      return "it cannot hold the markup character " + Quoted(m);
    }
    const Encoded alone = EncodeParts(encoder_, m);
    if (!alone.flushed.empty() ||
        alone.converted !=
            std::string(resetSignature_.view()) + std::string(code.view())) {
      return "it writes the markup character " + Quoted(m) +
             " with a shift state";
    }
    if (!ReadsBack(Code(), {}, code, m)) {
      return "the markup character " + Quoted(m) + " does not read back";
    }
    all += code.view();
  }
  const Encoded whole = EncodeParts(encoder_, kMarkup);
  if (!whole.ok || !whole.flushed.empty() ||
      whole.converted != std::string(resetSignature_.view()) + all) {
    return "it writes the markup characters differently in a row";
  }
  for (const std::string_view probe : kProbes) {
    if (std::string reason = CheckAfterText(probe, all); !reason.empty()) {
      return reason;
    }
  }
  return std::string();
}

// After the text character `text`, the markup must come out as its fixed
// codes: the character either is written at once, or is held (a set that
// combines characters) and comes out whole before the markup.
std::string IconvTranscoder::Rep::CheckAfterText(std::string_view text,
                                                 const std::string& markup) {
  Code alone;
  if (!EncodeAlone(text, &alone)) return std::string();  // not in the set
  const std::string start(resetSignature_.view());
  const std::string code(alone.view());
  const Encoded first = EncodeParts(encoder_, text);
  const Encoded both = EncodeParts(encoder_, text, kMarkup);
  const bool atOnce = first.converted == start + code;
  const bool held = first.converted.empty() || first.converted == start;
  if (!both.ok || !both.flushed.empty() || !(atOnce || held) ||
      both.converted != start + code + markup) {
    return "it writes the markup differently after a text character (a set "
           "with shift states)";
  }
  // The markup after the character reads back as itself. A character that
  // does not read back alone is written as a reference, so what its bytes
  // do to the next ones does not matter.
  if (!ReadsBack(Code(), {}, alone, text)) return std::string();
  char input[kScratchSize];
  char output[kScratchSize];
  const std::string bytes = std::string(signature_.view()) + code + markup;
  if (bytes.size() > sizeof input) return std::string();
  std::memcpy(input, bytes.data(), bytes.size());
  std::size_t written = 0;
  decoder_.Reset();
  const bool read =
      decoder_.Run({input, bytes.size()}, output, sizeof output, &written) &&
      decoder_.Flush(output, sizeof output, &written);
  const std::string_view back(output, written);
  if (!read || back.size() < kMarkup.size() ||
      back.substr(back.size() - kMarkup.size()) != kMarkup) {
    return "the markup does not read back after a text character";
  }
  return std::string();
}

bool IconvTranscoder::Rep::EncodeAlone(std::string_view utf8, Code* code) {
  char scratch[4 * kMaxCode];
  std::size_t written = 0;
  encoder_.Reset();
  if (!encoder_.Run(utf8, scratch, sizeof scratch, &written) ||
      !encoder_.Flush(scratch, sizeof scratch, &written)) {
    encoder_.Reset();
    return false;
  }
  std::string_view bytes(scratch, written);
  if (bytes.substr(0, resetSignature_.size) != resetSignature_.view()) {
    return false;
  }
  bytes.remove_prefix(resetSignature_.size);
  return code->Assign(bytes);
}

bool IconvTranscoder::Rep::ReadsBack(const Code& prev,
                                     std::string_view prevUtf8,
                                     const Code& code, std::string_view utf8) {
  char input[3 * kMaxCode];
  std::size_t size = 0;
  for (const std::string_view part :
       {signature_.view(), prev.view(), code.view()}) {
    std::memcpy(input + size, part.data(), part.size());
    size += part.size();
  }
  char output[64];
  std::size_t written = 0;
  decoder_.Reset();
  if (!decoder_.Run({input, size}, output, sizeof output, &written) ||
      !decoder_.Flush(output, sizeof output, &written)) {
    decoder_.Reset();
    return false;
  }
  const std::string_view back(output, written);
  return back.size() == prevUtf8.size() + utf8.size() &&
         back.substr(0, prevUtf8.size()) == prevUtf8 &&
         back.substr(prevUtf8.size()) == utf8;
}

void IconvTranscoder::Rep::Begin(ByteSink& sink) {
  used_ = 0;
  pendingSize_ = 0;
  prev_ = Code();
  prevUtf8Size_ = 0;
  Put(signature_.view(), sink);
  // The declaration is markup: letters, digits and ".-_" in the name.
  for (const std::string_view part :
       {std::string_view("<?xml version=\"1.0\" encoding=\""),
        std::string_view(charset_), std::string_view("\"?>")}) {
    for (const char c : part) PutAscii(static_cast<unsigned char>(c), sink);
  }
}

void IconvTranscoder::Rep::Convert(std::string_view text, ByteSink& sink) {
  std::size_t i = 0;
  // A character cut at the end of the last piece takes bytes of this one
  // until it is whole or proves invalid.
  while (pendingSize_ > 0 && i < text.size()) {
    pending_[pendingSize_++] = text[i++];
    char32_t c = 0;
    bool cut = false;
    const std::size_t length =
        DecodeUtf8({pending_, pendingSize_}, 0, &c, &cut);
    if (cut) continue;
    char held[4];
    const std::size_t heldSize = pendingSize_;
    std::memcpy(held, pending_, heldSize);
    pendingSize_ = 0;
    if (length != 0) {
      PutChar(c, {held, length}, sink);
      continue;
    }
    // Its first byte is invalid; the bytes after it are read again.
    PutReplacement(sink);
    ConvertWhole({held + 1, heldSize - 1}, sink);
  }
  ConvertWhole(text.substr(i), sink);
}

void IconvTranscoder::Rep::ConvertWhole(std::string_view text, ByteSink& sink) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      PutAscii(lead, sink);
      ++i;
      continue;
    }
    char32_t c = 0;
    bool cut = false;
    const std::size_t length = DecodeUtf8(text, i, &c, &cut);
    if (cut) {
      pendingSize_ = text.size() - i;
      std::memcpy(pending_, text.data() + i, pendingSize_);
      return;
    }
    if (length == 0) {
      PutReplacement(sink);
      ++i;
      continue;
    }
    PutChar(c, text.substr(i, length), sink);
    i += length;
  }
}

void IconvTranscoder::Rep::PutReplacement(ByteSink& sink) {
  char utf8[4];
  PutChar(kReplacement, {utf8, EncodeUtf8(kReplacement, utf8)}, sink);
}

void IconvTranscoder::Rep::Finish(ByteSink& sink) {
  if (pendingSize_ > 0) {
    pendingSize_ = 0;
    PutReplacement(sink);
  }
  if (used_ > 0) sink.Write(output_, used_);
  used_ = 0;
}

void IconvTranscoder::Rep::Put(std::string_view bytes, ByteSink& sink) {
  if (bytes.size() > sizeof output_ - used_) {
    sink.Write(output_, used_);
    used_ = 0;
  }
  std::memcpy(output_ + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void IconvTranscoder::Rep::PutAscii(unsigned char c, ByteSink& sink) {
  if (!XMLCanHold(c)) {
    PutReplacement(sink);
    return;
  }
  if (!asciiRaw_[c]) {
    PutReference(c, sink);
    return;
  }
  Put(ascii_[c].view(), sink);
  const char utf8 = static_cast<char>(c);
  Remember(ascii_[c], {&utf8, 1});
}

void IconvTranscoder::Rep::PutChar(char32_t c, std::string_view utf8,
                                   ByteSink& sink) {
  if (c < 0x80) {
    PutAscii(static_cast<unsigned char>(c), sink);
    return;
  }
  char replacement[4];
  if (!XMLCanHold(c)) {
    c = kReplacement;
    utf8 = {replacement, EncodeUtf8(kReplacement, replacement)};
  }
  Code code;
  if (!EncodeAlone(utf8, &code) || code.size == 0 ||
      !ReadsBack(prev_, {prevUtf8_, prevUtf8Size_}, code, utf8)) {
    PutReference(c, sink);
    return;
  }
  Put(code.view(), sink);
  Remember(code, utf8);
}

void IconvTranscoder::Rep::PutReference(char32_t c, ByteSink& sink) {
  char digits[8];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + c % 10);
    c /= 10;
  } while (c > 0);
  PutAscii('&', sink);
  PutAscii('#', sink);
  while (count > 0) PutAscii(static_cast<unsigned char>(digits[--count]), sink);
  PutAscii(';', sink);
}

void IconvTranscoder::Rep::Remember(const Code& code, std::string_view utf8) {
  prev_ = code;
  std::memcpy(prevUtf8_, utf8.data(), utf8.size());
  prevUtf8Size_ = utf8.size();
}

namespace {

// Whether iconv can convert to `charset`.
bool IconvKnows(const std::string& charset) {
  Iconv encoder(charset.c_str(), "UTF-8");
  return encoder.ok();
}

constexpr char kUndeclarable[] =
    "an XML declaration cannot name it (an encoding name is a letter, then "
    "letters, digits, '.', '_' and '-')";

}  // namespace

std::unique_ptr<IconvTranscoder> IconvTranscoder::Open(
    const std::string& charset, CharsetCheck* check) {
  *check = CharsetCheck();
  if (!IsDeclarableName(charset)) {
    if (IconvKnows(charset)) {
      check->status = CharsetStatus::kRefused;
      check->reason = kUndeclarable;
    }
    return nullptr;
  }
  auto rep = std::make_unique<Rep>(charset);
  if (!rep->EncoderOpened()) {
    if (rep->EncoderError() != EINVAL) {
      check->status = CharsetStatus::kRefused;
      check->reason = std::string("iconv cannot open it: ") +
                      std::strerror(rep->EncoderError());
    }
    return nullptr;
  }
  check->reason = rep->Prepare();
  if (!check->reason.empty()) {
    check->status = CharsetStatus::kRefused;
    return nullptr;
  }
  check->status = CharsetStatus::kUsable;
  return std::unique_ptr<IconvTranscoder>(new IconvTranscoder(std::move(rep)));
}

std::unique_ptr<IconvTranscoder> IconvTranscoder::Open(
    const std::string& charset, std::string* error) {
  CharsetCheck check;
  std::unique_ptr<IconvTranscoder> transcoder = Open(charset, &check);
  if (transcoder == nullptr) {
    *error = check.status == CharsetStatus::kUnknown
                 ? std::string("unknown character set")
                 : check.reason;
  }
  return transcoder;
}

CharsetCheck CheckCharset(const std::string& charset) {
  CharsetCheck check;
  IconvTranscoder::Open(charset, &check);
  return check;
}

IconvTranscoder::IconvTranscoder(std::unique_ptr<Rep> rep)
    : rep_(std::move(rep)) {}

IconvTranscoder::~IconvTranscoder() = default;

void IconvTranscoder::Begin(ByteSink& sink) { rep_->Begin(sink); }

void IconvTranscoder::Convert(std::string_view text, ByteSink& sink) {
  rep_->Convert(text, sink);
}

void IconvTranscoder::Finish(ByteSink& sink) { rep_->Finish(sink); }

}  // namespace cmd
