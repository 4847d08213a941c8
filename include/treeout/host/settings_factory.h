// The tree model's settings classes by algorithm code.
#ifndef TREEOUT_HOST_SETTINGS_FACTORY_H_
#define TREEOUT_HOST_SETTINGS_FACTORY_H_

#include <memory>

#include "treeout/tree/alg_settings.h"
#include "treeout/tree/core_settings.h"

namespace host {

// New settings of the class that carries `algorithm`, built on a copy of
// `core`: 0 C&RT without priors, 1 CCartSettings, 2 CHAID without priors,
// 3 CChaidSettingsImp, 4 the QUEST settings, any other code settings that
// report that code.
std::unique_ptr<tree_800::AlgSettings> MakeAlgSettings(
    int algorithm, const tree_800::CoreSettings& core);

}  // namespace host

#endif  // TREEOUT_HOST_SETTINGS_FACTORY_H_
