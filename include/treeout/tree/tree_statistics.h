// Statistics of a whole tree that the tree model computes on request, chiefly
// its risk estimate: a handle owning a body that the tree model supplies.
#ifndef TREEOUT_TREE_TREE_STATISTICS_H_
#define TREEOUT_TREE_TREE_STATISTICS_H_

#include "treeout/common/export.h"

namespace tree_800 {

// The tree model's statistics. The writers read only the risk and its
// standard error; the other three values are the tree model's own.
class TREEOUT_EXPORT TreeStatisticsBody {
 public:
  virtual ~TreeStatisticsBody() = default;
  // A number the tree model keeps with the risk.
  virtual double GetExtraValue() const = 0;
  // Risk estimate of the tree.
  virtual double GetRisk() const = 0;
  // Standard error of the risk estimate.
  virtual double GetRiskStdError() const = 0;
  // A flag the tree model keeps with the risk.
  virtual bool GetExtraFlag() const = 0;
  // A count the tree model keeps with the risk.
  virtual int GetExtraCount() const = 0;
  // A new copy. The caller deletes the result.
  virtual TreeStatisticsBody* Clone() const = 0;

 protected:
  TreeStatisticsBody() = default;
  TreeStatisticsBody(const TreeStatisticsBody&) = default;
  TreeStatisticsBody& operator=(const TreeStatisticsBody&) = default;
};

// Owns at most one body; empty by default. Copies are deep. An empty handle
// answers SystemMissingValue() for numbers, false and 0.
class TREEOUT_EXPORT TreeStatistics {
 public:
  TreeStatistics() = default;
  // Holds a clone of the other's body, or none.
  TreeStatistics(const TreeStatistics& other);
  // Unless `other` is this handle, replaces the body by a clone of the
  // other's body (or none).
  TreeStatistics& operator=(const TreeStatistics& other);
  // Replaces the body by a clone of `body`, which stays the caller's (it may
  // be this handle's own body).
  TreeStatistics& operator=(const TreeStatisticsBody& body);
  // Deletes the body.
  virtual ~TreeStatistics();

  double GetExtraValue() const;
  double GetRisk() const;
  double GetRiskStdError() const;
  bool GetExtraFlag() const;
  int GetExtraCount() const;

 private:
  TreeStatisticsBody* body_ = nullptr;  // owned; null when empty
};

}  // namespace tree_800

#endif  // TREEOUT_TREE_TREE_STATISTICS_H_
