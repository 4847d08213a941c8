// Separate adapters on separate threads write the same documents as one
// thread alone, while another thread keeps switching the process's C and C++
// global locales to a decimal-comma locale and back. A locale leaking into
// number text would show as commas; shared state between adapters would
// show as differing documents or, under ThreadSanitizer, as a race report.
#include <atomic>
#include <clocale>
#include <cstdio>
#include <functional>
#include <locale>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "support/locale_support.h"
#include "tests/support/synthetic_trees.h"
#include "treeout/common/transcoder.h"
#include "treeout/pmml_output_adapter.h"
#include "treeout/xml_output_adapter.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using treeout_synthetic::SyntheticModel;

constexpr int kWorkers = 8;
constexpr int kRounds = 50;

// Marks the text it was given, so that a document written through it is
// told apart from one written without it.
class MarkingTranscoder : public KnTree_800::Transcoder {
 public:
  KnTree_800::KnStatus Transcode(const std::string& text,
                                 std::string& out) const override {
    out = "transcoded:" + text;
    return KnTree_800::KnStatus();
  }
};

// The adapters of one thread: a PMML adapter without and one with a
// transcoder, each writing its StatXML after its PMML.
struct Adapters {
  Adapters() { transcoded.UseTranscoder(&transcoder); }
  MarkingTranscoder transcoder;
  TreeOut_800::XMLOutputAdapter xml;
  TreeOut_800::PMMLOutputAdapter pmml;
  TreeOut_800::PMMLOutputAdapter transcoded;
};

// Every document of `model` in a fixed order.
std::vector<std::string> Export(Adapters& adapters,
                                const SyntheticModel& model) {
  const std::map<std::string, std::string> parameters = {{"depth", "7"}};
  std::vector<std::string> documents;
  const auto write = [&](const std::function<void(std::ostream&)>& generate) {
    std::ostringstream out;
    generate(out);
    documents.push_back(std::move(out).str());
  };
  write([&](std::ostream& out) {
    adapters.xml.GenerateXML(out, *model.tree, model.metadata.get());
  });
  for (TreeOut_800::PMMLOutputAdapter* pmml :
       {&adapters.pmml, &adapters.transcoded}) {
    write([&](std::ostream& out) {
      pmml->GeneratePMML(out, *model.tree, model.metadata.get(),
                         tree_800::kLearningSample);
    });
    write([&](std::ostream& out) {
      pmml->GenerateStatXML(out, *model.tree, model.metadata.get(), parameters);
    });
  }
  return documents;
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
  Adapters single;
  const std::vector<std::string> classificationReference =
      Export(single, classification);
  const std::vector<std::string> regressionReference =
      Export(single, regression);
  // Decimal numbers are there to be spoilt, in every kind of document.
  ASSERT_NE(std::string::npos,
            classificationReference[0].find("Count=\"98765.4321\""));
  ASSERT_NE(std::string::npos, regressionReference[0].find("Prediction=\""));
  ASSERT_NE(std::string::npos,
            classificationReference[1].find("recordCount=\"98765.4321\""));
  ASSERT_EQ(0u, classificationReference[3].rfind("transcoded:\n<PMML ", 0));
  ASSERT_NE(std::string::npos, classificationReference[2].find(
                                   "name=\"modelSize\" value=\"127\""));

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
      Adapters adapters;
      WorkerResult& result = results[w];
      const auto check = [&](const SyntheticModel& model,
                             const std::vector<std::string>& reference) {
        const std::vector<std::string> documents = Export(adapters, model);
        for (std::size_t d = 0; d < documents.size(); ++d) {
          ++result.documents;
          if (documents[d] == reference[d]) continue;
          if (result.mismatches++ == 0) result.firstMismatch = documents[d];
        }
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
    EXPECT_EQ(2 * kRounds * static_cast<int>(classificationReference.size()),
              results[w].documents)
        << "worker " << w;
    EXPECT_EQ(0, results[w].mismatches)
        << "worker " << w << ", first differing document:\n"
        << results[w].firstMismatch.substr(0, 2000);
  }
}

}  // namespace
