// Misclassification costs: a square matrix over the target categories, zero
// on the diagonal, with a flag telling whether the host or the system set it.
#ifndef TREEOUT_TREE_COST_H_
#define TREEOUT_TREE_COST_H_

#include <vector>

#include "treeout/common/export.h"

namespace tree_800 {

// Costs indexed (row, column) by target category. Reading outside the matrix
// gives -1; setters refuse bad input by returning false.
class TREEOUT_EXPORT Cost {
 public:
  virtual ~Cost() = default;
  // A new deep copy. The caller deletes the result.
  virtual Cost* Clone() const = 0;
  // Rows of the cost matrix.
  virtual int GetCategoryCount() const = 0;
  // Cost at (row, column); -1 when an index lies outside the matrix.
  virtual double GetCost(int row, int column) const = 0;
  // Same as GetCost.
  virtual double GetCostAt(int row, int column) const;
  // True when every off-diagonal entry is within 1e-12 of 1, or the matrix
  // is empty.
  virtual bool HasUnitCosts() const = 0;
  // True once a cost has been set.
  virtual bool IsCustom() const = 0;
  // Refuses a negative index, a negative or NaN value and a non-zero value on
  // the diagonal. Grows the matrix with unit costs to cover the cell when
  // needed, stores the value and marks the costs custom.
  virtual bool SetCost(int row, int column, double value) = 0;
  // Accepts only false while the costs are custom: restores unit costs of the
  // current size and clears the flag.
  virtual bool SetCustom(bool on) = 0;
  // Same as SetCost.
  virtual bool SetCostAt(int row, int column, double value);

 protected:
  Cost() = default;
  Cost(const Cost&) = default;
  Cost& operator=(const Cost&) = default;
};

// A plain value (copies are deep) holding the cost matrix and a second matrix
// of the same form, reached only through the selector operations. New objects
// have empty matrices and are not custom.
class TREEOUT_EXPORT CostImp : public Cost {
 public:
  // Selects a matrix; any value other than kSecondMatrix means the costs.
  static constexpr int kCostMatrix = 0;
  static constexpr int kSecondMatrix = 1;

  CostImp() = default;
  CostImp(const CostImp&) = default;
  CostImp& operator=(const CostImp&) = default;
  ~CostImp() override = default;

  Cost* Clone() const override;
  int GetCategoryCount() const override { return costs_.count; }
  double GetCost(int row, int column) const override;
  bool HasUnitCosts() const override;
  bool IsCustom() const override { return custom_ != 0; }
  bool SetCost(int row, int column, double value) override;
  bool SetCustom(bool on) override;

  // A count from 1 to GetCategoryCount() - 1 keeps the top-left block of that
  // size; a larger count grows the matrix with unit costs. Other counts do
  // nothing. The custom flag is unchanged.
  void SetCategoryCount(int count);
  // The selected matrix becomes `count` x `count` unit costs (empty for a
  // count below 1); selector kCostMatrix also clears the custom flag.
  void ResetToUnitCosts(int selector, int count);
  // kSecondMatrix answers true when the second matrix is not empty; any
  // other selector answers HasUnitCosts().
  bool HasUnitCosts(int selector) const;

 private:
  // A square row-major matrix.
  struct Matrix {
    int count = 0;
    std::vector<double> values;
  };

  static Matrix UnitMatrix(int count);
  // Grows or shrinks `matrix` to `count` rows, keeping the common block and
  // filling new cells with unit costs.
  static void Resize(Matrix& matrix, int count);

  Matrix costs_;
  Matrix second_;
  int custom_ = 0;
};

}  // namespace tree_800

#endif  // TREEOUT_TREE_COST_H_
