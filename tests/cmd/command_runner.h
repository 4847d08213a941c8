// Runs the built treeout command in a child process, optionally under
// resource limits, with some standard streams closed or as another user,
// and collects its exit status and output.
#ifndef TREEOUT_TESTS_CMD_COMMAND_RUNNER_H_
#define TREEOUT_TESTS_CMD_COMMAND_RUNNER_H_

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace treeout_test {

// Builds with an address or thread sanitizer cannot run under an address
// space limit: their shadow memory alone is larger.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

struct CommandResult {
  int status = -1;  // exit status, or -1 when the command did not exit
  int signal = 0;   // the signal that ended it, or 0
  std::string out;
  std::string err;
};

// Limits for the child; 0 leaves a limit as it is.
struct CommandLimits {
  rlim_t addressSpace = 0;  // RLIMIT_AS, bytes
  rlim_t fileSize = 0;      // RLIMIT_FSIZE, bytes
};

// How the child is set up beyond its limits.
struct ChildSetup {
  CommandLimits limits;
  // Standard output: captured (empty), or this file opened with
  // `stdoutFlags` (and written to by the command where it stands).
  std::string stdoutFile;
  int stdoutFlags = 0;
  bool stdoutToStderr = false;  // standard error is the same descriptor
  bool closeStdin = false;
  bool closeStdout = false;
  bool closeStderr = false;
  // Runs the command as this user and group (-1: as the caller). The
  // capture files are opened before the change.
  uid_t user = static_cast<uid_t>(-1);
  gid_t group = static_cast<gid_t>(-1);
};

// Runs `command` with `args`, standard input from /dev/null (read only),
// standard output and error captured in files of `captureDir` (which must
// exist and is left as it was).
CommandResult RunCommand(const std::string& command,
                         const std::vector<std::string>& args,
                         const std::filesystem::path& captureDir,
                         const CommandLimits& limits = {});

// Same, set up as `setup` says.
CommandResult RunCommand(const std::string& command,
                         const std::vector<std::string>& args,
                         const std::filesystem::path& captureDir,
                         const ChildSetup& setup);

// True when the process runs as root.
bool RunningAsRoot();

}  // namespace treeout_test

#endif  // TREEOUT_TESTS_CMD_COMMAND_RUNNER_H_
