// Text of the model file quoted in the loader's messages. A message is one
// readable line on a terminal whatever the file holds: quoted input is cut
// to about 80 characters, and control characters (bidirectional controls
// and separators too) and bytes that are not UTF-8 are written as escapes
// instead of reaching the terminal raw.
#ifndef TREEOUT_LOADER_MESSAGE_TEXT_H_
#define TREEOUT_LOADER_MESSAGE_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// The most characters of input that one quotation shows.
inline constexpr std::size_t kMaxQuotedChars = 80;

// How a quotation shortens input longer than kMaxQuotedChars characters.
enum class Cut {
  kEnd,     // keeps the start: "abc..."
  kMiddle,  // keeps the start and the end: "ab...yz"
};

// `text` as it may stand in a message: a control character (C0, DEL, C1)
// as \n, \t, \b, \f, \r or \u00XX, a line or paragraph separator and a
// bidirectional control (U+2028, U+2029, U+202A-U+202E, U+2066-U+2069),
// which could reorder the line a user reads, as \uXXXX, a byte that is not part
// of a UTF-8 character as \xHH, everything else as it is; longer input is
// shortened with "..." where `cut` says. Backslashes and quotes stay as they
// are.
std::string EscapeInput(std::string_view text, Cut cut = Cut::kEnd);

// `text`, the value of a JSON string, between double quotes as JSON writes
// it (\" and \\ escaped, control characters as above); longer strings keep
// their first kMaxQuotedChars characters and end in `"...`.
std::string QuoteJsonString(std::string_view text);

// The length of the well-formed UTF-8 character at `text[at]`, or 0 when
// the byte there does not start one. REQUIRES: at < text.size().
std::size_t Utf8CharLength(std::string_view text, std::size_t at);

// "1 branch", "2 branches": `count` and the noun that fits it.
std::string CountOf(std::size_t count, const char* singular,
                    const char* plural);

}  // namespace host

#endif  // TREEOUT_LOADER_MESSAGE_TEXT_H_
