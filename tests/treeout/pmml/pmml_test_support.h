// Helpers of the PMML and StatXML test suites: writing a document to a
// string, cutting excerpts out of it, and validating it against the PMML 4.3
// schema with libxml2.
#ifndef TREEOUT_TESTS_TREEOUT_PMML_PMML_TEST_SUPPORT_H_
#define TREEOUT_TESTS_TREEOUT_PMML_PMML_TEST_SUPPORT_H_

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/document_text.h"
#include "treeout/metadata/model_metadata.h"
#include "treeout/metadata/variable.h"
#include "treeout/pmml_output_adapter.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/tree_model.h"
#include "treeout/tree/value_set.h"

namespace treeout_pmml_test {

// The messages of the PMML 4.3 schema validation of `document`, one per
// fault ("line N: ..."); empty when the document validates. A document that
// does not parse gives its parse errors.
std::vector<std::string> SchemaErrors(const std::string& document);

// Success when `document` validates against the PMML 4.3 schema; else a
// failure listing the schema's messages, each with the document line it
// names quoted.
::testing::AssertionResult IsValidPmml(const std::string& document);

// The PMML document of `tree` written by `adapter`. Every document of a
// well-formed model must validate: a document that does not is a test
// failure, reported at `where` (the caller's line) with the failing lines of
// the document. The forms the writer defines that the schema does not allow
// are listed in pmml_schema_test.cpp; tests of those forms write with
// GenerateUncheckedPmml.
std::string GeneratePmml(
    TreeOut_800::PMMLOutputAdapter& adapter,
    const tree_800::TreeAlgorithmBase& tree,
    const mdt_800::ModelMetadata* metadata,
    tree_800::DataSample sample = tree_800::kLearningSample,
    std::source_location where = std::source_location::current());
// Same with a fresh adapter.
std::string GeneratePmml(
    const tree_800::TreeAlgorithmBase& tree,
    const mdt_800::ModelMetadata* metadata,
    tree_800::DataSample sample = tree_800::kLearningSample,
    std::source_location where = std::source_location::current());
// Without the schema check.
std::string GenerateUncheckedPmml(
    TreeOut_800::PMMLOutputAdapter& adapter,
    const tree_800::TreeAlgorithmBase& tree,
    const mdt_800::ModelMetadata* metadata,
    tree_800::DataSample sample = tree_800::kLearningSample);
std::string GenerateUncheckedPmml(
    const tree_800::TreeAlgorithmBase& tree,
    const mdt_800::ModelMetadata* metadata,
    tree_800::DataSample sample = tree_800::kLearningSample);

// The StatXML document of `tree` written by `adapter`.
std::string GenerateStatXml(
    TreeOut_800::PMMLOutputAdapter& adapter,
    const tree_800::TreeAlgorithmBase& tree,
    const mdt_800::ModelMetadata* metadata,
    const std::map<std::string, std::string>& parameters = {});

using treeout_test::Excerpt;
using treeout_test::Occurrences;

// Every excerpt of `text` from an `open` up to and including the following
// `close`, in document order.
std::vector<std::string> Excerpts(const std::string& text,
                                  const std::string& open,
                                  const std::string& close);

// A rule whose every branch gets a new set from `make`: for sets the
// ordinary rules do not give (an empty category set, or a set of the kind
// the predictor's treatment does not expect).
class FixedSetRule : public tree_800::SplitRuleImp {
 public:
  FixedSetRule(int predictor, int branches,
               std::function<tree_800::ValueSet*()> make)
      : SplitRuleImp(predictor), branches_(branches), make_(std::move(make)) {}
  int GetBranchCount() const override { return branches_; }
  tree_800::ValueSet* GetValueSet(int /*branch*/) const override {
    return make_();
  }
  SplitRuleImp* Clone() const override { return new FixedSetRule(*this); }
  SplitRuleImp* CreateEmpty() const override {
    return new FixedSetRule(GetVariable(), 0, make_);
  }
  int GetBranch(double /*value*/) const override { return 0; }
  bool IsOrdinal() const override { return false; }
  bool AddBranch(const tree_800::ValueSet& /*set*/) override { return false; }

 private:
  FixedSetRule(const FixedSetRule& other) = default;

  int branches_;
  std::function<tree_800::ValueSet*()> make_;
};

// A field named `name` with `label` at `level`.
mdt_800::Variable Field(const std::string& name, const std::string& label,
                        global_800::MeasurementLevel level);

}  // namespace treeout_pmml_test

#endif  // TREEOUT_TESTS_TREEOUT_PMML_PMML_TEST_SUPPORT_H_
