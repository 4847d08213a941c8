// Writing the command's documents to their targets: each file whole or not
// at all, and several documents all or none.
#ifndef TREEOUT_CMD_OUTPUT_FILES_H_
#define TREEOUT_CMD_OUTPUT_FILES_H_

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace cmd {

// Writes one document to `out`. Returns false and stores a short reason in
// `error` when the document cannot be made; may throw std::bad_alloc.
// Stream failures need not be checked: the writer notices them.
using DocumentGenerator =
    std::function<bool(std::ostream& out, std::string* error)>;

// One document and where it goes.
struct OutputDocument {
  std::string target;  // a path, or "-" for standard output
  DocumentGenerator generate;
};

// Writes each of `documents`, in order, to its target:
// - "-" is standard output, written as the document is made;
// - an existing target that is not a regular file or a folder (a device,
//   a FIFO, a socket) is opened and written directly;
// - a symlink is followed to its final target, which is then treated as
//   if named itself; the link stays a link;
// - a regular file, new or existing, is written into a temporary file
//   beside it. Only after every document was made and written are the
//   temporary files renamed into place. A replaced file keeps its owner
//   (where the user may set it) and its permission bits except setuid and
//   setgid.
// An existing regular file the user may not write is refused, and so is a
// folder; the write permission is checked for the effective user, and a
// file without any write bit is refused for root too.
//
// Returns true when every document was written. Otherwise returns false,
// stores one line in `error` naming the target and the reason (e.g.
// "out.xml: cannot write: No space left on device"), removes every
// temporary file and leaves every regular target as it was; what went to
// standard output or a device up to the failure stays written. Installs
// the signal handlers of InstallTempFileCleanup, so that temporary files
// do not outlive a SIGINT, SIGTERM, SIGHUP or SIGPIPE either.
// REQUIRES: `error` is not null; every generator is set.
bool WriteOutputFiles(const std::vector<OutputDocument>& documents,
                      std::string* error);

}  // namespace cmd

#endif  // TREEOUT_CMD_OUTPUT_FILES_H_
