// Times the model-file loader and the Tree XML export of a loaded model on
// generated model files: a balanced tree and a chain of 100,000 nodes, a
// balanced tree of 1,000,000, and a balanced tree of 100,000 whose every
// inner node has a split and a surrogate with statistics. Twins of the
// first give their last node an unusual key ("minMax"), once spelled
// plainly and once with a \u escape, and are timed against it. Prints the
// best of a few runs of each step, the load rate in MB of model file per
// second, and the peak resident memory of `treeout --check` on the file, as
// a multiple of the file's size.
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "treeout/loader/model_loader.h"
#include "treeout/xml_output_adapter.h"

namespace {

constexpr int kRuns = 3;

// With --save DIR, each generated model is kept there as NAME.json.
std::string gSaveDir;

// How the generated models differ.
struct Shape {
  // Surrogates carry statistics too.
  bool surrogateStatistics = false;
  // The last node's extra text (after its id), e.g. an unusual key.
  std::string lastNodeExtra;
};

// The text of one node without its children; `inner` nodes split on a
// nominal predictor (even ids) or an ordinal one (odd ids), with a
// surrogate.
std::string NodeHead(int nodes, int id, bool inner, const Shape& shape) {
  std::string text =
      "{\"id\": " + std::to_string(id) + ", \"count\": [" +
      std::to_string(nodes - id) +
      ", 3], \"cls\": {\"predicted\": " + std::to_string(id % 3) +
      ", \"frequency\": [40, 25.5, 12]}";
  if (id == nodes - 1) text += shape.lastNodeExtra;
  if (!inner) return text;
  if (id % 2 == 0) {
    text +=
        ", \"splits\": [{\"predictor\": 0, \"type\": \"nominal\", "
        "\"branches\": [[0, 2], [1, 3]], \"statistics\": "
        "[[\"chiSquare\", 12.5], [\"adjPValue\", 0.001], [\"df1\", 1]]}]";
  } else {
    text +=
        ", \"splits\": [{\"predictor\": 1, \"type\": \"ordinal\", "
        "\"intervals\": [{\"upper\": 4.5}, {\"lower\": 4.5}], "
        "\"missingBranch\": 1, \"statistics\": [[\"chiSquare\", 8.25]]}]";
  }
  text +=
      ", \"surrogates\": [{\"predictor\": 2, \"type\": \"ordinal\", "
      "\"cuts\": [{\"value\": 30, \"branch\": 0}], \"topBranch\": 1";
  if (shape.surrogateStatistics) {
    text +=
        ", \"statistics\": [[\"improvement\", 0.125], [\"association\", "
        "0.75]]";
  }
  text += "}]";
  return text;
}

std::string Header() {
  return R"({"treeoutModel": 1, "metadata": {"predictors": [
    {"name": "region", "level": "nominal", "values": [1, 2, 3, 4],
     "encoder": {"decode": [[0, [{"type": "discrete", "items": [1]}]],
                            [1, [{"type": "discrete", "items": [2]}]],
                            [2, [{"type": "discrete", "items": [3]}]],
                            [3, [{"type": "discrete", "items": [4]}]]]}},
    {"name": "score"}, {"name": "age"}],
    "target": {"name": "class", "level": "nominal", "values": [0, 1, 2]}},
  "tree": {"classification": true,
           "settings": {"algorithm": 3, "choices": [0, 2, 2]}, "root": )";
}

// A complete binary tree of `nodes` nodes in heap order, written without
// recursion: node i has children 2i+1 and 2i+2 (those below `nodes`).
std::string BalancedModel(int nodes, const Shape& shape = Shape()) {
  std::string text = Header();
  // Each entry is a node still to write, or -1 for "close the node above".
  std::vector<int> pending{0};
  while (!pending.empty()) {
    const int id = pending.back();
    pending.pop_back();
    if (id < 0) {
      text += "]}";
      continue;
    }
    const int left = 2 * id + 1;
    const bool inner = left < nodes;
    if (text.back() == '}') text += ", ";
    text += NodeHead(nodes, id, inner, shape);
    if (!inner) {
      text += "}";
      continue;
    }
    text += ", \"children\": [";
    pending.push_back(-1);
    if (left + 1 < nodes) pending.push_back(left + 1);
    pending.push_back(left);
  }
  text += "}}";
  return text;
}

std::string ChainModel(int nodes) {
  std::string text = Header();
  for (int id = 0; id < nodes - 1; ++id) {
    text += NodeHead(nodes, id, true, Shape());
    // Each split has two branches; the chain continues in the first.
    text += ", \"children\": [";
  }
  text += NodeHead(nodes, nodes - 1, false, Shape()) + "}";
  for (int id = 0; id < nodes - 1; ++id) text += "]}";
  text += "}}";
  return text;
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// The peak resident set of `treeout --check path`, in bytes; -1 when it
// cannot be measured.
double CheckPeak(const std::string& path) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // The generated models warn of their last inner nodes; only the peak
    // matters here.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);  // the summary line
      dup2(null, STDERR_FILENO);
    }
    execl(TREEOUT_COMMAND, TREEOUT_COMMAND, "--check", path.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return -1;
  }
  return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

// Loads and exports the model `make` gives `runs` times; prints a line and
// returns the best load time, or a negative number when it does not load.
// The command's peak is measured first, while this process holds little:
// a child's peak counts what its parent held when it was forked.
template <typename Make>
double Measure(const char* name, Make make, int runs) {
  const std::string path =
      "/tmp/treeout_model_bench_" + std::to_string(getpid()) + ".json";
  std::size_t fileSize = 0;
  {
    const std::string made = make();
    fileSize = made.size();
    std::ofstream(path, std::ios::binary) << made;
  }
  malloc_trim(0);
  const double peak = CheckPeak(path);
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in),
                std::istreambuf_iterator<char>());
  }
  if (gSaveDir.empty()) {
    std::remove(path.c_str());
  } else {
    std::rename(path.c_str(), (gSaveDir + "/" + name + ".json").c_str());
  }
  double bestLoad = 1e300;
  double bestExport = 1e300;
  std::size_t bytes = 0;
  std::size_t nodes = 0;
  for (int run = 0; run < runs; ++run) {
    // Each load starts on a heap trimmed of what the last one freed, as a
    // command's load starts on a new one.
    malloc_trim(0);
    host::LoadedModel model;
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    if (!host::LoadModel(text, name, &model, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return -1;
    }
    const auto loaded = std::chrono::steady_clock::now();
    std::ostringstream out;
    TreeOut_800::XMLOutputAdapter().GenerateXML(out, *model.tree,
                                                model.metadata.get());
    const auto exported = std::chrono::steady_clock::now();
    bestLoad = std::min(bestLoad, Seconds(loaded - start));
    bestExport = std::min(bestExport, Seconds(exported - loaded));
    bytes = out.str().size();
    nodes = model.tree->size();
  }
  const double size = static_cast<double>(fileSize);
  std::printf(
      "%-13s %7zu nodes  model %6.1f MB  load %7.3f s %6.1f MB/s  "
      "--check peak %6.1f MB (%.2fx)  Tree XML %6.1f MB  export %7.3f s\n",
      name, nodes, size / 1e6, bestLoad, size / 1e6 / bestLoad, peak / 1e6,
      peak / size, bytes / 1e6, bestExport);
  return bestLoad;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--save") gSaveDir = argv[2];
  std::printf(
      "best of %d runs (one of the 1,000,000-node model); --check peak: the "
      "peak resident set of treeout --check on the file, and it over the "
      "file's size\n",
      kRuns);
  Shape surrogates;
  surrogates.surrogateStatistics = true;
  Shape unusual;
  unusual.lastNodeExtra = ", \"minMax\": [[1, 0, 9]]";
  Shape escaped;
  escaped.lastNodeExtra = ", \"min\\u004dax\": [[1, 0, 9]]";
  const double plain = Measure(
      "balanced", [] { return BalancedModel(100000); }, kRuns);
  const double withKey = Measure(
      "unusual key", [&] { return BalancedModel(100000, unusual); }, kRuns);
  const double withEscape = Measure(
      "escaped key", [&] { return BalancedModel(100000, escaped); }, kRuns);
  const bool ok =
      plain > 0 && withKey > 0 && withEscape > 0 &&
      Measure(
          "surrogates", [&] { return BalancedModel(100000, surrogates); },
          kRuns) > 0 &&
      Measure(
          "chain", [] { return ChainModel(100000); }, kRuns) > 0 &&
      Measure(
          "balanced1m", [] { return BalancedModel(1000000); }, 1) > 0;
  if (ok) {
    std::printf(
        "unusual key on the last node: %.2fx the plain model's load time; "
        "spelled with an escape: %.2fx\n",
        withKey / plain, withEscape / plain);
  }
  return ok ? 0 : 1;
}
