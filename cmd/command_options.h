// The command line of the treeout command: one table of options, the
// parser that reads argv with it and the help text made from it.
#ifndef TREEOUT_CMD_COMMAND_OPTIONS_H_
#define TREEOUT_CMD_COMMAND_OPTIONS_H_

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "cmd/view/tree_graph.h"
#include "treeout/loader/scoring_options.h"

namespace cmd {

class IconvTranscoder;

// What the command line asks for.
struct CommandOptions {
  std::string model;            // empty until given
  std::string xmlFile;          // empty when not asked for
  std::string pmmlFile;         // empty when not asked for
  std::string statXMLFile;      // empty when not asked for
  std::string dotFile;          // the tree as a Graphviz graph; empty when not
                                // asked for
  std::optional<int> dotDepth;  // --dot-depth
  std::optional<GraphStatistics> dotStatistics;  // --dot-stats
  std::string htmlFile;  // the tree as an HTML page; empty when not asked for
  int sample = 0;        // data sample of the PMML node statistics
  // The PMML Header texts and algorithm name, which win over the model
  // file's (see RunHeader), and the model identifier, whose setter is
  // called only when it is given.
  std::optional<std::string> applicationName;
  std::optional<std::string> applicationVersion;
  std::optional<std::string> copyright;
  std::optional<std::string> algorithmName;
  std::optional<std::int64_t> randomNumber;
  // StatXML build parameters; for a key given twice the last value wins.
  std::map<std::string, std::string> parameters;
  std::string encoding;  // a character set, empty for none
  // Its conversions, opened and checked while the command line is read, so
  // that the set is opened once a run; null for none.
  std::shared_ptr<IconvTranscoder> transcoder;
  // The scoring forms the command line asks for; the model file's own are
  // added to them.
  host::ScoringOptions scoring;
  bool check = false;
  bool strict = false;
  bool help = false;
  bool version = false;

  // True when no document option was given: the PMML document then goes to
  // standard output.
  bool NoDocumentAsked() const {
    return xmlFile.empty() && pmmlFile.empty() && statXMLFile.empty() &&
           dotFile.empty() && htmlFile.empty();
  }
};

// Fills `options` from argv[1..argc). Options may stand before or after
// MODEL, "--opt=value" is "--opt value", and "--" ends the options. Returns
// false with a one-line description of the mistake in `error` (e.g.
// "unknown option -x") on a usage error.
// REQUIRES: `options` and `error` are not null.
bool ParseCommandLine(int argc, const char* const* argv,
                      CommandOptions* options, std::string* error);

// Checks the combination of the options of a run that is neither --help
// nor --version; false with the mistake in `error`.
// REQUIRES: `error` is not null.
bool ValidateCommandOptions(const CommandOptions& options, std::string* error);

// The text --help prints: the usage line and every option of the table.
std::string HelpText();

}  // namespace cmd

#endif  // TREEOUT_CMD_COMMAND_OPTIONS_H_
