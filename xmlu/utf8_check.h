// The checks of well-formed UTF-8 that both the conversion to UTF-8 and the
// escaping of values apply, so that both repair text alike: a byte outside
// a well-formed sequence, and a character XML 1.0 cannot hold, become
// U+FFFD. Internal to the library.
#ifndef TREEOUT_XMLU_UTF8_CHECK_H_
#define TREEOUT_XMLU_UTF8_CHECK_H_

#include <cstddef>

namespace xmlu_800 {

// U+FFFD, which stands for each byte or character that cannot be written.
inline constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";
inline constexpr std::size_t kReplacementSize = 3;

inline bool IsContinuationByte(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the well-formed multi-byte sequence at `p`, or 0 when the
// byte at `p` does not start one (overlong forms, encoded surrogates, code
// points above U+10FFFF, truncated sequences).
// REQUIRES: left >= 1 and p[0] >= 0x80.
inline std::size_t SequenceLength(const unsigned char* p, std::size_t left) {
  const unsigned char lead = p[0];
  if (lead >= 0xC2 && lead <= 0xDF) {
    return left >= 2 && IsContinuationByte(p[1]) ? 2 : 0;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (left < 3) return 0;
    // E0 would be overlong below A0; ED would encode a surrogate above 9F.
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    const bool ok = p[1] >= low && p[1] <= high && IsContinuationByte(p[2]);
    return ok ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (left < 4) return 0;
    // F0 would be overlong below 90; F4 would pass U+10FFFF above 8F.
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    const bool ok = p[1] >= low && p[1] <= high && IsContinuationByte(p[2]) &&
                    IsContinuationByte(p[3]);
    return ok ? 4 : 0;
  }
  return 0;
}

// An ASCII character an XML document can hold: TAB, LF, CR and every byte
// from the blank up.
inline bool IsXmlAscii(unsigned char byte) {
  return byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r';
}

// True for the three-byte forms of U+FFFE and U+FFFF, which XML excludes.
// REQUIRES: a well-formed three-byte sequence at `p`.
inline bool IsFffeOrFfff(const unsigned char* p) {
  return p[0] == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF);
}

// How many bytes at `p` (a byte of 0x80 or above) one U+FFFD stands for,
// or 0 when they start a character that passes as it is; in `length` the
// bytes that character takes.
// REQUIRES: left >= 1 and p[0] >= 0x80.
inline std::size_t ReplacedBytes(const unsigned char* p, std::size_t left,
                                 std::size_t& length) {
  length = SequenceLength(p, left);
  if (length == 0) return 1;
  if (length == 3 && IsFffeOrFfff(p)) return 3;
  return 0;
}

}  // namespace xmlu_800

#endif  // TREEOUT_XMLU_UTF8_CHECK_H_
