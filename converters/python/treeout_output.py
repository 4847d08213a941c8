"""Writes an output of the converters' commands as the treeout command
writes its documents, so that every output of the project follows one rule:

- "-" is standard output, and a path that names one of the process's
  descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N) is written through
  that descriptor where it stands (appending where it was opened to
  append); it is never replaced. One not open for writing is refused;
- an existing target that is not a regular file or a folder (a device, a
  FIFO, a socket) is opened and written in place, never replaced;
- a symlink is followed to its final target; the link stays a link. A link
  in a sticky world-writable folder (such as /tmp) is followed only when
  the effective user or the folder's owner owns it, wherever it stands on
  the way (the kernel's protected_symlinks rule, whatever the system sets);
- a regular file, new or existing, is written into a temporary file beside
  it and renamed into place once every byte is written, so that a failure
  leaves the old file as it was. It keeps its owner (where the user may set
  it) and its mode less a setuid or setgid bit; a new one gets the umask's;
- a folder is refused, and so is an existing file the effective user may
  not write or that has no write bit at all (root included), and a file of
  another user in a sticky folder.

A target that cannot be written raises TargetError, an OSError whose text is
the line the command prints ("out.json: cannot write: Permission denied").
"""

import errno
import fcntl
import os
import stat
import sys

__all__ = ["TargetError", "write_output", "target_label"]

# Link hops followed before a target counts as a loop, as the kernel does.
_MAX_SYMLINK_HOPS = 40
_PLANTED_LINK = " of another user in a sticky world-writable folder"


class TargetError(OSError):
    """A target that cannot be written; str() is the whole message."""

    def __init__(self, code, line):
        super().__init__(code, line)
        self.line = line

    def __str__(self):
        return self.line


def target_label(target):
    """The target as messages name it: "standard output" for "-", else the
    path with control characters and stray bytes escaped."""
    if target == "-":
        return "standard output"
    out = []
    for ch in os.fsdecode(target):
        code = ord(ch)
        if 0xDC80 <= code <= 0xDCFF:  # a byte that is not UTF-8
            out.append(f"\\x{code - 0xDC00:02X}")
        elif code < 0x20 or 0x7F <= code < 0xA0:
            out.append(f"\\u{code:04x}")
        elif ch == "\\":
            out.append("\\\\")
        else:
            out.append(ch)
    return "".join(out)


def _fail(label, code, what="write"):
    raise TargetError(code, f"{label}: cannot {what}: {os.strerror(code)}")


def _split(path):
    slash = path.rfind("/")
    if slash < 0:
        return ".", path
    return path[:slash] if slash > 0 else "/", path[slash + 1:]


def _descriptor_folder(folder):
    if folder in ("/dev/fd", "/proc/self/fd", "/proc/thread-self/fd",
                  f"/proc/{os.getpid()}/fd"):
        return True
    try:
        info = os.stat(folder)
        own = os.stat("/proc/self/fd")
    except OSError:
        return False
    return (info.st_dev, info.st_ino) == (own.st_dev, own.st_ino)


def _descriptor_named_by(path):
    """The descriptor `path` names without following it, or None."""
    standard = {"/dev/stdin": 0, "/dev/stdout": 1, "/dev/stderr": 2}
    if path in standard:
        return standard[path]
    folder, name = _split(path)
    if not name.isdigit() or len(name) > 9 or not name.isascii():
        return None
    return int(name) if _descriptor_folder(folder) else None


def _may_follow(folder, link):
    """The kernel's rule for a link in a sticky world-writable folder."""
    try:
        info = os.stat(folder or ".")
    except OSError:
        return False
    shared = stat.S_ISVTX | stat.S_IWOTH
    if info.st_mode & shared != shared:
        return True
    return link.st_uid in (os.geteuid(), info.st_uid)


def _read_link(path):
    target = os.readlink(path)
    slash = path.rfind("/")
    if target.startswith("/") or slash < 0:
        return target
    return path[:slash + 1] + target


def _parent(prefix):
    if prefix == "":
        return ".."
    if prefix == "/":
        return prefix
    slash = prefix.rfind("/")
    last = prefix[slash + 1:]
    if last == "..":
        return prefix + "/.."
    if slash < 0:
        return ""
    return prefix[:slash] if slash > 0 else "/"


def _join(prefix, name):
    if prefix == "":
        return name
    return prefix + name if prefix.endswith("/") else prefix + "/" + name


def _refused_link_in_folders(path):
    """A link _may_follow refuses on the way through the folders of path,
    or None. A walk that cannot go on ends without one: opening the path
    fails there as well."""
    folder = _split(path)[0]
    pending = [n for n in folder.split("/") if n][::-1]
    prefix = "/" if folder.startswith("/") else ""
    hops = 0
    while pending:
        name = pending.pop()
        if name == ".":
            continue
        if name == "..":
            prefix = _parent(prefix)
            continue
        candidate = _join(prefix, name)
        try:
            info = os.lstat(candidate)
        except OSError:
            return None
        if not stat.S_ISLNK(info.st_mode):
            prefix = candidate
            continue
        if not _may_follow(prefix, info):
            return candidate
        hops += 1
        if hops > _MAX_SYMLINK_HOPS:
            return None
        try:
            target = _read_link(candidate)
        except OSError:
            return None
        prefix = "/" if target.startswith("/") else ""
        pending.extend([n for n in target.split("/") if n][::-1])
    return None


def _refuse_link(label, target, link):
    if link == target:
        line = f"{label}: cannot follow a link{_PLANTED_LINK}"
    else:
        line = f"{label}: cannot follow {target_label(link)}, a link{_PLANTED_LINK}"
    raise TargetError(errno.EACCES, line)


def _resolve(target, label):
    """("descriptor", fd, None), ("in place", path, None) or
    ("file", path, lstat or None)."""
    if target == "-":
        return "descriptor", 1, None
    current = target
    for _ in range(_MAX_SYMLINK_HOPS + 1):
        link = _refused_link_in_folders(current)
        if link is not None:
            _refuse_link(label, target, link)
        fd = _descriptor_named_by(current)
        if fd is not None:
            return "descriptor", fd, None
        try:
            info = os.lstat(current)
        except FileNotFoundError:
            # Links of the kernel (another process's descriptors) may point
            # to what no path names ("pipe:[...]") and still open.
            if current != target and os.path.exists(target):
                return "in place", target, None
            return "file", current, None
        except OSError as e:
            _fail(label, e.errno)
        if not stat.S_ISLNK(info.st_mode):
            if stat.S_ISREG(info.st_mode) or stat.S_ISDIR(info.st_mode):
                return "file", current, info
            return "in place", current, None
        if not _may_follow(_split(current)[0], info):
            _refuse_link(label, target, current)
        try:
            current = _read_link(current)
        except OSError as e:
            _fail(label, e.errno)
    _fail(label, errno.ELOOP)


def _write_all(fd, data, label):
    view = memoryview(data)
    while view:
        try:
            n = os.write(fd, view)
        except InterruptedError:
            continue
        except OSError as e:
            _fail(label, e.errno)
        view = view[n:]


def _write_descriptor(fd, data, label):
    try:
        flags = fcntl.fcntl(fd, fcntl.F_GETFL)
    except OSError:
        _fail(label, errno.EBADF)
    if flags & os.O_ACCMODE == os.O_RDONLY:
        _fail(label, errno.EBADF)
    # What the process printed before goes first.
    for stream in (sys.stdout, sys.stderr):
        try:
            if stream is not None and stream.fileno() == fd:
                stream.flush()
        except (OSError, ValueError):
            pass
    _write_all(fd, data, label)


def _write_in_place(path, data, label):
    try:
        fd = os.open(path, os.O_WRONLY | os.O_NOCTTY | os.O_CLOEXEC)
    except OSError as e:
        _fail(label, e.errno)
    try:
        _write_all(fd, data, label)
    finally:
        os.close(fd)


def _sticky_allows(path, info):
    """Whether the effective user may replace the file `info` at path: in
    a sticky folder only its owner, the folder's owner or root may."""
    try:
        folder = os.stat(_split(path)[0])
    except OSError:
        return True
    if not folder.st_mode & stat.S_ISVTX:
        return True
    user = os.geteuid()
    return user in (0, folder.st_uid, info.st_uid)


def _refuse_sticky(label):
    raise TargetError(errno.EPERM, f"{label}: cannot replace a file of "
                                   "another user in a sticky folder")


def _check_file(path, info, label):
    if (info is not None and stat.S_ISDIR(info.st_mode)) or not _split(path)[1]:
        _fail(label, errno.EISDIR)
    if info is None:
        return
    if not os.access(path, os.W_OK, effective_ids=os.access in os.supports_effective_ids):
        _fail(label, errno.EACCES)
    # Root passes every access check; whoever made the file read-only meant it.
    if os.geteuid() == 0 and info.st_mode & 0o222 == 0:
        _fail(label, errno.EACCES)
    if not _sticky_allows(path, info):
        _refuse_sticky(label)


def _temp_name(path):
    folder, base = _split(path)
    try:
        name_max = os.pathconf(folder, "PC_NAME_MAX")
    except (OSError, ValueError):
        name_max = 255
    stem = os.fsencode(base)
    keep = max(name_max - 10, 0)  # "." + stem + "." + 8 letters
    if len(stem) > keep:
        while keep > 0 and stem[keep] & 0xC0 == 0x80:
            keep -= 1
        stem = stem[:keep]
    return folder, "." + os.fsdecode(stem) + "."


def _replace_file(path, info, data, label):
    import tempfile
    folder, prefix = _temp_name(path)
    try:
        fd, temp = tempfile.mkstemp(prefix=prefix, dir=folder)
    except OSError as e:
        _fail(label, e.errno, "create a temporary file")
    try:
        try:
            _write_all(fd, data, label)
            if info is not None:
                mode = stat.S_IMODE(info.st_mode) & ~(stat.S_ISUID | stat.S_ISGID)
                if (info.st_uid, info.st_gid) != (os.geteuid(), os.getegid()):
                    # Best effort: only root may give a file away.
                    try:
                        os.fchown(fd, info.st_uid, info.st_gid)
                    except OSError:
                        try:
                            os.fchown(fd, -1, info.st_gid)
                        except OSError:
                            pass
            else:
                mask = os.umask(0)
                os.umask(mask)
                mode = 0o666 & ~mask
            os.fchmod(fd, mode)
            os.fsync(fd)
        finally:
            os.close(fd)
        try:
            now = os.lstat(path)
        except FileNotFoundError:
            now = None
        except OSError as e:
            _fail(label, e.errno)
        if now is not None and stat.S_ISDIR(now.st_mode):
            _fail(label, errno.EISDIR)
        if now is not None and not _sticky_allows(path, now):
            _refuse_sticky(label)
        try:
            os.rename(temp, path)
        except OSError as e:
            _fail(label, e.errno)
        temp = None
    except TargetError:
        raise
    except OSError as e:
        _fail(label, e.errno)
    finally:
        if temp is not None:
            try:
                os.unlink(temp)
            except OSError:
                pass


def write_output(data, target):
    """Writes data (bytes, or str as UTF-8) to target by the rule above.
    Raises TargetError when it cannot; a regular target is then as it was."""
    if isinstance(data, str):
        data = data.encode("utf-8")
    target = os.fsdecode(os.fspath(target))
    label = target_label(target)
    kind, where, info = _resolve(target, label)
    if kind == "descriptor":
        _write_descriptor(where, data, label)
    elif kind == "in place":
        _write_in_place(where, data, label)
    else:
        _check_file(where, info, label)
        _replace_file(where, info, data, label)
