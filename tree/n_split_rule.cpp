// Split rules of nominal predictors, over a branch map indexed by code.
#include "treeout/tree/n_split_rule.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <utility>

#include "treeout/tree/value_set.h"

namespace tree_800 {

namespace {

// The entry of `code` in `map`, -1 beyond its end.
int EntryOf(const std::vector<int>& map, std::size_t code) {
  return code < map.size() ? map[code] : -1;
}

// Lengthens `map` to `length` entries, new ones -1. False, leaving the map
// as it was, when the storage cannot be obtained.
bool GrowMap(std::vector<int>& map, std::size_t length) {
  if (length <= map.size()) return true;
  try {
    map.resize(length, -1);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

}  // namespace

// A branch map and, once worked out, the codes of each of its branches.
struct NSplitRule::Shared {
  // The codes of one branch, ascending, shared by the value sets made of
  // them.
  struct Branch {
    int branch;
    std::shared_ptr<const std::vector<int>> codes;
  };

  explicit Shared(std::vector<int> map) : branchMap(std::move(map)) {}

  // The branches that receive codes, ascending; worked out on the first
  // call, once for every rule that shares the map.
  const std::vector<Branch>& Branches() const {
    // Once sorted, the flag alone is read. The first callers sort under the
    // lock, the one that gets it first for all: not std::call_once, whose
    // pthread_once aborts the process when the sort's bad_alloc unwinds
    // through it with too little memory left to load the unwinder. A
    // bad_alloc here leaves the map unsorted for the next call.
    if (!sorted()) {
      const std::lock_guard<std::mutex> lock(mutex);
      if (!sorted()) Sort();
    }
    return branches;
  }
  bool sorted() const { return done.load(std::memory_order_acquire); }

  std::vector<int> branchMap;  // changed only while one rule holds it

 private:
  void Sort() const {
    std::size_t mapped = 0;
    for (const int branch : branchMap) mapped += branch >= 0 ? 1 : 0;
    std::vector<std::pair<int, int>> byBranch;  // (branch, code)
    byBranch.reserve(mapped);
    for (std::size_t code = 0; code < branchMap.size(); ++code) {
      if (branchMap[code] >= 0) {
        byBranch.emplace_back(branchMap[code], static_cast<int>(code));
      }
    }
    std::sort(byBranch.begin(), byBranch.end());
    std::size_t count = 0;
    for (std::size_t i = 0; i < byBranch.size(); ++i) {
      if (i == 0 || byBranch[i].first != byBranch[i - 1].first) ++count;
    }
    std::vector<Branch> sortedBranches;
    sortedBranches.reserve(count);
    for (std::size_t first = 0; first < byBranch.size();) {
      std::size_t last = first;
      while (last < byBranch.size() &&
             byBranch[last].first == byBranch[first].first) {
        ++last;
      }
      auto codes = std::make_shared<std::vector<int>>();
      codes->reserve(last - first);
      for (std::size_t i = first; i < last; ++i) {
        codes->push_back(byBranch[i].second);
      }
      sortedBranches.push_back(Branch{byBranch[first].first, std::move(codes)});
      first = last;
    }
    branches = std::move(sortedBranches);
    done.store(true, std::memory_order_release);
  }

  mutable std::mutex mutex;  // held while the branches are worked out
  mutable std::vector<Branch> branches;
  mutable std::atomic<bool> done{false};
};

NSplitRule::NSplitRule(int predictor, int codes) : SplitRuleImp(predictor) {
  if (codes > 0) {
    map_ = std::make_shared<Shared>(
        std::vector<int>(static_cast<std::size_t>(codes), -1));
  }
}

NSplitRule::NSplitRule(const NSplitRule& other)
    : SplitRuleImp(other),
      map_(other.map_),
      highestEntry_(other.highestEntry_) {}

NSplitRule::~NSplitRule() = default;

const std::vector<int>& NSplitRule::GetBranchMap() const {
  static const std::vector<int> kNone;
  return map_ != nullptr ? map_->branchMap : kNone;
}

std::vector<int>* NSplitRule::EditMap() {
  cursor_ = 0;
  // A map no other rule holds, whose branches are not worked out yet, is
  // this rule's to change; else the rule takes a copy first.
  if (map_ != nullptr && map_.use_count() == 1 && !map_->sorted()) {
    return const_cast<std::vector<int>*>(&map_->branchMap);
  }
  try {
    map_ = std::make_shared<Shared>(GetBranchMap());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return const_cast<std::vector<int>*>(&map_->branchMap);
}

int NSplitRule::GetBranchCount() const {
  return BranchCountAbove(std::max({-1, GetMissingBranch(), HighestEntry()}));
}

ValueSet* NSplitRule::GetValueSet(int branch) const {
  // Unmapped codes hold -1, so a negative branch must not collect them.
  if (branch < 0 || map_ == nullptr) return nullptr;
  const std::vector<Shared::Branch>& branches = map_->Branches();
  const std::size_t at = FirstEntryOf(branches, branch);
  const bool found = at < branches.size() && branches[at].branch == branch;
  cursor_ = found ? at + 1 : at;
  if (!found) return nullptr;
  return new NValueSet(branches[at].codes);
}

template <typename Entries>
std::size_t NSplitRule::FirstEntryOf(const Entries& branches,
                                     int branch) const {
  // Writers ask for every branch in ascending order, so the answer is
  // mostly where the last one ended: checked in constant time, since a
  // rule may name millions of branches and hold few codes.
  const std::size_t at = cursor_;
  const bool fromCursor =
      at <= branches.size() && (at == 0 || branches[at - 1].branch < branch) &&
      (at == branches.size() || branches[at].branch >= branch);
  if (fromCursor) return at;
  const auto found = std::lower_bound(
      branches.begin(), branches.end(), branch,
      [](const auto& entry, int b) { return entry.branch < b; });
  return static_cast<std::size_t>(found - branches.begin());
}

SplitRuleImp* NSplitRule::Clone() const { return new NSplitRule(*this); }

SplitRuleImp* NSplitRule::CreateEmpty() const {
  return new NSplitRule(GetVariable());
}

bool NSplitRule::Assign(const SplitRuleImp& other) {
  const auto* nominal = dynamic_cast<const NSplitRule*>(&other);
  if (nominal == nullptr) return false;
  map_ = nominal->map_;
  highestEntry_ = nominal->highestEntry_;
  cursor_ = 0;
  return SplitRuleImp::Assign(other);
}

int NSplitRule::GetBranch(double value) const {
  const std::vector<int>& map = GetBranchMap();
  const bool inMap = std::floor(value) == value && value >= 0.0 &&
                     value < static_cast<double>(map.size());
  if (!inMap) return GetMissingBranch();
  const int branch = map[static_cast<std::size_t>(value)];
  return branch >= 0 ? branch : GetMissingBranch();
}

int NSplitRule::Compare(const SplitRuleImp& other) const {
  const int base = SplitRuleImp::Compare(other);
  if (base == 2) return base;
  const auto* nominal = dynamic_cast<const NSplitRule*>(&other);
  if (nominal == nullptr) return 3;
  const std::vector<int>& map = GetBranchMap();
  const std::vector<int>& otherMap = nominal->GetBranchMap();
  const std::size_t length = std::max(map.size(), otherMap.size());
  const bool otherHasBranches = other.GetBranchCount() != 0;
  int result = base;
  for (std::size_t code = 0; code < length; ++code) {
    const int mine = EntryOf(map, code);
    const int theirs = EntryOf(otherMap, code);
    if ((mine < 0) != (theirs < 0) && otherHasBranches) return 3;
    if (mine != theirs) result = 1;
  }
  return result;
}

bool NSplitRule::IsOrdinal() const { return false; }

void NSplitRule::RenumberBranches(const std::vector<int>& table) {
  SplitRuleImp::RenumberBranches(table);
  highestEntry_.reset();
  if (map_ == nullptr) return;
  std::vector<int>* map = EditMap();
  if (map == nullptr) throw std::bad_alloc();
  for (int& branch : *map) RenumberBranch(branch, table);
}

bool NSplitRule::AddBranch(const ValueSet& set) {
  const auto* codes = dynamic_cast<const NValueSet*>(&set);
  if (codes == nullptr) return false;
  // Grow once up front, so that a failure leaves the map untouched.
  std::size_t length = GetBranchMap().size();
  for (const int code : codes->GetCodes()) {
    if (code >= 0) {
      length = std::max(length, static_cast<std::size_t>(code) + 1);
    }
  }
  const int highest = HighestEntry();
  const int branch = GetBranchCount();
  std::vector<int>* map = EditMap();
  if (map == nullptr || !GrowMap(*map, length)) return false;
  bool mapped = false;
  for (const int code : codes->GetCodes()) {
    if (code >= 0) {
      (*map)[static_cast<std::size_t>(code)] = branch;
      mapped = true;
    }
  }
  // The new branch lies above every entry, so it is the highest now unless
  // no code was mapped; kept, so that adding many branches stays linear.
  highestEntry_ = mapped ? std::max(highest, branch) : highest;
  return true;
}

bool NSplitRule::SetBranchOfCode(int code, int branch) {
  if (code < 0) return false;
  std::vector<int>* map = EditMap();
  if (map == nullptr || !GrowMap(*map, static_cast<std::size_t>(code) + 1)) {
    return false;
  }
  int& entry = (*map)[static_cast<std::size_t>(code)];
  const std::optional<int> highest = highestEntry_;
  const int previous = entry;
  entry = branch;
  highestEntry_.reset();
  // The highest entry stays known unless the entry that held it went down.
  if (highest && branch >= *highest) {
    highestEntry_ = branch;
  } else if (highest && previous != *highest) {
    highestEntry_ = highest;
  }
  return true;
}

int NSplitRule::HighestEntry() const {
  if (!highestEntry_) {
    int highest = -1;
    for (const int branch : GetBranchMap()) highest = std::max(highest, branch);
    highestEntry_ = highest;
  }
  return *highestEntry_;
}

}  // namespace tree_800
