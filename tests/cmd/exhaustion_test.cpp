// Memory running out at every allocation of a run, in process: from the
// Nth allocation on every one fails, for N = 0, 1, 2, ... until the run
// succeeds. Building a tree with the in-memory host, making the documents
// with the library, writing them with the command's writer and converting
// them must then fail with an exception or a message, never end the
// process: a destructor that allocated while the failure unwinds would
// (every allocation after the Nth fails too). The targets stay as they
// were and no temporary file is left.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "cmd/documents.h"
#include "cmd/output/output_files.h"
#include "tests/support/failing_allocations.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"
#include "treeout/host/mem_tree.h"
#include "treeout/host/settings_factory.h"
#include "treeout/loader/model_loader.h"
#include "treeout/metadata/enums.h"
#include "treeout/metadata/model_metadata.h"
#include "treeout/metadata/variable.h"
#include "treeout/metadata/variant.h"
#include "treeout/pmml_output_adapter.h"
#include "treeout/tree/core_settings.h"
#include "treeout/tree/n_split_rule.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/variable_settings.h"
#include "treeout/xml_output_adapter.h"

namespace {

namespace fs = std::filesystem;
using treeout_test::Disarm;
using treeout_test::FailFrom;
using treeout_test::ReadFile;
using treeout_test::WriteFile;

// The step of allocations tried: every one up to kEveryUpTo, then a
// spread of the rest, so that a large run stays quick.
constexpr long kEveryUpTo = 3000;
constexpr long kSpreadStep = 97;

long Next(long n) { return n < kEveryUpTo ? n + 1 : n + kSpreadStep; }

// A three-node tree built with the host's API, written as PMML.
std::string HostTreePMML() {
  tree_800::CoreSettingsImp core;
  core.AddVariableSettings()->SetChoice(0);
  host::MemTree tree(true, *host::MakeAlgSettings(3, core));
  host::MemNode* root = tree.CreateRoot(1);
  const auto statistics = [](host::MemNode& node, double bad, double good) {
    node.SetCount({bad + good});
    std::vector<std::unique_ptr<host::MemClsInfo>> infos;
    infos.push_back(std::make_unique<host::MemClsInfo>(
        good >= bad ? 1 : 0, std::vector<double>{bad, good}));
    node.SetClsInfo(std::move(infos));
  };
  statistics(*root, 80, 120);
  tree_800::NSplitRule byRegion(0);
  byRegion.SetBranchOfCode(1, 0);
  byRegion.SetBranchOfCode(2, 1);
  root->AddSplitRule(tree_800::SplitRule(byRegion));
  statistics(*tree.AddChild(root, 2), 20, 100);
  statistics(*tree.AddChild(root, 3), 60, 20);
  mdt_800::Variable region("region");
  region.SetMeasurementLevel(global_800::kNominal);
  region.AddValueLabel(mdt_800::Variant(1.0), "North");
  region.AddValueLabel(mdt_800::Variant(2.0), "South");
  mdt_800::Variable risk("risk");
  risk.SetMeasurementLevel(global_800::kNominal);
  const mdt_800::ModelMetadata metadata({region}, risk);
  std::ostringstream out;
  TreeOut_800::PMMLOutputAdapter().GeneratePMML(out, tree, &metadata,
                                                tree_800::kLearningSample);
  TreeOut_800::XMLOutputAdapter().GenerateXML(out, tree, &metadata);
  return out.str();
}

TEST(ExhaustionTest, HostTreeAndDocumentsFailCleanlyAtEveryAllocation) {
  const std::string complete = HostTreePMML();
  long n = 0;
  for (;; n = Next(n)) {
    FailFrom(n);
    std::string text;
    bool threw = false;
    try {
      text = HostTreePMML();
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    Disarm();
    if (!threw) {
      EXPECT_EQ(text, complete);
      break;
    }
  }
  EXPECT_GT(n, 50);
}

class WriterExhaustionTest : public treeout_test::TempFolderTest {
 protected:
  // In memory: the run is repeated thousands of times, and each finished
  // file is synced.
  WriterExhaustionTest()
      : TempFolderTest("treeout_exhaustion", {.inMemory = true}) {}

  // Runs the command's documents of `model` into three files that hold
  // "old" until the run succeeds, failing from every allocation on.
  void Sweep(const std::string& modelFile, const std::string& encoding) {
    host::LoadedModel model;
    std::string error;
    ASSERT_TRUE(host::LoadModelFile(modelFile, &model, &error)) << error;
    cmd::CommandOptions options;
    options.xmlFile = (dir_ / "out.xml").string();
    options.pmmlFile = (dir_ / "out.pmml").string();
    options.statXMLFile = (dir_ / "out.statxml").string();
    options.encoding = encoding;
    options.parameters = {{"depth", "5"}};
    for (const std::string* target :
         {&options.xmlFile, &options.pmmlFile, &options.statXMLFile}) {
      WriteFile(*target, "old");
    }
    long n = 0;
    for (;; n = Next(n)) {
      FailFrom(n);
      bool written = false;
      bool threw = false;
      error.clear();
      try {
        written = Write(options, model, &error);
      } catch (const std::bad_alloc&) {
        threw = true;
      }
      Disarm();
      if (written) break;
      SCOPED_TRACE("allocations before the failure: " + std::to_string(n));
      if (!threw) {
        EXPECT_NE(error, "");
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
      }
      ASSERT_EQ(
          treeout_test::FileNames(dir_),
          (std::vector<std::string>{"out.pmml", "out.statxml", "out.xml"}));
      for (const std::string* target :
           {&options.xmlFile, &options.pmmlFile, &options.statXMLFile}) {
        ASSERT_EQ(ReadFile(*target), "old");
      }
    }
    EXPECT_NE(ReadFile(options.pmmlFile), "old");
    EXPECT_GT(n, 100);
  }

  // What the command does after loading, every object made and deleted
  // while allocations fail.
  static bool Write(const cmd::CommandOptions& options,
                    const host::LoadedModel& model, std::string* error) {
    cmd::DocumentWriters writers;
    cmd::ConfigureAdapter(options, model, writers.pmml);
    if (!options.encoding.empty()) {
      writers.transcoder = cmd::IconvTranscoder::Open(options.encoding, error);
      if (writers.transcoder == nullptr) return false;
    }
    return cmd::WriteOutputFiles(cmd::MakeDocuments(options, model, writers),
                                 error);
  }
};

TEST_F(WriterExhaustionTest, EveryAllocationOfTheThreeDocuments) {
  Sweep(TREEOUT_EXAMPLES_DIR "/chaid_credit.json", "");
}

TEST_F(WriterExhaustionTest, EveryAllocationWithTranscoding) {
  Sweep(TREEOUT_EXAMPLES_DIR "/quest_iris.json", "UTF-16");
}

}  // namespace
