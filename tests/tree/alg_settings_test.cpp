// Tests of the common settings part: SetSettings (default-choice carry-over,
// the bounded-count limit, held parts), the count setters, and the code and
// deep clone of every settings class.
#include "treeout/tree/alg_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "tests/support/tree_builders.h"
#include "treeout/tree/cart_settings.h"
#include "treeout/tree/chaid_settings.h"
#include "treeout/tree/core_settings.h"
#include "treeout/tree/other_settings.h"
#include "treeout/tree/quest_settings.h"
#include "treeout/tree/stop_rule.h"
#include "treeout/tree/validation_spec.h"
#include "treeout/tree/variable_settings.h"

namespace tree_800 {
namespace {

using treeout_test::CoreWithEntries;

// Checks how a settings object takes over core, validation and stop parts, and how its counts
// react to the core it holds. The tests give a core with a known number of per-variable entries to
// a settings class, change it, and read the result back. Differing pointers show that a part was
// cloned, and equal values show that the clone kept its content. DefaultChoice reads the one value
// that SetSettings may carry over from the held core instead of taking it from the given one.
int DefaultChoice(const AlgSettings& settings) {
  return settings.GetCoreSettings()->GetDefaultVariableSettings()->GetChoice();
}

// One object is set twice, so the second call shows that a null part replaces the held one with a
// default: the entries go from 4 to 0 and the validation method from 1 to 0.
TEST(AlgSettingsTest, SetSettingsClonesThePartsOrMakesDefaults) {
  CoreSettingsImp core = CoreWithEntries(4);
  ValidationSpecImp validation;
  validation.SetValidationMethod(1);
  // The six values all differ, so an exchanged pair cannot pass for a faithful copy in the
  // comparison below.
  StopRuleImp stop(0.5, 1, 2.0, 3, 4.0, 6);

  CartModelSettings settings;
  settings.SetSettings(3, 9, &core, &validation, &stop);
  // The requested 3 fits under the four entries and is stored as it is.
  EXPECT_EQ(settings.GetBoundedCount(), 3);
  EXPECT_EQ(settings.GetCountSetting(), 9);
  EXPECT_EQ(settings.GetCoreSettings()->GetVariableSettingsCount(), 4);
  EXPECT_NE(settings.GetCoreSettings(), &core);
  EXPECT_EQ(settings.GetValidationSpec()->GetValidationMethod(), 1);
  EXPECT_NE(settings.GetValidationSpec(), &validation);
  // The equality is used on the concrete type; a reference cast to the wrong class throws and so
  // fails the test.
  EXPECT_TRUE(dynamic_cast<const StopRuleImp&>(*settings.GetStopRule()) ==
              stop);

  settings.SetSettings(2, 9, nullptr, nullptr, nullptr);
  EXPECT_EQ(settings.GetCoreSettings()->GetVariableSettingsCount(), 0);
  // The default core has no entries, so the requested 2 is cut down, but not below 1.
  EXPECT_EQ(settings.GetBoundedCount(), 1);
  EXPECT_EQ(settings.GetValidationSpec()->GetValidationMethod(), 0);
  EXPECT_EQ(settings.GetStopRule()->GetLevelLimit(), 0);
}

TEST(AlgSettingsTest, SetSettingsWithItsOwnPartsKeepsThem) {
  CoreSettingsImp core = CoreWithEntries(3);
  CChaidSettingsImp settings(&core);
  // A value other than the default 0, so a part rebuilt from defaults would show.
  settings.GetValidationSpec()->SetValidationMethod(2);
  // The arguments point into the object being changed. Releasing a held part before reading its
  // argument would leave that argument dangling.
  settings.SetSettings(settings.GetBoundedCount(), 30,
                       settings.GetCoreSettings(), settings.GetValidationSpec(),
                       settings.GetStopRule());
  EXPECT_EQ(settings.GetCoreSettings()->GetVariableSettingsCount(), 3);
  EXPECT_EQ(settings.GetValidationSpec()->GetValidationMethod(), 2);
  // The CHAID default of 3 is still there; a stop rule made for a null argument has 0 in the test
  // above.
  EXPECT_EQ(settings.GetStopRule()->GetLevelLimit(), 3);
  EXPECT_EQ(settings.GetCountSetting(), 30);
}

// Choice 2 means scale. The held choice wins when exactly one of the two is 2, otherwise the given
// one does: held 1 and given 2 yield 1, while held 0 and given 1 yield 1 because neither is scale.
TEST(AlgSettingsTest, DefaultChoiceCarriesOverWhenExactlyOneIsScale) {
  struct Case {
    int held;
    int given;
    int expected;
  };
  const Case cases[] = {
      {2, 0, 2},  // only the given one is not scale: the held scale stays
      {0, 2, 0},  // only the held one is not scale: it stays
      {1, 2, 1},  //
      {0, 1, 1},  // neither is scale: the given one wins
      {2, 2, 2},  //
  };
  for (const Case& c : cases) {
    CoreSettingsImp held;
    held.GetDefaultVariableSettings()->SetChoice(c.held);
    CoreSettingsImp given;
    given.GetDefaultVariableSettings()->SetChoice(c.given);
    CartModelSettings settings(&held);
    // The carried-over choice has to go into the settings' own clone: for held 2 and given 0 the
    // result is 2, yet the given core must still read 0.
    settings.SetSettings(5, 25, &given, nullptr, nullptr);
    EXPECT_EQ(DefaultChoice(settings), c.expected)
        << c.held << " then " << c.given;
    // The given core settings stay as they were.
    EXPECT_EQ(given.GetDefaultVariableSettings()->GetChoice(), c.given);
  }
}

TEST(AlgSettingsTest, CountSettersRefuseValuesBelowOne) {
  CoreSettingsImp core = CoreWithEntries(6);
  CartModelSettings settings(&core);
  // The count starts at 5 although there are six entries, so the later request for 9 can raise it
  // to 6.
  EXPECT_EQ(settings.GetBoundedCount(), 5);
  // A value below 1 is ignored, not raised to 1, so the earlier 5 stays.
  settings.SetBoundedCount(0);
  EXPECT_EQ(settings.GetBoundedCount(), 5);
  settings.SetBoundedCount(2);
  EXPECT_EQ(settings.GetBoundedCount(), 2);
  settings.SetBoundedCount(9);  // limited to the six entries
  EXPECT_EQ(settings.GetBoundedCount(), 6);

  // The refused 0 leaves the default of 25; 1 is the lowest value accepted.
  settings.SetCountSetting(0);
  EXPECT_EQ(settings.GetCountSetting(), 25);
  settings.SetCountSetting(1);
  EXPECT_EQ(settings.GetCountSetting(), 1);
}

TEST(AlgSettingsTest, EveryClassReportsItsCodeAndClonesDeeply) {
  struct Case {
    std::string name;
    // Returns a new object that the loop takes into a unique_ptr. With auto* each lambda adapts to
    // the const CoreSettings* given here.
    std::function<AlgSettings*(const CoreSettings*)> make;
    int code;
  };
  // The first five classes fix their own codes, while the last is told its code, here 7, which no
  // other row uses.
  const std::vector<Case> cases = {
      {"C&RT model", [](auto* c) { return new CartModelSettings(c); }, 0},
      {"C&RT", [](auto* c) { return new CCartSettings(c); }, 1},
      {"CHAID model", [](auto* c) { return new ChaidModelSettings(c); }, 2},
      {"CHAID", [](auto* c) { return new CChaidSettingsImp(c); }, 3},
      {"QUEST", [](auto* c) { return new QuestSettings(c); }, 4},
      {"other", [](auto* c) { return new OtherAlgSettings(7, c); }, 7},
  };
  for (const Case& c : cases) {
    CoreSettingsImp core = CoreWithEntries(2);
    // Choice 1 is not what a new entry holds, so a clone with fresh entries would be noticed.
    core.GetVariableSettings(0)->SetChoice(1);
    std::unique_ptr<AlgSettings> original(c.make(&core));
    original->GetValidationSpec()->SetValidationMethod(2);
    std::unique_ptr<AlgSettings> copy(original->Clone());
    EXPECT_EQ(original->GetAlgorithm(), c.code) << c.name;
    EXPECT_EQ(copy->GetAlgorithm(), c.code) << c.name;
    // Applied to the objects, typeid gives the dynamic type, so a Clone inherited from a base
    // class and returning that base would fail here.
    EXPECT_EQ(typeid(*copy), typeid(*original)) << c.name;
    EXPECT_NE(copy->GetCoreSettings(), original->GetCoreSettings()) << c.name;
    EXPECT_NE(copy->GetValidationSpec(), original->GetValidationSpec())
        << c.name;
    EXPECT_NE(copy->GetStopRule(), original->GetStopRule()) << c.name;
    EXPECT_EQ(copy->GetCoreSettings()->GetVariableSettings(0)->GetChoice(), 1)
        << c.name;
    EXPECT_EQ(copy->GetValidationSpec()->GetValidationMethod(), 2) << c.name;
    // The original goes first, so that the copy is read when no part of the original exists any
    // more.
    original.reset();
    EXPECT_EQ(copy->GetCoreSettings()->GetVariableSettingsCount(), 2) << c.name;
  }
}

TEST(AlgSettingsTest, AssignTakesTheOtherClassesCommonPart) {
  CoreSettingsImp core = CoreWithEntries(3);
  QuestSettings source(&core);
  source.SetCountSetting(12);
  source.GetValidationSpec()->SetGroupCount(5);
  // The target gets its code but no core, so the 3 read below must come from the source, whose
  // core has three entries.
  OtherAlgSettings target(9);
  target.Assign(source);
  EXPECT_EQ(target.GetAlgorithm(), 9);
  EXPECT_EQ(target.GetCountSetting(), 12);
  EXPECT_EQ(target.GetBoundedCount(), 3);
  EXPECT_EQ(target.GetValidationSpec()->GetGroupCount(), 5);
}

}  // namespace
}  // namespace tree_800
