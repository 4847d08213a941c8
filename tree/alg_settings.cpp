// The common part of every settings class.
#include "treeout/tree/alg_settings.h"

#include <memory>

#include "treeout/tree/core_settings.h"
#include "treeout/tree/stop_rule.h"
#include "treeout/tree/validation_spec.h"
#include "treeout/tree/variable_settings.h"

namespace tree_800 {

namespace {

constexpr int kScaleChoice = 2;

// When exactly one of the two default choices is scale, the new defaults keep
// the old choice, so that re-applying settings does not silently switch the
// default treatment between scale and a categorical one.
void CarryOverDefaultChoice(const CoreSettings& old, CoreSettings& fresh) {
  const VariableSettings* oldDefault = old.GetDefaultVariableSettings();
  VariableSettings* newDefault = fresh.GetDefaultVariableSettings();
  if (oldDefault == nullptr || newDefault == nullptr) return;
  const int oldChoice = oldDefault->GetChoice();
  const bool oldScale = oldChoice == kScaleChoice;
  const bool newScale = newDefault->GetChoice() == kScaleChoice;
  if (oldScale != newScale) newDefault->SetChoice(oldChoice);
}

}  // namespace

const char* AlgorithmName(int code) {
  switch (code) {
    case 0:
    case 1:
      return "C&RT";
    case 2:
    case 3:
      return "CHAID";
    case 4:
      return "QUEST";
    default:
      return "Unknown";
  }
}

AlgSettings::AlgSettings(const CoreSettings* core) {
  SetSettings(5, 25, core, nullptr, nullptr);
}

AlgSettings::AlgSettings(const AlgSettings& other) {
  SetSettings(other.boundedCount_, other.countSetting_, other.coreSettings_,
              other.validationSpec_, other.stopRule_);
}

AlgSettings::~AlgSettings() {
  delete coreSettings_;
  delete validationSpec_;
  delete stopRule_;
}

void AlgSettings::Assign(const AlgSettings& other) {
  SetSettings(other.boundedCount_, other.countSetting_, other.coreSettings_,
              other.validationSpec_, other.stopRule_);
}

// Every part is cloned before anything held is deleted, so passing the held
// parts themselves is safe; the clones are owned until all are made, so
// running out of memory half-way leaks none and changes nothing.
void AlgSettings::SetSettings(int boundedCount, int countSetting,
                              const CoreSettings* core,
                              const ValidationSpec* validation,
                              const StopRule* stopRule) {
  std::unique_ptr<ValidationSpec> newValidation(
      validation != nullptr ? validation->Clone() : new ValidationSpecImp);
  std::unique_ptr<CoreSettings> newCore(core != nullptr ? core->Clone()
                                                        : new CoreSettingsImp);
  if (coreSettings_ != nullptr)
    CarryOverDefaultChoice(*coreSettings_, *newCore);
  std::unique_ptr<StopRule> newStopRule(stopRule != nullptr ? stopRule->Clone()
                                                            : new StopRuleImp);

  delete coreSettings_;
  delete validationSpec_;
  delete stopRule_;

  boundedCount_ = boundedCount;
  countSetting_ = countSetting;
  coreSettings_ = newCore.release();
  validationSpec_ = newValidation.release();
  stopRule_ = newStopRule.release();
  ApplyBoundedCountLimit();
}

void AlgSettings::SetBoundedCount(int count) {
  if (count >= 1) boundedCount_ = count;
  ApplyBoundedCountLimit();
}

void AlgSettings::SetCountSetting(int count) {
  if (count >= 1) countSetting_ = count;
}

void AlgSettings::ApplyBoundedCountLimit() {
  const int entries = coreSettings_->GetVariableSettingsCount();
  if (boundedCount_ > entries) boundedCount_ = entries;
  if (boundedCount_ < 1) boundedCount_ = 1;
}

}  // namespace tree_800
