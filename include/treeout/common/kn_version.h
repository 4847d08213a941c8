// Version records that each component reports: the tree model, the metadata
// library and this library itself.
#ifndef TREEOUT_COMMON_KN_VERSION_H_
#define TREEOUT_COMMON_KN_VERSION_H_

#include <string>

#include "treeout/common/export.h"

namespace KnTree_800 {

class TREEOUT_EXPORT KnVersion {
 public:
  virtual ~KnVersion() = default;
  virtual int GetMajor() const = 0;
  virtual int GetMinor() const = 0;
  virtual int GetRevision() const = 0;
  virtual int GetBuild() const = 0;
  // Valid as long as the record lives.
  virtual const char* GetBuildDate() const = 0;
};

class TREEOUT_EXPORT KnVersionImp : public KnVersion {
 public:
  // Copies `buildDate`; null is taken as "".
  KnVersionImp(int major, int minor, int revision, int build,
               const char* buildDate);
  ~KnVersionImp() override = default;

  int GetMajor() const override { return major_; }
  int GetMinor() const override { return minor_; }
  int GetRevision() const override { return revision_; }
  int GetBuild() const override { return build_; }
  const char* GetBuildDate() const override { return buildDate_.c_str(); }

 private:
  int major_;
  int minor_;
  int revision_;
  int build_;
  std::string buildDate_;
};

// The library's own record (0.9.0, build 39), built once on first use, also
// under concurrent first calls, and kept until the process ends.
TREEOUT_EXPORT const KnVersion& LibraryVersion();

}  // namespace KnTree_800

#endif  // TREEOUT_COMMON_KN_VERSION_H_
