// The model-file loader's entry points. A model file is one JSON object
//
//   {"treeoutModel": 1, "metadata": {...}, "tree": {...}}
//
// whose keys, defaults and checks are those of docs/model-file.md. The
// text is parsed into a document tree (the parser and the tree's destructor
// are both iterative) through the parser's SAX interface, then read: the
// metadata (model_loader_metadata), then the tree (model_loader_tree, with
// the splits in model_loader_splits). Places in the document are kept as a
// chain of small records and spelled as a path ("tree.root.children[1].id")
// only when a message needs one (model_loader_json).
#include "host/model_loader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/message_text.h"
#include "host/model_loader_json.h"
#include "host/model_loader_metadata.h"
#include "host/model_loader_stream.h"
#include "host/model_loader_tree.h"

namespace host {

namespace {

using loader::Describe;
using loader::Fail;
using loader::Json;
using loader::kInt32Max;
using loader::kInt32Min;
using loader::LoadError;
using loader::Object;
using loader::Place;

LoadedModel ReadModel(const Json& document) {
  const Place top;
  const Object object(document, top, {"treeoutModel", "metadata", "tree"});
  loader::CheckFormat(object);
  LoadedModel model;
  model.metadata =
      loader::ReadMetadata(object.Require("metadata"), Place(top, "metadata"));
  model.tree = loader::ReadTree(object.Require("tree"), Place(top, "tree"),
                                *model.metadata, model.warnings);
  return model;
}

// nlohmann's message without its "[json.exception.parse_error.101] " tag.
std::string WithoutTag(const std::string& what) {
  if (what.rfind("[json.exception.", 0) == 0) {
    const std::size_t end = what.find("] ");
    if (end != std::string::npos) return what.substr(end + 2);
  }
  return what;
}

// A line and a column (in bytes, from 1) of the text.
struct TextPosition {
  std::size_t line;
  std::size_t column;
};

// The position of the byte at `offset`.
TextPosition PositionOf(std::string_view text, std::size_t offset) {
  const std::size_t end = std::min(offset, text.size());
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return TextPosition{line, end - lineStart + 1};
}

// The parser quotes the token it read in its message ("last read: '...'",
// "number overflow parsing '...'"), however long: an unterminated string
// is the whole rest of the file. The quotation is cut in the middle and
// escaped like any quoted input.
std::string WithShortToken(const std::string& message,
                           const std::string& token) {
  const std::string quoted = "'" + token + "'";
  const std::size_t at = message.find(quoted);
  if (at == std::string::npos) return message;
  return message.substr(0, at) + "'" + EscapeInput(token, Cut::kMiddle) + "'" +
         message.substr(at + quoted.size());
}

// The first NUL byte of the file as a parse error, or "" when it has none.
// The parser itself takes a NUL byte outside a string for the end of the
// input, so a model followed by "\0" and anything at all would load.
std::string NulByteError(std::string_view text) {
  const void* nul = std::memchr(text.data(), '\0', text.size());
  if (nul == nullptr) return std::string();
  const TextPosition at = PositionOf(
      text,
      static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
  return "parse error at line " + std::to_string(at.line) + ", column " +
         std::to_string(at.column) +
         ": a NUL byte, which a model file may not hold";
}

// Builds the document from the parser's SAX events (the public json_sax
// interface), keeping the first error as a message with its line and column
// instead of throwing. The parser reports a number that overflows a double
// as a range error without a position, so the position is worked out here
// from the byte offset it passes.
class DocumentBuilder {
 public:
  // The document goes into `result`; `text` is the parsed text, borrowed.
  DocumentBuilder(Json& result, std::string_view text)
      : result_(result), text_(text) {}
  DocumentBuilder(const DocumentBuilder&) = delete;
  DocumentBuilder& operator=(const DocumentBuilder&) = delete;

  bool null() { return Put(Json(nullptr)) != nullptr; }
  bool boolean(bool value) { return Put(Json(value)) != nullptr; }
  bool number_integer(Json::number_integer_t value) {
    return Put(Json(value)) != nullptr;
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    return Put(Json(value)) != nullptr;
  }
  bool number_float(Json::number_float_t value,
                    const Json::string_t& /*text*/) {
    return Put(Json(value)) != nullptr;
  }
  bool string(Json::string_t& value) {
    return Put(Json(std::move(value))) != nullptr;
  }
  bool binary(Json::binary_t& value) {
    return Put(Json::binary(std::move(value))) != nullptr;
  }
  bool start_object(std::size_t /*elements*/) {
    open_.push_back(Put(Json::object()));
    return true;
  }
  bool key(Json::string_t& name) {
    // A key given twice gets the same slot: the last value counts.
    member_ = &(*open_.back())[name];
    return true;
  }
  bool end_object() {
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t /*elements*/) {
    open_.push_back(Put(Json::array()));
    return true;
  }
  bool end_array() {
    open_.pop_back();
    return true;
  }

  template <typename Exception>
  bool parse_error(std::size_t offset, const std::string& token,
                   const Exception& error) {
    if (!message_.empty()) return false;
    const std::string what = WithShortToken(WithoutTag(error.what()), token);
    if constexpr (std::is_same_v<Exception, Json::parse_error>) {
      // Its text already reads "parse error at line L, column C: ...".
      message_ = what;
    } else {
      const TextPosition at = PositionOf(text_, offset);
      message_ = "parse error at line " + std::to_string(at.line) +
                 ", column " + std::to_string(at.column - 1) + ": " + what;
    }
    return false;
  }

  const std::string& message() const { return message_; }

 private:
  // Stores `value` where the document expects the next value: the whole
  // document, the next entry of the innermost open array, or the slot of
  // the last key of the innermost open object. Returns where it went.
  // Nothing is added to a container while a child of it is open, so the
  // pointers on `open_` stay valid.
  Json* Put(Json&& value) {
    if (open_.empty()) {
      result_ = std::move(value);
      return &result_;
    }
    Json& container = *open_.back();
    if (container.is_array()) {
      container.push_back(std::move(value));
      return &container.back();
    }
    *member_ = std::move(value);
    return member_;
  }

  Json& result_;
  std::string_view text_;
  std::vector<Json*> open_;  // the open arrays and objects, innermost last
  Json* member_ = nullptr;   // the slot of the last key read
  std::string message_;      // the first error; empty while there is none
};

}  // namespace

std::string SourceName(std::string_view source) {
  return source == "-" ? std::string("<stdin>") : std::string(source);
}

bool LoadModel(std::string_view text, std::string_view source,
               LoadedModel* model, std::string* error) {
  // The fast path reads a well-formed model without holding a document
  // tree of the whole file; anything else is read (and its fault reported)
  // through the document tree.
  if (std::memchr(text.data(), '\0', text.size()) == nullptr &&
      loader::LoadModelStreaming(text, model)) {
    return true;
  }
  return loader::LoadModelThroughDocument(text, source, model, error);
}

namespace loader {

bool LoadModelThroughDocument(std::string_view text, std::string_view source,
                              LoadedModel* model, std::string* error) {
  const std::string name = SourceName(source);
  if (const std::string nul = NulByteError(text); !nul.empty()) {
    *error = name + ": " + nul;
    return false;
  }
  Json document;
  DocumentBuilder builder(document, text);
  if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
    *error = name + ": " +
             (builder.message().empty() ? "parse error" : builder.message());
    return false;
  }
  try {
    *model = ReadModel(document);
  } catch (const LoadError& e) {
    *error = name + ": " + e.what();
    return false;
  } catch (const Json::exception& e) {
    // Every value is type-checked before it is read, so this is a fault of
    // the loader; still report it rather than end the process.
    *error = name + ": " + WithoutTag(e.what());
    return false;
  }
  return true;
}

}  // namespace loader

bool LoadModelFile(const std::string& path, LoadedModel* model,
                   std::string* error) {
  const bool fromStdin = path == "-";
  std::FILE* file = fromStdin ? stdin : std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *error = SourceName(path) + ": cannot open: " + std::strerror(errno);
    return false;
  }
  std::string text;
  // A regular file is read into one buffer of its size: grown by doubling,
  // the text would be copied again and again and could take twice its
  // size at the peak of the load.
  struct stat status {};
  if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) &&
      status.st_size > 0) {
    text.reserve(static_cast<std::size_t>(status.st_size));
  }
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    text.append(buffer, got);
  }
  const bool failed = std::ferror(file) != 0;
  const int readErrno = errno;
  if (!fromStdin) std::fclose(file);
  if (failed) {
    *error = SourceName(path) + ": cannot read: " + std::strerror(readErrno);
    return false;
  }
  return LoadModel(text, path, model, error);
}

}  // namespace host
