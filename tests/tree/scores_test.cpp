// Tests of the category scores.
#include "treeout/tree/scores.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "treeout/tree/split_rule.h"

namespace tree_800 {
namespace {

// Checks ScoresImp, a growing list with one score per category and a mark for custom values.
// Setting a score turns the mark on, while resetting makes each score equal its index and turns it
// off. Values reads the list back in order for comparison.
std::vector<double> Values(const Scores& scores) {
  std::vector<double> values;
  for (int i = 0; i < scores.GetScoreCount(); ++i) {
    values.push_back(scores.GetScore(i));
  }
  return values;
}

TEST(ScoresTest, SetScoreGrowsWithZerosAndMarksCustom) {
  ScoresImp scores;
  EXPECT_EQ(scores.GetScoreCount(), 0);
  EXPECT_FALSE(scores.IsCustom());
  EXPECT_FALSE(scores.SetScore(-1, 1.0));
  // A refused index must not turn the mark on either.
  EXPECT_FALSE(scores.IsCustom());
  EXPECT_TRUE(scores.SetScore(2, 1.5));
  EXPECT_EQ(Values(scores), (std::vector<double>{0.0, 0.0, 1.5}));
  EXPECT_TRUE(scores.IsCustom());
}

TEST(ScoresTest, SetCustomFalseRestoresIndexesAndTrueIsRefused) {
  ScoresImp scores;
  scores.SetScore(0, 1.5);
  scores.SetScore(1, 2.5);
  // Custom scores come from SetScore, so asking for them here is refused and changes nothing.
  EXPECT_FALSE(scores.SetCustom(true));
  EXPECT_EQ(Values(scores), (std::vector<double>{1.5, 2.5}));
  EXPECT_TRUE(scores.SetCustom(false));
  EXPECT_EQ(Values(scores), (std::vector<double>{0.0, 1.0}));
  EXPECT_FALSE(scores.IsCustom());
  // Outside the list a read gives the system missing value, not zero.
  for (int i : {-1, 2, 5}) {
    EXPECT_EQ(scores.GetScore(i), SystemMissingValue()) << i;
  }
  EXPECT_EQ(scores.GetScore(5), -1.7976931348623157e308);
}

TEST(ScoresTest, SetScoreCountResizesAndResetScoresNumbers) {
  ScoresImp scores;
  scores.SetScore(0, 9.0);
  // Growing keeps the 9.0 and fills with zeros, not with indexes; numbering is left to
  // ResetScores.
  scores.SetScoreCount(3);
  EXPECT_EQ(Values(scores), (std::vector<double>{9.0, 0.0, 0.0}));
  scores.ResetScores();
  EXPECT_EQ(Values(scores), (std::vector<double>{0.0, 1.0, 2.0}));
  EXPECT_FALSE(scores.IsCustom());
  scores.SetScoreCount(1);
  EXPECT_EQ(scores.GetScoreCount(), 1);
  // A negative count is taken as zero.
  scores.SetScoreCount(-3);
  EXPECT_EQ(scores.GetScoreCount(), 0);
}

TEST(ScoresTest, CloneIsIndependent) {
  ScoresImp scores;
  scores.SetScore(1, 4.0);
  std::unique_ptr<Scores> clone(scores.Clone());
  scores.SetScore(1, 8.0);
  // Resets the original as well, so a shared list or mark would show in the clone.
  scores.SetCustom(false);
  EXPECT_EQ(Values(*clone), (std::vector<double>{0.0, 4.0}));
  EXPECT_TRUE(clone->IsCustom());
}

}  // namespace
}  // namespace tree_800
