// The document writer of the command with fake documents: several
// documents all or none, failures that leave no temporary file behind,
// signals during the write.
#include "cmd/output_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "tests/support/file_text.h"

namespace {

using treeout_test::ReadFile;
using treeout_test::WriteFile;

namespace fs = std::filesystem;
using cmd::OutputDocument;
using cmd::WriteOutputFiles;

// A document of `size` bytes of `fill`; counts its calls in `*calls`.
OutputDocument Fake(const fs::path& target, char fill, std::size_t size,
                    int* calls = nullptr) {
  return {target.string(), [=](std::ostream& out, std::string*) {
            if (calls != nullptr) ++*calls;
            out << std::string(size, fill);
            return true;
          }};
}

// A document that writes part of itself and then cannot go on.
OutputDocument Failing(const fs::path& target) {
  return {target.string(), [](std::ostream& out, std::string* error) {
            out << std::string(300000, 'f');
            *error = "the document cannot be made";
            return false;
          }};
}

class OutputFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "treeout_outfiles_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    WriteFile(a(), "old a");
    WriteFile(b(), "old b");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  fs::path a() const { return dir_ / "a.xml"; }
  fs::path b() const { return dir_ / "b.xml"; }

  std::vector<std::string> Listing() const {
    return treeout_test::FileNames(dir_);
  }

  // Both targets as before and nothing else in the folder.
  void ExpectUntouched() const {
    EXPECT_EQ(ReadFile(a()), "old a");
    EXPECT_EQ(ReadFile(b()), "old b");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"a.xml", "b.xml"}));
  }

  fs::path dir_;
};

TEST_F(OutputFilesTest, TwoDocumentsAreBothWritten) {
  std::string error;
  // Larger than the writer's buffer, so that it is written in pieces.
  ASSERT_TRUE(
      WriteOutputFiles({Fake(a(), 'a', 200000), Fake(b(), 'b', 10)}, &error))
      << error;
  EXPECT_EQ(ReadFile(a()), std::string(200000, 'a'));
  EXPECT_EQ(ReadFile(b()), std::string(10, 'b'));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"a.xml", "b.xml"}));
}

TEST_F(OutputFilesTest, FailingSecondDocumentLeavesBothTargets) {
  std::string error;
  EXPECT_FALSE(WriteOutputFiles({Fake(a(), 'a', 100), Failing(b())}, &error));
  EXPECT_EQ(error, b().string() + ": the document cannot be made");
  ExpectUntouched();
}

TEST_F(OutputFilesTest, MemoryRunningOutInADocumentIsAWriteError) {
  const OutputDocument throwing{b().string(),
                                [](std::ostream& out, std::string*) -> bool {
                                  out << "partial";
                                  throw std::bad_alloc();
                                }};
  std::string error;
  EXPECT_FALSE(WriteOutputFiles({Fake(a(), 'a', 100), throwing}, &error));
  EXPECT_EQ(error, b().string() + ": cannot write: memory ran out");
  ExpectUntouched();
}

// A target that cannot be written fails the run before any document is
// made, so that nothing goes to a device or standard output either.
TEST_F(OutputFilesTest, UnwritableSecondTargetFailsBeforeAnyDocument) {
  fs::create_directory(dir_ / "folder");
  int calls = 0;
  std::string error;
  EXPECT_FALSE(WriteOutputFiles(
      {Fake(a(), 'a', 100, &calls), Fake(dir_ / "folder", 'b', 1, &calls)},
      &error));
  EXPECT_EQ(calls, 0);
  EXPECT_NE(error.find("folder: cannot write: Is a directory"),
            std::string::npos)
      << error;
  fs::remove(dir_ / "folder");
  ExpectUntouched();
}

TEST_F(OutputFilesTest, FailedWriteToADeviceLeavesTheFileTarget) {
  std::string error;
  EXPECT_FALSE(WriteOutputFiles(
      {Fake(a(), 'a', 100), Fake("/dev/full", 'b', 100000)}, &error));
  EXPECT_EQ(error, "/dev/full: cannot write: No space left on device");
  ExpectUntouched();
}

// What /dev/stdout is when standard output is a pipe: a link to a link
// that names no path. The pipe is written; both links stay.
TEST_F(OutputFilesTest, LinkToAPipeOfTheProcessWritesThePipe) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const fs::path link = dir_ / "stdout";
  fs::create_symlink("/proc/self/fd/" + std::to_string(pipeFds[1]), link);
  std::string error;
  const bool written = WriteOutputFiles({Fake(link, 'p', 1000)}, &error);
  ::close(pipeFds[1]);
  std::string piped;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
    piped.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  EXPECT_TRUE(written) << error;
  EXPECT_EQ(piped, std::string(1000, 'p'));
  EXPECT_TRUE(fs::is_symlink(link));
  fs::remove(link);
  ExpectUntouched();
}

// The process ends by the signal, as without the handler, but the
// temporary files are gone and the targets are as before.
TEST_F(OutputFilesTest, SignalDuringTheWriteRemovesTemporaryFiles) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    const auto writeAndGetSignal = [&] {
      ::signal(signal, SIG_DFL);
      const OutputDocument interrupted{
          b().string(), [signal](std::ostream& out, std::string*) {
            out << std::string(100000, 'b') << std::flush;
            ::raise(signal);
            return true;
          }};
      std::string error;
      WriteOutputFiles({Fake(a(), 'a', 100), interrupted}, &error);
      std::exit(0);
    };
    EXPECT_EXIT(writeAndGetSignal(), testing::KilledBySignal(signal), "")
        << strsignal(signal);
    ExpectUntouched();
  }
}

TEST_F(OutputFilesTest, IgnoredSignalStaysIgnored) {
  const auto writeIgnoringHangup = [&] {
    ::signal(SIGHUP, SIG_IGN);
    const OutputDocument hungUp{b().string(),
                                [](std::ostream& out, std::string*) {
                                  ::raise(SIGHUP);
                                  out << "b";
                                  return true;
                                }};
    std::string error;
    std::exit(WriteOutputFiles({hungUp}, &error) ? 0 : 1);
  };
  EXPECT_EXIT(writeIgnoringHangup(), testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFile(b()), "b");
}

}  // namespace
