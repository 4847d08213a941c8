// Writing documents to the caller's stream in large pieces.
#include "xmlu/xml_output.h"

#include <cstddef>
#include <cstring>

#include "xmlu/ansi_to_utf8.h"

namespace xmlu_800 {

namespace {

// Gathers the small pieces of the conversion (replacement characters, short
// runs between them) so the stream sees few, large writes; large pieces go
// straight through. Writing to the stream may fail or throw, so the last
// pieces are written by an explicit Flush, never by the destructor.
class StreamSink : public Utf8Sink {
 public:
  explicit StreamSink(std::ostream& stream) : stream_(stream) {}
  ~StreamSink() override = default;

  StreamSink(const StreamSink&) = delete;
  StreamSink& operator=(const StreamSink&) = delete;

  void Append(const char* data, std::size_t size) override {
    if (size >= kDirectSize) {
      Flush();
      Write(data, size);
      return;
    }
    if (used_ + size > sizeof buffer_) Flush();
    std::memcpy(buffer_ + used_, data, size);
    used_ += size;
  }

  // Writes the gathered pieces.
  void Flush() {
    if (used_ > 0) Write(buffer_, used_);
    used_ = 0;
  }

 private:
  static constexpr std::size_t kDirectSize = 1024;

  void Write(const char* data, std::size_t size) {
    stream_.write(data, static_cast<std::streamsize>(size));
  }

  std::ostream& stream_;
  char buffer_[8 * 1024];
  std::size_t used_ = 0;
};

}  // namespace

XMLOutput::XMLOutput(std::ostream* stream) : stream_(stream) {}

XMLOutput::~XMLOutput() = default;

void XMLOutput::WriteConverted(const std::string& text) {
  if (stream_ == nullptr) return;
  StreamSink sink(*stream_);
  ConvertAnsiToUtf8(text, sink);
  sink.Flush();
}

void XMLOutput::WriteConvertedPart(std::string_view text) {
  if (stream_ == nullptr || text.empty()) return;
  StartConverted();
  StreamSink sink(*stream_);
  converter_->Convert(text, sink);
  sink.Flush();
}

bool XMLOutput::StartConverted() {
  if (converter_ == nullptr) converter_ = std::make_unique<Utf8Converter>();
  return converter_->ReadsUtf8();
}

void XMLOutput::WriteRepairedPart(std::string_view text) {
  if (stream_ == nullptr || text.empty()) return;
  if (!StartConverted()) {
    WriteConvertedPart(text);
    return;
  }
  stream_->write(text.data(), static_cast<std::streamsize>(text.size()));
}

void XMLOutput::FinishConverted() {
  if (converter_ == nullptr) return;
  if (stream_ != nullptr) {
    StreamSink sink(*stream_);
    converter_->Finish(sink);
    sink.Flush();
  }
  converter_.reset();
}

void XMLOutput::WriteRaw(const std::string& text) {
  if (stream_ == nullptr || text.empty()) return;
  stream_->write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace xmlu_800
