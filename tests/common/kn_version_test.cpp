// Tests of the version records.
#include "treeout/common/kn_version.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace KnTree_800 {
namespace {

// Checks that a version record answers the numbers and build date it was built with, and that
// LibraryVersion hands out one record with fixed contents to its callers, across threads too.
TEST(KnVersionTest, RecordKeepsItsOwnCopyOfTheBuildDate) {
  std::string date = "01/02/03 04:05:06";
  const std::unique_ptr<KnVersion> version(
      new KnVersionImp(8, 0, 1, 12, date.c_str()));
  // A record that had kept only the pointer would no longer read the old date after this.
  date.assign("overwritten");
  EXPECT_EQ(8, version->GetMajor());
  EXPECT_EQ(0, version->GetMinor());
  EXPECT_EQ(1, version->GetRevision());
  EXPECT_EQ(12, version->GetBuild());
  EXPECT_STREQ("01/02/03 04:05:06", version->GetBuildDate());
}

TEST(KnVersionTest, NullBuildDateReadsAsEmpty) {
  const KnVersionImp version(1, 2, 3, 4, nullptr);
  // A null date becomes an empty string, so the result can be read as a C string without a null
  // check.
  EXPECT_STREQ("", version.GetBuildDate());
}

TEST(KnVersionTest, LibraryVersionIsZeroNineZeroBuild39) {
  // These values are pinned, so the test has to change together with the library's version record.
  const KnVersion& version = LibraryVersion();
  EXPECT_EQ(0, version.GetMajor());
  EXPECT_EQ(9, version.GetMinor());
  EXPECT_EQ(0, version.GetRevision());
  EXPECT_EQ(39, version.GetBuild());
  EXPECT_STREQ("10/27/21 23:09:54", version.GetBuildDate());
}

TEST(KnVersionTest, ConcurrentFirstCallsGetTheSameRecord) {
  const KnVersion* first = nullptr;
  const KnVersion* second = nullptr;
  std::thread a([&first] { first = &LibraryVersion(); });
  std::thread b([&second] { second = &LibraryVersion(); });
  // Both joins must come before the comparisons: they order each thread's write to its plain
  // pointer before the reads here.
  a.join();
  b.join();
  EXPECT_NE(nullptr, first);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, &LibraryVersion());
}

}  // namespace
}  // namespace KnTree_800
