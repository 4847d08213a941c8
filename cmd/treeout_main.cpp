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
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cmd/command_options.h"
#include "cmd/iconv_transcoder.h"
#include "cmd/output_files.h"
#include "common/kn_version.h"
#include "host/model_loader.h"
#include "treeout/pmml_output_adapter.h"
#include "treeout/xml_output_adapter.h"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitWriteFailed = 1;
constexpr int kExitUsage = 2;

// One line: the mistake and where to read more, not the whole help.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "treeout: %s; try 'treeout --help'\n", message.c_str());
  return kExitUsage;
}

void PrintVersion() {
  const KnTree_800::KnVersion& version =
      TreeOut_800::XMLOutputAdapter().GetVersion();
  std::printf("treeout %d.%d.%d (build %d)\n", version.GetMajor(),
              version.GetMinor(), version.GetRevision(), version.GetBuild());
}

// Loads `path` and prints its warnings; false after printing why it did
// not load, or, with `strict`, when it has warnings. Running out of memory
// is a failure of the model too: one line, no abort.
bool LoadModel(const std::string& path, bool strict, host::LoadedModel* model) {
  std::string error;
  try {
    if (host::LoadModelFile(path, model, &error)) {
      // Warnings leave the documents as they are.
      for (const std::string& line :
           host::FormatWarnings(model->warnings, path)) {
        std::fprintf(stderr, "treeout: %s\n", line.c_str());
      }
      if (!strict || model->warnings.empty()) return true;
      std::fprintf(stderr,
                   "treeout: %s: --strict: the model has warnings, so "
                   "nothing is written\n",
                   host::SourceName(path).c_str());
      return false;
    }
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr,
                 "treeout: %s: memory ran out while loading the model\n",
                 host::SourceName(path).c_str());
    return false;
  }
  std::fprintf(stderr, "treeout: %s\n", error.c_str());
  return false;
}

// The PMML adapter with the settings the command line gives; its setters
// are called only for what was given.
void Configure(const cmd::CommandOptions& options,
               TreeOut_800::PMMLOutputAdapter& adapter) {
  if (options.applicationName) {
    adapter.SetApplicationName(*options.applicationName);
  }
  if (options.applicationVersion) {
    adapter.SetApplicationVersion(*options.applicationVersion);
  }
  if (options.copyright) adapter.SetCopyRight(*options.copyright);
  if (options.algorithmName) adapter.SetAlgorithmName(*options.algorithmName);
  if (options.randomNumber) {
    // Stored as the adapter stores it: larger values wrap.
    adapter.SetRandomNumber(static_cast<long>(*options.randomNumber));
  }
}

// The scoring forms of a run: those the model file asks for and those the
// command line adds.
host::ScoringOptions RunScoring(const cmd::CommandOptions& options,
                                const host::LoadedModel& model) {
  const host::ScoringOptions& a = options.scoring;
  const host::ScoringOptions& b = model.scoring;
  host::ScoringOptions scoring;
  scoring.exactSplitValues = a.exactSplitValues || b.exactSplitValues;
  scoring.declaredCategories = a.declaredCategories || b.declaredCategories;
  scoring.unnamedCategoryAsMissing =
      a.unnamedCategoryAsMissing || b.unnamedCategoryAsMissing;
  scoring.lastPrediction = a.lastPrediction || b.lastPrediction;
  scoring.omitUnknownStatistics =
      a.omitUnknownStatistics || b.omitUnknownStatistics;
  return scoring;
}

// Only options that are on call their setters.
void ConfigureScoring(const host::ScoringOptions& scoring,
                      TreeOut_800::PMMLOutputAdapter& adapter) {
  if (scoring.exactSplitValues) adapter.SetExactSplitValues(true);
  if (scoring.declaredCategories) adapter.SetDeclaredCategories(true);
  if (scoring.unnamedCategoryAsMissing) {
    adapter.SetUnnamedCategoryAsMissing(true);
  }
  if (scoring.lastPrediction) adapter.SetLastPrediction(true);
  if (scoring.omitUnknownStatistics) adapter.SetOmitUnknownStatistics(true);
}

// What the documents of one run share: the StatXML document reads what the
// PMML document left in the same adapter.
struct Writers {
  TreeOut_800::PMMLOutputAdapter pmml;
  std::optional<cmd::IconvTranscoder> transcoder;
  bool pmmlWritten = false;
};

// The documents `options` asks for, in the order they are written: Tree
// XML, PMML, StatXML. With no document option, the PMML document goes to
// standard output.
std::vector<cmd::OutputDocument> Documents(const cmd::CommandOptions& options,
                                           const host::LoadedModel& model,
                                           Writers& writers) {
  std::vector<cmd::OutputDocument> documents;
  if (!options.xmlFile.empty()) {
    const bool exact = RunScoring(options, model).exactSplitValues;
    documents.push_back(
        {options.xmlFile, [&model, exact](std::ostream& out, std::string*) {
           TreeOut_800::XMLOutputAdapter adapter;
           adapter.SetExactSplitValues(exact);
           adapter.GenerateXML(out, *model.tree, model.metadata.get());
           return true;
         }});
  }
  const auto writePMML = [&model, &options, &writers](std::ostream& out) {
    writers.pmml.GeneratePMML(
        out, *model.tree, model.metadata.get(),
        static_cast<tree_800::DataSample>(options.sample));
    writers.pmmlWritten = true;
  };
  const std::string pmmlTarget =
      options.NoDocumentAsked() ? std::string("-") : options.pmmlFile;
  if (!pmmlTarget.empty()) {
    documents.push_back(
        {pmmlTarget, [writePMML](std::ostream& out, std::string*) {
           writePMML(out);
           return true;
         }});
  }
  if (!options.statXMLFile.empty()) {
    documents.push_back(
        {options.statXMLFile, [&model, &options, &writers, writePMML](
                                  std::ostream& out, std::string*) {
           // Its predictor count is that of a PMML document of the same
           // adapter: made and discarded when none was asked for.
           if (!writers.pmmlWritten) {
             std::ostream discard(nullptr);
             writePMML(discard);
           }
           writers.pmml.GenerateStatXML(out, *model.tree, model.metadata.get(),
                                        options.parameters);
           return true;
         }});
  }
  return documents;
}

int Run(const cmd::CommandOptions& options) {
  host::LoadedModel model;
  if (!LoadModel(options.model, options.strict, &model)) return kExitUsage;
  if (options.check) return kExitSuccess;

  if (!options.xmlFile.empty() && model.tree->GetRoot() == nullptr) {
    std::fprintf(stderr,
                 "treeout: %s: tree.root: the tree has no root, so there is "
                 "no Tree XML document\n",
                 host::SourceName(options.model).c_str());
    return kExitUsage;
  }
  Writers writers;
  Configure(options, writers.pmml);
  ConfigureScoring(RunScoring(options, model), writers.pmml);
  if (!options.encoding.empty()) {
    writers.pmml.UseTranscoder(&writers.transcoder.emplace(options.encoding));
  }
  std::string error;
  try {
    if (cmd::WriteOutputFiles(Documents(options, model, writers), &error)) {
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
