// The loader's JSON reading helpers; see model_loader_json.h.
#include "host/model_loader_json.h"

#include <algorithm>
#include <cmath>

#include "common/number_text.h"
#include "host/message_text.h"
#include "tree/split_rule.h"

namespace host::loader {

// The walk follows parent links from this place up to the document, so the pieces are gathered
// last first and appended in reverse. Up to 12 levels, `head` takes the whole chain. With 15
// levels, the loop puts the 6 deepest into `tail`, `p` then jumps to `headEnd_` at depth 5, whose
// chain gives the first 6 levels, and the path says that 3 are left out.
std::string Place::Spell() const {
  const std::size_t levels = depth_ + 1;
  // The places to spell, last first: all of them, or the tail and then the
  // head of a deep path.
  std::vector<const Place*> tail;
  std::vector<const Place*> head;
  const Place* p = this;
  if (levels > kMaxSpelledLevels) {
    for (std::size_t n = kHeadLevels; n < kMaxSpelledLevels; ++n) {
      tail.push_back(p);
      p = p->parent_;
    }
    // This is not null here: more than 12 levels means a depth of at least 12, and the place at
    // depth 5 has already been recorded and handed down to those below it.
    p = headEnd_;
  }
  for (; p != nullptr; p = p->parent_) head.push_back(p);
  std::string path;
  for (auto it = head.rbegin(); it != head.rend(); ++it) (*it)->AppendTo(path);
  if (!tail.empty()) {
    path +=
        ".(" + std::to_string(levels - kMaxSpelledLevels) + " levels left out)";
  }
  for (auto it = tail.rbegin(); it != tail.rend(); ++it) (*it)->AppendTo(path);
  return path.empty() ? "(top level)" : path;
}

void Place::AppendTo(std::string& path) const {
  // The data pointer is tested and not the length, because an empty key in the file is still a key
  // and gets its dot, while a place made from an index alone has a view with null data.
  if (key_.data() != nullptr) {
    if (!path.empty()) path += '.';
    path += EscapeInput(key_);
  }
  if (index_ != kNoIndex) {
    path += '[';
    path += std::to_string(index_);
    path += ']';
  }
}

// The path is spelled here, while the places are still alive. The exception holds its own text, so
// it does not depend on places that stack unwinding destroys.
[[noreturn]] void Fail(const Place& place, const std::string& message) {
  throw LoadError(place.Spell() + ": " + message);
}

std::string Number(double value) { return KnTree_800::NumberToText(value); }

std::string Describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      // The JSON spelling keeps 1 and 1.0 apart, which a message such as "expected an integer,
      // found the number 1.0" relies on.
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

std::string QuoteString(const Json& value) {
  return QuoteJsonString(value.get_ref<const std::string&>());
}

[[noreturn]] void FailType(const Json& value, const Place& place,
                           const char* expected) {
  Fail(place,
       std::string("expected ") + expected + ", found " + Describe(value));
}

Object::Object(const Json& value, const Place& place,
               std::initializer_list<const char*> keys)
    : value_(value), place_(place) {
  if (!value.is_object()) FailType(value, place, "an object");
  const Json::object_t& members = value.get_ref<const Json::object_t&>();
  const bool list = members.size() <= kListedMembers;
  // The value 13, one past the list's capacity, tells Member to search the map; `members_` then
  // stays unfilled. Otherwise the count starts at 0 and grows as members are listed.
  listed_ = list ? 0 : kListedMembers + 1;
  // Run for every object of the file: the members are read from the map
  // itself rather than through items(), each checked name listed for the
  // lookups.
  for (const auto& entry : members) {
    // Named references, not a structured binding, which clang 14 does not
    // let a lambda capture.
    const std::string& name = entry.first;
    const Json& member = entry.second;
    const bool known =
        std::any_of(keys.begin(), keys.end(), [&name](const char* key) {
          // The first bytes tell most keys apart (a name's own ends in a
          // NUL when it is empty), so few names are measured whole.
          return name[0] == key[0] && name == key;
        });
    if (!known) {
      // The key lives in the DOM, which outlives the error text.
      const Place where(place, std::string_view(name));
      Fail(where, "unknown key");
    }
    // The entry borrows the key's bytes and the member's address from the document, so the
    // document must not change while this object is in use.
    if (list) members_[listed_++] = Listed{name, &member};
  }
}

// Find hides null members, so {"key": null} fails with the same message as a missing key.
const Json& Object::Require(const char* key) const {
  const Json* member = Find(key);
  if (member == nullptr) Fail(Place(place_, key), "required key is missing");
  return *member;
}

const Json& ExpectArray(const Json& value, const Place& place) {
  if (!value.is_array()) FailType(value, place, "an array");
  return value;
}

const Json& ExpectTuple(const Json& value, const Place& place,
                        std::size_t size) {
  // The type is checked before the size because size() also answers for other types: an object
  // with three members would otherwise pass as a tuple of three.
  ExpectArray(value, place);
  if (value.size() != size) {
    Fail(place, "expected an array of " + CountOf(size, "entry", "entries") +
                    ", found " + std::to_string(value.size()));
  }
  return value;
}

// The JSON library marks both signed and unsigned storage as integers, and the two need separate
// comparisons. A number written as 1.0 is stored as a float and is refused, whole or not.
std::int64_t ReadInteger(const Json& value, const Place& place,
                         std::int64_t lowest, std::int64_t highest) {
  if (!value.is_number_integer()) FailType(value, place, "an integer");
  bool inRange = false;
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    // `highest` is converted only once it is known not to be negative; -1 would turn into the
    // largest uint64 and let any value through.
    inRange = highest >= 0 && u <= static_cast<std::uint64_t>(highest);
  } else {
    const auto i = value.get<std::int64_t>();
    inRange = i >= lowest && i <= highest;
  }
  if (!inRange) {
    Fail(place, value.dump() + " is outside the range " +
                    std::to_string(lowest) + " .. " + std::to_string(highest));
  }
  // The signed conversion loses nothing, since an accepted unsigned value is at most `highest`,
  // itself an int64.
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

double ReadNumber(const Json& value, const Place& place) {
  // Integers are accepted too and become doubles, so a whole number beyond 2^53 may be rounded.
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (text == "inf") return std::numeric_limits<double>::infinity();
    if (text == "-inf") return -std::numeric_limits<double>::infinity();
    if (text == "nan") {
      // The language does not fix the sign of quiet_NaN(), so copysign makes it positive.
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
    // The temporary place lasts until ReadNumber returns or throws, which is long enough for a
    // fault to spell the entry's index.
    numbers.push_back(ReadNumber(value[i], Place(place, i)));
  }
  return numbers;
}

// The numbers 0 and 1 and the string "true" are not taken as booleans.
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

void RejectKeys(const Object& object, std::initializer_list<const char*> keys,
                const char* why) {
  for (const char* key : keys) {
    // A key given as null passes, because Find treats it as absent.
    if (object.Find(key) != nullptr) Fail(Place(object.place(), key), why);
  }
}

Version ReadVersionOr(const Object& object) {
  const Json* member = object.Find("version");
  if (member == nullptr) return Version{};
  const Place place(object.place(), "version");
  ExpectTuple(*member, place, 3);
  // The braces evaluate left to right, so the first bad part is the one reported. A version that
  // is given needs its three parts; the defaults do not fill in for a short array.
  return Version{ReadInt((*member)[0], Place(place, std::size_t{0})),
                 ReadInt((*member)[1], Place(place, std::size_t{1})),
                 ReadInt((*member)[2], Place(place, std::size_t{2}))};
}

int ReadPredictor(const Json& value, const Place& place,
                  std::size_t predictors) {
  const int index = ReadInt(value, place);
  // With 3 predictors, 0 to 2 pass and 3 fails; a model with no predictors has no valid index.
  if (index < 0 || static_cast<std::size_t>(index) >= predictors) {
    Fail(place, std::to_string(index) +
                    " is not a predictor index (the model has " +
                    CountOf(predictors, "predictor", "predictors") + ")");
  }
  return index;
}

}  // namespace host::loader
