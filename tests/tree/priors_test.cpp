// Tests of the priors: setter checks, modes, the derived tables and the
// cost adjustment.
#include "treeout/tree/priors.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "treeout/tree/cost.h"

namespace tree_800 {
namespace {

// Checks PriorsImp, which holds one value per category, a mode and up to three derived tables that
// exist once something is put in them. SetPrior fills the plain values and switches to mode 2,
// SetPriorIn fills a chosen table without touching the mode, and leaving mode 2 clears everything.
// ComputeCostAdjustedPriors weighs the priors by the costs of a CostImp and stores the result as
// table 1, which GetAdjustedPrior then reads; the fixture supplies priors and costs for those
// tests.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<double> Values(const Priors& priors) {
  std::vector<double> values;
  for (int i = 0; i < priors.GetPriorCount(); ++i) {
    values.push_back(priors.GetPrior(i));
  }
  return values;
}

TEST(PriorsTest, NewPriorsAreEmpty) {
  const PriorsImp priors;
  EXPECT_EQ(priors.GetMode(), 0);
  EXPECT_EQ(priors.GetPriorCount(), 0);
  EXPECT_FALSE(priors.IsAdjustedByCost());
  for (int table = 1; table <= 3; ++table) {
    EXPECT_EQ(priors.GetAdjustedTable(table), nullptr) << table;
  }
}

TEST(PriorsTest, SetPriorGrowsWithZerosAndSwitchesToModeTwo) {
  PriorsImp priors;
  // Writing index 2 of an empty table fills 0 and 1 with zeros first.
  EXPECT_TRUE(priors.SetPrior(2, 0.5));
  EXPECT_EQ(priors.GetMode(), 2);
  EXPECT_EQ(Values(priors), (std::vector<double>{0.0, 0.0, 0.5}));
  EXPECT_TRUE(priors.SetPrior(0, 0.25));
  EXPECT_EQ(Values(priors), (std::vector<double>{0.25, 0.0, 0.5}));
}

TEST(PriorsTest, RefusedPriorsChangeNothing) {
  struct Case {
    int index;
    double value;
  };
  for (const Case& c : {Case{0, -0.1}, Case{-1, 0.5}, Case{1, kNaN},
                        Case{3, -std::numeric_limits<double>::infinity()}}) {
    PriorsImp priors;
    // Starts in mode 1 so that a refused value which still switched to mode 2 would be noticed.
    priors.SetMode(1);
    EXPECT_FALSE(priors.SetPrior(c.index, c.value)) << c.index;
    EXPECT_FALSE(
        priors.SetPriorIn(PriorsImp::kSecondAdjusted, c.index, c.value))
        << c.index;
    EXPECT_EQ(priors.GetMode(), 1) << c.index;
    EXPECT_EQ(priors.GetPriorCount(), 0) << c.index;
    EXPECT_EQ(priors.GetAdjustedTable(2), nullptr) << c.index;
  }
}

TEST(PriorsTest, ReadingOutsideTheTableGivesZero) {
  PriorsImp priors;
  priors.SetPrior(1, 0.5);
  for (int i : {-1, 2, 100}) {
    EXPECT_EQ(priors.GetPrior(i), 0.0) << i;
    // No adjusted table exists here, and the bounds hold for this read as well.
    EXPECT_EQ(priors.GetAdjustedPrior(i), 0.0) << i;
  }
}

TEST(PriorsTest, SetModeAcceptsOnlyANewZeroOrOne) {
  PriorsImp priors;
  EXPECT_TRUE(priors.SetMode(1));
  // Setting the current mode again counts as no change and gives false. Mode 2 cannot be asked for
  // directly and is reached by SetPrior.
  EXPECT_FALSE(priors.SetMode(1));
  EXPECT_FALSE(priors.SetMode(2));
  EXPECT_FALSE(priors.SetMode(-1));
  EXPECT_EQ(priors.GetMode(), 1);

  priors.SetPrior(1, 0.5);
  priors.SetPriorIn(PriorsImp::kCostAdjusted, 0, 0.2);
  priors.SetPriorIn(PriorsImp::kThirdAdjusted, 0, 0.3);
  EXPECT_FALSE(priors.SetMode(2));
  EXPECT_EQ(priors.GetMode(), 2);
  // Leaving mode 2 empties the values and discards the derived tables.
  EXPECT_TRUE(priors.SetMode(1));
  EXPECT_EQ(priors.GetPriorCount(), 0);
  EXPECT_EQ(priors.GetAdjustedTable(1), nullptr);
  EXPECT_EQ(priors.GetAdjustedTable(3), nullptr);
}

TEST(PriorsTest, SetPriorInFillsTheChosenTableWithoutChangingTheMode) {
  PriorsImp priors;
  priors.SetPrior(0, 0.4);
  // Leaving mode 2 drops the 0.4 set before, which is why index 0 reads 0.0 below.
  priors.SetMode(1);
  EXPECT_TRUE(priors.SetPriorIn(PriorsImp::kPriorValues, 1, 0.6));
  EXPECT_TRUE(priors.SetPriorIn(PriorsImp::kCostAdjusted, 1, 0.9));
  // Tables are numbered 0 for the plain values to 3, so 4 and -1 are refused.
  EXPECT_FALSE(priors.SetPriorIn(4, 0, 0.1));
  EXPECT_FALSE(priors.SetPriorIn(-1, 0, 0.1));
  EXPECT_EQ(priors.GetMode(), 1);
  EXPECT_EQ(Values(priors), (std::vector<double>{0.0, 0.6}));
  ASSERT_NE(priors.GetAdjustedTable(1), nullptr);
  EXPECT_EQ(*priors.GetAdjustedTable(1), (std::vector<double>{0.0, 0.9}));
  // The adjusted prior reads the cost-adjusted table once it exists.
  EXPECT_DOUBLE_EQ(priors.GetAdjustedPrior(1), 0.9);
  EXPECT_DOUBLE_EQ(priors.GetPrior(1), 0.6);
}

// Priors 0.5 and 0.5 with C(0, 1) = 1 and C(1, 0) = 3.
class CostAdjustedPriorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    priors_.SetPrior(0, 0.5);
    priors_.SetPrior(1, 0.5);
    priors_.SetAdjustedByCost(true);
    cost_.SetCost(0, 1, 1.0);
    cost_.SetCost(1, 0, 3.0);
  }

  PriorsImp priors_;
  CostImp cost_;
};

TEST_F(CostAdjustedPriorsTest, WeighsEachPriorByItsColumnCost) {
  ASSERT_TRUE(priors_.ComputeCostAdjustedPriors(cost_));
  // Column 0 costs 3 and column 1 costs 1, giving 0.5 * 3 = 1.5 and 0.5 * 1 = 0.5. Divided by
  // their sum, 2, these are 0.75 and 0.25.
  EXPECT_DOUBLE_EQ(priors_.GetAdjustedPrior(0), 0.75);
  EXPECT_DOUBLE_EQ(priors_.GetAdjustedPrior(1), 0.25);
  EXPECT_DOUBLE_EQ(priors_.GetPrior(0), 0.5);
}

TEST_F(CostAdjustedPriorsTest, DoesNothingWhenAdjustmentIsOff) {
  priors_.SetAdjustedByCost(false);
  // Having nothing to do counts as success, so the result alone does not say that a table was
  // made.
  EXPECT_TRUE(priors_.ComputeCostAdjustedPriors(cost_));
  EXPECT_EQ(priors_.GetAdjustedTable(1), nullptr);
}

TEST_F(CostAdjustedPriorsTest, KeepsAnExistingTableAndReweighsTheSecond) {
  priors_.SetPriorIn(PriorsImp::kCostAdjusted, 0, 0.1);
  priors_.SetPriorIn(PriorsImp::kSecondAdjusted, 0, 0.5);
  priors_.SetPriorIn(PriorsImp::kSecondAdjusted, 1, 0.5);
  ASSERT_TRUE(priors_.ComputeCostAdjustedPriors(cost_));
  // An existing first table is left alone, even with a single entry for two priors. The second
  // table is reweighed in place by the same column costs.
  EXPECT_EQ(*priors_.GetAdjustedTable(1), (std::vector<double>{0.1}));
  const std::vector<double>& second = *priors_.GetAdjustedTable(2);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_DOUBLE_EQ(second[0], 0.75);
  EXPECT_DOUBLE_EQ(second[1], 0.25);
}

TEST_F(CostAdjustedPriorsTest, RefusesWhenTheWeightedSumIsNotPositive) {
  PriorsImp zero;
  // Both priors are 0.0, so the weighted sum is 0 and there is nothing to divide by. An empty set
  // of priors fails in the same way.
  zero.SetPrior(1, 0.0);
  zero.SetAdjustedByCost(true);
  EXPECT_FALSE(zero.ComputeCostAdjustedPriors(cost_));
  EXPECT_EQ(zero.GetAdjustedTable(1), nullptr);

  PriorsImp empty;
  empty.SetAdjustedByCost(true);
  EXPECT_FALSE(empty.ComputeCostAdjustedPriors(cost_));
}

TEST_F(CostAdjustedPriorsTest, CellsOutsideTheCostMatrixCountAsUnitCosts) {
  priors_.SetPrior(2, 0.5);  // three priors, two cost categories
  ASSERT_TRUE(priors_.ComputeCostAdjustedPriors(cost_));
  // Column sums: 0 + 3 + 1, 1 + 0 + 1, 1 + 1 + 0.
  EXPECT_DOUBLE_EQ(priors_.GetAdjustedPrior(0), 0.5);
  // The column sums 4, 2 and 2 times 0.5 give 2, 1 and 1, which are divided by 4. The priors add
  // up to 1.5 beforehand, so they need not sum to 1.
  EXPECT_DOUBLE_EQ(priors_.GetAdjustedPrior(1), 0.25);
  EXPECT_DOUBLE_EQ(priors_.GetAdjustedPrior(2), 0.25);

  PriorsImp unit;
  unit.SetPrior(0, 0.2);
  unit.SetPrior(1, 0.8);
  unit.SetAdjustedByCost(true);
  // Without a cost matrix the two columns each sum to 1, so the priors come out unchanged.
  ASSERT_TRUE(unit.ComputeCostAdjustedPriors(CostImp()));
  EXPECT_DOUBLE_EQ(unit.GetAdjustedPrior(0), 0.2);
  EXPECT_DOUBLE_EQ(unit.GetAdjustedPrior(1), 0.8);
}

TEST(PriorsTest, CloneIsDeep) {
  PriorsImp priors;
  priors.SetPrior(1, 0.5);
  priors.SetPriorIn(PriorsImp::kThirdAdjusted, 0, 0.7);
  priors.SetAdjustedByCost(true);
  std::unique_ptr<Priors> clone(priors.Clone());
  // The original changes after cloning, so shared values or tables would show 0.1 or 0.2 in the
  // copy.
  priors.SetPrior(1, 0.1);
  priors.SetPriorIn(PriorsImp::kThirdAdjusted, 0, 0.2);
  // A cast to a reference throws std::bad_cast if the clone is of another type.
  const auto& copy = dynamic_cast<const PriorsImp&>(*clone);
  EXPECT_EQ(copy.GetMode(), 2);
  EXPECT_TRUE(copy.IsAdjustedByCost());
  EXPECT_EQ(Values(copy), (std::vector<double>{0.0, 0.5}));
  EXPECT_EQ(*copy.GetAdjustedTable(3), (std::vector<double>{0.7}));
  EXPECT_EQ(copy.GetAdjustedTable(1), nullptr);
}

}  // namespace
}  // namespace tree_800
