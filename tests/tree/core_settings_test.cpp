// Tests of the core settings: per-predictor entries, range-safe lookup and
// deep copies.
#include "treeout/tree/core_settings.h"

#include <gtest/gtest.h>

#include <memory>

#include "treeout/tree/split_rule.h"
#include "treeout/tree/variable_settings.h"

namespace tree_800 {
namespace {

TEST(CoreSettingsTest, NewEntriesHaveDefaultValues) {
  CoreSettingsImp core;
  EXPECT_EQ(core.GetVariableSettingsCount(), 0);
  EXPECT_FALSE(core.GetFirstFlag());
  EXPECT_FALSE(core.GetSecondFlag());
  VariableSettings* entry = core.AddVariableSettings();
  EXPECT_EQ(core.GetVariableSettingsCount(), 1);
  // Comparing pointers shows that AddVariableSettings hands back the stored entry itself, so
  // setters called on the result change what later lookups see.
  EXPECT_EQ(core.GetVariableSettings(0), entry);
  EXPECT_EQ(entry->GetChoice(), 2);
  EXPECT_TRUE(entry->GetSwitch());
  EXPECT_EQ(entry->GetNumber(), 0);
  // This only passes if the missing marker equals itself, so it cannot be a NaN.
  EXPECT_EQ(entry->GetRealValue(), SystemMissingValue());
  EXPECT_EQ(core.GetDefaultVariableSettings()->GetChoice(), 2);
}

TEST(CoreSettingsTest, LookupOutsideTheEntriesGivesNull) {
  CoreSettingsImp core;
  core.AddVariableSettings();
  core.AddVariableSettings();
  const CoreSettingsImp& constCore = core;
  // With two entries the valid indexes are 0 and 1, so 2 is the first one past the end.
  for (int i : {-1, 2, 1000}) {
    EXPECT_EQ(core.GetVariableSettings(i), nullptr) << i;
    EXPECT_EQ(constCore.GetVariableSettings(i), nullptr) << i;
  }
  EXPECT_NE(constCore.GetVariableSettings(1), nullptr);
}

TEST(CoreSettingsTest, CopiesCloneEveryEntryInOrder) {
  CoreSettingsImp core;
  // Each choice equals its index, so the loop below can check the order by comparing against i.
  for (int choice : {0, 1, 2}) core.AddVariableSettings()->SetChoice(choice);
  core.GetDefaultVariableSettings()->SetNumber(4);
  core.SetFirstFlag(true);

  std::unique_ptr<CoreSettings> clone(core.Clone());
  CoreSettingsImp copied(core);
  CoreSettingsImp assigned;
  // The target starts with an entry of its own: assignment has to replace it, since appending
  // would give a count of 4.
  assigned.AddVariableSettings();
  assigned = core;
  assigned = assigned;  // self-assignment keeps everything

  // Changing the original afterwards must not reach the copies.
  core.GetVariableSettings(0)->SetChoice(2);
  core.GetDefaultVariableSettings()->SetNumber(9);
  for (CoreSettings* copy : {clone.get(), static_cast<CoreSettings*>(&copied),
                             static_cast<CoreSettings*>(&assigned)}) {
    // ASSERT ends the test on a wrong count, before the loop dereferences a lookup that could be
    // null.
    ASSERT_EQ(copy->GetVariableSettingsCount(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(copy->GetVariableSettings(i)->GetChoice(), i);
      // Equal values at different addresses show that the entries were cloned and not shared.
      EXPECT_NE(copy->GetVariableSettings(i), core.GetVariableSettings(i));
    }
    EXPECT_EQ(copy->GetDefaultVariableSettings()->GetNumber(), 4);
    EXPECT_TRUE(copy->GetFirstFlag());
    EXPECT_FALSE(copy->GetSecondFlag());
  }
}

}  // namespace
}  // namespace tree_800
