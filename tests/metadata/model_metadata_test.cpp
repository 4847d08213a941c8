// Tests of the model metadata getters.
#include "treeout/metadata/model_metadata.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace mdt_800 {
namespace {

// Checks the getters of the model metadata and the lookup of a variable by name. Predictors
// supplies the same two fields to the first two tests, which differ in whether weights and a
// version are given, and the last test leaves the predictors out. Optional variables are answered
// as pointers, null when absent, so the tests assert on a pointer before they read through it.
std::vector<Variable> Predictors() {
  return {Variable("age"), Variable("income")};
}

TEST(ModelMetadataTest, WithoutWeightsAnswersNullAndDefaultVersion) {
  const ModelMetadata metadata(Predictors(), Variable("risk"));
  ASSERT_NE(metadata.GetTargetVariable(), nullptr);
  EXPECT_EQ(metadata.GetTargetVariable()->GetName(), "risk");
  ASSERT_EQ(metadata.GetPredictors().size(), 2u);
  EXPECT_EQ(metadata.GetPredictors()[1].GetName(), "income");
  EXPECT_EQ(metadata.GetFrequencyWeightVariable(), nullptr);
  EXPECT_EQ(metadata.GetCaseWeightVariable(), nullptr);
  EXPECT_EQ(metadata.GetVersion().GetMajor(), 1);
  EXPECT_EQ(metadata.GetVersion().GetMinor(), 0);
  EXPECT_EQ(metadata.GetVersion().GetRevision(), 0);
}

TEST(ModelMetadataTest, WithWeightsAndVersionThroughTheBase) {
  // The frequency weight comes before the case weight, both of the same type, so swapped arguments
  // would still compile. The version follows as major, minor, revision.
  std::unique_ptr<ModelMetadata> metadata = std::make_unique<ModelMetadata>(
      Predictors(), Variable("risk"), Variable("freq"), Variable("case"), 8, 2,
      1);
  ASSERT_NE(metadata->GetFrequencyWeightVariable(), nullptr);
  EXPECT_EQ(metadata->GetFrequencyWeightVariable()->GetName(), "freq");
  ASSERT_NE(metadata->GetCaseWeightVariable(), nullptr);
  EXPECT_EQ(metadata->GetCaseWeightVariable()->GetName(), "case");
  EXPECT_EQ(metadata->GetVersion().GetMajor(), 8);
  EXPECT_EQ(metadata->GetVersion().GetMinor(), 2);
  EXPECT_EQ(metadata->GetVersion().GetRevision(), 1);

  // Compares addresses: the lookup returns the variable held by the metadata, not a copy, and
  // covers predictors, target and case weight.
  EXPECT_EQ(metadata->FindVariable("income"), &metadata->GetPredictors()[1]);
  EXPECT_EQ(metadata->FindVariable("risk"), metadata->GetTargetVariable());
  EXPECT_EQ(metadata->FindVariable("case"), metadata->GetCaseWeightVariable());
  EXPECT_EQ(metadata->FindVariable("nobody"), nullptr);
}

TEST(ModelMetadataTest, WithoutPredictors) {
  // An explicit nullopt skips the frequency weight, so that a case weight can be given alone.
  const ModelMetadata metadata({}, Variable("risk"), std::nullopt,
                               Variable("case"));
  EXPECT_TRUE(metadata.GetPredictors().empty());
  EXPECT_EQ(metadata.GetFrequencyWeightVariable(), nullptr);
  ASSERT_NE(metadata.GetCaseWeightVariable(), nullptr);
}

}  // namespace
}  // namespace mdt_800
