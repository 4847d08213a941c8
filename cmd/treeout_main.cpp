// The treeout command: loads a model file and writes its documents.
//
//   treeout [OPTIONS] MODEL
//
// Exit status 0 on success, 2 for a usage error or a model that does not
// load, 1 when writing fails. The command never sets the process locale
// from the environment: it reads UTF-8 model files and hands the library
// UTF-8 text, so the documents do not depend on the locale. Memory running
// out is reported as a failure of the step it happens in: one line, no
// abort, no temporary file left.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "cmd/command_options.h"
#include "cmd/documents.h"
#include "cmd/memory_reserve.h"
#include "cmd/output/output_files.h"
#include "cmd/output/output_targets.h"
#include "cmd/output/standard_streams.h"
#include "loader/message_text.h"
#include "treeout/common/kn_version.h"
#include "treeout/loader/model_loader.h"
#include "treeout/loader/model_summary.h"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitWriteFailed = 1;
constexpr int kExitUsage = 2;

// One line: the mistake and where to read more, not the whole help.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "treeout: %s; try 'treeout --help'\n", message.c_str());
  return kExitUsage;
}

// Flushes standard output after a line printed there: kExitSuccess, or,
// after saying why, kExitWriteFailed when it could not be written (a full
// disk, a closed pipe, /dev/full).
int FinishStandardOutput() {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return kExitSuccess;
  const int error = errno != 0 ? errno : EIO;
  std::fprintf(stderr, "treeout: standard output: cannot write: %s\n",
               std::strerror(error));
  return kExitWriteFailed;
}

void PrintVersion() {
  std::printf("treeout %s (build %d)\n", cmd::LibraryVersionText().c_str(),
              KnTree_800::LibraryVersion().GetBuild());
}

// Loads `path` and prints its warnings; false after printing why it did
// not load, or, with `strict`, when it has warnings.
bool LoadModel(const std::string& path, const std::string& label, bool strict,
               host::LoadedModel* model) {
  if (path == "-" && cmd::WasClosedAtStart(0)) {
    std::fprintf(stderr, "treeout: %s: standard input is closed\n",
                 label.c_str());
    return false;
  }
  std::string error;
  try {
    if (!host::LoadModelFile(path, model, &error)) {
      std::fprintf(stderr, "treeout: %s\n", error.c_str());
      return false;
    }
    // Warnings leave the documents as they are.
    for (const std::string& line :
         host::FormatWarnings(model->warnings, label)) {
      std::fprintf(stderr, "treeout: %s\n", line.c_str());
    }
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr,
                 "treeout: %s: memory ran out while loading the model\n",
                 label.c_str());
    return false;
  }
  if (!strict || model->warnings.empty()) return true;
  std::fprintf(stderr,
               "treeout: %s: --strict: the model has warnings, so nothing is "
               "written\n",
               label.c_str());
  return false;
}

int Run(const cmd::CommandOptions& options) {
  // The model file as messages name it.
  const std::string label = host::SourceName(options.model);
  host::LoadedModel model;
  if (!LoadModel(options.model, label, options.strict, &model)) {
    return kExitUsage;
  }
  if (options.sample != 0 &&
      !host::HasSampleStatistics(*model.tree, options.sample)) {
    std::fprintf(stderr,
                 "treeout: %s: the model has no statistics for sample %d (no "
                 "node has cls or reg for it)\n",
                 label.c_str(), options.sample);
    return kExitUsage;
  }
  if (options.check) {
    std::printf("%s\n", host::SummaryLine(model, options.model).c_str());
    return FinishStandardOutput();
  }

  if (!options.xmlFile.empty() && model.tree->GetRoot() == nullptr) {
    std::fprintf(stderr,
                 "treeout: %s: tree.root: the tree has no root, so there is "
                 "no Tree XML document\n",
                 label.c_str());
    return kExitUsage;
  }
  std::string error;
  try {
    error.reserve(cmd::kMessageCapacity);
    cmd::DocumentWriters writers;
    cmd::ConfigureAdapter(options, model, writers.pmml);
    // Opened while the command line was read.
    writers.transcoder = options.transcoder;
    if (!options.encoding.empty() && writers.transcoder == nullptr) {
      writers.transcoder = cmd::IconvTranscoder::Open(options.encoding, &error);
      if (writers.transcoder == nullptr) {
        std::fprintf(stderr, "treeout: --encoding %s: %s\n",
                     host::QuoteJsonString(options.encoding).c_str(),
                     error.c_str());
        return kExitWriteFailed;
      }
    }
    if (cmd::WriteOutputFiles(cmd::MakeDocuments(options, model, writers),
                              &error)) {
      return kExitSuccess;
    }
  } catch (const std::bad_alloc&) {
    // Out of memory outside a document; the writer has removed its
    // temporary files on the way out.
    std::fprintf(stderr,
                 "treeout: %s: memory ran out while writing the documents\n",
                 label.c_str());
    return kExitWriteFailed;
  }
  std::fprintf(stderr, "treeout: %s\n", error.c_str());
  return kExitWriteFailed;
}

int Main(int argc, char** argv) {
  cmd::CommandOptions options;
  std::string error;
  if (!cmd::ParseCommandLine(argc, argv, &options, &error)) {
    return UsageError(error);
  }
  if (options.help) {
    std::fputs(cmd::HelpText().c_str(), stdout);
    return FinishStandardOutput();
  }
  if (options.version) {
    PrintVersion();
    return FinishStandardOutput();
  }
  if (!cmd::ValidateCommandOptions(options, &error) ||
      !cmd::TargetsAreDistinct(cmd::DocumentTargets(options), &error)) {
    return UsageError(error);
  }
  return Run(options);
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything else is opened: a file of ours must not become
  // standard output.
  if (!cmd::OpenClosedStandardStreams()) {
    std::fputs("treeout: cannot open /dev/null for a closed standard stream\n",
               stderr);
    return kExitWriteFailed;
  }
  if (!cmd::ReserveMemoryForExhaustion()) {
    std::fputs("treeout: memory ran out\n", stderr);
    return kExitUsage;
  }
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    // Before the model was loaded: reading the command line.
    std::fputs("treeout: memory ran out\n", stderr);
    return kExitUsage;
  }
}
