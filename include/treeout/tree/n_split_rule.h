// The split rule of a nominal predictor: each category code maps to a
// branch.
#ifndef TREEOUT_TREE_N_SPLIT_RULE_H_
#define TREEOUT_TREE_N_SPLIT_RULE_H_

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "treeout/common/export.h"
#include "treeout/tree/split_rule.h"

namespace tree_800 {

// Branch map indexed by category code; entry i is the branch of code i, -1
// when code i is not mapped. The map is one longer than the highest code
// ever mapped or reserved.
//
// Copies share the map, which never changes while it is shared (a rule that
// is changed takes a map of its own first), so that a tree can hand out
// copies of its rules without copying their maps. What one pass over a map
// tells (the codes of every branch, each list shared by the value sets made
// of it) is worked out once for all the rules that share the map, on the
// first GetValueSet, safely also when several threads read copies at once;
// asking for the value set of every branch in turn then costs one sort of
// the map in all, not one scan of it per branch. The highest branch is
// remembered by each rule. Like every rule, one NSplitRule is used by one
// thread at a time, reads included.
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
  const std::vector<int>& GetBranchMap() const;

 private:
  // A branch map with what is worked out of it; shared by copies.
  struct Shared;

  // The map to change: the rule's own, made first when the rule shares it
  // or its codes by branch are worked out; null, changing nothing, when
  // memory runs out.
  TREEOUT_HIDDEN std::vector<int>* EditMap();
  // The largest map entry, -1 when nothing is mapped; cached.
  int HighestEntry() const;
  // Position in `branches` (ascending by branch) of the first entry of
  // `branch` or above.
  template <typename Entries>
  std::size_t FirstEntryOf(const Entries& branches, int branch) const;

  std::shared_ptr<const Shared> map_;        // null: nothing mapped, no room
  mutable std::optional<int> highestEntry_;  // cached; copied with the rule
  // Where the entries above the branch last asked for begin among the
  // branches of the map.
  mutable std::size_t cursor_ = 0;
};

}  // namespace tree_800

#endif  // TREEOUT_TREE_N_SPLIT_RULE_H_
