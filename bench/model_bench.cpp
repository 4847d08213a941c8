// Times the model-file loader and the Tree XML export of a loaded model on
// generated model files: a balanced tree and a chain of 100,000 nodes, a
// balanced tree of 1,000,000, and a balanced tree of 100,000 whose every
// inner node has a split and a surrogate with statistics. Twins of the
// first give their last node an unusual key ("minMax"), once spelled
// plainly and once with a \u escape, and are timed against it. Then wide
// category sets (1,000,000 labelled categories of a predictor, 1,000,000
// categories of the target, 100,000 user-missing values) and long tokens (a
// label and a number of 4 and 64 MiB). Prints the best of a few runs of
// each step, the load rate in MB of model file per second, the peak
// resident memory of `treeout --check` on the file, as a multiple of the
// file's size, and the time and rate of the command writing all three
// documents (`--xml --pmml --statxml`, into files beside the model).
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

// `count` entries joined with commas, entry i given by `entry(i)`.
template <typename Entry>
std::string List(int count, Entry entry) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i != 0) text += ", ";
    text += entry(i);
  }
  return text;
}

// A one-node model; `predictor` and `target` are the fields' texts, `cls`
// the root's statistics.
std::string OneNodeModel(const std::string& predictor,
                         const std::string& target, const std::string& cls) {
  return R"({"treeoutModel": 1, "metadata": {"predictors": [)" + predictor +
         R"(, {"name": "b"}], "target": )" + target +
         R"(}, "tree": {"classification": true, "settings": {"algorithm": 3, )"
         R"("choices": [0, 2]}, "root": {"id": 0, "count": 10, "cls": )" +
         cls + "}}}";
}

const char kTarget[] = R"({"name": "t", "level": "nominal"})";
const char kCls[] = R"({"predicted": 0, "frequency": [6, 4]})";

// One predictor of `n` categories, each a text with a value label, on which
// the root splits odd codes from even ones.
std::string LabelledCategoriesModel(int n) {
  const auto code = [](int i) { return std::to_string(i); };
  const std::string predictor =
      R"({"name": "a", "level": "nominal", "storage": "string", "encoder": )"
      R"({"decode": [)" +
      List(n,
           [](int i) {
             return "[" + std::to_string(i) +
                    R"(, [{"type": "discrete", "items": ["c)" +
                    std::to_string(i) + R"("]}]])";
           }) +
      R"(]}, "valueLabels": [)" +
      List(n,
           [](int i) {
             return R"(["c)" + std::to_string(i) + R"(", "category )" +
                    std::to_string(i) + R"("])";
           }) +
      "]}";
  const std::string even =
      List((n + 1) / 2, [&](int i) { return code(2 * i); });
  const std::string odd = List(n / 2, [&](int i) { return code(2 * i + 1); });
  std::string text = OneNodeModel(predictor, kTarget, kCls);
  // The root's split and children before the tree's two closing braces.
  text.insert(text.size() - 3,
              R"(, "splits": [{"predictor": 0, "type": "nominal", )"
              R"("branches": [[)" +
                  even + "], [" + odd +
                  R"(]]}], "children": [{"id": 1, "count": 5, "cls": )" + kCls +
                  R"(}, {"id": 2, "count": 5, "cls": )" + kCls + "}]");
  return text;
}

// A target of `n` categories with value labels; the root has a frequency
// for each.
std::string TargetCategoriesModel(int n) {
  const std::string target =
      R"({"name": "t", "level": "nominal", "values": [)" +
      List(n, [](int i) { return std::to_string(i); }) +
      R"(], "valueLabels": [)" +
      List(n,
           [](int i) {
             return "[" + std::to_string(i) + R"(, "class )" +
                    std::to_string(i) + R"("])";
           }) +
      "]}";
  const std::string cls = R"({"predicted": 0, "frequency": [)" +
                          List(n, [](int) { return std::string("1"); }) + "]}";
  return OneNodeModel(R"({"name": "a"})", target, cls);
}

// A nominal predictor of four categories with `n` user-missing values.
std::string MissingValuesModel(int n) {
  const std::string predictor =
      R"({"name": "a", "level": "nominal", "encoder": {"decode": [)" +
      List(4,
           [](int i) {
             return "[" + std::to_string(i) +
                    R"(, [{"type": "discrete", "items": [)" +
                    std::to_string(i + 1) + "]}]]";
           }) +
      R"(], "missing": [{"type": "discrete", "items": [)" +
      List(n, [](int i) { return std::to_string(100 + i); }) + "]}]}}";
  return OneNodeModel(predictor, kTarget, kCls);
}

// A predictor whose label is `bytes` long.
std::string LongLabelModel(std::size_t bytes) {
  return OneNodeModel(
      R"({"name": "a", "label": ")" + std::string(bytes, 'x') + R"("})",
      kTarget, kCls);
}

// A root count of `bytes` digits: 10 followed by a point and zeros.
std::string LongNumberModel(std::size_t bytes) {
  std::string text = OneNodeModel(R"({"name": "a"})", kTarget, kCls);
  const std::string count = R"("count": 10)";
  return text.replace(text.find(count), count.size(),
                      count + "." + std::string(bytes - 3, '0'));
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// The command that is run; --command PATH names another.
std::string gCommand = TREEOUT_COMMAND;

struct CommandRun {
  double seconds = -1;  // wall time; -1 when the run failed
  double peak = -1;     // the peak resident set, in bytes
};

// Runs the command with `arguments` and the model `path`, its output and
// messages dropped (the generated models warn of their last inner nodes).
CommandRun RunCommand(std::vector<std::string> arguments,
                      const std::string& path) {
  arguments.insert(arguments.begin(), gCommand);
  arguments.push_back(path);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return {};
  }
  const auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double>(end - start).count(),
          static_cast<double>(usage.ru_maxrss) * 1024.0};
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
  const double peak = RunCommand({"--check"}, path).peak;
  double bestDocuments = 1e300;
  for (int run = 0; run < runs; ++run) {
    const double seconds =
        RunCommand({"--xml", path + ".xml", "--pmml", path + ".pmml",
                    "--statxml", path + ".statxml"},
                   path)
            .seconds;
    for (const char* document : {".xml", ".pmml", ".statxml"}) {
      std::remove((path + document).c_str());
    }
    bestDocuments = std::min(bestDocuments, seconds < 0 ? 1e300 : seconds);
  }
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
      "%-14s %7zu %7.1f %7.3f %7.1f %7.1f %5.2f %7.1f %7.3f %7.3f %7.1f\n",
      name, nodes, size / 1e6, bestLoad, size / 1e6 / bestLoad, peak / 1e6,
      peak / size, bytes / 1e6, bestExport, bestDocuments,
      size / 1e6 / bestDocuments);
  std::fflush(stdout);
  return bestLoad;
}

}  // namespace

// Options: --save DIR keeps the generated models; --command PATH times
// another build of the command.
int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--save") gSaveDir = argv[i + 1];
    if (option == "--command") gCommand = argv[i + 1];
  }
  std::printf(
      "best of %d runs (one of the 1,000,000-node model); peak: the peak "
      "resident set of treeout --check on the file, and it over the file's "
      "size; all three: treeout --xml --pmml --statxml\n",
      kRuns);
  std::printf("%-14s %7s %7s %7s %7s %7s %5s %7s %7s %7s %7s\n", "model",
              "nodes", "MB", "load s", "MB/s", "peak MB", "x", "XML MB",
              "XML s", "all3 s", "MB/s");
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
  const bool wide =
      Measure(
          "categories1m", [] { return LabelledCategoriesModel(1000000); },
          kRuns) > 0 &&
      Measure(
          "targets1m", [] { return TargetCategoriesModel(1000000); }, kRuns) >
          0 &&
      Measure(
          "missing100k", [] { return MissingValuesModel(100000); }, kRuns) > 0;
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const double label4 = Measure(
      "label4m", [] { return LongLabelModel(4 * kMiB); }, kRuns);
  const double label64 = Measure(
      "label64m", [] { return LongLabelModel(64 * kMiB); }, kRuns);
  const double number4 = Measure(
      "number4m", [] { return LongNumberModel(4 * kMiB); }, kRuns);
  const double number64 = Measure(
      "number64m", [] { return LongNumberModel(64 * kMiB); }, kRuns);
  const bool tokens = label4 > 0 && label64 > 0 && number4 > 0 && number64 > 0;
  if (tokens) {
    std::printf(
        "64 MiB token over 4 MiB (16 when linear): label %.1fx, number "
        "%.1fx\n",
        label64 / label4, number64 / number4);
  }
  return ok && wide && tokens ? 0 : 1;
}
