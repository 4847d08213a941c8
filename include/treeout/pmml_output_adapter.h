// The public writer of the PMML 4.3 document of a trained tree, and of the
// StatXML summary that accompanies it: a handle over PMMLOutputAdapterImp,
// which holds the settings and does the work inside the library.
#ifndef TREEOUT_PMML_OUTPUT_ADAPTER_H_
#define TREEOUT_PMML_OUTPUT_ADAPTER_H_

#include <map>
#include <ostream>
#include <string>

#include "treeout/common/export.h"
#include "treeout/document_options.h"
#include "treeout/tree/tree_model.h"

namespace KnTree_800 {
class Transcoder;
}  // namespace KnTree_800

namespace mdt_800 {
class ModelMetadata;
}  // namespace mdt_800

namespace TreeOut_800 {

class PMMLOutputAdapterImp;

// Writes PMML and StatXML documents. One adapter serves one call at a time;
// separate adapters may be used from separate threads. Settings apply to
// every later call. Handles are not copied.
class TREEOUT_EXPORT PMMLOutputAdapter {
 public:
  // An adapter with the default settings.
  PMMLOutputAdapter();
  virtual ~PMMLOutputAdapter();

  PMMLOutputAdapter(const PMMLOutputAdapter&) = delete;
  PMMLOutputAdapter& operator=(const PMMLOutputAdapter&) = delete;

  // Writes the PMML document of `tree` with the fields of `metadata` to
  // `out`, the nodes reporting the statistics of `sample`. Writes nothing
  // when `metadata` is null; a tree without a root gives the bare PMML
  // element. The tree and the metadata are borrowed for the call. Stream
  // failures are not noticed.
  virtual void GeneratePMML(std::ostream& out,
                            const tree_800::TreeAlgorithmBase& tree,
                            const mdt_800::ModelMetadata* metadata,
                            tree_800::DataSample sample);
  // Writes the StatXML summary of `tree` with the build `parameters` to
  // `out`. Its predictor count is that of the last GeneratePMML on this
  // adapter (0 before any). Writes nothing when `metadata` is null.
  virtual void GenerateStatXML(
      std::ostream& out, const tree_800::TreeAlgorithmBase& tree,
      const mdt_800::ModelMetadata* metadata,
      const std::map<std::string, std::string>& parameters);

  // The TreeModel's "algorithmName" and StatXML's algorithm name.
  void SetAlgorithmName(const std::string& name);
  // The Header's Application "name" and "version".
  void SetApplicationName(const std::string& name);
  void SetApplicationVersion(const std::string& version);
  // The Header's "copyright", even when empty; without it the library's
  // default notice.
  void SetCopyRight(const std::string& copyright);
  std::string GetAlgorithmName() const;
  std::string GetApplicationName() const;
  std::string GetApplicationVersion() const;
  std::string GetCopyRight() const;
  // The model identifier of both documents, as a signed 32-bit number
  // (larger values wrap). Once set, the TreeModel carries it.
  void SetRandomNumber(long number);
  // Hands every later document's text to `transcoder` and writes its bytes
  // unchanged; null writes UTF-8 again. Borrowed; must outlive its use.
  void UseTranscoder(const KnTree_800::Transcoder* transcoder);

  // The document forms beyond the standard document (all off until set);
  // see DocumentOptions. Later documents use them.
  void SetDocumentOptions(const DocumentOptions& options);
  DocumentOptions GetDocumentOptions() const;

 private:
  PMMLOutputAdapterImp* imp_;  // owned, never null
};

}  // namespace TreeOut_800

#endif  // TREEOUT_PMML_OUTPUT_ADAPTER_H_
