// The table of temporary files and the signal handler that removes them.
#include "cmd/output/temp_file_cleanup.h"

#include <limits.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace cmd {
namespace {

// The signals below the real-time ones whose default action ends the process
// (with or without a core dump); SIGKILL and SIGSTOP cannot be caught, SIGXFSZ
// is ignored instead.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
    SIGFPE,    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
    SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,
};

// Signals raised by a fault of the process itself.
constexpr int kFaultSignals[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS,
                                 SIGFPE, SIGSEGV, SIGSYS};

// The real-time signals start at 32 for the kernel, but the C library keeps
// the first ones (32 and 33 in glibc, SIGRTMIN being 34) for itself and
// refuses to set or block them, though their default action still ends the
// process. Nothing in the command uses them, so they get the handler too,
// through the system calls, where the kernel's sigaction layout is known.
constexpr int kKernelRealtimeMin = 32;
#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
constexpr bool kCoversReservedSignals = true;
#else
constexpr bool kCoversReservedSignals = false;
#endif

// The kernel's struct sigaction on those systems.
struct KernelSigaction {
  void (*handler)(int);
  unsigned long flags;
  void (*restorer)();
  unsigned long mask;
};
constexpr std::size_t kKernelSigsetSize = sizeof(unsigned long);
static_assert((_NSIG - 1) / 8 == kKernelSigsetSize);

bool IsReservedSignal(int signal) {
  return kCoversReservedSignals && signal >= kKernelRealtimeMin &&
         signal < SIGRTMIN;
}

// Adds `signal` to `set` bit by bit, as the kernel reads it: sigaddset
// refuses the reserved signals.
void AddToSet(sigset_t* set, int signal) {
  constexpr int kBits = 8 * sizeof(unsigned long);
  unsigned long words[sizeof(sigset_t) / sizeof(unsigned long)];
  std::memcpy(words, set, sizeof words);
  words[(signal - 1) / kBits] |= 1UL << ((signal - 1) % kBits);
  std::memcpy(set, words, sizeof words);
}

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
  // also by the faulting instruction running again). raise() refuses the
  // reserved signals; the system call raise() makes does not.
  ::syscall(SYS_tgkill, ::getpid(), ::syscall(SYS_gettid), signal);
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
  const int first = kCoversReservedSignals ? kKernelRealtimeMin : SIGRTMIN;
  for (int signal = first; signal <= SIGRTMAX; ++signal) visit(signal);
}

sigset_t BlockedSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  ForEachCleanupSignal([&set](int signal) {
    if (!IsFaultSignal(signal)) AddToSet(&set, signal);
  });
  return set;
}

// The signal mask, set with the system call, which leaves the reserved
// signals in `set` as they are.
void SetSignalMask(int how, const sigset_t* set, sigset_t* old) {
  ::syscall(SYS_rt_sigprocmask, how, set, old, kKernelSigsetSize);
}

// Gives each reserved signal whose action is the default one the action
// `model` has: the handler as the C library installed it, with its return
// trampoline.
void InstallForReservedSignals(int model) {
  if (!kCoversReservedSignals) return;
  KernelSigaction action;
  if (::syscall(SYS_rt_sigaction, model, nullptr, &action, kKernelSigsetSize) !=
      0) {
    return;
  }
  for (int signal = kKernelRealtimeMin; signal < SIGRTMIN; ++signal) {
    KernelSigaction old;
    if (::syscall(SYS_rt_sigaction, signal, nullptr, &old, kKernelSigsetSize) !=
        0) {
      continue;
    }
    if (old.handler == SIG_DFL && (old.flags & SA_SIGINFO) == 0) {
      ::syscall(SYS_rt_sigaction, signal, &action, nullptr, kKernelSigsetSize);
    }
  }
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
      [&action](int signal) { AddToSet(&action.sa_mask, signal); });
  action.sa_flags = SA_RESETHAND;
  // A signal that has the handler now, as the model of the reserved ones;
  // not a fault signal, whose action a sanitizer may keep for itself.
  int installed = 0;
  ForEachCleanupSignal([&](int signal) {
    if (IsReservedSignal(signal)) return;
    struct sigaction old;
    if (::sigaction(signal, nullptr, &old) != 0) return;
    const bool plain = (old.sa_flags & SA_SIGINFO) == 0;
    const bool ours = (plain && old.sa_handler == SIG_DFL &&
                       ::sigaction(signal, &action, nullptr) == 0) ||
                      old.sa_handler == RemoveTempFilesAndReraise;
    if (ours && !IsFaultSignal(signal)) installed = signal;
  });
  if (installed != 0) InstallForReservedSignals(installed);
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
  SetSignalMask(SIG_BLOCK, &set, &old_);
}

CleanupSignalBlocker::~CleanupSignalBlocker() {
  SetSignalMask(SIG_SETMASK, &old_, nullptr);
}

}  // namespace cmd
