// Numbers and shares as the tree's picture and page show them: rounded for
// reading, never for scoring (the PMML document keeps the exact values).
#ifndef TREEOUT_CMD_VIEW_READING_TEXT_H_
#define TREEOUT_CMD_VIEW_READING_TEXT_H_

#include <optional>
#include <string>
#include <string_view>

namespace cmd {

// `value` with 4 significant digits, its whole part kept whole: 28.079 ->
// "28.08", 0.012345 -> "0.01235", 123456.7 -> "123457"; below 0.0001 and
// from 1e15 on in exponent form ("1.235e-05" -> "1.235e-5"). Infinities
// and NaN as the documents spell them ("inf", "-inf", "nan").
std::string ReadingNumber(double value);

// `text` read as a whole number text ("28.079", "1e5", "inf"), or nothing.
std::optional<double> ParseNumber(std::string_view text);

// `share`, a fraction of 1, as a percentage with one decimal, a trailing
// ".0" dropped: 0.224 -> "22.4%", 1 -> "100%", 0.5 -> "50%"; a share above
// 0 that would read "0%" is "<0.1%".
std::string PercentText(double share);

}  // namespace cmd

#endif  // TREEOUT_CMD_VIEW_READING_TEXT_H_
