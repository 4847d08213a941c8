// Resolving output targets: symlinks followed one hop at a time, each hop
// checked for a name of one of the process's own descriptors.
#include "cmd/output/output_targets.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <string_view>
#include <system_error>
#include <utility>

#include "loader/message_text.h"

namespace cmd {
namespace {

// Link hops followed before a target counts as a loop, as the kernel does.
constexpr int kMaxSymlinkHops = 40;

std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

// The descriptor number `name` spells in a descriptor folder, or -1.
int DescriptorNumber(std::string_view name) {
  if (name.empty() || name.size() > 9) return -1;
  int number = 0;
  const auto [end, code] =
      std::from_chars(name.data(), name.data() + name.size(), number);
  if (code != std::errc() || end != name.data() + name.size()) return -1;
  return number;
}

bool SameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `dir` is the descriptor folder of this process, by its usual
// names or by being the same folder.
bool IsDescriptorFolder(const std::string& dir) {
  const std::string ownFolder = "/proc/" + std::to_string(::getpid()) + "/fd";
  if (dir == "/dev/fd" || dir == "/proc/self/fd" ||
      dir == "/proc/thread-self/fd" || dir == ownFolder) {
    return true;
  }
  struct stat info;
  if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  for (const char* folder : {"/proc/self/fd", "/proc/thread-self/fd"}) {
    struct stat own;
    if (::stat(folder, &own) == 0 && SameInode(own, info)) return true;
  }
  return false;
}

// The descriptor `path` names without following it, or -1.
int DescriptorNamedBy(const std::string& path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  const auto [dir, name] = SplitPath(path);
  const int number = DescriptorNumber(name);
  if (number < 0 || !IsDescriptorFolder(dir)) return -1;
  return number;
}

// The path a symlink at `current` points to, relative links taken from
// the link's folder.
bool ReadLink(const std::string& current, std::string* next, int* error) {
  char link[PATH_MAX];
  const ssize_t n = ::readlink(current.c_str(), link, sizeof link);
  if (n < 0 || static_cast<std::size_t>(n) == sizeof link) {
    *error = n < 0 ? errno : ENAMETOOLONG;
    return false;
  }
  const std::string target(link, static_cast<std::size_t>(n));
  const std::size_t slash = current.rfind('/');
  *next = target[0] == '/' || slash == std::string::npos
              ? target
              : current.substr(0, slash + 1) + target;
  return true;
}

// What identifies the file a target reaches, for TargetsAreDistinct.
struct Identity {
  bool known = false;
  bool descriptor = false;
  bool regular = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string newName;  // a file not there yet: its name in that folder
};

Identity IdentityOf(const std::string& target) {
  Identity identity;
  ResolvedTarget resolved;
  int error = 0;
  if (!ResolveTarget(target, &resolved, &error)) return identity;
  struct stat info;
  switch (resolved.kind) {
    case TargetKind::kDescriptor:
      identity.descriptor = true;
      if (::fstat(resolved.descriptor, &info) != 0) return identity;
      break;
    case TargetKind::kInPlace:
      if (::stat(resolved.path.c_str(), &info) != 0) return identity;
      break;
    case TargetKind::kFile:
      if (resolved.exists) {
        info = resolved.info;
        break;
      }
      // Nothing there yet: the folder and the name.
      const auto [dir, name] = SplitPath(resolved.path);
      if (::stat(dir.c_str(), &info) != 0) return identity;
      identity.newName = name.empty() ? std::string(".") : name;
      break;
  }
  identity.known = true;
  identity.regular = S_ISREG(info.st_mode);
  identity.device = info.st_dev;
  identity.inode = info.st_ino;
  return identity;
}

bool SameFile(const Identity& a, const Identity& b) {
  if (!a.known || !b.known || a.device != b.device || a.inode != b.inode ||
      a.newName != b.newName) {
    return false;
  }
  if (a.descriptor && b.descriptor) return false;  // one stream, in turn
  // A descriptor and a path clash when the descriptor writes that file.
  if (a.descriptor || b.descriptor) return a.regular && b.regular;
  return true;
}

}  // namespace

bool ResolveTarget(const std::string& target, ResolvedTarget* resolved,
                   int* error) {
  *resolved = ResolvedTarget();
  if (target == "-") {
    resolved->kind = TargetKind::kDescriptor;
    resolved->descriptor = 1;
    return true;
  }
  std::string current = target;
  for (int hop = 0; hop <= kMaxSymlinkHops; ++hop) {
    if (const int fd = DescriptorNamedBy(current); fd >= 0) {
      resolved->kind = TargetKind::kDescriptor;
      resolved->descriptor = fd;
      return true;
    }
    struct stat info;
    if (::lstat(current.c_str(), &info) != 0) {
      if (errno != ENOENT) {
        *error = errno;
        return false;
      }
      // Nothing there. Links of the kernel (another process's
      // descriptors) may point to what no path names ("pipe:[...]", a
      // deleted file) and still open: write those in place.
      struct stat followed;
      if (current != target && ::stat(target.c_str(), &followed) == 0) {
        resolved->kind = TargetKind::kInPlace;
        resolved->path = target;
        return true;
      }
      resolved->path = current;
      return true;
    }
    if (!S_ISLNK(info.st_mode)) {
      const bool replaceable = S_ISREG(info.st_mode) || S_ISDIR(info.st_mode);
      resolved->kind = replaceable ? TargetKind::kFile : TargetKind::kInPlace;
      resolved->path = current;
      resolved->exists = true;
      resolved->info = info;
      return true;
    }
    std::string next;
    if (!ReadLink(current, &next, error)) return false;
    current = std::move(next);
  }
  *error = ELOOP;
  return false;
}

std::string TargetLabel(const std::string& target) {
  if (target == "-") return "standard output";
  return host::EscapeInput(target, host::Cut::kMiddle);
}

bool TargetsAreDistinct(const std::vector<NamedTarget>& targets,
                        std::string* error) {
  std::vector<Identity> identities;
  identities.reserve(targets.size());
  for (const NamedTarget& target : targets) {
    identities.push_back(IdentityOf(target.target));
  }
  for (std::size_t i = 0; i < targets.size(); ++i) {
    for (std::size_t j = i + 1; j < targets.size(); ++j) {
      if (!SameFile(identities[i], identities[j])) continue;
      *error = std::string(targets[i].option) + " " +
               host::QuoteJsonString(targets[i].target) + " and " +
               targets[j].option + " " +
               host::QuoteJsonString(targets[j].target) +
               " name the same file; each document needs its own";
      return false;
    }
  }
  return true;
}

}  // namespace cmd
