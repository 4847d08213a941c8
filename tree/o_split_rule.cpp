// Split rules of ordered predictors, over ascending cut points.
#include "treeout/tree/o_split_rule.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "treeout/tree/predictor_description.h"
#include "treeout/tree/value_set.h"

namespace tree_800 {

namespace {

// Tolerance when comparing the cut values of two rules.
constexpr double kCutTolerance = 1e-12;

bool IsAssigned(int branch) { return branch >= 0; }

// The tests of OValueSet::Contains, one end at a time. Over ascending
// values `OutsideLower` holds on a prefix and `OutsideUpper` on a suffix
// (the differences to the end move one way), which lets an ordered map
// find where the interval's values begin.
bool OutsideLower(const OValueSet& set, double value) {
  const double eps = OValueSet::kEpsilon;
  const double lower = set.GetLower();
  return lower - value > eps ||
         (std::fabs(value - lower) <= eps && set.IsLowerOpen());
}

bool OutsideUpper(const OValueSet& set, double value) {
  const double eps = OValueSet::kEpsilon;
  const double upper = set.GetUpper();
  return value - upper > eps ||
         (std::fabs(value - upper) <= eps && set.IsUpperOpen());
}

// The rule for a new interval `set`, in two parts that every way of
// finding the cut points asks. First what the interval, the top branch and
// the outermost cut points (none: `outer` empty) refuse.
struct OuterCuts {
  double lowest;
  int lowestBranch;
  double highest;
};

bool RefusedByOuterCuts(const OValueSet& set, bool topAssigned,
                        const std::optional<OuterCuts>& outer) {
  const bool hasLower = set.HasLower();
  const bool hasUpper = set.HasUpper();
  if (hasLower && hasUpper && set.GetLower() == set.GetUpper()) return true;
  // Only one interval may reach up to plus infinity.
  if (topAssigned && !hasUpper) return true;
  if (!outer) return false;
  // Below an assigned lowest interval, or above the top interval.
  if (IsAssigned(outer->lowestBranch) && hasUpper &&
      outer->lowest > set.GetUpper()) {
    return true;
  }
  return topAssigned && hasLower && set.GetLower() > outer->highest;
}

// Then what one cut point refuses: the cut point at `value` with `branch`,
// after one at `previous` (its own value for the first).
bool RefusedByCut(const OValueSet& set, double value, double previous,
                  int branch) {
  const bool hasUpper = set.HasUpper();
  const double hi = hasUpper ? set.GetUpper() : 0.0;
  // An existing cut point strictly inside the new interval.
  if (set.HasLower() && hasUpper && value != set.GetLower() && value != hi &&
      set.Contains(value)) {
    return true;
  }
  if (!hasUpper || !IsAssigned(branch)) return false;
  // The new upper end falls inside, or closes, an interval already
  // assigned.
  return (value > hi && hi > previous) || hi == value;
}

// A search key for CutMap::lower_bound: the cut values outside the lower
// end of `set` lie before it.
struct BelowLower {
  const OValueSet& set;
};

}  // namespace

struct OSplitRule::CutOrder {
  using is_transparent = void;
  bool operator()(double a, double b) const { return a < b; }
  bool operator()(double value, const BelowLower& key) const {
    return OutsideLower(key.set, value);
  }
  bool operator()(const BelowLower& key, double value) const {
    return !OutsideLower(key.set, value);
  }
};

// A sequence of cut points and, once worked out, the same sorted by branch.
struct OSplitRule::Shared {
  explicit Shared(std::vector<CutPoint> sequence) : cuts(std::move(sequence)) {}

  // (branch, position) of every cut point, ascending: the first entry of a
  // branch is its first cut point.
  using FirstCuts = std::vector<std::pair<int, std::size_t>>;

  // Worked out on the first call, once for every rule that shares the
  // sequence; empty unless every cut point is assigned.
  const FirstCuts& ByBranch() const {
    // Once sorted, the flag alone is read; the first callers sort under the
    // lock, as NSplitRule's branches are (not std::call_once, which aborts
    // when a bad_alloc unwinds through it with memory short).
    if (!sorted()) {
      const std::lock_guard<std::mutex> lock(mutex);
      if (!sorted()) Sort();
    }
    return firstCut;
  }
  // True when every cut point is assigned. REQUIRES: ByBranch() was called.
  bool complete() const { return allAssigned; }
  bool sorted() const { return done.load(std::memory_order_acquire); }

  std::vector<CutPoint> cuts;  // changed only while one rule holds it

 private:
  void Sort() const {
    const bool assigned =
        std::all_of(cuts.begin(), cuts.end(),
                    [](const CutPoint& cut) { return IsAssigned(cut.branch); });
    FirstCuts sortedCuts;
    if (assigned) {
      sortedCuts.reserve(cuts.size());
      for (std::size_t i = 0; i < cuts.size(); ++i) {
        sortedCuts.emplace_back(cuts[i].branch, i);
      }
      std::sort(sortedCuts.begin(), sortedCuts.end());
    }
    firstCut = std::move(sortedCuts);
    allAssigned = assigned;
    done.store(true, std::memory_order_release);
  }

  mutable std::mutex mutex;  // held while the cut points are sorted
  mutable FirstCuts firstCut;
  mutable bool allAssigned = false;
  mutable std::atomic<bool> done{false};
};

OSplitRule::OSplitRule(const PredictorDescription& description, int predictor)
    : OSplitRule(description.GetMissingCode(), predictor) {}

OSplitRule::OSplitRule(double missingCode, int predictor)
    : SplitRuleImp(predictor), missingCode_(missingCode) {}

// The copy reads the other rule without filling its caches, so that rules
// a tree keeps can be copied from several threads at once.
OSplitRule::OSplitRule(const OSplitRule& other)
    : SplitRuleImp(other),
      cuts_(other.cutsStale_
                ? std::make_shared<Shared>(Flatten(*other.ordered_))
                : other.cuts_),
      topBranch_(other.topBranch_),
      missingCode_(other.missingCode_),
      highestCut_(other.highestCut_) {}

OSplitRule::~OSplitRule() = default;

int OSplitRule::GetBranchCount() const {
  return BranchCountAbove(
      std::max({-1, topBranch_, GetMissingBranch(), HighestCut()}));
}

ValueSet* OSplitRule::GetValueSet(int branch) const {
  if (!IsAssigned(branch) || !IsAssigned(topBranch_)) return nullptr;
  const std::vector<CutPoint>& cuts = Cuts();
  static const Shared::FirstCuts kNone;
  const Shared::FirstCuts& entries =
      cuts_ != nullptr ? cuts_->ByBranch() : kNone;
  if (cuts_ != nullptr && !cuts_->complete()) return nullptr;
  if (branch == topBranch_) {
    auto* set = new OValueSet();
    if (!cuts.empty()) {
      const CutPoint& last = cuts.back();
      set->SetLower(last.value);
      set->SetLowerOpen(!last.upperOpen);
    }
    return set;
  }
  // Writers ask for every branch in ascending order, so the answer is
  // mostly where the last one ended: checked in constant time, since a rule
  // may name millions of branches and hold few cut points.
  auto found = entries.begin() + static_cast<std::ptrdiff_t>(cursor_);
  const bool fromCursor =
      (found == entries.begin() || std::prev(found)->first < branch) &&
      (found == entries.end() || found->first >= branch);
  if (!fromCursor) {
    found = std::lower_bound(entries.begin(), entries.end(),
                             std::pair<int, std::size_t>(branch, 0));
  }
  if (found == entries.end() || found->first != branch) {
    cursor_ = static_cast<std::size_t>(found - entries.begin());
    return nullptr;
  }
  cursor_ = static_cast<std::size_t>(
      std::upper_bound(found, entries.end(),
                       std::pair<int, std::size_t>(branch, SIZE_MAX)) -
      entries.begin());
  const std::size_t position = found->second;
  auto* set = new OValueSet();
  if (position != 0) {
    const CutPoint& previous = cuts[position - 1];
    set->SetLower(previous.value);
    set->SetLowerOpen(!previous.upperOpen);
  }
  set->SetUpper(cuts[position].value);
  set->SetUpperOpen(cuts[position].upperOpen);
  return set;
}

SplitRuleImp* OSplitRule::Clone() const { return new OSplitRule(*this); }

SplitRuleImp* OSplitRule::CreateEmpty() const {
  return new OSplitRule(missingCode_, GetVariable());
}

bool OSplitRule::Assign(const SplitRuleImp& other) {
  const auto* ordinal = dynamic_cast<const OSplitRule*>(&other);
  if (ordinal == nullptr) return false;
  if (ordinal != this) {
    std::shared_ptr<const Shared> cuts =
        ordinal->cutsStale_
            ? std::make_shared<Shared>(Flatten(*ordinal->ordered_))
            : ordinal->cuts_;
    ordered_.reset();
    cutsStale_ = false;
    highestCut_.reset();
    cursor_ = 0;
    cuts_ = std::move(cuts);
    topBranch_ = ordinal->topBranch_;
  }
  return SplitRuleImp::Assign(other);
}

int OSplitRule::GetBranch(double value) const {
  if (value == missingCode_) return GetMissingBranch();
  for (const CutPoint& cut : Cuts()) {
    if (value <= cut.value) {
      return IsAssigned(cut.branch) ? cut.branch : topBranch_;
    }
  }
  return topBranch_;
}

int OSplitRule::Compare(const SplitRuleImp& other) const {
  const int base = SplitRuleImp::Compare(other);
  if (base == 2) return base;
  const auto* ordinal = dynamic_cast<const OSplitRule*>(&other);
  if (ordinal == nullptr || ordinal->missingCode_ != missingCode_) return 3;
  const std::vector<CutPoint>& mine = Cuts();
  const std::vector<CutPoint>& theirs = ordinal->Cuts();
  std::size_t matched = 0;
  while (matched < mine.size() && matched < theirs.size() &&
         mine[matched].branch == theirs[matched].branch &&
         std::fabs(mine[matched].value - theirs[matched].value) <=
             kCutTolerance) {
    ++matched;
  }
  const bool leftOver = matched < mine.size() || matched < theirs.size();
  if (leftOver || topBranch_ != ordinal->topBranch_) return 1;
  return base;
}

bool OSplitRule::IsOrdinal() const { return true; }

void OSplitRule::RenumberBranches(const std::vector<int>& table) {
  SplitRuleImp::RenumberBranches(table);
  for (CutPoint& cut : EditCuts()) RenumberBranch(cut.branch, table);
  RenumberBranch(topBranch_, table);
}

bool OSplitRule::AddBranch(const ValueSet& set) {
  const auto* interval = dynamic_cast<const OValueSet*>(&set);
  if (interval == nullptr) return false;
  const bool nanEnd =
      (interval->HasLower() && std::isnan(interval->GetLower())) ||
      (interval->HasUpper() && std::isnan(interval->GetUpper()));
  // A NaN end has no place in the ordered map; such a rule goes on one cut
  // point after another.
  if (nanEnd) {
    EditCuts();
  } else if (ordered_ == nullptr) {
    StartOrderedCuts();
  }
  if (!CanAddBranch(*interval)) return false;
  cursor_ = 0;
  // The lower end leaves an unassigned cut point that the interval below
  // claims later through its upper end.
  if (interval->HasLower()) {
    AddCut(interval->GetLower(), interval->IsLowerOpen(), -1);
  }
  if (interval->HasUpper()) {
    AddCut(interval->GetUpper(), interval->IsUpperOpen(), GetBranchCount());
  } else if (!IsAssigned(topBranch_)) {
    topBranch_ = GetBranchCount();
  }
  return true;
}

bool OSplitRule::CanAddBranch(const OValueSet& set) const {
  const bool topAssigned = IsAssigned(topBranch_);
  const bool nanEnd = (set.HasLower() && std::isnan(set.GetLower())) ||
                      (set.HasUpper() && std::isnan(set.GetUpper()));
  if (ordered_ != nullptr && !nanEnd) {
    const CutMap& cuts = *ordered_;
    std::optional<OuterCuts> outer;
    if (!cuts.empty()) {
      outer = OuterCuts{cuts.begin()->first, cuts.begin()->second.branch,
                        cuts.rbegin()->first};
    }
    if (RefusedByOuterCuts(set, topAssigned, outer)) return false;
    return !RefusedByOrderedCuts(set);
  }
  const std::vector<CutPoint>& cuts = Cuts();
  std::optional<OuterCuts> outer;
  if (!cuts.empty()) {
    outer =
        OuterCuts{cuts.front().value, cuts.front().branch, cuts.back().value};
  }
  if (RefusedByOuterCuts(set, topAssigned, outer)) return false;
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    const double previous = i == 0 ? cuts[i].value : cuts[i - 1].value;
    if (RefusedByCut(set, cuts[i].value, previous, cuts[i].branch)) {
      return false;
    }
  }
  return true;
}

// The cut points are the map's keys, strictly ascending, so a cut point
// can refuse only next to an end of the new interval: each candidate is
// found with a search, and RefusedByCut is asked of it alone.
bool OSplitRule::RefusedByOrderedCuts(const OValueSet& set) const {
  const CutMap& cuts = *ordered_;
  const auto refusedAt = [&](CutMap::const_iterator at) {
    const double previous =
        at == cuts.begin() ? at->first : std::prev(at)->first;
    return RefusedByCut(set, at->first, previous, at->second.branch);
  };
  const bool hasUpper = set.HasUpper();
  if (set.HasLower() && hasUpper) {
    // The cut values inside the interval form one run, which begins at the
    // first value not outside the lower end; besides the ends themselves
    // any value there refuses, so the walk takes three steps at most.
    for (auto it = cuts.lower_bound(BelowLower{set});
         it != cuts.end() && !OutsideUpper(set, it->first); ++it) {
      if (refusedAt(it)) return true;
    }
  }
  if (!hasUpper) return false;
  const double hi = set.GetUpper();
  // Only the first cut point above hi can have its predecessor below hi,
  // and only the one at hi can close an assigned interval there.
  const auto above = cuts.upper_bound(hi);
  if (above != cuts.end() && refusedAt(above)) return true;
  const auto at = cuts.find(hi);
  return at != cuts.end() && refusedAt(at);
}

const CutPoint* OSplitRule::FindCut(double value) const {
  const std::vector<CutPoint>& cuts = Cuts();
  const auto it =
      std::find_if(cuts.begin(), cuts.end(),
                   [value](const CutPoint& cut) { return cut.value == value; });
  return it != cuts.end() ? &*it : nullptr;
}

CutPoint* OSplitRule::FindCut(double value) {
  // The caller may change what it finds, so the caches go first.
  EditCuts();
  return const_cast<CutPoint*>(std::as_const(*this).FindCut(value));
}

double OSplitRule::GetFirstCutValue() const {
  const std::vector<CutPoint>& cuts = Cuts();
  return cuts.empty() ? SystemMissingValue() : cuts.front().value;
}

bool OSplitRule::IsCompleteTwoBranch() const {
  const std::vector<CutPoint>& cuts = Cuts();
  return cuts.size() == 1 && IsAssigned(cuts.front().branch) &&
         IsAssigned(topBranch_);
}

bool OSplitRule::IsLowFirst() const {
  return !(IsCompleteTwoBranch() && topBranch_ == 0);
}

void OSplitRule::SetSingleCut(double value) {
  std::vector<CutPoint>& cuts = EditCuts();
  if (!cuts.empty()) {
    cuts.front().value = value;
    return;
  }
  cuts.push_back(CutPoint{value, 0, false});
  topBranch_ = 1;
}

void OSplitRule::SetLowFirst() {
  if (!IsCompleteTwoBranch()) return;
  EditCuts().front().branch = 0;
  topBranch_ = 1;
}

void OSplitRule::SetLowSecond() {
  if (!IsCompleteTwoBranch()) return;
  EditCuts().front().branch = 1;
  topBranch_ = 0;
}

void OSplitRule::AppendCutPoint(const CutPoint& cut) {
  EditCuts().push_back(cut);
}

void OSplitRule::SetTopBranch(int branch) {
  topBranch_ = branch;
  cursor_ = 0;
}

void OSplitRule::AddCut(double value, bool open, int branch) {
  if (ordered_ != nullptr) {
    // A new cut point goes where the map orders it, which is where the
    // sequence would put it: before the first greater value.
    const auto [at, added] =
        ordered_->try_emplace(value, CutRest{branch, open});
    if (!added && !IsAssigned(at->second.branch)) at->second = {branch, open};
    if (added || at->second.branch == branch) {
      highestCut_ = std::max(HighestCut(), branch);
    }
    cutsStale_ = true;
    return;
  }
  std::vector<CutPoint>& cuts = EditCuts();
  CutPoint* existing = FindCut(value);
  if (existing != nullptr) {
    if (!IsAssigned(existing->branch)) {
      existing->branch = branch;
      existing->upperOpen = open;
    }
    return;
  }
  const auto position =
      std::find_if(cuts.begin(), cuts.end(),
                   [value](const CutPoint& cut) { return cut.value > value; });
  cuts.insert(position, CutPoint{value, branch, open});
}

const std::vector<CutPoint>& OSplitRule::Cuts() const {
  if (cutsStale_) {
    cuts_ = std::make_shared<Shared>(Flatten(*ordered_));
    cutsStale_ = false;
  }
  static const std::vector<CutPoint> kNone;
  return cuts_ != nullptr ? cuts_->cuts : kNone;
}

std::vector<CutPoint>& OSplitRule::EditCuts() {
  const std::vector<CutPoint>& cuts = Cuts();
  // A sequence no other rule holds and not yet sorted by branch is this
  // rule's to change.
  if (cuts_ == nullptr || cuts_.use_count() > 1 || cuts_->sorted()) {
    cuts_ = std::make_shared<Shared>(cuts);
  }
  ordered_.reset();
  highestCut_.reset();
  cursor_ = 0;
  return const_cast<Shared&>(*cuts_).cuts;
}

std::vector<CutPoint> OSplitRule::Flatten(const CutMap& cuts) {
  std::vector<CutPoint> sequence;
  sequence.reserve(cuts.size());
  for (const auto& [value, rest] : cuts) {
    sequence.push_back(CutPoint{value, rest.branch, rest.upperOpen});
  }
  return sequence;
}

bool OSplitRule::StartOrderedCuts() {
  const std::vector<CutPoint>& cuts = Cuts();
  for (std::size_t i = 1; i < cuts.size(); ++i) {
    // Also false for NaN, which no ordered map can hold.
    if (!(cuts[i - 1].value < cuts[i].value)) return false;
  }
  if (!cuts.empty() && std::isnan(cuts.front().value)) return false;
  auto ordered = std::make_unique<CutMap>();
  for (const CutPoint& cut : cuts) {
    ordered->emplace_hint(ordered->end(), cut.value,
                          CutRest{cut.branch, cut.upperOpen});
  }
  ordered_ = std::move(ordered);
  return true;
}

int OSplitRule::HighestCut() const {
  if (!highestCut_) {
    int highest = -1;
    for (const CutPoint& cut : Cuts()) highest = std::max(highest, cut.branch);
    highestCut_ = highest;
  }
  return *highestCut_;
}

}  // namespace tree_800
