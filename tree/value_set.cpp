// Value sets of split branches: code lists and intervals.
#include "treeout/tree/value_set.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tree_800 {

namespace {

// Decides whether a value belongs to a split branch, either by a list of integer codes or by an
// interval. Code lists can be shared between sets: reads go through GetCodes, and changes through
// OwnCodes, which first makes a private copy where needed. While codes arrive in ascending order,
// a binary search answers lookups; after the first break in the order a separate index does. An
// interval keeps its bounds and their flags in a body, and a bound takes part only while its
// bounded flag is set.
bool IsOpen(std::int32_t flags) { return (flags & OValueSetImp::kOpen) != 0; }

bool IsBounded(std::int32_t flags) {
  return (flags & OValueSetImp::kBounded) != 0;
}

std::int32_t WithBit(std::int32_t flags, std::int32_t bit, bool on) {
  return on ? (flags | bit) : (flags & ~bit);
}

}  // namespace

// ---------------------------------------------------------------------------
// NValueSet

NValueSet::NValueSet(std::shared_ptr<const std::vector<int>> codes)
    : codes_(std::move(codes)) {}

NValueSet::~NValueSet() = default;

const std::vector<int>& NValueSet::GetCodes() const {
  // A set without a list reads as an empty one, so callers need no null check.
  static const std::vector<int> kNone;
  return codes_ != nullptr ? *codes_ : kNone;
}

std::vector<int>& NValueSet::OwnCodes() {
  // A list a set made and no other set holds is this set's to change.
  if (!ownList_ || codes_.use_count() > 1) {
    codes_ = codes_ != nullptr ? std::make_shared<std::vector<int>>(*codes_)
                               : std::make_shared<std::vector<int>>();
    ownList_ = true;
  }
  // Made here as a non-const list, so it may be changed.
  return const_cast<std::vector<int>&>(*codes_);
}

bool NValueSet::Contains(double value) const {
  // Checked before the conversion, which is undefined outside the range.
  if (!(value >= std::numeric_limits<std::int32_t>::min() &&
        value <= std::numeric_limits<std::int32_t>::max())) {
    return false;
  }
  const int code = static_cast<int>(value);
  // The conversion cuts off the fraction, so 7.0 goes on to look up code 7 while 7.5 is rejected.
  if (static_cast<double>(code) != value) return false;
  return Has(code);
}

bool NValueSet::IsNominal() const { return true; }

NValueSetIter* NValueSet::CreateIterator() const {
  return new NValueSetIterImp(GetCodes());
}

int NValueSet::GetCodeCount() const {
  return static_cast<int>(GetCodes().size());
}

bool NValueSet::Add(int code) {
  if (ascending_) {
    const std::vector<int>& codes = GetCodes();
    // Codes 3 and 7 take this path; a following 5 does not, and turns the set over to the index
    // with the list as 3, 7, 5.
    if (codes.empty() || code > codes.back()) {
      OwnCodes().push_back(code);
      return true;
    }
    if (Has(code)) return false;
    // The order breaks here: from now on the index answers.
    std::vector<int>& owned = OwnCodes();
    // The flag is cleared only once the index is complete, so if the insert throws, lookups still
    // use the sorted list.
    index_.insert(owned.begin(), owned.end());
    ascending_ = false;
  }
  // Taken before the index changes, so a copy that throws adds nothing to the index.
  std::vector<int>& owned = OwnCodes();
  const auto [place, added] = index_.insert(code);
  if (!added) return false;
  try {
    owned.push_back(code);
  } catch (...) {
    index_.erase(place);  // the list and its index hold the same codes
    throw;
  }
  return true;
}

bool NValueSet::Has(int code) const {
  const std::vector<int>& codes = GetCodes();
  if (ascending_) return std::binary_search(codes.begin(), codes.end(), code);
  return index_.count(code) != 0;
}

void NValueSet::Reserve(int count) {
  if (count > 0 && static_cast<std::size_t>(count) > GetCodes().capacity()) {
    OwnCodes().reserve(static_cast<std::size_t>(count));
  }
}

// ---------------------------------------------------------------------------
// NValueSetIterImp

NValueSetIterImp::NValueSetIterImp(const std::vector<int>& codes)
    : codes_(codes) {}

NValueSetIterImp::~NValueSetIterImp() = default;

int NValueSetIterImp::GetValue() const {
  // Before the first Next and after the end there is no current code, and -1 stands for that.
  if (!started_ || position_ >= codes_.size()) return -1;
  return codes_[position_];
}

bool NValueSetIterImp::Next() {
  if (!started_) {
    started_ = true;
    position_ = 0;
  } else if (position_ < codes_.size()) {
    ++position_;  // stops one past the end, so later calls stay false
  }
  return position_ < codes_.size();
}

// ---------------------------------------------------------------------------
// OValueSetImp

bool OValueSetImp::Contains(double value) const {
  const double eps = OValueSet::kEpsilon;
  // With an open lower bound of 2, the value 2 fails the second test; when the bound is closed,
  // even a value below 2 by no more than kEpsilon still passes.
  if (IsBounded(lowerFlags_)) {
    if (lower_ - value > eps) return false;
    if (std::fabs(value - lower_) <= eps && IsOpen(lowerFlags_)) return false;
  }
  if (IsBounded(upperFlags_)) {
    if (value - upper_ > eps) return false;
    if (std::fabs(value - upper_) <= eps && IsOpen(upperFlags_)) return false;
  }
  return true;
}

OValueSetImp::~OValueSetImp() = default;

// ---------------------------------------------------------------------------
// OValueSet

OValueSet::OValueSet() : body_(&inline_) {}

OValueSet::OValueSet(double lower, double upper) : body_(&inline_) {
  body_->lower_ = lower;
  body_->upper_ = upper;
  body_->lowerFlags_ = OValueSetImp::kOpen | OValueSetImp::kBounded;
  body_->upperFlags_ = OValueSetImp::kOpen | OValueSetImp::kBounded;
}

// The new body_ must point to this object's own inline_; copying the pointer would tie the copy to
// the other set's storage.
OValueSet::OValueSet(const OValueSet& other)
    : ValueSet(other), inline_(*other.body_), body_(&inline_) {}

OValueSet& OValueSet::operator=(const OValueSet& other) {
  // Both bodies always exist, so copying the fields is enough.
  *body_ = *other.body_;
  return *this;
}

OValueSet::~OValueSet() = default;

bool OValueSet::Contains(double value) const { return body_->Contains(value); }

bool OValueSet::IsNominal() const { return false; }

bool OValueSet::LowerBelow(const OValueSet& other) const {
  // A missing lower bound counts as minus infinity: it lies below an existing bound, but not below
  // another missing one.
  if (!HasLower()) return other.HasLower();
  return other.HasLower() && other.GetLower() > GetLower();
}

bool OValueSet::LowerEquals(const OValueSet& other) const {
  if (!HasLower() || !other.HasLower()) {
    return !HasLower() && !other.HasLower();
  }
  // Compared exactly, without kEpsilon, and regardless of whether the ends are open.
  return GetLower() == other.GetLower();
}

double OValueSet::GetLower() const { return body_->lower_; }

double OValueSet::GetUpper() const { return body_->upper_; }

bool OValueSet::IsLowerOpen() const { return IsOpen(body_->lowerFlags_); }

bool OValueSet::IsUpperOpen() const { return IsOpen(body_->upperFlags_); }

bool OValueSet::HasLower() const { return IsBounded(body_->lowerFlags_); }

bool OValueSet::HasUpper() const { return IsBounded(body_->upperFlags_); }

bool OValueSet::IsEmpty() const {
  if (!HasLower() || !HasUpper()) return false;
  const double lower = GetLower();
  const double upper = GetUpper();
  if (lower - upper > kEpsilon) return true;
  // An interval from 5 to 5 is empty if either end is open, and holds the point 5 if both are
  // closed.
  return std::fabs(upper - lower) <= kEpsilon &&
         (IsLowerOpen() || IsUpperOpen());
}

void OValueSet::SetLower(double value) {
  body_->lower_ = value;
  // Storing a bound also switches it on; the open flag stays as it was.
  SetLowerBounded(true);
}

void OValueSet::SetUpper(double value) {
  body_->upper_ = value;
  SetUpperBounded(true);
}

void OValueSet::SetLowerOpen(bool open) {
  body_->lowerFlags_ = WithBit(body_->lowerFlags_, OValueSetImp::kOpen, open);
}

void OValueSet::SetUpperOpen(bool open) {
  body_->upperFlags_ = WithBit(body_->upperFlags_, OValueSetImp::kOpen, open);
}

void OValueSet::SetLowerBounded(bool bounded) {
  body_->lowerFlags_ =
      WithBit(body_->lowerFlags_, OValueSetImp::kBounded, bounded);
}

void OValueSet::SetUpperBounded(bool bounded) {
  body_->upperFlags_ =
      WithBit(body_->upperFlags_, OValueSetImp::kBounded, bounded);
}

void OValueSet::SetEmpty() {
  body_->lower_ = 0.0;
  body_->upper_ = 0.0;
  // The open lower end at 0 excludes 0 itself and the upper bound of 0 excludes what lies above,
  // whatever the upper open flag says.
  body_->lowerFlags_ = OValueSetImp::kOpen | OValueSetImp::kBounded;
  SetUpperBounded(true);
}

}  // namespace tree_800
