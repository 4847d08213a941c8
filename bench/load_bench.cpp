// Times the JSON reader alone and the whole model loader on model files
// given by name (for example those `model_bench --save DIR` keeps): for
// each file, the best of a few walks of its text by the reader, every value
// taken and every container entered, and the best of a few loads from
// memory, each in seconds and MB of file per second. The walk is the
// reader's share of a load; the rest is the builders and the checks.
//
//   load_bench [--runs N] [--walk | --load] FILE...
//
// --walk times the walks alone and --load the loads alone (for a profile
// of one of them).
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "loader/json_reader.h"
#include "treeout/loader/model_loader.h"

namespace {

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Walks the whole document, as a loader that kept nothing would; returns
// the values seen, so that the walk cannot be left out.
std::size_t Walk(std::string_view text) {
  host::JsonReader in(text);
  std::vector<bool> open;  // true for an object
  std::size_t values = 0;
  bool valueDue = true;
  while (true) {
    if (valueDue) {
      const host::JsonReader::Kind kind = in.Peek();
      in.Take();
      ++values;
      if (kind == host::JsonReader::Kind::kObject ||
          kind == host::JsonReader::Kind::kArray) {
        open.push_back(kind == host::JsonReader::Kind::kObject);
      }
    }
    if (open.empty()) break;
    std::string_view key;
    valueDue = open.back() ? in.NextKey(&key) : in.NextEntry();
    if (!valueDue) open.pop_back();
  }
  in.Finish();
  return values;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  bool walk = true;
  bool load = true;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (argument == "--walk") {
      load = false;
    } else if (argument == "--load") {
      walk = false;
    } else {
      paths.push_back(argument);
    }
  }
  if (paths.empty()) {
    std::fprintf(stderr,
                 "usage: load_bench [--runs N] [--walk | --load] FILE...\n");
    return 2;
  }
  std::printf("best of %d runs\n%-24s %8s %8s %8s %8s %8s\n", runs, "file",
              "MB", "walk s", "MB/s", "load s", "MB/s");
  for (const std::string& path : paths) {
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    const double mb = static_cast<double>(text.size()) / 1e6;
    double bestWalk = 1e300;
    double bestLoad = 1e300;
    std::size_t values = 0;
    try {
      for (int run = 0; walk && run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        values += Walk(text);
        bestWalk = std::min(bestWalk,
                            Seconds(std::chrono::steady_clock::now() - start));
      }
    } catch (const host::JsonError& e) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), e.what());
      return 1;
    }
    for (int run = 0; load && run < runs; ++run) {
      // Each load starts on a heap trimmed of what the last one freed, as
      // a command's load starts on a new one.
      malloc_trim(0);
      host::LoadedModel model;
      std::string error;
      const auto start = std::chrono::steady_clock::now();
      if (!host::LoadModel(text, path, &model, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
      }
      bestLoad =
          std::min(bestLoad, Seconds(std::chrono::steady_clock::now() - start));
    }
    std::printf("%-24s %8.1f", path.substr(path.rfind('/') + 1).c_str(), mb);
    // A step not timed shows as "-".
    for (const auto& [timed, seconds] :
         {std::pair(walk, bestWalk), std::pair(load, bestLoad)}) {
      if (timed) {
        std::printf(" %8.3f %8.1f", seconds, mb / seconds);
      } else {
        std::printf(" %8s %8s", "-", "-");
      }
    }
    std::printf("\n");
    if (walk && values == 0) return 1;
  }
  return 0;
}
