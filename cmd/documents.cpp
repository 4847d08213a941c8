// The generators of the command's documents.
#include "cmd/documents.h"

#include <cstdio>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>

#include "cmd/output/output_targets.h"
#include "cmd/view/tree_graph.h"
#include "cmd/view/tree_page.h"
#include "treeout/common/kn_version.h"
#include "treeout/tree/alg_settings.h"
#include "treeout/xml_output_adapter.h"

namespace cmd {

// ConfigureAdapter and MakeDocuments both take the forms from here, so the shared PMML adapter and
// the adapters made for single documents agree.
host::ScoringOptions RunScoring(const CommandOptions& options,
                                const host::LoadedModel& model) {
  return host::CombineScoring(options.scoring, model.scoring);
}

std::string LibraryVersionText() {
  const KnTree_800::KnVersion& version = KnTree_800::LibraryVersion();
  // Three 32-bit integers of up to 11 characters, two dots and the terminator need at most 36
  // bytes.
  char text[64];
  std::snprintf(text, sizeof text, "%d.%d.%d", version.GetMajor(),
                version.GetMinor(), version.GetRevision());
  return text;
}

// Every field of the result is set, and ConfigureAdapter relies on that when it dereferences them
// without a test.
host::PMMLHeader RunHeader(const CommandOptions& options,
                           const host::LoadedModel& model) {
  const auto pick = [](const std::optional<std::string>& option,
                       const std::optional<std::string>& file,
                       std::string fallback) {
    // Presence decides, not content: an option given as empty text wins over the model file's
    // text, and an empty text in the file wins over the fallback.
    return option ? *option : file ? *file : std::move(fallback);
  };
  const host::PMMLHeader& file = model.pmml;
  host::PMMLHeader header;
  header.applicationName =
      pick(options.applicationName, file.applicationName, "treeout");
  header.applicationVersion =
      pick(options.applicationVersion, file.applicationVersion,
           LibraryVersionText());
  // The user's model is not the library's authors' work.
  header.copyright = pick(options.copyright, file.copyright, "");
  // The fallback is computed even when it is not used, so model.tree is dereferenced on every
  // call; this is why the model must be loaded.
  header.algorithmName =
      pick(options.algorithmName, file.algorithmName,
           tree_800::AlgorithmName(model.tree->settings().GetAlgorithm()));
  return header;
}

// MakeDocuments does not apply these settings to writers.pmml. For the PMML and StatXML documents
// to carry them, this must be called on that adapter before their generators run.
void ConfigureAdapter(const CommandOptions& options,
                      const host::LoadedModel& model,
                      TreeOut_800::PMMLOutputAdapter& adapter) {
  adapter.SetDocumentOptions(RunScoring(options, model));
  const host::PMMLHeader header = RunHeader(options, model);
  adapter.SetApplicationName(*header.applicationName);
  adapter.SetApplicationVersion(*header.applicationVersion);
  adapter.SetCopyRight(*header.copyright);
  adapter.SetAlgorithmName(*header.algorithmName);
  // Tests whether the option was given, so --random-number 0 still reaches the setter.
  if (options.randomNumber) {
    // Stored as the adapter stores it: larger values wrap.
    adapter.SetRandomNumber(static_cast<long>(*options.randomNumber));
  }
}

// Only collects targets and generators; the text is made when a generator is called. The lambdas
// outlive this call, so they hold locals such as scoring and graph by value and only the caller's
// objects by reference. The order of the list matters, as the StatXML generator checks whether the
// PMML one has run.
std::vector<OutputDocument> MakeDocuments(const CommandOptions& options,
                                          const host::LoadedModel& model,
                                          DocumentWriters& writers) {
  std::vector<OutputDocument> documents;
  const host::ScoringOptions scoring = RunScoring(options, model);
  if (!options.xmlFile.empty()) {
    documents.push_back(
        {options.xmlFile, [&model, scoring](std::ostream& out, std::string*) {
           TreeOut_800::XMLOutputAdapter adapter;
           adapter.SetDocumentOptions(scoring);
           adapter.GenerateXML(out, *model.tree, model.metadata.get());
           return true;
         }});
  }
  const auto writePMML = [&model, &options, &writers](std::ostream& out) {
    writers.pmml.GeneratePMML(
        out, *model.tree, model.metadata.get(),
        static_cast<tree_800::DataSample>(options.sample));
    // Set after GeneratePMML has returned, so if it throws, the flag stays false and the StatXML
    // generator does not count on a finished PMML document.
    writers.pmmlWritten = true;
  };
  // With no document option the target is "-". With only --html, say, it is empty, and no PMML
  // document is listed.
  const std::string pmmlTarget =
      options.NoDocumentAsked() ? std::string("-") : options.pmmlFile;
  if (!pmmlTarget.empty()) {
    // The transcoder pointer is read now, not when the generator runs, so writers.transcoder must
    // be set before MakeDocuments is called. Without one, the pointer is null.
    documents.push_back({pmmlTarget,
                         [writePMML](std::ostream& out, std::string*) {
                           writePMML(out);
                           return true;
                         },
                         writers.transcoder.get()});
  }
  if (!options.statXMLFile.empty()) {
    documents.push_back({options.statXMLFile,
                         [&model, &options, &writers, writePMML](
                             std::ostream& out, std::string*) {
                           // Its predictor count is that of a PMML document of
                           // the same adapter: made and discarded when none was
                           // asked for.
                           if (!writers.pmmlWritten) {
                             // A stream without a buffer starts in a failed state and drops what
                             // is written to it. The call is made for what it leaves in the
                             // adapter, and it sets pmmlWritten as well.
                             std::ostream discard(nullptr);
                             writePMML(discard);
                           }
                           writers.pmml.GenerateStatXML(out, *model.tree,
                                                        model.metadata.get(),
                                                        options.parameters);
                           return true;
                         },
                         writers.transcoder.get()});
  }
  // The graph and the page each come from a PMML document of their own,
  // made with the run's scoring forms: they show the predicates of the
  // PMML document, which is the same with or without them.
  const auto ownPMML = [&model, &options](const host::ScoringOptions& scoring) {
    // A fresh adapter leaves writers.pmml and pmmlWritten untouched, so the graph and the page do
    // not affect the StatXML document. Asking for both generates this PMML twice.
    TreeOut_800::PMMLOutputAdapter adapter;
    adapter.SetDocumentOptions(scoring);
    std::ostringstream pmml;
    adapter.GeneratePMML(pmml, *model.tree, model.metadata.get(),
                         static_cast<tree_800::DataSample>(options.sample));
    // A string stream fails only when its buffer cannot grow: the document
    // is then cut short, and memory ran out.
    if (!pmml) throw std::bad_alloc();
    // Calling str() on an rvalue lets the stream give up its buffer instead of copying the whole
    // document.
    return std::move(pmml).str();
  };
  if (!options.dotFile.empty()) {
    GraphOptions graph;
    graph.depth = options.dotDepth;
    // Without --dot-stats the default of GraphOptions stays in place.
    if (options.dotStatistics) graph.shown = *options.dotStatistics;
    documents.push_back(
        {options.dotFile,
         [ownPMML, scoring, graph](std::ostream& out, std::string* error) {
           return WriteTreeGraph(ownPMML(scoring), graph, out, error);
         }});
  }
  if (!options.htmlFile.empty()) {
    // The generator reads options.model when it runs, so the page receives the MODEL argument as
    // it was typed.
    documents.push_back(
        {options.htmlFile,
         [ownPMML, scoring, &options](std::ostream& out, std::string* error) {
           return WriteTreePage(ownPMML(scoring), options.model, out, error);
         }});
  }
  return documents;
}

// Pairs each file given with its option's name, in the order MakeDocuments uses. The implicit PMML
// document on standard output is not listed, so the result is empty when no document option was
// given.
std::vector<NamedTarget> DocumentTargets(const CommandOptions& options) {
  std::vector<NamedTarget> targets;
  if (!options.xmlFile.empty()) targets.push_back({"--xml", options.xmlFile});
  if (!options.pmmlFile.empty()) {
    targets.push_back({"--pmml", options.pmmlFile});
  }
  if (!options.statXMLFile.empty()) {
    targets.push_back({"--statxml", options.statXMLFile});
  }
  if (!options.dotFile.empty()) targets.push_back({"--dot", options.dotFile});
  if (!options.htmlFile.empty()) {
    targets.push_back({"--html", options.htmlFile});
  }
  return targets;
}

}  // namespace cmd
