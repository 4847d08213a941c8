// Tests of the CHAID settings: defaults, the bounded-count limit, the
// setters, Assign between codes 2 and 3, SetParameters and deep clones.
#include "treeout/tree/chaid_settings.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/tree_builders.h"
#include "treeout/tree/core_settings.h"
#include "treeout/tree/cost.h"
#include "treeout/tree/priors.h"
#include "treeout/tree/scores.h"
#include "treeout/tree/stop_rule.h"
#include "treeout/tree/validation_spec.h"
#include "treeout/tree/variable_settings.h"

namespace tree_800 {
namespace {

using treeout_test::CoreWithEntries;

// Checks the CHAID settings of codes 2 and 3, whose fields fall into two groups. Levels, method
// and switches are common to both codes and cross in an Assign between them; tolerance, option
// code, iteration limit, priors, costs and scores stay untouched when code 3 is assigned from code
// 2. The tests set unusual values first and then look at both values and pointers to tell a kept
// object from a cloned one. PriorsOf reaches the concrete priors by a reference cast, which throws
// if the object is of another class.
PriorsImp& PriorsOf(CChaidSettingsImp& settings) {
  return dynamic_cast<PriorsImp&>(*settings.GetPriors());
}

TEST(ChaidSettingsTest, DefaultsOnDefaultCoreSettings) {
  // A null core is accepted and replaced by a default one without entries, which is why the entry
  // count at the end is 0.
  const CChaidSettingsImp settings(nullptr);
  EXPECT_EQ(settings.GetAlgorithm(), 3);
  // The usual 5 is limited by the number of entries, here none, but does not fall below 1.
  EXPECT_EQ(settings.GetBoundedCount(), 1);
  EXPECT_EQ(settings.GetCountSetting(), 25);
  EXPECT_DOUBLE_EQ(settings.GetFirstLevel(), 0.05);
  EXPECT_DOUBLE_EQ(settings.GetSecondLevel(), 0.05);
  // Half of the second level's 0.05, the same ratio that SetSecondLevel keeps.
  EXPECT_DOUBLE_EQ(settings.GetThirdLevel(), 0.025);
  EXPECT_EQ(settings.GetMethod(), 0);
  EXPECT_FALSE(settings.GetFirstSwitch());
  EXPECT_TRUE(settings.GetSecondSwitch());
  EXPECT_DOUBLE_EQ(settings.GetTolerance(), 0.001);
  EXPECT_EQ(settings.GetOptionCode(), 0);
  EXPECT_EQ(settings.GetIterationLimit(), 100);

  const StopRule* stop = settings.GetStopRule();
  EXPECT_DOUBLE_EQ(stop->GetThreshold(), 0.0001);
  EXPECT_EQ(stop->GetFirstCount(), 100);
  EXPECT_DOUBLE_EQ(stop->GetFirstPercent(), 0.0);
  EXPECT_EQ(stop->GetSecondCount(), 50);
  EXPECT_DOUBLE_EQ(stop->GetSecondPercent(), 0.0);
  EXPECT_EQ(stop->GetLevelLimit(), 3);

  const ValidationSpec* validation = settings.GetValidationSpec();
  EXPECT_EQ(validation->GetStartValue(), 2000000);
  EXPECT_EQ(validation->GetValidationMethod(), 0);
  EXPECT_EQ(validation->GetGroupCount(), 10);

  // CHAID priors start in mode 1, unlike those of CCartSettings, which start in mode 0.
  EXPECT_EQ(settings.GetPriors()->GetMode(), 1);
  EXPECT_EQ(settings.GetPriors()->GetPriorCount(), 0);
  EXPECT_EQ(settings.GetCosts()->GetCategoryCount(), 0);
  EXPECT_EQ(settings.GetScores()->GetScoreCount(), 0);
  EXPECT_EQ(settings.GetCoreSettings()->GetVariableSettingsCount(), 0);
}

TEST(ChaidSettingsTest, BoundedCountIsLimitedByPerVariableEntries) {
  struct Case {
    int entries;
    int expected;
  };
  // The expected count is the number of entries held between 1 and 5: 0 entries give 1, 3 give 3,
  // and 8 give 5.
  for (const Case& c : {Case{0, 1}, Case{3, 3}, Case{5, 5}, Case{8, 5}}) {
    const CoreSettingsImp core = CoreWithEntries(c.entries);
    const CChaidSettingsImp settings(&core);
    EXPECT_EQ(settings.GetBoundedCount(), c.expected) << c.entries;
    // Only the count is limited. With eight entries it reads 5, but all eight entries stay in the
    // core.
    EXPECT_EQ(settings.GetCoreSettings()->GetVariableSettingsCount(),
              c.entries);
  }
}

TEST(ChaidSettingsTest, SecondLevelAlsoSetsThirdToHalf) {
  CChaidSettingsImp settings;
  // This also overwrites the third level with 0.1 / 2 = 0.05, so a caller who wants another third
  // level has to set it afterwards.
  settings.SetSecondLevel(0.1);
  EXPECT_DOUBLE_EQ(settings.GetSecondLevel(), 0.1);
  EXPECT_DOUBLE_EQ(settings.GetThirdLevel(), 0.05);
  // The link works in one direction only: the second level stays at 0.1.
  settings.SetThirdLevel(0.2);
  EXPECT_DOUBLE_EQ(settings.GetSecondLevel(), 0.1);
}

TEST(ChaidSettingsTest, MethodAcceptsOnlyZeroAndOneButSetAllStoresAnything) {
  CChaidSettingsImp settings;
  // A value other than 0 and 1 is ignored and the method keeps what it had, here the default 0.
  settings.SetMethod(2);
  EXPECT_EQ(settings.GetMethod(), 0);
  settings.SetMethod(-1);
  EXPECT_EQ(settings.GetMethod(), 0);
  settings.SetMethod(1);
  EXPECT_EQ(settings.GetMethod(), 1);
  // SetAll skips the check of SetMethod, so 7 is stored. It also takes the third level as given:
  // 0.4, not half of 0.3.
  settings.SetAll(0.2, 0.3, 0.4, 7, true, false);
  EXPECT_DOUBLE_EQ(settings.GetFirstLevel(), 0.2);
  EXPECT_DOUBLE_EQ(settings.GetSecondLevel(), 0.3);
  EXPECT_DOUBLE_EQ(settings.GetThirdLevel(), 0.4);
  EXPECT_EQ(settings.GetMethod(), 7);
  EXPECT_TRUE(settings.GetFirstSwitch());
  EXPECT_FALSE(settings.GetSecondSwitch());
}

TEST(ChaidSettingsTest, AssignFromCodeTwoTakesChaidFieldsButKeepsItsOwn) {
  CoreSettingsImp core = CoreWithEntries(2);
  // New entries hold choice 2, so a 0 found in the target must come from this core.
  core.GetVariableSettings(1)->SetChoice(0);
  ChaidModelSettings source(&core);
  source.SetAll(0.2, 0.3, 0.4, 1, true, false);
  source.SetCountSetting(40);
  source.GetValidationSpec()->SetValidationMethod(2);

  CChaidSettingsImp target;
  // What code 3 holds beyond code 2 gets values away from its defaults (0.001, 0 and 100 for the
  // three numbers), so a reset during Assign would show.
  target.SetTolerance(0.5);
  target.SetOptionCode(4);
  target.SetIterationLimit(9);
  PriorsOf(target).SetPrior(0, 0.25);
  target.GetCosts()->SetCost(0, 1, 2.0);
  target.GetScores()->SetScore(0, 3.0);
  // Remembered to show later that Assign left the very same priors object in place, not merely an
  // equal one.
  const Priors* heldPriors = target.GetPriors();

  target.Assign(source);

  EXPECT_EQ(target.GetAlgorithm(), 3);
  EXPECT_EQ(target.GetCountSetting(), 40);
  // The source's two entries limit the count to 2; the target, built without a core, had 1 before.
  EXPECT_EQ(target.GetBoundedCount(), 2);
  EXPECT_EQ(target.GetValidationSpec()->GetValidationMethod(), 2);
  EXPECT_EQ(target.GetCoreSettings()->GetVariableSettings(1)->GetChoice(), 0);
  // The core is taken as a clone, so each object can be changed or destroyed alone.
  EXPECT_NE(target.GetCoreSettings(), source.GetCoreSettings());
  EXPECT_DOUBLE_EQ(target.GetFirstLevel(), 0.2);
  EXPECT_DOUBLE_EQ(target.GetSecondLevel(), 0.3);
  EXPECT_DOUBLE_EQ(target.GetThirdLevel(), 0.4);
  EXPECT_EQ(target.GetMethod(), 1);
  EXPECT_TRUE(target.GetFirstSwitch());
  EXPECT_FALSE(target.GetSecondSwitch());

  EXPECT_DOUBLE_EQ(target.GetTolerance(), 0.5);
  EXPECT_EQ(target.GetOptionCode(), 4);
  EXPECT_EQ(target.GetIterationLimit(), 9);
  EXPECT_EQ(target.GetPriors(), heldPriors);
  EXPECT_DOUBLE_EQ(target.GetPriors()->GetPrior(0), 0.25);
  EXPECT_DOUBLE_EQ(target.GetCosts()->GetCost(0, 1), 2.0);
  EXPECT_DOUBLE_EQ(target.GetScores()->GetScore(0), 3.0);
}

TEST(ChaidSettingsTest, AssignFromCodeThreeTakesEverythingAsClones) {
  CChaidSettingsImp source;
  source.SetAll(0.2, 0.3, 0.4, 1, true, false);
  source.SetTolerance(0.5);
  source.SetOptionCode(4);
  source.SetIterationLimit(9);
  PriorsOf(source).SetPrior(1, 0.75);

  CChaidSettingsImp target;
  // With code 3 on both sides the parameters come along as well, and the priors arrive as a clone
  // instead of staying the target's own.
  target.Assign(source);
  EXPECT_DOUBLE_EQ(target.GetFirstLevel(), 0.2);
  EXPECT_DOUBLE_EQ(target.GetTolerance(), 0.5);
  EXPECT_EQ(target.GetOptionCode(), 4);
  EXPECT_EQ(target.GetIterationLimit(), 9);
  EXPECT_NE(target.GetPriors(), source.GetPriors());
  EXPECT_DOUBLE_EQ(target.GetPriors()->GetPrior(1), 0.75);

  // Assigning to itself keeps every part usable.
  target.Assign(target);
  EXPECT_DOUBLE_EQ(target.GetPriors()->GetPrior(1), 0.75);
  EXPECT_EQ(target.GetStopRule()->GetLevelLimit(), 3);
}

TEST(ChaidSettingsTest, AssignFromOtherCodesTakesOnlyTheCommonPart) {
  CChaidSettingsImp source;
  source.SetAll(0.2, 0.3, 0.4, 1, true, false);
  ChaidModelSettings target;
  target.Assign(source);  // code 3 into code 2: CHAID fields, no parameters
  // The first level crosses from code 3 to code 2 just as it does the other way round, while the
  // target's code stays 2.
  EXPECT_DOUBLE_EQ(target.GetFirstLevel(), 0.2);
  EXPECT_EQ(target.GetAlgorithm(), 2);
}

TEST(ChaidSettingsTest, SetParametersWithItsOwnObjectsChangesOnlyNumbers) {
  CChaidSettingsImp settings;
  PriorsOf(settings).SetPrior(0, 0.4);
  // These pointers lead to objects the settings own. SetParameters has to recognise them: deleting
  // the held object before storing the argument would leave a dangling pointer, and cloning would
  // break the pointer checks below.
  Cost* costs = settings.GetCosts();
  Priors* priors = settings.GetPriors();
  Scores* scores = settings.GetScores();
  settings.SetParameters(0.01, 2, 50, costs, priors, scores);
  EXPECT_EQ(settings.GetCosts(), costs);
  EXPECT_EQ(settings.GetPriors(), priors);
  EXPECT_EQ(settings.GetScores(), scores);
  EXPECT_DOUBLE_EQ(settings.GetPriors()->GetPrior(0), 0.4);
  EXPECT_DOUBLE_EQ(settings.GetTolerance(), 0.01);
  EXPECT_EQ(settings.GetOptionCode(), 2);
  EXPECT_EQ(settings.GetIterationLimit(), 50);
}

TEST(ChaidSettingsTest, SetParametersClonesForeignObjectsAndKeepsOnNull) {
  CChaidSettingsImp settings;
  PriorsImp priors;
  priors.SetPrior(0, 0.9);
  ScoresImp scores;
  scores.SetScore(2, 7.0);
  Cost* heldCosts = settings.GetCosts();
  // A null argument keeps the held object, here the costs. This differs from SetSettings, where
  // null brings in a default part. The other two arguments are local objects, so the settings must
  // clone them and not take them over.
  settings.SetParameters(0.01, 2, 50, nullptr, &priors, &scores);
  EXPECT_EQ(settings.GetCosts(), heldCosts);
  EXPECT_NE(settings.GetPriors(), &priors);
  EXPECT_DOUBLE_EQ(settings.GetPriors()->GetPrior(0), 0.9);
  EXPECT_DOUBLE_EQ(settings.GetScores()->GetScore(2), 7.0);
  // The change comes after the call, so the 0.9 still read below belongs to a separate clone.
  priors.SetPrior(0, 0.1);
  EXPECT_DOUBLE_EQ(settings.GetPriors()->GetPrior(0), 0.9);
}

TEST(ChaidSettingsTest, CloneIsDeepAndIndependent) {
  CoreSettingsImp core = CoreWithEntries(3);
  CChaidSettingsImp original(&core);
  original.SetAll(0.2, 0.3, 0.4, 1, true, false);
  original.SetTolerance(0.5);
  PriorsOf(original).SetPrior(1, 0.6);
  original.GetCosts()->SetCost(1, 0, 4.0);
  original.GetScores()->SetScore(1, 8.0);
  // A group count of 4 instead of the default 10 shows that the clone copies the validation part's
  // current state.
  original.GetValidationSpec()->SetGroupCount(4);

  std::unique_ptr<AlgSettings> copy(original.Clone());
  auto* chaid = dynamic_cast<CChaidSettingsImp*>(copy.get());
  // Stops the test here, as every later line dereferences the pointer.
  ASSERT_NE(chaid, nullptr);
  EXPECT_EQ(chaid->GetBoundedCount(), 3);
  EXPECT_DOUBLE_EQ(chaid->GetThirdLevel(), 0.4);
  EXPECT_DOUBLE_EQ(chaid->GetTolerance(), 0.5);
  EXPECT_EQ(chaid->GetValidationSpec()->GetGroupCount(), 4);
  EXPECT_EQ(chaid->GetStopRule()->GetLevelLimit(), 3);
  // Six parts are compared one by one, because a single shared part would be enough to tie the two
  // objects together.
  EXPECT_NE(chaid->GetCoreSettings(), original.GetCoreSettings());
  EXPECT_NE(chaid->GetPriors(), original.GetPriors());
  EXPECT_NE(chaid->GetCosts(), original.GetCosts());
  EXPECT_NE(chaid->GetScores(), original.GetScores());
  EXPECT_NE(chaid->GetValidationSpec(), original.GetValidationSpec());
  EXPECT_NE(chaid->GetStopRule(), original.GetStopRule());

  // Changing the original leaves the copy as it was.
  PriorsOf(original).SetPrior(1, 0.1);
  original.GetCosts()->SetCustom(false);
  original.GetScores()->SetCustom(false);
  original.GetCoreSettings()->GetVariableSettings(0)->SetChoice(0);
  EXPECT_DOUBLE_EQ(chaid->GetPriors()->GetPrior(1), 0.6);
  EXPECT_DOUBLE_EQ(chaid->GetCosts()->GetCost(1, 0), 4.0);
  EXPECT_DOUBLE_EQ(chaid->GetScores()->GetScore(1), 8.0);
  // The copy still has the entry's default choice 2, although the original's entry 0 was just set
  // to 0.
  EXPECT_EQ(chaid->GetCoreSettings()->GetVariableSettings(0)->GetChoice(), 2);

  // And the original survives the copy's deletion.
  copy.reset();
  // Reads 0.1, the value set after cloning. Had the copy shared these priors, its deletion would
  // have freed them.
  EXPECT_DOUBLE_EQ(original.GetPriors()->GetPrior(1), 0.1);
}

}  // namespace
}  // namespace tree_800
