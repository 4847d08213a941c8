// Files as text for the suites.
#include "tests/support/file_text.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace treeout_test {

// Reads and writes whole files in binary mode, so that line ends and other bytes stay as they are,
// and offers a prefix test and a sorted folder listing.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  // Searching backwards from position 0 can match just there, so the rest of the text is not
  // scanned.
  return text.rfind(prefix, 0) == 0;
}

std::vector<std::string> FileNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no specified order; sorting makes listings comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace treeout_test
