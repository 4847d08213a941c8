// The check and repair of the standard descriptors at start-up.
#include "cmd/output/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace cmd {
namespace {

constexpr int kStandardCount = 3;

bool closedAtStart[kStandardCount] = {};

bool IsClosed(int fd) { return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

}  // namespace

bool OpenClosedStandardStreams() {
  bool ok = true;
  // In order: open() takes the lowest free number, which is `fd` once the
  // ones below it are open.
  for (int fd = 0; fd < kStandardCount; ++fd) {
    if (!IsClosed(fd)) continue;
    closedAtStart[fd] = true;
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened < 0) {
      ok = false;
      continue;
    }
    if (opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
  return ok;
}

bool WasClosedAtStart(int fd) {
  return fd >= 0 && fd < kStandardCount && closedAtStart[fd];
}

const char* StandardStreamName(int fd) {
  switch (fd) {
    case 0:
      return "standard input";
    case 1:
      return "standard output";
    case 2:
      return "standard error";
    default:
      return nullptr;
  }
}

}  // namespace cmd
