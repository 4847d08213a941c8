// The command under address-space limits, from the smallest at which it
// starts to one at which the run succeeds, and more of them in the range
// where loading succeeds but writing may not: every run exits 0, 1 or 2
// (never ends by a signal), prints at most one message line, leaves no
// temporary file, and leaves the targets as they were unless it succeeded.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/cmd/command_runner.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using treeout_test::ChildSetup;
using treeout_test::CommandResult;
using treeout_test::ReadFile;
using treeout_test::RunCommand;
using treeout_test::WriteFile;

constexpr int kLimits = 40;
constexpr rlim_t kMegabyte = 1 << 20;
constexpr rlim_t kHighest = 4096 * kMegabyte;
constexpr char kOld[] = "old";

// Whether a run that ends by a signal while loading (the same limit also
// ends `--check` by a signal) is only reported instead of failed. The model
// loader used to delete a JSON value that allocated while the failure
// unwound, which ended the process by SIGABRT; its own reader no longer
// does. Kept as a switch so that a loader that regresses can be marked
// while it is mended; a failing run says which phase it was in either way.
constexpr bool kLoaderMayAbort = false;

// A model whose predictor has `categories` codes, each decoded and
// labelled: a large DataDictionary and split predicates.
std::string WideModel(int categories) {
  std::string values, labels, decode, left, right;
  for (int i = 0; i < categories; ++i) {
    const std::string code = std::to_string(i);
    const std::string comma = i == 0 ? "" : ",";
    values += comma + code;
    labels += comma + "[" + code + ",\"category " + code + "\"]";
    decode += comma + "[" + code + ",[{\"type\":\"discrete\",\"items\":[" +
              code + "]}]]";
    std::string& side = i < categories / 2 ? left : right;
    side += (side.empty() ? "" : ",") + code;
  }
  return R"({"treeoutModel": 1, "metadata": {"predictors": [{"name": "wide",
    "level": "nominal", "values": [)" +
         values + R"(], "valueLabels": [)" + labels +
         R"(], "encoder": {"decode": [)" + decode +
         R"(]}}, {"name": "x"}], "target": {"name": "t", "level": "nominal",
    "values": [0, 1]}}, "tree": {"classification": true, "settings":
    {"algorithm": 3, "choices": [0, 2]}, "root": {"id": 1, "count": 10,
    "cls": {"predicted": 0, "frequency": [6, 4]}, "splits": [{"predictor": 0,
    "type": "nominal", "branches": [[)" +
         left + "], [" + right + R"(]]}], "children": [
    {"id": 2, "count": 6, "cls": {"predicted": 0, "frequency": [6, 0]}},
    {"id": 3, "count": 4, "cls": {"predicted": 1, "frequency": [0, 4]}}]}}})";
}

// A balanced tree of `nodes` nodes (odd), every inner node split on a
// nominal predictor with an ordinal surrogate: the split rules' caches are
// filled while the documents are written, many times over.
std::string BalancedModel(int nodes) {
  std::string tree;
  // Node i (from 1) has children 2i and 2i + 1, written depth first by an
  // explicit stack of (node, children written).
  std::vector<std::pair<int, bool>> stack = {{1, false}};
  while (!stack.empty()) {
    auto& [id, opened] = stack.back();
    const bool inner = 2 * id + 1 <= nodes;
    if (!opened) {
      opened = true;
      if (!tree.empty() && tree.back() == '}') tree += ',';
      tree += R"({"id":)" + std::to_string(id) +
              R"(,"count":10,"cls":{"predicted":0,"frequency":[6,4]})";
      if (inner) {
        tree +=
            R"(,"splits":[{"predictor":0,"type":"nominal","branches":[[0,2],[1]]}],)"
            R"("surrogates":[{"predictor":1,"type":"ordinal","cuts":[{"value":1.5,"branch":0}],"topBranch":1}],)"
            R"("children":[)";
        const int first = 2 * id;
        stack.push_back({first + 1, false});
        stack.push_back({first, false});
        continue;
      }
      tree += '}';
      stack.pop_back();
      continue;
    }
    tree += "]}";
    stack.pop_back();
  }
  return R"({"treeoutModel":1,"metadata":{"predictors":[{"name":"a",)"
         R"("level":"nominal","values":[0,1,2]},{"name":"x"}],"target":)"
         R"({"name":"t","level":"nominal","values":[0,1]}},"tree":)"
         R"({"classification":true,"settings":{"algorithm":3,"choices":)"
         R"([0,2]},"root":)" +
         tree + "}}";
}

struct Variant {
  const char* label;
  std::vector<std::string> options;      // "@" stands for the target folder
  std::vector<std::string> loadOptions;  // what --check of it loads with
};

const Variant kVariants[] = {
    {"--check", {"--check"}, {"--check"}},
    {"--pmml", {"--pmml", "@/out.pmml"}, {"--check"}},
    {"three documents in UTF-16",
     {"--encoding", "UTF-16", "--xml", "@/out.xml", "--pmml", "@/out.pmml",
      "--statxml", "@/out.statxml"},
     {"--check", "--encoding", "UTF-16"}},
    // A set whose module iconv loads when it is opened.
    {"--pmml in ISO-8859-1",
     {"--encoding", "ISO-8859-1", "--pmml", "@/out.pmml"},
     {"--check", "--encoding", "ISO-8859-1"}},
    {"--dot", {"--dot", "@/out.dot"}, {"--check"}},
};

class ExhaustionSweepTest : public treeout_test::TempFolderTest {
 protected:
  ExhaustionSweepTest() : TempFolderTest("treeout_sweep", {.subfolder = "t"}) {}

  CommandResult Run(const std::vector<std::string>& options,
                    const std::string& model, rlim_t limit) const {
    std::vector<std::string> args;
    for (const std::string& option : options) {
      args.push_back(option[0] == '@' ? dir_.string() + option.substr(1)
                                      : option);
    }
    if (!model.empty()) args.push_back(model);
    ChildSetup setup;
    setup.limits.addressSpace = limit;
    return RunCommand(TREEOUT_CMD_PATH, args, root_, setup);
  }

  // The smallest limit, to a megabyte, at which `succeeds` holds, searched
  // between `low` (where it does not) and kHighest.
  template <typename Succeeds>
  static rlim_t Smallest(rlim_t low, Succeeds succeeds) {
    rlim_t high = kHighest;
    if (!succeeds(high)) return 0;
    while (high - low > kMegabyte) {
      const rlim_t middle = low + (high - low) / 2;
      (succeeds(middle) ? high : low) = middle;
    }
    return high;
  }

  // The targets of `variant`, each holding kOld.
  std::vector<fs::path> ResetTargets(const Variant& variant) const {
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    std::vector<fs::path> targets;
    for (const std::string& option : variant.options) {
      if (option[0] != '@') continue;
      targets.push_back(dir_.string() + option.substr(1));
      WriteFile(targets.back(), kOld);
    }
    return targets;
  }

  // The limits of a sweep: kLimits from `start` to `success`, and as
  // many again from `loaded` (where loading succeeds) to `success`, where
  // memory runs out while the documents are made and written.
  static std::vector<rlim_t> Limits(rlim_t start, rlim_t loaded,
                                    rlim_t success) {
    std::vector<rlim_t> limits;
    for (int i = 0; i < kLimits; ++i) {
      limits.push_back(start + (success - start) * i / (kLimits - 1));
    }
    if (loaded < success) {
      for (int i = 0; i < kLimits; ++i) {
        limits.push_back(loaded + (success - loaded) * i / kLimits);
      }
    }
    return limits;
  }

  // Sweeps the limits for `variant` on `model`; returns the number of runs
  // the loader ended by a signal.
  int Sweep(const Variant& variant, const std::string& model,
            rlim_t startLimit) {
    const rlim_t successLimit = Smallest(startLimit, [&](rlim_t limit) {
      ResetTargets(variant);
      return Run(variant.options, model, limit).status == 0;
    });
    EXPECT_GT(successLimit, 0u) << "no limit lets the run succeed";
    if (successLimit == 0) return 0;
    const rlim_t loadedLimit = Smallest(startLimit, [&](rlim_t limit) {
      return Run(variant.loadOptions, model, limit).status == 0;
    });
    int loaderAborts = 0;
    for (const rlim_t limit : Limits(startLimit, loadedLimit, successLimit)) {
      SCOPED_TRACE(std::to_string(limit / 1024) + " KB");
      const std::vector<fs::path> targets = ResetTargets(variant);
      const CommandResult result = Run(variant.options, model, limit);
      if (result.signal != 0) {
        // Which phase? --check at the same limit loads the same way.
        const bool inLoading =
            Run(variant.loadOptions, model, limit).signal != 0;
        if (inLoading && kLoaderMayAbort) {
          ++loaderAborts;
        } else {
          ADD_FAILURE() << (inLoading ? "loading" : "writing")
                        << " ended by signal " << result.signal << ": "
                        << result.err;
        }
      } else {
        EXPECT_TRUE(result.status == 0 || result.status == 1 ||
                    result.status == 2)
            << result.status << ": " << result.err;
        EXPECT_LE(std::count(result.err.begin(), result.err.end(), '\n'), 1)
            << result.err;
        EXPECT_TRUE(result.status == 0 || !result.err.empty());
        // Nothing but memory stops these runs: no other reason is given.
        if (result.status != 0) {
          EXPECT_NE(result.err.find("memory ran out"), std::string::npos)
              << result.err;
        }
      }
      for (const fs::path& target : targets) {
        if (result.status == 0) {
          EXPECT_NE(ReadFile(target), kOld) << target;
        } else {
          EXPECT_EQ(ReadFile(target), kOld) << target;
        }
      }
      for (const std::string& name : treeout_test::FileNames(dir_)) {
        EXPECT_NE(name[0], '.') << "a temporary file is left: " << name;
      }
    }
    EXPECT_EQ(Run(variant.options, model, successLimit).status, 0);
    return loaderAborts;
  }

  // The smallest limit, to a megabyte, at which the command starts at all.
  rlim_t StartLimit() const {
    return Smallest(kMegabyte, [&](rlim_t limit) {
      return Run({"--version"}, "", limit).status == 0;
    });
  }
};

TEST_F(ExhaustionSweepTest, EveryLimitExitsWithOneLineAndNoTemporaryFile) {
  if (treeout_test::kSanitizedBuild) {
    GTEST_SKIP() << "sanitizers cannot run under an address space limit";
  }
  const std::string wide = (root_ / "wide.json").string();
  WriteFile(wide, WideModel(10000));
  const std::string models[] = {TREEOUT_EXAMPLES_DIR "/chaid_credit.json",
                                TREEOUT_EXAMPLES_DIR "/cart_housing.json",
                                wide};
  const rlim_t startLimit = StartLimit();
  ASSERT_GT(startLimit, 0u);
  for (const std::string& model : models) {
    for (const Variant& variant : kVariants) {
      SCOPED_TRACE(fs::path(model).filename().string() + ", " + variant.label);
      const int aborts = Sweep(variant, model, startLimit);
      if (aborts > 0) {
        std::fprintf(stderr,
                     "%s, %s: the loader ended the process by a signal in "
                     "%d runs (known; see kLoaderMayAbort)\n",
                     fs::path(model).filename().c_str(), variant.label, aborts);
      }
    }
  }
}

// A tree of 20,001 nodes, where the split rules' caches are filled while
// the documents are written: a bad_alloc in one of them once unwound
// through pthread_once and aborted the process.
TEST_F(ExhaustionSweepTest, LargeTreeExitsWithOneLineAtEveryLimit) {
  if (treeout_test::kSanitizedBuild) {
    GTEST_SKIP() << "sanitizers cannot run under an address space limit";
  }
  const std::string model = (root_ / "balanced.json").string();
  WriteFile(model, BalancedModel(20001));
  const rlim_t startLimit = StartLimit();
  ASSERT_GT(startLimit, 0u);
  // The graph's own PMML document and its parse come last.
  const Variant variant = {
      "--xml, --pmml and --dot",
      {"--xml", "@/out.xml", "--pmml", "@/out.pmml", "--dot", "@/out.dot"},
      {"--check"}};
  EXPECT_EQ(Sweep(variant, model, startLimit), 0);
}

// The limits around the smallest at which the process starts, every 4 KB:
// where the C++ runtime could not make its emergency exception pool, the
// first bad_alloc once ended the process by std::terminate (SIGABRT). The
// dynamic loader fails at the lowest limits (exit 127 with its own message,
// or SIGSEGV inside it, before the command's code runs); from the first run
// it does not end, every run exits 0 or 2 with at most one line.
TEST_F(ExhaustionSweepTest, LimitsAtStartUpExitWithOneLine) {
  if (treeout_test::kSanitizedBuild) {
    GTEST_SKIP() << "sanitizers cannot run under an address space limit";
  }
  const rlim_t startLimit = StartLimit();
  ASSERT_GT(startLimit, kMegabyte);
  const std::string model = TREEOUT_EXAMPLES_DIR "/chaid_credit.json";
  bool started = false;
  int succeeded = 0;
  for (rlim_t limit = startLimit - kMegabyte;
       limit <= startLimit + kMegabyte / 2; limit += 4096) {
    SCOPED_TRACE(std::to_string(limit / 1024) + " KB");
    const CommandResult result = Run({"--check"}, model, limit);
    // The command itself never exits 127; the dynamic loader does, or
    // crashes setting up the first thread, before the command's code runs.
    if (result.status == 127) continue;
    if (!started && result.signal == SIGSEGV) continue;
    started = true;
    EXPECT_EQ(result.signal, 0) << result.err;
    EXPECT_TRUE(result.status == 0 || result.status == 2)
        << result.status << ": " << result.err;
    EXPECT_LE(std::count(result.err.begin(), result.err.end(), '\n'), 1)
        << result.err;
    if (result.status == 2) {
      EXPECT_NE(result.err.find("memory ran out"), std::string::npos)
          << result.err;
    }
    succeeded += result.status == 0 ? 1 : 0;
  }
  EXPECT_TRUE(started);
  EXPECT_GT(succeeded, 0);
}

}  // namespace
