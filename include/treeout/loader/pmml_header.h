// The PMML Header texts a model file may give (its optional "pmml" object):
// who made the model and with what. The command hands them to the PMML
// adapter unless an option gives them.
#ifndef TREEOUT_LOADER_PMML_HEADER_H_
#define TREEOUT_LOADER_PMML_HEADER_H_

#include <optional>
#include <string>

namespace host {

// Each text is empty (no value) when the file does not give it.
struct PMMLHeader {
  std::optional<std::string> applicationName;
  std::optional<std::string> applicationVersion;
  std::optional<std::string> copyright;
  std::optional<std::string> algorithmName;
};

}  // namespace host

#endif  // TREEOUT_LOADER_PMML_HEADER_H_
