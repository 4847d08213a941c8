// The model-file loader's value readers: places in the document and how
// messages name them, objects walked against the keys they may hold, and
// the value forms every part of the file uses (integers in a range,
// NUMBERs, booleans, strings, fixed-length arrays). A reader that finds a
// fault throws a LoadError naming the place; LoadModel alone catches it.
// Internal to the loader.
#ifndef TREEOUT_LOADER_MODEL_LOADER_VALUES_H_
#define TREEOUT_LOADER_MODEL_LOADER_VALUES_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "loader/json_reader.h"

namespace host {
struct ModelWarnings;
}  // namespace host

namespace host::loader {

using Kind = JsonReader::Kind;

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

// Records the warnings in `texts` for `place` and empties `texts`. Places
// are spelled for the listed warnings only, so a model with many warnings
// stays cheap.
void Warn(ModelWarnings& warnings, const Place& place,
          std::vector<std::string>& texts);

// What the readers throw when the model is bad; caught by LoadModel only.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws a LoadError "PLACE: message".
[[noreturn]] void Fail(const Place& place, const std::string& message);
// Throws "PLACE: expected EXPECTED, found ..." describing the next value.
[[noreturn]] void FailType(JsonReader& in, const Place& place,
                           const char* expected);

// A number as the messages write it ("%.15g").
std::string Number(double value);
// The next value as messages describe it: "null", "true", "the number
// 1.5" (as the file writes it), "a string", "an array", "an object".
std::string Describe(JsonReader& in);

// The keys an object may hold; a key's position is its number.
using Keys = std::initializer_list<std::string_view>;

// Which keys of an object were given: `present` has a bit per key given
// with a value other than null (null is as good as absent), `given` one
// per key given at all.
struct Members {
  std::uint32_t present = 0;
  std::uint32_t given = 0;

  bool Has(int key) const { return (present >> key & 1u) != 0; }
};

// Whether `name`, a known key, is `key`. Keys are a few bytes long, so
// they are compared here rather than by a call.
inline bool IsKey(std::string_view name, std::string_view key) {
  if (name.size() != key.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] != key[i]) return false;
  }
  return true;
}

// The position of `key` among `keys`, or -1.
inline int KeyNumber(Keys keys, std::string_view key) {
  int number = 0;
  for (const std::string_view name : keys) {
    if (IsKey(name, key)) return number;
    ++number;
  }
  return -1;
}
// The name of key number `key`, which lives as long as the program.
inline std::string_view KeyName(Keys keys, int key) {
  return keys.begin()[key];
}

// Enters the object that comes next, failing unless it is one.
void EnterObject(JsonReader& in, const Place& place);
// In an entered object at `place`: reads the next member whose value is not
// null, noting it in `members`, and returns its key's number, with its
// value next; -1 at the object's end, which it leaves. Fails at a key not
// among `keys`. A member given null is noted as absent and passed over.
int NextMember(JsonReader& in, const Place& place, Keys keys, Members& members);

// Reads the object that comes next, failing unless it is one that holds
// only keys among `keys` (at most 32). For each member whose value is not
// null, `read(key, place)` reads the value at the member's place; a key
// given twice is read twice, so the last value counts. Returns the keys
// given.
template <typename Read>
Members ReadObject(JsonReader& in, const Place& place, Keys keys, Read read);

// Fails at the place of key `key` below `place` unless `members` has it.
void Require(const Members& members, int key, const Place& place, Keys keys);
// Fails at the first key of `keys` numbered in `numbers` that `members`
// has, for `why`.
void Reject(const Members& members, std::initializer_list<int> numbers,
            const Place& place, Keys keys, const char* why);

// Reads the array that comes next; `read(i, place)` reads entry i at its
// place. Returns the number of entries.
template <typename Read>
std::size_t ReadArray(JsonReader& in, const Place& place, Read read);
// Reads the array of exactly `size` entries that comes next.
template <typename Read>
void ReadTuple(JsonReader& in, const Place& place, std::size_t size, Read read);

// A JSON integer within lowest .. highest.
std::int64_t ReadInteger(JsonReader& in, const Place& place,
                         std::int64_t lowest, std::int64_t highest);
// An int32.
int ReadInt(JsonReader& in, const Place& place);
// A NUMBER: a JSON number, or "inf", "-inf", "nan" (the positive quiet NaN)
// or "sysmis".
double ReadNumber(JsonReader& in, const Place& place);
// An array of NUMBER.
std::vector<double> ReadNumbers(JsonReader& in, const Place& place);
// The same into `numbers`, which keeps its room from list to list.
void ReadNumbersInto(JsonReader& in, const Place& place,
                     std::vector<double>& numbers);
bool ReadBool(JsonReader& in, const Place& place);
std::string ReadString(JsonReader& in, const Place& place);

// [major, minor, revision]; each an int32.
struct Version {
  int major = 1;
  int minor = 0;
  int revision = 0;
};
Version ReadVersion(JsonReader& in, const Place& place);

// ---------------------------------------------------------------------------

template <typename Read>
Members ReadObject(JsonReader& in, const Place& place, Keys keys, Read read) {
  EnterObject(in, place);
  Members members;
  for (int key; (key = NextMember(in, place, keys, members)) >= 0;) {
    read(key, Place(place, KeyName(keys, key)));
  }
  return members;
}

template <typename Read>
std::size_t ReadArray(JsonReader& in, const Place& place, Read read) {
  if (in.Peek() != Kind::kArray) FailType(in, place, "an array");
  in.Take();
  std::size_t count = 0;
  for (; in.NextEntry(); ++count) read(count, Place(place, count));
  return count;
}

// The message of a tuple of the wrong length.
[[noreturn]] void FailLength(const Place& place, std::size_t size,
                             std::size_t found);
// Moves past the rest of an array, returning the entries it had.
std::size_t SkipEntries(JsonReader& in);

template <typename Read>
void ReadTuple(JsonReader& in, const Place& place, std::size_t size,
               Read read) {
  if (in.Peek() != Kind::kArray) FailType(in, place, "an array");
  in.Take();
  std::size_t count = 0;
  for (; in.NextEntry(); ++count) {
    // Too many: the message counts them all.
    if (count == size) FailLength(place, size, count + SkipEntries(in));
    read(count, Place(place, count));
  }
  if (count != size) FailLength(place, size, count);
}

}  // namespace host::loader

#endif  // TREEOUT_LOADER_MODEL_LOADER_VALUES_H_
