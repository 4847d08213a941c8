// The model-file loader's JSON reading helpers: places in the document and
// how they are named in messages, key-checked objects, and the readers of
// the value forms every part of the file uses (integers in a range,
// NUMBERs, booleans, strings, versions). A reader that finds a fault
// throws a LoadError naming the place; LoadModel alone catches it.
// Internal to the loader.
#ifndef TREEOUT_HOST_MODEL_LOADER_JSON_H_
#define TREEOUT_HOST_MODEL_LOADER_JSON_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace host::loader {

using Json = nlohmann::json;

inline constexpr std::int64_t kInt32Min =
    std::numeric_limits<std::int32_t>::min();
inline constexpr std::int64_t kInt32Max =
    std::numeric_limits<std::int32_t>::max();

// A place in the document: a key, an index or a key with an index below a
// parent place. Spelled only when a message needs it. A place refers to its
// parent and its key, which must outlive it.
class Place {
 public:
  // The document itself.
  Place() = default;
  Place(const Place& parent, std::string_view key)
      : Place(parent, key, kNoIndex) {}
  Place(const Place& parent, std::size_t index)
      : Place(parent, std::string_view(), index) {}
  Place(const Place& parent, std::string_view key, std::size_t index)
      : parent_(&parent),
        key_(key),
        index_(index),
        depth_(parent.depth_ + 1),
        headEnd_(depth_ == kHeadLevels - 1 ? this : parent.headEnd_) {}
  // A place is referred to by the places below it, so it stays where it
  // was made.
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;

  // The path from the top, e.g. "tree.root.children[1].splits[0]", or
  // "(top level)". Keys from the file are escaped and cut as quoted input
  // is, and a path deeper than kMaxSpelledLevels shows its first and last
  // levels only, so the path is always one short line.
  std::string Spell() const;

 private:
  static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);
  // Levels beyond it are left out of the middle of a spelled path, which
  // shows the first kHeadLevels levels (the document itself included) and
  // the last kMaxSpelledLevels - kHeadLevels.
  static constexpr std::size_t kMaxSpelledLevels = 12;
  static constexpr std::size_t kHeadLevels = kMaxSpelledLevels / 2;

  void AppendTo(std::string& path) const;

  const Place* parent_ = nullptr;
  std::string_view key_;  // null data for an index alone
  std::size_t index_ = kNoIndex;
  std::size_t depth_ = 0;  // levels above this one
  // The last place of the head of a spelled path, once this place is that
  // deep (null before), so that spelling a deep place costs no more than
  // spelling a shallow one.
  const Place* headEnd_ = nullptr;
};

// What the readers throw when the model is bad; caught by LoadModel only.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws a LoadError "PLACE: message".
[[noreturn]] void Fail(const Place& place, const std::string& message);
// Throws "PLACE: expected EXPECTED, found ..." describing `value`.
[[noreturn]] void FailType(const Json& value, const Place& place,
                           const char* expected);

// A number as the messages write it ("%.15g").
std::string Number(double value);
// A short description of a JSON value for messages: "null", "true", "the
// number 1.5", "a string", "an array", "an object".
std::string Describe(const Json& value);
// A JSON string quoted for a message. REQUIRES: `value` is a string.
std::string QuoteString(const Json& value);

// One JSON object whose keys have been checked against the keys it may
// hold. Lookups treat null as absent. Borrows the value and the place.
class Object {
 public:
  // Fails unless `value` is an object holding only keys among `keys`.
  Object(const Json& value, const Place& place,
         std::initializer_list<const char*> keys);

  // The member `key`, or null when it is absent or null.
  const Json* Find(const char* key) const {
    const Json* member = Member(key);
    return member == nullptr || member->is_null() ? nullptr : member;
  }
  // True when the key is present, even with null.
  bool Has(const char* key) const { return Member(key) != nullptr; }
  // The member `key`. Fails when it is absent or null.
  const Json& Require(const char* key) const;
  const Place& place() const { return place_; }

 private:
  // Objects of up to this many members (every node, split and entry of a
  // well-formed file) are looked up in a list of their members made by the
  // constructor, which compares lengths before bytes; larger ones in the
  // map itself.
  static constexpr std::size_t kListedMembers = 12;

  struct Listed {
    std::string_view name;
    const Json* value;
  };

  // The member `key`, null included, or null when it is absent.
  const Json* Member(std::string_view key) const {
    if (listed_ > kListedMembers) {
      const auto it = value_.find(key);
      return it == value_.end() ? nullptr : &*it;
    }
    for (std::size_t i = 0; i < listed_; ++i) {
      if (members_[i].name == key) return members_[i].value;
    }
    return nullptr;
  }

  const Json& value_;
  const Place& place_;
  std::size_t listed_ = 0;  // members listed; kListedMembers + 1 for none
  Listed members_[kListedMembers];
};

// `value`, which must be an array.
const Json& ExpectArray(const Json& value, const Place& place);
// `value`, which must be an array of exactly `size` entries.
const Json& ExpectTuple(const Json& value, const Place& place,
                        std::size_t size);

// A JSON integer within lowest .. highest.
std::int64_t ReadInteger(const Json& value, const Place& place,
                         std::int64_t lowest, std::int64_t highest);
// An int32.
int ReadInt(const Json& value, const Place& place);
// The int32 `key` of `object`, or `fallback` when it is absent or null.
int ReadIntOr(const Object& object, const char* key, int fallback);
// A predictor index: an int32 below `predictors`.
int ReadPredictor(const Json& value, const Place& place,
                  std::size_t predictors);

// A NUMBER: a JSON number, or "inf", "-inf", "nan" (the positive quiet NaN)
// or "sysmis".
double ReadNumber(const Json& value, const Place& place);
double ReadNumberOr(const Object& object, const char* key, double fallback);
// An array of NUMBER.
std::vector<double> ReadNumbers(const Json& value, const Place& place);

bool ReadBool(const Json& value, const Place& place);
bool ReadBoolOr(const Object& object, const char* key, bool fallback);

// A string; the result lives in the document.
const std::string& ReadString(const Json& value, const Place& place);

// Fails at the first of `keys` that `object` holds (not null), for `why`.
void RejectKeys(const Object& object, std::initializer_list<const char*> keys,
                const char* why);

// [major, minor, revision]; each an int32.
struct Version {
  int major = 1;
  int minor = 0;
  int revision = 0;
};

// The "version" of `object`, or 1.0.0 when it is absent or null.
Version ReadVersionOr(const Object& object);

}  // namespace host::loader

#endif  // TREEOUT_HOST_MODEL_LOADER_JSON_H_
