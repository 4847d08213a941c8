// A fixture for the suites that write files: each test gets a new empty
// folder of its own, removed with all it holds after the test. Header-only,
// as the suites alone use it (the benchmarks, which share tests/support, do
// not link GoogleTest).
#ifndef TREEOUT_TESTS_SUPPORT_TEMP_FOLDER_H_
#define TREEOUT_TESTS_SUPPORT_TEMP_FOLDER_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace treeout_test {

// Where and how the folder is made.
struct TempFolderOptions {
  // When set, `dir_` is this folder inside `root_`, which then keeps what a
  // test writes beside the folder it works in (captured output, say).
  const char* subfolder = nullptr;
  // Under /dev/shm where there is one: for a test that writes and syncs
  // files thousands of times.
  bool inMemory = false;
};

class TempFolderTest : public testing::Test {
 protected:
  // The folder is named `prefix` and six random characters.
  explicit TempFolderTest(std::string prefix, TempFolderOptions options = {})
      : prefix_(std::move(prefix)), options_(options) {}

  // Makes the folder; a fixture's own SetUp calls this first.
  void SetUp() override {
    namespace fs = std::filesystem;
    const std::string base = options_.inMemory && fs::is_directory("/dev/shm")
                                 ? "/dev/shm/"
                                 : testing::TempDir();
    std::string pattern = base + prefix_ + "_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << pattern;
    root_ = pattern;
    dir_ = root_;
    if (options_.subfolder != nullptr) {
      dir_ = root_ / options_.subfolder;
      ASSERT_TRUE(fs::create_directory(dir_)) << dir_;
    }
  }

  // Removes the folder, also where a test took the owner's rights away
  // from `dir_`.
  void TearDown() override {
    namespace fs = std::filesystem;
    if (root_.empty()) return;
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
  }

  std::filesystem::path root_;  // the folder made for the test
  std::filesystem::path dir_;   // where the test works: root_ or inside it

 private:
  std::string prefix_;
  TempFolderOptions options_;
};

}  // namespace treeout_test

#endif  // TREEOUT_TESTS_SUPPORT_TEMP_FOLDER_H_
