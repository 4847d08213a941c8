// Generic arrays of the tree-side classes: a read-only interface, a
// read-write interface and one implementation over a contiguous sequence.
// The arrays hold elements by value; an array of pointers does not own what
// they point to.
#ifndef TREEOUT_COMMON_ARRAY_H_
#define TREEOUT_COMMON_ARRAY_H_

#include <vector>

#include "treeout/common/export.h"

namespace KnTree_800 {

template <typename T>
class TREEOUT_EXPORT AArrayRO {
 public:
  virtual ~AArrayRO() = default;
  virtual int GetSize() const = 0;
  // REQUIRES: 0 <= i < GetSize() (not tested).
  virtual const T& GetAt(int i) const = 0;
};

template <typename T>
class TREEOUT_EXPORT AArrayRW : public AArrayRO<T> {
 public:
  using AArrayRO<T>::GetAt;
  // REQUIRES: 0 <= i < GetSize() (not tested).
  virtual T& GetAt(int i) = 0;
  virtual void Append(const T& value) = 0;
  virtual void Clear() = 0;
  // REQUIRES: 0 <= i < GetSize() (not tested).
  virtual void SetAt(int i, const T& value) = 0;
};

template <typename T>
class TREEOUT_EXPORT ArrayRW : public AArrayRW<T> {
 public:
  ArrayRW() = default;
  ArrayRW(const ArrayRW&) = default;
  ArrayRW& operator=(const ArrayRW&) = default;
  ~ArrayRW() override = default;

  int GetSize() const override { return static_cast<int>(items_.size()); }
  const T& GetAt(int i) const override { return items_[i]; }
  T& GetAt(int i) override { return items_[i]; }
  void Append(const T& value) override { items_.push_back(value); }
  void Clear() override { items_.clear(); }
  void SetAt(int i, const T& value) override { items_[i] = value; }
  // Second element access, for subscript syntax.
  virtual T& operator[](int i) { return items_[i]; }
  const T& operator[](int i) const { return items_[i]; }

 private:
  std::vector<T> items_;
};

}  // namespace KnTree_800

#endif  // TREEOUT_COMMON_ARRAY_H_
