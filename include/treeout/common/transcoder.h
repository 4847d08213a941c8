// The transcoder a host may hand to the PMML adapter: it turns the text of a
// whole document into the bytes the host wants on its stream (another
// character encoding, say). The host implements it; the adapter only calls
// Transcode.
#ifndef TREEOUT_COMMON_TRANSCODER_H_
#define TREEOUT_COMMON_TRANSCODER_H_

#include <string>

#include "treeout/common/export.h"
#include "treeout/common/kn_status.h"

namespace KnTree_800 {

class TREEOUT_EXPORT Transcoder {
 public:
  // Fills `out` with the bytes that stand for `text`, the document in the
  // process's narrow code page. The adapter writes `out` as it stands and
  // ignores the result.
  virtual KnStatus Transcode(const std::string& text,
                             std::string& out) const = 0;
  // Declared after Transcode, which is the interface's first virtual
  // operation.
  virtual ~Transcoder() = default;
};

}  // namespace KnTree_800

#endif  // TREEOUT_COMMON_TRANSCODER_H_
