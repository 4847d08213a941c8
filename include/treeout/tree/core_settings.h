// The core part of a tree's settings: default per-predictor settings, one
// entry per predictor (indexed as the metadata's predictor list) and two flags.
#ifndef TREEOUT_TREE_CORE_SETTINGS_H_
#define TREEOUT_TREE_CORE_SETTINGS_H_

#include "treeout/common/array.h"
#include "treeout/common/export.h"

namespace tree_800 {

class VariableSettings;

// Core settings. Where an accessor comes in two forms, the first is for
// const and the second for non-const access; both return the same object.
class TREEOUT_EXPORT CoreSettings {
 public:
  virtual ~CoreSettings() = default;
  // Appends a new default entry (choice 2) for the next predictor and
  // returns it. The result remains owned by the core settings.
  virtual VariableSettings* AddVariableSettings() = 0;
  virtual void SetFirstFlag(bool on) = 0;
  virtual void SetSecondFlag(bool on) = 0;
  // A new deep copy. The caller deletes the result.
  virtual CoreSettings* Clone() const = 0;
  // Number of per-predictor entries.
  virtual int GetVariableSettingsCount() const = 0;
  // Entry `i`, the settings of predictor i; owned by the core settings.
  // REQUIRES: 0 <= i < GetVariableSettingsCount().
  virtual const VariableSettings* GetVariableSettings(int i) const = 0;
  virtual VariableSettings* GetVariableSettings(int i) = 0;
  // The settings new entries start from; owned by the core settings.
  virtual const VariableSettings* GetDefaultVariableSettings() const = 0;
  virtual VariableSettings* GetDefaultVariableSettings() = 0;
  virtual bool GetFirstFlag() const = 0;
  virtual bool GetSecondFlag() const = 0;

 protected:
  CoreSettings() = default;
  CoreSettings(const CoreSettings&) = default;
  CoreSettings& operator=(const CoreSettings&) = default;
};

// Owns its default entry, every per-predictor entry and their array. Copies
// are deep. Both flags are off by default.
class TREEOUT_EXPORT CoreSettingsImp : public CoreSettings {
 public:
  CoreSettingsImp();
  // Clones the default entry and every entry in order, and copies the flags.
  CoreSettingsImp(const CoreSettingsImp& other);
  // Deep; safe on self-assignment.
  CoreSettingsImp& operator=(const CoreSettingsImp& other);
  ~CoreSettingsImp() override;

  VariableSettings* AddVariableSettings() override;
  void SetFirstFlag(bool on) override { firstFlag_ = on; }
  void SetSecondFlag(bool on) override { secondFlag_ = on; }
  CoreSettings* Clone() const override;
  int GetVariableSettingsCount() const override;
  // Null for an index outside 0 .. GetVariableSettingsCount() - 1.
  const VariableSettings* GetVariableSettings(int i) const override;
  VariableSettings* GetVariableSettings(int i) override;
  const VariableSettings* GetDefaultVariableSettings() const override {
    return defaultSettings_;
  }
  VariableSettings* GetDefaultVariableSettings() override {
    return defaultSettings_;
  }
  bool GetFirstFlag() const override { return firstFlag_; }
  bool GetSecondFlag() const override { return secondFlag_; }

 private:
  using Entries = KnTree_800::ArrayRW<VariableSettings*>;

  // Deletes every entry, then the array itself.
  static void DeleteEntries(Entries* entries);
  // A new array holding clones of every entry of `entries`, in order.
  static Entries* CloneEntries(const Entries& entries);

  VariableSettings* defaultSettings_ = nullptr;  // never null once made
  Entries* variableSettings_ = nullptr;  // never null once made; owns its
                                         // elements
  bool firstFlag_ = false;
  bool secondFlag_ = false;
};

}  // namespace tree_800

#endif  // TREEOUT_TREE_CORE_SETTINGS_H_
