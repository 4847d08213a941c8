// Tests of the C&RT settings of code 1: owned priors and costs that travel
// with clones and Assign.
#include "treeout/tree/cart_settings.h"

#include <gtest/gtest.h>

#include <memory>

#include "treeout/tree/cost.h"
#include "treeout/tree/priors.h"

namespace tree_800 {
namespace {

// Checks that CCartSettings owns its priors and costs and that they travel with it as separate
// objects. The copy test sets values, takes one copy by Clone and one by Assign, then changes the
// source: a copy that still reads the old value shares nothing with it. The last test assigns
// across classes, where the count setting moves over but the target's code stays.
TEST(CCartSettingsTest, OwnsDefaultPriorsAndCosts) {
  const CCartSettings settings;
  EXPECT_EQ(settings.GetAlgorithm(), 1);
  ASSERT_NE(dynamic_cast<const PriorsImp*>(settings.GetPriors()), nullptr);
  EXPECT_EQ(settings.GetPriors()->GetMode(), 0);
  EXPECT_EQ(settings.GetPriors()->GetPriorCount(), 0);
  EXPECT_EQ(settings.GetCosts()->GetCategoryCount(), 0);
  EXPECT_EQ(settings.GetSurrogateLimit(), 5);
}

TEST(CCartSettingsTest, CloneAndAssignCopyPriorsDeeply) {
  CCartSettings original;
  original.GetPriors()->SetPrior(1, 0.7);
  original.GetCosts()->SetCost(0, 1, 2.0);
  original.SetSurrogateLimit(3);
  original.SetSurrogateLimit(-1);  // ignored

  std::unique_ptr<AlgSettings> copy(original.Clone());
  // Clone returns the base type, and the priors, costs and surrogate limit are reached through the
  // concrete class.
  auto* cart = dynamic_cast<CCartSettings*>(copy.get());
  ASSERT_NE(cart, nullptr);
  EXPECT_NE(cart->GetPriors(), original.GetPriors());
  EXPECT_DOUBLE_EQ(cart->GetPriors()->GetPrior(1), 0.7);
  EXPECT_DOUBLE_EQ(cart->GetCosts()->GetCost(0, 1), 2.0);
  EXPECT_EQ(cart->GetSurrogateLimit(), 3);

  CCartSettings assigned;
  assigned.Assign(original);
  // Both copies exist by now, so 0.7 in each of them after this change to 0.1 rules out shared
  // priors.
  original.GetPriors()->SetPrior(1, 0.1);
  EXPECT_DOUBLE_EQ(assigned.GetPriors()->GetPrior(1), 0.7);
  EXPECT_DOUBLE_EQ(cart->GetPriors()->GetPrior(1), 0.7);
  EXPECT_EQ(assigned.GetSurrogateLimit(), 3);

  // Self-assignment must not drop the held priors before they are copied, or the 0.7 would be
  // lost.
  assigned.Assign(assigned);
  EXPECT_DOUBLE_EQ(assigned.GetPriors()->GetPrior(1), 0.7);
}

TEST(CartModelSettingsTest, HasCodeZeroAndAssignFromCodeOneKeepsItsCode) {
  CCartSettings source;
  // The value differs from the default 25, so finding 3 in the target shows that it was copied.
  source.SetCountSetting(3);
  CartModelSettings target;
  target.Assign(source);
  EXPECT_EQ(target.GetAlgorithm(), 0);
  EXPECT_EQ(target.GetCountSetting(), 3);
}

}  // namespace
}  // namespace tree_800
