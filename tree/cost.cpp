// Misclassification costs.
#include "treeout/tree/cost.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <utility>

namespace tree_800 {

namespace {

constexpr double kUnitTolerance = 1e-12;

// Cells lie row by row: with 3 categories, row 1, column 2 is cell 1 * 3 + 2 = 5. Widening before
// the multiplication keeps a large count from overflowing int.
std::size_t Cell(int count, int row, int column) {
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(count) +
         static_cast<std::size_t>(column);
}

}  // namespace

double Cost::GetCostAt(int row, int column) const {
  return GetCost(row, column);
}

bool Cost::SetCostAt(int row, int column, double value) {
  return SetCost(row, column, value);
}

Cost* CostImp::Clone() const { return new CostImp(*this); }

double CostImp::GetCost(int row, int column) const {
  const int count = costs_.count;
  // -1.0 cannot be mistaken for a stored cost, since SetCost refuses negative values.
  if (row < 0 || column < 0 || row >= count || column >= count) return -1.0;
  return costs_.values[Cell(count, row, column)];
}

bool CostImp::HasUnitCosts() const {
  const int count = costs_.count;
  for (int row = 0; row < count; ++row) {
    for (int column = 0; column < count; ++column) {
      if (row == column) continue;
      const double value = costs_.values[Cell(count, row, column)];
      // Written as a negated test so that NaN, which fails every comparison, counts as not unit.
      if (!(std::fabs(value - 1.0) <= kUnitTolerance)) return false;
    }
  }
  return true;
}

// INT_MAX as an index is refused because the grown count would not fit an
// int.
bool CostImp::SetCost(int row, int column, double value) {
  if (row < 0 || column < 0) return false;
  if (std::isnan(value) || value < 0.0) return false;
  if (row == column && value != 0.0) return false;
  const int largest = std::max(row, column);
  if (largest == INT_MAX) return false;
  // With 2 categories, setting row 0, column 3 grows the matrix to 4 by 4; the other new cells get
  // unit costs.
  if (largest >= costs_.count) Resize(costs_, largest + 1);
  costs_.values[Cell(costs_.count, row, column)] = value;
  custom_ = 1;
  return true;
}

// Only switching off has an effect, and true is returned only when custom costs were dropped. The
// flag is switched on by SetCost instead.
bool CostImp::SetCustom(bool on) {
  if (on || custom_ == 0) return false;
  costs_ = UnitMatrix(costs_.count);
  custom_ = 0;
  return true;
}

// Shrinking drops the costs of the removed categories for good; growing back gives them unit
// costs.
void CostImp::SetCategoryCount(int count) {
  if (count < 1 || count == costs_.count) return;
  Resize(costs_, count);
}

void CostImp::ResetToUnitCosts(int selector, int count) {
  Matrix& matrix = selector == kSecondMatrix ? second_ : costs_;
  matrix = UnitMatrix(std::max(count, 0));
  if (selector == kCostMatrix) custom_ = 0;
}

bool CostImp::HasUnitCosts(int selector) const {
  // A non-empty second matrix is reported as unit without reading its cells; an empty one falls
  // through to the test of costs_.
  if (selector == kSecondMatrix && second_.count > 0) return true;
  return HasUnitCosts();
}

CostImp::Matrix CostImp::UnitMatrix(int count) {
  Matrix matrix;
  matrix.count = count;
  // Cell(count, count, 0) is count * count, the full size: 9 for 3 categories.
  matrix.values.assign(Cell(count, count, 0), 1.0);
  for (int i = 0; i < count; ++i) matrix.values[Cell(count, i, i)] = 0.0;
  return matrix;
}

void CostImp::Resize(Matrix& matrix, int count) {
  Matrix resized = UnitMatrix(count);
  const int common = std::min(count, matrix.count);
  for (int row = 0; row < common; ++row) {
    for (int column = 0; column < common; ++column) {
      // Each matrix is indexed with its own count, as the row length differs between them.
      resized.values[Cell(count, row, column)] =
          matrix.values[Cell(matrix.count, row, column)];
    }
  }
  matrix = std::move(resized);
}

}  // namespace tree_800
