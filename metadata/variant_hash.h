// A hash of metadata values that agrees with Variant's equality, for the
// tables that find values without copying them (value labels, the PMML
// scoring forms' distinct values). Internal to the library.
#ifndef TREEOUT_METADATA_VARIANT_HASH_H_
#define TREEOUT_METADATA_VARIANT_HASH_H_

#include <cstddef>

#include "treeout/metadata/variant.h"

namespace mdt_800 {

// The hash of `value` in `hash`: values that Variant's equality holds equal
// hash alike (texts by their bytes, numbers that equal a long by that long,
// other numbers by their value). Seeded once per process, so that a model
// file cannot choose values that all meet in one place of a table. Runs of
// eight integer codes keep their order in one seeded place, so codes asked
// for in order share cache lines. False, with `hash` untouched, for the
// values that equal nothing (empty values and NaN).
bool HashVariant(const Variant& value, std::size_t& hash);

}  // namespace mdt_800

#endif  // TREEOUT_METADATA_VARIANT_HASH_H_
