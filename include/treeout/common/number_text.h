// The one routine that turns numbers into document text.
#ifndef TREEOUT_COMMON_NUMBER_TEXT_H_
#define TREEOUT_COMMON_NUMBER_TEXT_H_

#include <string>

#include "treeout/common/export.h"

namespace KnTree_800 {

// Returns `value` formatted with the printf `format` ("%.15g" when null).
// With `keepLocale` false the text is what printf gives under the "C" locale,
// without reading or changing any locale, so it is safe on any thread. With
// `keepLocale` true the current locale applies.
TREEOUT_EXPORT std::string NumberToText(double value, bool keepLocale = false,
                                        const char* format = nullptr);

// Appends NumberToText(value) ("%.15g", "C" locale) to `out` without a
// temporary string.
TREEOUT_EXPORT void AppendNumberText(std::string& out, double value);

}  // namespace KnTree_800

#endif  // TREEOUT_COMMON_NUMBER_TEXT_H_
