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

// Appends EscapeAttributeValue(value) to `out` in one scan.
void AppendEscapedAttributeValue(std::string& out, std::string_view value);

// Appends `text` with "&" as "&amp;", "<" as "&lt;" and CR as "&#13;" in
// one scan (a raw CR would read back as LF). No other character is escaped
// in text, except the ">" of "]]>", written "&gt;" because character data
// must not hold that sequence.
void AppendEscapedText(std::string& out, std::string_view text);

// The longest text a node holds (4 GiB - 1), and the longest name.
inline constexpr std::size_t kMaxTextSize = 0xFFFFFFFF;
inline constexpr std::size_t kMaxNameSize = 0x7FFFFFFF;

// `size` as the 32-bit size nodes keep. Throws std::length_error when it is
// above kMaxTextSize, as a string does beyond its largest size.
std::uint32_t CheckedTextSize(std::size_t size);
// Same for a name, up to kMaxNameSize.
std::uint32_t CheckedNameSize(std::size_t size);

// The most bytes one input byte can become in an attribute value or a text.
inline constexpr std::size_t kMaxAttributeExpansion = 6;
inline constexpr std::size_t kMaxTextExpansion = 5;

// Writes the bytes of EscapeAttributeValue(value) to `dest` and returns the
// end of what was written.
// REQUIRES: `dest` has room for kMaxAttributeExpansion * value.size() bytes.
char* WriteEscapedAttributeValue(char* dest, std::string_view value);

// Writes `text` escaped as AppendEscapedText does to `dest` and returns the
// end of what was written.
// REQUIRES: `dest` has room for kMaxTextExpansion * text.size() bytes.
char* WriteEscapedText(char* dest, std::string_view text);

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
