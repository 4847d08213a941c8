// The loader's fast path. The parser's SAX events build small document
// trees only: the top-level members, the tree's members and, one node at a
// time, a node's own keys. A node is converted when its "children" key is
// met (or when it ends), before any of its children, so nodes are read in
// the same prefix order, with the same checks and warnings, as the reader
// over the whole document; each node's tree is freed once converted.
//
// Most nodes are read more directly still: the usual keys (id, count,
// totalFrequency, a cls object of predicted and frequency, children) go
// from the events straight into the node's values, and only splits and
// surrogates are held as documents. Anything else in a node (another key,
// type or form, a key given twice, a value the readers would refuse) makes
// that direct reading give up, and the file is read again the other way.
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
#include <limits>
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
  // With `direct`, nodes of the usual form are read without a document.
  StreamBuilder(LoadedModel& model, bool direct)
      : model_(model), direct_(direct) {}
  StreamBuilder(const StreamBuilder&) = delete;
  StreamBuilder& operator=(const StreamBuilder&) = delete;

  bool null() {
    if (Direct() && !ChildrenDue()) return GiveUp();
    return Value(Json(nullptr));
  }
  bool boolean(bool value) {
    if (Direct()) return GiveUp();
    return Value(Json(value));
  }
  bool number_integer(Json::number_integer_t value) {
    if (Direct()) {
      return DirectNumber(static_cast<double>(value), value >= 0, value < 0,
                          value >= 0 ? static_cast<std::uint64_t>(value) : 0,
                          value);
    }
    return Value(Json(value));
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    if (Direct()) {
      return DirectNumber(static_cast<double>(value), true, false, value, 0);
    }
    return Value(Json(value));
  }
  bool number_float(Json::number_float_t value,
                    const Json::string_t& /*text*/) {
    if (Direct()) return DirectNumber(value, false, false, 0, 0);
    return Value(Json(value));
  }
  bool string(Json::string_t& value) {
    if (Direct()) return GiveUp();
    return Value(Json(std::move(value)));
  }
  bool binary(Json::binary_t& /*value*/) { return false; }
  bool start_object(std::size_t /*elements*/) {
    if (Direct()) {
      if (in_ != In::kNode || keyOf_ != NodeKey::kCls) return GiveUp();
      in_ = In::kCls;
      clsKey_ = ClsKey::kNone;
      return true;
    }
    return Open(Json::object(), Kind::kObject);
  }
  bool start_array(std::size_t /*elements*/) {
    if (Direct()) return DirectArray();
    return Open(Json::array(), Kind::kArray);
  }
  bool key(Json::string_t& name) {
    if (open_.empty() && Direct()) return DirectKey(name);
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
    if (Direct() && in_ == In::kCls) {
      in_ = In::kNode;
      return true;
    }
    return Guard([this] { return EndFrameObject(); });
  }
  bool end_array() {
    if (!open_.empty()) {
      open_.pop_back();
      return true;
    }
    if (Direct()) {
      // Only a list of numbers can end here.
      in_ = in_ == In::kFrequency ? In::kCls : In::kNode;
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
  // True when a node was not of the form the direct reading takes.
  bool gaveUp() const { return gaveUp_; }

 private:
  // The arrays held are short (counts, frequencies, branches, statistics)
  // and freed once their node is converted: room for a few entries from
  // the start saves the allocations of growing one entry at a time.
  static constexpr std::size_t kArrayRoom = 4;

  enum class Kind { kScalar, kObject, kArray };
  // Where the direct reading of a node is: among the node's own keys, in a
  // list of numbers (count, totalFrequency, frequency) or in cls.
  enum class In { kNode, kCount, kTotal, kCls, kFrequency };
  enum class NodeKey {
    kId,
    kCount,
    kTotal,
    kCls,
    kSplits,
    kSurrogates,
    kChildren
  };
  enum class ClsKey { kNone, kPredicted, kFrequency };

  // What the direct reading has read of the node being read.
  struct DirectNode {
    unsigned seen = 0;  // a bit per NodeKey
    bool predictedSeen = false;
    bool frequencySeen = false;
    std::uint32_t id = 0;
    int predicted = 0;
    std::vector<double> count;
    std::vector<double> total;
    std::vector<double> frequency;
    Json splits;
    Json surrogates;
  };

  // Thrown where a node is not of the form the direct reading takes.
  struct GiveUpError {};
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
    bool direct = false;        // kNode: read by the direct reading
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
    } catch (const GiveUpError&) {
      gaveUp_ = true;
      return false;
    }
  }

  bool GiveUp() {
    gaveUp_ = true;
    return false;
  }

  // True while the direct reading takes the events: inside a node read
  // directly, before its children, outside its splits and surrogates.
  bool Direct() const {
    return open_.empty() && !frames_.empty() && frames_.back().direct &&
           frames_.back().node == nullptr;
  }

  // True when a value of the node's children is due.
  bool ChildrenDue() const {
    return in_ == In::kNode && keyOf_ == NodeKey::kChildren;
  }

  bool DirectKey(const std::string& name) {
    if (in_ == In::kCls) {
      if (name == "predicted" && !directNode_.predictedSeen) {
        directNode_.predictedSeen = true;
        clsKey_ = ClsKey::kPredicted;
      } else if (name == "frequency" && !directNode_.frequencySeen) {
        directNode_.frequencySeen = true;
        clsKey_ = ClsKey::kFrequency;
      } else {
        return GiveUp();
      }
      return true;
    }
    NodeKey which;
    if (name == "id") {
      which = NodeKey::kId;
    } else if (name == "count") {
      which = NodeKey::kCount;
    } else if (name == "cls") {
      which = NodeKey::kCls;
    } else if (name == "splits") {
      which = NodeKey::kSplits;
    } else if (name == "surrogates") {
      which = NodeKey::kSurrogates;
    } else if (name == "children") {
      which = NodeKey::kChildren;
    } else if (name == "totalFrequency") {
      which = NodeKey::kTotal;
    } else {
      return GiveUp();
    }
    const unsigned bit = 1u << static_cast<unsigned>(which);
    if ((directNode_.seen & bit) != 0) return GiveUp();
    directNode_.seen |= bit;
    keyOf_ = which;
    key_ = name;  // for the children, which the frames follow
    return true;
  }

  // A number read directly: `value`, and when it is an integer, whether it
  // is `unsignedValue` or `signedValue` (negative).
  bool DirectNumber(double value, bool isUnsigned, bool isNegative,
                    std::uint64_t unsignedValue, std::int64_t signedValue) {
    switch (in_) {
      case In::kNode:
        switch (keyOf_) {
          case NodeKey::kId:
            if (!isUnsigned ||
                unsignedValue > std::numeric_limits<std::uint32_t>::max()) {
              return GiveUp();
            }
            directNode_.id = static_cast<std::uint32_t>(unsignedValue);
            return true;
          case NodeKey::kCount:
            directNode_.count.push_back(value);
            return true;
          case NodeKey::kTotal:
            directNode_.total.push_back(value);
            return true;
          default:
            return GiveUp();
        }
      case In::kCount:
        directNode_.count.push_back(value);
        return true;
      case In::kTotal:
        directNode_.total.push_back(value);
        return true;
      case In::kFrequency:
        directNode_.frequency.push_back(value);
        return true;
      case In::kCls: {
        if (clsKey_ != ClsKey::kPredicted) return GiveUp();
        if (isUnsigned && unsignedValue <= std::uint64_t{kInt32Max}) {
          directNode_.predicted = static_cast<int>(unsignedValue);
          return true;
        }
        if (isNegative && signedValue >= kInt32Min) {
          directNode_.predicted = static_cast<int>(signedValue);
          return true;
        }
        return GiveUp();
      }
    }
    return GiveUp();
  }

  bool DirectArray() {
    if (in_ == In::kCls) {
      if (clsKey_ != ClsKey::kFrequency) return GiveUp();
      in_ = In::kFrequency;
      return true;
    }
    if (in_ != In::kNode) return GiveUp();
    switch (keyOf_) {
      case NodeKey::kCount:
        in_ = In::kCount;
        return true;
      case NodeKey::kTotal:
        in_ = In::kTotal;
        return true;
      case NodeKey::kSplits:
        directNode_.splits = Json::array();
        open_.push_back(Opened(directNode_.splits));
        return true;
      case NodeKey::kSurrogates:
        directNode_.surrogates = Json::array();
        open_.push_back(Opened(directNode_.surrogates));
        return true;
      case NodeKey::kChildren:
        return Open(Json::array(), Kind::kArray);
      default:
        return GiveUp();
    }
  }

  // A node frame at `place` below `parent`, read directly when it may be.
  Frame NodeFrame(const Place* place, MemNode* parent) {
    Frame node{Level::kNode, place};
    node.parent = parent;
    if (direct_) {
      node.direct = true;
      node.doc = Json();
      directNode_.seen = 0;
      directNode_.predictedSeen = false;
      directNode_.frequencySeen = false;
      directNode_.count.clear();
      directNode_.total.clear();
      directNode_.frequency.clear();
      in_ = In::kNode;
    }
    return node;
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
          frames_.push_back(NodeFrame(&places_.back(), nullptr));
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
        frames_.push_back(NodeFrame(&places_.back(), frame.node));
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
    if (frame.direct) {
      ConvertDirect(frame);
      return;
    }
    const Object object = NodeObject(frame.doc, *frame.place);
    frame.node = ReadNode(object, frame.parent, walk_, *model_.tree);
    frame.doc = Json();
  }

  // Converts the node of `frame` from what the direct reading read, with
  // the checks and warnings of ReadNode, in its order.
  void ConvertDirect(Frame& frame) {
    DirectNode& read = directNode_;
    const auto has = [&read](NodeKey key) {
      return (read.seen & (1u << static_cast<unsigned>(key))) != 0;
    };
    if (!has(NodeKey::kId) || !has(NodeKey::kCount) || !has(NodeKey::kCls) ||
        !read.predictedSeen || !read.frequencySeen || !walk_.classification) {
      throw GiveUpError();
    }
    const Place& place = *frame.place;
    ids_.push_back(read.id);
    MemNode* node = frame.parent == nullptr
                        ? model_.tree->CreateRoot(read.id)
                        : model_.tree->AddChild(frame.parent, read.id);
    // Copied out of the lists kept for the next node, so that each node
    // holds lists of their own length, as the document reader gives.
    node->SetCount(std::vector<double>(read.count.begin(), read.count.end()));
    if (has(NodeKey::kTotal)) {
      node->SetTotalFrequency(
          std::vector<double>(read.total.begin(), read.total.end()));
    }
    const Place clsPlace(place, "cls");
    auto info = std::make_unique<MemClsInfo>(
        read.predicted,
        std::vector<double>(read.frequency.begin(), read.frequency.end()));
    std::vector<std::string> predictedTexts;
    std::vector<std::string> frequencyTexts;
    walk_.checks->CheckCls(*info, predictedTexts, frequencyTexts);
    Warn(walk_, Place(clsPlace, "predicted"), predictedTexts);
    Warn(walk_, Place(clsPlace, "frequency"), frequencyTexts);
    std::vector<std::unique_ptr<MemClsInfo>> infos;
    infos.push_back(std::move(info));
    node->SetClsInfo(std::move(infos));
    if (has(NodeKey::kSplits)) {
      ConvertSplits(read.splits, Place(place, "splits"), *node, false);
    }
    if (has(NodeKey::kSurrogates)) {
      ConvertSplits(read.surrogates, Place(place, "surrogates"), *node, true);
    }
    std::vector<std::string> clsTexts;
    std::vector<std::string> regTexts;
    walk_.checks->CheckIgnoredStatistics(true, false, clsTexts, regTexts);
    Warn(walk_, clsPlace, clsTexts);
    Warn(walk_, Place(place, "reg"), regTexts);
    frame.node = node;
  }

  // The split rules `splits` of a node read directly, as ReadSplits reads
  // them; the list is freed once read.
  void ConvertSplits(Json& splits, const Place& splitsPlace, MemNode& node,
                     bool surrogates) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < splits.size(); ++i) {
      const Place splitPlace(splitsPlace, i);
      const tree_800::SplitRule rule = ReadSplit(splits[i], splitPlace, walk_);
      walk_.checks->CheckSplit(rule, texts);
      Warn(walk_, splitPlace, texts);
      if (surrogates) {
        node.AddSurrogate(rule);
      } else {
        node.AddSplitRule(rule);
      }
    }
    splits = Json();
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
  const bool direct_;
  DirectNode directNode_;
  In in_ = In::kNode;
  NodeKey keyOf_ = NodeKey::kId;
  ClsKey clsKey_ = ClsKey::kNone;
  bool gaveUp_ = false;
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

namespace {

enum class Outcome { kRead, kFailed, kGaveUp };

// One reading of `text` into `model`, nodes read directly when `direct`.
Outcome StreamOnce(std::string_view text, bool direct, LoadedModel& model) {
  bool read = false;
  {
    StreamBuilder builder(model, direct);
    const JsonEvents events = ReadJsonEvents(text, builder);
    if (builder.gaveUp()) return Outcome::kGaveUp;
    if (events == JsonEvents::kRefused) return Outcome::kFailed;
    read = events == JsonEvents::kRead && builder.complete();
  }
  if (!read) {
    // Text the quick reader does not take (an escape, a byte outside
    // ASCII, a long integer) is read by the library's parser, still one
    // node at a time.
    model = LoadedModel();
    StreamBuilder builder(model, direct);
    const bool parsed = Json::sax_parse(text.begin(), text.end(), &builder);
    if (builder.gaveUp()) return Outcome::kGaveUp;
    if (!parsed || !builder.complete()) return Outcome::kFailed;
  }
  return Outcome::kRead;
}

}  // namespace

bool LoadModelStreaming(std::string_view text, LoadedModel* model, bool direct,
                        bool* readDirectly) {
  LoadedModel loaded;
  Outcome outcome = StreamOnce(text, direct, loaded);
  if (readDirectly != nullptr) {
    *readDirectly = direct && outcome == Outcome::kRead;
  }
  if (outcome == Outcome::kGaveUp) {
    loaded = LoadedModel();
    outcome = StreamOnce(text, false, loaded);
  }
  if (outcome != Outcome::kRead) return false;
  *model = std::move(loaded);
  return true;
}

}  // namespace host::loader
