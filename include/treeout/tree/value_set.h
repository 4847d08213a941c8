// Value sets: the predictor values that one branch of a split receives,
// either a list of category codes (NValueSet) or an interval (OValueSet).
// Split rules hand them out and take them when a branch is added.
#ifndef TREEOUT_TREE_VALUE_SET_H_
#define TREEOUT_TREE_VALUE_SET_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "treeout/common/export.h"

namespace tree_800 {

class NValueSetIter;

// The values of one branch. Tell the kinds apart with IsNominal() or a
// dynamic_cast to NValueSet or OValueSet.
class TREEOUT_EXPORT ValueSet {
 public:
  virtual ~ValueSet() = default;
  // True when `value` belongs to the set.
  virtual bool Contains(double value) const = 0;
  // True for a list of category codes, false for an interval.
  virtual bool IsNominal() const = 0;

 protected:
  ValueSet() = default;
  ValueSet(const ValueSet&) = default;
  ValueSet& operator=(const ValueSet&) = default;
};

// A list of category codes in insertion order, without duplicates. Adding
// a code and testing one take logarithmic time at most: while the codes come
// in ascending order the list itself is searched, after that an ordered
// index of the codes beside it. Copies share the list, which never changes
// while it is shared: a set that is changed takes a list of its own first,
// so copying a set, or making one of a split rule's branches, costs no copy
// of its codes.
class TREEOUT_EXPORT NValueSet : public ValueSet {
 public:
  // An empty list.
  NValueSet() = default;
  // The list `codes`, shared and never changed.
  // REQUIRES: `codes` is not null and ascends strictly.
  explicit NValueSet(std::shared_ptr<const std::vector<int>> codes);
  NValueSet(const NValueSet& other) = default;
  NValueSet& operator=(const NValueSet& other) = default;
  ~NValueSet() override;

  // False unless `value` is a whole number in the int32 range; then true
  // when that code is in the list.
  bool Contains(double value) const override;
  // Always true.
  bool IsNominal() const override;
  // A new iterator positioned before the first code. The caller deletes it
  // before this set, and the set must not change while it is walked.
  virtual NValueSetIter* CreateIterator() const;
  // Number of codes; 0 for an empty set.
  virtual int GetCodeCount() const;
  // Appends `code` and returns true; returns false, changing nothing, when
  // the code is already present.
  virtual bool Add(int code);

  // Makes room for `count` codes in all, so that adding up to that many
  // allocates nothing more; does nothing when `count` is not above the
  // room already there. The codes stay as they are.
  void Reserve(int count);

  // The codes in insertion order; valid while the set is unchanged.
  const std::vector<int>& GetCodes() const;

 private:
  // True when `code` is in the list.
  bool Has(int code) const;
  // The list to change: the set's own, made first when it has none or
  // shares it.
  TREEOUT_HIDDEN std::vector<int>& OwnCodes();

  // Insertion order, no duplicates; shared with copies, never changed while
  // shared. Null for an empty set that never had a list.
  std::shared_ptr<const std::vector<int>> codes_;
  // True when the list was made by a set (made, not shared in), so that it
  // may be changed once no other set holds it.
  bool ownList_ = false;
  // True while every code is above the one before, so that the list is its
  // own sorted index; once false, `index_` holds every code.
  bool ascending_ = true;
  std::set<int> index_;
};

// Walks the codes of an NValueSet.
class TREEOUT_EXPORT NValueSetIter {
 public:
  virtual ~NValueSetIter() = default;
  // The current code; -1 when not on a code (before the first Next() or
  // after the end).
  virtual int GetValue() const = 0;
  // Moves to the first code on the first call and to the following code
  // after that. True while on a code; false at the end and on every later
  // call.
  virtual bool Next() = 0;

 protected:
  NValueSetIter() = default;
};

// The iterator that NValueSet::CreateIterator() hands out.
class TREEOUT_EXPORT NValueSetIterImp : public NValueSetIter {
 public:
  // `codes` is borrowed and must outlive the iterator unchanged.
  explicit NValueSetIterImp(const std::vector<int>& codes);
  NValueSetIterImp(const NValueSetIterImp&) = delete;
  NValueSetIterImp& operator=(const NValueSetIterImp&) = delete;
  ~NValueSetIterImp() override;

  int GetValue() const override;
  bool Next() override;

 private:
  const std::vector<int>& codes_;  // borrowed from the set
  std::size_t position_ = 0;       // meaningful once started_
  bool started_ = false;           // false until the first Next()
};

// The body of an OValueSet: two end values and a flags word per end.
// In a flags word kOpen set means the end value itself is excluded and
// kBounded set means the end is finite; without kBounded the end is minus
// or plus infinity and its value carries no meaning.
class TREEOUT_EXPORT OValueSetImp {
 public:
  static constexpr std::int32_t kOpen = 1;
  static constexpr std::int32_t kBounded = 2;

  // Every value: both ends unbounded and open, both values 0.
  OValueSetImp() = default;
  OValueSetImp(const OValueSetImp& other) = default;
  OValueSetImp& operator=(const OValueSetImp& other) = default;

  // True when `value` lies inside the interval, with a tolerance of 1e-12
  // at each bounded end.
  virtual bool Contains(double value) const;
  // Declared after Contains to keep the body's virtual slot order.
  virtual ~OValueSetImp();

 private:
  friend class OValueSet;

  double lower_ = 0.0;
  double upper_ = 0.0;
  std::int32_t lowerFlags_ = kOpen;
  std::int32_t upperFlags_ = kOpen;
};

// An interval of an ordered predictor: a handle that owns its body.
class TREEOUT_EXPORT OValueSet : public ValueSet {
 public:
  // Tolerance of the interval tests.
  static constexpr double kEpsilon = 1e-12;

  // Every value: both ends unbounded and open.
  OValueSet();
  // Both ends bounded and open: the values strictly between `lower` and
  // `upper`.
  OValueSet(double lower, double upper);
  // Copies the four body fields into a body of its own.
  OValueSet(const OValueSet& other);
  // Copies the four body fields; safe on self-assignment.
  OValueSet& operator=(const OValueSet& other);
  // Deletes the body.
  ~OValueSet() override;

  // The body's Contains: outside when more than 1e-12 beyond a bounded end,
  // or within 1e-12 of an open bounded end.
  bool Contains(double value) const override;
  // Always false.
  bool IsNominal() const override;
  // The sort order of intervals by lower end. An unbounded lower end lies
  // below every bounded one: true when this lower end is unbounded and the
  // other's bounded, or both bounded and the other's value strictly greater.
  virtual bool LowerBelow(const OValueSet& other) const;
  // True when both lower ends are unbounded, or both bounded with equal
  // values.
  virtual bool LowerEquals(const OValueSet& other) const;
  // The stored end values; meaningful only when the end is bounded.
  virtual double GetLower() const;
  virtual double GetUpper() const;
  // True when the end value itself is excluded.
  virtual bool IsLowerOpen() const;
  virtual bool IsUpperOpen() const;
  // True when the end is finite.
  virtual bool HasLower() const;
  virtual bool HasUpper() const;
  // True only when both ends are bounded and either the upper value lies
  // more than 1e-12 below the lower, or the two lie within 1e-12 of each
  // other and at least one end is open.
  virtual bool IsEmpty() const;
  // Store the end value and mark the end bounded.
  virtual void SetLower(double value);
  virtual void SetUpper(double value);
  // Set or clear the open flag of the end.
  virtual void SetLowerOpen(bool open);
  virtual void SetUpperOpen(bool open);
  // Set or clear the bounded flag of the end.
  virtual void SetLowerBounded(bool bounded);
  virtual void SetUpperBounded(bool bounded);
  // Makes the interval hold nothing: both values 0, lower end bounded and
  // open, upper end bounded with its open flag unchanged.
  virtual void SetEmpty();

 private:
  // The body lives inside the handle, so that an interval costs one
  // allocation, not two.
  OValueSetImp inline_;
  OValueSetImp* body_;  // owned, never null: &inline_
};

}  // namespace tree_800

#endif  // TREEOUT_TREE_VALUE_SET_H_
