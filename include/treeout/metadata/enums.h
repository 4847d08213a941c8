// Enumerations shared between the metadata classes and the writers.
#ifndef TREEOUT_METADATA_ENUMS_H_
#define TREEOUT_METADATA_ENUMS_H_

namespace global_800 {

// How a field's values are measured; nominal and ordinal are the categorical
// levels. A field may carry any integer here (a loader stores what it reads),
// so readers must treat values outside 0..2 as unknown.
enum MeasurementLevel : int {
  kNominal = 0,
  kOrdinal = 1,
  kContinuous = 2,
};

// How a field's values are stored. Any integer is storable; values other
// than 0 and 1 count as a plain number.
enum StorageType : int {
  kNumeric = 0,
  kString = 1,
};

}  // namespace global_800

#endif  // TREEOUT_METADATA_ENUMS_H_
