// What an output target names, found before anything is opened: one of the
// process's own descriptors, a file written in place (a device, a FIFO, a
// socket), or a regular file, existing or new, that is replaced.
#ifndef TREEOUT_CMD_OUTPUT_OUTPUT_TARGETS_H_
#define TREEOUT_CMD_OUTPUT_OUTPUT_TARGETS_H_

#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

namespace cmd {

enum class TargetKind {
  kDescriptor,  // written through the descriptor, in place
  kInPlace,     // opened by its path and written in place
  kFile,        // a regular file or a folder, or nothing yet
};

struct ResolvedTarget {
  TargetKind kind = TargetKind::kFile;
  int descriptor = -1;  // kDescriptor
  // kInPlace: the path to open; kFile: the name finally written, with
  // every symlink followed.
  std::string path;
  bool exists = false;    // kFile: something is there
  struct stat info = {};  // kFile and exists: its lstat
  // When ResolveTarget refuses a link (see there): that link's path.
  std::string refusedLink;
};

// Resolves `target`, "-" (descriptor 1) or a path. A path is followed link
// by link; one that names a descriptor of this process (/dev/stdin,
// /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N, or any name in the
// process's descriptor folder), itself or through links, is that
// descriptor. Returns false with the errno in `*error` when a link cannot
// be read or the links loop.
//
// A link in a sticky world-writable folder (such as /tmp) that neither the
// effective user nor the folder's owner owns is not followed, wherever it
// stands on the way (the target itself, a folder above it, or where a link
// leads): false with EACCES and the link in `resolved->refusedLink`. This
// is the kernel's fs.protected_symlinks rule, applied whatever the system
// sets, since a link the command reads itself escapes the kernel's check.
// REQUIRES: `resolved` and `error` are not null.
bool ResolveTarget(const std::string& target, ResolvedTarget* resolved,
                   int* error);

// The folder and the name of `path`: "." for a name without a folder, "/"
// for a name in the root.
std::pair<std::string, std::string> SplitPath(const std::string& path);

// `target` as messages name it: "standard output" for "-", else the path
// with control characters and stray bytes escaped and a long one cut in
// the middle, as the model file's messages quote input.
std::string TargetLabel(const std::string& target);

// One document option and its target.
struct NamedTarget {
  const char* option;  // "--xml"
  std::string target;
};

// Returns false with a usage message in `error` when two of `targets`
// reach one file: the same path, links to one file, or one of the
// process's descriptors and a path to the regular file it writes. Targets
// that are descriptors may share one (they are written one after
// another, like standard output). A target that cannot be resolved is
// left to the writer to report.
// REQUIRES: `error` is not null.
bool TargetsAreDistinct(const std::vector<NamedTarget>& targets,
                        std::string* error);

}  // namespace cmd

#endif  // TREEOUT_CMD_OUTPUT_OUTPUT_TARGETS_H_
