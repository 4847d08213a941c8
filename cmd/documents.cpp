// The generators of the command's documents.
#include "cmd/documents.h"

#include <new>
#include <ostream>
#include <sstream>
#include <string>

#include "cmd/output/output_targets.h"
#include "cmd/tree_graph.h"
#include "treeout/xml_output_adapter.h"

namespace cmd {

host::ScoringOptions RunScoring(const CommandOptions& options,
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

namespace {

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

}  // namespace

void ConfigureAdapter(const CommandOptions& options,
                      const host::LoadedModel& model,
                      TreeOut_800::PMMLOutputAdapter& adapter) {
  ConfigureScoring(RunScoring(options, model), adapter);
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

std::vector<OutputDocument> MakeDocuments(const CommandOptions& options,
                                          const host::LoadedModel& model,
                                          DocumentWriters& writers) {
  std::vector<OutputDocument> documents;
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
  if (!options.dotFile.empty()) {
    const host::ScoringOptions scoring = RunScoring(options, model);
    documents.push_back(
        {options.dotFile,
         [&model, &options, scoring](std::ostream& out, std::string* error) {
           // From a PMML document of its own, made with the run's scoring
           // forms: the graph shows the predicates of the PMML document,
           // which is the same with or without the graph.
           TreeOut_800::PMMLOutputAdapter adapter;
           ConfigureScoring(scoring, adapter);
           std::ostringstream pmml;
           adapter.GeneratePMML(
               pmml, *model.tree, model.metadata.get(),
               static_cast<tree_800::DataSample>(options.sample));
           // A string stream fails only when its buffer cannot grow: the
           // document is then cut short, and memory ran out.
           if (!pmml) throw std::bad_alloc();
           return WriteTreeGraph(pmml.view(), out, error);
         }});
  }
  return documents;
}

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
  return targets;
}

}  // namespace cmd
