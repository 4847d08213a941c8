// Times the model-file loader and the Tree XML export of a loaded model on
// generated model files: a balanced tree and a chain of 100,000 nodes and a
// balanced tree of 1,000,000. Prints the best of a few runs of each step,
// the load rate in MB of model file per second, and the peak resident
// memory of one more load: its growth, and the file and that growth
// together as a multiple of the file's size (what `treeout --check` holds
// at its peak, near enough).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/measure.h"
#include "host/model_loader.h"
#include "treeout/xml_output_adapter.h"

namespace {

constexpr int kRuns = 3;

// The text of one node without its children; `inner` nodes split on a
// nominal predictor (even ids) or an ordinal one (odd ids), with a
// surrogate.
std::string NodeHead(int nodes, int id, bool inner) {
  std::string text =
      "{\"id\": " + std::to_string(id) + ", \"count\": [" +
      std::to_string(nodes - id) +
      ", 3], \"cls\": {\"predicted\": " + std::to_string(id % 3) +
      ", \"frequency\": [40, 25.5, 12]}";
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
      "\"cuts\": [{\"value\": 30, \"branch\": 0}], \"topBranch\": 1}]";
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
std::string BalancedModel(int nodes) {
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
    text += NodeHead(nodes, id, inner);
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
    text += NodeHead(nodes, id, true);
    // Each split has two branches; the chain continues in the first.
    text += ", \"children\": [";
  }
  text += NodeHead(nodes, nodes - 1, false) + "}";
  for (int id = 0; id < nodes - 1; ++id) text += "]}";
  text += "}}";
  return text;
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

bool Measure(const char* name, const std::string& text, int runs) {
  double bestLoad = 1e300;
  double bestExport = 1e300;
  std::size_t bytes = 0;
  std::size_t nodes = 0;
  for (int run = 0; run < runs; ++run) {
    host::LoadedModel model;
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    if (!host::LoadModel(text, name, &model, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return false;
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
  // The untimed pass: the model is freed inside it, as it is in the timed
  // runs, so the mark is the load's and the model's together.
  bool loaded = false;
  const treeout_bench::PassCost cost = treeout_bench::MeasurePass([&] {
    host::LoadedModel model;
    std::string error;
    loaded = host::LoadModel(text, name, &model, &error);
  });
  if (!loaded) return false;
  const double size = static_cast<double>(text.size());
  std::printf(
      "%-11s %7zu nodes  model %6.1f MB  load %7.3f s %6.1f MB/s  "
      "peak +%6.1f MB (%.1fx)  Tree XML %6.1f MB  export %7.3f s\n",
      name, nodes, size / 1e6, bestLoad, size / 1e6 / bestLoad,
      cost.peakGrowth / 1e6, (size + cost.peakGrowth) / size, bytes / 1e6,
      bestExport);
  return true;
}

}  // namespace

int main() {
  std::printf(
      "best of %d runs (one of the 1,000,000-node model); peak: the growth "
      "of the resident set in one load, and (file + growth) / file\n",
      kRuns);
  const bool ok = Measure("balanced", BalancedModel(100000), kRuns) &&
                  Measure("chain", ChainModel(100000), kRuns) &&
                  Measure("balanced1m", BalancedModel(1000000), 1);
  return ok ? 0 : 1;
}
