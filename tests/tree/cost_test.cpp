// Tests of the misclassification costs: setter checks, growth and shrinking,
// unit costs and the custom flag.
#include "treeout/tree/cost.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <memory>
#include <vector>

namespace tree_800 {
namespace {

// The whole matrix, row by row.
std::vector<double> Matrix(const Cost& cost) {
  // Cell (row, column) lands at row * n + column; with three categories the cost of (2, 0) is
  // element 6. No categories give an empty vector.
  std::vector<double> cells;
  const int n = cost.GetCategoryCount();
  for (int row = 0; row < n; ++row) {
    for (int column = 0; column < n; ++column) {
      cells.push_back(cost.GetCost(row, column));
    }
  }
  return cells;
}

TEST(CostTest, NewCostsAreEmptyUnitCosts) {
  const CostImp cost;
  EXPECT_EQ(cost.GetCategoryCount(), 0);
  // Negative costs are refused by the setters, so -1 cannot be mistaken for a stored cost.
  EXPECT_EQ(cost.GetCost(0, 0), -1.0);
  EXPECT_TRUE(cost.HasUnitCosts());
  EXPECT_FALSE(cost.IsCustom());
}

TEST(CostTest, SetCostGrowsWithUnitCosts) {
  CostImp cost;
  // Row 2 needs categories 0 to 2, so the count becomes max(row, column) + 1 = 3. The other new
  // cells get 0 on the diagonal and 1 elsewhere.
  EXPECT_TRUE(cost.SetCost(2, 0, 5.0));
  EXPECT_EQ(cost.GetCategoryCount(), 3);
  EXPECT_EQ(Matrix(cost), (std::vector<double>{0, 1, 1,  //
                                               1, 0, 1,  //
                                               5, 1, 0}));
  EXPECT_TRUE(cost.IsCustom());
  EXPECT_FALSE(cost.HasUnitCosts());
  EXPECT_TRUE(cost.SetCostAt(0, 1, 2.0));
  EXPECT_EQ(cost.GetCostAt(0, 1), 2.0);
  // The diagonal accepts 0, the value it already holds, and refuses others such as 2.
  EXPECT_TRUE(cost.SetCost(1, 1, 0.0));
}

TEST(CostTest, RefusedCostsChangeNothing) {
  struct Case {
    int row;
    int column;
    double value;
  };
  const Case cases[] = {
      {1, 1, 2.0},  // the diagonal is always 0
      {-1, 0, 1.0},      {0, -1, 1.0},
      {0, 1, -0.5},      {1, 0, std::numeric_limits<double>::quiet_NaN()},
      {INT_MAX, 0, 1.0},  // the grown count would not fit an int
  };
  for (const Case& c : cases) {
    // A fresh object for each case shows that a refusal comes before any growth: row 1 with a NaN
    // must not leave a 2 by 2 matrix behind.
    CostImp cost;
    EXPECT_FALSE(cost.SetCost(c.row, c.column, c.value))
        << c.row << "," << c.column;
    EXPECT_FALSE(cost.SetCostAt(c.row, c.column, c.value))
        << c.row << "," << c.column;
    EXPECT_EQ(cost.GetCategoryCount(), 0);
    EXPECT_FALSE(cost.IsCustom());
  }
}

TEST(CostTest, ReadingOutsideTheMatrixGivesMinusOne) {
  CostImp cost;
  cost.SetCost(1, 0, 2.0);
  for (const auto& [row, column] : std::vector<std::pair<int, int>>{
           {-1, 0}, {0, -1}, {2, 0}, {0, 2}, {INT_MAX, INT_MAX}}) {
    EXPECT_EQ(cost.GetCost(row, column), -1.0) << row << "," << column;
  }
}

TEST(CostTest, SetCustomOnlyTurnsTheFlagOffAndRestoresUnitCosts) {
  CostImp cost;
  // The result tells whether the flag was turned off, so it is false here and also for
  // SetCustom(true), which leaves the cost of 4 alone.
  EXPECT_FALSE(cost.SetCustom(false));  // not custom yet
  cost.SetCost(0, 1, 4.0);
  EXPECT_FALSE(cost.SetCustom(true));
  EXPECT_EQ(cost.GetCost(0, 1), 4.0);
  EXPECT_TRUE(cost.SetCustom(false));
  EXPECT_FALSE(cost.IsCustom());
  // The matrix keeps its two categories; only the 4 at (0, 1) goes back to 1.
  EXPECT_EQ(Matrix(cost), (std::vector<double>{0, 1, 1, 0}));
  EXPECT_TRUE(cost.HasUnitCosts());
}

TEST(CostTest, SetCategoryCountShrinksOrGrowsAndKeepsTheFlag) {
  CostImp cost;
  cost.SetCost(1, 0, 3.0);
  cost.SetCost(2, 1, 4.0);
  // Shrinking to 2 drops row and column 2 and with them the 4 at (2, 1). Growing back to 3 fills
  // that cell with 1, while the 3 at (1, 0) survives both steps.
  cost.SetCategoryCount(2);
  EXPECT_EQ(Matrix(cost), (std::vector<double>{0, 1, 3, 0}));
  cost.SetCategoryCount(3);
  EXPECT_EQ(Matrix(cost), (std::vector<double>{0, 1, 1,  //
                                               3, 0, 1,  //
                                               1, 1, 0}));
  // Counts of zero or less are ignored here, unlike in ResetToUnitCosts, where -1 empties the
  // matrix.
  cost.SetCategoryCount(0);
  cost.SetCategoryCount(-2);
  EXPECT_EQ(cost.GetCategoryCount(), 3);
  EXPECT_TRUE(cost.IsCustom());
}

TEST(CostTest, MatrixSelectorsReachTheSecondMatrix) {
  CostImp cost;
  cost.SetCost(0, 1, 2.0);
  // An empty second matrix does not count as unit costs, although HasUnitCosts() is true for a new
  // object.
  EXPECT_FALSE(cost.HasUnitCosts(CostImp::kSecondMatrix));  // still empty
  cost.ResetToUnitCosts(CostImp::kSecondMatrix, 2);
  EXPECT_TRUE(cost.HasUnitCosts(CostImp::kSecondMatrix));
  EXPECT_FALSE(cost.HasUnitCosts(CostImp::kCostMatrix));
  // Resetting the second matrix leaves the costs and the custom flag alone; resetting the cost
  // matrix below also clears the flag.
  EXPECT_TRUE(cost.IsCustom());
  EXPECT_EQ(cost.GetCost(0, 1), 2.0);

  cost.ResetToUnitCosts(CostImp::kCostMatrix, 4);
  EXPECT_EQ(cost.GetCategoryCount(), 4);
  EXPECT_TRUE(cost.HasUnitCosts());
  EXPECT_FALSE(cost.IsCustom());
  cost.ResetToUnitCosts(CostImp::kCostMatrix, -1);
  EXPECT_EQ(cost.GetCategoryCount(), 0);
}

TEST(CostTest, HasUnitCostsIgnoresTheDiagonalAndAllowsTinyDifferences) {
  CostImp cost;
  cost.ResetToUnitCosts(CostImp::kCostMatrix, 2);
  // The tolerance lies between these two differences: 1e-13 still counts as 1, 1e-9 does not.
  cost.SetCost(0, 1, 1.0 + 1e-13);
  EXPECT_TRUE(cost.HasUnitCosts());
  cost.SetCost(0, 1, 1.0 + 1e-9);
  EXPECT_FALSE(cost.HasUnitCosts());
}

TEST(CostTest, CloneCopiesBothMatricesAndTheFlag) {
  CostImp cost;
  cost.SetCost(1, 0, 6.0);
  cost.ResetToUnitCosts(CostImp::kSecondMatrix, 3);
  std::unique_ptr<Cost> clone(cost.Clone());
  // Both changes would show in a clone that shared data: the cost at (1, 0) would read 1 and the
  // second matrix would be empty, hence not unit.
  cost.SetCustom(false);
  cost.ResetToUnitCosts(CostImp::kSecondMatrix, 0);
  EXPECT_EQ(clone->GetCost(1, 0), 6.0);
  EXPECT_TRUE(clone->IsCustom());
  EXPECT_TRUE(dynamic_cast<const CostImp&>(*clone).HasUnitCosts(
      CostImp::kSecondMatrix));
}

}  // namespace
}  // namespace tree_800
