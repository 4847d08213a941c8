// The tree model's settings classes by algorithm code.
#include "treeout/host/settings_factory.h"

#include "treeout/tree/cart_settings.h"
#include "treeout/tree/chaid_settings.h"
#include "treeout/tree/other_settings.h"
#include "treeout/tree/quest_settings.h"

namespace host {

// Maps an algorithm code to a new settings object that the caller owns. Codes 0 to 4 each select
// their own class; any other code, negative ones included, gets the general class, which also
// receives the code. Each constructor is handed the address of `core`.
std::unique_ptr<tree_800::AlgSettings> MakeAlgSettings(
    int algorithm, const tree_800::CoreSettings& core) {
  switch (algorithm) {
    case 0:
      return std::make_unique<tree_800::CartModelSettings>(&core);
    case 1:
      return std::make_unique<tree_800::CCartSettings>(&core);
    case 2:
      return std::make_unique<tree_800::ChaidModelSettings>(&core);
    case 3:
      return std::make_unique<tree_800::CChaidSettingsImp>(&core);
    case 4:
      return std::make_unique<tree_800::QuestSettings>(&core);
    default:
      return std::make_unique<tree_800::OtherAlgSettings>(algorithm, &core);
  }
}

}  // namespace host
