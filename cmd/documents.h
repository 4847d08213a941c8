// The documents one run of the command writes, made from its options and
// the loaded model.
#ifndef TREEOUT_CMD_DOCUMENTS_H_
#define TREEOUT_CMD_DOCUMENTS_H_

#include <memory>
#include <string>
#include <vector>

#include "cmd/command_options.h"
#include "cmd/output/iconv_transcoder.h"
#include "cmd/output/output_files.h"
#include "cmd/output/output_targets.h"
#include "treeout/loader/model_loader.h"
#include "treeout/pmml_output_adapter.h"

namespace cmd {

// What the documents of one run share: the StatXML document reads what the
// PMML document left in the same adapter, and both are converted by the
// same transcoder.
struct DocumentWriters {
  TreeOut_800::PMMLOutputAdapter pmml;
  // Set for --encoding. The adapter gets no transcoder of its own: the
  // library's transcoder interface takes a whole document, so the text is
  // converted as it is written instead (see OutputDocument).
  std::shared_ptr<IconvTranscoder> transcoder;
  bool pmmlWritten = false;
};

// The scoring forms of a run: those the model file asks for and those the
// command line adds.
host::ScoringOptions RunScoring(const CommandOptions& options,
                                const host::LoadedModel& model);

// The library's version number, "0.9.0", from its version record.
std::string LibraryVersionText();

// The PMML Header texts and algorithm name of a run, every one set: each
// from its option, else from the model file's "pmml" object, else the
// command's default: "treeout", LibraryVersionText(), "" and the name the
// Tree XML gives the tree's algorithm ("CHAID").
// REQUIRES: the model is loaded.
host::PMMLHeader RunHeader(const CommandOptions& options,
                           const host::LoadedModel& model);

// Calls the PMML adapter's setters for the Header texts of RunHeader, the
// scoring forms of the run and the other settings `options` gives, and only
// for those.
void ConfigureAdapter(const CommandOptions& options,
                      const host::LoadedModel& model,
                      TreeOut_800::PMMLOutputAdapter& adapter);

// The documents `options` asks for, in the order they are written: Tree
// XML, PMML, StatXML, the tree's graph, its page. With no document option,
// the PMML document goes to standard output. The generators borrow
// `options`, `model` and `writers`, which must outlive them.
// REQUIRES: the model is loaded; for --xml it has a root.
std::vector<OutputDocument> MakeDocuments(const CommandOptions& options,
                                          const host::LoadedModel& model,
                                          DocumentWriters& writers);

// The document options of `options` and their targets, for
// TargetsAreDistinct.
std::vector<NamedTarget> DocumentTargets(const CommandOptions& options);

}  // namespace cmd

#endif  // TREEOUT_CMD_DOCUMENTS_H_
