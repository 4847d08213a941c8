"""One table of output targets against every writer of the project: the
treeout command (--pmml), the scikit-learn converter (treeout-sklearn) and
the rpart converter (rpart_to_treeout through Rscript). Each writes its
output to each target; the exit status, the message and what the target
is afterwards must be the same for all three.

Usage: test_output_targets.py --treeout BIN --model MODEL.json --rscript RSCRIPT
(run by the virtual environment's interpreter, which has treeout-sklearn;
R_LIBS names the library holding rpart2treeout). The rows that plant a link
of another user need root and the user nobody; they are skipped otherwise.
"""

import argparse
import os
import pwd
import stat
import subprocess
import sys
import tempfile
import threading

PLANTED = "a link of another user in a sticky world-writable folder"

R_WRITER = ("suppressMessages(library(rpart)); library(rpart2treeout); "
            "fit <- rpart(Kyphosis ~ Age + Number + Start, data = kyphosis); "
            "rpart_to_treeout(fit, commandArgs(TRUE)[1])")


def writers(args, folder):
    """name -> a function of the target giving the command line."""
    import joblib
    import numpy as np
    from sklearn.tree import DecisionTreeClassifier
    X = np.array([[0.0, 1.0], [1.0, 0.0], [2.0, 1.0], [3.0, 0.0]])
    estimator = os.path.join(folder, "estimator.joblib")
    joblib.dump(DecisionTreeClassifier(random_state=0).fit(X, [0, 0, 1, 1]), estimator)
    sklearn = os.path.join(os.path.dirname(sys.executable), "treeout-sklearn")
    return {
        "treeout": lambda t: [args.treeout, "--pmml", t, args.model],
        "treeout-sklearn": lambda t: [sklearn, estimator, t],
        "rpart_to_treeout": lambda t: [args.rscript, "--vanilla", "-e", R_WRITER, t],
    }


def nobody():
    try:
        return pwd.getpwnam("nobody").pw_uid
    except KeyError:
        return None


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def sticky_folder(d, owner=0):
    stk = os.path.join(d, "stk")
    os.mkdir(stk)
    os.chmod(stk, 0o1777)
    os.chown(stk, owner, -1)
    return stk


class Case:
    def __init__(self, label, make, status, message, after, needs_nobody=False, run=None):
        self.label, self.make, self.status, self.message = label, make, status, message
        self.after, self.needs_nobody, self.run = after, needs_nobody, run


def cases(check):
    """The rows. make(d) prepares folder d and returns the target; after(d,
    target, ref, result) checks it; run, when set, runs the writer itself."""
    def new_file(d):
        return os.path.join(d, "out")

    def new_after(d, t, ref, r):
        check(read(t) == ref, "the new file holds the output")
        check(stat.S_IMODE(os.stat(t).st_mode) == 0o644, "the umask's mode")

    def existing(d):
        t = os.path.join(d, "out")
        write(t, b"old")
        os.chmod(t, 0o640)
        return t

    def existing_after(d, t, ref, r):
        check(read(t) == ref, "the file holds the output")
        check(stat.S_IMODE(os.stat(t).st_mode) == 0o640, "its mode is kept")

    def read_only(d):
        t = existing(d)
        os.chmod(t, 0o444)
        return t

    def untouched(d, t, ref, r):
        check(read(t) == b"old", "the file is as it was")

    def folder(d):
        t = os.path.join(d, "out")
        os.mkdir(t)
        return t

    def folder_after(d, t, ref, r):
        check(os.path.isdir(t) and not os.listdir(t), "the folder is as it was")

    def fifo(d):
        t = os.path.join(d, "pipe")
        os.mkfifo(t)
        return t

    def run_fifo(command, t):
        got = []
        reader = threading.Thread(target=lambda: got.append(read(t)))
        reader.start()
        result = subprocess.run(command, capture_output=True, stdin=subprocess.DEVNULL)
        if reader.is_alive():  # the writer never opened it: let the reader go
            os.close(os.open(t, os.O_WRONLY | os.O_NONBLOCK))
        reader.join()
        result.piped = got[0] if got else b""
        return result

    def fifo_after(d, t, ref, r):
        check(r.piped == ref, "the reader got the output")
        check(stat.S_ISFIFO(os.lstat(t).st_mode), "the FIFO is still a FIFO")

    def null_device(d):
        if os.geteuid() != 0:
            return None
        t = os.path.join(d, "null")
        os.mknod(t, stat.S_IFCHR | 0o666, os.makedev(1, 3))
        try:  # a folder on a "nodev" mount cannot open it
            os.close(os.open(t, os.O_WRONLY))
        except OSError:
            return None
        return t

    def null_after(d, t, ref, r):
        check(stat.S_ISCHR(os.lstat(t).st_mode), "the device is still a device")

    def run_appending(command, t):
        with open("log", "ab") as out:  # in the row's folder
            result = subprocess.run(command, stdout=out, stderr=subprocess.PIPE,
                                    stdin=subprocess.DEVNULL)
        result.stdout = b""
        return result

    def appending(d):
        write(os.path.join(d, "log"), b"header\n")
        return "/dev/stdout"

    def appending_after(d, t, ref, r):
        check(read(os.path.join(d, "log")) == b"header\n" + ref,
              "the output is appended to the log")

    def dash(d):
        return "-"

    def dash_after(d, t, ref, r):
        check(r.stdout == ref, "standard output has the output")
        check(not os.path.exists(os.path.join(d, "-")), "no file named -")

    def link(d):
        os.mkdir(os.path.join(d, "real"))
        write(os.path.join(d, "real", "out"), b"old")
        t = os.path.join(d, "link")
        os.symlink("real/out", t)
        return t

    def link_after(d, t, ref, r):
        check(os.readlink(t) == "real/out", "the link stays")
        check(read(os.path.join(d, "real", "out")) == ref, "its target has the output")

    def victim(d):
        v = os.path.join(d, "victim")
        write(v, b"old")
        return v

    def planted(d):
        victim(d)
        t = os.path.join(sticky_folder(d), "out")
        os.symlink("../victim", t)
        os.lchown(t, nobody(), -1)
        return t

    def planted_after(d, t, ref, r):
        check(read(os.path.join(d, "victim")) == b"old", "the victim is as it was")
        check(os.path.islink(t), "the link stays")

    def planted_folder(d):
        os.mkdir(os.path.join(d, "real"))
        stk = sticky_folder(d)
        os.symlink("../real", os.path.join(stk, "sub"))
        os.lchown(os.path.join(stk, "sub"), nobody(), -1)
        return os.path.join(stk, "sub", "out")

    def planted_folder_after(d, t, ref, r):
        check(os.listdir(os.path.join(d, "real")) == [], "nothing is written through it")

    def folder_owners_link(d):
        victim(d)
        t = os.path.join(sticky_folder(d, owner=nobody()), "out")
        os.symlink("../victim", t)
        os.lchown(t, nobody(), -1)
        return t

    def followed_after(d, t, ref, r):
        check(read(os.path.join(d, "victim")) == ref, "the link is followed")

    return [
        Case("-", dash, 0, "", dash_after),
        Case("new file", new_file, 0, "", new_after),
        Case("regular file of mode 0640", existing, 0, "", existing_after),
        Case("read-only file", read_only, 1, "{t}: cannot write: Permission denied", untouched),
        Case("folder", folder, 1, "{t}: cannot write: Is a directory", folder_after),
        Case("FIFO", fifo, 0, "", fifo_after, run=run_fifo),
        Case("a device standing for /dev/null", null_device, 0, "", null_after),
        Case("/dev/stdout opened with >>", appending, 0, "", appending_after,
             run=run_appending),
        Case("a link", link, 0, "", link_after),
        Case("a planted link in a sticky folder", planted, 1,
             "{t}: cannot follow " + PLANTED, planted_after, needs_nobody=True),
        Case("a planted link to a folder in a sticky folder", planted_folder, 1,
             "{t}: cannot follow {d}/stk/sub, " + PLANTED, planted_folder_after,
             needs_nobody=True),
        Case("a link of the sticky folder's owner", folder_owners_link, 0, "",
             followed_after, needs_nobody=True),
    ]


def temp_files(d):
    found = []
    for root, dirs, files in os.walk(d):
        found += [os.path.join(root, n) for n in dirs + files if n.startswith(".")]
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--treeout", required=True)
    parser.add_argument("--model", required=True)
    parser.add_argument("--rscript", required=True)
    args = parser.parse_args()
    os.umask(0o022)
    failures = []
    with tempfile.TemporaryDirectory() as top:
        os.chmod(top, 0o755)  # the user nobody passes through it
        commands = writers(args, top)
        for name, command in commands.items():
            # In the temporary folder: a writer that makes a file named "-"
            # leaves it there.
            reference = subprocess.run(command("-"), capture_output=True,
                                       stdin=subprocess.DEVNULL, cwd=top)
            if reference.returncode != 0 or not reference.stdout:
                failures.append(f"{name} -: exit {reference.returncode}: "
                                f"{reference.stderr.decode(errors='replace')}")
                continue
            for index, case in enumerate(cases(None)):
                where = f"{name}, {case.label}"
                if case.needs_nobody and (os.geteuid() != 0 or nobody() is None):
                    print(f"skipped {where}: needs root and the user nobody")
                    continue
                d = os.path.join(top, f"{name}-{index}")
                os.mkdir(d)
                problems = []

                def check(ok, what):
                    if not ok:
                        problems.append(what)

                case = cases(check)[index]
                target = case.make(d)
                if target is None:
                    print(f"skipped {where}: cannot be set up here")
                    continue
                run = case.run or (lambda c, t: subprocess.run(
                    c, capture_output=True, stdin=subprocess.DEVNULL))
                saved = os.getcwd()
                os.chdir(d)
                try:
                    result = run(command(target), target)
                finally:
                    os.chdir(saved)
                err = result.stderr.decode(errors="replace")
                check(result.returncode == case.status,
                      f"exit {result.returncode}, not {case.status}")
                message = case.message.format(t=target, d=d)
                if message:
                    check(message in err, f"no message {message!r}")
                    check(err.count("\n") <= 2, "more than one message line")
                elif case.run is None and case.label != "-":
                    check(result.stdout == b"", "nothing on standard output")
                try:
                    case.after(d, target, reference.stdout, result)
                except OSError as e:
                    check(False, f"the target cannot be examined: {e}")
                check(temp_files(d) == [], f"temporary files left: {temp_files(d)}")
                if problems:
                    failures.append(f"{where}: {'; '.join(problems)}\n  stderr: {err}")
                else:
                    print(f"ok {where}")
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
