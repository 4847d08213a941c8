// Core settings with their per-predictor entries.
#include "tree/core_settings.h"

#include "tree/variable_settings.h"

namespace tree_800 {

CoreSettingsImp::CoreSettingsImp()
    : defaultSettings_(new VariableSettingsImp),
      variableSettings_(new Entries) {}

CoreSettingsImp::CoreSettingsImp(const CoreSettingsImp& other)
    : defaultSettings_(other.defaultSettings_->Clone()),
      variableSettings_(CloneEntries(*other.variableSettings_)),
      firstFlag_(other.firstFlag_),
      secondFlag_(other.secondFlag_) {}

CoreSettingsImp& CoreSettingsImp::operator=(const CoreSettingsImp& other) {
  if (this == &other) return *this;
  VariableSettings* defaultSettings = other.defaultSettings_->Clone();
  Entries* entries = CloneEntries(*other.variableSettings_);
  delete defaultSettings_;
  DeleteEntries(variableSettings_);
  defaultSettings_ = defaultSettings;
  variableSettings_ = entries;
  firstFlag_ = other.firstFlag_;
  secondFlag_ = other.secondFlag_;
  return *this;
}

CoreSettingsImp::~CoreSettingsImp() {
  delete defaultSettings_;
  DeleteEntries(variableSettings_);
}

VariableSettings* CoreSettingsImp::AddVariableSettings() {
  VariableSettings* entry = new VariableSettingsImp;
  variableSettings_->Append(entry);
  return entry;
}

CoreSettings* CoreSettingsImp::Clone() const {
  return new CoreSettingsImp(*this);
}

int CoreSettingsImp::GetVariableSettingsCount() const {
  return variableSettings_->GetSize();
}

// The array itself does not range-test, so an index from a split rule that
// names no known predictor is caught here.
const VariableSettings* CoreSettingsImp::GetVariableSettings(int i) const {
  if (i < 0 || i >= variableSettings_->GetSize()) return nullptr;
  return variableSettings_->GetAt(i);
}

VariableSettings* CoreSettingsImp::GetVariableSettings(int i) {
  if (i < 0 || i >= variableSettings_->GetSize()) return nullptr;
  return variableSettings_->GetAt(i);
}

void CoreSettingsImp::DeleteEntries(Entries* entries) {
  for (int i = 0; i < entries->GetSize(); ++i) delete entries->GetAt(i);
  delete entries;
}

CoreSettingsImp::Entries* CoreSettingsImp::CloneEntries(
    const Entries& entries) {
  Entries* copy = new Entries;
  for (int i = 0; i < entries.GetSize(); ++i) {
    const VariableSettings* entry = entries.GetAt(i);
    copy->Append(entry == nullptr ? nullptr : entry->Clone());
  }
  return copy;
}

}  // namespace tree_800
