// The command against every kind of output target: what it exits with,
// what it says and what the target is afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "cmd/command_runner.h"
#include "tests/support/file_text.h"

namespace {

using treeout_test::ReadFile;
using treeout_test::StartsWith;
using treeout_test::WriteFile;

namespace fs = std::filesystem;
using treeout_test::CommandLimits;
using treeout_test::CommandResult;
using treeout_test::RunCommand;
using treeout_test::RunningAsRoot;

// Only the start of the XML declaration is compared, so a row proves that a new document replaced
// the old text without depending on what the document says.
constexpr char kProlog[] = "<?xml ";
constexpr char kOld[] = "old contents";
// Its Tree XML document is about 6.6 KB, more than the file-size limit row
// allows.
const std::string kModel = TREEOUT_EXAMPLES_DIR "/chaid_credit.json";

// Uses lstat, so a link reports itself and not the file it names. A path that cannot be examined
// gives 0, which equals none of the modes expected below, since each of those carries a file type
// bit.
mode_t ModeOf(const fs::path& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

mode_t Umask() {
  // The mask can only be read by setting it, so it is cleared for a moment and put back at once. A
  // file created by another thread in between would get no mask.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Every name below `dir` that looks like a temporary file of the command.
std::vector<std::string> TempFiles(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // A leading dot is the whole test, so no row may give its target such a name. The walk is
    // recursive because a link's document is written in the folder "real" below.
    if (name[0] == '.') names.push_back(entry.path().string());
  }
  return names;
}

class OutputPathsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "treeout_paths_XXXXXX";
    // mkdtemp fills in the X characters in place, so it needs the writable buffer of a named
    // string.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    dir_ = root_ / "t";
    fs::create_directory(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    // Owner rights are added first, because remove_all cannot empty a folder that its owner may
    // not read or write. Errors are ignored, so cleaning up never fails a test.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
  }

  CommandResult Run(const std::vector<std::string>& args,
                    const CommandLimits& limits = {}) const {
    // The captured output goes to root_ and not to dir_, so it never shows up among the files that
    // a row checks.
    return RunCommand(TREEOUT_CMD_PATH, args, root_, limits);
  }

  fs::path root_;  // holds the captured output and dir_
  fs::path dir_;   // where the targets are
};

// One kind of target. `make` prepares it in `dir` and returns the path to
// hand to --xml, or "" when it cannot be made here; `after` checks the target
// afterwards.
struct TargetCase {
  const char* label;
  // Rows that set this are skipped, with a note in standard error, when the tests run as an
  // ordinary user.
  bool needsRoot;
  std::function<std::string(const fs::path& dir)> make;
  int status;
  // Looked for anywhere in standard error, so the row leaves out the changing folder in front of
  // "out.xml".
  const char* message;  // in standard error; "" for a silent run
  std::function<void(const fs::path& dir)> after;
  CommandLimits limits = {};
};

// One byte below the usual limit of 255 for a file name, so a temporary name made by adding to the
// target's name would not fit. The parentheses matter: braces would be read as a list of
// characters.
const std::string kLongName(254, 'n');

std::vector<TargetCase> TargetCases() {
  return {
      {"new file", false,
       [](const fs::path& d) { return (d / "out.xml").string(); }, 0, "",
       [](const fs::path& d) {
         EXPECT_TRUE(StartsWith(ReadFile(d / "out.xml"), kProlog));
         // A new file gets the mode a plain create would give: with a mask of 022 this is 0644. A
         // temporary file created as 0600 and merely renamed would fail here.
         EXPECT_EQ(ModeOf(d / "out.xml"), S_IFREG | (0666 & ~Umask()));
       }},
      {"existing file of mode 0640", false,
       [](const fs::path& d) {
         WriteFile(d / "out.xml", kOld);
         ::chmod((d / "out.xml").c_str(), 0640);
         return (d / "out.xml").string();
       },
       0, "",
       [](const fs::path& d) {
         EXPECT_TRUE(StartsWith(ReadFile(d / "out.xml"), kProlog));
         EXPECT_EQ(ModeOf(d / "out.xml"), S_IFREG | 0640);
       }},
      {"setuid file", false,
       [](const fs::path& d) {
         WriteFile(d / "out.xml", kOld);
         ::chmod((d / "out.xml").c_str(), 04755);
         return (d / "out.xml").string();
       },
       0, "",
       [](const fs::path& d) {
         EXPECT_TRUE(StartsWith(ReadFile(d / "out.xml"), kProlog));
         // The permissions survive but the setuid bit does not: 04755 becomes 0755.
         EXPECT_EQ(ModeOf(d / "out.xml"), S_IFREG | 0755);
       }},
      // Refused for root as well, although root could write it.
      {"read-only file", false,
       [](const fs::path& d) {
         WriteFile(d / "out.xml", kOld);
         ::chmod((d / "out.xml").c_str(), 0444);
         return (d / "out.xml").string();
       },
       1, "out.xml: cannot write: Permission denied",
       [](const fs::path& d) {
         EXPECT_EQ(ReadFile(d / "out.xml"), kOld);
         EXPECT_EQ(ModeOf(d / "out.xml"), S_IFREG | 0444);
       }},
      {"folder", false,
       [](const fs::path& d) {
         fs::create_directory(d / "out.xml");
         return (d / "out.xml").string();
       },
       1, "out.xml: cannot write: Is a directory",
       [](const fs::path& d) {
         EXPECT_TRUE(fs::is_directory(d / "out.xml"));
         // An empty folder also shows that no temporary file was put inside the target.
         EXPECT_TRUE(fs::is_empty(d / "out.xml"));
       }},
      {"symlink to a file", false,
       [](const fs::path& d) {
         fs::create_directory(d / "real");
         WriteFile(d / "real" / "out.xml", kOld);
         // The link text is relative to the link's own folder, so it leads to d/real/out.xml
         // whatever folder the command runs in.
         fs::create_symlink("real/out.xml", d / "link.xml");
         return (d / "link.xml").string();
       },
       0, "",
       [](const fs::path& d) {
         EXPECT_TRUE(fs::is_symlink(d / "link.xml"));
         EXPECT_EQ(fs::read_symlink(d / "link.xml"), "real/out.xml");
         EXPECT_TRUE(StartsWith(ReadFile(d / "real" / "out.xml"), kProlog));
       }},
      {"dangling symlink", false,
       [](const fs::path& d) {
         fs::create_directory(d / "real");
         fs::create_symlink("real/new.xml", d / "link.xml");
         return (d / "link.xml").string();
       },
       0, "",
       [](const fs::path& d) {
         EXPECT_TRUE(fs::is_symlink(d / "link.xml"));
         // The missing file is created where the link points, and the link itself is not replaced
         // by a regular file.
         EXPECT_TRUE(StartsWith(ReadFile(d / "real" / "new.xml"), kProlog));
       }},
      {"a character device standing for /dev/null", true,
       [](const fs::path& d) {
         ::mknod((d / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3));
         // A folder on a "nodev" mount refuses to open the device.
         const int fd = ::open((d / "null").c_str(), O_WRONLY);
         // The empty string makes the test skip the row. A failed mknod ends here too, since there
         // is then nothing to open.
         if (fd < 0) return std::string();
         ::close(fd);
         return (d / "null").string();
       },
       0, "",
       [](const fs::path& d) { EXPECT_TRUE(S_ISCHR(ModeOf(d / "null"))); }},
      {"/dev/full", false,
       [](const fs::path&) { return std::string("/dev/full"); }, 1,
       "/dev/full: cannot write: No space left on device",
       [](const fs::path&) { EXPECT_TRUE(S_ISCHR(ModeOf("/dev/full"))); }},
      {"path in a missing folder", false,
       [](const fs::path& d) { return (d / "no" / "out.xml").string(); }, 1,
       "out.xml: cannot create a temporary file: No such file or directory",
       [](const fs::path& d) { EXPECT_FALSE(fs::exists(d / "no")); }},
      {"254-byte name", false,
       [](const fs::path& d) { return (d / kLongName).string(); }, 0, "",
       [](const fs::path& d) {
         EXPECT_TRUE(StartsWith(ReadFile(d / kLongName), kProlog));
       }},
      {"file-size limit", false,
       [](const fs::path& d) {
         // The old file is written by the test itself, outside the limit. The command's 6.6 KB
         // document then passes 4096 bytes and fails, and the old text must still be there.
         WriteFile(d / "out.xml", kOld);
         return (d / "out.xml").string();
       },
       1, "out.xml: cannot write: File too large",
       [](const fs::path& d) { EXPECT_EQ(ReadFile(d / "out.xml"), kOld); },
       CommandLimits{0, 4096}},
  };
}

TEST_F(OutputPathsTest, EveryKindOfTarget) {
  for (const TargetCase& c : TargetCases()) {
    SCOPED_TRACE(c.label);
    if (c.needsRoot && !RunningAsRoot()) {
      std::fprintf(stderr, "skipped row \"%s\": needs root\n", c.label);
      continue;
    }
    // SetUp runs once for the whole table, so the folder is made anew for each row. Otherwise the
    // "out.xml" of one row would be the existing file of the next.
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    const std::string target = c.make(dir_);
    if (target.empty()) {
      std::fprintf(stderr, "skipped row \"%s\": cannot be set up here\n",
                   c.label);
      continue;
    }
    const CommandResult result = Run({"--xml", target, kModel}, c.limits);
    // Expectations, not assertions, so one failing row does not hide the rows after it.
    EXPECT_EQ(result.status, c.status) << result.err;
    if (*c.message == '\0') {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_TRUE(StartsWith(result.err, "treeout: ")) << result.err;
      EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    EXPECT_EQ(result.out, "");
    c.after(dir_);
    EXPECT_EQ(TempFiles(dir_), std::vector<std::string>{});
  }
}

// The reader opens the FIFO first, so that the command's open does not
// wait; the document fits the pipe's buffer.
TEST_F(OutputPathsTest, FifoIsWrittenDirectly) {
  const fs::path fifo = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening for reading with O_NONBLOCK succeeds although no writer exists yet. Without the flag
  // the test would wait here forever, as the command starts only afterwards.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const CommandResult result = Run({"--xml", fifo.string(), kModel});
  EXPECT_EQ(result.status, 0) << result.err;
  std::string document;
  char buffer[4096];
  // The command has ended, so no writer is left and read returns 0 once the pipe is drained, which
  // stops the loop.
  for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) {
    document.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(reader);
  EXPECT_TRUE(StartsWith(document, kProlog));
  EXPECT_NE(document.find("</"), std::string::npos);
  EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
  EXPECT_EQ(TempFiles(dir_), std::vector<std::string>{});
}

TEST_F(OutputPathsTest, ReplacedFileKeepsItsOwner) {
  if (!RunningAsRoot()) GTEST_SKIP() << "needs root to give a file away";
  const fs::path target = dir_ / "out.xml";
  WriteFile(target, kOld);
  // The ids need not belong to an account. They differ from root's 0 and from each other, so a
  // lost or swapped owner and group would both be noticed.
  ASSERT_EQ(::chown(target.c_str(), 4321, 4322), 0);
  const CommandResult result = Run({"--xml", target.string(), kModel});
  EXPECT_EQ(result.status, 0) << result.err;
  struct stat info;
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 4322u);
  EXPECT_TRUE(StartsWith(ReadFile(target), kProlog));
}

// A list of 8 million values takes far more memory than the limit leaves,
// though its text takes 16 MB.
TEST_F(OutputPathsTest, MemoryRunningOutWhileLoadingIsOneLine) {
  if (treeout_test::kSanitizedBuild) {
    GTEST_SKIP() << "sanitizers cannot run under an address space limit";
  }
  std::string text =
      R"({"treeoutModel": 1, "metadata": {"predictors": [], "target": )"
      R"({"name": "t", "values": [)";
  for (int i = 0; i < 8'000'000; ++i) text += "0,";
  // The last 0 closes the list, since JSON allows no comma before the bracket.
  text += "0]}}}";
  const fs::path model = dir_ / "huge.json";
  WriteFile(model, text);
  // 256u << 20 is 268435456 bytes, or 256 MiB of address space.
  const CommandResult result =
      Run({"--check", model.string()}, CommandLimits{256u << 20, 0});
  // A model that cannot be loaded exits with 2, while the failed writes in the table above exit
  // with 1.
  EXPECT_EQ(result.status, 2) << "signal " << result.signal << "\n"
                              << result.err;
  EXPECT_EQ(result.err, "treeout: " + model.string() +
                            ": memory ran out while loading the model\n");
}

}  // namespace
