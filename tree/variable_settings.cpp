// Per-predictor settings.
#include "treeout/tree/variable_settings.h"

#include "treeout/tree/split_rule.h"

namespace tree_800 {

// Starts with the system-missing value as its real value; Clone hands the caller a copy to delete.
VariableSettingsImp::VariableSettingsImp() : realValue_(SystemMissingValue()) {}

VariableSettings* VariableSettingsImp::Clone() const {
  return new VariableSettingsImp(*this);
}

}  // namespace tree_800
