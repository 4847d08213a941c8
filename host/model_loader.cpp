// The model-file loader. A model file is one JSON object
//
//   {"treeoutModel": 1, "metadata": {...}, "tree": {...}}
//
// whose keys, defaults and checks are those of the model-file contract of
// the examples folder. The text is parsed into a DOM (nlohmann's parser and
// its DOM destructor are both iterative), then walked: the metadata and the
// settings directly, the nodes through an explicit stack, so a chain of any
// depth costs heap, not stack. Places in the document are kept as a chain of
// small records and spelled as a path ("tree.root.children[1].id") only
// when an error is reported.
#include "host/model_loader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/number_text.h"
#include "host/message_text.h"
#include "host/model_warnings.h"
#include "host/settings_factory.h"
#include "metadata/encoder.h"
#include "metadata/encoding_set.h"
#include "metadata/encoding_sets.h"
#include "metadata/value.h"
#include "metadata/variable.h"
#include "metadata/variant.h"
#include "tree/alg_settings.h"
#include "tree/cart_settings.h"
#include "tree/chaid_settings.h"
#include "tree/core_settings.h"
#include "tree/n_split_rule.h"
#include "tree/o_split_rule.h"
#include "tree/priors.h"
#include "tree/quest_settings.h"
#include "tree/split_rule.h"
#include "tree/validation_spec.h"
#include "tree/value_set.h"
#include "tree/variable_settings.h"

namespace host {

namespace {

using Json = nlohmann::json;

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Branch-map entries that a model may hold beyond the codes its file lists.
// A nominal branch of one large code would otherwise make a map of billions
// of entries out of a few bytes of input.
constexpr std::size_t kMaxSparseMapEntries = std::size_t{1} << 24;

// Branches that the split rules of a model may reach beyond the entries
// that list them. The writers visit every branch up to the highest number a
// rule names, so one large missingBranch, map entry or cut branch would
// otherwise cost billions of steps, and the largest int has no branch count.
constexpr std::int64_t kMaxUnlistedBranches = std::int64_t{1} << 24;

// A place in the document: a key, an index or a key with an index below a
// parent place. Spelled only when an error is reported.
class Place {
 public:
  // The document itself.
  Place() = default;
  Place(const Place& parent, const char* key) : parent_(&parent), key_(key) {}
  Place(const Place& parent, std::size_t index)
      : parent_(&parent), index_(index) {}
  Place(const Place& parent, const char* key, std::size_t index)
      : parent_(&parent), key_(key), index_(index) {}

  // The path from the top, e.g. "tree.root.children[1].splits[0]". Keys
  // from the file are escaped and cut as quoted input is, and a path deeper
  // than kMaxSpelledLevels shows its first and last levels only, so the
  // path is always one short line.
  std::string Spell() const {
    std::vector<const Place*> chain;
    for (const Place* p = this; p != nullptr; p = p->parent_)
      chain.push_back(p);
    if (chain.size() == 1) return "(top level)";
    std::string path;
    const std::size_t levels = chain.size();
    const std::size_t shown = std::min(levels, kMaxSpelledLevels);
    const std::size_t head = shown / 2;
    for (std::size_t n = 0; n < levels; ++n) {
      if (n == head && levels > shown) {
        const std::size_t skipped = levels - shown;
        path += ".(" + std::to_string(skipped) + " levels left out)";
        n += skipped - 1;
        continue;
      }
      chain[levels - 1 - n]->AppendTo(path);
    }
    return path.empty() ? "(top level)" : path;
  }

 private:
  static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);
  // Levels beyond it are left out of the middle of a spelled path.
  static constexpr std::size_t kMaxSpelledLevels = 12;

  void AppendTo(std::string& path) const {
    if (key_ != nullptr) {
      if (!path.empty()) path += '.';
      path += EscapeInput(key_);
    }
    if (index_ != kNoIndex) {
      path += '[';
      path += std::to_string(index_);
      path += ']';
    }
  }

  const Place* parent_ = nullptr;
  const char* key_ = nullptr;  // null for an index alone
  std::size_t index_ = kNoIndex;
};

// What the walk throws when the model is bad; caught by LoadModel only.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const Place& place, const std::string& message) {
  throw LoadError(place.Spell() + ": " + message);
}

std::string Number(double value) { return KnTree_800::NumberToText(value); }

// A short description of a JSON value for messages.
std::string Describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "the number " + value.dump();
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "an unexpected value";
  }
}

// A JSON string quoted for a message.
std::string QuoteString(const Json& value) {
  return QuoteJsonString(value.get_ref<const std::string&>());
}

[[noreturn]] void FailType(const Json& value, const Place& place,
                           const char* expected) {
  Fail(place,
       std::string("expected ") + expected + ", found " + Describe(value));
}

// One JSON object whose keys have been checked against the keys it may
// hold. Lookups treat null as absent.
class Object {
 public:
  Object(const Json& value, const Place& place,
         std::initializer_list<const char*> keys)
      : value_(value), place_(place) {
    if (!value.is_object()) FailType(value, place, "an object");
    for (const auto& member : value.items()) {
      bool known = false;
      for (const char* key : keys) known = known || member.key() == key;
      if (!known) {
        // The key lives in the DOM, which outlives the error text.
        const Place where(place, member.key().c_str());
        Fail(where, "unknown key");
      }
    }
  }

  // The member `key`, or null when it is absent or null.
  const Json* Find(const char* key) const {
    const auto it = value_.find(key);
    if (it == value_.end() || it->is_null()) return nullptr;
    return &*it;
  }
  // True when the key is present, even with null.
  bool Has(const char* key) const { return value_.contains(key); }
  // The member `key`. Fails when it is absent or null.
  const Json& Require(const char* key) const {
    const Json* member = Find(key);
    if (member == nullptr) Fail(Place(place_, key), "required key is missing");
    return *member;
  }
  const Place& place() const { return place_; }

 private:
  const Json& value_;
  const Place& place_;
};

const Json& ExpectArray(const Json& value, const Place& place) {
  if (!value.is_array()) FailType(value, place, "an array");
  return value;
}

// An array of exactly `size` entries.
const Json& ExpectTuple(const Json& value, const Place& place,
                        std::size_t size) {
  ExpectArray(value, place);
  if (value.size() != size) {
    Fail(place, "expected an array of " + CountOf(size, "entry", "entries") +
                    ", found " + std::to_string(value.size()));
  }
  return value;
}

std::int64_t ReadInteger(const Json& value, const Place& place,
                         std::int64_t lowest, std::int64_t highest) {
  if (!value.is_number_integer()) FailType(value, place, "an integer");
  bool inRange = false;
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    inRange = highest >= 0 && u <= static_cast<std::uint64_t>(highest);
  } else {
    const auto i = value.get<std::int64_t>();
    inRange = i >= lowest && i <= highest;
  }
  if (!inRange) {
    Fail(place, value.dump() + " is outside the range " +
                    std::to_string(lowest) + " .. " + std::to_string(highest));
  }
  return value.get<std::int64_t>();
}

int ReadInt(const Json& value, const Place& place) {
  return static_cast<int>(ReadInteger(value, place, kInt32Min, kInt32Max));
}

int ReadIntOr(const Object& object, const char* key, int fallback) {
  const Json* member = object.Find(key);
  return member == nullptr ? fallback
                           : ReadInt(*member, Place(object.place(), key));
}

// A JSON number, or "inf", "-inf", "nan" (positive quiet NaN) or "sysmis".
double ReadNumber(const Json& value, const Place& place) {
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (text == "inf") return std::numeric_limits<double>::infinity();
    if (text == "-inf") return -std::numeric_limits<double>::infinity();
    if (text == "nan") {
      return std::copysign(std::numeric_limits<double>::quiet_NaN(), 1.0);
    }
    if (text == "sysmis") return tree_800::SystemMissingValue();
    Fail(place,
         "expected a number, \"inf\", \"-inf\", \"nan\" or \"sysmis\", "
         "found the string " +
             QuoteString(value));
  }
  FailType(value, place, "a number");
}

double ReadNumberOr(const Object& object, const char* key, double fallback) {
  const Json* member = object.Find(key);
  return member == nullptr ? fallback
                           : ReadNumber(*member, Place(object.place(), key));
}

std::vector<double> ReadNumbers(const Json& value, const Place& place) {
  ExpectArray(value, place);
  std::vector<double> numbers;
  numbers.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    numbers.push_back(ReadNumber(value[i], Place(place, i)));
  }
  return numbers;
}

bool ReadBool(const Json& value, const Place& place) {
  if (!value.is_boolean()) FailType(value, place, "true or false");
  return value.get<bool>();
}

bool ReadBoolOr(const Object& object, const char* key, bool fallback) {
  const Json* member = object.Find(key);
  return member == nullptr ? fallback
                           : ReadBool(*member, Place(object.place(), key));
}

const std::string& ReadString(const Json& value, const Place& place) {
  if (!value.is_string()) FailType(value, place, "a string");
  return value.get_ref<const std::string&>();
}

// Fails at the first of `keys` that `object` holds (not null), for `why`.
void RejectKeys(const Object& object, std::initializer_list<const char*> keys,
                const char* why) {
  for (const char* key : keys) {
    if (object.Find(key) != nullptr) Fail(Place(object.place(), key), why);
  }
}

// [major, minor, revision]; each an int32.
struct Version {
  int major = 1;
  int minor = 0;
  int revision = 0;
};

Version ReadVersionOr(const Object& object) {
  const Json* member = object.Find("version");
  if (member == nullptr) return Version{};
  const Place place(object.place(), "version");
  ExpectTuple(*member, place, 3);
  return Version{ReadInt((*member)[0], Place(place, std::size_t{0})),
                 ReadInt((*member)[1], Place(place, std::size_t{1})),
                 ReadInt((*member)[2], Place(place, std::size_t{2}))};
}

// ---------------------------------------------------------------------------
// Metadata.

// A string is text, a number or {"double": NUMBER} a double, {"long": N} a
// long, null an empty value.
mdt_800::Variant ReadVariant(const Json& value, const Place& place) {
  if (value.is_null()) return mdt_800::Variant();
  if (value.is_string()) {
    return mdt_800::Variant(value.get_ref<const std::string&>());
  }
  if (value.is_number()) return mdt_800::Variant(value.get<double>());
  if (!value.is_object()) {
    FailType(value, place,
             "a value (a string, a number, {\"double\": ...}, {\"long\": ...} "
             "or null)");
  }
  const Object object(value, place, {"double", "long"});
  const Json* asDouble = object.Find("double");
  const Json* asLong = object.Find("long");
  if (asDouble != nullptr && asLong != nullptr) {
    Fail(place, "give one of \"double\" and \"long\", not both");
  }
  if (asDouble != nullptr) {
    return mdt_800::Variant(ReadNumber(*asDouble, Place(place, "double")));
  }
  if (asLong != nullptr) {
    const std::int64_t n = ReadInteger(
        *asLong, Place(place, "long"), std::numeric_limits<std::int64_t>::min(),
        std::numeric_limits<std::int64_t>::max());
    return mdt_800::Variant(static_cast<long>(n));
  }
  Fail(place, "expected {\"double\": NUMBER} or {\"long\": INTEGER}");
}

// A VARIANT, or {"value": VARIANT, "inclusive": BOOL}.
mdt_800::EncodingItem ReadItem(const Json& value, const Place& place) {
  const bool itemForm = value.is_object() && (value.contains("value") ||
                                              value.contains("inclusive"));
  if (!itemForm) return mdt_800::EncodingItem(ReadVariant(value, place));
  const Object object(value, place, {"value", "inclusive"});
  if (!object.Has("value")) {
    Fail(Place(place, "value"), "required key is missing");
  }
  return mdt_800::EncodingItem(
      ReadVariant(value["value"], Place(place, "value")),
      ReadBoolOr(object, "inclusive", true));
}

std::unique_ptr<mdt_800::EncodingSet> ReadSet(const Json& value,
                                              const Place& place) {
  const Object object(value, place, {"type", "items"});
  const Place typePlace(place, "type");
  const std::string& type = ReadString(object.Require("type"), typePlace);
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
      Fail(kindPlace,
           "expected \"map\", \"plain\" or \"identity\", found " +
               QuoteString(*kind));
    }
  }
  if (isIdentity) {
    // Every code decodes to itself, so there is no table to give.
    RejectKeys(object, {"decode", "encodedValues"},
               "an \"identity\" encoder decodes every code to itself and "
               "takes no decode table");
    std::optional<mdt_800::MissingValues> missing;
    if (const Json* sets = object.Find("missing")) {
      missing =
          mdt_800::MissingValues(ReadSets(*sets, Place(place, "missing")));
    }
    return std::make_unique<mdt_800::IdentityEncoder>(std::move(missing));
  }

  std::vector<mdt_800::DecodeEntry> entries;
  const Place decodePlace(place, "decode");
  if (const Json* decode = object.Find("decode")) {
    ExpectArray(*decode, decodePlace);
    entries.reserve(decode->size());
    for (std::size_t i = 0; i < decode->size(); ++i) {
      const Place entryPlace(decodePlace, i);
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
    if (encoded != nullptr) {
      Fail(Place(place, "encodedValues"),
           "a \"plain\" encoder has no encodedValues");
    }
    return std::make_unique<mdt_800::Encoder>(std::move(entries),
                                              std::move(missing));
  }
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
      const bool whole = std::floor(code) == code &&
                         code >= static_cast<double>(kInt32Min) &&
                         code <= static_cast<double>(kInt32Max);
      if (!whole) {
        const Place entryPlace(decodePlace, i);
        Fail(Place(entryPlace, std::size_t{0}),
             "code " + Number(code) +
                 " is not a whole int32 number, so the encoder needs "
                 "encodedValues");
      }
      codes.push_back(static_cast<int>(code));
    }
  }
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
  if (!value.is_number_integer()) {
    FailType(value, place, "\"numeric\", \"string\" or an integer");
  }
  return static_cast<global_800::StorageType>(ReadInt(value, place));
}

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
      mdt_800::Variant v =
          ReadVariant(pair[0], Place(pairPlace, std::size_t{0}));
      field.AddValueLabel(
          std::move(v), ReadString(pair[1], Place(pairPlace, std::size_t{1})));
    }
  }
  if (const Json* encoder = object.Find("encoder")) {
    field.SetEncoding(ReadEncoder(*encoder, Place(place, "encoder")).release());
  }
  return field;
}

std::optional<mdt_800::Variable> ReadFieldOr(const Object& object,
                                             const char* key) {
  const Json* member = object.Find(key);
  if (member == nullptr) return std::nullopt;
  return ReadField(*member, Place(object.place(), key));
}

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
  for (std::size_t i = 0; i < predictorsJson.size(); ++i) {
    predictors.push_back(
        ReadField(predictorsJson[i], Place(predictorsPlace, i)));
  }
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

// ---------------------------------------------------------------------------
// Settings.

// The priors the settings own, or null for codes that carry none.
tree_800::Priors* PriorsOf(tree_800::AlgSettings& settings) {
  if (auto* cart = dynamic_cast<tree_800::CCartSettings*>(&settings)) {
    return cart->GetPriors();
  }
  if (auto* chaid = dynamic_cast<tree_800::CChaidSettingsImp*>(&settings)) {
    return chaid->GetPriors();
  }
  if (auto* quest = dynamic_cast<tree_800::QuestSettings*>(&settings)) {
    return quest->GetPriors();
  }
  return nullptr;
}

std::unique_ptr<tree_800::AlgSettings> ReadSettings(const Json& value,
                                                    const Place& place,
                                                    std::size_t predictors) {
  const Object object(value, place,
                      {"algorithm", "choices", "validationMethod", "priors"});
  const int algorithm =
      ReadInt(object.Require("algorithm"), Place(place, "algorithm"));

  std::vector<int> choices(predictors, 2);
  if (const Json* given = object.Find("choices")) {
    const Place choicesPlace(place, "choices");
    ExpectArray(*given, choicesPlace);
    if (given->size() != predictors) {
      Fail(choicesPlace,
           "has " + CountOf(given->size(), "entry", "entries") +
               ", but the model has " +
               CountOf(predictors, "predictor", "predictors"));
    }
    for (std::size_t i = 0; i < predictors; ++i) {
      choices[i] = ReadInt((*given)[i], Place(choicesPlace, i));
    }
  }
  tree_800::CoreSettingsImp core;
  for (const int choice : choices)
    core.AddVariableSettings()->SetChoice(choice);

  std::unique_ptr<tree_800::AlgSettings> settings =
      MakeAlgSettings(algorithm, core);
  if (const Json* method = object.Find("validationMethod")) {
    settings->GetValidationSpec()->SetValidationMethod(
        ReadInt(*method, Place(place, "validationMethod")));
  }
  if (const Json* priors = object.Find("priors")) {
    const Place priorsPlace(place, "priors");
    const std::vector<double> values = ReadNumbers(*priors, priorsPlace);
    tree_800::Priors* target = PriorsOf(*settings);
    if (!values.empty() && target == nullptr) {
      Fail(priorsPlace, "settings of algorithm " + std::to_string(algorithm) +
                            " carry no priors (only 1, 3 and 4 do)");
    }
    // A refused value stays as SetPrior leaves it, as the host would.
    for (std::size_t i = 0; i < values.size(); ++i) {
      target->SetPrior(static_cast<int>(i), values[i]);
    }
  }
  return settings;
}

// ---------------------------------------------------------------------------
// Tree: risk answers and importance results.

void ReadRisk(const Json& value, const Place& place, MemTree& tree) {
  ExpectArray(value, place);
  for (std::size_t i = 0; i < value.size(); ++i) {
    const Place entryPlace(place, i);
    const Object entry(value[i], entryPlace,
                       {"method", "risk", "stdError", "severity"});
    RiskAnswer answer{};
    answer.method =
        ReadInt(entry.Require("method"), Place(entryPlace, "method"));
    answer.risk = ReadNumber(entry.Require("risk"), Place(entryPlace, "risk"));
    answer.stdError =
        ReadNumber(entry.Require("stdError"), Place(entryPlace, "stdError"));
    if (const Json* severity = entry.Find("severity")) {
      answer.severity = static_cast<std::int16_t>(
          ReadInteger(*severity, Place(entryPlace, "severity"),
                      std::numeric_limits<std::int16_t>::min(),
                      std::numeric_limits<std::int16_t>::max()));
    }
    tree.AddRiskAnswer(answer);
  }
}

int ReadPredictor(const Json& value, const Place& place,
                  std::size_t predictors) {
  const int index = ReadInt(value, place);
  if (index < 0 || static_cast<std::size_t>(index) >= predictors) {
    Fail(place, std::to_string(index) +
                    " is not a predictor index (the model has " +
                    CountOf(predictors, "predictor", "predictors") + ")");
  }
  return index;
}

std::vector<std::optional<ImportanceResult>> ReadImportance(
    const Json& value, const Place& place, std::size_t predictors) {
  ExpectArray(value, place);
  std::vector<std::optional<ImportanceResult>> results;
  results.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i].is_null()) {
      results.emplace_back();
      continue;
    }
    const Place entryPlace(place, i);
    const Object entry(value[i], entryPlace, {"predictor", "importance"});
    const int predictor = ReadPredictor(
        entry.Require("predictor"), Place(entryPlace, "predictor"), predictors);
    const double importance = ReadNumber(entry.Require("importance"),
                                         Place(entryPlace, "importance"));
    results.push_back(
        ImportanceResult{static_cast<std::uint64_t>(predictor), importance});
  }
  return results;
}

// ---------------------------------------------------------------------------
// Split rules.

// What the node walk shares: the model's sizes and what must stay unique
// or bounded across the whole file.
struct Walk {
  std::size_t predictors = 0;
  bool classification = true;
  std::unordered_set<std::uint32_t> ids;
  std::size_t sparseMapEntries = 0;
  std::int64_t unlistedBranches = 0;
  const ModelChecks* checks = nullptr;
  ModelWarnings* warnings = nullptr;
};

// Records the warnings in `texts` for `place`. Places are spelled for the
// listed warnings only, so a model with many warnings stays cheap.
void Warn(Walk& walk, const Place& place, std::vector<std::string>& texts) {
  for (std::string& text : texts) {
    ModelWarnings& warnings = *walk.warnings;
    ++warnings.count;
    if (warnings.listed.size() < ModelWarnings::kMaxListedWarnings) {
      warnings.listed.push_back(ModelWarning{place.Spell(), std::move(text)});
    }
  }
  texts.clear();
}

// The branch numbers given for one rule, held against the model's allowance
// of branches beyond the entries that list them.
class BranchBudget {
 public:
  // `listed`: the entries of the rule that may each claim a branch.
  BranchBudget(Walk& walk, std::size_t listed)
      : walk_(walk), listed_(static_cast<std::int64_t>(listed)) {}
  BranchBudget(const BranchBudget&) = delete;
  BranchBudget& operator=(const BranchBudget&) = delete;

  // Notes branch number `branch`, read at `place`; fails when it takes the
  // model beyond the allowance.
  void Note(int branch, const Place& place) {
    const std::int64_t count = std::int64_t{branch} + 1;
    if (count <= highestCount_) return;
    if (walk_.unlistedBranches + Unlisted(count) > kMaxUnlistedBranches) {
      Fail(place, "branch " + std::to_string(branch) +
                      " makes the split rules of the model too large (at "
                      "most " +
                      std::to_string(kMaxUnlistedBranches) +
                      " branches beyond the entries that list them)");
    }
    highestCount_ = count;
  }
  // Charges the rule's branches to the model once the rule is read.
  void Commit() { walk_.unlistedBranches += Unlisted(highestCount_); }

 private:
  std::int64_t Unlisted(std::int64_t count) const {
    return std::max<std::int64_t>(0, count - listed_);
  }

  Walk& walk_;
  std::int64_t listed_;
  std::int64_t highestCount_ = 0;
};

// The entries of a split that may claim a branch: those of its branch form
// plus a top and a missing-value branch.
std::size_t ListedBranches(const Object& object,
                           std::initializer_list<const char*> keys) {
  std::size_t listed = 2;
  for (const char* key : keys) {
    const Json* entries = object.Find(key);
    if (entries != nullptr && entries->is_array()) listed += entries->size();
  }
  return listed;
}

int StatisticFlag(const Json& value, const Place& place) {
  if (!value.is_string()) return ReadInt(value, place);
  static const std::pair<const char*, int> kNames[] = {
      {"improvement", tree_800::kImprovement},
      {"fStats", tree_800::kFStats},
      {"chiSquare", tree_800::kChiSquare},
      {"levenesF", tree_800::kLevenesF},
      {"association", tree_800::kAssociation},
      {"pValue", tree_800::kPValue},
      {"adjPValue", tree_800::kAdjustedPValue},
      {"df1", tree_800::kDf1},
      {"df2", tree_800::kDf2},
  };
  const std::string& name = value.get_ref<const std::string&>();
  for (const auto& [known, flag] : kNames) {
    if (name == known) return flag;
  }
  Fail(place, "unknown statistic " + QuoteString(value));
}

// The fields every split shares, stored after the branches.
void ReadSplitCommon(const Object& object, BranchBudget& budget,
                     tree_800::SplitRuleImp& rule) {
  const Place& place = object.place();
  if (const Json* branch = object.Find("missingBranch")) {
    const Place branchPlace(place, "missingBranch");
    const int missing = ReadInt(*branch, branchPlace);
    budget.Note(missing, branchPlace);
    rule.SetMissingBranch(missing);
  }
  if (const Json* statistics = object.Find("statistics")) {
    const Place statisticsPlace(place, "statistics");
    ExpectArray(*statistics, statisticsPlace);
    for (std::size_t i = 0; i < statistics->size(); ++i) {
      const Place pairPlace(statisticsPlace, i);
      const Json& pair = ExpectTuple((*statistics)[i], pairPlace, 2);
      const int flag = StatisticFlag(pair[0], Place(pairPlace, std::size_t{0}));
      rule.SetStatistic(flag,
                        ReadNumber(pair[1], Place(pairPlace, std::size_t{1})));
    }
  }
  if (const Json* flags = object.Find("flags")) {
    rule.SetFlags(ReadInt(*flags, Place(place, "flags")));
  }
}

tree_800::SplitRule ReadNominalSplit(const Object& object, int predictor,
                                     Walk& walk) {
  const Place& place = object.place();
  RejectKeys(object, {"intervals", "cuts", "topBranch", "missingCode"},
             "a key of ordinal splits, in a nominal split");
  const Json* branches = object.Find("branches");
  const Json* map = object.Find("map");
  if (branches != nullptr && map != nullptr) {
    Fail(Place(place, "map"), "give one of \"branches\" and \"map\", not both");
  }
  BranchBudget budget(walk, ListedBranches(object, {"branches", "map"}));
  std::unique_ptr<tree_800::NSplitRule> rule;
  if (map != nullptr) {
    const Place mapPlace(place, "map");
    ExpectArray(*map, mapPlace);
    rule = std::make_unique<tree_800::NSplitRule>(
        predictor, static_cast<int>(map->size()));
    for (std::size_t code = 0; code < map->size(); ++code) {
      const Place entryPlace(mapPlace, code);
      const int branch = ReadInt((*map)[code], entryPlace);
      budget.Note(branch, entryPlace);
      rule->SetBranchOfCode(static_cast<int>(code), branch);
    }
  } else {
    rule = std::make_unique<tree_800::NSplitRule>(predictor);
  }
  if (branches != nullptr) {
    const Place branchesPlace(place, "branches");
    ExpectArray(*branches, branchesPlace);
    // Map entries this rule will hold, and codes the file lists for it.
    std::size_t length = 0;
    std::size_t listed = 0;
    for (std::size_t b = 0; b < branches->size(); ++b) {
      const Place branchPlace(branchesPlace, b);
      const Json& codes = ExpectArray((*branches)[b], branchPlace);
      tree_800::NValueSet set;
      for (std::size_t i = 0; i < codes.size(); ++i) {
        const Place codePlace(branchPlace, i);
        const int code = ReadInt(codes[i], codePlace);
        ++listed;
        if (code >= 0)
          length = std::max(length, static_cast<std::size_t>(code) + 1);
        const std::size_t sparse = length > listed ? length - listed : 0;
        if (walk.sparseMapEntries + sparse > kMaxSparseMapEntries) {
          Fail(codePlace, "category code " + std::to_string(code) +
                              " makes the branch maps of the model too large "
                              "(at most " +
                              std::to_string(kMaxSparseMapEntries) +
                              " entries beyond the codes listed)");
        }
        set.Add(code);
      }
      if (!rule->AddBranch(set)) Fail(branchPlace, "branch could not be added");
    }
    if (length > listed) walk.sparseMapEntries += length - listed;
  }
  ReadSplitCommon(object, budget, *rule);
  budget.Commit();
  return tree_800::SplitRule(*rule);
}

std::string IntervalText(const tree_800::OValueSet& set) {
  std::string text = set.IsLowerOpen() ? "(" : "[";
  text += set.HasLower() ? Number(set.GetLower()) : "-inf";
  text += ", ";
  text += set.HasUpper() ? Number(set.GetUpper()) : "inf";
  text += set.IsUpperOpen() ? ")" : "]";
  return text;
}

tree_800::OValueSet ReadInterval(const Json& value, const Place& place) {
  const Object object(value, place,
                      {"lower", "upper", "lowerOpen", "upperOpen"});
  tree_800::OValueSet set;
  if (const Json* lower = object.Find("lower")) {
    set.SetLower(ReadNumber(*lower, Place(place, "lower")));
  }
  if (const Json* upper = object.Find("upper")) {
    set.SetUpper(ReadNumber(*upper, Place(place, "upper")));
  }
  set.SetLowerOpen(ReadBoolOr(object, "lowerOpen", true));
  set.SetUpperOpen(ReadBoolOr(object, "upperOpen", false));
  return set;
}

tree_800::SplitRule ReadOrdinalSplit(const Object& object, int predictor,
                                     Walk& walk) {
  const Place& place = object.place();
  RejectKeys(object, {"branches", "map"},
             "a key of nominal splits, in an ordinal split");
  const Json* intervals = object.Find("intervals");
  const bool cutForm =
      object.Find("cuts") != nullptr || object.Find("topBranch") != nullptr;
  if (intervals != nullptr && cutForm) {
    const char* key = object.Find("cuts") != nullptr ? "cuts" : "topBranch";
    Fail(Place(place, key),
         "give one of \"intervals\" and \"cuts\"/\"topBranch\", not both");
  }
  BranchBudget budget(walk, ListedBranches(object, {"intervals", "cuts"}));
  tree_800::OSplitRule rule(
      ReadNumberOr(object, "missingCode", tree_800::SystemMissingValue()),
      predictor);
  if (intervals != nullptr) {
    const Place intervalsPlace(place, "intervals");
    ExpectArray(*intervals, intervalsPlace);
    for (std::size_t i = 0; i < intervals->size(); ++i) {
      const Place intervalPlace(intervalsPlace, i);
      const tree_800::OValueSet set =
          ReadInterval((*intervals)[i], intervalPlace);
      if (!rule.AddBranch(set)) {
        Fail(intervalPlace, "the interval " + IntervalText(set) +
                                " does not fit the intervals before it");
      }
    }
  }
  if (const Json* cuts = object.Find("cuts")) {
    const Place cutsPlace(place, "cuts");
    ExpectArray(*cuts, cutsPlace);
    for (std::size_t i = 0; i < cuts->size(); ++i) {
      const Place cutPlace(cutsPlace, i);
      const Object cut((*cuts)[i], cutPlace, {"value", "branch", "upperOpen"});
      tree_800::CutPoint point;
      point.value = ReadNumber(cut.Require("value"), Place(cutPlace, "value"));
      point.branch = ReadIntOr(cut, "branch", -1);
      budget.Note(point.branch, Place(cutPlace, "branch"));
      point.upperOpen = ReadBoolOr(cut, "upperOpen", false);
      rule.AppendCutPoint(point);
    }
  }
  if (cutForm) {
    const int top = ReadIntOr(object, "topBranch", -1);
    budget.Note(top, Place(place, "topBranch"));
    rule.SetTopBranch(top);
  }
  ReadSplitCommon(object, budget, rule);
  budget.Commit();
  return tree_800::SplitRule(rule);
}

tree_800::SplitRule ReadSplit(const Json& value, const Place& place,
                              Walk& walk) {
  const Object object(
      value, place,
      {"predictor", "type", "branches", "map", "intervals", "cuts", "topBranch",
       "missingCode", "missingBranch", "statistics", "flags"});
  const int predictor = ReadPredictor(
      object.Require("predictor"), Place(place, "predictor"), walk.predictors);
  const Place typePlace(place, "type");
  const std::string& type = ReadString(object.Require("type"), typePlace);
  if (type == "nominal") return ReadNominalSplit(object, predictor, walk);
  if (type == "ordinal") return ReadOrdinalSplit(object, predictor, walk);
  Fail(typePlace, "expected \"nominal\" or \"ordinal\", found " +
                      QuoteString(object.Require("type")));
}

// ---------------------------------------------------------------------------
// Nodes.

// NUMBER, or an array of NUMBER, one per data sample.
std::vector<double> ReadPerSample(const Json& value, const Place& place) {
  if (value.is_array()) return ReadNumbers(value, place);
  return {ReadNumber(value, place)};
}

std::unique_ptr<MemClsInfo> ReadCls(const Json& value, const Place& place,
                                    Walk& walk) {
  const Object object(value, place,
                      {"predicted", "frequency", "proportion", "probability"});
  const int predicted =
      ReadInt(object.Require("predicted"), Place(place, "predicted"));
  std::vector<double> frequency =
      ReadNumbers(object.Require("frequency"), Place(place, "frequency"));
  std::vector<double> shares[2];
  const char* const kShareKeys[2] = {"proportion", "probability"};
  for (int k = 0; k < 2; ++k) {
    const Json* given = object.Find(kShareKeys[k]);
    if (given == nullptr) continue;
    const Place sharePlace(place, kShareKeys[k]);
    shares[k] = ReadNumbers(*given, sharePlace);
    if (shares[k].size() != frequency.size()) {
      Fail(sharePlace, "has " +
                           CountOf(shares[k].size(), "entry", "entries") +
                           ", but frequency has " +
                           std::to_string(frequency.size()));
    }
  }
  // An empty frequency with an empty share list reads as the default, which
  // is the same empty list.
  auto info = std::make_unique<MemClsInfo>(predicted, std::move(frequency),
                                           std::move(shares[0]),
                                           std::move(shares[1]));
  std::vector<std::string> predictedTexts;
  std::vector<std::string> frequencyTexts;
  walk.checks->CheckCls(*info, predictedTexts, frequencyTexts);
  Warn(walk, Place(place, "predicted"), predictedTexts);
  Warn(walk, Place(place, "frequency"), frequencyTexts);
  return info;
}

std::unique_ptr<MemRegInfo> ReadReg(const Json& value, const Place& place) {
  const Object object(value, place,
                      {"mean", "stdDev", "prediction", "distribution"});
  const double mean = ReadNumber(object.Require("mean"), Place(place, "mean"));
  const double stdDev =
      ReadNumberOr(object, "stdDev", tree_800::SystemMissingValue());
  const double prediction = ReadNumberOr(object, "prediction", mean);
  std::vector<double> distribution;
  if (const Json* given = object.Find("distribution")) {
    distribution = ReadNumbers(*given, Place(place, "distribution"));
  }
  return std::make_unique<MemRegInfo>(mean, stdDev, prediction,
                                      std::move(distribution));
}

// One statistics object, or an array of them (null entries: none for that
// sample).
template <typename Info, typename Reader>
std::vector<std::unique_ptr<Info>> ReadInfos(const Json& value,
                                             const Place& place, Reader read) {
  std::vector<std::unique_ptr<Info>> infos;
  if (!value.is_array()) {
    infos.push_back(read(value, place));
    return infos;
  }
  infos.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i].is_null()) {
      infos.emplace_back();
    } else {
      infos.push_back(read(value[i], Place(place, i)));
    }
  }
  return infos;
}

void ReadSplits(const Object& object, const char* key, Walk& walk,
                MemNode& node, bool surrogates) {
  const Json* splits = object.Find(key);
  if (splits == nullptr) return;
  const Place splitsPlace(object.place(), key);
  ExpectArray(*splits, splitsPlace);
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < splits->size(); ++i) {
    const Place splitPlace(splitsPlace, i);
    const tree_800::SplitRule rule = ReadSplit((*splits)[i], splitPlace, walk);
    walk.checks->CheckSplit(rule, texts);
    Warn(walk, splitPlace, texts);
    if (surrogates) {
      node.AddSurrogate(rule);
    } else {
      node.AddSplitRule(rule);
    }
  }
}

// Everything of a node but its id and its children.
void ReadNodeBody(const Object& object, Walk& walk, MemNode& node) {
  const Place& place = object.place();
  node.SetCount(ReadPerSample(object.Require("count"), Place(place, "count")));
  if (const Json* total = object.Find("totalFrequency")) {
    node.SetTotalFrequency(
        ReadPerSample(*total, Place(place, "totalFrequency")));
  }
  if (const Json* minMax = object.Find("minMax")) {
    const Place minMaxPlace(place, "minMax");
    ExpectArray(*minMax, minMaxPlace);
    for (std::size_t i = 0; i < minMax->size(); ++i) {
      const Place entryPlace(minMaxPlace, i);
      const Json& entry = ExpectTuple((*minMax)[i], entryPlace, 3);
      MinMax range{};
      range.predictor = ReadPredictor(
          entry[0], Place(entryPlace, std::size_t{0}), walk.predictors);
      range.minimum = ReadNumber(entry[1], Place(entryPlace, std::size_t{1}));
      range.maximum = ReadNumber(entry[2], Place(entryPlace, std::size_t{2}));
      node.AddMinMax(range);
    }
  }
  if (const Json* biggest = object.Find("biggestChild")) {
    node.SetBiggestChild(ReadInt(*biggest, Place(place, "biggestChild")));
  }
  if (const Json* cls = object.Find("cls")) {
    node.SetClsInfo(ReadInfos<MemClsInfo>(
        *cls, Place(place, "cls"),
        [&walk](const Json& entry, const Place& entryPlace) {
          return ReadCls(entry, entryPlace, walk);
        }));
  }
  if (const Json* reg = object.Find("reg")) {
    node.SetRegInfo(ReadInfos<MemRegInfo>(*reg, Place(place, "reg"), ReadReg));
  }
  ReadSplits(object, "splits", walk, node, false);
  ReadSplits(object, "surrogates", walk, node, true);
  std::vector<std::string> clsTexts;
  std::vector<std::string> regTexts;
  walk.checks->CheckIgnoredStatistics(object.Find("cls") != nullptr,
                                      object.Find("reg") != nullptr, clsTexts,
                                      regTexts);
  Warn(walk, Place(place, "cls"), clsTexts);
  Warn(walk, Place(place, "reg"), regTexts);

  if (walk.classification &&
      node.GetClsInfo(tree_800::kLearningSample) == nullptr) {
    Fail(Place(place, "cls"),
         "every node of a classification tree needs cls for sample 0");
  }
  if (!walk.classification &&
      node.GetRegInfo(tree_800::kLearningSample) == nullptr) {
    Fail(Place(place, "reg"),
         "every node of a regression tree needs reg for sample 0");
  }
}

// A node still to convert, with the node it hangs from (null for the root).
struct PendingNode {
  const Json* json;
  MemNode* parent;
  const Place* place;
};

// Converts the node tree in prefix order with an explicit stack.
void ReadNodes(const Json& rootJson, const Place& treePlace, Walk& walk,
               MemTree& tree) {
  // Node places must stay where they are while their descendants refer to
  // them; a deque never moves its elements.
  std::deque<Place> places;
  places.emplace_back(treePlace, "root");
  std::vector<PendingNode> pending{{&rootJson, nullptr, &places.back()}};
  while (!pending.empty()) {
    const PendingNode item = pending.back();
    pending.pop_back();
    const Place& place = *item.place;
    const Object object(
        *item.json, place,
        {"id", "count", "totalFrequency", "minMax", "biggestChild", "cls",
         "reg", "splits", "surrogates", "children"});
    const Place idPlace(place, "id");
    const auto id = static_cast<std::uint32_t>(
        ReadInteger(object.Require("id"), idPlace, 0,
                    std::numeric_limits<std::uint32_t>::max()));
    if (!walk.ids.insert(id).second) {
      Fail(idPlace, "node id " + std::to_string(id) + " is used twice");
    }
    MemNode* node = item.parent == nullptr ? tree.CreateRoot(id)
                                           : tree.AddChild(item.parent, id);
    ReadNodeBody(object, walk, *node);

    const Json* children = object.Find("children");
    if (children == nullptr) continue;
    ExpectArray(*children, Place(place, "children"));
    if (children->empty()) continue;
    if (node->GetSplitRuleCount() == 0) {
      Fail(Place(place, "splits"),
           "a node with children needs a primary split (splits[0])");
    }
    std::vector<std::string> texts;
    walk.checks->CheckPrimarySplit(node->splitRules().front(),
                                   children->size(), texts);
    Warn(walk, Place(place, "splits", std::size_t{0}), texts);
    // Pushed last to first, so that the first child is converted next and
    // children join their parent in branch order.
    for (std::size_t i = children->size(); i-- > 0;) {
      places.emplace_back(place, "children", i);
      pending.push_back({&(*children)[i], node, &places.back()});
    }
  }
}

std::unique_ptr<MemTree> ReadTree(const Json& value, const Place& place,
                                  const mdt_800::ModelMetadata& metadata,
                                  ModelWarnings& warnings) {
  const std::size_t predictors = metadata.GetPredictors().size();
  const Object object(
      value, place,
      {"version", "classification", "settings", "risk", "importance", "root"});
  const Version version = ReadVersionOr(object);
  const bool classification = ReadBool(object.Require("classification"),
                                       Place(place, "classification"));
  const std::unique_ptr<tree_800::AlgSettings> settings = ReadSettings(
      object.Require("settings"), Place(place, "settings"), predictors);
  auto tree = std::make_unique<MemTree>(classification, *settings);
  tree->SetVersion(version.major, version.minor, version.revision);
  if (const Json* risk = object.Find("risk")) {
    ReadRisk(*risk, Place(place, "risk"), *tree);
  }
  if (const Json* importance = object.Find("importance")) {
    tree->SetImportanceResults(
        ReadImportance(*importance, Place(place, "importance"), predictors));
  }
  if (!object.Has("root")) {
    Fail(Place(place, "root"),
         "required key is missing (null stands for a tree without a root)");
  }
  if (const Json* root = object.Find("root")) {
    const ModelChecks checks(metadata, tree->settings(), classification);
    Walk walk;
    walk.predictors = predictors;
    walk.classification = classification;
    walk.checks = &checks;
    walk.warnings = &warnings;
    ReadNodes(*root, place, walk, *tree);
  }
  return tree;
}

LoadedModel ReadModel(const Json& document) {
  const Place top;
  const Object object(document, top, {"treeoutModel", "metadata", "tree"});
  const Place formatPlace(top, "treeoutModel");
  const Json& format = object.Require("treeoutModel");
  if (!format.is_number_integer() ||
      ReadInteger(format, formatPlace, kInt32Min, kInt32Max) != 1) {
    Fail(formatPlace,
         "must be 1, found " +
             (format.is_number() ? format.dump() : Describe(format)));
  }
  LoadedModel model;
  model.metadata =
      ReadMetadata(object.Require("metadata"), Place(top, "metadata"));
  model.tree = ReadTree(object.Require("tree"), Place(top, "tree"),
                        *model.metadata, model.warnings);
  return model;
}

// nlohmann's message without its "[json.exception.parse_error.101] " tag.
std::string WithoutTag(const std::string& what) {
  if (what.rfind("[json.exception.", 0) == 0) {
    const std::size_t end = what.find("] ");
    if (end != std::string::npos) return what.substr(end + 2);
  }
  return what;
}

// A line and a column (in bytes, from 1) of the text.
struct TextPosition {
  std::size_t line;
  std::size_t column;
};

// The position of the byte at `offset`.
TextPosition PositionOf(std::string_view text, std::size_t offset) {
  const std::size_t end = std::min(offset, text.size());
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return TextPosition{line, end - lineStart + 1};
}

// The parser quotes the token it read in its message ("last read: '...'",
// "number overflow parsing '...'"), however long: an unterminated string
// is the whole rest of the file. The quotation is cut in the middle and
// escaped like any quoted input.
std::string WithShortToken(const std::string& message,
                           const std::string& token) {
  const std::string quoted = "'" + token + "'";
  const std::size_t at = message.find(quoted);
  if (at == std::string::npos) return message;
  return message.substr(0, at) + "'" + EscapeInput(token, Cut::kMiddle) +
         "'" + message.substr(at + quoted.size());
}

// The first NUL byte of the file as a parse error, or "" when it has none.
// The parser itself takes a NUL byte outside a string for the end of the
// input, so a model followed by "\0" and anything at all would load.
std::string NulByteError(std::string_view text) {
  const void* nul = std::memchr(text.data(), '\0', text.size());
  if (nul == nullptr) return std::string();
  const TextPosition at = PositionOf(
      text, static_cast<std::size_t>(static_cast<const char*>(nul) -
                                     text.data()));
  return "parse error at line " + std::to_string(at.line) + ", column " +
         std::to_string(at.column) +
         ": a NUL byte, which a model file may not hold";
}

// nlohmann's DOM builder, keeping the first error as a message with its
// line and column instead of throwing. The parser reports a number that
// overflows a double as a range error without a position, so the position
// is worked out here from the byte offset it passes.
class DomBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  DomBuilder(Json& result, std::string_view text)
      : json_sax_dom_parser(result, false), text_(text) {}

  template <typename Exception>
  bool parse_error(std::size_t offset, const std::string& token,
                   const Exception& error) {
    if (!message_.empty()) return false;
    const std::string what = WithShortToken(WithoutTag(error.what()), token);
    if constexpr (std::is_same_v<Exception, Json::parse_error>) {
      // Its text already reads "parse error at line L, column C: ...".
      message_ = what;
    } else {
      const TextPosition at = PositionOf(text_, offset);
      message_ = "parse error at line " + std::to_string(at.line) +
                 ", column " + std::to_string(at.column - 1) + ": " + what;
    }
    return false;
  }

  const std::string& message() const { return message_; }

 private:
  std::string_view text_;
  std::string message_;  // the first error; empty while there is none
};

}  // namespace

std::string SourceName(std::string_view source) {
  return source == "-" ? std::string("<stdin>") : std::string(source);
}

bool LoadModel(std::string_view text, std::string_view source,
               LoadedModel* model, std::string* error) {
  const std::string name = SourceName(source);
  if (const std::string nul = NulByteError(text); !nul.empty()) {
    *error = name + ": " + nul;
    return false;
  }
  Json document;
  DomBuilder builder(document, text);
  if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
    *error = name + ": " +
             (builder.message().empty() ? "parse error" : builder.message());
    return false;
  }
  try {
    *model = ReadModel(document);
  } catch (const LoadError& e) {
    *error = name + ": " + e.what();
    return false;
  } catch (const Json::exception& e) {
    // Every value is type-checked before it is read, so this is a fault of
    // the loader; still report it rather than end the process.
    *error = name + ": " + WithoutTag(e.what());
    return false;
  }
  return true;
}

bool LoadModelFile(const std::string& path, LoadedModel* model,
                   std::string* error) {
  const bool fromStdin = path == "-";
  std::FILE* file = fromStdin ? stdin : std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *error = SourceName(path) + ": cannot open: " + std::strerror(errno);
    return false;
  }
  std::string text;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    text.append(buffer, got);
  }
  const bool failed = std::ferror(file) != 0;
  const int readErrno = errno;
  if (!fromStdin) std::fclose(file);
  if (failed) {
    *error = SourceName(path) + ": cannot read: " + std::strerror(readErrno);
    return false;
  }
  return LoadModel(text, path, model, error);
}

}  // namespace host
