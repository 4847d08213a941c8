// Replays the fuzz target's seed corpus (the examples and fuzz/corpus)
// through its entry point in the normal build, so a crash the fuzzer once
// found stays fixed.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size);

namespace {

std::vector<std::filesystem::path> CorpusFiles() {
  std::vector<std::filesystem::path> files;
  for (const char* dir : {TREEOUT_EXAMPLES_DIR, TREEOUT_FUZZ_CORPUS_DIR}) {
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (!entry.is_regular_file()) continue;
      if (entry.path().extension() == ".md") continue;
      files.push_back(entry.path());
    }
  }
  return files;
}

TEST(ModelLoaderFuzzTest, ReplaysTheCorpusWithoutCrashing) {
  const std::vector<std::filesystem::path> files = CorpusFiles();
  ASSERT_GE(files.size(), 3u) << "the examples are the seed corpus";
  for (const auto& path : files) {
    const std::string bytes = treeout_test::ReadFile(path);
    SCOPED_TRACE(path.string());
    EXPECT_EQ(
        LLVMFuzzerTestOneInput(
            reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
        0);
  }
}

}  // namespace
