// The model checks of the fields: what the PMML document writes of each
// field (its name, its optype, its dataType and the values it lists)
// against what the schema and a strict consumer of the document accept.
// The texts are compared as the documents write them, so two values that
// differ in the file but not in the document count as one. Internal to the
// loader, which knows the places (model_warnings.h has the tree's checks).
#ifndef TREEOUT_LOADER_MODEL_FIELD_CHECKS_H_
#define TREEOUT_LOADER_MODEL_FIELD_CHECKS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mdt_800 {
class ModelMetadata;
class Variable;
class Variant;
}  // namespace mdt_800

namespace host {

// `text` as the documents write it: each byte that is not part of a UTF-8
// character, and each character XML cannot hold (a C0 control other than
// TAB, LF and CR; U+FFFE; U+FFFF), becomes U+FFFD.
std::string WrittenText(std::string_view text);

// A value as a PMML DataField writes it: the number text ("%.15g") of a
// double, the digits of a long, a text as WrittenText writes it; empty for
// an empty value.
std::string WrittenValue(const mdt_800::Variant& value);

// `value` in the digits that tell it apart from every other double: a
// whole number in full, any other in the shortest text that reads back as
// it; infinities and NaN as the documents write them. For texts that
// compare numbers the documents write alike.
std::string ExactNumberText(double value);

// The PMML dataType of `field`: "string", "double", "integer", "date",
// "dateDaysSince[1970]", "timeSeconds" or "dateTimeSecondsSince[1970]";
// the writer's own rule (treeout/pmml/pmml_data_type.h).
std::string_view PmmlDataType(const mdt_800::Variable& field);

// True when `text` is a value of PMML dataType `dataType`: any text is a
// "string"; a decimal number with an optional sign, fraction and exponent
// (or "NaN", "INF", "-INF") a "double"; digits with an optional sign an
// "integer" and a count of days or seconds; YYYY-MM-DD with an optional
// time zone a "date". Blanks around a value are not allowed.
bool FitsDataType(std::string_view dataType, std::string_view text);

// FitsDataType(dataType, NumberToText(value)), without making the text.
bool NumberFitsDataType(std::string_view dataType, double value);

// What a field is in the model, which decides what the PMML document
// writes of it: a weight lists no categories.
enum class FieldRole : std::uint8_t { kPredictor, kTarget, kWeight };

// Where in a field a finding is.
enum class FieldPart : std::uint8_t {
  kField,  // the field itself
  kLevel,
  kDecode,   // index: the decode entry
  kValues,   // index: the value
  kMissing,  // index: the set of the user-missing values
};

struct FieldFinding {
  FieldPart part;
  std::size_t index;
  std::string text;
};

// What the file gives of a field that the checks need beyond the field
// itself: the code of each decode entry, in the order of the entries.
struct FieldLayout {
  std::vector<double> decodeCodes;
};

// The checks of one field, whose role is `role` and whose decode entries
// `layout` lists. `targetCategories` is the number of categories of the
// target's statistics at the root (its category codes are 0 up to it), for
// the target. Appends to `findings`: a level outside 0 .. 2 (optype
// "UNKNOWN"); a value the field declares (decoded, listed in "values", or
// user-missing) that does not fit the field's PMML dataType; two category
// values, or two user-missing values, that are written alike; a user-missing
// value that is also a category value. At most one finding of each kind per
// field, at its first place, counting the others.
void CheckField(const mdt_800::Variable& field, FieldRole role,
                const FieldLayout& layout, int targetCategories,
                std::vector<FieldFinding>& findings);

// The checks of the names the PMML document gives the fields and the target's
// outputs. Field i is the i-th DataField: the predictors, the target, then
// the frequency and case weights when present; `fieldPlaces[i]` spells its
// place, for the texts. `targetCategories` as for CheckField. Appends to
// `nameTexts[i]` (sized to the fields) the findings at field i's name: an
// empty name; a name written like an earlier field's; the target's category
// written like the target's name, so that two OutputFields share a name; a
// name written like an OutputField of the target.
void CheckFieldNames(const mdt_800::ModelMetadata& metadata,
                     const std::vector<std::string>& fieldPlaces,
                     int targetCategories,
                     std::vector<std::vector<std::string>>& nameTexts);

}  // namespace host

#endif  // TREEOUT_LOADER_MODEL_FIELD_CHECKS_H_
