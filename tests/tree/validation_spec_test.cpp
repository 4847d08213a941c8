// Tests of the validation values: setters that report refusals.
#include "treeout/tree/validation_spec.h"

#include <gtest/gtest.h>

#include <memory>

namespace tree_800 {
namespace {

TEST(ValidationSpecTest, SettersReturnWhetherTheyStored) {
  ValidationSpecImp spec;
  EXPECT_FALSE(spec.SetValidationMethod(0));
  EXPECT_FALSE(spec.SetValidationMethod(3));
  EXPECT_FALSE(spec.SetGroupCount(1));
  EXPECT_FALSE(spec.SetStartValue(0));
  EXPECT_FALSE(spec.SetStartValue(-4));
  EXPECT_EQ(spec.GetValidationMethod(), 0);
  EXPECT_EQ(spec.GetGroupCount(), 10);
  EXPECT_EQ(spec.GetStartValue(), 2000000);

  EXPECT_TRUE(spec.SetValidationMethod(2));
  EXPECT_TRUE(spec.SetGroupCount(2));
  EXPECT_TRUE(spec.SetStartValue(1));
  // Once changed, the method cannot go back to 0.
  EXPECT_FALSE(spec.SetValidationMethod(0));
  EXPECT_TRUE(spec.SetValidationMethod(1));

  std::unique_ptr<ValidationSpec> copy(spec.Clone());
  EXPECT_EQ(copy->GetValidationMethod(), 1);
  EXPECT_EQ(copy->GetGroupCount(), 2);
  EXPECT_EQ(copy->GetStartValue(), 1);
}

}  // namespace
}  // namespace tree_800
