// Escaping for attribute values and text, in one scan per value.
//
// Attribute values are defined by eight replace-all passes in a fixed order
// (& < > " TAB LF CR, then each pair of blanks becomes " &#32;") followed by
// the rule that a blank at the start and then one at the end become "&#32;".
// The single-character passes never meet each other's output, so they act as
// a per-byte map. The pair pass takes blanks two by two from the start of
// each run, so inside a run the blanks at odd offsets become references; the
// end rules then catch a blank at the very start, or at the very end when it
// was left plain. WriteEscapedAttributeValue writes exactly those bytes in a
// single scan that copies whole runs between the bytes it replaces.
#include "xmlu/xml_text.h"

#include <array>
#include <cstring>
#include <stdexcept>

namespace xmlu_800 {

namespace {

// Per-byte class of an attribute value: 0 ordinary, 1 blank, else the index
// of the entity in kEntities plus 2.
constexpr std::array<unsigned char, 256> MakeAttributeClasses() {
  std::array<unsigned char, 256> table{};
  table[static_cast<unsigned char>(' ')] = 1;
  table[static_cast<unsigned char>('&')] = 2;
  table[static_cast<unsigned char>('<')] = 3;
  table[static_cast<unsigned char>('>')] = 4;
  table[static_cast<unsigned char>('"')] = 5;
  table[static_cast<unsigned char>('\t')] = 6;
  table[static_cast<unsigned char>('\n')] = 7;
  table[static_cast<unsigned char>('\r')] = 8;
  return table;
}

constexpr std::array<unsigned char, 256> kAttributeClasses =
    MakeAttributeClasses();

constexpr std::array<std::string_view, 7> kEntities = {
    "&amp;", "&lt;", "&gt;", "&quot;", "&#9;", "&#10;", "&#13;"};

constexpr std::string_view kBlankReference = "&#32;";

char* Put(char* dest, std::string_view text) {
  if (text.empty()) return dest;
  std::memcpy(dest, text.data(), text.size());
  return dest + text.size();
}

// Sizes `out` for `bound` more bytes, lets `write` fill them from the old
// end, and cuts `out` back to what was written.
template <typename Write>
void AppendBounded(std::string& out, std::size_t bound, Write write) {
  const std::size_t start = out.size();
  out.resize(start + bound);
  char* const end = write(out.data() + start);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

// The reference that stands for one of the characters text escapes. A CR
// is written as a reference because a reader turns a raw CR (and CR LF)
// into LF.
std::string_view TextReference(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '\r':
      return "&#13;";
    default:
      return "&gt;";
  }
}

// True when the '>' at `i` ends "]]>", which character data must not hold:
// a document with it is not well-formed.
bool ClosesCDataEnd(const char* data, std::size_t i) {
  return i >= 2 && data[i - 1] == ']' && data[i - 2] == ']';
}

}  // namespace

char* WriteEscapedAttributeValue(char* dest, std::string_view value) {
  const std::size_t size = value.size();
  const char* const data = value.data();
  std::size_t runStart = 0;      // first byte not yet written
  std::size_t blanksBefore = 0;  // length of the blank run ending here
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char kind =
        kAttributeClasses[static_cast<unsigned char>(data[i])];
    if (kind == 0) {
      blanksBefore = 0;
      continue;
    }
    if (kind == 1) {
      const bool secondOfPair = (blanksBefore & 1) != 0;
      const bool atEdge = i == 0 || i + 1 == size;
      ++blanksBefore;
      // A plain blank stays part of the run.
      if (!secondOfPair && !atEdge) continue;
    } else {
      blanksBefore = 0;
    }
    dest = Put(dest, std::string_view(data + runStart, i - runStart));
    dest = Put(dest, kind == 1 ? kBlankReference : kEntities[kind - 2]);
    runStart = i + 1;
  }
  return Put(dest, std::string_view(data + runStart, size - runStart));
}

char* WriteEscapedText(char* dest, std::string_view text) {
  const std::size_t size = text.size();
  const char* const data = text.data();
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = data[i];
    if (c != '&' && c != '<' && c != '\r' &&
        !(c == '>' && ClosesCDataEnd(data, i))) {
      continue;
    }
    dest = Put(dest, std::string_view(data + runStart, i - runStart));
    dest = Put(dest, TextReference(c));
    runStart = i + 1;
  }
  return Put(dest, std::string_view(data + runStart, size - runStart));
}

void AppendEscapedAttributeValue(std::string& out, std::string_view value) {
  AppendBounded(
      out, kMaxAttributeExpansion * value.size(),
      [value](char* dest) { return WriteEscapedAttributeValue(dest, value); });
}

std::string EscapeAttributeValue(std::string_view value) {
  std::string out;
  AppendEscapedAttributeValue(out, value);
  return out;
}

void AppendEscapedText(std::string& out, std::string_view text) {
  AppendBounded(out, kMaxTextExpansion * text.size(),
                [text](char* dest) { return WriteEscapedText(dest, text); });
}

std::uint32_t CheckedTextSize(std::size_t size) {
  if (size > kMaxTextSize) throw std::length_error("XML text too long");
  return static_cast<std::uint32_t>(size);
}

std::uint32_t CheckedNameSize(std::size_t size) {
  if (size > kMaxNameSize) throw std::length_error("XML name too long");
  return static_cast<std::uint32_t>(size);
}

std::string& ReplaceAll(std::string& text, std::string_view search,
                        std::string_view replacement) {
  if (search.empty()) return text;
  std::size_t found = text.find(search);
  if (found == std::string::npos) return text;
  std::string result;
  result.reserve(text.size());
  std::size_t position = 0;
  while (found != std::string::npos) {
    result.append(text, position, found - position);
    result += replacement;
    position = found + search.size();
    found = text.find(search, position);
  }
  result.append(text, position, std::string::npos);
  text.swap(result);
  return text;
}

std::string MakeIndent(int depth) {
  return depth > 0 ? std::string(static_cast<std::size_t>(depth), '\t')
                   : std::string();
}

}  // namespace xmlu_800
