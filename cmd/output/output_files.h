// Writing the command's documents to their targets: each file whole or not
// at all, and several documents all or none.
#ifndef TREEOUT_CMD_OUTPUT_OUTPUT_FILES_H_
#define TREEOUT_CMD_OUTPUT_OUTPUT_FILES_H_

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace cmd {

class IconvTranscoder;

// Writes one document to `out`. Returns false and stores a short reason in
// `error` when the document cannot be made; may throw std::bad_alloc.
// Stream failures need not be checked: the writer notices them.
using DocumentGenerator =
    std::function<bool(std::ostream& out, std::string* error)>;

// One document and where it goes.
struct OutputDocument {
  std::string target;  // a path, or "-" for standard output
  DocumentGenerator generate;
  // Converts the UTF-8 text the generator writes, as it is written; null
  // writes it as it is. Borrowed.
  IconvTranscoder* transcoder = nullptr;
};

// The room WriteOutputFiles reserves in its `error` string first, so that
// a message can be made without allocating when memory has run out.
inline constexpr std::size_t kMessageCapacity = 1024;

// Writes each of `documents`, in order, to its target (see ResolveTarget
// in cmd/output/output_targets.h):
// - "-" and a path that names one of the process's descriptors
//   (/dev/stdout, /dev/fd/N, ...) are written through that descriptor, at
//   its position, as the document is made (appending where it was opened
//   to append); such a target is never replaced. One that is not open for
//   writing is refused, and so is a standard descriptor that was closed
//   at start-up ("standard output is closed");
// - an existing target that is not a regular file or a folder (a device,
//   a FIFO, a socket) is opened and written in place;
// - a symlink is followed to its final target, which is then treated as
//   if named itself; the link stays a link. A link of another user in a
//   sticky world-writable folder is refused (see ResolveTarget);
// - a regular file, new or existing, is written into a temporary file
//   beside it. Only after every document was made and written are the
//   temporary files renamed into place, all or none: first it is checked
//   that every rename can happen (a file of another user in a sticky
//   folder cannot be replaced), and if one fails all the same the files
//   already replaced are put back. A replaced file keeps its owner (where
//   the user may set it) and its permission bits except setuid and setgid.
// An existing regular file the user may not write is refused, and so is a
// folder; the write permission is checked for the effective user, and a
// file without any write bit is refused for root too. Every target is
// checked and opened before the first document is made.
//
// Returns true when every document was written. Otherwise returns false,
// stores one line in `error` naming the target (escaped, see TargetLabel)
// and the reason (e.g. "out.xml: cannot write: No space left on device"),
// removes every temporary file and leaves every regular target as it
// was; what went to a descriptor or a device up to the failure stays
// written. Memory running out while a document is made is such a failure.
// Installs the signal handlers of InstallTempFileCleanup, so that
// temporary files do not outlive a signal that ends the process either.
// REQUIRES: `error` is not null; every generator is set.
bool WriteOutputFiles(const std::vector<OutputDocument>& documents,
                      std::string* error);

// For tests: `fault` is called before each step of moving a file into
// place at `path`: "exchange" (swapping the new file and the old one),
// "rename" (moving the new file over the old one or into a new name) and
// "restore" (putting an old file back). A result other than 0 fails that
// step with that errno as if the file system had refused it; EINVAL for
// "exchange" plays a file system that cannot exchange. Null (the default)
// fails nothing.
void SetReplaceFaultForTesting(int (*fault)(const char* step,
                                            const std::string& path));

}  // namespace cmd

#endif  // TREEOUT_CMD_OUTPUT_OUTPUT_FILES_H_
