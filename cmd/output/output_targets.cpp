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

// The kernel's rule for links in a sticky world-writable folder (/tmp):
// such a link is followed only by its owner, or when the folder's owner
// owns it, so that no user can plant one for another to write through. The
// rule holds whatever fs.protected_symlinks says, since the command reads
// links itself. A folder that cannot be examined counts as such a folder.
bool MayFollow(const std::string& folder, const struct stat& link) {
  struct stat info;
  if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0) return false;
  constexpr mode_t kShared = S_ISVTX | S_IWOTH;
  if ((info.st_mode & kShared) != kShared) return true;
  const uid_t user = ::geteuid();
  return link.st_uid == user || link.st_uid == info.st_uid;
}

// The folder above `prefix`, a path without links ("" is the current
// folder).
std::string ParentOf(const std::string& prefix) {
  if (prefix.empty()) return "..";
  if (prefix == "/") return prefix;
  const std::size_t slash = prefix.rfind('/');
  const std::string last =
      slash == std::string::npos ? prefix : prefix.substr(slash + 1);
  if (last == "..") return prefix + "/..";
  if (slash == std::string::npos) return "";
  return prefix.substr(0, slash == 0 ? 1 : slash);
}

std::string Join(const std::string& prefix, const std::string& name) {
  if (prefix.empty()) return name;
  return prefix.back() == '/' ? prefix + name : prefix + "/" + name;
}

// Pushes the names of `path` onto `pending` so that the first comes off
// first.
void PushNames(const std::string& path, std::vector<std::string>* pending) {
  std::size_t end = path.size();
  while (end > 0) {
    const std::size_t slash = path.rfind('/', end - 1);
    const std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
    if (end > begin) pending->push_back(path.substr(begin, end - begin));
    if (slash == std::string::npos) break;
    end = slash;
  }
}

// A link that MayFollow refuses on the way through the folders of `path`
// (every link met, also those the links lead through), or "". A walk that
// cannot go on ends without one: opening the path fails there as well.
std::string RefusedLinkInFolders(const std::string& path) {
  const std::string folder = SplitPath(path).first;
  std::vector<std::string> pending;
  PushNames(folder, &pending);
  std::string prefix = folder[0] == '/' ? "/" : "";
  int hops = 0;
  while (!pending.empty()) {
    const std::string name = std::move(pending.back());
    pending.pop_back();
    if (name == ".") continue;
    if (name == "..") {
      prefix = ParentOf(prefix);
      continue;
    }
    const std::string candidate = Join(prefix, name);
    struct stat info;
    if (::lstat(candidate.c_str(), &info) != 0) return "";
    if (!S_ISLNK(info.st_mode)) {
      prefix = candidate;
      continue;
    }
    if (!MayFollow(prefix, info)) return candidate;
    std::string target;
    int error = 0;
    if (++hops > kMaxSymlinkHops || !ReadLink(candidate, &target, &error)) {
      return "";
    }
    // ReadLink made a relative target relative to the link's folder, the
    // prefix: it is walked from there again.
    prefix.assign(target[0] == '/' ? 1 : 0, '/');
    PushNames(target, &pending);
  }
  return "";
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

std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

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
    resolved->refusedLink = RefusedLinkInFolders(current);
    if (!resolved->refusedLink.empty()) {
      *error = EACCES;
      return false;
    }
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
    if (!MayFollow(SplitPath(current).first, info)) {
      resolved->refusedLink = current;
      *error = EACCES;
      return false;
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
