// The two tables of the PMML vocabulary: the string table lists each of its
// constants once, no text needs escaping, and a name both tables hold is
// spelled alike in each, since the writers take it from either.
#include "treeout/pmml/pmml_vocabulary.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace TreeOut_800 {
namespace {

namespace S = pmml_strings;
namespace T = pmml_texts;

TEST(PmmlVocabularyTest, StringTableListsEachConstantOnceInOrder) {
  std::set<const std::string_view*> seen;
  for (std::size_t i = 0; i < S::kAllStrings.size(); ++i) {
    const std::string_view* entry = S::kAllStrings[i];
    // A constant left out of the list leaves a null entry at its end.
    ASSERT_NE(entry, nullptr) << "entry " << i;
    EXPECT_TRUE(seen.insert(entry).second)
        << "entry " << i << " (\"" << *entry << "\") is listed twice";
  }
  EXPECT_EQ(S::kAllStrings.front(), &S::kPMML);
  EXPECT_EQ(S::kAllStrings.back(), &S::kPredicateN);
}

TEST(PmmlVocabularyTest, EveryTextIsWrittenAsItIsSpelled) {
  // Names are written without escaping: a text that needs it, or one with
  // blanks at its ends, would not read back as spelled.
  for (const std::string_view* entry : S::kAllStrings) {
    const std::string_view text = *entry;
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("<>&\"\t\n\r"), std::string_view::npos)
        << text;
    EXPECT_NE(text.front(), ' ') << text;
    EXPECT_NE(text.back(), ' ') << text;
  }
}

TEST(PmmlVocabularyTest, NamesInBothTablesAreSpelledAlike) {
  const std::vector<std::pair<const std::string_view*, const char*>> shared = {
      {&S::kTreeModel, T::kTreeModel},
      {&S::kSimplePredicate, T::kSimplePredicate},
      {&S::kCompoundPredicate, T::kCompoundPredicate},
      {&S::kTrue, T::kTrue},
      {&S::kFalse, T::kFalse},
      {&S::kUnivariateStats, T::kUnivariateStats},
      {&S::kCounts, T::kCounts},
      {&S::kNumericInfo, T::kNumericInfo},
      {&S::kConfidence, T::kConfidence},
      {&S::kOperator, T::kOperator},
      {&S::kBooleanOperator, T::kBooleanOperator},
      {&S::kId, T::kId},
      {&S::kPredictorName, T::kPredictorName},
      {&S::kImportance, T::kImportance},
      {&S::kTargetCategory, T::kTargetCategory},
      {&S::kPValue, T::kPValue},
      {&S::kProbability, T::kProbability},
      {&S::kOr, T::kOr},
      {&S::kAnd, T::kAnd},
      {&S::kSurrogate, T::kSurrogate},
      {&S::kEqual, T::kEqual},
      {&S::kLessThan, T::kLessThan},
      {&S::kGreaterThan, T::kGreaterThan},
      {&S::kGreaterOrEqual, T::kGreaterOrEqual},
      {&S::kLessOrEqual, T::kLessOrEqual},
      {&S::kIsMissing, T::kIsMissing},
      {&S::kDate, T::kDate},
      {&S::kString, T::kString},
      {&S::kDouble, T::kDouble},
      {&S::kInteger, T::kInteger},
      {&S::kDateDaysSince1970, T::kDateDaysSince1970},
      {&S::kTimeSeconds, T::kTimeSeconds},
      {&S::kDateTimeSecondsSince1970, T::kDateTimeSecondsSince1970},
      {&S::kModelID, T::kModelID},
      {&S::kFlagTypeTrueValue, T::kFlagTypeTrueValue},
      {&S::kContStats, T::kContStats},
      {&S::kDiscrStats, T::kDiscrStats},
      {&S::kHighValue, T::kHighValue},
      {&S::kLowValue, T::kLowValue},
      {&S::kAsIs, T::kAsIs},
      {&S::kAsMissingValues, T::kAsMissingValues},
      {&S::kAsExtremeValues, T::kAsExtremeValues},
      {&S::kXor, T::kXor},
      {&S::kNotEqual, T::kNotEqual},
  };
  for (const auto& [string, text] : shared) {
    EXPECT_EQ(*string, text);
  }
}

}  // namespace
}  // namespace TreeOut_800
