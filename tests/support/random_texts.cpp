// Random field texts and their expected form in the documents.
#include "tests/support/random_texts.h"

#include <utility>

namespace treeout_test {

// Computes the text a document should show for arbitrary bytes, and fills synthetic models with
// random texts to try it on. ExpectedUtf8 decodes one sequence at a time and replaces what is not
// valid UTF-8 or not allowed in XML.
std::string ExpectedUtf8(std::string_view in) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  std::size_t i = 0;
  while (i < in.size()) {
    const auto lead = static_cast<unsigned char>(in[i]);
    if (lead < 0x80) {
      const bool xml =
          lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r';
      if (xml) {
        out += in[i];
      } else {
        out += kReplacement;
      }
      ++i;
      continue;
    }
    // A length still 0 after the tests below marks a byte that cannot start a sequence.
    std::size_t length = 0;
    std::uint32_t point = 0;
    std::uint32_t smallest = 0;
    if ((lead >> 5) == 0x6) {
      length = 2, point = lead & 0x1F, smallest = 0x80;
    } else if ((lead >> 4) == 0xE) {
      length = 3, point = lead & 0x0F, smallest = 0x800;
    } else if ((lead >> 3) == 0x1E) {
      length = 4, point = lead & 0x07, smallest = 0x10000;
    }
    // A sequence cut off by the end of the input is invalid.
    bool valid = length != 0 && i + length <= in.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(in[i + k]);
      valid = (next & 0xC0) == 0x80;
      point = (point << 6) | (next & 0x3F);
    }
    // Rejects overlong forms: C0 AF decodes to 0x2F, below the 0x80 that two bytes must reach.
    valid = valid && point >= smallest && point <= 0x10FFFF &&
            !(point >= 0xD800 && point <= 0xDFFF);
    if (valid && (point == 0xFFFE || point == 0xFFFF)) {
      out += kReplacement;
      // Well-formed but barred from XML, so the three bytes become a single U+FFFD.
      i += length;
    } else if (valid) {
      out.append(in.substr(i, length));
      i += length;
    } else {
      out += kReplacement;
      // Skips just one byte, so a lone E2 82 gives two replacements.
      ++i;
    }
  }
  return out;
}

treeout_synthetic::ModelTexts RandomTexts(TextSource& source,
                                          bool classification) {
  treeout_synthetic::ModelTexts texts;
  // Category counts by predictor index; 0 leaves a field without category texts.
  const int categories[] = {treeout_synthetic::kRegionCount, 0, 0,
                            treeout_synthetic::kChannelCount};
  for (int p = 0; p < treeout_synthetic::kPredictorCount; ++p) {
    treeout_synthetic::FieldTexts field;
    // The order of these draws decides which texts a seed gives.
    field.name = source.Next();
    field.label = source.Next();
    field.categories = source.Distinct(categories[p]);
    field.valueLabels = source.Many(p == treeout_synthetic::kAgeBand
                                        ? treeout_synthetic::kAgeBandCount
                                        : categories[p]);
    texts.predictors.push_back(std::move(field));
  }
  texts.target.name = source.Next();
  texts.target.label = source.Next();
  if (classification) {
    texts.target.categories = source.Distinct(treeout_synthetic::kTargetCount);
    texts.target.valueLabels = source.Many(treeout_synthetic::kTargetCount);
  }
  return texts;
}

}  // namespace treeout_test
