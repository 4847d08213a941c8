// The split rule of an ordered (ordinal or scale) predictor: ascending cut
// points, each closing the interval of one branch, and a top branch for the
// values above the last cut point.
#ifndef TREEOUT_TREE_O_SPLIT_RULE_H_
#define TREEOUT_TREE_O_SPLIT_RULE_H_

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "treeout/common/export.h"
#include "treeout/tree/split_rule.h"

namespace tree_800 {

class OValueSet;

// One cut point of an OSplitRule. The interval that ends here belongs to
// `branch` (-1: not yet assigned); `upperOpen` true means that interval
// excludes `value`, which then belongs to the next interval up.
struct CutPoint {
  double value = 0.0;
  int branch = -1;
  bool upperOpen = false;

  bool operator==(const CutPoint& other) const = default;
};

// The intervals of cut points c1 < ... < cn are: up to c1 (branch of c1),
// from c(k-1) to ck (branch of ck), and above cn (the top branch). A rule
// is complete when the top branch and every cut point are assigned; only a
// complete rule yields value sets.
//
// Costs grow with the number of cut points n as n log n, however a rule is
// read or built: the value sets of all branches in turn cost one sort of
// the cut points, and intervals added one by one (in any order) cost log n
// each, since while they are added the cut points are kept in an ordered
// map and the sequence is rebuilt from it on the next read. Copies share
// the sequence, which never changes while it is shared (a rule that is
// changed takes one of its own first), and the sort of its cut points by
// branch, worked out once for all of them on the first GetValueSet, safely
// also when several threads read copies at once. The other caches are
// filled by const calls: like every rule, one OSplitRule is used by one
// thread at a time, reads included.
class TREEOUT_EXPORT OSplitRule : public SplitRuleImp {
 public:
  // A rule for `predictor` with the description's missing code.
  OSplitRule(const PredictorDescription& description, int predictor);
  OSplitRule(double missingCode, int predictor);
  OSplitRule(const OSplitRule& other);
  ~OSplitRule() override;

  // One more than the largest of the top branch, the missing-value branch
  // and every cut point's branch; 0 when nothing is assigned.
  int GetBranchCount() const override;
  // A new OValueSet, the interval of `branch`; null for an incomplete
  // rule, a negative branch or a branch without an interval. The caller
  // deletes the result.
  ValueSet* GetValueSet(int branch) const override;
  // The caller deletes the result.
  SplitRuleImp* Clone() const override;
  // An empty OSplitRule for the same predictor and missing code. The
  // caller deletes the result.
  SplitRuleImp* CreateEmpty() const override;
  // Copies the missing-value branch, the cut points and the top branch of
  // another OSplitRule; false, changing nothing, for a rule of the other
  // kind. The missing code stays.
  bool Assign(const SplitRuleImp& other) override;
  // The missing-value branch for the missing code; else the branch of the
  // first cut point with value <= cut value (the top branch when that cut
  // point is unassigned), or the top branch above all cut points. The open
  // flags take no part.
  int GetBranch(double value) const override;
  // The base result when it is 2; 3 when `other` is not an OSplitRule or
  // the missing codes differ; 1 when the cut points (branches equal, values
  // within 1e-12, taken pairwise) or the top branches differ; else the base
  // result.
  int Compare(const SplitRuleImp& other) const override;
  // Always true.
  bool IsOrdinal() const override;
  // Also renumbers every assigned cut point and the top branch when
  // assigned; branches at or beyond table.size() stay.
  void RenumberBranches(const std::vector<int>& table) override;
  // Adds `set`, an OValueSet that CanAddBranch() accepts, as a new branch:
  // its ends become cut points and an interval without an upper end the top
  // branch. False, changing nothing, otherwise. Intervals may come in any
  // order.
  bool AddBranch(const ValueSet& set) override;

  // True when `set` fits among the intervals already added.
  bool CanAddBranch(const OValueSet& set) const;

  // The predictor value that goes to the missing-value branch.
  double GetMissingCode() const { return missingCode_; }
  // The first cut point whose value equals `value` exactly, or null. Owned
  // by the rule; valid until its cut points change. A cut point changed
  // through the non-const form must be changed before the rule is read
  // again.
  const CutPoint* FindCut(double value) const;
  CutPoint* FindCut(double value);
  // The first cut point's value; SystemMissingValue() when there is none.
  double GetFirstCutValue() const;
  // True for exactly one cut point, assigned, and an assigned top branch.
  bool IsCompleteTwoBranch() const;
  // False only for a complete two-branch rule whose top branch is 0.
  bool IsLowFirst() const;
  // Moves the first cut point to `value`; without cut points appends
  // {value, branch 0, closed} and makes the top branch 1.
  void SetSingleCut(double value);
  // On a complete two-branch rule only: the lower interval becomes branch
  // 0 and the upper branch 1.
  void SetLowFirst();
  // On a complete two-branch rule only: the lower interval becomes branch
  // 1 and the upper branch 0.
  void SetLowSecond();

  // Appends `cut` as given, neither sorted nor checked.
  void AppendCutPoint(const CutPoint& cut);
  // Sets the top branch as given (-1: not assigned), without checks.
  void SetTopBranch(int branch);
  // The cut points in their order; valid while the rule is unchanged.
  const std::vector<CutPoint>& GetCutPoints() const { return Cuts(); }
  // The branch above the last cut point; -1 when not assigned.
  int GetTopBranch() const { return topBranch_; }

 private:
  // The branch and open flag of a cut point kept in the ordered map.
  struct CutRest {
    int branch;
    bool upperOpen;
  };
  struct CutOrder;
  using CutMap = std::map<double, CutRest, CutOrder>;
  // A sequence of cut points and what GetValueSet needs of it; shared by
  // copies.
  struct Shared;

  // The cut points, rebuilt from the ordered map when intervals were added
  // since the last read. Exported for GetCutPoints; the other helpers are
  // hidden.
  const std::vector<CutPoint>& Cuts() const;
  // The cut points, for a change other than adding an interval: the
  // ordered map and every cache are dropped, and a sequence the rule
  // shares or has sorted by branch is copied first.
  TREEOUT_HIDDEN std::vector<CutPoint>& EditCuts();
  // The sequence the ordered map stands for.
  TREEOUT_HIDDEN static std::vector<CutPoint> Flatten(const CutMap& cuts);
  // Keeps the cut points in the ordered map from now on, when they ascend
  // strictly (so without NaN); false, changing nothing, otherwise.
  TREEOUT_HIDDEN bool StartOrderedCuts();
  // Whether a cut point of the ordered map refuses `set`, asking of the
  // few that can what CanAddBranch asks of every cut point of the
  // sequence. REQUIRES: ordered_ and no bounded end of `set` is NaN.
  TREEOUT_HIDDEN bool RefusedByOrderedCuts(const OValueSet& set) const;
  // Adds one end of an interval as a cut point; see AddBranch.
  TREEOUT_HIDDEN void AddCut(double value, bool open, int branch);
  // The largest branch of a cut point, -1 when none is assigned; cached.
  TREEOUT_HIDDEN int HighestCut() const;

  // Ascending by value when built by AddBranch; null without cut points.
  // Stale while `cutsStale_`: `ordered_` then holds the cut points.
  mutable std::shared_ptr<const Shared> cuts_;
  mutable bool cutsStale_ = false;
  std::unique_ptr<CutMap> ordered_;  // null unless intervals are being added
  int topBranch_ = -1;
  double missingCode_;
  mutable std::optional<int> highestCut_;
  // Where the entries above the branch last asked for begin among the cut
  // points sorted by branch.
  mutable std::size_t cursor_ = 0;
};

}  // namespace tree_800

#endif  // TREEOUT_TREE_O_SPLIT_RULE_H_
