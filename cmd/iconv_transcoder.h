// The transcoder of the command's --encoding option: the library's UTF-8
// text in another character set, with a declaration that names it.
#ifndef TREEOUT_CMD_ICONV_TRANSCODER_H_
#define TREEOUT_CMD_ICONV_TRANSCODER_H_

#include <string>

#include "common/kn_status.h"
#include "common/transcoder.h"

namespace cmd {

// Converts a document from UTF-8 to one character set with iconv. The
// result starts with <?xml version="1.0" encoding="CHARSET"?>, so that a
// reader knows the set; a character the set cannot hold becomes a numeric
// character reference, so nothing is lost and the document stays
// well-formed. Bytes that are not UTF-8, and characters XML cannot hold,
// become U+FFFD as in the library's own UTF-8 output.
class IconvTranscoder : public KnTree_800::Transcoder {
 public:
  // REQUIRES: IsKnownCharset(charset).
  explicit IconvTranscoder(std::string charset)
      : charset_(std::move(charset)) {}

  // True when iconv converts UTF-8 to `charset`.
  static bool IsKnownCharset(const std::string& charset);

  // Returns an error status (code 1) and leaves `out` empty when the
  // conversion cannot start.
  KnTree_800::KnStatus Transcode(const std::string& text,
                                 std::string& out) const override;

 private:
  std::string charset_;
};

}  // namespace cmd

#endif  // TREEOUT_CMD_ICONV_TRANSCODER_H_
