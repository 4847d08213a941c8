// Tests of the QUEST settings (code 4): owned priors and costs that travel
// with clones and Assign.
#include "treeout/tree/quest_settings.h"

#include <gtest/gtest.h>

#include <memory>

#include "treeout/tree/cost.h"
#include "treeout/tree/priors.h"

namespace tree_800 {
namespace {

// Checks that QuestSettings starts with its default limits and levels, and that Clone and Assign
// both copy the priors and costs it owns instead of sharing them. One copy is made each way, the
// original is then changed, and both copies must still give the earlier values.
TEST(QuestSettingsTest, DefaultsAndDeepCopies) {
  QuestSettings original;
  EXPECT_EQ(original.GetAlgorithm(), 4);
  EXPECT_EQ(original.GetPriors()->GetPriorCount(), 0);
  EXPECT_EQ(original.GetSurrogateLimit(), 5);
  EXPECT_DOUBLE_EQ(original.GetSignificanceLevel(), 0.05);
  EXPECT_DOUBLE_EQ(original.GetMinImprovement(), 0.0001);
  EXPECT_EQ(original.GetIterationLimit(), 100);

  original.GetPriors()->SetPrior(0, 0.3);
  original.GetCosts()->SetCost(1, 0, 2.0);
  original.SetSignificanceLevel(0.1);
  std::unique_ptr<AlgSettings> copy(original.Clone());
  auto* quest = dynamic_cast<QuestSettings*>(copy.get());
  ASSERT_NE(quest, nullptr);
  EXPECT_NE(quest->GetPriors(), original.GetPriors());
  EXPECT_DOUBLE_EQ(quest->GetSignificanceLevel(), 0.1);

  QuestSettings assigned;
  assigned.Assign(original);
  // Comes after both copies are made: a copy that shared its priors would now read 0.9 instead of
  // 0.3.
  original.GetPriors()->SetPrior(0, 0.9);
  original.GetCosts()->SetCustom(false);
  const QuestSettings* copies[] = {quest, &assigned};
  for (const QuestSettings* s : copies) {
    // Reading values through the base type would not show a copy that lost its concrete class, so
    // the type is tested first.
    ASSERT_NE(dynamic_cast<const PriorsImp*>(s->GetPriors()), nullptr);
    EXPECT_DOUBLE_EQ(s->GetPriors()->GetPrior(0), 0.3);
    EXPECT_DOUBLE_EQ(s->GetCosts()->GetCost(1, 0), 2.0);
    EXPECT_DOUBLE_EQ(s->GetSignificanceLevel(), 0.1);
  }
}

}  // namespace
}  // namespace tree_800
