// Numeric scores of the target categories; by default each category's score
// is its index.
#ifndef TREEOUT_TREE_SCORES_H_
#define TREEOUT_TREE_SCORES_H_

#include <vector>

#include "treeout/common/export.h"

namespace tree_800 {

// Scores indexed by target category. Reading outside the sequence gives
// SystemMissingValue().
class TREEOUT_EXPORT Scores {
 public:
  virtual ~Scores() = default;
  // A new copy. The caller deletes the result.
  virtual Scores* Clone() const = 0;
  virtual int GetScoreCount() const = 0;
  // True once a score has been set.
  virtual bool IsCustom() const = 0;
  // Score of category `i`; SystemMissingValue() outside the sequence.
  virtual double GetScore(int i) const = 0;
  // Refuses a negative index. Grows the sequence with zeros up to `i`, stores
  // `value` and marks the scores custom.
  virtual bool SetScore(int i, double value) = 0;
  // Accepts only false: every score becomes its index and the flag is
  // cleared.
  virtual bool SetCustom(bool on) = 0;

 protected:
  Scores() = default;
  Scores(const Scores&) = default;
  Scores& operator=(const Scores&) = default;
};

// A plain value. New objects have no scores and are not custom.
class TREEOUT_EXPORT ScoresImp : public Scores {
 public:
  ScoresImp() = default;
  ScoresImp(const ScoresImp&) = default;
  ScoresImp& operator=(const ScoresImp&) = default;
  ~ScoresImp() override = default;

  Scores* Clone() const override;
  int GetScoreCount() const override;
  bool IsCustom() const override { return custom_ != 0; }
  double GetScore(int i) const override;
  bool SetScore(int i, double value) override;
  bool SetCustom(bool on) override;

  // Resizes the sequence to `count` entries (none for a negative count); new
  // entries are 0.
  void SetScoreCount(int count);
  // Every score becomes its index and the custom flag is cleared.
  void ResetScores();

 private:
  std::vector<double> scores_;
  int custom_ = 0;
};

}  // namespace tree_800

#endif  // TREEOUT_TREE_SCORES_H_
