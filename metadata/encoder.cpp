// Encoders over a list of decode entries.
#include "treeout/metadata/encoder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "treeout/metadata/encoding_set.h"
#include "treeout/metadata/value.h"
#include "treeout/metadata/variant.h"

namespace mdt_800 {

namespace {

// 2^52: whole numbers up to it, and their differences, are exact doubles.
constexpr double kExactWhole = 4503599627370496.0;

// Whether the codes of `entries` run c, c + 1, c + 2, ... from a whole
// number c, as they mostly do: each code is then the first of its code, and
// its distance from c is its place.
bool IsRunOfCodes(const std::vector<DecodeEntry>& entries) {
  if (entries.empty()) return false;
  const double first = entries.front().code;
  if (!(std::fabs(first) <= kExactWhole) || std::trunc(first) != first ||
      static_cast<double>(entries.size()) > kExactWhole) {
    return false;
  }
  for (std::size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].code != first + static_cast<double>(i)) return false;
  }
  return true;
}

}  // namespace

Encoder::Encoder(std::vector<DecodeEntry> entries,
                 std::optional<MissingValues> missing)
    : entries_(std::move(entries)), missing_(std::move(missing)) {
  if (IsRunOfCodes(entries_)) return;  // found by place, no index needed
  firstEntry_.reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!std::isnan(entries_[i].code))
      firstEntry_.emplace_back(entries_[i].code, i);
  }
  const auto byCode = [](const auto& a, const auto& b) {
    return a.first < b.first;
  };
  // Codes usually come in order, so the sort is mostly a check. Stable, so
  // that the first entry of each code leads its run.
  if (!std::is_sorted(firstEntry_.begin(), firstEntry_.end(), byCode))
    std::stable_sort(firstEntry_.begin(), firstEntry_.end(), byCode);
  const auto sameCode = [](const auto& a, const auto& b) {
    return a.first == b.first;
  };
  firstEntry_.erase(
      std::unique(firstEntry_.begin(), firstEntry_.end(), sameCode),
      firstEntry_.end());
}

Encoder* Encoder::Clone() const { return new Encoder(*this); }

EncodingSets Encoder::Decode(double code) const {
  const DecodeEntry* entry = FindEntry(code);
  return entry != nullptr ? entry->sets : EncodingSets();
}

const DecodeEntry* Encoder::FindEntry(double code) const {
  if (std::isnan(code) || entries_.empty()) return nullptr;
  if (firstEntry_.empty()) {
    // The codes run c, c + 1, ... (or are all NaN, when the place is NaN).
    const double at = code - entries_.front().code;
    if (!(at >= 0 && at < static_cast<double>(entries_.size()))) return nullptr;
    const DecodeEntry& entry = entries_[static_cast<std::size_t>(at)];
    return entry.code == code ? &entry : nullptr;
  }
  // Codes are mostly 0, 1, 2, ... or another run of whole numbers: then the
  // code's distance from the first one is its place.
  const double guess = code - firstEntry_.front().first;
  if (guess >= 0 && guess < static_cast<double>(firstEntry_.size())) {
    const auto& entry = firstEntry_[static_cast<std::size_t>(guess)];
    if (entry.first == code) return &entries_[entry.second];
  }
  const auto found = std::lower_bound(
      firstEntry_.begin(), firstEntry_.end(), code,
      [](const auto& entry, double key) { return entry.first < key; });
  if (found == firstEntry_.end() || found->first != code) return nullptr;
  return &entries_[found->second];
}

const MissingValues* Encoder::GetMissingValues() const {
  return missing_.has_value() ? &*missing_ : nullptr;
}

MapEncoder::MapEncoder(std::vector<DecodeEntry> entries,
                       std::vector<int> encodedValues,
                       std::optional<MissingValues> missing)
    : Encoder(std::move(entries), std::move(missing)),
      encodedValues_(std::move(encodedValues)) {}

MapEncoder* MapEncoder::Clone() const { return new MapEncoder(*this); }

IdentityEncoder::IdentityEncoder(std::optional<MissingValues> missing)
    : Encoder({}, std::move(missing)) {}

IdentityEncoder* IdentityEncoder::Clone() const {
  return new IdentityEncoder(*this);
}

EncodingSets IdentityEncoder::Decode(double code) const {
  EncodingSets sets;
  sets.Add(new DiscreteValues({EncodingItem(Variant(code))}));
  return sets;
}

}  // namespace mdt_800
