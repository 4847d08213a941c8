// Number text that reads back as the very same double, for the split values
// a scoring engine compares records with.
#ifndef TREEOUT_COMMON_ROUND_TRIP_NUMBER_TEXT_H_
#define TREEOUT_COMMON_ROUND_TRIP_NUMBER_TEXT_H_

#include <string>

namespace KnTree_800 {

// The "%.15g" text of `value` ("C" locale) when it reads back as `value`,
// else the "%.16g" text when that does, else the "%.17g" text, which always
// does. So a value that NumberToText writes exactly keeps that text, and
// every other value gets the fewest digits that keep it. Infinities and NaN
// are written as NumberToText writes them. Reads no locale.
std::string RoundTripNumberText(double value);

}  // namespace KnTree_800

#endif  // TREEOUT_COMMON_ROUND_TRIP_NUMBER_TEXT_H_
