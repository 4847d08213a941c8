// The table of temporary files and the signal handler that removes them.
#include "cmd/output/temp_file_cleanup.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace cmd {
namespace {

// The signals below SIGRTMIN whose default action ends the process (with
// or without a core dump); SIGKILL and SIGSTOP cannot be caught, SIGXFSZ
// is ignored instead.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
    SIGFPE,    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
    SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,
};

// Signals raised by a fault of the process itself.
constexpr int kFaultSignals[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS,
                                 SIGFPE, SIGSEGV, SIGSYS};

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
  // while the handler runs, so it takes effect on return (a fault signal
  // also by the faulting instruction running again).
  ::raise(signal);
  errno = savedErrno;
}

bool IsFaultSignal(int signal) {
  for (const int fault : kFaultSignals) {
    if (signal == fault) return true;
  }
  return false;
}

template <typename Visit>
void ForEachCleanupSignal(Visit visit) {
  for (const int signal : kEndingSignals) visit(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) visit(signal);
}

sigset_t BlockedSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  ForEachCleanupSignal([&set](int signal) {
    if (!IsFaultSignal(signal)) sigaddset(&set, signal);
  });
  return set;
}

}  // namespace

bool IsCleanupSignal(int signal) {
  bool found = false;
  ForEachCleanupSignal([&](int s) { found = found || s == signal; });
  return found;
}

void InstallTempFileCleanup() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = RemoveTempFilesAndReraise;
  // No other cleanup signal may cut the handler short.
  sigemptyset(&action.sa_mask);
  ForEachCleanupSignal(
      [&action](int signal) { sigaddset(&action.sa_mask, signal); });
  action.sa_flags = SA_RESETHAND;
  ForEachCleanupSignal([&action](int signal) {
    struct sigaction old;
    if (::sigaction(signal, nullptr, &old) != 0) return;
    const bool plain = (old.sa_flags & SA_SIGINFO) == 0;
    if (plain && old.sa_handler == SIG_DFL) {
      ::sigaction(signal, &action, nullptr);
    }
  });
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
  const sigset_t set = BlockedSignalSet();
  ::sigprocmask(SIG_BLOCK, &set, &old_);
}

CleanupSignalBlocker::~CleanupSignalBlocker() {
  ::sigprocmask(SIG_SETMASK, &old_, nullptr);
}

}  // namespace cmd
