// The settings a tree was grown with. The tree model hands out copies of them
// (CloneAlgSettings); the algorithm code tells which algorithm grew the tree
// and which settings class it is.
#ifndef TREEOUT_TREE_ALG_SETTINGS_H_
#define TREEOUT_TREE_ALG_SETTINGS_H_

#include "treeout/common/export.h"

namespace tree_800 {

class CoreSettings;
class StopRule;
class ValidationSpec;

// Base of every settings class: two counts and three owned parts (core
// settings, validation specification, stopping rule). Settings are values:
// every copy owns its own parts. Copy with Clone or Assign; assignment
// through the base is deleted so that a copy cannot be sliced. Where an
// accessor comes in two forms, the first is for const and the second for
// non-const access; both return the same object.
class TREEOUT_EXPORT AlgSettings {
 public:
  // Deletes the core settings, validation specification and stopping rule.
  virtual ~AlgSettings();
  // The algorithm code: 0 and 1 C&RT, 2 and 3 CHAID, 4 QUEST.
  virtual int GetAlgorithm() const = 0;
  // A new deep copy of the same class. The caller deletes the result.
  virtual AlgSettings* Clone() const = 0;
  // At least 1 and at most the number of per-predictor entries (or 1).
  virtual int GetBoundedCount() const { return boundedCount_; }
  virtual int GetCountSetting() const { return countSetting_; }
  // Never null; owned by the settings.
  virtual CoreSettings* GetCoreSettings() { return coreSettings_; }
  // Never null; owned by the settings.
  virtual const ValidationSpec* GetValidationSpec() const {
    return validationSpec_;
  }
  virtual ValidationSpec* GetValidationSpec() { return validationSpec_; }
  // Never null; owned by the settings.
  virtual const StopRule* GetStopRule() const { return stopRule_; }
  virtual StopRule* GetStopRule() { return stopRule_; }
  // Takes the other's counts and clones of its parts (SetSettings).
  // Subclasses also take their own fields when `other` is of a matching code.
  virtual void Assign(const AlgSettings& other);

  AlgSettings& operator=(const AlgSettings&) = delete;

  // Const access to the core settings; never null, owned by the settings.
  const CoreSettings* GetCoreSettings() const { return coreSettings_; }

  // Replaces the counts and parts: each part becomes a clone of the given one
  // or a new default when null (the given objects stay the caller's). When
  // exactly one of the old and new default per-predictor choices is 2
  // (scale), the new default takes the old choice. The bounded count is then
  // limited to the number of per-predictor entries and raised to at least 1.
  // Passing the held parts themselves is safe.
  void SetSettings(int boundedCount, int countSetting, const CoreSettings* core,
                   const ValidationSpec* validation, const StopRule* stopRule);
  // Stores a count >= 1, then applies the limit of SetSettings in any case.
  void SetBoundedCount(int count);
  // Stores a count >= 1; ignores others.
  void SetCountSetting(int count);

 protected:
  // Bounded count 5 (then limited), count setting 25, a clone of `core` (new
  // default core settings when null), default validation and stopping rule.
  // `core` stays the caller's.
  explicit AlgSettings(const CoreSettings* core);
  // Deep: the other's counts and clones of its parts.
  AlgSettings(const AlgSettings& other);

  // Replaces `held` by a clone of `given` unless `given` is null or is the
  // held object itself; the old object is deleted after the clone is made.
  template <typename T>
  static void ReplaceByClone(T*& held, const T* given) {
    if (given == nullptr || given == held) return;
    T* copy = given->Clone();
    delete held;
    held = copy;
  }

 private:
  // Limits the bounded count to the per-predictor entries, and to >= 1.
  void ApplyBoundedCountLimit();

  int boundedCount_ = 5;
  int countSetting_ = 25;
  CoreSettings* coreSettings_ = nullptr;      // owned; never null after build
  ValidationSpec* validationSpec_ = nullptr;  // owned; never null after build
  StopRule* stopRule_ = nullptr;              // owned; never null after build
};

// The name the documents give an algorithm code: "C&RT" for 0 and 1,
// "CHAID" for 2 and 3, "QUEST" for 4 and "Unknown" for any other code.
// The text lives as long as the program.
TREEOUT_EXPORT const char* AlgorithmName(int code);

}  // namespace tree_800

#endif  // TREEOUT_TREE_ALG_SETTINGS_H_
