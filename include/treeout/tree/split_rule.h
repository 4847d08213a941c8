// Split rules: which child branch of a node receives which values of one
// predictor, and which branch receives missing values. A SplitRule handle
// owns a polymorphic SplitRuleImp body, an NSplitRule for a nominal
// predictor or an OSplitRule for an ordered one.
#ifndef TREEOUT_TREE_SPLIT_RULE_H_
#define TREEOUT_TREE_SPLIT_RULE_H_

#include <cstdint>
#include <vector>

#include "treeout/common/export.h"

namespace tree_800 {

class ValueSet;
struct PredictorDescription;

// The value that stands for "no value" throughout the tree-side classes:
// -1.7976931348623157e308, the most negative finite double.
TREEOUT_EXPORT double SystemMissingValue();

// Split statistic flags. Each combines one kind bit (bits 8 to 16) with the
// bit of the statistics slot that holds its value (bits 0 to 3), so the
// kinds of one slot exclude each other.
inline constexpr int kImprovement = 0x101;      // slot 0
inline constexpr int kFStats = 0x201;           // slot 0
inline constexpr int kChiSquare = 0x401;        // slot 0
inline constexpr int kLevenesF = 0x801;         // slot 0
inline constexpr int kAssociation = 0x1002;     // slot 1
inline constexpr int kPValue = 0x2002;          // slot 1
inline constexpr int kAdjustedPValue = 0x4002;  // slot 1
inline constexpr int kDf1 = 0x8004;             // slot 2
inline constexpr int kDf2 = 0x10008;            // slot 3

// Split flag set by RenumberBranches.
inline constexpr int kSplitFlagRenumbered = 0x4;

// The body of a split rule. Derived classes add the branch assignment.
// Bodies are copied only through Clone(); copy assignment is deleted so
// that no body is sliced.
//
// Threads: the kinds of rules keep caches that their const calls fill (the
// branch count, where the last value set asked for ended), so one rule,
// handle or body, is used by one thread at a time, its reads included. The
// one exception is copying (Clone, a SplitRule's copy), which only reads:
// several threads may copy the same rule at once, as a tree model does
// that hands out its rules to writers on several threads, while no thread
// uses that rule otherwise. Separate rules, copies of one rule included,
// may be used on separate threads at once: what copies share is never
// changed while shared, and what is worked out of it for all of them is
// worked out safely.
class TREEOUT_EXPORT SplitRuleImp {
 public:
  static constexpr int kStatisticSlots = 4;

  virtual ~SplitRuleImp();
  // One more than the highest branch index the rule refers to; 0 when
  // nothing is assigned.
  virtual int GetBranchCount() const = 0;
  // A new value set of the values that `branch` receives, or null when the
  // branch receives none (also for a branch out of range). The caller
  // deletes the result.
  virtual ValueSet* GetValueSet(int branch) const = 0;
  // A new deep copy of this body. The caller deletes the result.
  virtual SplitRuleImp* Clone() const = 0;
  // A new rule of the same kind and predictor with nothing assigned. The
  // caller deletes the result.
  virtual SplitRuleImp* CreateEmpty() const = 0;
  // Copies the branch assignment of `other` (here the missing-value branch)
  // and returns true. Predictor, statistics and flags stay.
  virtual bool Assign(const SplitRuleImp& other);
  // The branch that receives `value`.
  virtual int GetBranch(double value) const = 0;
  // 2 when the predictors differ, else 1 when the missing-value branches
  // differ, else 0. Derived classes answer 3 for a rule of the other kind.
  virtual int Compare(const SplitRuleImp& other) const;
  // True for a rule over cut points.
  virtual bool IsOrdinal() const = 0;
  // Replaces every assigned branch b (the missing-value branch and the
  // auxiliary branch here) with table[b] and sets kSplitFlagRenumbered.
  // REQUIRES: table[b] is the new index of every branch b to renumber; a
  // branch at or beyond table.size() is left unchanged, never read beyond.
  virtual void RenumberBranches(const std::vector<int>& table);
  // Adds the values of `set` as a new branch; false, changing nothing, when
  // the set is of the other kind or does not fit.
  virtual bool AddBranch(const ValueSet& set) = 0;

  // Index of the predictor in the metadata's predictor list.
  int GetVariable() const { return predictor_; }
  // The branch that receives missing values; -1 when none.
  int GetMissingBranch() const { return missingBranch_; }
  // Sets the missing-value branch as given (-1 for none), without checks.
  void SetMissingBranch(int branch) { missingBranch_ = branch; }
  // The missing-value branch becomes GetBranchCount() (a new branch after
  // all others) when `newBranch` is true, else GetBranchCount() - 1.
  void AssignMissingBranch(bool newBranch);

  // The value stored for statistic `flag`, or SystemMissingValue() when it
  // is not stored.
  double GetStatistic(int flag) const;
  // True, with the value in `value`, when statistic `flag` is stored;
  // false, leaving `value` alone, otherwise.
  bool GetStatistic(int flag, double& value) const;
  // Stores statistic `flag`. Ignored when the flag's bits partly overlap
  // the stored ones; storing the same flag again overwrites the value.
  void SetStatistic(int flag, double value);
  // True when every bit of `flag` has been stored.
  bool HasStatistic(int flag) const;

  int GetFlags() const { return splitFlags_; }
  // ORs `flags` into the split flags. Bits 0 and 1 form one two-bit
  // setting: when `flags` has either, both are cleared first.
  void SetFlags(int flags);
  // True when some bit of `mask` is set in the split flags.
  bool HasFlag(int mask) const { return (splitFlags_ & mask) != 0; }

  // A branch index kept with the rule and renumbered with the branches, and
  // a value paired with it; -1 and -1.0 until set.
  int GetAuxiliaryBranch() const { return auxiliaryBranch_; }
  double GetAuxiliaryValue() const { return auxiliaryValue_; }
  void SetAuxiliary(int branch, double value);

  // True when the fields kept here are equal: predictor, statistics,
  // auxiliary pair, missing-value branch, mask and flags. The branch
  // assignment of derived classes is not compared. Doubles compare exactly,
  // so a NaN is never equal.
  bool operator==(const SplitRuleImp& other) const;

 protected:
  explicit SplitRuleImp(int predictor);
  // The branch count of a rule whose highest referenced branch is `highest`
  // (-1 when none): highest + 1, held at INT_MAX when the highest branch is
  // INT_MAX, since the count cannot go beyond an int.
  static int BranchCountAbove(int highest);
  // Replaces `branch` with table[branch] when it is assigned (>= 0) and
  // inside the table; leaves it alone otherwise. Every renumbering of a
  // rule's branches goes through here.
  static void RenumberBranch(std::int32_t& branch,
                             const std::vector<int>& table);
  SplitRuleImp(const SplitRuleImp& other) = default;
  SplitRuleImp& operator=(const SplitRuleImp&) = delete;

 private:
  std::int32_t predictor_;
  double statistics_[kStatisticSlots];
  double auxiliaryValue_ = -1.0;
  std::int32_t auxiliaryBranch_ = -1;
  std::int32_t statisticsMask_ = 0;
  std::int32_t splitFlags_ = 1;
  std::int32_t missingBranch_ = -1;
};

// A split rule as the tree model hands it out: a handle that owns its body.
// Without a body (default construction) it answers 0, null or false. Used
// on threads as its body is (see SplitRuleImp).
class TREEOUT_EXPORT SplitRule {
 public:
  // A handle without a body.
  SplitRule() = default;
  // Owns a Clone() of `other`'s body (none when `other` has none).
  SplitRule(const SplitRule& other);
  // Owns a Clone() of `body`.
  explicit SplitRule(const SplitRuleImp& body);
  // Takes ownership of `body`, which may be null.
  explicit SplitRule(SplitRuleImp* body) : body_(body) {}
  // Takes `other`'s body, leaving `other` without one.
  SplitRule(SplitRule&& other) noexcept : body_(other.body_) {
    other.body_ = nullptr;
  }
  // An empty OSplitRule for `predictor` with the description's missing code
  // when the description says the predictor is ordered, else an empty
  // NSplitRule.
  SplitRule(const PredictorDescription& description, int predictor);
  // Clones `other`'s body first, then deletes its own; safe on
  // self-assignment.
  SplitRule& operator=(const SplitRule& other);
  // Deletes its body and takes `other`'s, leaving `other` without one.
  SplitRule& operator=(SplitRule&& other) noexcept;
  // Deletes the body.
  virtual ~SplitRule();

  // The body's predictor index. REQUIRES: a body (-1 without one).
  int GetVariable() const;
  // The body's branch count; 0 without a body.
  int GetBranchCount() const;
  // The body's value set of `branch`, or null (always without a body). The
  // caller deletes the result.
  ValueSet* GetValueSet(int branch) const;
  // The body's missing-value branch (-1 when none); 0 without a body.
  int GetMissingBranch() const;
  // The body's GetStatistic(flag, value); false without a body.
  bool GetStatistic(int flag, double& value) const;
  // The body's HasStatistic; false without a body.
  bool HasStatistic(int flag) const;
  // The body's HasFlag; false without a body.
  bool HasFlag(int mask) const;
  // The body's AddBranch. REQUIRES: a body (false without one).
  bool AddBranch(const ValueSet& set);
  // The body's AssignMissingBranch. REQUIRES: a body (does nothing without
  // one).
  void AssignMissingBranch(bool newBranch);

  // The body, or null. Owned by the handle.
  const SplitRuleImp* GetImp() const { return body_; }
  SplitRuleImp* GetImp() { return body_; }

 private:
  SplitRuleImp* body_ = nullptr;  // owned; null when never given one or moved
};

}  // namespace tree_800

#endif  // TREEOUT_TREE_SPLIT_RULE_H_
