// The document writer of the command: target kinds, temporary files beside
// regular targets, and the all-or-none rename at the end.
#include "cmd/output_files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <streambuf>
#include <utility>

#include "cmd/temp_file_cleanup.h"

namespace cmd {
namespace {

// Link hops followed before a target counts as a loop, as the kernel does.
constexpr int kMaxSymlinkHops = 40;
// The temporary name is ".", the target's name and ".XXXXXX".
constexpr std::size_t kTempNameExtra = 8;
constexpr std::size_t kFallbackNameMax = 255;
constexpr std::size_t kWriteBufferSize = 64 * 1024;

std::string Reason(const std::string& name, const char* what, int error) {
  return name + ": cannot " + what + ": " + std::strerror(error);
}

bool WriteAll(int fd, const char* data, std::size_t size, int* error) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = n < 0 ? errno : EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A stream buffer that writes to a file descriptor and keeps the first
// write error; after an error every further write fails.
class FdStreamBuf : public std::streambuf {
 public:
  explicit FdStreamBuf(int fd) : fd_(fd), buffer_(new char[kWriteBufferSize]) {
    setp(buffer_, buffer_ + kWriteBufferSize);
  }
  ~FdStreamBuf() override { delete[] buffer_; }
  FdStreamBuf(const FdStreamBuf&) = delete;
  FdStreamBuf& operator=(const FdStreamBuf&) = delete;

  // The errno of the first failed write, or 0.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type ch) override {
    if (!Drain()) return traits_type::eof();
    if (traits_type::eq_int_type(ch, traits_type::eof())) {
      return traits_type::not_eof(ch);
    }
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return ch;
  }

  std::streamsize xsputn(const char* data, std::streamsize size) override {
    if (size <= epptr() - pptr()) {
      std::memcpy(pptr(), data, static_cast<std::size_t>(size));
      pbump(static_cast<int>(size));
      return size;
    }
    // Large pieces (the adapters hand over whole chunks) bypass the buffer.
    if (!Drain()) return 0;
    if (error_ != 0 ||
        !WriteAll(fd_, data, static_cast<std::size_t>(size), &error_)) {
      return 0;
    }
    return size;
  }

  int sync() override { return Drain() ? 0 : -1; }

 private:
  bool Drain() {
    if (error_ != 0) return false;
    const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_, buffer_ + kWriteBufferSize);
    return WriteAll(fd_, buffer_, size, &error_);
  }

  const int fd_;
  char* const buffer_;  // owned
  int error_ = 0;
};

std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

// Follows `path` through symlinks to the name that is finally written.
// `*exists` says whether that name exists; `*info` is its lstat then.
bool FollowSymlinks(const std::string& path, std::string* final,
                    struct stat* info, bool* exists, int* error) {
  std::string current = path;
  for (int hop = 0; hop <= kMaxSymlinkHops; ++hop) {
    if (::lstat(current.c_str(), info) != 0) {
      if (errno != ENOENT) {
        *error = errno;
        return false;
      }
      *exists = false;
      *final = current;
      return true;
    }
    if (!S_ISLNK(info->st_mode)) {
      *exists = true;
      *final = current;
      return true;
    }
    char link[PATH_MAX];
    const ssize_t n = ::readlink(current.c_str(), link, sizeof link);
    if (n < 0 || static_cast<std::size_t>(n) == sizeof link) {
      *error = n < 0 ? errno : ENAMETOOLONG;
      return false;
    }
    const std::string next(link, static_cast<std::size_t>(n));
    const std::size_t slash = current.rfind('/');
    current = next[0] == '/' || slash == std::string::npos
                  ? next
                  : current.substr(0, slash + 1) + next;
  }
  *error = ELOOP;
  return false;
}

// The mkstemp pattern beside `path`. A long name is shortened so that the
// temporary name fits wherever the name itself fits; the cut does not split
// a UTF-8 sequence.
std::string TempPattern(const std::string& path) {
  const auto [dir, base] = SplitPath(path);
  const long limit = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  const std::size_t nameMax =
      limit > 0 ? static_cast<std::size_t>(limit) : kFallbackNameMax;
  std::string stem = base;
  if (stem.size() + kTempNameExtra > nameMax) {
    std::size_t keep = nameMax > kTempNameExtra ? nameMax - kTempNameExtra : 0;
    while (keep > 0 &&
           (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80) {
      --keep;
    }
    stem.resize(keep);
  }
  return dir + "/." + stem + ".XXXXXX";
}

// Whether the effective user may write the existing regular file `path`.
// Root passes every access check, so a file without any write bit is
// refused for root as well: whoever made it read-only meant it.
bool MayWrite(const std::string& path, const struct stat& info, int* error) {
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    *error = errno;
    return false;
  }
  if (::geteuid() == 0 && (info.st_mode & 0222) == 0) {
    *error = EACCES;
    return false;
  }
  return true;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// One target being written.
struct Target {
  std::string name;       // for messages
  std::string finalPath;  // set for a temporary file: where it goes
  std::string tempPath;   // set while a temporary file exists
  int slot = -1;          // its cleanup slot
  int fd = -1;
  bool ownsFd = false;    // false for standard output
  bool replaces = false;  // the final path holds a regular file
  struct stat old = {};   // that file's lstat
};

// The targets of one call. Whatever was not committed is discarded when
// the set goes, also when an exception leaves the writer.
class TargetSet {
 public:
  TargetSet() = default;
  TargetSet(const TargetSet&) = delete;
  TargetSet& operator=(const TargetSet&) = delete;
  ~TargetSet() {
    for (Target& target : targets_) Discard(&target);
  }

  std::vector<Target>& targets() { return targets_; }

  static void Discard(Target* target) {
    if (target->ownsFd && target->fd >= 0) ::close(target->fd);
    target->fd = -1;
    if (!target->tempPath.empty()) {
      ::unlink(target->tempPath.c_str());
      UnregisterTempFile(target->slot);
      target->tempPath.clear();
      target->slot = -1;
    }
  }

 private:
  std::vector<Target> targets_;
};

bool OpenTemp(Target* target, std::string* error) {
  std::string temp = TempPattern(target->finalPath);
  const CleanupSignalBlocker blocker;
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    *error = Reason(target->name, "create a temporary file", errno);
    return false;
  }
  target->fd = fd;
  target->ownsFd = true;
  target->tempPath = temp;
  target->slot = RegisterTempFile(temp);
  if (target->slot < 0) {
    *error = Reason(target->name, "create a temporary file", ENAMETOOLONG);
    return false;
  }
  return true;
}

// Opens a device, FIFO or socket for writing in place.
bool OpenDirect(const std::string& path, Target* target, std::string* error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = Reason(target->name, "write", errno);
    return false;
  }
  target->fd = fd;
  target->ownsFd = true;
  return true;
}

// Opens the place `path` is written to, refusing what may not be written.
bool OpenTarget(const std::string& path, Target* target, std::string* error) {
  if (path == "-") {
    target->name = "standard output";
    target->fd = STDOUT_FILENO;
    std::fflush(stdout);
    return true;
  }
  target->name = path;
  // stat() follows every link the way open() does, also the kernel's own
  // links such as /dev/stdout -> /proc/self/fd/1 -> "pipe:[...]", which
  // name no path; whatever is not a regular file or folder at the end is
  // written in place, as a shell redirect does.
  struct stat followed;
  if (::stat(path.c_str(), &followed) == 0 && !S_ISREG(followed.st_mode) &&
      !S_ISDIR(followed.st_mode)) {
    return OpenDirect(path, target, error);
  }
  std::string final;
  bool exists = false;
  int code = 0;
  if (!FollowSymlinks(path, &final, &target->old, &exists, &code)) {
    *error = Reason(path, "write", code);
    return false;
  }
  if (exists && S_ISDIR(target->old.st_mode)) {
    *error = Reason(path, "write", EISDIR);
    return false;
  }
  if (exists && !S_ISREG(target->old.st_mode)) {
    return OpenDirect(final, target, error);
  }
  if (SplitPath(final).second.empty()) {
    *error = Reason(path, "write", EISDIR);
    return false;
  }
  if (exists && !MayWrite(final, target->old, &code)) {
    *error = Reason(path, "write", code);
    return false;
  }
  target->finalPath = final;
  target->replaces = exists;
  return OpenTemp(target, error);
}

bool Generate(const OutputDocument& document, Target* target,
              std::string* error) {
  FdStreamBuf buffer(target->fd);
  std::ostream out(&buffer);
  std::string reason;
  bool made = false;
  try {
    made = document.generate(out, &reason);
  } catch (const std::bad_alloc&) {
    *error = target->name + ": cannot write: memory ran out";
    return false;
  }
  if (!made) {
    *error = target->name + ": " + reason;
    return false;
  }
  out.flush();
  if (buffer.error() != 0 || !out) {
    *error = Reason(target->name, "write",
                    buffer.error() != 0 ? buffer.error() : EIO);
    return false;
  }
  return true;
}

// Gives a finished temporary file the old file's owner and mode, and
// makes it durable; or closes a device.
bool Finish(Target* target, std::string* error) {
  if (!target->ownsFd) return true;
  int code = 0;
  if (!target->tempPath.empty()) {
    mode_t mode = NewFileMode();
    if (target->replaces) {
      // Best effort: only root may give a file away; a user may still set
      // a group of their own.
      if (target->old.st_uid != ::geteuid() ||
          target->old.st_gid != ::getegid()) {
        if (::fchown(target->fd, target->old.st_uid, target->old.st_gid) != 0) {
          (void)::fchown(target->fd, static_cast<uid_t>(-1),
                         target->old.st_gid);
        }
      }
      // A setuid or setgid bit was granted to the old contents, not to ours.
      mode = target->old.st_mode & 07777 & ~(S_ISUID | S_ISGID);
    }
    if (::fchmod(target->fd, mode) != 0 || ::fsync(target->fd) != 0) {
      code = errno;
    }
  }
  const int fd = target->fd;
  target->fd = -1;
  if (::close(fd) != 0 && code == 0) code = errno;
  if (code != 0) {
    *error = Reason(target->name, "write", code);
    return false;
  }
  return true;
}

}  // namespace

bool WriteOutputFiles(const std::vector<OutputDocument>& documents,
                      std::string* error) {
  InstallTempFileCleanup();
  TargetSet set;
  std::vector<Target>& targets = set.targets();
  targets.reserve(documents.size());
  // Every target is opened before any document is made, so that a target
  // that cannot be written fails the run before anything is written.
  for (const OutputDocument& document : documents) {
    targets.emplace_back();
    if (!OpenTarget(document.target, &targets.back(), error)) return false;
  }
  for (std::size_t i = 0; i < documents.size(); ++i) {
    if (!Generate(documents[i], &targets[i], error)) return false;
  }
  for (Target& target : targets) {
    if (!Finish(&target, error)) return false;
  }
  // No signal may leave some documents renamed and others not.
  const CleanupSignalBlocker blocker;
  for (Target& target : targets) {
    if (target.tempPath.empty()) continue;
    if (::rename(target.tempPath.c_str(), target.finalPath.c_str()) != 0) {
      *error = Reason(target.name, "write", errno);
      return false;
    }
    UnregisterTempFile(target.slot);
    target.tempPath.clear();
    target.slot = -1;
  }
  return true;
}

}  // namespace cmd
