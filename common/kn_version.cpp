// Version records and the library's own record.
#include "treeout/common/kn_version.h"

namespace KnTree_800 {

KnVersionImp::KnVersionImp(int major, int minor, int revision, int build,
                           const char* buildDate)
    : major_(major),
      minor_(minor),
      revision_(revision),
      build_(build),
      buildDate_(buildDate != nullptr ? buildDate : "") {}

const KnVersion& LibraryVersion() {
  // A function-local static is initialised exactly once, also when several
  // threads arrive at the same time, and is never destroyed before exit.
  static const KnVersionImp* const version =
      new KnVersionImp(0, 9, 0, 39, "10/27/21 23:09:54");
  return *version;
}

}  // namespace KnTree_800
