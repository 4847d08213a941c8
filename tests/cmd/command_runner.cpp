// fork and exec of the command under test, with limits set in the child.
#include "cmd/command_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

namespace treeout_test {
namespace {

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

// Between fork and exec only async-signal-safe calls.
[[noreturn]] void ExecChild(const char* command, char* const* argv,
                            const char* outPath, const char* errPath,
                            const CommandLimits& limits) {
  if (limits.addressSpace != 0) {
    const struct rlimit limit = {limits.addressSpace, limits.addressSpace};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(125);
  }
  if (limits.fileSize != 0) {
    const struct rlimit limit = {limits.fileSize, limits.fileSize};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
  }
  const int in = ::open("/dev/null", O_RDONLY);
  const int out = ::open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open(errPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || err < 0) ::_exit(125);
  ::dup2(in, STDIN_FILENO);
  ::dup2(out, STDOUT_FILENO);
  ::dup2(err, STDERR_FILENO);
  ::execv(command, argv);
  ::_exit(127);
}

}  // namespace

CommandResult RunCommand(const std::string& command,
                         const std::vector<std::string>& args,
                         const std::filesystem::path& captureDir,
                         const CommandLimits& limits) {
  const std::string outPath = (captureDir / ".run_stdout").string();
  const std::string errPath = (captureDir / ".run_stderr").string();
  std::vector<std::string> argvStrings{command};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : argvStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  CommandResult result;
  const pid_t pid = ::fork();
  if (pid < 0) return result;
  if (pid == 0) {
    ExecChild(command.c_str(), argv.data(), outPath.c_str(), errPath.c_str(),
              limits);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = TakeFile(outPath);
  result.err = TakeFile(errPath);
  return result;
}

bool RunningAsRoot() { return ::geteuid() == 0; }

}  // namespace treeout_test
