// Core settings with their per-predictor entries.
#include "treeout/tree/core_settings.h"

#include <memory>

#include "treeout/tree/variable_settings.h"

namespace tree_800 {

// Each part is held by an owning pointer until the last one is made, so
// that running out of memory half-way leaks none of them.
CoreSettingsImp::CoreSettingsImp() {
  std::unique_ptr<VariableSettings> defaultSettings(new VariableSettingsImp);
  // May go straight into the member, because only release() follows and that cannot throw.
  variableSettings_ = new Entries;
  defaultSettings_ = defaultSettings.release();
}

CoreSettingsImp::CoreSettingsImp(const CoreSettingsImp& other)
    : firstFlag_(other.firstFlag_), secondFlag_(other.secondFlag_) {
  std::unique_ptr<VariableSettings> defaultSettings(
      other.defaultSettings_->Clone());
  variableSettings_ = CloneEntries(*other.variableSettings_);
  defaultSettings_ = defaultSettings.release();
}

CoreSettingsImp& CoreSettingsImp::operator=(const CoreSettingsImp& other) {
  if (this == &other) return *this;
  // Both copies are made before anything old is deleted, so an allocation that fails here or in
  // CloneEntries leaves this object as it was.
  std::unique_ptr<VariableSettings> defaultSettings(
      other.defaultSettings_->Clone());
  Entries* entries = CloneEntries(*other.variableSettings_);
  delete defaultSettings_;
  DeleteEntries(variableSettings_);
  defaultSettings_ = defaultSettings.release();
  variableSettings_ = entries;
  firstFlag_ = other.firstFlag_;
  secondFlag_ = other.secondFlag_;
  return *this;
}

CoreSettingsImp::~CoreSettingsImp() {
  delete defaultSettings_;
  DeleteEntries(variableSettings_);
}

// The new entry belongs to the array, which deletes it through DeleteEntries; the returned pointer
// is for filling it in, and the caller must not delete it.
VariableSettings* CoreSettingsImp::AddVariableSettings() {
  std::unique_ptr<VariableSettings> entry(new VariableSettingsImp);
  // The local pointer still owns the entry during Append, so it is freed if the array cannot grow.
  variableSettings_->Append(entry.get());
  return entry.release();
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

// Same bounds as the const form: with 3 entries, 0 to 2 are found, while -1 and 3 give null.
VariableSettings* CoreSettingsImp::GetVariableSettings(int i) {
  if (i < 0 || i >= variableSettings_->GetSize()) return nullptr;
  return variableSettings_->GetAt(i);
}

// The array holds plain pointers, so its entries are deleted one by one before it goes. A null
// entry is harmless to delete.
void CoreSettingsImp::DeleteEntries(Entries* entries) {
  for (int i = 0; i < entries->GetSize(); ++i) delete entries->GetAt(i);
  delete entries;
}

CoreSettingsImp::Entries* CoreSettingsImp::CloneEntries(
    const Entries& entries) {
  const auto deleteEntries = [](Entries* held) { DeleteEntries(held); };
  // The deleter frees the clones already appended along with the array if a later step throws; a
  // plain delete would free the array alone.
  std::unique_ptr<Entries, decltype(deleteEntries)> copy(new Entries,
                                                         deleteEntries);
  for (int i = 0; i < entries.GetSize(); ++i) {
    const VariableSettings* entry = entries.GetAt(i);
    // A null entry is copied as null rather than skipped, so every index means the same in the
    // copy.
    std::unique_ptr<VariableSettings> clone(entry == nullptr ? nullptr
                                                             : entry->Clone());
    copy->Append(clone.get());
    // Given up only once the array holds the pointer; earlier, a failed Append would leak the
    // clone.
    clone.release();
  }
  return copy.release();
}

}  // namespace tree_800
