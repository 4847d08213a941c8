// Removal of the command's temporary files when a signal ends the process:
// a fixed table of paths that the signal handler may read without
// allocating, locking or calling anything but unlink().
#ifndef TREEOUT_CMD_TEMP_FILE_CLEANUP_H_
#define TREEOUT_CMD_TEMP_FILE_CLEANUP_H_

#include <signal.h>

#include <string>

namespace cmd {

// The signals after which the registered temporary files are removed
// before the process ends the way the signal's default action ends it.
extern const int kCleanupSignals[4];  // SIGHUP, SIGINT, SIGPIPE, SIGTERM

// Installs the handler for each cleanup signal whose disposition is the
// default one (a signal the caller chose to ignore stays ignored), and
// ignores SIGXFSZ, so that a write beyond the file-size limit fails with
// EFBIG instead of ending the process. Safe to call more than once.
void InstallTempFileCleanup();

// Records `path` for removal by the handler. Returns the slot to hand to
// UnregisterTempFile, or -1 when the table is full or the path is longer
// than PATH_MAX. Call with the cleanup signals blocked (see
// CleanupSignalBlocker) between creating the file and registering it.
int RegisterTempFile(const std::string& path);

// Forgets the path in `slot` (a no-op for -1).
void UnregisterTempFile(int slot);

// Blocks the cleanup signals for its lifetime, so that a group of steps
// (creating and registering a file, renaming files into place) is not cut
// in the middle; a signal that arrives meanwhile is handled afterwards.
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

#endif  // TREEOUT_CMD_TEMP_FILE_CLEANUP_H_
