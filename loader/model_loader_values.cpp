// The loader's value readers; see model_loader_values.h.
#include "loader/model_loader_values.h"

#include <algorithm>
#include <cmath>

#include "loader/message_text.h"
#include "treeout/common/number_text.h"
#include "treeout/loader/model_warnings.h"
#include "treeout/tree/split_rule.h"

namespace host::loader {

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

void Warn(ModelWarnings& warnings, const Place& place,
          std::vector<std::string>& texts) {
  for (std::string& text : texts) {
    ++warnings.count;
    if (warnings.listed.size() < ModelWarnings::kMaxListedWarnings) {
      warnings.listed.push_back(ModelWarning{place.Spell(), std::move(text)});
    }
  }
  texts.clear();
}

[[noreturn]] void Fail(const Place& place, const std::string& message) {
  throw LoadError(place.Spell() + ": " + message);
}

std::string Number(double value) { return KnTree_800::NumberToText(value); }

std::string Describe(JsonReader& in) {
  switch (in.Peek()) {
    case Kind::kNull:
      return "null";
    case Kind::kTrue:
      return "true";
    case Kind::kFalse:
      return "false";
    case Kind::kInteger:
    case Kind::kUnsigned:
    case Kind::kDouble:
      return "the number " + EscapeInput(in.numberText(), Cut::kMiddle);
    case Kind::kString:
      return "a string";
    case Kind::kArray:
      return "an array";
    case Kind::kObject:
      return "an object";
  }
  return "a value";
}

[[noreturn]] void FailType(JsonReader& in, const Place& place,
                           const char* expected) {
  Fail(place, std::string("expected ") + expected + ", found " + Describe(in));
}

void EnterObject(JsonReader& in, const Place& place) {
  if (in.Peek() != Kind::kObject) FailType(in, place, "an object");
  in.Take();
}

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// The edit distance of `a` and `b` with letters compared regardless of
// case: insertions, deletions, substitutions and swaps of two neighbours
// each cost one.
std::size_t KeyDistance(std::string_view a, std::string_view b) {
  const std::size_t width = b.size() + 1;
  // Rows i - 2, i - 1 and i of the table.
  std::vector<std::size_t> rows(3 * width);
  for (std::size_t j = 0; j < width; ++j) rows[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t* row = &rows[(i % 3) * width];
    const std::size_t* up = &rows[((i - 1) % 3) * width];
    const std::size_t* upUp = &rows[((i + 1) % 3) * width];
    row[0] = i;
    for (std::size_t j = 1; j < width; ++j) {
      const bool same = Lower(a[i - 1]) == Lower(b[j - 1]);
      std::size_t best =
          std::min({up[j] + 1, row[j - 1] + 1, up[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
          Lower(a[i - 2]) == Lower(b[j - 1])) {
        best = std::min(best, upUp[j - 2] + 1);
      }
      row[j] = best;
    }
  }
  return rows[(a.size() % 3) * width + b.size()];
}

// The known key nearest to `key` when it is close enough to be a typo of
// it, else empty: a key differing in case only, or by one edit (two for a
// key of six letters or more). Keys of one or two letters take case
// differences only, as one edit turns them into most short words.
std::string_view NearestKey(Keys keys, std::string_view key) {
  // Longer keys cannot be near; comparing them would only cost time.
  constexpr std::size_t kLongestCompared = 64;
  if (key.size() > kLongestCompared) return {};
  std::string_view nearest;
  std::size_t nearestDistance = 0;
  for (const std::string_view known : keys) {
    const std::size_t allowed = known.size() <= 2  ? 0
                                : known.size() < 6 ? 1
                                                   : 2;
    const std::size_t gap = known.size() > key.size()
                                ? known.size() - key.size()
                                : key.size() - known.size();
    if (gap > allowed) continue;
    const std::size_t distance = KeyDistance(key, known);
    if (distance > allowed) continue;
    if (nearest.data() == nullptr || distance < nearestDistance) {
      nearest = known;
      nearestDistance = distance;
    }
  }
  return nearest;
}

}  // namespace

int NextMember(JsonReader& in, const Place& place, Keys keys,
               Members& members) {
  std::string_view key;
  while (in.NextKey(&key)) {
    const int number = KeyNumber(keys, key);
    if (number < 0) {
      // A fault of the text in the value comes before an unknown key; the
      // key is copied, since reading on may move its text.
      const std::string unknown(key);
      in.Peek();
      const std::string_view nearest = NearestKey(keys, unknown);
      Fail(Place(place, unknown),
           nearest.data() == nullptr
               ? std::string("unknown key")
               : "unknown key; did you mean \"" + std::string(nearest) + "\"?");
    }
    const std::uint32_t bit = 1u << number;
    members.given |= bit;
    if (in.Peek() != Kind::kNull) {
      members.present |= bit;
      return number;
    }
    in.Take();
    members.present &= ~bit;
  }
  return -1;
}

void Require(const Members& members, int key, const Place& place, Keys keys) {
  if (!members.Has(key)) {
    Fail(Place(place, KeyName(keys, key)), "required key is missing");
  }
}

void Reject(const Members& members, std::initializer_list<int> numbers,
            const Place& place, Keys keys, const char* why) {
  for (const int key : numbers) {
    if (members.Has(key)) Fail(Place(place, KeyName(keys, key)), why);
  }
}

[[noreturn]] void FailLength(const Place& place, std::size_t size,
                             std::size_t found) {
  Fail(place, "expected an array of " + CountOf(size, "entry", "entries") +
                  ", found " + std::to_string(found));
}

std::size_t SkipEntries(JsonReader& in) {
  // Entries of the arrays and objects entered below this one: the count of
  // open containers is all a skip needs, so it takes any depth.
  std::vector<bool> open;  // true for an object
  std::size_t entries = 1;
  bool valueDue = true;  // the current entry's value is next
  while (true) {
    if (valueDue) {
      const Kind kind = in.Peek();
      in.Take();
      if (kind == Kind::kObject || kind == Kind::kArray) {
        open.push_back(kind == Kind::kObject);
      }
    }
    if (open.empty()) {
      if (!in.NextEntry()) return entries;
      ++entries;
      valueDue = true;
      continue;
    }
    std::string_view key;
    valueDue = open.back() ? in.NextKey(&key) : in.NextEntry();
    if (!valueDue) open.pop_back();
  }
}

std::int64_t ReadInteger(JsonReader& in, const Place& place,
                         std::int64_t lowest, std::int64_t highest) {
  const Kind kind = in.Peek();
  bool inRange = false;
  std::int64_t value = 0;
  if (kind == Kind::kUnsigned) {
    const std::uint64_t u = in.whole();
    inRange = highest >= 0 && u <= static_cast<std::uint64_t>(highest);
    value = static_cast<std::int64_t>(u);
  } else if (kind == Kind::kInteger) {
    value = in.integer();
    inRange = value >= lowest && value <= highest;
  } else {
    FailType(in, place, "an integer");
  }
  if (!inRange) {
    Fail(place, std::string(in.numberText()) + " is outside the range " +
                    std::to_string(lowest) + " .. " + std::to_string(highest));
  }
  in.Take();
  return value;
}

int ReadInt(JsonReader& in, const Place& place) {
  return static_cast<int>(ReadInteger(in, place, kInt32Min, kInt32Max));
}

double ReadNumber(JsonReader& in, const Place& place) {
  double value = 0;
  switch (in.Peek()) {
    case Kind::kInteger:
      value = static_cast<double>(in.integer());
      break;
    case Kind::kUnsigned:
      value = static_cast<double>(in.whole());
      break;
    case Kind::kDouble:
      value = in.real();
      break;
    case Kind::kString: {
      const std::string_view text = in.string();
      if (text == "inf") {
        value = std::numeric_limits<double>::infinity();
      } else if (text == "-inf") {
        value = -std::numeric_limits<double>::infinity();
      } else if (text == "nan") {
        value = std::copysign(std::numeric_limits<double>::quiet_NaN(), 1.0);
      } else if (text == "sysmis") {
        value = tree_800::SystemMissingValue();
      } else {
        Fail(place,
             "expected a number, \"inf\", \"-inf\", \"nan\" or \"sysmis\", "
             "found the string " +
                 QuoteJsonString(text));
      }
      break;
    }
    default:
      FailType(in, place, "a number");
  }
  in.Take();
  return value;
}

void ReadNumbersInto(JsonReader& in, const Place& place,
                     std::vector<double>& numbers) {
  numbers.clear();
  ReadArray(in, place, [&](std::size_t, const Place& at) {
    numbers.push_back(ReadNumber(in, at));
  });
}

std::vector<double> ReadNumbers(JsonReader& in, const Place& place) {
  // Read into room kept from list to list, then copied once at its length:
  // most lists are short, and growing each one would allocate several
  // times and leave it with room it never uses.
  thread_local std::vector<double> numbers;
  ReadNumbersInto(in, place, numbers);
  return std::vector<double>(numbers.begin(), numbers.end());
}

bool ReadBool(JsonReader& in, const Place& place) {
  const Kind kind = in.Peek();
  if (kind != Kind::kTrue && kind != Kind::kFalse) {
    FailType(in, place, "true or false");
  }
  in.Take();
  return kind == Kind::kTrue;
}

std::string ReadString(JsonReader& in, const Place& place) {
  if (in.Peek() != Kind::kString) FailType(in, place, "a string");
  std::string text(in.string());
  in.Take();
  return text;
}

Version ReadVersion(JsonReader& in, const Place& place) {
  int parts[3] = {};
  ReadTuple(in, place, 3, [&](std::size_t i, const Place& at) {
    parts[i] = ReadInt(in, at);
  });
  return Version{parts[0], parts[1], parts[2]};
}

}  // namespace host::loader
