// The document writer of the command with fake documents: several
// documents all or none, failures that leave no temporary file behind,
// signals during the write, descriptors of the process as targets.
#include "cmd/output/output_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "cmd/output/temp_file_cleanup.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"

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

class OutputFilesTest : public treeout_test::TempFolderTest {
 protected:
  OutputFilesTest() : TempFolderTest("treeout_outfiles") {}

  void SetUp() override {
    TempFolderTest::SetUp();
    if (HasFatalFailure()) return;
    WriteFile(a(), "old a");
    WriteFile(b(), "old b");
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

// Every signal whose default action ends the process and that can be
// caught, and what the run does when it arrives in the middle of writing.
struct SignalCase {
  int signal;
  bool ends;  // false: ignored, so the run completes
};

std::vector<SignalCase> SignalCases() {
  std::vector<SignalCase> cases = {
      {SIGHUP, true},
      {SIGINT, true},
      {SIGQUIT, true},
      {SIGILL, true},
      {SIGTRAP, true},
      {SIGABRT, true},
      {SIGBUS, true},
      {SIGFPE, true},
      {SIGUSR1, true},
      {SIGSEGV, true},
      {SIGUSR2, true},
      {SIGPIPE, true},
      {SIGALRM, true},
      {SIGTERM, true},
      {SIGSTKFLT, true},
      {SIGXCPU, true},
      {SIGVTALRM, true},
      {SIGPROF, true},
      {SIGIO, true},
      {SIGPWR, true},
      {SIGSYS, true},
      // A write beyond the file-size limit fails instead (EFBIG).
      {SIGXFSZ, false},
  };
  // From 32: the C library keeps the first ones below SIGRTMIN for
  // itself, but their default action ends the process too.
  for (int signal = 32; signal <= SIGRTMAX; ++signal) {
    cases.push_back({signal, true});
  }
  return cases;
}

// Sends `signal` to the calling thread: raise() refuses the signals the C
// library keeps for itself.
void SendToSelf(int signal) {
  ::syscall(SYS_tgkill, ::getpid(), ::syscall(SYS_gettid), signal);
}

// The table is the writer's list: nothing is left out on either side.
TEST(TempFileCleanupTest, EveryEndingSignalIsHandled) {
  std::vector<bool> listed(SIGRTMAX + 1, false);
  for (const SignalCase& c : SignalCases()) {
    listed[c.signal] = true;
    EXPECT_EQ(cmd::IsCleanupSignal(c.signal), c.ends) << strsignal(c.signal);
  }
  for (int signal = 1; signal <= SIGRTMAX; ++signal) {
    if (!listed[signal]) {
      EXPECT_FALSE(cmd::IsCleanupSignal(signal)) << strsignal(signal);
    }
  }
}

// The signal arrives in the middle of the second document: the process
// ends by it, as without the handler, but the temporary files are gone and
// the targets are as before.
TEST_F(OutputFilesTest, EveryEndingSignalRemovesTemporaryFiles) {
  for (const SignalCase& c : SignalCases()) {
    const int signal = c.signal;
    const auto writeAndGetSignal = [&] {
      ::signal(signal, SIG_DFL);
      // No core files from the signals that dump one.
      const struct rlimit noCore = {0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      const OutputDocument interrupted{
          b().string(), [signal](std::ostream& out, std::string*) {
            out << std::string(100000, 'b') << std::flush;
            SendToSelf(signal);
            return true;
          }};
      std::string error;
      const bool written =
          WriteOutputFiles({Fake(a(), 'a', 100), interrupted}, &error);
      std::exit(written ? 0 : 1);
    };
    if (c.ends) {
      EXPECT_EXIT(writeAndGetSignal(), testing::KilledBySignal(signal), "")
          << strsignal(signal);
      ExpectUntouched();
    } else {
      EXPECT_EXIT(writeAndGetSignal(), testing::ExitedWithCode(0), "")
          << strsignal(signal);
      EXPECT_EQ(ReadFile(b()), std::string(100000, 'b'));
      WriteFile(a(), "old a");
      WriteFile(b(), "old b");
    }
  }
}

// A move that fails after others were made: the files already replaced
// are put back, the new one is removed again, and no second name or
// temporary file stays behind. Faults are played per step of the move.
struct MoveFault {
  const char* label;
  bool noExchange;      // a file system that cannot exchange two names
  const char* failing;  // the step that fails on b.xml
};

const MoveFault* currentFault = nullptr;

int PlayFault(const char* step, const std::string& path) {
  if (currentFault->noExchange && std::strcmp(step, "exchange") == 0) {
    return EINVAL;
  }
  const bool onB = path.size() >= 6 && path.substr(path.size() - 6) == "/b.xml";
  return onB && std::strcmp(step, currentFault->failing) == 0 ? EPERM : 0;
}

TEST_F(OutputFilesTest, FailedLastMovePutsBackTheFilesReplaced) {
  const MoveFault kFaults[] = {
      {"exchanging", false, "exchange"},
      {"linking the old file, then renaming", true, "rename"},
  };
  for (const MoveFault& fault : kFaults) {
    SCOPED_TRACE(fault.label);
    currentFault = &fault;
    cmd::SetReplaceFaultForTesting(&PlayFault);
    std::string error;
    const bool written =
        WriteOutputFiles({Fake(a(), 'a', 100), Fake(dir_ / "new.xml", 'n', 10),
                          Fake(b(), 'b', 10)},
                         &error);
    cmd::SetReplaceFaultForTesting(nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, b().string() + ": cannot write: Operation not permitted");
    ExpectUntouched();
  }
}

// When an old file cannot be put back either, the message says so, and
// its contents stay in a hidden file beside it rather than being lost.
TEST_F(OutputFilesTest, OldFileThatCannotBePutBackIsKept) {
  const auto failBAndRestore = [](const char* step, const std::string& path) {
    const bool onB = path.substr(path.size() - 6) == "/b.xml";
    if (onB && std::strcmp(step, "exchange") == 0) return EPERM;
    return std::strcmp(step, "restore") == 0 ? EIO : 0;
  };
  cmd::SetReplaceFaultForTesting(failBAndRestore);
  std::string error;
  const bool written =
      WriteOutputFiles({Fake(a(), 'a', 100), Fake(b(), 'b', 10)}, &error);
  cmd::SetReplaceFaultForTesting(nullptr);
  EXPECT_FALSE(written);
  EXPECT_EQ(error, b().string() + ": cannot write: Operation not permitted; " +
                       a().string() +
                       " was replaced and could not be put back");
  EXPECT_EQ(ReadFile(a()), std::string(100, 'a'));
  EXPECT_EQ(ReadFile(b()), "old b");
  const std::vector<std::string> names = Listing();
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0].rfind(".a.xml.", 0), 0u);
  EXPECT_EQ(ReadFile(dir_ / names[0]), "old a");
}

// A regular file behind one of the process's descriptors is written at
// the descriptor's position, never replaced: what was there stays, and an
// append descriptor appends.
TEST_F(OutputFilesTest, DescriptorTargetsAreWrittenInPlace) {
  struct Case {
    const char* label;
    int flags;
    const char* prefix;  // the descriptor's folder
  };
  const Case kCases[] = {
      {"appending, /dev/fd", O_WRONLY | O_APPEND, "/dev/fd/"},
      {"appending, /proc/self/fd", O_WRONLY | O_APPEND, "/proc/self/fd/"},
      {"at the position", O_WRONLY, "/proc/self/fd/"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    const fs::path log = dir_ / "log";
    WriteFile(log, "HEADER\n");
    struct stat before;
    ASSERT_EQ(::stat(log.c_str(), &before), 0);
    const int fd = ::open(log.c_str(), c.flags);
    ASSERT_GE(fd, 0);
    if ((c.flags & O_APPEND) == 0) ::lseek(fd, 0, SEEK_END);
    const std::string target = c.prefix + std::to_string(fd);
    std::string error;
    EXPECT_TRUE(WriteOutputFiles({Fake(target, 'd', 100000)}, &error)) << error;
    EXPECT_EQ(::write(fd, "TRAILER\n", 8), 8);
    ::close(fd);
    EXPECT_EQ(ReadFile(log),
              "HEADER\n" + std::string(100000, 'd') + "TRAILER\n");
    struct stat after;
    ASSERT_EQ(::stat(log.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    fs::remove(log);
    ExpectUntouched();
  }
}

// The file behind a descriptor may have been deleted; its link then names
// "log (deleted)", which must not become a new file.
TEST_F(OutputFilesTest, DescriptorOfADeletedFileMakesNoNewFile) {
  const fs::path log = dir_ / "log";
  WriteFile(log, "");
  const int fd = ::open(log.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  fs::remove(log);
  std::string error;
  EXPECT_TRUE(WriteOutputFiles(
      {Fake("/proc/self/fd/" + std::to_string(fd), 'd', 10)}, &error))
      << error;
  struct stat info;
  ASSERT_EQ(::fstat(fd, &info), 0);
  EXPECT_EQ(info.st_size, 10);
  ::close(fd);
  ExpectUntouched();
}

// A descriptor that cannot be written fails the run before any document
// is made, like any other target that cannot be written.
TEST_F(OutputFilesTest, DescriptorNotOpenForWritingFailsFirst) {
  const int fd = ::open(a().c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  int calls = 0;
  std::string error;
  const std::string target = "/dev/fd/" + std::to_string(fd);
  EXPECT_FALSE(WriteOutputFiles(
      {Fake(b(), 'b', 10, &calls), Fake(target, 'd', 10, &calls)}, &error));
  ::close(fd);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(error, target + ": cannot write: Bad file descriptor");
  ExpectUntouched();
}

// A signal that comes while the writer moves files into place waits until
// the moves are done; the ones the C library keeps for itself as well.
TEST(TempFileCleanupTest, BlockerHoldsSignalsBack) {
  for (const int signal : {SIGTERM, 32, 33}) {
    const auto sendWhileBlocked = [signal] {
      cmd::InstallTempFileCleanup();
      {
        const cmd::CleanupSignalBlocker blocker;
        SendToSelf(signal);
        std::fputs("held back", stderr);
      }
      std::exit(0);
    };
    EXPECT_EXIT(sendWhileBlocked(), testing::KilledBySignal(signal),
                "held back")
        << strsignal(signal);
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
