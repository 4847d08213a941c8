// Settings of a tree grown by an algorithm this library does not name: the
// common settings with whatever code the tree model gives.
#ifndef TREEOUT_TREE_OTHER_SETTINGS_H_
#define TREEOUT_TREE_OTHER_SETTINGS_H_

#include "treeout/common/export.h"
#include "treeout/tree/alg_settings.h"

namespace tree_800 {

// Common settings reporting the code given at construction. They carry no
// priors, whatever the code.
class TREEOUT_EXPORT OtherAlgSettings : public AlgSettings {
 public:
  // `core` stays the caller's; null means default core settings.
  explicit OtherAlgSettings(int algorithm, const CoreSettings* core = nullptr)
      : AlgSettings(core), algorithm_(algorithm) {}
  OtherAlgSettings(const OtherAlgSettings& other) = default;
  ~OtherAlgSettings() override = default;

  int GetAlgorithm() const override { return algorithm_; }
  AlgSettings* Clone() const override;

 private:
  int algorithm_;
};

}  // namespace tree_800

#endif  // TREEOUT_TREE_OTHER_SETTINGS_H_
