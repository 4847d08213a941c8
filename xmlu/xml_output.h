// The sink that writes a serialised document to the caller's stream.
#ifndef TREEOUT_XMLU_XML_OUTPUT_H_
#define TREEOUT_XMLU_XML_OUTPUT_H_

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "xmlu/ansi_to_utf8.h"

namespace xmlu_800 {

// Writes text to a borrowed stream. Neither writer flushes the stream or
// looks at its state: a failing stream is not noticed.
class XMLOutput {
 public:
  // `stream` is borrowed and must outlive the writes; null writes nothing.
  explicit XMLOutput(std::ostream* stream);
  // Writes nothing, not even what FinishConverted would have written.
  ~XMLOutput();

  XMLOutput(const XMLOutput&) = delete;
  XMLOutput& operator=(const XMLOutput&) = delete;

  // Writes AnsiToUtf8(text) without making a full copy of the result.
  void WriteConverted(const std::string& text);

  // Writes the next piece of a document that is converted in pieces; the
  // pieces together give the bytes WriteConverted gives for their
  // concatenation. The first piece reads the calling thread's code set and
  // one converter serves the rest of the document.
  // REQUIRES: the pieces are split between characters, as
  // Utf8Converter::Convert requires.
  void WriteConvertedPart(std::string_view text);

  // Starts a document that is converted in parts, reading the calling
  // thread's code set now, unless one is started already. Returns whether
  // that code set is read as UTF-8 (see Utf8Converter::ReadsUtf8).
  bool StartConverted();

  // Writes the next piece of a converted document whose text is already
  // well-formed UTF-8 holding only characters XML allows (as XMLFormat's
  // repairText writes it): as it is when the code set is read as UTF-8,
  // which gives the bytes WriteConvertedPart would give, else converted by
  // WriteConvertedPart.
  void WriteRepairedPart(std::string_view text);

  // Ends the document written with WriteConvertedPart (a stateful code set
  // may owe a final shift sequence). Without parts it writes nothing; after
  // it, the next part starts a new document.
  void FinishConverted();

  // Writes the bytes of `text` unchanged.
  void WriteRaw(const std::string& text);

 private:
  std::ostream* stream_;  // borrowed
  // The converter of the document being written in parts; null between
  // documents.
  std::unique_ptr<Utf8Converter> converter_;
};

}  // namespace xmlu_800

#endif  // TREEOUT_XMLU_XML_OUTPUT_H_
