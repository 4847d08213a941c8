// Tests of the status value.
#include "treeout/common/kn_status.h"

#include <gtest/gtest.h>

#include <vector>

namespace KnTree_800 {
namespace {

// Pins down the contract of KnStatus: its severity follows from the code and the warning flag, and
// it carries integer and real parameters read by index. Each test builds its own status, so the
// tests share no state and can run in any order.
TEST(KnStatusTest, SeverityFollowsCodeAndWarningFlag) {
  struct Case {
    int code;
    bool warning;
    bool success, isWarning, error;
  };
  // Code 0 is a success even with the flag set. The other codes here, the negative one included,
  // are warnings with the flag and errors without it, so exactly one of the three answers is true
  // per row.
  const std::vector<Case> cases = {
      {0, true, true, false, false},      {0, false, true, false, false},
      {5, true, false, true, false},      {5, false, false, false, true},
      {10004, false, false, false, true}, {-3, true, false, true, false},
  };
  for (const Case& c : cases) {
    const KnStatus status(c.code, c.warning);
    EXPECT_EQ(c.code, status.GetCode()) << c.code << " " << c.warning;
    EXPECT_EQ(c.success, status.IsSuccess()) << c.code << " " << c.warning;
    EXPECT_EQ(c.isWarning, status.IsWarning()) << c.code << " " << c.warning;
    EXPECT_EQ(c.error, status.IsError()) << c.code << " " << c.warning;
  }
}

TEST(KnStatusTest, DefaultIsSuccessWithZeroParameters) {
  const KnStatus status;
  EXPECT_EQ(0, status.GetCode());
  EXPECT_TRUE(status.IsSuccess());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(0, status.GetIntParam(i));
    EXPECT_EQ(0.0, status.GetRealParam(i));
  }
}

TEST(KnStatusTest, ParametersAreStoredAndCopiedByValue) {
  KnStatus status(10004, false);
  // The setter returns the index it was given, not the value stored.
  EXPECT_EQ(2, status.SetIntParam(2, 77));
  EXPECT_EQ(0, status.SetRealParam(0, 0.5));
  const KnStatus copy = status;
  // Changing the source after the copy shows that the two share no storage: the copy still answers
  // 77.
  status.SetIntParam(2, 1);
  EXPECT_EQ(77, copy.GetIntParam(2));
  EXPECT_EQ(0.5, copy.GetRealParam(0));
  EXPECT_EQ(10004, copy.GetCode());
  EXPECT_TRUE(copy.IsError());
}

TEST(KnStatusTest, OutOfRangeParameterIndexesAreIgnored) {
  KnStatus status;
  // 3 is the first index past the slots 0 to 2. The index comes back even though nothing is
  // stored, so the return value doesn't tell whether the call took effect.
  EXPECT_EQ(3, status.SetIntParam(3, 9));
  EXPECT_EQ(-1, status.SetRealParam(-1, 9.0));
  EXPECT_EQ(0, status.GetIntParam(3));
  EXPECT_EQ(0.0, status.GetRealParam(-1));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(0, status.GetIntParam(i));
}

}  // namespace
}  // namespace KnTree_800
