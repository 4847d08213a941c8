// The treeout command: loads a model file and writes its documents.
//
//   treeout [OPTIONS] MODEL
//
// Exit status 0 on success, 2 for a usage error or a model that does not
// load, 1 when writing fails. The command never sets the process locale
// from the environment: it reads UTF-8 model files and hands the library
// UTF-8 text, so the documents do not depend on the locale.
#include <cstdio>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "cmd/command_options.h"
#include "cmd/output_files.h"
#include "common/kn_version.h"
#include "host/model_loader.h"
#include "treeout/xml_output_adapter.h"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitWriteFailed = 1;
constexpr int kExitUsage = 2;

// One line: the mistake and where to read more, not the whole help.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "treeout: %s; try 'treeout --help'\n",
               message.c_str());
  return kExitUsage;
}

void PrintVersion() {
  const KnTree_800::KnVersion& version =
      TreeOut_800::XMLOutputAdapter().GetVersion();
  std::printf("treeout %d.%d.%d (build %d)\n", version.GetMajor(),
              version.GetMinor(), version.GetRevision(), version.GetBuild());
}

// Loads `path`; false after printing why. Running out of memory is a
// failure of the model too: one line, no abort.
bool LoadModel(const std::string& path, host::LoadedModel* model) {
  std::string error;
  try {
    if (host::LoadModelFile(path, model, &error)) return true;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "treeout: %s: memory ran out while loading the model\n",
                 host::SourceName(path).c_str());
    return false;
  }
  std::fprintf(stderr, "treeout: %s\n", error.c_str());
  return false;
}

// The documents `options` asks for, in the order they are written.
std::vector<cmd::OutputDocument> Documents(const cmd::CommandOptions& options,
                                           const host::LoadedModel& model) {
  std::vector<cmd::OutputDocument> documents;
  if (!options.xmlFile.empty()) {
    documents.push_back(
        {options.xmlFile, [&model](std::ostream& out, std::string*) {
           TreeOut_800::XMLOutputAdapter().GenerateXML(out, *model.tree,
                                                       model.metadata.get());
           return true;
         }});
  }
  return documents;
}

int Run(const cmd::CommandOptions& options) {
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
  std::string error;
  try {
    if (cmd::WriteOutputFiles(Documents(options, model), &error)) {
      return kExitSuccess;
    }
  } catch (const std::bad_alloc&) {
    // Out of memory outside a document; the writer has removed its
    // temporary files on the way out.
    error = host::SourceName(options.model) +
            ": memory ran out while writing the documents";
  }
  std::fprintf(stderr, "treeout: %s\n", error.c_str());
  return kExitWriteFailed;
}

}  // namespace

int main(int argc, char** argv) {
  cmd::CommandOptions options;
  std::string error;
  if (!cmd::ParseCommandLine(argc, argv, &options, &error)) {
    return UsageError(error);
  }
  if (options.help) {
    std::fputs(cmd::HelpText().c_str(), stdout);
    return kExitSuccess;
  }
  if (options.version) {
    PrintVersion();
    return kExitSuccess;
  }
  if (!cmd::ValidateCommandOptions(options, &error)) return UsageError(error);
  return Run(options);
}
