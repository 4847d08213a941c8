// The document writer of the command: target kinds, temporary files beside
// regular targets, and the all-or-none move into place at the end.
//
// The steps: every target is resolved (before any file of ours is opened,
// so that a descriptor a target names is one the command was given), then
// checked and opened; the documents are made; the files are finished; and
// with the cleanup signals held back, every move is checked and then done,
// each old file kept under a second name until the last move succeeded.
#include "cmd/output/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <new>
#include <streambuf>
#include <string_view>
#include <utility>

#include "cmd/output/iconv_transcoder.h"
#include "cmd/output/output_targets.h"
#include "cmd/output/standard_streams.h"
#include "cmd/output/temp_file_cleanup.h"

namespace cmd {
namespace {

// The temporary name is ".", the target's name and ".XXXXXX".
constexpr std::size_t kTempNameExtra = 8;
constexpr std::size_t kFallbackNameMax = 255;
constexpr std::size_t kWriteBufferSize = 64 * 1024;
constexpr int kSpareNameTries = 100;

int (*replaceFault)(const char* step, const std::string& path) = nullptr;

// The errno a test makes `step` on `path` fail with, or 0.
int Fault(const char* step, const std::string& path) {
  return replaceFault != nullptr ? replaceFault(step, path) : 0;
}

// rename(), and renameat2() exchanging the two names, as tests may fail
// them.
int Rename(const char* step, const std::string& from, const std::string& to) {
  if (const int code = Fault(step, to)) {
    errno = code;
    return -1;
  }
  return ::rename(from.c_str(), to.c_str());
}

int Exchange(const std::string& from, const std::string& to) {
  if (const int code = Fault("exchange", to)) {
    errno = code;
    return -1;
  }
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
                     RENAME_EXCHANGE);
}

// Makes `*error` the concatenation of `parts` within the room reserved for
// it, so that no message needs memory: a longer one is cut.
void SetError(std::string* error,
              std::initializer_list<std::string_view> parts) {
  error->clear();
  for (const std::string_view part : parts) {
    error->append(part.substr(0, error->capacity() - error->size()));
  }
}

void SetReason(std::string* error, std::string_view label, const char* what,
               int code) {
  SetError(error, {label, ": cannot ", what, ": ", std::strerror(code)});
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

// A stream buffer that writes to a file descriptor, through a transcoder
// when it has one, and keeps the first write error; after an error every
// further write fails. What it holds is written by Finish, not by the
// destructor.
class FdStreamBuf : public std::streambuf, public ByteSink {
 public:
  // `buffer` (of `size` bytes) and `transcoder` (may be null) are
  // borrowed.
  FdStreamBuf(int fd, char* buffer, std::size_t size,
              IconvTranscoder* transcoder)
      : fd_(fd), buffer_(buffer), size_(size), transcoder_(transcoder) {
    setp(buffer_, buffer_ + size_);
  }
  FdStreamBuf(const FdStreamBuf&) = delete;
  FdStreamBuf& operator=(const FdStreamBuf&) = delete;

  // The errno of the first failed write, or 0.
  int error() const { return error_; }

  // Writes everything still held. False when a write failed.
  bool Finish() {
    Drain();
    if (transcoder_ != nullptr) transcoder_->Finish(*this);
    return error_ == 0;
  }

  void Write(const char* data, std::size_t size) override {
    if (error_ == 0) WriteAll(fd_, data, size, &error_);
  }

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
    Pass(data, static_cast<std::size_t>(size));
    return error_ == 0 ? size : 0;
  }

  int sync() override { return Drain() ? 0 : -1; }

 private:
  void Pass(const char* data, std::size_t size) {
    if (transcoder_ != nullptr) {
      transcoder_->Convert({data, size}, *this);
    } else {
      Write(data, size);
    }
  }

  bool Drain() {
    if (error_ != 0) return false;
    const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_, buffer_ + size_);
    Pass(buffer_, size);
    return error_ == 0;
  }

  const int fd_;
  char* const buffer_;  // borrowed
  const std::size_t size_;
  IconvTranscoder* const transcoder_;  // borrowed, may be null
  int error_ = 0;
};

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

// Whether the sticky-folder rule lets the effective user replace the
// existing file `info` at `path`: in a folder with the sticky bit only the
// owner of the file or of the folder (or root) may.
bool StickyRuleAllows(const std::string& path, const struct stat& info) {
  struct stat folder;
  if (::stat(SplitPath(path).first.c_str(), &folder) != 0) return true;
  if ((folder.st_mode & S_ISVTX) == 0) return true;
  const uid_t user = ::geteuid();
  return user == 0 || user == folder.st_uid || user == info.st_uid;
}

constexpr char kPlantedLink[] =
    " of another user in a sticky world-writable folder";

constexpr char kStickyRefusal[] =
    ": cannot replace a file of another user in a sticky folder";

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// How a target's file was moved into place, for putting it back.
enum class Moved {
  kNot,
  kCreated,    // there was no file
  kKept,       // the old file is at oldPath
  kOverwrote,  // the old file could not be kept
};

// One target being written.
struct Target {
  std::string label;  // for messages
  ResolvedTarget resolved;
  std::string tempPath;   // set while a temporary file of ours exists
  std::string sparePath;  // a name of the temporary's length for a link
  std::string oldPath;    // while moving: the old file's second name
  int slot = -1;          // the temporary file's cleanup slot
  int fd = -1;
  bool ownsFd = false;  // false for a descriptor of the caller
  Moved moved = Moved::kNot;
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

 private:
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

  std::vector<Target> targets_;
};

// Resolves one target and checks what can be checked without opening it.
bool CheckTarget(const std::string& name, Target* target, std::string* error) {
  target->label = TargetLabel(name);
  int code = 0;
  if (!ResolveTarget(name, &target->resolved, &code)) {
    const std::string& link = target->resolved.refusedLink;
    if (link.empty()) {
      SetReason(error, target->label, "write", code);
    } else if (link == name) {
      SetError(error, {target->label, ": cannot follow a link", kPlantedLink});
    } else {
      SetError(error, {target->label, ": cannot follow ", TargetLabel(link),
                       ", a link", kPlantedLink});
    }
    return false;
  }
  const ResolvedTarget& resolved = target->resolved;
  if (resolved.kind == TargetKind::kDescriptor) {
    const int fd = resolved.descriptor;
    if (WasClosedAtStart(fd)) {
      SetError(error, {StandardStreamName(fd), " is closed"});
      return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY) {
      SetReason(error, target->label, "write", EBADF);
      return false;
    }
    return true;
  }
  if (resolved.kind == TargetKind::kInPlace) return true;
  if ((resolved.exists && S_ISDIR(resolved.info.st_mode)) ||
      SplitPath(resolved.path).second.empty()) {
    SetReason(error, target->label, "write", EISDIR);
    return false;
  }
  if (!resolved.exists) return true;
  if (!MayWrite(resolved.path, resolved.info, &code)) {
    SetReason(error, target->label, "write", code);
    return false;
  }
  if (!StickyRuleAllows(resolved.path, resolved.info)) {
    SetError(error, {target->label, kStickyRefusal});
    return false;
  }
  return true;
}

bool OpenTemp(Target* target, std::string* error) {
  std::string temp = TempPattern(target->resolved.path);
  target->sparePath = temp;
  const CleanupSignalBlocker blocker;
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    SetReason(error, target->label, "create a temporary file", errno);
    return false;
  }
  target->fd = fd;
  target->ownsFd = true;
  target->tempPath = std::move(temp);
  target->slot = RegisterTempFile(target->tempPath);
  if (target->slot < 0) {
    SetReason(error, target->label, "create a temporary file", ENAMETOOLONG);
    return false;
  }
  return true;
}

// Opens what a checked target writes to.
bool OpenTarget(Target* target, std::string* error) {
  switch (target->resolved.kind) {
    case TargetKind::kDescriptor:
      target->fd = target->resolved.descriptor;
      // What the process printed before goes first.
      if (target->fd == STDOUT_FILENO) std::fflush(stdout);
      return true;
    case TargetKind::kInPlace:
      target->fd = ::open(target->resolved.path.c_str(),
                          O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (target->fd < 0) {
        SetReason(error, target->label, "write", errno);
        return false;
      }
      target->ownsFd = true;
      return true;
    case TargetKind::kFile:
      return OpenTemp(target, error);
  }
  return false;
}

bool Generate(const OutputDocument& document, Target* target, char* buffer,
              std::string* error) {
  FdStreamBuf stream(target->fd, buffer, kWriteBufferSize, document.transcoder);
  std::ostream out(&stream);
  std::string reason;
  bool made = false;
  try {
    if (document.transcoder != nullptr) document.transcoder->Begin(stream);
    made = document.generate(out, &reason);
  } catch (const std::bad_alloc&) {
    SetError(error, {target->label, ": cannot write: memory ran out"});
    return false;
  }
  if (!made) {
    SetError(error, {target->label, ": ", reason});
    return false;
  }
  if (!stream.Finish() || !out) {
    SetReason(error, target->label, "write",
              stream.error() != 0 ? stream.error() : EIO);
    return false;
  }
  return true;
}

// Gives a finished temporary file the old file's owner and mode, and
// makes it durable; or closes a file written in place.
bool Finish(Target* target, std::string* error) {
  if (!target->ownsFd) return true;
  int code = 0;
  if (!target->tempPath.empty()) {
    mode_t mode = NewFileMode();
    const ResolvedTarget& resolved = target->resolved;
    if (resolved.exists) {
      const struct stat& old = resolved.info;
      // Best effort: only root may give a file away; a user may still set
      // a group of their own.
      if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        if (::fchown(target->fd, old.st_uid, old.st_gid) != 0) {
          (void)::fchown(target->fd, static_cast<uid_t>(-1), old.st_gid);
        }
      }
      // A setuid or setgid bit was granted to the old contents, not to ours.
      mode = old.st_mode & 07777 & ~(S_ISUID | S_ISGID);
    }
    if (::fchmod(target->fd, mode) != 0 || ::fsync(target->fd) != 0) {
      code = errno;
    }
  }
  const int fd = target->fd;
  target->fd = -1;
  target->ownsFd = false;
  if (::close(fd) != 0 && code == 0) code = errno;
  if (code != 0) {
    SetReason(error, target->label, "write", code);
    return false;
  }
  return true;
}

// A second name for the file at the target's path, in sparePath (filled in
// place, so nothing is allocated). False when the file system refuses.
bool LinkSpare(Target* target) {
  std::string& spare = target->sparePath;
  const std::size_t suffix = spare.size() - 6;
  static unsigned counter = 0;
  unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u ^
                  static_cast<unsigned>(std::time(nullptr));
  constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < kSpareNameTries; ++attempt) {
    unsigned value = seed + 7919u * ++counter;
    for (std::size_t i = 0; i < 6; ++i) {
      spare[suffix + i] = kLetters[value % 62];
      value = value / 62 + 0x9E3779B9u * static_cast<unsigned>(i + 1);
    }
    if (::link(target->resolved.path.c_str(), spare.c_str()) == 0) {
      return true;
    }
    if (errno != EEXIST) return false;
    seed = seed * 1103515245u + 12345u;
  }
  return false;
}

// Moves the target's temporary file into place, keeping the old file under
// a second name (oldPath); 0 or the errno of the failure.
int MoveIntoPlace(Target* target) {
  const std::string& path = target->resolved.path;
  struct stat now;
  if (::lstat(path.c_str(), &now) != 0) {
    if (errno != ENOENT) return errno;
    if (Rename("rename", target->tempPath, path) != 0) return errno;
    target->moved = Moved::kCreated;
  } else if (Exchange(target->tempPath, path) == 0) {
    // The temporary name holds the old file now.
    target->oldPath.swap(target->tempPath);
    target->moved = Moved::kKept;
  } else {
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
      return errno;
    }
    // A file system that cannot exchange: a link to the old file first.
    const bool kept = LinkSpare(target);
    if (Rename("rename", target->tempPath, path) != 0) {
      const int code = errno;
      if (kept) ::unlink(target->sparePath.c_str());
      return code;
    }
    if (kept) target->oldPath.swap(target->sparePath);
    target->moved = kept ? Moved::kKept : Moved::kOverwrote;
  }
  UnregisterTempFile(target->slot);
  target->slot = -1;
  target->tempPath.clear();
  return 0;
}

// Undoes the moves of targets[0, count); returns the label of one that
// could not be put back, or null.
const std::string* PutBack(std::vector<Target>& targets, std::size_t count) {
  const std::string* lost = nullptr;
  for (std::size_t i = count; i-- > 0;) {
    Target& target = targets[i];
    const char* const path = target.resolved.path.c_str();
    switch (target.moved) {
      case Moved::kNot:
        break;
      case Moved::kCreated:
        ::unlink(path);
        break;
      case Moved::kKept:
        if (Rename("restore", target.oldPath, target.resolved.path) == 0) {
          target.oldPath.clear();
        } else {
          lost = &target.label;
        }
        break;
      case Moved::kOverwrote:
        lost = &target.label;
        break;
    }
    target.moved = Moved::kNot;
  }
  return lost;
}

// Checks that every move can happen, then makes them all, or puts back
// the ones made when one fails.
bool Commit(std::vector<Target>& targets, std::string* error) {
  // No signal may leave some documents moved and others not.
  const CleanupSignalBlocker blocker;
  for (const Target& target : targets) {
    if (target.tempPath.empty()) continue;
    struct stat now;
    if (::lstat(target.resolved.path.c_str(), &now) != 0) continue;
    if (S_ISDIR(now.st_mode)) {
      SetReason(error, target.label, "write", EISDIR);
      return false;
    }
    if (!StickyRuleAllows(target.resolved.path, now)) {
      SetError(error, {target.label, kStickyRefusal});
      return false;
    }
  }
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (targets[i].tempPath.empty()) continue;
    const int code = MoveIntoPlace(&targets[i]);
    if (code == 0) continue;
    SetReason(error, targets[i].label, "write", code);
    if (const std::string* lost = PutBack(targets, i)) {
      // The old contents are still in a hidden file beside it.
      SetError(error,
               {targets[i].label, ": cannot write: ", std::strerror(code), "; ",
                *lost, " was replaced and could not be put back"});
    }
    return false;
  }
  for (Target& target : targets) {
    if (!target.oldPath.empty()) ::unlink(target.oldPath.c_str());
    target.oldPath.clear();
  }
  return true;
}

bool WriteTargets(const std::vector<OutputDocument>& documents,
                  std::vector<Target>& targets, std::string* error) {
  targets.resize(documents.size());
  // Every target is resolved before any file is opened, and opened before
  // any document is made, so that one that cannot be written fails the run
  // before anything is written.
  for (std::size_t i = 0; i < documents.size(); ++i) {
    if (!CheckTarget(documents[i].target, &targets[i], error)) return false;
  }
  for (Target& target : targets) {
    if (!OpenTarget(&target, error)) return false;
  }
  const std::unique_ptr<char[]> buffer(new char[kWriteBufferSize]);
  for (std::size_t i = 0; i < documents.size(); ++i) {
    if (!Generate(documents[i], &targets[i], buffer.get(), error)) {
      return false;
    }
  }
  for (Target& target : targets) {
    if (!Finish(&target, error)) return false;
  }
  return Commit(targets, error);
}

}  // namespace

bool WriteOutputFiles(const std::vector<OutputDocument>& documents,
                      std::string* error) {
  error->reserve(kMessageCapacity);
  InstallTempFileCleanup();
  TargetSet set;
  try {
    return WriteTargets(documents, set.targets(), error);
  } catch (const std::bad_alloc&) {
    SetError(error, {"cannot write the documents: memory ran out"});
    return false;
  }
}

void SetReplaceFaultForTesting(int (*fault)(const char* step,
                                            const std::string& path)) {
  replaceFault = fault;
}

}  // namespace cmd
