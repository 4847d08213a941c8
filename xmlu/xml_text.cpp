// Escaping for attribute values and text, in one scan per value.
//
// Attribute values are defined by eight replace-all passes in a fixed order
// (& < > " TAB LF CR, then each pair of blanks becomes " &#32;") followed by
// the rule that a blank at the start and then one at the end become "&#32;".
// The single-character passes never meet each other's output, so they act as
// a per-byte map. The pair pass takes blanks two by two from the start of
// each run, so inside a run the blanks at odd offsets become references; the
// end rules then catch a blank at the very start, or at the very end when it
// was left plain. AppendEscapedAttributeValue writes exactly those bytes while
// copying whole runs of ordinary characters at a time.
#include "xmlu/xml_text.h"

#include <array>
#include <cstddef>

namespace xmlu_800 {

namespace {

constexpr std::string_view kBlankReference = "&#32;";

// The replacement of each special byte of an attribute value; empty for
// ordinary bytes. The blank is marked with itself and handled apart.
constexpr std::array<std::string_view, 256> MakeAttributeTable() {
  std::array<std::string_view, 256> table{};
  table[static_cast<unsigned char>('&')] = "&amp;";
  table[static_cast<unsigned char>('<')] = "&lt;";
  table[static_cast<unsigned char>('>')] = "&gt;";
  table[static_cast<unsigned char>('"')] = "&quot;";
  table[static_cast<unsigned char>('\t')] = "&#9;";
  table[static_cast<unsigned char>('\n')] = "&#10;";
  table[static_cast<unsigned char>('\r')] = "&#13;";
  table[static_cast<unsigned char>(' ')] = " ";
  return table;
}

constexpr std::array<std::string_view, 256> kAttributeTable =
    MakeAttributeTable();

// Writes the blanks value[begin, end) of one run.
void AppendBlankRun(std::string& out, std::size_t begin, std::size_t end,
                    std::size_t size) {
  for (std::size_t i = begin; i < end; ++i) {
    const bool secondOfPair = ((i - begin) & 1) != 0;
    const bool atEdge = i == 0 || i + 1 == size;
    out += (secondOfPair || atEdge) ? kBlankReference : std::string_view(" ");
  }
}

}  // namespace

void AppendEscapedAttributeValue(std::string& out, std::string_view value) {
  const std::size_t size = value.size();
  const char* const data = value.data();
  std::size_t runStart = 0;  // first byte not yet written
  std::size_t i = 0;
  while (i < size) {
    const unsigned char c = static_cast<unsigned char>(data[i]);
    if (kAttributeTable[c].empty()) {
      ++i;
      continue;
    }
    if (c != ' ') {
      out.append(data + runStart, i - runStart);
      out += kAttributeTable[c];
      runStart = ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < size && data[end] == ' ') ++end;
    // A lone blank inside the value stays as it is and stays in the run.
    if (end - i == 1 && i != 0 && end != size) {
      i = end;
      continue;
    }
    out.append(data + runStart, i - runStart);
    AppendBlankRun(out, i, end, size);
    i = end;
    runStart = end;
  }
  out.append(data + runStart, size - runStart);
}

std::string EscapeAttributeValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  AppendEscapedAttributeValue(out, value);
  return out;
}

void AppendEscapedText(std::string& out, std::string_view text) {
  const std::size_t size = text.size();
  const char* const data = text.data();
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = data[i];
    if (c != '&' && c != '<') continue;
    out.append(data + runStart, i - runStart);
    out += c == '&' ? std::string_view("&amp;") : std::string_view("&lt;");
    runStart = i + 1;
  }
  out.append(data + runStart, size - runStart);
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
