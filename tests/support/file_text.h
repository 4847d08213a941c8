// Files as text for the suites that run the command or write files.
#ifndef TREEOUT_TESTS_SUPPORT_FILE_TEXT_H_
#define TREEOUT_TESTS_SUPPORT_FILE_TEXT_H_

#include <filesystem>
#include <string>
#include <vector>

namespace treeout_test {

// The bytes of the file at `path`; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// Replaces the file at `path` by `bytes`.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

bool StartsWith(const std::string& text, const std::string& prefix);

// The names in the folder `dir`, sorted.
std::vector<std::string> FileNames(const std::filesystem::path& dir);

}  // namespace treeout_test

#endif  // TREEOUT_TESTS_SUPPORT_FILE_TEXT_H_
