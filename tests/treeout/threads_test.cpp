// Separate adapters on separate threads write the same documents as one
// thread alone, while another thread keeps switching the process's C and C++
// global locales to a decimal-comma locale and back. A locale leaking into
// number text would show as commas; shared state between adapters would
// show as differing documents or, under ThreadSanitizer, as a race report.
#include <atomic>
#include <clocale>
#include <cstdio>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "support/locale_support.h"
#include "tests/support/synthetic_trees.h"
#include "treeout/xml_output_adapter.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using treeout_synthetic::SyntheticModel;

constexpr int kWorkers = 8;
constexpr int kRounds = 50;

std::string Export(TreeOut_800::XMLOutputAdapter& adapter,
                   const SyntheticModel& model) {
  std::ostringstream out;
  adapter.GenerateXML(out, *model.tree, model.metadata.get());
  return out.str();
}

// The comma locale as a C++ locale, or the classic one when it cannot be
// made (then the test is skipped). glibc's newlocale underneath keeps the
// LOCPATH search list it builds allocated for good; that block is not ours,
// so the leak checker is told to ignore it.
std::locale CommaLocale(bool& ok) {
#if defined(__SANITIZE_ADDRESS__)
  const __lsan::ScopedDisabler ignoreGlibcBlock;
#endif
  try {
    ok = true;
    return std::locale(treeout_test::kCommaLocale);
  } catch (const std::runtime_error&) {
    ok = false;
    return std::locale::classic();
  }
}

// What one worker saw: documents that differed from the reference.
struct WorkerResult {
  int documents = 0;
  int mismatches = 0;
  std::string firstMismatch;
};

TEST(ThreadsTest, ParallelAdaptersMatchOneThreadWhileLocalesSwitch) {
  bool haveComma = false;
  const std::locale comma = CommaLocale(haveComma);
  if (!haveComma) GTEST_SKIP() << treeout_test::kCommaLocale << " is missing";
  {
    // The switched locale really formats with a decimal comma.
    const treeout_test::ScopedCLocale scoped(treeout_test::kCommaLocale);
    ASSERT_TRUE(scoped.ok());
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 2.5);
    ASSERT_STREQ("2,5", text);
  }

  const SyntheticModel classification =
      treeout_synthetic::BuildBalancedClassification(127, 11);
  const SyntheticModel regression =
      treeout_synthetic::BuildBalancedRegression(127, 12);
  TreeOut_800::XMLOutputAdapter single;
  const std::string classificationReference = Export(single, classification);
  const std::string regressionReference = Export(single, regression);
  // Decimal numbers are there to be spoilt.
  ASSERT_NE(std::string::npos,
            classificationReference.find("Count=\"98765.4321\""));
  ASSERT_NE(std::string::npos, regressionReference.find("Prediction=\""));

  std::atomic<bool> stop{false};
  std::atomic<int> switches{0};
  std::thread switcher([&] {
    const std::locale classic = std::locale::classic();
    while (!stop.load()) {
      std::setlocale(LC_ALL, treeout_test::kCommaLocale);
      std::locale::global(comma);
      switches.fetch_add(1);
      std::this_thread::yield();
      std::setlocale(LC_ALL, "C");
      std::locale::global(classic);
      std::this_thread::yield();
    }
  });
  while (switches.load() == 0) std::this_thread::yield();

  std::vector<WorkerResult> results(kWorkers);
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      TreeOut_800::XMLOutputAdapter adapter;
      WorkerResult& result = results[w];
      const auto check = [&](const SyntheticModel& model,
                             const std::string& reference) {
        const std::string document = Export(adapter, model);
        ++result.documents;
        if (document == reference) return;
        if (result.mismatches++ == 0) result.firstMismatch = document;
      };
      for (int round = 0; round < kRounds; ++round) {
        check(classification, classificationReference);
        check(regression, regressionReference);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  stop.store(true);
  switcher.join();
  std::setlocale(LC_ALL, "C");
  std::locale::global(std::locale::classic());

  EXPECT_GT(switches.load(), 1);
  for (int w = 0; w < kWorkers; ++w) {
    EXPECT_EQ(2 * kRounds, results[w].documents) << "worker " << w;
    EXPECT_EQ(0, results[w].mismatches)
        << "worker " << w << ", first differing document:\n"
        << results[w].firstMismatch.substr(0, 2000);
  }
}

}  // namespace
