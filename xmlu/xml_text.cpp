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
//
// Repairing as the escaping goes gives what the conversion of the escaped
// text would give when it reads UTF-8: escaping changes only ASCII bytes,
// which no multi-byte sequence holds, into ASCII, and every value is
// written between ASCII markup, so a sequence that is cut off at the end
// of a value is cut off in the document too.
#include "xmlu/xml_text.h"

#include <array>
#include <cstring>
#include <stdexcept>

#include "xmlu/copy_bytes.h"
#include "xmlu/utf8_check.h"

namespace xmlu_800 {

namespace {

// Per-byte classes of values and texts: 0 ordinary, kBlank, kControl (a C0
// control XML cannot hold), kHigh (a byte of a multi-byte sequence), kText
// (a character text escapes), else the index of the entity in kEntities
// plus kFirstEntity.
constexpr unsigned char kBlank = 1;
constexpr unsigned char kControl = 9;
constexpr unsigned char kHigh = 10;
constexpr unsigned char kText = 11;
constexpr unsigned char kFirstEntity = 2;

using ByteClasses = std::array<unsigned char, 256>;

// The classes of an attribute value; with `repair`, controls and bytes of
// multi-byte sequences are told apart too.
constexpr ByteClasses MakeAttributeClasses(bool repair = false) {
  ByteClasses table{};
  if (repair) {
    for (int c = 0; c < 0x20; ++c) table[c] = kControl;
    for (int c = 0x80; c < 0x100; ++c) table[c] = kHigh;
  }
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

constexpr ByteClasses kAttributeClasses = MakeAttributeClasses();
constexpr ByteClasses kRepairingAttributeClasses = MakeAttributeClasses(true);

// The classes of a text: "&", "<", CR and ">" are escaped (">" only after
// "]]"); with `repair` as for attribute values, TAB and LF passing.
constexpr ByteClasses MakeTextClasses(bool repair) {
  ByteClasses table{};
  if (repair) {
    for (int c = 0; c < 0x20; ++c) table[c] = kControl;
    for (int c = 0x80; c < 0x100; ++c) table[c] = kHigh;
    table[static_cast<unsigned char>('\t')] = 0;
    table[static_cast<unsigned char>('\n')] = 0;
  }
  for (const char c : {'&', '<', '\r', '>'}) {
    table[static_cast<unsigned char>(c)] = kText;
  }
  return table;
}

constexpr ByteClasses kTextClasses = MakeTextClasses(false);
constexpr ByteClasses kRepairingTextClasses = MakeTextClasses(true);

constexpr std::array<std::string_view, 7> kEntities = {
    "&amp;", "&lt;", "&gt;", "&quot;", "&#9;", "&#10;", "&#13;"};

constexpr std::string_view kBlankReference = "&#32;";

char* Put(char* dest, std::string_view text) {
  CopyBytes(dest, text.data(), text.size());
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

// Decides the byte at `i` of class kControl or kHigh: true, with the bytes
// written or skipped, when it ends the run before it (U+FFFD for `replaced`
// bytes); false with `i` past a multi-byte character that passes.
bool RepairAt(const char* data, std::size_t size, std::size_t& i,
              unsigned char kind, std::size_t& replaced) {
  if (kind == kControl) {
    replaced = 1;
    return true;
  }
  std::size_t length = 0;
  replaced = ReplacedBytes(reinterpret_cast<const unsigned char*>(data + i),
                           size - i, length);
  if (replaced != 0) return true;
  i += length;
  return false;
}

template <bool kRepair>
char* EscapeAttributeValue(char* dest, std::string_view value) {
  const ByteClasses& classes =
      kRepair ? kRepairingAttributeClasses : kAttributeClasses;
  const std::size_t size = value.size();
  const char* const data = value.data();
  std::size_t runStart = 0;      // first byte not yet written
  std::size_t blanksBefore = 0;  // length of the blank run ending here
  std::size_t i = 0;
  while (i < size) {
    const unsigned char kind = classes[static_cast<unsigned char>(data[i])];
    if (kind == 0) {
      blanksBefore = 0;
      ++i;
      continue;
    }
    std::string_view replacement;
    std::size_t replaced = 1;
    if (kind == kBlank) {
      const bool secondOfPair = (blanksBefore & 1) != 0;
      const bool atEdge = i == 0 || i + 1 == size;
      ++blanksBefore;
      // A plain blank stays part of the run.
      if (!secondOfPair && !atEdge) {
        ++i;
        continue;
      }
      replacement = kBlankReference;
    } else {
      blanksBefore = 0;
      if (kRepair && (kind == kControl || kind == kHigh)) {
        if (!RepairAt(data, size, i, kind, replaced)) continue;
        replacement = std::string_view(kReplacementCharacter, kReplacementSize);
      } else {
        replacement = kEntities[kind - kFirstEntity];
      }
    }
    dest = Put(dest, std::string_view(data + runStart, i - runStart));
    dest = Put(dest, replacement);
    i += replaced;
    runStart = i;
  }
  return Put(dest, std::string_view(data + runStart, size - runStart));
}

template <bool kRepair>
char* EscapeText(char* dest, std::string_view text) {
  const ByteClasses& classes = kRepair ? kRepairingTextClasses : kTextClasses;
  const std::size_t size = text.size();
  const char* const data = text.data();
  std::size_t runStart = 0;
  std::size_t i = 0;
  while (i < size) {
    const char c = data[i];
    const unsigned char kind = classes[static_cast<unsigned char>(c)];
    if (kind == 0 || (c == '>' && !ClosesCDataEnd(data, i))) {
      ++i;
      continue;
    }
    std::string_view replacement;
    std::size_t replaced = 1;
    if (kRepair && kind != kText) {
      if (!RepairAt(data, size, i, kind, replaced)) continue;
      replacement = std::string_view(kReplacementCharacter, kReplacementSize);
    } else {
      replacement = TextReference(c);
    }
    dest = Put(dest, std::string_view(data + runStart, i - runStart));
    dest = Put(dest, replacement);
    i += replaced;
    runStart = i;
  }
  return Put(dest, std::string_view(data + runStart, size - runStart));
}

}  // namespace

char* WriteEscapedAttributeValue(char* dest, std::string_view value,
                                 bool repair) {
  return repair ? EscapeAttributeValue<true>(dest, value)
                : EscapeAttributeValue<false>(dest, value);
}

char* WriteEscapedText(char* dest, std::string_view text, bool repair) {
  return repair ? EscapeText<true>(dest, text) : EscapeText<false>(dest, text);
}

char* WriteRepaired(char* dest, std::string_view text) {
  const auto* const data = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t runStart = 0;
  std::size_t i = 0;
  while (i < size) {
    std::size_t replaced = 0;
    if (data[i] < 0x80) {
      if (IsXmlAscii(data[i])) {
        ++i;
        continue;
      }
      replaced = 1;
    } else {
      std::size_t length = 0;
      replaced = ReplacedBytes(data + i, size - i, length);
      if (replaced == 0) {
        i += length;
        continue;
      }
    }
    dest = Put(dest, text.substr(runStart, i - runStart));
    dest = Put(dest, std::string_view(kReplacementCharacter, kReplacementSize));
    i += replaced;
    runStart = i;
  }
  return Put(dest, text.substr(runStart));
}

void AppendEscapedAttributeValue(std::string& out, std::string_view value,
                                 bool repair) {
  AppendBounded(out, kMaxAttributeExpansion * value.size(),
                [value, repair](char* dest) {
                  return WriteEscapedAttributeValue(dest, value, repair);
                });
}

std::string EscapeAttributeValue(std::string_view value) {
  std::string out;
  AppendEscapedAttributeValue(out, value);
  return out;
}

void AppendEscapedText(std::string& out, std::string_view text, bool repair) {
  AppendBounded(out, kMaxTextExpansion * text.size(),
                [text, repair](char* dest) {
                  return WriteEscapedText(dest, text, repair);
                });
}

void ThrowTooLong() { throw std::length_error("XML text too long"); }

bool IsPlainText(std::string_view text) {
  const auto* const data = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  if (size == 0) return true;
  if (data[0] == ' ' || data[size - 1] == ' ') return false;
  for (std::size_t i = 0; i < size;) {
    const unsigned char byte = data[i];
    if (byte >= 0x80) {
      std::size_t length = 0;
      if (ReplacedBytes(data + i, size - i, length) != 0) return false;
      i += length;
      continue;
    }
    const bool special = byte < 0x20 || byte == '&' || byte == '<' ||
                         byte == '>' || byte == '"' ||
                         (byte == ' ' && data[i + 1] == ' ');
    if (special) return false;
    ++i;
  }
  return true;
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
