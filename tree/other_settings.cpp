// Settings of an algorithm with any other code.
#include "treeout/tree/other_settings.h"

namespace tree_800 {

AlgSettings* OtherAlgSettings::Clone() const {
  return new OtherAlgSettings(*this);
}

}  // namespace tree_800
