// The reader of the "metadata" object: FIELDs with their VARIANT values,
// value labels and ENCODERs (encoding sets and items).
#include "host/model_loader_metadata.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "metadata/encoder.h"
#include "metadata/encoding_set.h"
#include "metadata/encoding_sets.h"
#include "metadata/enums.h"
#include "metadata/value.h"
#include "metadata/variable.h"
#include "metadata/variant.h"

namespace host::loader {

namespace {

// A string is text, a number or {"double": NUMBER} a double, {"long": N} a
// long, null an empty value.
mdt_800::Variant ReadVariant(const Json& value, const Place& place) {
  // A null reaches this reader only where it is an entry of a list or the "value" of an item,
  // since Object::Find hides null members. There it counts as a value of its own and not as
  // something left out.
  if (value.is_null()) return mdt_800::Variant();
  if (value.is_string()) {
    return mdt_800::Variant(value.get_ref<const std::string&>());
  }
  // Integers take this path too, so 5 becomes the double 5.0, and one above 2^53 may be rounded:
  // 9007199254740993 turns into 9007199254740992. The {"long": N} form goes through ReadInteger
  // and keeps every digit.
  if (value.is_number()) return mdt_800::Variant(value.get<double>());
  if (!value.is_object()) {
    FailType(value, place,
             "a value (a string, a number, {\"double\": ...}, {\"long\": ...} "
             "or null)");
  }
  const Object object(value, place, {"double", "long"});
  const Json* asDouble = object.Find("double");
  const Json* asLong = object.Find("long");
  // Find treats null as absent, so {"double": null, "long": 3} passes this test and is the long 3.
  if (asDouble != nullptr && asLong != nullptr) {
    Fail(place, "give one of \"double\" and \"long\", not both");
  }
  if (asDouble != nullptr) {
    // ReadNumber also takes the special spellings, so {"double": "inf"} is an infinite double,
    // while a bare "inf" was already returned above as text.
    return mdt_800::Variant(ReadNumber(*asDouble, Place(place, "double")));
  }
  if (asLong != nullptr) {
    const std::int64_t n = ReadInteger(
        *asLong, Place(place, "long"), std::numeric_limits<std::int64_t>::min(),
        std::numeric_limits<std::int64_t>::max());
    return mdt_800::Variant(static_cast<long>(n));
  }
  // Reached for {} and when the keys present hold only null. Fail never returns, so no value is
  // needed after it.
  Fail(place, "expected {\"double\": NUMBER} or {\"long\": INTEGER}");
}

// A VARIANT, or {"value": VARIANT, "inclusive": BOOL}.
mdt_800::EncodingItem ReadItem(const Json& value, const Place& place) {
  // The test looks at the raw keys, null included. An object such as {"double": 2} has neither key
  // and is read as a bare VARIANT, whereas {"inclusive": false} counts as an item, so that its
  // error names the missing "value" and not an unknown key.
  const bool itemForm = value.is_object() && (value.contains("value") ||
                                              value.contains("inclusive"));
  if (!itemForm) return mdt_800::EncodingItem(ReadVariant(value, place));
  const Object object(value, place, {"value", "inclusive"});
  // Has is used here and not Require, because {"value": null} is a proper item holding the empty
  // value and Require would refuse it. The check also guards the lookup below: operator[] on a
  // const Json must not be given an absent key.
  if (!object.Has("value")) {
    Fail(Place(place, "value"), "required key is missing");
  }
  return mdt_800::EncodingItem(
      ReadVariant(value["value"], Place(place, "value")),
      ReadBoolOr(object, "inclusive", true));
}

// Reads the items before it looks at which type was named, so a bad item is reported ahead of an
// unknown type. The four types differ only in the class built from the same item list; the caller
// owns the result.
std::unique_ptr<mdt_800::EncodingSet> ReadSet(const Json& value,
                                              const Place& place) {
  const Object object(value, place, {"type", "items"});
  const Place typePlace(place, "type");
  const std::string& type = ReadString(object.Require("type"), typePlace);
  // Kept as a named variable because the place of each item points to it as its parent.
  const Place itemsPlace(place, "items");
  const Json& itemsJson = ExpectArray(object.Require("items"), itemsPlace);
  std::vector<mdt_800::EncodingItem> items;
  items.reserve(itemsJson.size());
  for (std::size_t i = 0; i < itemsJson.size(); ++i) {
    items.push_back(ReadItem(itemsJson[i], Place(itemsPlace, i)));
  }
  if (type == "discrete") {
    return std::make_unique<mdt_800::DiscreteValues>(std::move(items));
  }
  if (type == "cutpoints") {
    return std::make_unique<mdt_800::CutPoints>(std::move(items));
  }
  if (type == "interval") {
    // The count must be settled before items[0] and items[1] are touched. With [1, 5] the ends are
    // 1 and 5; with [1] the message says "found 1".
    if (items.size() != 2) {
      Fail(itemsPlace,
           "an interval has exactly two items (left end, right "
           "end), found " +
               std::to_string(items.size()));
    }
    return std::make_unique<mdt_800::Interval>(items[0], items[1]);
  }
  if (type == "other") {
    return std::make_unique<mdt_800::EncodingSet>(std::move(items));
  }
  Fail(typePlace,
       "expected \"discrete\", \"cutpoints\", \"interval\" or "
       "\"other\", found " +
           QuoteString(object.Require("type")));
}

// An empty array gives an EncodingSets with nothing added. Each set is held by a unique_ptr until
// it has been read in full, so a fault inside it leaks nothing; after release() this function no
// longer frees it.
mdt_800::EncodingSets ReadSets(const Json& value, const Place& place) {
  ExpectArray(value, place);
  mdt_800::EncodingSets sets;
  for (std::size_t i = 0; i < value.size(); ++i) {
    sets.Add(ReadSet(value[i], Place(place, i)).release());
  }
  return sets;
}

std::unique_ptr<mdt_800::Encoder> ReadEncoder(const Json& value,
                                              const Place& place) {
  const Object object(value, place,
                      {"kind", "decode", "encodedValues", "missing"});
  // Two flags stand for three kinds: map is (true, false), plain is (false, false) and identity is
  // (false, true). The starting values are those of a map, which is therefore the kind when "kind"
  // is absent or null.
  bool isMap = true;
  bool isIdentity = false;
  if (const Json* kind = object.Find("kind")) {
    const Place kindPlace(place, "kind");
    const std::string& text = ReadString(*kind, kindPlace);
    if (text == "plain") {
      isMap = false;
    } else if (text == "identity") {
      isMap = false;
      isIdentity = true;
    } else if (text != "map") {
      Fail(kindPlace, "expected \"map\", \"plain\" or \"identity\", found " +
                          QuoteString(*kind));
    }
  }
  if (isIdentity) {
    // Every code decodes to itself, so there is no table to give.
    RejectKeys(object, {"decode", "encodedValues"},
               "an \"identity\" encoder decodes every code to itself and "
               "takes no decode table");
    // No value here means that "missing" was absent or null. An empty array is different: it gives
    // a MissingValues built from zero sets.
    std::optional<mdt_800::MissingValues> missing;
    if (const Json* sets = object.Find("missing")) {
      missing =
          mdt_800::MissingValues(ReadSets(*sets, Place(place, "missing")));
    }
    return std::make_unique<mdt_800::IdentityEncoder>(std::move(missing));
  }

  std::vector<mdt_800::DecodeEntry> entries;
  // Declared outside the block below because the derivation of codes further down also names
  // entries by it.
  const Place decodePlace(place, "decode");
  if (const Json* decode = object.Find("decode")) {
    ExpectArray(*decode, decodePlace);
    entries.reserve(decode->size());
    for (std::size_t i = 0; i < decode->size(); ++i) {
      const Place entryPlace(decodePlace, i);
      // An entry is a pair of a code and a list of sets: [2, [{"type": "discrete", "items":
      // ["a"]}]] gives the code 2.0 with one set. The code is a NUMBER, so 2.5 or "sysmis" is
      // accepted at this point; only a map without encodedValues asks for more.
      const Json& entry = ExpectTuple((*decode)[i], entryPlace, 2);
      mdt_800::DecodeEntry decoded;
      decoded.code = ReadNumber(entry[0], Place(entryPlace, std::size_t{0}));
      decoded.sets = ReadSets(entry[1], Place(entryPlace, std::size_t{1}));
      entries.push_back(std::move(decoded));
    }
  }

  std::optional<mdt_800::MissingValues> missing;
  if (const Json* sets = object.Find("missing")) {
    missing = mdt_800::MissingValues(ReadSets(*sets, Place(place, "missing")));
  }

  const Json* encoded = object.Find("encodedValues");
  if (!isMap) {
    // A null "encodedValues" counts as absent and is let through.
    if (encoded != nullptr) {
      Fail(Place(place, "encodedValues"),
           "a \"plain\" encoder has no encodedValues");
    }
    return std::make_unique<mdt_800::Encoder>(std::move(entries),
                                              std::move(missing));
  }
  // The codes of a map come from encodedValues when given, in its order, and otherwise from the
  // decode entries, one code per entry in the same order. With neither key the list is empty.
  std::vector<int> codes;
  if (encoded != nullptr) {
    const Place encodedPlace(place, "encodedValues");
    ExpectArray(*encoded, encodedPlace);
    codes.reserve(encoded->size());
    for (std::size_t i = 0; i < encoded->size(); ++i) {
      codes.push_back(ReadInt((*encoded)[i], Place(encodedPlace, i)));
    }
  } else {
    codes.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const double code = entries[i].code;
      // The range is tested before the cast below, since converting a double that does not fit an
      // int is undefined. 2.0 passes and becomes 2; 2.5 fails as its floor is 2; 2147483648 and
      // the infinities equal their floor but fail the range; a NaN fails because it never equals
      // itself.
      const bool whole = std::floor(code) == code &&
                         code >= static_cast<double>(kInt32Min) &&
                         code <= static_cast<double>(kInt32Max);
      if (!whole) {
        // Built only on failure, and named because the place passed to Fail points to it.
        const Place entryPlace(decodePlace, i);
        Fail(Place(entryPlace, std::size_t{0}),
             "code " + Number(code) +
                 " is not a whole int32 number, so the encoder needs "
                 "encodedValues");
      }
      codes.push_back(static_cast<int>(code));
    }
  }
  // The codes were copied out of the entries above, so the entries can now be moved from.
  return std::make_unique<mdt_800::MapEncoder>(
      std::move(entries), std::move(codes), std::move(missing));
}

// "nominal", "ordinal", "continuous" or any int32.
global_800::MeasurementLevel ReadLevel(const Json& value, const Place& place) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (text == "nominal") return global_800::kNominal;
    if (text == "ordinal") return global_800::kOrdinal;
    if (text == "continuous") return global_800::kContinuous;
    Fail(place,
         "expected \"nominal\", \"ordinal\", \"continuous\" or an "
         "integer, found " +
             QuoteString(value));
  }
  // Checked here so that the message lists the names as well as the integer form. 2.0 is refused,
  // being a floating-point number in JSON terms, while 3000000000 passes here and is then refused
  // by ReadInt as no int32.
  if (!value.is_number_integer()) {
    FailType(value, place,
             "\"nominal\", \"ordinal\", \"continuous\" or an integer");
  }
  return static_cast<global_800::MeasurementLevel>(ReadInt(value, place));
}

// "numeric", "string" or any int32.
global_800::StorageType ReadStorage(const Json& value, const Place& place) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (text == "numeric") return global_800::kNumeric;
    if (text == "string") return global_800::kString;
    Fail(place, "expected \"numeric\", \"string\" or an integer, found " +
                    QuoteString(value));
  }
  // Same split as in ReadLevel: a string must be one of the names, and a number must be written as
  // an integer, so 1.0 is refused.
  if (!value.is_number_integer()) {
    FailType(value, place, "\"numeric\", \"string\" or an integer");
  }
  return static_cast<global_800::StorageType>(ReadInt(value, place));
}

// The setters for label, level and storage are called only when the key holds a value, so
// otherwise the Variable keeps what its constructor gave it. The boolean flags and the flag index
// are set in every case, to false and -1 when absent or null.
mdt_800::Variable ReadField(const Json& value, const Place& place) {
  const Object object(
      value, place,
      {"name", "label", "level", "storage", "isDate", "isStandardDate",
       "isStandardTime", "isStandardTimeStamp", "isInteger", "isFlag",
       "flagTrueValueIndex", "values", "valueLabels", "encoder"});
  mdt_800::Variable field(
      ReadString(object.Require("name"), Place(place, "name")));
  if (const Json* label = object.Find("label")) {
    field.SetLabel(ReadString(*label, Place(place, "label")));
  }
  if (const Json* level = object.Find("level")) {
    field.SetMeasurementLevel(ReadLevel(*level, Place(place, "level")));
  }
  if (const Json* storage = object.Find("storage")) {
    field.SetStorageType(ReadStorage(*storage, Place(place, "storage")));
  }
  field.SetIsDate(ReadBoolOr(object, "isDate", false));
  field.SetIsStandardDate(ReadBoolOr(object, "isStandardDate", false));
  field.SetIsStandardTime(ReadBoolOr(object, "isStandardTime", false));
  field.SetIsStandardTimeStamp(
      ReadBoolOr(object, "isStandardTimeStamp", false));
  field.SetIsIntegerVariable(ReadBoolOr(object, "isInteger", false));
  field.SetIsFlag(ReadBoolOr(object, "isFlag", false));
  field.SetFlagTrueValueIndex(ReadIntOr(object, "flagTrueValueIndex", -1));

  // An empty array still calls SetValues, with an empty list; an absent or null key does not call
  // it.
  if (const Json* values = object.Find("values")) {
    const Place valuesPlace(place, "values");
    ExpectArray(*values, valuesPlace);
    std::vector<mdt_800::Value> listed;
    listed.reserve(values->size());
    for (std::size_t i = 0; i < values->size(); ++i) {
      listed.emplace_back(ReadVariant((*values)[i], Place(valuesPlace, i)));
    }
    field.SetValues(std::move(listed));
  }
  if (const Json* labels = object.Find("valueLabels")) {
    const Place labelsPlace(place, "valueLabels");
    ExpectArray(*labels, labelsPlace);
    for (std::size_t i = 0; i < labels->size(); ++i) {
      const Place pairPlace(labelsPlace, i);
      const Json& pair = ExpectTuple((*labels)[i], pairPlace, 2);
      // Read into a variable before the call below, because the order in which arguments are
      // evaluated is not fixed. This way a pair with both parts bad reports the value first.
      mdt_800::Variant v =
          ReadVariant(pair[0], Place(pairPlace, std::size_t{0}));
      field.AddValueLabel(
          std::move(v), ReadString(pair[1], Place(pairPlace, std::size_t{1})));
    }
  }
  if (const Json* encoder = object.Find("encoder")) {
    // The encoder is complete before release() gives up its ownership, so a fault while reading it
    // frees whatever was built.
    field.SetEncoding(ReadEncoder(*encoder, Place(place, "encoder")).release());
  }
  return field;
}

// Gives no value for a key that is absent or null; a field that is present but faulty still
// throws.
std::optional<mdt_800::Variable> ReadFieldOr(const Object& object,
                                             const char* key) {
  const Json* member = object.Find(key);
  if (member == nullptr) return std::nullopt;
  return ReadField(*member, Place(object.place(), key));
}

}  // namespace

// Members are read in a fixed order (version, predictors, target, then the two weights), which
// decides the fault reported when there are several. ReadModel hands the result to ReadTree, so
// this must succeed before the tree is read.
std::unique_ptr<mdt_800::ModelMetadata> ReadMetadata(const Json& value,
                                                     const Place& place) {
  const Object object(
      value, place,
      {"version", "predictors", "target", "frequencyWeight", "caseWeight"});
  const Version version = ReadVersionOr(object);
  const Place predictorsPlace(place, "predictors");
  const Json& predictorsJson =
      ExpectArray(object.Require("predictors"), predictorsPlace);
  std::vector<mdt_800::Variable> predictors;
  predictors.reserve(predictorsJson.size());
  // The file's order is kept, so a predictor's position in the array is its position in the
  // vector.
  for (std::size_t i = 0; i < predictorsJson.size(); ++i) {
    predictors.push_back(
        ReadField(predictorsJson[i], Place(predictorsPlace, i)));
  }
  // The temporary Place lasts until the end of the full statement, so it outlives the places
  // ReadField makes below it.
  mdt_800::Variable target =
      ReadField(object.Require("target"), Place(place, "target"));
  std::optional<mdt_800::Variable> frequency =
      ReadFieldOr(object, "frequencyWeight");
  std::optional<mdt_800::Variable> caseWeight =
      ReadFieldOr(object, "caseWeight");
  return std::make_unique<mdt_800::ModelMetadata>(
      std::move(predictors), std::move(target), std::move(frequency),
      std::move(caseWeight), version.major, version.minor, version.revision);
}

}  // namespace host::loader
