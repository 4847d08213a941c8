// Prior probabilities of the target categories.
#include "treeout/tree/priors.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "treeout/tree/cost.h"

namespace tree_800 {

namespace {

using Table = std::vector<double>;

bool IsAcceptable(int i, double value) {
  return i >= 0 && !std::isnan(value) && value >= 0.0;
}

double At(const Table& table, int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= table.size()) return 0.0;
  return table[static_cast<std::size_t>(i)];
}

// Entries that come into existence below `i` are 0.
void Store(Table& table, int i, double value) {
  const auto index = static_cast<std::size_t>(i);
  if (index >= table.size()) table.resize(index + 1, 0.0);
  table[index] = value;
}

// A cell outside the cost matrix counts as a unit cost, as an empty matrix
// stands for unit costs; the priors may list more categories than the costs.
double CostOrUnit(const Cost& cost, int row, int column) {
  const int count = cost.GetCategoryCount();
  if (row < count && column < count) return cost.GetCost(row, column);
  return row == column ? 0.0 : 1.0;
}

// Each prior weighted by its column's total cost, normalised to sum 1; empty
// when the weighted sum is not positive (or not a number).
std::optional<Table> AdjustByCost(const Table& priors, const Cost& cost) {
  const int n = static_cast<int>(priors.size());
  Table adjusted(priors.size(), 0.0);
  double sum = 0.0;
  for (int j = 0; j < n; ++j) {
    double columnCost = 0.0;
    for (int i = 0; i < n; ++i) columnCost += CostOrUnit(cost, i, j);
    adjusted[j] = priors[j] * columnCost;
    sum += adjusted[j];
  }
  if (!(sum > 0.0)) return std::nullopt;
  for (double& value : adjusted) value /= sum;
  return adjusted;
}

}  // namespace

Priors* PriorsImp::Clone() const { return new PriorsImp(*this); }

int PriorsImp::GetPriorCount() const {
  return static_cast<int>(values_.size());
}

double PriorsImp::GetPrior(int i) const { return At(values_, i); }

double PriorsImp::GetAdjustedPrior(int i) const {
  const std::optional<Table>& costAdjusted = adjusted_[0];
  return At(costAdjusted.has_value() ? *costAdjusted : values_, i);
}

bool PriorsImp::SetMode(int mode) {
  if (mode != 0 && mode != 1) return false;
  if (mode == mode_) return false;
  mode_ = mode;
  values_.clear();
  for (std::optional<Table>& table : adjusted_) table.reset();
  return true;
}

bool PriorsImp::SetPrior(int i, double value) {
  if (!IsAcceptable(i, value)) return false;
  mode_ = 2;
  Store(values_, i, value);
  return true;
}

bool PriorsImp::SetPriorIn(int table, int i, double value) {
  if (table < kPriorValues || table > kThirdAdjusted) return false;
  if (!IsAcceptable(i, value)) return false;
  Store(*TableFor(table), i, value);
  return true;
}

const std::vector<double>* PriorsImp::GetAdjustedTable(int table) const {
  if (table < kCostAdjusted || table > kThirdAdjusted) return nullptr;
  const std::optional<Table>& adjusted = adjusted_[table - 1];
  return adjusted.has_value() ? &*adjusted : nullptr;
}

bool PriorsImp::ComputeCostAdjustedPriors(const Cost& cost) {
  if (!adjustedByCost_) return true;
  std::optional<Table> adjusted = AdjustByCost(values_, cost);
  if (!adjusted.has_value()) return false;
  // An existing cost-adjusted table was set on purpose and is kept.
  if (!adjusted_[0].has_value()) adjusted_[0] = std::move(adjusted);
  std::optional<Table>& second = adjusted_[1];
  if (second.has_value()) {
    std::optional<Table> reweighted = AdjustByCost(*second, cost);
    if (reweighted.has_value()) second = std::move(reweighted);
  }
  return true;
}

PriorsImp::Table* PriorsImp::TableFor(int table) {
  if (table == kPriorValues) return &values_;
  if (table < kCostAdjusted || table > kThirdAdjusted) return nullptr;
  std::optional<Table>& adjusted = adjusted_[table - 1];
  if (!adjusted.has_value()) adjusted.emplace();
  return &*adjusted;
}

}  // namespace tree_800
