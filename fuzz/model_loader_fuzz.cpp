// libFuzzer target: bytes in as a model file; when they load, the Tree XML
// document is generated into a stream that discards it. The test suite
// replays the examples and the corpus through the same entry point.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "host/model_loader.h"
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
  return 0;
}
