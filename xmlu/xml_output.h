// The sink that writes a serialised document to the caller's stream.
#ifndef TREEOUT_XMLU_XML_OUTPUT_H_
#define TREEOUT_XMLU_XML_OUTPUT_H_

#include <ostream>
#include <string>

namespace xmlu_800 {

// Writes text to a borrowed stream. Neither writer flushes the stream or
// looks at its state: a failing stream is not noticed.
class XMLOutput {
 public:
  // `stream` is borrowed and must outlive the writes; null writes nothing.
  explicit XMLOutput(std::ostream* stream) : stream_(stream) {}

  XMLOutput(const XMLOutput&) = delete;
  XMLOutput& operator=(const XMLOutput&) = delete;

  // Writes AnsiToUtf8(text) without making a full copy of the result.
  void WriteConverted(const std::string& text);

  // Writes the bytes of `text` unchanged.
  void WriteRaw(const std::string& text);

 private:
  std::ostream* stream_;  // borrowed
};

}  // namespace xmlu_800

#endif  // TREEOUT_XMLU_XML_OUTPUT_H_
