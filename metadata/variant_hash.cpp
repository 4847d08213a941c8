// The seeded hash of a metadata value by the classes of its equality.
#include "metadata/variant_hash.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace mdt_800 {

namespace {

// 2^63: doubles in [-2^63, 2^63) that are whole numbers equal a long.
constexpr double kLongLimit = 9223372036854775808.0;

// True, with the long in `integer`, when `value` is numeric and equals a
// long (as Variant's equality compares longs with doubles).
bool AsLong(const Variant& value, long& integer) {
  if (value.GetType() == Variant::kLong) {
    integer = value.ToLong();
    return true;
  }
  const double number = value.ToDouble();
  if (std::isnan(number) || number >= kLongLimit || number < -kLongLimit ||
      std::trunc(number) != number) {
    return false;
  }
  integer = static_cast<long>(number);
  return true;
}

// Mixes the bits of a 64-bit key (the finaliser of splitmix64), so that
// consecutive codes spread over the table.
std::uint64_t Mix(std::uint64_t key) {
  key ^= key >> 30;
  key *= 0xbf58476d1ce4e5b9ULL;
  key ^= key >> 27;
  key *= 0x94d049bb133111ebULL;
  key ^= key >> 31;
  return key;
}

// A seed drawn once per process, so that a model file cannot be written to
// make many values meet in the table (which would make loading quadratic).
std::uint64_t Seed() {
  static const std::uint64_t seed = [] {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    static const char here = 0;
    return Mix(static_cast<std::uint64_t>(now.count()) ^
               reinterpret_cast<std::uintptr_t>(&here));
  }();
  return seed;
}

// The seeded hash of a text, eight bytes at a time.
std::uint64_t HashText(const std::string& text) {
  std::uint64_t hash = Mix(Seed() ^ text.size());
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + i, 8);
    hash = Mix(hash ^ word);
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, text.data() + i, text.size() - i);
  return Mix(hash ^ tail ^ 0xff);
}

}  // namespace

bool HashVariant(const Variant& value, std::size_t& hash) {
  switch (value.GetType()) {
    case Variant::kEmpty:
      return false;
    case Variant::kText:
      hash = static_cast<std::size_t>(HashText(value.ToString()));
      return true;
    default:
      break;
  }
  long integer = 0;
  if (AsLong(value, integer)) {
    // Runs of eight codes (0 to 7, 8 to 15, ...) keep their order in one
    // seeded place: codes are mostly asked for in order, and eight slots
    // are one cache line.
    const auto code = static_cast<std::uint64_t>(integer);
    hash = static_cast<std::size_t>((Mix((code >> 3) ^ Seed()) & ~7ULL) |
                                    (code & 7));
    return true;
  }
  const double number = value.ToDouble();
  if (std::isnan(number)) return false;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &number, sizeof bits);
  hash = static_cast<std::size_t>(Mix(bits ^ ~Seed()));
  return true;
}

}  // namespace mdt_800
