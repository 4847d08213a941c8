// Number text written in place: the bytes of NumberToText into a buffer of
// the caller's, for writers that keep text in storage of their own. Internal
// to the library.
#ifndef TREEOUT_COMMON_NUMBER_CHARS_H_
#define TREEOUT_COMMON_NUMBER_CHARS_H_

#include <cstddef>

namespace KnTree_800 {

// The most bytes WriteNumberText writes.
inline constexpr std::size_t kMaxNumberTextSize = 32;

// Writes the bytes of NumberToText(value) ("%.15g", "C" locale) to `dest`
// and returns the end of what was written. Allocates nothing and reads no
// locale. REQUIRES: `dest` has room for kMaxNumberTextSize bytes.
char* WriteNumberText(char* dest, double value);

}  // namespace KnTree_800

#endif  // TREEOUT_COMMON_NUMBER_CHARS_H_
