// Tests of the per-predictor settings.
#include "treeout/tree/variable_settings.h"

#include <gtest/gtest.h>

#include <memory>

namespace tree_800 {
namespace {

// Fills an entry through its setters, clones it through the VariableSettings interface and expects
// the copy's getters to return the four stored values; the caller owns the clone.
TEST(VariableSettingsTest, CloneCopiesEveryField) {
  VariableSettingsImp entry;
  entry.SetChoice(0);
  entry.SetRealValue(1.5);
  entry.SetSwitch(false);
  entry.SetNumber(3);
  std::unique_ptr<VariableSettings> copy(entry.Clone());
  EXPECT_EQ(copy->GetChoice(), 0);
  EXPECT_DOUBLE_EQ(copy->GetRealValue(), 1.5);
  EXPECT_FALSE(copy->GetSwitch());
  EXPECT_EQ(copy->GetNumber(), 3);
}

}  // namespace
}  // namespace tree_800
