// Removal of the command's temporary files when a signal ends the process:
// a fixed table of paths that the signal handler may read without
// allocating, locking or calling anything but unlink().
#ifndef TREEOUT_CMD_OUTPUT_TEMP_FILE_CLEANUP_H_
#define TREEOUT_CMD_OUTPUT_TEMP_FILE_CLEANUP_H_

#include <signal.h>

#include <string>

namespace cmd {

// Whether the handler is installed for `signal` by InstallTempFileCleanup
// (when its disposition is the default one): every signal whose default
// action ends the process and that can be caught, the real-time signals
// included (also 32 and 33, which the C library keeps below SIGRTMIN for
// itself), except SIGXFSZ, which is ignored instead.
bool IsCleanupSignal(int signal);

// Installs the handler for each cleanup signal whose disposition is the
// default one (a signal the caller chose to ignore or handle stays so), and
// ignores SIGXFSZ, so that a write beyond the file-size limit fails with
// EFBIG instead of ending the process. The handler removes the registered
// files and then lets the signal end the process the way its default
// action does. Safe to call more than once.
void InstallTempFileCleanup();

// Records `path` for removal by the handler. Returns the slot to hand to
// UnregisterTempFile, or -1 when the table is full or the path is longer
// than PATH_MAX. Call with the cleanup signals blocked (see
// CleanupSignalBlocker) between creating the file and registering it.
int RegisterTempFile(const std::string& path);

// Forgets the path in `slot` (a no-op for -1).
void UnregisterTempFile(int slot);

// Blocks the cleanup signals that come from outside the process for its
// lifetime, so that a group of steps (creating and registering a file,
// renaming files into place) is not cut in the middle; a signal that
// arrives meanwhile is handled afterwards. Signals of a fault of the
// process itself (SIGSEGV and the like) are not blocked: blocking them
// would not hold them back.
class CleanupSignalBlocker {
 public:
  CleanupSignalBlocker();
  ~CleanupSignalBlocker();
  CleanupSignalBlocker(const CleanupSignalBlocker&) = delete;
  CleanupSignalBlocker& operator=(const CleanupSignalBlocker&) = delete;

 private:
  sigset_t old_;
};

}  // namespace cmd

#endif  // TREEOUT_CMD_OUTPUT_TEMP_FILE_CLEANUP_H_
