// The split rule of a nominal predictor: each category code maps to a
// branch.
#ifndef TREEOUT_TREE_N_SPLIT_RULE_H_
#define TREEOUT_TREE_N_SPLIT_RULE_H_

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "treeout/common/export.h"
#include "treeout/tree/split_rule.h"

namespace tree_800 {

// Branch map indexed by category code; entry i is the branch of code i, -1
// when code i is not mapped. The map is one longer than the highest code
// ever mapped or reserved.
//
// The rule remembers what one pass over the map tells (its highest branch,
// the codes of every branch), so that asking for the branch count and for
// the value set of every branch in turn costs one sort of the map, not one
// scan of it per branch. These caches are filled by const calls: like every
// rule, an NSplitRule is used by one thread at a time, reads included.
class TREEOUT_EXPORT NSplitRule : public SplitRuleImp {
 public:
  // A rule for `predictor` whose map reserves `codes` entries, all -1
  // (none when `codes` <= 0).
  explicit NSplitRule(int predictor, int codes = 0);
  NSplitRule(const NSplitRule& other);
  ~NSplitRule() override;

  // One more than the largest of the missing-value branch and every map
  // entry; 0 when nothing is assigned.
  int GetBranchCount() const override;
  // A new NValueSet of the codes mapped to `branch`, ascending; null when
  // no code maps to it (so always for a negative branch, and for a branch
  // that only receives missing values). The caller deletes the result.
  // The first call after a change sorts the mapped codes by branch; later
  // calls take logarithmic time and time linear in the set's size.
  ValueSet* GetValueSet(int branch) const override;
  // The caller deletes the result.
  SplitRuleImp* Clone() const override;
  // An empty NSplitRule for the same predictor. The caller deletes the
  // result.
  SplitRuleImp* CreateEmpty() const override;
  // Copies the missing-value branch and the branch map of another
  // NSplitRule; false, changing nothing, for a rule of the other kind.
  bool Assign(const SplitRuleImp& other) override;
  // The branch of a whole-number code inside the map that is mapped; the
  // missing-value branch for every other value.
  int GetBranch(double value) const override;
  // The base result when it is 2; 3 when `other` is not an NSplitRule or
  // one side maps a code the other does not (unless `other` has no
  // branches); 1 when some code maps to different branches; else the base
  // result.
  int Compare(const SplitRuleImp& other) const override;
  // Always false.
  bool IsOrdinal() const override;
  // Also renumbers every mapped entry; entries at or beyond table.size()
  // stay.
  void RenumberBranches(const std::vector<int>& table) override;
  // Maps every non-negative code of `set`, an NValueSet, to the new branch
  // GetBranchCount(), replacing earlier branches of those codes. False,
  // changing nothing, when `set` is not an NValueSet or the map cannot
  // grow.
  bool AddBranch(const ValueSet& set) override;

  // Maps `code` to `branch` (-1 unmaps), lengthening the map as needed;
  // false, changing nothing, for a negative code or when the map cannot
  // grow.
  bool SetBranchOfCode(int code, int branch);
  // The branch map; valid while the rule is unchanged.
  const std::vector<int>& GetBranchMap() const { return branchMap_; }

 private:
  // The largest map entry, -1 when nothing is mapped; cached.
  int HighestEntry() const;
  // Forgets what the caches know; called on every change of the map.
  void MapChanged();
  // Position in byBranch_ of the first entry of `branch` or above.
  std::size_t FirstEntryOf(int branch) const;

  std::vector<int> branchMap_;
  // Caches of the map, rebuilt on demand after it changes and never copied
  // with the rule except the highest entry.
  mutable std::optional<int> highestEntry_;
  // (branch, code) of every mapped code, ascending; valid when
  // `byBranchBuilt_`.
  mutable std::vector<std::pair<int, int>> byBranch_;
  mutable bool byBranchBuilt_ = false;
  // Where the entries above the branch last asked for begin in byBranch_.
  mutable std::size_t cursor_ = 0;
};

}  // namespace tree_800

#endif  // TREEOUT_TREE_N_SPLIT_RULE_H_
