// The command against every kind of output target: what it exits with,
// what it says and what the target is afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/cmd/command_runner.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"

namespace {

using treeout_test::ReadFile;
using treeout_test::StartsWith;
using treeout_test::WriteFile;

namespace fs = std::filesystem;
using treeout_test::ChildSetup;
using treeout_test::CommandLimits;
using treeout_test::CommandResult;
using treeout_test::RunCommand;
using treeout_test::RunningAsRoot;

constexpr char kProlog[] = "<?xml ";
constexpr char kOld[] = "old contents";
// Its Tree XML document is about 6.6 KB, more than the file-size limit row
// allows.
const std::string kModel = TREEOUT_EXAMPLES_DIR "/chaid_credit.json";

mode_t ModeOf(const fs::path& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

mode_t Umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Every name below `dir` that looks like a temporary file of the command.
std::vector<std::string> TempFiles(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.') names.push_back(entry.path().string());
  }
  return names;
}

class OutputPathsTest : public treeout_test::TempFolderTest {
 protected:
  OutputPathsTest() : TempFolderTest("treeout_paths", {.subfolder = "t"}) {}

  CommandResult Run(const std::vector<std::string>& args,
                    const CommandLimits& limits = {}) const {
    return RunCommand(TREEOUT_CMD_PATH, args, root_, limits);
  }
  CommandResult Run(const std::vector<std::string>& args,
                    const ChildSetup& setup) const {
    return RunCommand(TREEOUT_CMD_PATH, args, root_, setup);
  }

  // The Tree XML document of kModel, as written to a file.
  std::string TreeXML() const {
    const fs::path file = root_ / "reference.xml";
    EXPECT_EQ(Run({"--xml", file.string(), kModel}).status, 0);
    std::string document = ReadFile(file);
    fs::remove(file);
    return document;
  }
};

// One kind of target. `make` prepares it in `dir` and returns the path to
// hand to --xml, or "" when it cannot be made here; `after` checks the target
// afterwards.
struct TargetCase {
  const char* label;
  bool needsRoot;
  std::function<std::string(const fs::path& dir)> make;
  int status;
  const char* message;  // in standard error; "" for a silent run
  std::function<void(const fs::path& dir)> after;
  CommandLimits limits = {};
};

const std::string kLongName(254, 'n');

std::vector<TargetCase> TargetCases() {
  return {
      {"new file", false,
       [](const fs::path& d) { return (d / "out.xml").string(); }, 0, "",
       [](const fs::path& d) {
         EXPECT_TRUE(StartsWith(ReadFile(d / "out.xml"), kProlog));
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
         EXPECT_TRUE(fs::is_empty(d / "out.xml"));
       }},
      {"symlink to a file", false,
       [](const fs::path& d) {
         fs::create_directory(d / "real");
         WriteFile(d / "real" / "out.xml", kOld);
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
         EXPECT_TRUE(StartsWith(ReadFile(d / "real" / "new.xml"), kProlog));
       }},
      {"a character device standing for /dev/null", true,
       [](const fs::path& d) {
         ::mknod((d / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3));
         // A folder on a "nodev" mount refuses to open the device.
         const int fd = ::open((d / "null").c_str(), O_WRONLY);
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
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    const std::string target = c.make(dir_);
    if (target.empty()) {
      std::fprintf(stderr, "skipped row \"%s\": cannot be set up here\n",
                   c.label);
      continue;
    }
    const CommandResult result = Run({"--xml", target, kModel}, c.limits);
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
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const CommandResult result = Run({"--xml", fifo.string(), kModel});
  EXPECT_EQ(result.status, 0) << result.err;
  std::string document;
  char buffer[4096];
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
  ASSERT_EQ(::chown(target.c_str(), 4321, 4322), 0);
  const CommandResult result = Run({"--xml", target.string(), kModel});
  EXPECT_EQ(result.status, 0) << result.err;
  struct stat info;
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 4322u);
  EXPECT_TRUE(StartsWith(ReadFile(target), kProlog));
}

// A target that names standard output or error is written through that
// descriptor where it stands, as `{ echo HEADER; treeout --xml /dev/stdout
// MODEL; echo TRAILER; } > log` expects: the file is neither replaced nor
// cut, and an appending redirect appends.
TEST_F(OutputPathsTest, DescriptorTargetsWriteWhereTheStreamStands) {
  struct Case {
    const char* label;
    std::string target;  // "@link" is a symlink in dir_ to /dev/stdout
    int flags;
    bool toStderr;
  };
  const Case kCases[] = {
      {"/dev/stdout after a truncating redirect", "/dev/stdout", O_WRONLY,
       false},
      {"/dev/stdout appending", "/dev/stdout", O_WRONLY | O_APPEND, false},
      {"/dev/stderr", "/dev/stderr", O_WRONLY | O_APPEND, true},
      {"/proc/self/fd/1", "/proc/self/fd/1", O_WRONLY, false},
      {"/dev/fd/1", "/dev/fd/1", O_WRONLY | O_APPEND, false},
      {"a symlink to /dev/stdout", "@link", O_WRONLY, false},
  };
  const std::string document = TreeXML();
  ASSERT_TRUE(StartsWith(document, kProlog));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    const fs::path log = dir_ / "log";
    WriteFile(log, "HEADER\n");
    struct stat before;
    ASSERT_EQ(::stat(log.c_str(), &before), 0);
    std::string target = c.target;
    if (target == "@link") {
      fs::create_symlink("/dev/stdout", dir_ / "out.xml");
      target = (dir_ / "out.xml").string();
    }
    ChildSetup setup;
    setup.stdoutFile = log.string();
    setup.stdoutFlags = c.flags;
    setup.stdoutToStderr = c.toStderr;
    const CommandResult result = Run({"--xml", target, kModel}, setup);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    std::ofstream(log, std::ios::app) << "TRAILER\n";
    EXPECT_EQ(ReadFile(log), "HEADER\n" + document + "TRAILER\n");
    struct stat after;
    ASSERT_EQ(::stat(log.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(TempFiles(dir_), std::vector<std::string>{});
  }
}

// A closed standard stream is opened on /dev/null before anything else, so
// no file of the command takes its number; a document meant for a closed
// standard output fails the run before anything is written.
TEST_F(OutputPathsTest, ClosedStandardStreams) {
  struct Case {
    const char* label;
    std::vector<std::string> args;  // "@" is replaced by dir_
    bool closeIn, closeOut, closeErr;
    int status;
    const char* message;             // "" for none
    std::vector<std::string> files;  // in dir_ afterwards
  };
  const std::string d = "@";
  const Case kCases[] = {
      {"the default PMML",
       {kModel},
       false,
       true,
       false,
       1,
       "treeout: standard output is closed\n",
       {}},
      {"--pmml /dev/stdout",
       {"--pmml", "/dev/stdout", kModel},
       false,
       true,
       false,
       1,
       "treeout: standard output is closed\n",
       {}},
      {"a file and standard output",
       {"--xml", d + "/out.xml", "--pmml", "-", kModel},
       false,
       true,
       false,
       1,
       "treeout: standard output is closed\n",
       {}},
      {"a file alone",
       {"--xml", d + "/out.xml", kModel},
       false,
       true,
       false,
       0,
       "",
       {"out.xml"}},
      {"all three closed, a file",
       {"--pmml", d + "/out.pmml", kModel},
       true,
       true,
       true,
       0,
       "",
       {"out.pmml"}},
      {"standard error closed, a usage error",
       {"--nope", kModel},
       false,
       false,
       true,
       2,
       "",
       {}},
      {"standard input closed, MODEL -",
       {"--check", "-"},
       true,
       false,
       false,
       2,
       "treeout: <stdin>: standard input is closed\n",
       {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
      args.push_back(arg[0] == '@' ? dir_.string() + arg.substr(1) : arg);
    }
    ChildSetup setup;
    setup.closeStdin = c.closeIn;
    setup.closeStdout = c.closeOut;
    setup.closeStderr = c.closeErr;
    const CommandResult result = Run(args, setup);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.err, c.message);
    EXPECT_EQ(treeout_test::FileNames(dir_), c.files);
    for (const std::string& name : c.files) {
      const std::string text = ReadFile(dir_ / name);
      EXPECT_TRUE(StartsWith(text, kProlog) || StartsWith(text, "\n<PMML"))
          << text.substr(0, 40);
      EXPECT_EQ(text.back(), '>');
    }
  }
}

// Two documents cannot share a file: the second would replace the first.
// Standard output, and the descriptors that stand for it, may take several.
TEST_F(OutputPathsTest, TwoDocumentsToOneFileIsAUsageError) {
  WriteFile(dir_ / "old.xml", kOld);
  fs::create_symlink("old.xml", dir_ / "link.xml");
  const std::string a = (dir_ / "a.xml").string();
  const std::string dotA = (dir_ / "." / "a.xml").string();
  const std::string old = (dir_ / "old.xml").string();
  const std::string link = (dir_ / "link.xml").string();
  const std::vector<std::vector<std::string>> kClashes = {
      {"--xml", a, "--pmml", a},
      {"--pmml", a, "--statxml", dotA},
      {"--xml", old, "--statxml", link},
      {"--dot", a, "--xml", dotA},
      {"--html", link, "--pmml", old},
      {"--xml", "/dev/null", "--pmml", "/dev/null"},
  };
  for (std::vector<std::string> args : kClashes) {
    SCOPED_TRACE(args[1] + " " + args[3]);
    args.push_back(kModel);
    const CommandResult result = Run(args);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_NE(result.err.find("name the same file"), std::string::npos)
        << result.err;
    EXPECT_EQ(treeout_test::FileNames(dir_),
              (std::vector<std::string>{"link.xml", "old.xml"}));
    EXPECT_EQ(ReadFile(dir_ / "old.xml"), kOld);
  }
  // Standard output taken twice, and a path to the file standard output
  // writes, which would be written in place and replaced at once.
  const CommandResult twice =
      Run({"--xml", "-", "--pmml", "/dev/stdout", kModel});
  EXPECT_EQ(twice.status, 0) << twice.err;
  ChildSetup intoOld;
  intoOld.stdoutFile = old;
  intoOld.stdoutFlags = O_WRONLY | O_APPEND;
  const CommandResult clash =
      Run({"--xml", "-", "--pmml", link, kModel}, intoOld);
  EXPECT_EQ(clash.status, 2) << clash.err;
  EXPECT_NE(clash.err.find("name the same file"), std::string::npos)
      << clash.err;
  EXPECT_EQ(ReadFile(dir_ / "old.xml"), kOld);
}

// File names in messages are escaped and cut as quoted input is in the
// model file's messages: one readable line whatever the name holds.
TEST_F(OutputPathsTest, FileNamesInMessagesAreEscapedAndCut) {
  const std::string odd = (dir_ / "no\n\x1B[31m\xFF" / "out.xml").string();
  const CommandResult target = Run({"--xml", odd, kModel});
  EXPECT_EQ(target.status, 1);
  EXPECT_NE(target.err.find("no\\n\\u001b[31m\\xFF/out.xml: cannot create a "
                            "temporary file: No such file or directory\n"),
            std::string::npos)
      << target.err;
  const std::string longName =
      (dir_ / std::string(300, 'd') / "x.xml").string();
  const CommandResult cut = Run({"--xml", longName, kModel});
  EXPECT_EQ(cut.status, 1);
  EXPECT_LT(cut.err.size(), 200u) << cut.err;
  EXPECT_NE(cut.err.find("ddd...ddd"), std::string::npos) << cut.err;
  EXPECT_NE(cut.err.find("ddd/x.xml: cannot"), std::string::npos) << cut.err;

  const CommandResult model =
      Run({"--check", (dir_ / "m\x07\tx.json").string()});
  EXPECT_EQ(model.status, 2);
  EXPECT_NE(model.err.find("m\\u0007\\tx.json: cannot open: No such file"),
            std::string::npos)
      << model.err;
  EXPECT_EQ(std::count(model.err.begin(), model.err.end(), '\n'), 1);
}

// In a folder with the sticky bit (mode 1777, as /tmp) a user may replace
// only files of their own. A run that writes one file of its own and one
// of another user there fails before any file is moved: neither changes.
TEST_F(OutputPathsTest, StickyFolderFileOfAnotherUserFailsBeforeAnyMove) {
  if (!RunningAsRoot()) GTEST_SKIP() << "needs root to run as another user";
  const struct passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "no user nobody";
  ChildSetup asNobody;
  asNobody.user = nobody->pw_uid;
  asNobody.group = nobody->pw_gid;
  ::chmod(root_.c_str(), 0755);
  ::chmod(dir_.c_str(), 0755);
  if (Run({"--version"}, asNobody).status != 0) {
    GTEST_SKIP() << "the command cannot run as nobody from here";
  }
  const fs::path sticky = dir_ / "sticky";
  fs::create_directory(sticky);
  ::chmod(sticky.c_str(), 01777);
  const fs::path mine = sticky / "mine.pmml";
  const fs::path roots = sticky / "roots.statxml";
  WriteFile(mine, "mine");
  ASSERT_EQ(::chown(mine.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  WriteFile(roots, "root's");
  ::chmod(roots.c_str(), 0666);  // writable by anyone, yet not replaceable

  const CommandResult result = Run(
      {"--pmml", mine.string(), "--statxml", roots.string(), kModel}, asNobody);
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(result.err, "treeout: " + roots.string() +
                            ": cannot replace a file of another user in a "
                            "sticky folder\n");
  EXPECT_EQ(ReadFile(mine), "mine");
  EXPECT_EQ(ReadFile(roots), "root's");
  EXPECT_EQ(TempFiles(dir_), std::vector<std::string>{});

  // The user's own file alone is replaced.
  const CommandResult own = Run({"--pmml", mine.string(), kModel}, asNobody);
  EXPECT_EQ(own.status, 0) << own.err;
  EXPECT_TRUE(StartsWith(ReadFile(mine), "\n<PMML "));
  struct stat info;
  ASSERT_EQ(::stat(mine.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, nobody->pw_uid);
  EXPECT_EQ(TempFiles(dir_), std::vector<std::string>{});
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
  text += "0]}}}";
  const fs::path model = dir_ / "huge.json";
  WriteFile(model, text);
  const CommandResult result =
      Run({"--check", model.string()}, CommandLimits{256u << 20, 0});
  EXPECT_EQ(result.status, 2) << "signal " << result.signal << "\n"
                              << result.err;
  EXPECT_EQ(result.err, "treeout: " + model.string() +
                            ": memory ran out while loading the model\n");
}

}  // namespace
