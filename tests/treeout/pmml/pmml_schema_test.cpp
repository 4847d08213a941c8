// The PMML documents against the PMML 4.3 schema. Every other PMML test
// validates the documents of its well-formed models; this file holds the one
// list of the forms the writer defines that the schema does not allow, each
// with a model that produces it, and checks the shipped examples and
// synthetic trees of every shape.
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/synthetic_trees.h"
#include "tests/support/tree_builders.h"
#include "tests/treeout/pmml/pmml_test_support.h"
#include "treeout/host/mem_tree.h"
#include "treeout/loader/model_loader.h"
#include "treeout/metadata/model_metadata.h"
#include "treeout/metadata/variable.h"
#include "treeout/pmml_output_adapter.h"
#include "treeout/tree/o_split_rule.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/value_set.h"

namespace {

using mdt_800::Variable;
using treeout_pmml_test::Field;
using treeout_pmml_test::FixedSetRule;
using treeout_pmml_test::GeneratePmml;
using treeout_pmml_test::GenerateUncheckedPmml;
using treeout_pmml_test::IsValidPmml;
using treeout_pmml_test::SchemaErrors;
using treeout_test::CutPointRule;
using treeout_test::NominalRule;
using treeout_test::SetClsStatistics;
using treeout_test::SettingsWithChoices;

// Predictor 0 "x" ordered, predictor 1 "z" categorical.
std::unique_ptr<mdt_800::ModelMetadata> Metadata(
    global_800::MeasurementLevel targetLevel = global_800::kNominal) {
  // Callers use the result as a temporary, Metadata().get(), inside the call that writes the
  // document. It lives until that full expression ends, so the raw pointer must not be kept any
  // longer. The order of the predictors matters, because the rules refer to them by index.
  return std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{Field("x", "", global_800::kOrdinal),
                            Field("z", "", global_800::kNominal)},
      Field("y", "", targetLevel));
}

// A root split by `rule` into two leaves.
std::unique_ptr<host::MemTree> SplitBy(const tree_800::SplitRule& rule) {
  // Choice 1 has predictor 0 written as intervals and choice 0 has predictor 1 written as
  // categories. The forms with a set of the wrong kind depend on this pairing.
  auto tree =
      std::make_unique<host::MemTree>(true, *SettingsWithChoices(3, {1, 0}));
  host::MemNode* root = tree->CreateRoot(1);
  SetClsStatistics(*root, 2, 0, {2});
  root->AddSplitRule(rule);
  // Branch b leads to the node with id 2 + b. Two children are added whatever the rule holds, so
  // callers pass rules for branches 0 and 1.
  SetClsStatistics(*tree->AddChild(root, 2), 1, 0, {1});
  SetClsStatistics(*tree->AddChild(root, 3), 1, 0, {1});
  return tree;
}

// A rule whose value sets come from `make`, for sets that NominalRule and CutPointRule would not
// give. `missing` is the branch that takes missing values, and -1 stands for none. The lambdas
// passed here allocate a new set on each call, so no two calls share one.
tree_800::SplitRule Fixed(int predictor, int missing,
                          std::function<tree_800::ValueSet*()> make) {
  FixedSetRule body(predictor, 2, std::move(make));
  body.SetMissingBranch(missing);
  return tree_800::SplitRule(body);
}

// The forms the writer defines that the PMML 4.3 schema does not allow.
// Each writes a document from the model given; every message of the
// schema's check of it names `fault`.
struct ExceptionForm {
  const char* name;
  // Run by the test rather than while the list is built, so a failure inside it is reported under
  // the form's name.
  std::function<std::string()> document;
  // A plain substring, not a pattern. It has to occur in all messages for the document, so a form
  // that breaks two rules needs a fragment common to both.
  const char* fault;
};

// Goes through the unchecked generator because GeneratePmml validates what it writes, and these
// documents are meant to fail. The temporary tree and metadata outlive the call, and the text is
// returned by value.
std::string Document(const tree_800::SplitRule& rule) {
  return GenerateUncheckedPmml(*SplitBy(rule), Metadata().get());
}

// Starts at the local element name, so that it matches whatever namespace prefix the message puts
// before it.
const char kFewChildren[] = "CompoundPredicate': Missing child element(s)";

std::vector<ExceptionForm> ExceptionForms() {
  return {
      // A CompoundPredicate needs two predicates at least.
      {"a branch without values or missing values: \"and\" holding only "
       "\"False\"",
       [] {
         // Branch 0 has no categories and no missing values, so the inner "and" of node 2 is the
         // faulty element. The surrogate predicate around it still has two children, that "and"
         // and the closing True or False.
         return Document(NominalRule(1, {{}, {0}}));
       },
       kFewChildren},
      {"an empty category set: \"or\" without children",
       [] {
         return Document(Fixed(1, -1, [] { return new tree_800::NValueSet; }));
       },
       kFewChildren},
      {"an empty category set that takes missing values: \"or\" holding "
       "only \"isMissing\"",
       [] {
         return Document(Fixed(1, 1, [] { return new tree_800::NValueSet; }));
       },
       kFewChildren},
      {"a primary split naming no predictor, without surrogates: the "
       "surrogate predicate holds only \"True\" or \"False\"",
       [] {
         // The metadata has predictors 0 and 1, so 7 names neither and the rule is left out of the
         // predicate. With no surrogate to take its place, just the closing element remains.
         return Document(NominalRule(7, {{0}, {1}}));
       },
       kFewChildren},
      // A set of the other kind than the treatment expects gives no
      // operator (and fewer than two children).
      {"categories where intervals belong: no \"booleanOperator\"",
       [] {
         return Document(Fixed(0, 0, [] {
           auto* set = new tree_800::NValueSet;
           // The set is not empty, so the fault comes from its kind and not from a lack of
           // categories.
           set->Add(1);
           return set;
         }));
       },
       "CompoundPredicate'"},
      {"an interval where categories belong: no \"booleanOperator\"",
       [] {
         // The mirror case: predictor 1 is treated as categories but gets the interval from 1 to
         // 2. The missing operator and the single child give different messages, hence the shorter
         // fragment that both contain.
         return Document(
             Fixed(1, 0, [] { return new tree_800::OValueSet(1.0, 2.0); }));
       },
       "CompoundPredicate'"},
      {"a measurement level outside 0 to 2: optype \"UNKNOWN\"",
       [] {
         host::MemTree tree(true, *SettingsWithChoices(3, {1, 0}));
         // A root without a split keeps rule conditions out of the document, leaving the level of
         // the target as the one odd input.
         SetClsStatistics(*tree.CreateRoot(1), 1, 0, {1});
         return GenerateUncheckedPmml(
             tree,
             Metadata(static_cast<global_800::MeasurementLevel>(3)).get());
       },
       "'optype': [facet 'enumeration'] The value 'UNKNOWN'"},
      {"a tree without a root: the PMML element without Header and "
       "DataDictionary",
       [] {
         // CreateRoot is not called. Metadata is still passed, which shows that the missing
         // elements are due to the tree and not to absent field descriptions.
         const host::MemTree empty(true, *SettingsWithChoices(3, {}));
         return GenerateUncheckedPmml(empty, Metadata().get());
       },
       "PMML': Missing child element(s). Expected is ( "
       "{http://www.dmg.org/PMML-4_3}Header )"},
      // Numbers are written as the C library spells them; the schema's
      // doubles spell them "NaN", "INF" and "-INF".
      {"non-finite numbers: \"nan\", \"inf\" and \"-inf\"",
       [] {
         const double nan = std::numeric_limits<double>::quiet_NaN();
         const double inf = std::numeric_limits<double>::infinity();
         auto tree = std::make_unique<host::MemTree>(
             true, *SettingsWithChoices(3, {2, 0}));
         host::MemNode* root = tree->CreateRoot(1);
         // The root alone carries the non-finite numbers. The cut point and the statistics of both
         // leaves are finite.
         SetClsStatistics(*root, nan, 0, {inf, -inf});
         root->AddMinMax({0, -inf, inf});
         root->AddSplitRule(CutPointRule(0, {{1.0, 0, false}}, 1));
         SetClsStatistics(*tree->AddChild(root, 2), 1, 0, {1});
         SetClsStatistics(*tree->AddChild(root, 3), 1, 0, {1});
         // Metadata() declares x as ordinal, while this form needs it continuous, so it builds its
         // own with that single predictor.
         const auto metadata = std::make_unique<mdt_800::ModelMetadata>(
             std::vector<Variable>{Field("x", "", global_800::kContinuous)},
             Field("y", "", global_800::kNominal));
         return GenerateUncheckedPmml(*tree, metadata.get());
       },
       "is not a valid value of the atomic type "
       "'{http://www.dmg.org/PMML-4_3}NUMBER'"},
  };
}

TEST(PmmlSchemaTest, ListedFormsAreTheOnlyFaults) {
  for (const ExceptionForm& form : ExceptionForms()) {
    SCOPED_TRACE(form.name);
    const std::vector<std::string> errors = SchemaErrors(form.document());
    // Without this check a form that validates would pass unnoticed, since the loop below would
    // have no messages to look at.
    EXPECT_FALSE(errors.empty()) << "the form now validates";
    for (const std::string& error : errors) {
      EXPECT_NE(error.find(form.fault), std::string::npos) << error;
    }
  }
}

TEST(PmmlSchemaTest, ShippedExamplesValidate) {
  const std::filesystem::path examples(TREEOUT_EXAMPLES_DIR);
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(examples)) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().filename().string());
    host::LoadedModel model;
    std::string error;
    // A model that failed to load cannot be written, so this ends the test instead of going on to
    // the next file.
    ASSERT_TRUE(host::LoadModelFile(entry.path().string(), &model, &error))
        << error;
    for (const tree_800::DataSample sample :
         {tree_800::kLearningSample, tree_800::kTestSample}) {
      // A new adapter for each sample, so that nothing set or written for the first can carry over
      // to the second.
      TreeOut_800::PMMLOutputAdapter adapter;
      adapter.SetRandomNumber(99);
      adapter.SetApplicationName("examples");
      const std::string document =
          GeneratePmml(adapter, *model.tree, model.metadata.get(), sample);
      EXPECT_NE(document.find("<Node "), std::string::npos);
    }
    ++checked;
  }
  // Guards against a wrong or empty directory, where the loop would check nothing and the test
  // would still pass.
  EXPECT_GE(checked, 3);
}

TEST(PmmlSchemaTest, SyntheticTreesValidate) {
  for (const std::uint64_t seed : {1u, 2u, 3u}) {
    for (const bool classification : {true, false}) {
      treeout_synthetic::SyntheticOptions options;
      options.classification = classification;
      // The texts have to match the kind of target, so they are chosen again whenever
      // `classification` changes.
      options.texts = treeout_synthetic::DefaultTexts(classification);
      options.size = 63;
      options.seed = seed;
      const treeout_synthetic::SyntheticModel model =
          treeout_synthetic::BuildSyntheticModel(options);
      // The result is dropped on purpose: GeneratePmml itself checks the document against the
      // schema and reports the faults.
      GeneratePmml(*model.tree, model.metadata.get());
    }
  }
}

TEST(PmmlSchemaTest, OddTextsStayWellFormed) {
  // Markup, line ends, blanks at the ends, bytes that are not UTF-8 and
  // characters XML cannot hold, in every text a document shows.
  const std::vector<std::string> texts = {"a<b>&c",
                                          "q\"u'o",
                                          " lead",
                                          "trail ",
                                          "tab\there",
                                          "line\nend",
                                          "cr\rx",
                                          "bad\xFF\xC3",
                                          "]]>",
                                          "",
                                          "ctl\x01\x1F",
                                          "nul" + std::string(1, '\0'),
                                          "\xEF\xBF\xBE\xEF\xBF\xBF"};
  treeout_synthetic::SyntheticOptions options;
  options.size = 15;
  std::size_t next = 0;
  // Hands out the texts in turn and starts again after the last. The added "x" keeps a text from
  // being empty: "" becomes "x" and "trail " becomes "trail x".
  const auto text = [&] { return texts[next++ % texts.size()] + "x"; };
  for (treeout_synthetic::FieldTexts& field : options.texts.predictors) {
    field.name = text();
    field.label = text();
    for (std::string& category : field.categories) category = text();
    for (std::string& label : field.valueLabels) label = text();
  }
  options.texts.target.name = text();
  for (std::string& category : options.texts.target.categories) {
    // Taken without the added "x", so target categories can be empty or end in a blank. The
    // counter is shared with text(), so the sequence simply goes on.
    category = texts[next++ % texts.size()];
  }
  const treeout_synthetic::SyntheticModel model =
      treeout_synthetic::BuildSyntheticModel(options);
  TreeOut_800::PMMLOutputAdapter adapter;
  // These texts belong to the adapter and not to the model, so they have to be set before the
  // document is generated.
  adapter.SetAlgorithmName(text());
  adapter.SetApplicationName(text());
  adapter.SetCopyRight(text());
  const std::string document =
      GeneratePmml(adapter, *model.tree, model.metadata.get());
  EXPECT_NE(document.find("<Node "), std::string::npos);
}

TEST(PmmlSchemaTest, CheckRejectsBrokenDocuments) {
  // The check itself: a document that does not parse, and one that parses
  // but breaks the schema, are both reported.
  EXPECT_FALSE(IsValidPmml("<PMML"));
  // Well-formed XML, but an unknown element stands where the schema expects the DataDictionary.
  EXPECT_FALSE(
      IsValidPmml("<PMML xmlns=\"http://www.dmg.org/PMML-4_3\" "
                  "version=\"4.3\"><Header/><Nonsense/></PMML>"));
  // The counterpart to the two rejections: a check that refused everything would pass those and
  // fail here.
  EXPECT_TRUE(
      IsValidPmml("<PMML xmlns=\"http://www.dmg.org/PMML-4_3\" "
                  "version=\"4.3\"><Header/>"
                  "<DataDictionary><DataField name=\"a\" "
                  "optype=\"continuous\" dataType=\"double\"/>"
                  "</DataDictionary></PMML>"));
}

}  // namespace
