// The dataType the PMML document gives a field. Header-only and internal:
// the PMML writer and the model-file loader's field checks (which warn of
// values that the type will not hold) compile this one rule, and the
// library does not export it.
#ifndef TREEOUT_TREEOUT_PMML_PMML_DATA_TYPE_H_
#define TREEOUT_TREEOUT_PMML_PMML_DATA_TYPE_H_

#include <string_view>

#include "treeout/metadata/enums.h"
#include "treeout/metadata/variable.h"
#include "treeout/pmml/pmml_vocabulary.h"

namespace TreeOut_800 {

// "string", "double", "integer", "date", "dateDaysSince[1970]",
// "timeSeconds" or "dateTimeSecondsSince[1970]", by the field's storage, its
// date and time marks and its level: a constant of the vocabulary's text
// table.
inline std::string_view PMMLDataType(const mdt_800::Variable& field) {
  namespace T = pmml_texts;
  const global_800::StorageType storage = field.GetStorageType();
  if (storage == global_800::kString) return T::kString;
  if (storage != global_800::kNumeric) return T::kDouble;
  if (field.IsDate()) return T::kDate;
  if (field.IsStandardDate()) return T::kDateDaysSince1970;
  if (field.IsStandardTime()) return T::kTimeSeconds;
  if (field.IsStandardTimeStamp()) return T::kDateTimeSecondsSince1970;
  const global_800::MeasurementLevel level = field.GetMeasurementLevel();
  const bool categorical =
      level == global_800::kNominal || level == global_800::kOrdinal;
  if (field.IsIntegerVariable() && categorical) return T::kInteger;
  return T::kDouble;
}

}  // namespace TreeOut_800

#endif  // TREEOUT_TREEOUT_PMML_PMML_DATA_TYPE_H_
