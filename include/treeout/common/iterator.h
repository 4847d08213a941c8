// Generic abstract iterator of the tree-side classes.
#ifndef TREEOUT_COMMON_ITERATOR_H_
#define TREEOUT_COMMON_ITERATOR_H_

#include "treeout/common/export.h"

namespace KnTree_800 {

// Iterates over objects of type T that it borrows.
template <typename T>
class TREEOUT_EXPORT AIterator {
 public:
  virtual ~AIterator() = default;
  // True when no element follows the current one.
  virtual bool IsDone() const = 0;
  // Steps to the following element and returns it; null at the end.
  virtual const T* Next() = 0;
  // True while no step has been taken.
  virtual bool IsAtStart() const = 0;
};

}  // namespace KnTree_800

#endif  // TREEOUT_COMMON_ITERATOR_H_
