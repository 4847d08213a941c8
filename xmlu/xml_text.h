// Escaping and small text helpers of the XML writer.
#ifndef TREEOUT_XMLU_XML_TEXT_H_
#define TREEOUT_XMLU_XML_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace xmlu_800 {

// Returns `value` escaped for a double-quoted attribute: & < > " TAB LF CR
// become references, in each pair of blanks the second becomes "&#32;", and
// a blank at either end becomes "&#32;". The apostrophe is kept. An empty
// value gives an empty result.
std::string EscapeAttributeValue(std::string_view value);

// Appends EscapeAttributeValue(value) to `out` in one scan; with `repair`
// the value is also repaired (see WriteEscapedAttributeValue).
void AppendEscapedAttributeValue(std::string& out, std::string_view value,
                                 bool repair = false);

// Appends `text` with "&" as "&amp;", "<" as "&lt;" and CR as "&#13;" in
// one scan (a raw CR would read back as LF). No other character is escaped
// in text, except the ">" of "]]>", written "&gt;" because character data
// must not hold that sequence. With `repair` the text is also repaired (see
// WriteEscapedText).
void AppendEscapedText(std::string& out, std::string_view text,
                       bool repair = false);

// The longest text a node holds (4 GiB - 1), and the longest name.
inline constexpr std::size_t kMaxTextSize = 0xFFFFFFFF;
inline constexpr std::size_t kMaxNameSize = 0x1FFFFFFF;

// Throws std::length_error for a text or name longer than a node holds.
[[noreturn]] void ThrowTooLong();

// `size` as the 32-bit size nodes keep. Throws std::length_error when it is
// above kMaxTextSize, as a string does beyond its largest size.
inline std::uint32_t CheckedTextSize(std::size_t size) {
  if (size > kMaxTextSize) ThrowTooLong();
  return static_cast<std::uint32_t>(size);
}
// Same for a name, up to kMaxNameSize.
inline std::uint32_t CheckedNameSize(std::size_t size) {
  if (size > kMaxNameSize) ThrowTooLong();
  return static_cast<std::uint32_t>(size);
}

// The most bytes one input byte can become in an attribute value or a text.
inline constexpr std::size_t kMaxAttributeExpansion = 6;
inline constexpr std::size_t kMaxTextExpansion = 5;

// Writes the bytes of EscapeAttributeValue(value) to `dest` and returns the
// end of what was written. With `repair` the bytes are also those that
// ConvertAnsiToUtf8 makes of them when it reads UTF-8: each byte outside a
// well-formed sequence and each character XML 1.0 cannot hold is written
// as U+FFFD.
// REQUIRES: `dest` has room for kMaxAttributeExpansion * value.size() bytes.
char* WriteEscapedAttributeValue(char* dest, std::string_view value,
                                 bool repair = false);

// Writes `text` escaped as AppendEscapedText does to `dest` and returns the
// end of what was written; `repair` as for WriteEscapedAttributeValue.
// REQUIRES: `dest` has room for kMaxTextExpansion * text.size() bytes.
char* WriteEscapedText(char* dest, std::string_view text, bool repair = false);

// True when `text` is written as it is both as an attribute value and as a
// text, repaired or not: it holds no byte that either escapes (& < > " and
// the controls), no blank at either end or next to another, and only
// well-formed UTF-8 of characters XML allows. Writers that know a text to
// be plain (their own constants, a text checked once and used often) hand
// it on as such, and it is written without a scan.
bool IsPlainText(std::string_view text);

// The most bytes one input byte of WriteRepaired can become.
inline constexpr std::size_t kMaxRepairExpansion = 3;

// Writes `text` repaired as WriteEscapedAttributeValue repairs, without
// escaping anything, and returns the end of what was written.
// REQUIRES: `dest` has room for kMaxRepairExpansion * text.size() bytes.
char* WriteRepaired(char* dest, std::string_view text);

// Replaces every occurrence of `search` in `text` by `replacement`, scanning
// left to right and resuming after each inserted replacement, so inserted
// text is never searched again. Returns `text`. An empty `search` changes
// nothing.
std::string& ReplaceAll(std::string& text, std::string_view search,
                        std::string_view replacement);

// Returns `depth` TAB characters; empty for depth 0 or less.
std::string MakeIndent(int depth);

}  // namespace xmlu_800

#endif  // TREEOUT_XMLU_XML_TEXT_H_
