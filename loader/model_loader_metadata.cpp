// The reader of the "metadata" object: FIELDs with their VARIANT values,
// value labels and ENCODERs (encoding sets and items). Each object's
// members are gathered as they come, in any order, and checked and built
// once the object ends.
#include "loader/model_loader_metadata.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "loader/message_text.h"
#include "treeout/loader/model_warnings.h"
#include "treeout/metadata/encoder.h"
#include "treeout/metadata/encoding_set.h"
#include "treeout/metadata/encoding_sets.h"
#include "treeout/metadata/enums.h"
#include "treeout/metadata/value.h"
#include "treeout/metadata/variable.h"
#include "treeout/metadata/variant.h"

namespace host::loader {

namespace {

// The object forms of a value: {"double": NUMBER}, {"long": N} and, for an
// ITEM, {"value": VARIANT, "inclusive": BOOL}.
const Keys kValueKeys = {"value", "inclusive", "double", "long"};
enum { kValue, kInclusive, kDouble, kLong };

mdt_800::Variant ReadVariant(JsonReader& in, const Place& place);

// Reads the object that comes next as a VARIANT (`item` false) or an ITEM.
// It is an ITEM's object when it names "value" or "inclusive" at all (even
// with null), else a VARIANT's.
mdt_800::EncodingItem ReadValueObject(JsonReader& in, const Place& place,
                                      bool item) {
  mdt_800::Variant value;
  bool inclusive = true;
  double asDouble = 0;
  std::int64_t asLong = 0;
  const Members members =
      ReadObject(in, place, kValueKeys, [&](int key, const Place& at) {
        switch (key) {
          case kValue:
            value = ReadVariant(in, at);
            break;
          case kInclusive:
            inclusive = ReadBool(in, at);
            break;
          case kDouble:
            asDouble = ReadNumber(in, at);
            break;
          default:
            asLong =
                ReadInteger(in, at, std::numeric_limits<std::int64_t>::min(),
                            std::numeric_limits<std::int64_t>::max());
        }
      });
  const auto given = [&](int key) { return (members.given >> key & 1u) != 0; };
  const bool itemForm = item && (given(kValue) || given(kInclusive));
  // The keys of the other form, first in the order of their names.
  static constexpr int kOtherKeys[2][2] = {{kInclusive, kValue},
                                           {kDouble, kLong}};
  for (const int key : kOtherKeys[itemForm ? 1 : 0]) {
    if (given(key)) Fail(Place(place, KeyName(kValueKeys, key)), "unknown key");
  }
  if (itemForm) {
    if (!given(kValue)) Fail(Place(place, "value"), "required key is missing");
    return mdt_800::EncodingItem(
        members.Has(kValue) ? value : mdt_800::Variant(),
        members.Has(kInclusive) ? inclusive : true);
  }
  if (members.Has(kDouble) && members.Has(kLong)) {
    Fail(place, "give one of \"double\" and \"long\", not both");
  }
  if (members.Has(kDouble)) {
    return mdt_800::EncodingItem(mdt_800::Variant(asDouble));
  }
  if (members.Has(kLong)) {
    return mdt_800::EncodingItem(mdt_800::Variant(static_cast<long>(asLong)));
  }
  Fail(place, "expected {\"double\": NUMBER} or {\"long\": INTEGER}");
}

// A string is text, a number or {"double": NUMBER} a double, {"long": N} a
// long, null an empty value.
mdt_800::Variant ReadVariant(JsonReader& in, const Place& place) {
  switch (in.Peek()) {
    case Kind::kNull:
      in.Take();
      return mdt_800::Variant();
    case Kind::kString:
      return mdt_800::Variant(ReadString(in, place));
    case Kind::kInteger:
    case Kind::kUnsigned:
    case Kind::kDouble:
      return mdt_800::Variant(ReadNumber(in, place));
    case Kind::kObject:
      return ReadValueObject(in, place, false).GetValue();
    default:
      FailType(in, place,
               "a value (a string, a number, {\"double\": ...}, {\"long\": "
               "...} or null)");
  }
}

// A VARIANT, or {"value": VARIANT, "inclusive": BOOL}.
mdt_800::EncodingItem ReadItem(JsonReader& in, const Place& place) {
  if (in.Peek() == Kind::kObject) return ReadValueObject(in, place, true);
  return mdt_800::EncodingItem(ReadVariant(in, place));
}

std::unique_ptr<mdt_800::EncodingSet> ReadSet(JsonReader& in,
                                              const Place& place) {
  static const Keys kKeys = {"type", "items"};
  enum { kType, kItems };
  std::string type;
  std::vector<mdt_800::EncodingItem> items;
  const Members members =
      ReadObject(in, place, kKeys, [&](int key, const Place& at) {
        if (key == kType) {
          type = ReadString(in, at);
          return;
        }
        items.clear();
        ReadArray(in, at, [&](std::size_t, const Place& itemPlace) {
          items.push_back(ReadItem(in, itemPlace));
        });
      });
  Require(members, kType, place, kKeys);
  Require(members, kItems, place, kKeys);
  if (type == "discrete") {
    return std::make_unique<mdt_800::DiscreteValues>(std::move(items));
  }
  if (type == "cutpoints") {
    return std::make_unique<mdt_800::CutPoints>(std::move(items));
  }
  if (type == "interval") {
    if (items.size() != 2) {
      Fail(Place(place, "items"),
           "an interval has exactly two items (left end, right "
           "end), found " +
               std::to_string(items.size()));
    }
    return std::make_unique<mdt_800::Interval>(items[0], items[1]);
  }
  if (type == "other") {
    return std::make_unique<mdt_800::EncodingSet>(std::move(items));
  }
  Fail(Place(place, "type"),
       "expected \"discrete\", \"cutpoints\", \"interval\" or "
       "\"other\", found " +
           QuoteJsonString(type));
}

mdt_800::EncodingSets ReadSets(JsonReader& in, const Place& place) {
  mdt_800::EncodingSets sets;
  ReadArray(in, place, [&](std::size_t, const Place& at) {
    sets.Add(ReadSet(in, at).release());
  });
  return sets;
}

// A code listed again: where, and where it was listed first.
struct Repeat {
  std::size_t index;
  std::size_t first;
};

// The first code of `codes` (by place) that an earlier one equals, or none.
// Codes mostly rise, which shows that none repeats; others are sorted by
// code and place, with no node per code.
std::optional<Repeat> FirstRepeatedCode(const std::vector<int>& codes) {
  if (std::adjacent_find(codes.begin(), codes.end(), std::greater_equal<>()) ==
      codes.end()) {
    return std::nullopt;
  }
  std::vector<std::pair<int, std::size_t>> order(codes.size());
  for (std::size_t i = 0; i < codes.size(); ++i) order[i] = {codes[i], i};
  std::sort(order.begin(), order.end());
  std::optional<Repeat> found;
  std::size_t run = 0;  // where the run of the code at k starts
  for (std::size_t k = 1; k < order.size(); ++k) {
    if (order[k].first != order[run].first) {
      run = k;
    } else if (!found || order[k].second < found->index) {
      found = Repeat{order[k].second, order[run].second};
    }
  }
  return found;
}

// Reads the ENCODER that comes next; the codes of its decode entries, in
// order, go to `decodeCodes`.
std::unique_ptr<mdt_800::Encoder> ReadEncoder(
    JsonReader& in, const Place& place, std::vector<double>& decodeCodes) {
  decodeCodes.clear();
  static const Keys kKeys = {"kind", "decode", "encodedValues", "missing"};
  enum { kKindKey, kDecode, kEncodedValues, kMissing };
  std::string kind = "map";
  std::vector<mdt_800::DecodeEntry> entries;
  std::vector<int> codes;
  std::optional<mdt_800::MissingValues> missing;
  const Members members =
      ReadObject(in, place, kKeys, [&](int key, const Place& at) {
        switch (key) {
          case kKindKey:
            kind = ReadString(in, at);
            if (kind != "map" && kind != "plain" && kind != "identity") {
              Fail(at, "expected \"map\", \"plain\" or \"identity\", found " +
                           QuoteJsonString(kind));
            }
            break;
          case kDecode:
            entries.clear();
            ReadArray(in, at, [&](std::size_t, const Place& entryPlace) {
              mdt_800::DecodeEntry entry;
              ReadTuple(in, entryPlace, 2, [&](std::size_t i, const Place& p) {
                if (i == 0) {
                  entry.code = ReadNumber(in, p);
                } else {
                  entry.sets = ReadSets(in, p);
                }
              });
              entries.push_back(std::move(entry));
            });
            break;
          case kEncodedValues:
            codes.clear();
            ReadArray(in, at, [&](std::size_t, const Place& p) {
              codes.push_back(ReadInt(in, p));
            });
            break;
          default:
            missing = mdt_800::MissingValues(ReadSets(in, at));
        }
      });
  if (!members.Has(kKindKey)) kind = "map";
  if (!members.Has(kMissing)) missing.reset();
  if (kind == "identity") {
    // Every code decodes to itself, so there is no table to give.
    Reject(members, {kDecode, kEncodedValues}, place, kKeys,
           "an \"identity\" encoder decodes every code to itself and takes no "
           "decode table");
    return std::make_unique<mdt_800::IdentityEncoder>(std::move(missing));
  }
  if (!members.Has(kDecode)) entries.clear();
  decodeCodes.clear();
  decodeCodes.reserve(entries.size());
  for (const mdt_800::DecodeEntry& entry : entries) {
    decodeCodes.push_back(entry.code);
  }
  if (kind == "plain") {
    Reject(members, {kEncodedValues}, place, kKeys,
           "a \"plain\" encoder has no encodedValues");
    return std::make_unique<mdt_800::Encoder>(std::move(entries),
                                              std::move(missing));
  }
  // A code listed twice would make the documents list its values twice
  // (an ordinal field's once per listing).
  if (members.Has(kEncodedValues)) {
    const Place listPlace(place, "encodedValues");
    const std::optional<Repeat> repeat = FirstRepeatedCode(codes);
    if (repeat) {
      Fail(Place(listPlace, repeat->index),
           "code " + std::to_string(codes[repeat->index]) +
               " is listed twice (first at "
               "encodedValues[" +
               std::to_string(repeat->first) + "])");
    }
  } else {
    codes.clear();
    codes.reserve(entries.size());
    const Place decodePlace(place, "decode");
    // The codes up to the first that is not a whole int32 number: a repeat
    // before it is the first fault of the table.
    std::size_t whole = 0;
    for (; whole < entries.size(); ++whole) {
      const double code = entries[whole].code;
      if (std::floor(code) != code || code < static_cast<double>(kInt32Min) ||
          code > static_cast<double>(kInt32Max)) {
        break;
      }
      codes.push_back(static_cast<int>(code));
    }
    const std::optional<Repeat> repeat = FirstRepeatedCode(codes);
    if (repeat) {
      Fail(Place(Place(decodePlace, repeat->index), std::size_t{0}),
           "code " + Number(entries[repeat->index].code) +
               " is listed twice (first at decode[" +
               std::to_string(repeat->first) +
               "][0]); without encodedValues the decode table lists each "
               "code once");
    }
    if (whole < entries.size()) {
      Fail(Place(Place(decodePlace, whole), std::size_t{0}),
           "code " + Number(entries[whole].code) +
               " is not a whole int32 number, so the encoder needs "
               "encodedValues");
    }
  }
  return std::make_unique<mdt_800::MapEncoder>(
      std::move(entries), std::move(codes), std::move(missing));
}

// One of `names` (standing for 0, 1, ...) or any int32; `expected` says so
// in a message.
int ReadNamedInt(JsonReader& in, const Place& place,
                 std::initializer_list<const char*> names,
                 const char* expected) {
  const Kind kind = in.Peek();
  if (kind == Kind::kString) {
    const std::string text = ReadString(in, place);
    int value = 0;
    for (const char* name : names) {
      if (text == name) return value;
      ++value;
    }
    Fail(place, std::string("expected ") + expected + ", found " +
                    QuoteJsonString(text));
  }
  if (kind != Kind::kInteger && kind != Kind::kUnsigned) {
    FailType(in, place, expected);
  }
  return ReadInt(in, place);
}

// Gives back room that a list did not fill when it was made for more
// entries than came, at the cost of one copy of the list.
template <typename List>
void LeaveNoRoomUnused(List& list) {
  if (list.capacity() / 2 > list.size()) list.shrink_to_fit();
}

// Reads the FIELD that comes next; what the checks need of its layout goes
// to `layout`.
mdt_800::Variable ReadField(JsonReader& in, const Place& place,
                            FieldLayout& layout) {
  static const Keys kKeys = {"name",
                             "label",
                             "level",
                             "storage",
                             "isDate",
                             "isStandardDate",
                             "isStandardTime",
                             "isStandardTimeStamp",
                             "isInteger",
                             "isFlag",
                             "flagTrueValueIndex",
                             "values",
                             "valueLabels",
                             "encoder"};
  enum {
    kName,
    kLabel,
    kLevel,
    kStorage,
    kIsDate,
    kIsStandardDate,
    kIsStandardTime,
    kIsStandardTimeStamp,
    kIsInteger,
    kIsFlag,
    kFlagTrueValueIndex,
    kValues,
    kValueLabels,
    kEncoder
  };
  std::string name;
  std::string label;
  global_800::MeasurementLevel level = global_800::kContinuous;
  global_800::StorageType storage = global_800::kNumeric;
  bool flags[kIsFlag - kIsDate + 1] = {};
  int flagTrueValueIndex = -1;
  std::vector<mdt_800::Value> values;
  std::vector<std::pair<mdt_800::Variant, std::string>> labels;
  std::unique_ptr<mdt_800::Encoder> encoder;
  // The number of categories the field has shown so far (decode entries,
  // listed values or value labels): the lists that follow mostly have as
  // many (a value label for each), so they are made with room for them. A
  // list grown by doubling writes about twice its size in new memory and
  // moves each entry on the way; room that is never written is never
  // resident, and what is left over is given back.
  std::size_t expected = 0;
  const Members members =
      ReadObject(in, place, kKeys, [&](int key, const Place& at) {
        switch (key) {
          case kName:
            name = ReadString(in, at);
            break;
          case kLabel:
            label = ReadString(in, at);
            break;
          case kLevel:
            level = static_cast<global_800::MeasurementLevel>(ReadNamedInt(
                in, at, {"nominal", "ordinal", "continuous"},
                "\"nominal\", \"ordinal\", \"continuous\" or an integer"));
            break;
          case kStorage:
            storage = static_cast<global_800::StorageType>(
                ReadNamedInt(in, at, {"numeric", "string"},
                             "\"numeric\", \"string\" or an integer"));
            break;
          case kFlagTrueValueIndex:
            flagTrueValueIndex = ReadInt(in, at);
            break;
          case kValues:
            values.clear();
            values.reserve(expected);
            ReadArray(in, at, [&](std::size_t, const Place& p) {
              values.emplace_back(ReadVariant(in, p));
            });
            LeaveNoRoomUnused(values);
            expected = std::max(expected, values.size());
            break;
          case kValueLabels:
            labels.clear();
            labels.reserve(expected);
            ReadArray(in, at, [&](std::size_t, const Place& pairPlace) {
              mdt_800::Variant value;
              std::string text;
              ReadTuple(in, pairPlace, 2, [&](std::size_t i, const Place& p) {
                if (i == 0) {
                  value = ReadVariant(in, p);
                } else {
                  text = ReadString(in, p);
                }
              });
              labels.emplace_back(std::move(value), std::move(text));
            });
            LeaveNoRoomUnused(labels);
            expected = std::max(expected, labels.size());
            break;
          case kEncoder:
            encoder = ReadEncoder(in, at, layout.decodeCodes);
            expected = std::max(expected, layout.decodeCodes.size());
            break;
          default:
            flags[key - kIsDate] = ReadBool(in, at);
        }
      });
  Require(members, kName, place, kKeys);
  mdt_800::Variable field(std::move(name));
  if (members.Has(kLabel)) field.SetLabel(std::move(label));
  if (members.Has(kLevel)) field.SetMeasurementLevel(level);
  if (members.Has(kStorage)) field.SetStorageType(storage);
  const auto flag = [&](int key) {
    return members.Has(key) && flags[key - kIsDate];
  };
  field.SetIsDate(flag(kIsDate));
  field.SetIsStandardDate(flag(kIsStandardDate));
  field.SetIsStandardTime(flag(kIsStandardTime));
  field.SetIsStandardTimeStamp(flag(kIsStandardTimeStamp));
  field.SetIsIntegerVariable(flag(kIsInteger));
  field.SetIsFlag(flag(kIsFlag));
  field.SetFlagTrueValueIndex(
      members.Has(kFlagTrueValueIndex) ? flagTrueValueIndex : -1);
  if (members.Has(kValues)) field.SetValues(std::move(values));
  if (members.Has(kValueLabels)) field.AddValueLabels(std::move(labels));
  if (members.Has(kEncoder)) {
    field.SetEncoding(encoder.release());
  } else {
    layout.decodeCodes.clear();
  }
  return field;
}

}  // namespace

std::unique_ptr<mdt_800::ModelMetadata> ReadMetadata(
    JsonReader& in, const Place& place, std::vector<FieldLayout>& layouts) {
  static const Keys kKeys = {"version", "predictors", "target",
                             "frequencyWeight", "caseWeight"};
  enum { kVersion, kPredictors, kTarget, kFrequencyWeight, kCaseWeight };
  Version version;
  std::vector<mdt_800::Variable> predictors;
  std::vector<FieldLayout> predictorLayouts;
  std::optional<mdt_800::Variable> fields[3];  // target and the weights
  FieldLayout fieldLayouts[3];
  const Members members =
      ReadObject(in, place, kKeys, [&](int key, const Place& at) {
        if (key == kVersion) {
          version = ReadVersion(in, at);
        } else if (key == kPredictors) {
          predictors.clear();
          predictorLayouts.clear();
          ReadArray(in, at, [&](std::size_t, const Place& p) {
            predictorLayouts.emplace_back();
            predictors.push_back(ReadField(in, p, predictorLayouts.back()));
          });
        } else {
          fields[key - kTarget] =
              ReadField(in, at, fieldLayouts[key - kTarget]);
        }
      });
  Require(members, kPredictors, place, kKeys);
  Require(members, kTarget, place, kKeys);
  const auto field = [&](int key) {
    return members.Has(key) ? std::move(fields[key - kTarget]) : std::nullopt;
  };
  std::optional<mdt_800::Variable> frequency = field(kFrequencyWeight);
  std::optional<mdt_800::Variable> caseWeight = field(kCaseWeight);
  layouts = std::move(predictorLayouts);
  layouts.push_back(std::move(fieldLayouts[0]));
  if (frequency) layouts.push_back(std::move(fieldLayouts[1]));
  if (caseWeight) layouts.push_back(std::move(fieldLayouts[2]));
  return std::make_unique<mdt_800::ModelMetadata>(
      std::move(predictors), std::move(*fields[0]), std::move(frequency),
      std::move(caseWeight), members.Has(kVersion) ? version.major : 1,
      members.Has(kVersion) ? version.minor : 0,
      members.Has(kVersion) ? version.revision : 0);
}

void CheckMetadata(const mdt_800::ModelMetadata& metadata,
                   const std::vector<FieldLayout>& layouts, const MemTree& tree,
                   const Place& place, ModelWarnings& warnings) {
  // The fields in the order of their DataFields, each with its place.
  const std::size_t predictors = metadata.GetPredictors().size();
  std::vector<const mdt_800::Variable*> fields;
  std::deque<Place> fieldPlaces;
  std::vector<FieldRole> roles;
  const Place predictorsPlace(place, "predictors");
  for (std::size_t i = 0; i < predictors; ++i) {
    fields.push_back(&metadata.GetPredictors()[i]);
    fieldPlaces.emplace_back(predictorsPlace, i);
    roles.push_back(FieldRole::kPredictor);
  }
  fields.push_back(metadata.GetTargetVariable());
  fieldPlaces.emplace_back(place, "target");
  roles.push_back(FieldRole::kTarget);
  const std::pair<const mdt_800::Variable*, const char*> weights[] = {
      {metadata.GetFrequencyWeightVariable(), "frequencyWeight"},
      {metadata.GetCaseWeightVariable(), "caseWeight"}};
  for (const auto& [weight, key] : weights) {
    if (weight == nullptr) continue;
    fields.push_back(weight);
    fieldPlaces.emplace_back(place, key);
    roles.push_back(FieldRole::kWeight);
  }
  const tree_800::Node* root = tree.GetRoot();
  const tree_800::ClsInfo* rootInfo =
      root != nullptr ? root->GetClsInfo(tree_800::kLearningSample) : nullptr;
  const int targetCategories =
      rootInfo != nullptr ? std::max(rootInfo->GetCategoryCount(), 0) : 0;

  std::vector<std::string> spelled;
  for (const Place& fieldPlace : fieldPlaces) {
    spelled.push_back(fieldPlace.Spell());
  }
  std::vector<std::vector<std::string>> nameTexts;
  CheckFieldNames(metadata, spelled, targetCategories, nameTexts);
  std::vector<FieldFinding> findings;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Place& fieldPlace = fieldPlaces[i];
    Warn(warnings, Place(fieldPlace, "name"), nameTexts[i]);
    findings.clear();
    CheckField(*fields[i], roles[i], layouts[i], targetCategories, findings);
    const Place encoderPlace(fieldPlace, "encoder");
    for (FieldFinding& finding : findings) {
      std::vector<std::string> texts{std::move(finding.text)};
      switch (finding.part) {
        case FieldPart::kField:
          Warn(warnings, fieldPlace, texts);
          break;
        case FieldPart::kLevel:
          Warn(warnings, Place(fieldPlace, "level"), texts);
          break;
        case FieldPart::kDecode:
          Warn(warnings, Place(encoderPlace, "decode", finding.index), texts);
          break;
        case FieldPart::kValues:
          Warn(warnings, Place(fieldPlace, "values", finding.index), texts);
          break;
        case FieldPart::kMissing:
          Warn(warnings, Place(encoderPlace, "missing", finding.index), texts);
          break;
      }
    }
  }
}

}  // namespace host::loader
