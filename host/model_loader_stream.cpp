// The loader's fast path. The parser's SAX events build small document
// trees only: the top-level members, the tree's members and, one node at a
// time, a node's own keys. A node is converted when its "children" key is
// met (or when it ends), before any of its children, so nodes are read in
// the same prefix order, with the same checks and warnings, as the reader
// over the whole document; each node's tree is freed once converted.
//
// This path never reports a fault itself: at the first fault, or a layout
// it cannot follow without holding the whole file, it gives up, and the
// reader over the whole document reads the file again and reports the
// fault exactly as it always has.
#include "host/model_loader_stream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/json_event_reader.h"
#include "host/model_loader_json.h"
#include "host/model_loader_metadata.h"
#include "host/model_loader_splits.h"
#include "host/model_loader_tree.h"
#include "host/model_warnings.h"

namespace host::loader {

namespace {

// Builds the model from the SAX events (the public json_sax interface).
class StreamBuilder {
 public:
  // The model goes into `model`, which must outlive the builder.
  explicit StreamBuilder(LoadedModel& model) : model_(model) {}
  StreamBuilder(const StreamBuilder&) = delete;
  StreamBuilder& operator=(const StreamBuilder&) = delete;

  bool null() { return Value(Json(nullptr)); }
  bool boolean(bool value) { return Value(Json(value)); }
  bool number_integer(Json::number_integer_t value) {
    return Value(Json(value));
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    return Value(Json(value));
  }
  bool number_float(Json::number_float_t value,
                    const Json::string_t& /*text*/) {
    return Value(Json(value));
  }
  bool string(Json::string_t& value) { return Value(Json(std::move(value))); }
  bool binary(Json::binary_t& /*value*/) { return false; }
  bool start_object(std::size_t /*elements*/) {
    return Open(Json::object(), Kind::kObject);
  }
  bool start_array(std::size_t /*elements*/) {
    return Open(Json::array(), Kind::kArray);
  }
  bool key(Json::string_t& name) {
    if (!open_.empty()) {
      // A key given twice gets the same slot: the last value counts.
      member_ = &(*open_.back())[std::move(name)];
    } else {
      key_ = std::move(name);
    }
    return true;
  }
  bool end_object() {
    if (!open_.empty()) {
      open_.pop_back();
      return true;
    }
    return Guard([this] { return EndFrameObject(); });
  }
  bool end_array() {
    if (!open_.empty()) {
      open_.pop_back();
      return true;
    }
    return Guard([this] { return EndChildren(); });
  }
  template <typename Exception>
  bool parse_error(std::size_t /*offset*/, const std::string& /*token*/,
                   const Exception& /*error*/) {
    return false;
  }

  // True once the whole model was read.
  bool complete() const { return complete_; }

 private:
  // The arrays held are short (counts, frequencies, branches, statistics)
  // and freed once their node is converted: room for a few entries from
  // the start saves the allocations of growing one entry at a time.
  static constexpr std::size_t kArrayRoom = 4;

  enum class Kind { kScalar, kObject, kArray };
  enum class Level { kTop, kTree, kNode, kChildren };

  // One object or array whose members this builder follows itself.
  struct Frame {
    Level level;
    const Place* place;         // the place of the object or array
    Json doc = Json::object();  // members read so far (kTop, kTree, kNode)
    MemNode* parent = nullptr;  // kNode: the node it hangs from
    MemNode* node = nullptr;    // kNode once converted; kChildren: owner
    std::size_t count = 0;      // kChildren: the children so far
    std::size_t listedAt = 0;   // kChildren: warnings listed at its start
  };

  // Runs `step`; a fault of the model ends this path.
  template <typename Step>
  bool Guard(Step step) {
    try {
      return step();
    } catch (const LoadError&) {
      return false;
    } catch (const Json::exception&) {
      return false;
    }
  }

  bool Value(Json&& value) {
    if (!open_.empty()) {
      Put(std::move(value));
      return true;
    }
    return Guard([&] { return AtFrame(std::move(value), Kind::kScalar); });
  }

  bool Open(Json&& container, Kind kind) {
    if (!open_.empty()) {
      open_.push_back(Opened(*Put(std::move(container))));
      return true;
    }
    return Guard([&] { return AtFrame(std::move(container), kind); });
  }

  // Stores a value inside the innermost open container and returns it.
  // Nothing is added to a container while a child of it is open, so the
  // pointers on `open_` stay valid.
  Json* Put(Json&& value) {
    Json& container = *open_.back();
    if (container.is_array()) {
      container.push_back(std::move(value));
      return &container.back();
    }
    *member_ = std::move(value);
    return member_;
  }

  // Stores a value of the frame object under the last key read.
  bool Store(Frame& frame, Json&& value, Kind kind) {
    Json& slot = frame.doc[key_];
    slot = std::move(value);
    if (kind != Kind::kScalar) open_.push_back(Opened(slot));
    return true;
  }

  // A container just stored, given room if it is an array.
  static Json* Opened(Json& container) {
    if (container.is_array()) {
      container.get_ref<Json::array_t&>().reserve(kArrayRoom);
    }
    return &container;
  }

  // A value that starts at the level of a frame (or the document itself).
  bool AtFrame(Json&& value, Kind kind) {
    if (frames_.empty()) {
      if (kind != Kind::kObject || complete_) return false;
      frames_.push_back(Frame{Level::kTop, &top_});
      return true;
    }
    Frame& frame = frames_.back();
    switch (frame.level) {
      case Level::kTop:
        if (key_ == "tree") {
          if (treeSeen_ || kind != Kind::kObject) return false;
          treeSeen_ = true;
          places_.emplace_back(top_, "tree");
          frames_.push_back(Frame{Level::kTree, &places_.back()});
          return true;
        }
        // Read already: a second value would replace what was used.
        if (model_.tree != nullptr &&
            (key_ == "treeoutModel" || key_ == "metadata")) {
          return false;
        }
        return Store(frame, std::move(value), kind);
      case Level::kTree:
        if (key_ == "root") {
          // A tree without a root is small: the whole-document reader
          // takes it.
          if (rootSeen_ || kind != Kind::kObject) return false;
          rootSeen_ = true;
          StartTree();
          places_.emplace_back(*frame.place, "root");
          frames_.push_back(Frame{Level::kNode, &places_.back()});
          return true;
        }
        if (model_.tree != nullptr &&
            (key_ == "version" || key_ == "classification" ||
             key_ == "settings")) {
          return false;
        }
        return Store(frame, std::move(value), kind);
      case Level::kNode:
        // A key after the children would change a node already converted.
        if (frame.node != nullptr) return false;
        if (key_ == "children") {
          if (kind == Kind::kScalar && value.is_null()) return true;
          if (kind != Kind::kArray) return false;
          Convert(frame);
          Frame children{Level::kChildren, frame.place};
          children.node = frame.node;
          children.listedAt = model_.warnings.listed.size();
          frames_.push_back(std::move(children));
          return true;
        }
        return Store(frame, std::move(value), kind);
      case Level::kChildren: {
        if (kind != Kind::kObject) return false;
        places_.emplace_back(*frame.place, "children", frame.count++);
        Frame node{Level::kNode, &places_.back()};
        node.parent = frame.node;
        frames_.push_back(std::move(node));
        return true;
      }
    }
    return false;
  }

  // Reads what the nodes need, once the root starts: the format number,
  // the metadata and the tree's version, kind and settings. Each must have
  // come before the root.
  void StartTree() {
    const Object top(frames_[0].doc, top_,
                     {"treeoutModel", "metadata", "tree"});
    CheckFormat(top);
    model_.metadata =
        ReadMetadata(top.Require("metadata"), Place(top_, "metadata"));
    const Frame& treeFrame = frames_[1];
    const std::size_t predictors = model_.metadata->GetPredictors().size();
    model_.tree =
        NewTree(TreeObject(treeFrame.doc, *treeFrame.place), predictors);
    checks_ =
        std::make_unique<ModelChecks>(*model_.metadata, model_.tree->settings(),
                                      model_.tree->IsClassification());
    walk_.predictors = predictors;
    walk_.classification = model_.tree->IsClassification();
    walk_.checks = checks_.get();
    walk_.warnings = &model_.warnings;
    // A set of the ids would rehash ever larger tables as the tree grows;
    // sorted once at the end, a list finds a repeated id as well.
    walk_.idList = &ids_;
  }

  // Converts the node of `frame` from the keys read so far.
  void Convert(Frame& frame) {
    const Object object = NodeObject(frame.doc, *frame.place);
    frame.node = ReadNode(object, frame.parent, walk_, *model_.tree);
    frame.doc = Json();
  }

  bool EndFrameObject() {
    Frame& frame = frames_.back();
    switch (frame.level) {
      case Level::kNode:
        if (frame.node == nullptr) Convert(frame);
        break;
      case Level::kTree: {
        if (!rootSeen_) return false;
        frame.doc["root"] = Json::object();  // stands for the root read
        ReadTreeResults(TreeObject(frame.doc, *frame.place), walk_.predictors,
                        *model_.tree);
        break;
      }
      case Level::kTop: {
        if (model_.tree == nullptr) return false;
        frame.doc["tree"] = Json::object();  // stands for the tree read
        const Object top(frame.doc, top_, {"treeoutModel", "metadata", "tree"});
        // An id used twice is a fault; the document reader names the node.
        std::sort(ids_.begin(), ids_.end());
        if (std::adjacent_find(ids_.begin(), ids_.end()) != ids_.end()) {
          return false;
        }
        complete_ = true;
        break;
      }
      case Level::kChildren:
        return false;
    }
    if (frame.level != Level::kTop) places_.pop_back();
    frames_.pop_back();
    return true;
  }

  // The end of a node's children: the checks that need their number. The
  // primary split's warnings go where the whole-document reader gives
  // them, before the children's.
  bool EndChildren() {
    Frame& frame = frames_.back();
    if (frame.level != Level::kChildren) return false;
    if (frame.count > 0) {
      std::vector<std::string> texts;
      CheckChildren(*frame.node, *frame.place, frame.count, walk_, texts);
      ModelWarnings& warnings = model_.warnings;
      const Place place(*frame.place, "splits", std::size_t{0});
      std::size_t at = frame.listedAt;
      for (std::string& text : texts) {
        ++warnings.count;
        if (at >= ModelWarnings::kMaxListedWarnings) continue;
        warnings.listed.insert(warnings.listed.begin() + at++,
                               ModelWarning{place.Spell(), std::move(text)});
        if (warnings.listed.size() > ModelWarnings::kMaxListedWarnings) {
          warnings.listed.pop_back();
        }
      }
    }
    frames_.pop_back();
    return true;
  }

  LoadedModel& model_;
  const Place top_;
  std::deque<Place> places_;  // of the open tree and node frames
  std::vector<Frame> frames_;
  std::vector<Json*> open_;  // open containers inside a frame's member
  Json* member_ = nullptr;   // the slot of the last key inside `open_`
  std::string key_;          // the last key of the innermost frame
  std::unique_ptr<ModelChecks> checks_;
  Walk walk_;
  std::vector<std::uint32_t> ids_;  // every node id, in file order
  bool treeSeen_ = false;
  bool rootSeen_ = false;
  bool complete_ = false;
};

}  // namespace

void CheckFormat(const Object& top) {
  const Place formatPlace(top.place(), "treeoutModel");
  const Json& format = top.Require("treeoutModel");
  if (!format.is_number_integer() ||
      ReadInteger(format, formatPlace, kInt32Min, kInt32Max) != 1) {
    Fail(formatPlace,
         "must be 1, found " +
             (format.is_number() ? format.dump() : Describe(format)));
  }
}

bool LoadModelStreaming(std::string_view text, LoadedModel* model) {
  LoadedModel loaded;
  bool read = false;
  {
    StreamBuilder builder(loaded);
    const JsonEvents events = ReadJsonEvents(text, builder);
    if (events == JsonEvents::kRefused) return false;
    read = events == JsonEvents::kRead && builder.complete();
  }
  if (!read) {
    // Text the quick reader does not take (an escape, a byte outside
    // ASCII, a long integer) is read by the library's parser, still one
    // node at a time.
    loaded = LoadedModel();
    StreamBuilder builder(loaded);
    if (!Json::sax_parse(text.begin(), text.end(), &builder) ||
        !builder.complete()) {
      return false;
    }
  }
  *model = std::move(loaded);
  return true;
}

}  // namespace host::loader
