// fork and exec of the command under test, with limits and streams set in
// the child.
#include "tests/cmd/command_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

namespace treeout_test {
namespace {

// Runs a command in a forked child and returns its exit status, signal and output. RunCommand
// prepares paths and arguments before the fork; ExecChild then applies limits, streams and
// identity, in that order, and calls execv. The parent waits for the child before it reads and
// removes the two capture files. A file that cannot be opened reads as empty text.
std::string TakeFile(const std::filesystem::path& path) {
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in),
                std::istreambuf_iterator<char>());
  }
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  return text;
}

void SetLimit(int resource, rlim_t value) {
  if (value == 0) return;
  // Soft and hard limit alike, so an unprivileged command cannot raise it again.
  const struct rlimit limit = {value, value};
  // 125 marks a failed setup and 127 a failed execv; _exit leaves the parent's copied stdio
  // buffers unflushed.
  if (::setrlimit(resource, &limit) != 0) ::_exit(125);
}

// Puts `fd` on `target` (closing `fd` after), or closes `target`.
void Place(int fd, int target, bool close) {
  if (close) {
    ::close(target);
    return;
  }
  if (fd < 0 || ::dup2(fd, target) < 0) ::_exit(125);
}

// Between fork and exec only async-signal-safe calls.
[[noreturn]] void ExecChild(const char* command, char* const* argv,
                            const char* outPath, const char* errPath,
                            const ChildSetup& setup) {
  SetLimit(RLIMIT_AS, setup.limits.addressSpace);
  SetLimit(RLIMIT_FSIZE, setup.limits.fileSize);
  const int in = ::open("/dev/null", O_RDONLY);
  const int out =
      setup.stdoutFile.empty()
          ? ::open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644)
          : ::open(setup.stdoutFile.c_str(), setup.stdoutFlags, 0644);
  const int err = ::open(errPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Without O_APPEND the offset starts at 0, so it is moved to the end to keep what the file
  // already holds.
  if (!setup.stdoutFile.empty() && (setup.stdoutFlags & O_APPEND) == 0) {
    ::lseek(out, 0, SEEK_END);
  }
  Place(in, STDIN_FILENO, setup.closeStdin);
  Place(out, STDOUT_FILENO, setup.closeStdout);
  // Duplicating `out` makes both streams share one file offset, so neither overwrites the other.
  Place(setup.stdoutToStderr ? out : err, STDERR_FILENO, setup.closeStderr);
  // Descriptors 0 to 2 are the command's own streams by now; only the spare ones above them are
  // closed.
  for (const int fd : {in, out, err}) {
    if (fd > STDERR_FILENO) ::close(fd);
  }
  // Groups change before the user, because after setuid the child may lack the privilege to change
  // them.
  if (setup.group != static_cast<gid_t>(-1) &&
      (::setgroups(0, nullptr) != 0 || ::setgid(setup.group) != 0)) {
    ::_exit(125);
  }
  if (setup.user != static_cast<uid_t>(-1) && ::setuid(setup.user) != 0) {
    ::_exit(125);
  }
  ::execv(command, argv);
  ::_exit(127);
}

}  // namespace

CommandResult RunCommand(const std::string& command,
                         const std::vector<std::string>& args,
                         const std::filesystem::path& captureDir,
                         const CommandLimits& limits) {
  ChildSetup setup;
  setup.limits = limits;
  return RunCommand(command, args, captureDir, setup);
}

CommandResult RunCommand(const std::string& command,
                         const std::vector<std::string>& args,
                         const std::filesystem::path& captureDir,
                         const ChildSetup& setup) {
  // The names are fixed, so runs that share a captureDir must not overlap.
  const std::string outPath = (captureDir / ".run_stdout").string();
  const std::string errPath = (captureDir / ".run_stderr").string();
  std::vector<std::string> argvStrings{command};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into argvStrings, which must stay unchanged until execv has used them.
  for (std::string& s : argvStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  CommandResult result;
  const pid_t pid = ::fork();
  if (pid < 0) return result;
  if (pid == 0) {
    ExecChild(command.c_str(), argv.data(), outPath.c_str(), errPath.c_str(),
              setup);
  }
  int status = 0;
  // A signal handled by the parent can interrupt the wait, which is then repeated.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // An exit with 3 gives status 3 and signal 0; death by signal 9 leaves status at -1 and sets
  // signal to 9.
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = TakeFile(outPath);
  result.err = TakeFile(errPath);
  return result;
}

bool RunningAsRoot() { return ::geteuid() == 0; }

}  // namespace treeout_test
