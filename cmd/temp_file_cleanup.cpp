// The table of temporary files and the signal handler that removes them.
#include "cmd/temp_file_cleanup.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace cmd {

const int kCleanupSignals[4] = {SIGHUP, SIGINT, SIGPIPE, SIGTERM};

namespace {

// A handful of documents at most; the table is sized with room to spare.
constexpr int kMaxTempFiles = 16;

struct Slot {
  volatile sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};

Slot slots[kMaxTempFiles];

extern "C" void RemoveTempFilesAndReraise(int signal) {
  const int savedErrno = errno;
  for (Slot& slot : slots) {
    if (slot.used) ::unlink(slot.path);
  }
  // SA_RESETHAND has restored the default action; the signal is blocked
  // while the handler runs, so it takes effect on return.
  ::raise(signal);
  errno = savedErrno;
}

sigset_t CleanupSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kCleanupSignals) sigaddset(&set, signal);
  return set;
}

}  // namespace

void InstallTempFileCleanup() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = RemoveTempFilesAndReraise;
  action.sa_mask = CleanupSignalSet();
  action.sa_flags = SA_RESETHAND;
  for (const int signal : kCleanupSignals) {
    struct sigaction old;
    if (::sigaction(signal, nullptr, &old) != 0) continue;
    if (old.sa_handler == SIG_DFL) ::sigaction(signal, &action, nullptr);
  }
  ::signal(SIGXFSZ, SIG_IGN);
}

int RegisterTempFile(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kMaxTempFiles; ++i) {
    if (slots[i].used) continue;
    std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
    // The path must be complete before the handler can see the slot used.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slots[i].used = 1;
    return i;
  }
  return -1;
}

void UnregisterTempFile(int slot) {
  if (slot < 0 || slot >= kMaxTempFiles) return;
  slots[slot].used = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

CleanupSignalBlocker::CleanupSignalBlocker() {
  const sigset_t set = CleanupSignalSet();
  ::sigprocmask(SIG_BLOCK, &set, &old_);
}

CleanupSignalBlocker::~CleanupSignalBlocker() {
  ::sigprocmask(SIG_SETMASK, &old_, nullptr);
}

}  // namespace cmd
