// Tests of the tree statistics handle: empty answers, deep copies and
// assignment, including from its own body.
#include "treeout/tree/tree_statistics.h"

#include <gtest/gtest.h>

#include "treeout/tree/split_rule.h"

namespace tree_800 {
namespace {

// A body that counts the live bodies, to show that none leaks or is shared.
class FakeBody : public TreeStatisticsBody {
 public:
  FakeBody(double risk, double stdError) : risk_(risk), stdError_(stdError) {
    ++live;
  }
  // Clone comes through here, so a copy must raise the count that its destructor will lower;
  // otherwise live would fall below the number of bodies.
  FakeBody(const FakeBody& other)
      : TreeStatisticsBody(other),
        risk_(other.risk_),
        stdError_(other.stdError_) {
    ++live;
  }
  ~FakeBody() override { --live; }

  // The fixed answers 1.5, true and 7 differ from those of an empty handle, so a read that reaches
  // the body can be told from one that does not.
  double GetExtraValue() const override { return 1.5; }
  double GetRisk() const override { return risk_; }
  double GetRiskStdError() const override { return stdError_; }
  bool GetExtraFlag() const override { return true; }
  int GetExtraCount() const override { return 7; }
  TreeStatisticsBody* Clone() const override { return new FakeBody(*this); }

  // The tests compare absolute counts, so a test that creates bodies must leave this at 0 for the
  // next one.
  static inline int live = 0;

 private:
  double risk_;
  double stdError_;
};

TEST(TreeStatisticsTest, EmptyHandleGivesNeutralAnswers) {
  const TreeStatistics stats;
  EXPECT_EQ(stats.GetRisk(), -1.7976931348623157e308);
  EXPECT_EQ(stats.GetRiskStdError(), SystemMissingValue());
  EXPECT_EQ(stats.GetExtraValue(), SystemMissingValue());
  EXPECT_FALSE(stats.GetExtraFlag());
  EXPECT_EQ(stats.GetExtraCount(), 0);
}

TEST(TreeStatisticsTest, AssignmentFromABodyClonesIt) {
  {
    TreeStatistics stats;
    {
      const FakeBody body(0.25, 0.01);
      stats = body;
      // The two are the local body and the handle's clone of it.
      EXPECT_EQ(FakeBody::live, 2);
    }
    // The local body is destroyed by now, so these answers can only come from the clone.
    EXPECT_DOUBLE_EQ(stats.GetRisk(), 0.25);
    EXPECT_DOUBLE_EQ(stats.GetRiskStdError(), 0.01);
    EXPECT_DOUBLE_EQ(stats.GetExtraValue(), 1.5);
    EXPECT_TRUE(stats.GetExtraFlag());
    EXPECT_EQ(stats.GetExtraCount(), 7);
    stats = FakeBody(0.5, 0.02);  // replaces, deleting the old body
    EXPECT_DOUBLE_EQ(stats.GetRisk(), 0.5);
    // The temporary died at the end of its statement, which leaves just the new clone.
    EXPECT_EQ(FakeBody::live, 1);
  }
  EXPECT_EQ(FakeBody::live, 0);
}

TEST(TreeStatisticsTest, CopiesAreDeepAndSelfAssignmentKeepsTheBody) {
  {
    TreeStatistics stats;
    stats = FakeBody(0.3, 0.03);
    TreeStatistics& alias = stats;
    // Source and target are the same handle: deleting the held body before cloning it would read a
    // destroyed object.
    stats = alias;
    EXPECT_DOUBLE_EQ(stats.GetRisk(), 0.3);
    EXPECT_EQ(FakeBody::live, 1);

    TreeStatistics copied(stats);
    TreeStatistics assigned;
    assigned = stats;
    // One body each for stats, copied and assigned.
    EXPECT_EQ(FakeBody::live, 3);
    EXPECT_DOUBLE_EQ(copied.GetRisk(), 0.3);
    EXPECT_DOUBLE_EQ(assigned.GetRiskStdError(), 0.03);

    // Assigning an empty handle empties the target.
    assigned = TreeStatistics();
    EXPECT_EQ(assigned.GetRisk(), SystemMissingValue());
    EXPECT_EQ(FakeBody::live, 2);
  }
  EXPECT_EQ(FakeBody::live, 0);
}

}  // namespace
}  // namespace tree_800
