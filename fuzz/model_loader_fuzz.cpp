// libFuzzer target: bytes in as a model file; when they load, the Tree XML,
// PMML (of sample 0 and 1) and StatXML documents are generated into a stream
// that discards them. The test suite
// replays the examples and the corpus through the same entry point.
#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "treeout/loader/model_loader.h"
#include "treeout/pmml_output_adapter.h"
#include "treeout/xml_output_adapter.h"

namespace {

// Accepts and drops every character, so the whole write path runs.
class DiscardBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  host::LoadedModel model;
  std::string error;
  if (!host::LoadModel(text, "input", &model, &error)) return 0;
  DiscardBuffer buffer;
  std::ostream sink(&buffer);
  TreeOut_800::XMLOutputAdapter().GenerateXML(sink, *model.tree,
                                              model.metadata.get());
  TreeOut_800::PMMLOutputAdapter pmml;
  for (const tree_800::DataSample sample :
       {tree_800::kLearningSample, tree_800::kTestSample}) {
    pmml.GeneratePMML(sink, *model.tree, model.metadata.get(), sample);
  }
  pmml.GenerateStatXML(sink, *model.tree, model.metadata.get(),
                       std::map<std::string, std::string>{{"k", "v"}});
  return 0;
}
