// Times hostile model files: each shape lists n entries (codes, branches,
// intervals, categories, risk answers) or uses branch numbers up to n, for
// n = 10,000, 100,000 and 1,000,000. Each file is loaded with
// host::LoadModel and its Tree XML written into a stream that drops it;
// the program prints the best of a few runs per entry, which should stay
// flat as n grows (time linear, or n log n, in the file).
//
// `hostile_bench --scoring [COMMAND] [FILTER]` times instead the categories
// of the PMML scoring forms: each shape lists n categories (codes, values,
// branches) under a scoring option of its model file, and COMMAND (the
// build's treeout by default) writes the file's PMML document; the time per
// category should stay flat as n grows.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numeric>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "treeout/loader/model_loader.h"
#include "treeout/xml_output_adapter.h"

namespace {

constexpr int kRuns = 3;

// Accepts and drops every character, so the whole write path runs.
class DiscardBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

std::string Number(int value) { return std::to_string(value); }

// `text` between `open` and `close`; appended in place, since GCC 12 warns
// wrongly about a literal put before a temporary string.
std::string Enclosed(const char* open, const std::string& text,
                     const char* close) {
  std::string out(open);
  out += text;
  out += close;
  return out;
}

// `items` joined with commas, item i given by `item(i)`, for i in [0, n).
std::string List(int n, const std::function<std::string(int)>& item) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    if (i != 0) text += ',';
    text += item(i);
  }
  return text;
}

// A model whose root splits with `split` into two terminal children; the
// target's field text and the tree's extra keys can be given.
std::string Model(const std::string& split, const std::string& target,
                  const std::string& rootCls, const std::string& treeExtra) {
  std::string text =
      R"({"treeoutModel":1,"metadata":{"predictors":[{"name":"a"},)"
      R"({"name":"b","level":"nominal"}],"target":)" +
      target + R"(},"tree":{"classification":true,"settings":)" +
      R"({"algorithm":2,"choices":[2,0]})" + treeExtra +
      R"(,"root":{"id":1,"count":10,"cls":)" + rootCls;
  if (!split.empty()) {
    text += R"(,"splits":[)" + split + R"(],"children":[)" +
            R"({"id":2,"count":5,"cls":{"predicted":0,"frequency":[5,0]}},)" +
            R"({"id":3,"count":5,"cls":{"predicted":1,"frequency":[0,5]}}])";
  }
  return text + "}}}";
}

const char kTarget[] = R"({"name":"t","level":"nominal"})";
const char kRootCls[] = R"({"predicted":0,"frequency":[6,4]})";

std::string SplitModel(const std::string& split) {
  return Model(split, kTarget, kRootCls, "");
}

std::string Interval(double lower, double upper) {
  return R"({"lower":)" + std::to_string(lower) + R"(,"upper":)" +
         std::to_string(upper) + "}";
}

struct Shape {
  const char* name;
  std::function<std::string(int)> model;
};

std::vector<Shape> Shapes() {
  return {
      {"nominal, two codes, missing branch n",
       [](int n) {
         return SplitModel(
             R"({"predictor":1,"type":"nominal","branches":[[0],[)" +
             Number(n - 1) + R"(]],"missingBranch":)" + Number(n) + "}");
       }},
      {"cuts, n / 10 cut points, top branch n",
       [](int n) {
         return SplitModel(R"({"predictor":0,"type":"ordinal","cuts":[)" +
                           List(n / 10,
                                [](int i) {
                                  return R"({"value":)" + Number(i) +
                                         R"(,"branch":)" + Number(i % 2) + "}";
                                }) +
                           R"(],"topBranch":)" + Number(n) + "}");
       }},
      {"map of n codes, one branch each",
       [](int n) {
         return SplitModel(R"({"predictor":1,"type":"nominal","map":[)" +
                           List(n, Number) + "]}");
       }},
      {"n single-code branches",
       [](int n) {
         return SplitModel(
             R"({"predictor":1,"type":"nominal","branches":[)" +
             List(n, [](int i) { return Enclosed("[", Number(i), "]"); }) +
             "]}");
       }},
      {"one branch of n codes, descending",
       [](int n) {
         return SplitModel(R"({"predictor":1,"type":"nominal","branches":[[)" +
                           List(n, [n](int i) { return Number(n - 1 - i); }) +
                           "]]}");
       }},
      {"n intervals, ascending",
       [](int n) {
         return SplitModel(
             R"({"predictor":0,"type":"ordinal","intervals":[{"upper":0},)" +
             List(n - 2, [](int i) { return Interval(i, i + 1); }) +
             R"(,{"lower":)" + Number(n - 2) + "}]}");
       }},
      {"n intervals, descending",
       [](int n) {
         return SplitModel(
             R"({"predictor":0,"type":"ordinal","intervals":[{"lower":)" +
             Number(n - 2) + "}," +
             List(n - 2,
                  [n](int i) { return Interval(n - 3 - i, n - 2 - i); }) +
             R"(,{"upper":0}]})");
       }},
      {"n intervals, shuffled",
       [](int n) {
         // A fixed stride through the intervals visits each once in an
         // order far from sorted.
         const int count = n - 2;
         int stride = 7919;
         while (std::gcd(count, stride) != 1) ++stride;
         return SplitModel(
             R"({"predictor":0,"type":"ordinal","intervals":[{"upper":0},)" +
             List(count,
                  [count, stride](int i) {
                    const int k = static_cast<int>(
                        (static_cast<long>(i) * stride) % count);
                    return Interval(k, k + 1);
                  }) +
             R"(,{"lower":)" + Number(count) + "}]}");
       }},
      {"n target categories with value labels",
       [](int n) {
         const std::string target =
             R"({"name":"t","level":"nominal","values":[)" + List(n, Number) +
             R"(],"valueLabels":[)" +
             List(n,
                  [](int i) {
                    return Enclosed("[", Number(i) + R"(,"label )" + Number(i),
                                    R"("])");
                  }) +
             "]}";
         const std::string cls = R"({"predicted":0,"frequency":[)" +
                                 List(n, [](int) { return std::string("1"); }) +
                                 "]}";
         return Model("", target, cls, "");
       }},
      {"n risk answers",
       [](int n) {
         return Model("", kTarget, kRootCls,
                      R"(,"risk":[)" + List(n, [](int i) {
                        return R"({"method":)" + Number(i) +
                               R"(,"risk":0.5,"stdError":0.1})";
                      }) + "]");
       }},
  };
}

// A model whose predictor "a" has the encoder `encoder`.
std::string EncoderModel(const std::string& encoder) {
  std::string text = SplitModel("");
  const std::string field = R"({"name":"a")";
  return text.replace(text.find(field), field.size(),
                      field + R"(,"encoder":)" + encoder);
}

// One set of the discrete value `i`.
std::string DiscreteSet(int i) {
  return R"({"type":"discrete","items":[)" + Number(i) + "]}";
}

// The encoder's lists of sets: the user-missing sets, and the sets of one
// decode entry.
std::vector<Shape> SetListShapes() {
  return {
      {"n user-missing sets",
       [](int n) {
         return EncoderModel(R"({"kind":"identity","missing":[)" +
                             List(n, DiscreteSet) + "]}");
       }},
      {"one decode entry of n sets",
       [](int n) {
         return EncoderModel(R"({"decode":[[0,[)" + List(n, DiscreteSet) +
                             "]]]}");
       }},
  };
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// The scoring forms' shapes: the categories the forms walk, at their own
// four sizes (the forms once took quadratic or cubic time in them).
struct ScoringShape {
  const char* name;
  std::vector<int> sizes;
  std::function<std::string(int)> model;
};

// A decode table of codes [0, n), code i decoding to the text "c<i>".
std::string DecodeTable(int n) {
  return R"({"decode":[)" +
         List(n,
              [](int i) {
                return Enclosed("[",
                                Number(i) +
                                    R"(,[{"type":"discrete","items":["c)" +
                                    Number(i),
                                R"("]}]])");
              }) +
         "]}";
}

// `count` terminal children, each of 1 record of category 0.
std::string Leaves(int count) {
  return List(count, [](int i) {
    return R"({"id":)" + Number(i + 2) +
           R"(,"count":1,"cls":{"predicted":0,"frequency":[1,0]}})";
  });
}

// A model with `scoring`, one predictor `predictor` and the target `target`,
// whose root splits with `split` into `children` terminal children.
std::string ScoringModel(const std::string& scoring,
                         const std::string& predictor,
                         const std::string& target, const std::string& split,
                         int children) {
  return R"({"treeoutModel":1,"scoring":{)" + scoring +
         R"(},"metadata":{"predictors":[)" + predictor + R"(],"target":)" +
         target +
         R"(},"tree":{"classification":true,"settings":{"algorithm":2},)" +
         R"("root":{"id":1,"count":)" + Number(children) +
         R"(,"cls":{"predicted":0,"frequency":[)" + Number(children) +
         R"(,0]},"splits":[)" + split + R"(],"children":[)" + Leaves(children) +
         "]}}}";
}

const char kDeclared[] = R"("declaredCategories":true)";
const char kUnnamed[] =
    R"("declaredCategories":true,"unnamedCategoryAsMissing":true)";
const char kTwoCodes[] =
    R"({"predictor":0,"type":"nominal","branches":[[0],[1]]})";

std::string NominalField(const std::string& extra) {
  return R"({"name":"p","level":"nominal")" + extra + "}";
}

std::vector<ScoringShape> ScoringShapes() {
  const std::vector<int> small = {1000, 2000, 4000, 8000};
  const std::vector<int> large = {10000, 20000, 40000, 80000};
  const std::string target = R"({"name":"t","level":"nominal"})";
  return {
      {"unnamed: n single-code branches", small,
       [target](int n) {
         // One declared code no branch names.
         return ScoringModel(
             kUnnamed, NominalField(R"(,"encoder":)" + DecodeTable(n + 1)),
             target,
             R"({"predictor":0,"type":"nominal","branches":[)" +
                 List(n, [](int i) { return Enclosed("[", Number(i), "]"); }) +
                 "]}",
             n);
       }},
      {"unnamed: two branches of n / 2 codes", small,
       [target](int n) {
         const int half = n / 2;
         return ScoringModel(
             kUnnamed, NominalField(R"(,"encoder":)" + DecodeTable(n + 1)),
             target,
             R"({"predictor":0,"type":"nominal","branches":[[)" +
                 List(half, Number) + "],[" +
                 List(n - half, [half](int i) { return Number(half + i); }) +
                 "]]}",
             2);
       }},
      {"declared: a predictor's n decode codes", large,
       [target](int n) {
         return ScoringModel(kDeclared,
                             NominalField(R"(,"encoder":)" + DecodeTable(n)),
                             target, kTwoCodes, 2);
       }},
      {"declared: n user-missing values", large,
       [target](int n) {
         // The missing values are the last n / 2 codes' texts, in one set.
         const std::string missing =
             R"(,"missing":[{"type":"discrete","items":[)" +
             List(n / 2,
                  [n](int i) {
                    return Enclosed("\"c", Number(n - 1 - i), "\"");
                  }) +
             "]}]}";
         std::string encoder = DecodeTable(n);
         encoder.pop_back();
         return ScoringModel(kDeclared,
                             NominalField(R"(,"encoder":)" + encoder + missing),
                             target, kTwoCodes, 2);
       }},
      {"declared: a predictor's n values", large,
       [target](int n) {
         return ScoringModel(
             kDeclared,
             NominalField(
                 R"(,"storage":"string","values":[)" +
                 List(n,
                      [](int i) { return Enclosed("\"v", Number(i), "\""); }) +
                 "]"),
             target, kTwoCodes, 2);
       }},
      {"declared: a flag's n values", large,
       [target](int n) {
         return ScoringModel(
             kDeclared,
             NominalField(
                 R"(,"isFlag":true,"flagTrueValueIndex":1,"values":[)" +
                 List(n, Number) + "]"),
             target, kTwoCodes, 2);
       }},
      {"declared: the target's n decode codes", large,
       [](int n) {
         return ScoringModel(kDeclared, NominalField(""),
                             R"({"name":"t","level":"nominal","encoder":)" +
                                 DecodeTable(n) + "}",
                             kTwoCodes, 2);
       }},
  };
}

// The time `command --pmml /dev/null path` takes, in seconds; negative when
// it cannot run or fails.
double CommandSeconds(const std::string& command, const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // The shapes' models may warn; only the time matters here.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    execl(command.c_str(), command.c_str(), "--pmml", "/dev/null", path.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return -1;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
      .count();
}

// Prints, for each scoring shape whose name contains `only`, the best time of
// a few runs of `command` per size and per category.
int RunScoringShapes(const std::string& command, const std::string& only) {
  const std::string path =
      "/tmp/treeout_hostile_bench_" + std::to_string(getpid()) + ".json";
  std::printf("%-42s %10s %12s %12s %12s\n", "shape", "n", "bytes", "s",
              "ns/n");
  for (const ScoringShape& shape : ScoringShapes()) {
    if (std::string(shape.name).find(only) == std::string::npos) continue;
    std::vector<double> perEntry;
    for (const int n : shape.sizes) {
      const std::string text = shape.model(n);
      std::ofstream(path, std::ios::binary) << text;
      double best = 1e300;
      for (int run = 0; run < kRuns; ++run) {
        const double seconds = CommandSeconds(command, path);
        if (seconds < 0) {
          std::fprintf(stderr, "%s, n = %d: %s failed\n", shape.name, n,
                       command.c_str());
          std::remove(path.c_str());
          return 1;
        }
        best = std::min(best, seconds);
      }
      std::printf("%-42s %10d %12zu %12.3f %12.1f\n", shape.name, n,
                  text.size(), best, best * 1e9 / n);
      perEntry.push_back(best / n);
    }
    const auto [low, high] =
        std::minmax_element(perEntry.begin(), perEntry.end());
    std::printf("%-42s %10s largest / smallest time per entry: %.2f\n", "", "",
                *high / *low);
  }
  std::remove(path.c_str());
  return 0;
}

}  // namespace

// With an argument, only the shapes whose name contains it run; with
// --scoring first, the scoring forms' shapes instead.
int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--scoring") {
    // A second argument that names a file is the command to time.
    const bool named = argc > 2 && access(argv[2], X_OK) == 0;
    return RunScoringShapes(named ? argv[2] : TREEOUT_COMMAND,
                            argc > (named ? 3 : 2) ? argv[named ? 3 : 2] : "");
  }
  const std::string only = argc > 1 ? argv[1] : "";
  const std::vector<int> sizes = {10000, 100000, 1000000};
  std::printf("%-42s %10s %12s %12s %12s\n", "shape", "n", "bytes", "load ns/n",
              "total ns/n");
  std::vector<Shape> shapes = Shapes();
  for (Shape& shape : SetListShapes()) shapes.push_back(std::move(shape));
  for (const Shape& shape : shapes) {
    if (std::string(shape.name).find(only) == std::string::npos) continue;
    std::vector<double> perEntry;
    for (const int n : sizes) {
      const std::string text = shape.model(n);
      double bestLoad = 1e300;
      double bestTotal = 1e300;
      for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        host::LoadedModel model;
        std::string error;
        if (!host::LoadModel(text, "bench", &model, &error)) {
          std::fprintf(stderr, "%s, n = %d: %s\n", shape.name, n,
                       error.c_str());
          return 1;
        }
        const auto loaded = std::chrono::steady_clock::now();
        DiscardBuffer buffer;
        std::ostream sink(&buffer);
        TreeOut_800::XMLOutputAdapter().GenerateXML(sink, *model.tree,
                                                    model.metadata.get());
        const auto written = std::chrono::steady_clock::now();
        bestLoad = std::min(bestLoad, Seconds(loaded - start));
        bestTotal = std::min(bestTotal, Seconds(written - start));
      }
      std::printf("%-42s %10d %12zu %12.1f %12.1f\n", shape.name, n,
                  text.size(), bestLoad * 1e9 / n, bestTotal * 1e9 / n);
      perEntry.push_back(bestTotal / n);
    }
    const auto [low, high] =
        std::minmax_element(perEntry.begin(), perEntry.end());
    std::printf("%-42s %10s largest / smallest time per entry: %.2f\n", "", "",
                *high / *low);
  }
  return 0;
}
