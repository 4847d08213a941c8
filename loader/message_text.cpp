// Escaping and shortening of quoted input: the text is taken one character
// at a time (a UTF-8 sequence, or a single byte that is not part of one), so
// a cut never splits a character.
#include "loader/message_text.h"

namespace host {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

std::size_t CharLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(text[at + i]);
  };
  const std::size_t left = text.size() - at;
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the second byte
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (left < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(byte(i))) return 0;
  }
  return length;
}

constexpr char kHex[] = "0123456789abcdef";
constexpr char kUpperHex[] = "0123456789ABCDEF";

void AppendUnicodeEscape(unsigned code, std::string& out) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4)
    out += kHex[(code >> shift) & 0xF];
}

// Characters that move or reorder the text around them on a terminal as a
// control does: the line and paragraph separators and the bidirectional
// embeddings, overrides and isolates.
bool IsLayoutControl(char32_t c) {
  return c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

// Appends the character of `length` bytes (0: one stray byte) at `c`.
void AppendChar(std::string_view c, std::size_t length, bool jsonQuotes,
                std::string& out) {
  const auto lead = static_cast<unsigned char>(c[0]);
  if (length == 0) {
    out += "\\x";
    out += kUpperHex[lead >> 4];
    out += kUpperHex[lead & 0xF];
    return;
  }
  if (length == 2 && lead == 0xC2 && static_cast<unsigned char>(c[1]) < 0xA0) {
    AppendUnicodeEscape(static_cast<unsigned char>(c[1]), out);  // C1
    return;
  }
  if (length == 3) {
    const char32_t code = (static_cast<char32_t>(lead & 0x0F) << 12) |
                          (static_cast<char32_t>(c[1] & 0x3F) << 6) |
                          static_cast<char32_t>(c[2] & 0x3F);
    if (IsLayoutControl(code)) {
      AppendUnicodeEscape(code, out);
      return;
    }
  }
  if (length > 1) {
    out.append(c.substr(0, length));
    return;
  }
  switch (lead) {
    case '\b':
      out += "\\b";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      break;
  }
  if (lead < 0x20 || lead == 0x7F) {
    AppendUnicodeEscape(lead, out);
    return;
  }
  if (jsonQuotes && (lead == '"' || lead == '\\')) out += '\\';
  out += static_cast<char>(lead);
}

// The end of the first `count` characters of `text` (its size when it has
// no more).
std::size_t SkipChars(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < count && at < text.size(); ++n) {
    const std::size_t length = CharLength(text, at);
    at += length == 0 ? 1 : length;
  }
  return at;
}

// The start of the last `count` characters of `text`. Stepping back over
// continuation bytes finds a character's start; a stray byte counts alone.
std::size_t LastChars(std::string_view text, std::size_t count) {
  std::size_t at = text.size();
  for (std::size_t n = 0; n < count && at > 0; ++n) {
    std::size_t start = at - 1;
    std::size_t back = 0;
    while (start > 0 && back < 3 &&
           IsContinuation(static_cast<unsigned char>(text[start]))) {
      --start;
      ++back;
    }
    const std::size_t length = CharLength(text, start);
    at = length == at - start ? start : at - 1;
  }
  return at;
}

void AppendEscaped(std::string_view text, bool jsonQuotes, std::string& out) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t length = CharLength(text, at);
    AppendChar(text.substr(at), length, jsonQuotes, out);
    at += length == 0 ? 1 : length;
  }
}

}  // namespace

std::string EscapeInput(std::string_view text, Cut cut) {
  std::string out;
  if (SkipChars(text, kMaxQuotedChars) >= text.size()) {
    AppendEscaped(text, false, out);
    return out;
  }
  if (cut == Cut::kEnd) {
    AppendEscaped(text.substr(0, SkipChars(text, kMaxQuotedChars - 3)), false,
                  out);
    out += "...";
    return out;
  }
  const std::size_t half = (kMaxQuotedChars - 3) / 2;
  AppendEscaped(text.substr(0, SkipChars(text, half)), false, out);
  out += "...";
  AppendEscaped(text.substr(LastChars(text, kMaxQuotedChars - 3 - half)), false,
                out);
  return out;
}

std::string QuoteJsonString(std::string_view text) {
  std::string out = "\"";
  if (SkipChars(text, kMaxQuotedChars) >= text.size()) {
    AppendEscaped(text, true, out);
    out += '"';
    return out;
  }
  AppendEscaped(text.substr(0, SkipChars(text, kMaxQuotedChars)), true, out);
  out += "\"...";
  return out;
}

std::string CountOf(std::size_t count, const char* singular,
                    const char* plural) {
  return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

std::size_t Utf8CharLength(std::string_view text, std::size_t at) {
  return CharLength(text, at);
}

}  // namespace host
