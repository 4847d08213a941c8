// Prior probabilities of the target categories, with three derived tables
// (the first holds the priors adjusted by misclassification costs).
#ifndef TREEOUT_TREE_PRIORS_H_
#define TREEOUT_TREE_PRIORS_H_

#include <optional>
#include <vector>

#include "treeout/common/export.h"

namespace tree_800 {

class Cost;

// Priors indexed by target category 0, 1, 2, ... Reading outside the table
// gives 0; setters refuse bad input by returning false.
class TREEOUT_EXPORT Priors {
 public:
  virtual ~Priors() = default;
  // A new deep copy. The caller deletes the result.
  virtual Priors* Clone() const = 0;
  // 0 or 1 as chosen with SetMode, 2 once a prior has been set.
  virtual int GetMode() const = 0;
  virtual bool IsAdjustedByCost() const = 0;
  // Number of stored prior values.
  virtual int GetPriorCount() const = 0;
  // The stored prior of category `i`; 0 outside 0 .. GetPriorCount() - 1.
  virtual double GetPrior(int i) const = 0;
  // From the cost-adjusted table when it exists, else the stored prior;
  // 0 outside the table read.
  virtual double GetAdjustedPrior(int i) const = 0;
  virtual void SetAdjustedByCost(bool on) = 0;
  // Accepts 0 or 1 when it differs from the current mode: stores it, empties
  // the prior values and discards the derived tables.
  virtual bool SetMode(int mode) = 0;
  // Refuses a negative index and a negative or NaN value. Otherwise sets the
  // mode to 2, grows the table with zeros up to `i`, and stores `value`.
  virtual bool SetPrior(int i, double value) = 0;

 protected:
  Priors() = default;
  Priors(const Priors&) = default;
  Priors& operator=(const Priors&) = default;
};

// A plain value (copies are deep). New objects have mode 0, no prior values,
// no derived tables and adjustment by cost off.
class TREEOUT_EXPORT PriorsImp : public Priors {
 public:
  // Selects a table for SetPriorIn.
  static constexpr int kPriorValues = 0;
  static constexpr int kCostAdjusted = 1;
  static constexpr int kSecondAdjusted = 2;
  static constexpr int kThirdAdjusted = 3;

  PriorsImp() = default;
  PriorsImp(const PriorsImp&) = default;
  PriorsImp& operator=(const PriorsImp&) = default;
  ~PriorsImp() override = default;

  Priors* Clone() const override;
  int GetMode() const override { return mode_; }
  bool IsAdjustedByCost() const override { return adjustedByCost_; }
  int GetPriorCount() const override;
  double GetPrior(int i) const override;
  double GetAdjustedPrior(int i) const override;
  void SetAdjustedByCost(bool on) override { adjustedByCost_ = on; }
  bool SetMode(int mode) override;
  bool SetPrior(int i, double value) override;

  // Stores `value` at `i` of table `table` (kPriorValues or one of the three
  // derived tables, created when absent) without changing the mode. Refuses
  // what SetPrior refuses, and a table outside 0 .. 3.
  bool SetPriorIn(int table, int i, double value);

  // Derived table `table` (1 .. 3); null when absent or out of range. Owned
  // by the priors.
  const std::vector<double>* GetAdjustedTable(int table) const;

  // When adjustment by cost is off, does nothing and returns true. Otherwise
  // weights each prior p(j) by the column sum of `cost` over the categories,
  // normalises, and keeps the result as the cost-adjusted table unless that
  // table already exists; an existing second table is reweighted the same way.
  // Returns false, changing nothing, when the weighted sum is not positive.
  // An entry outside `cost`'s matrix counts as a unit cost.
  bool ComputeCostAdjustedPriors(const Cost& cost);

 private:
  using Table = std::vector<double>;

  // The table chosen by `table`, created when absent; null out of range.
  Table* TableFor(int table);

  Table values_;
  std::optional<Table> adjusted_[3];
  bool adjustedByCost_ = false;
  int mode_ = 0;
};

}  // namespace tree_800

#endif  // TREEOUT_TREE_PRIORS_H_
