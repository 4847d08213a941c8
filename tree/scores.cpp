// Scores of the target categories.
#include "treeout/tree/scores.h"

#include <cstddef>

#include "treeout/tree/split_rule.h"

namespace tree_800 {

// Keeps a score per category index in a table that grows on demand; SetScore marks the table as
// custom, and a reset gives each entry its own index as score and clears the mark.
Scores* ScoresImp::Clone() const { return new ScoresImp(*this); }

int ScoresImp::GetScoreCount() const {
  return static_cast<int>(scores_.size());
}

double ScoresImp::GetScore(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= scores_.size()) {
    return SystemMissingValue();
  }
  return scores_[static_cast<std::size_t>(i)];
}

bool ScoresImp::SetScore(int i, double value) {
  if (i < 0) return false;
  const auto index = static_cast<std::size_t>(i);
  // Skipped indices become 0, so setting index 3 of an empty table makes four entries.
  if (index >= scores_.size()) scores_.resize(index + 1, 0.0);
  scores_[index] = value;
  custom_ = 1;
  return true;
}

bool ScoresImp::SetCustom(bool on) {
  // The mark can't be turned on here; SetScore does that.
  if (on) return false;
  ResetScores();
  return true;
}

void ScoresImp::SetScoreCount(int count) {
  scores_.resize(count < 0 ? 0 : static_cast<std::size_t>(count), 0.0);
}

void ScoresImp::ResetScores() {
  for (std::size_t i = 0; i < scores_.size(); ++i) {
    scores_[i] = static_cast<double>(i);
  }
  custom_ = 0;
}

}  // namespace tree_800
