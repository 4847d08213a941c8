// The treeout command: loads a model file and writes its documents.
//
//   treeout [OPTIONS] MODEL
//
// main() parses the arguments; each action is a function that returns
// success. Exit status 0 on success, 2 for a usage error or a model that
// does not load, 1 when writing fails. The command never sets the process
// locale from the environment: it reads UTF-8 model files and hands the
// library UTF-8 text, so the documents do not depend on the locale.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/kn_version.h"
#include "host/model_loader.h"
#include "treeout/xml_output_adapter.h"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitWriteFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char kUsage[] =
    "usage: treeout [OPTIONS] MODEL\n"
    "\n"
    "Reads MODEL, a treeout model file (\"-\" for standard input), and writes\n"
    "its documents.\n"
    "\n"
    "options:\n"
    "  --xml FILE   write the Tree XML document to FILE (\"-\": standard "
    "output)\n"
    "  --check      load and check the model, write nothing\n"
    "  -h, --help   show this help and exit\n"
    "  --version    print the library's version and exit\n"
    "\n"
    "Options may stand before or after MODEL; --opt=value is --opt value.\n"
    "Exit status: 0 success, 1 writing failed, 2 usage error or a model that\n"
    "does not load.\n";

void Usage(std::FILE* out) { std::fputs(kUsage, out); }

// What the command line asks for.
struct Options {
  std::string model;    // empty until given
  std::string xmlFile;  // empty when not asked for
  bool check = false;
  bool help = false;
  bool version = false;
};

bool UsageError(const std::string& message) {
  std::fprintf(stderr, "treeout: %s\n", message.c_str());
  Usage(stderr);
  return false;
}

// Fills `options` from argv; false after reporting a usage error.
bool ParseArguments(int argc, char** argv, Options* options) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (!isOption) {
      if (!options->model.empty()) {
        return UsageError("more than one MODEL given: \"" + options->model +
                          "\" and \"" + std::string(arg) + "\"");
      }
      options->model = std::string(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name(arg);
    std::string value;
    bool hasValue = false;
    if (const std::size_t eq = name.find('=');
        name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
      hasValue = true;
    }
    if (name == "--xml") {
      if (!hasValue) {
        if (i + 1 >= argc) return UsageError("--xml needs a FILE");
        value = argv[++i];
      }
      if (value.empty()) return UsageError("--xml needs a FILE");
      if (!options->xmlFile.empty()) return UsageError("--xml given twice");
      options->xmlFile = value;
      continue;
    }
    bool* flag = nullptr;
    if (name == "--check") flag = &options->check;
    if (name == "-h" || name == "--help") flag = &options->help;
    if (name == "--version") flag = &options->version;
    if (flag == nullptr) return UsageError("unknown option " + name);
    if (hasValue) return UsageError(name + " takes no value");
    *flag = true;
  }
  return true;
}

// Checks the combination of options; false after reporting a usage error.
bool ValidateOptions(const Options& options) {
  if (options.model.empty()) return UsageError("no MODEL given");
  if (options.check && !options.xmlFile.empty()) {
    return UsageError(
        "--check writes nothing; it cannot be combined with "
        "--xml");
  }
  if (!options.check && options.xmlFile.empty()) {
    // The PMML document, the default output, has no writer in this build.
    return UsageError(
        "no output option given: the PMML document is not "
        "available yet; use --xml FILE or --check");
  }
  return true;
}

void PrintVersion() {
  const KnTree_800::KnVersion& version =
      TreeOut_800::XMLOutputAdapter().GetVersion();
  std::printf("treeout %d.%d.%d (build %d)\n", version.GetMajor(),
              version.GetMinor(), version.GetRevision(), version.GetBuild());
}

bool LoadModel(const std::string& path, host::LoadedModel* model) {
  std::string error;
  if (host::LoadModelFile(path, model, &error)) {
    // Warnings leave the documents as they are.
    for (const std::string& line : host::FormatWarnings(model->warnings, path))
      std::fprintf(stderr, "treeout: %s\n", line.c_str());
    return true;
  }
  std::fprintf(stderr, "treeout: %s\n", error.c_str());
  return false;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteStdout(const std::string& bytes) {
  std::fflush(stdout);
  if (WriteAll(STDOUT_FILENO, bytes)) return true;
  std::fprintf(stderr, "treeout: standard output: cannot write: %s\n",
               std::strerror(errno));
  return false;
}

// The mode a new file gets: an existing target's, else 0666 less the umask.
mode_t TargetMode(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    return info.st_mode & 07777;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool WriteFailed(const std::string& path, const char* what, int error) {
  std::fprintf(stderr, "treeout: %s: cannot %s: %s\n", path.c_str(), what,
               std::strerror(error));
  return false;
}

// Writes `bytes` into a temporary file beside `path` and renames it into
// place, so `path` is written whole or left as it was.
bool WriteFile(const std::string& path, const std::string& bytes) {
  const std::size_t slash = path.rfind('/');
  const std::string dir =
      slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  const std::string base =
      slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp = dir + "/." + base + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return WriteFailed(path, "create a temporary file", errno);

  bool ok = WriteAll(fd, bytes);
  int error = errno;
  if (ok && ::fchmod(fd, TargetMode(path)) != 0) {
    ok = false;
    error = errno;
  }
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    error = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return WriteFailed(path, "write", error);
  }
  return true;
}

bool WriteOutput(const std::string& path, const std::string& bytes) {
  return path == "-" ? WriteStdout(bytes) : WriteFile(path, bytes);
}

// The Tree XML document of `model`, generated whole before anything is
// written.
std::string TreeXML(const host::LoadedModel& model) {
  std::ostringstream out;
  TreeOut_800::XMLOutputAdapter adapter;
  adapter.GenerateXML(out, *model.tree, model.metadata.get());
  return std::move(out).str();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArguments(argc, argv, &options)) return kExitUsage;
  if (options.help) {
    Usage(stdout);
    return kExitSuccess;
  }
  if (options.version) {
    PrintVersion();
    return kExitSuccess;
  }
  if (!ValidateOptions(options)) return kExitUsage;

  host::LoadedModel model;
  if (!LoadModel(options.model, &model)) return kExitUsage;
  if (options.check) return kExitSuccess;

  if (model.tree->GetRoot() == nullptr) {
    std::fprintf(stderr,
                 "treeout: %s: tree.root: the tree has no root, so there is "
                 "no Tree XML document\n",
                 host::SourceName(options.model).c_str());
    return kExitUsage;
  }
  if (!WriteOutput(options.xmlFile, TreeXML(model))) return kExitWriteFailed;
  return kExitSuccess;
}
