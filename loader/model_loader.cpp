// The model-file loader's entry points. A model file is one JSON object
//
//   {"treeoutModel": 1, "metadata": {...}, "tree": {...}, "pmml": {...},
//    "scoring": {...}}
//
// whose keys, defaults and checks are those of docs/model-file.md. The text
// is read once, from the first byte to the last, by a pull reader
// (json_reader.h), and the model is built as it is read: the metadata
// (model_loader_metadata), the tree (model_loader_tree, with the splits in
// model_loader_splits), each checked where its fault shows. What needs the
// whole file is done at its end: the settings, whose choices default to the
// predictors' levels, and the warnings, which compare the tree with the
// metadata. Places in the document are kept as a chain of small records
// and spelled as a path ("tree.root.children[1].id") only when a message
// needs one (model_loader_values).
#include "treeout/loader/model_loader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "loader/json_reader.h"
#include "loader/message_text.h"
#include "loader/model_loader_metadata.h"
#include "loader/model_loader_splits.h"
#include "loader/model_loader_tree.h"
#include "loader/model_loader_values.h"

namespace host {

namespace {

using loader::Fail;
using loader::Keys;
using loader::Kind;
using loader::LoadError;
using loader::Members;
using loader::Place;

const Keys kKeys = {"treeoutModel", "metadata", "tree", "scoring", "pmml"};
enum { kFormat, kMetadata, kTree, kScoring, kPMML };

// What "treeoutModel" says is wrong with it: "" for 1.
std::string FormatFault(JsonReader& in, const Place& place) {
  const Kind kind = in.Peek();
  if (kind != Kind::kInteger && kind != Kind::kUnsigned) {
    const std::string found = kind == Kind::kDouble
                                  ? std::string(in.numberText())
                                  : loader::Describe(in);
    in.Take();
    return "must be 1, found " + found;
  }
  const std::string text(in.numberText());
  try {
    if (loader::ReadInt(in, place) == 1) return std::string();
  } catch (const LoadError&) {
    // Out of the int32 range: the message says so.
    return text + " is outside the range " + std::to_string(loader::kInt32Min) +
           " .. " + std::to_string(loader::kInt32Max);
  }
  return "must be 1, found " + text;
}

// The keys of the "scoring" object, in the order of the option table: the
// table is their one list. The array behind the list lives as long as the
// program.
template <std::size_t... Row>
Keys ScoringKeys(std::index_sequence<Row...>) {
  static const Keys keys = {kScoringOptions[Row].key...};
  return keys;
}

ScoringOptions ReadScoring(JsonReader& in, const Place& place) {
  const Keys keys =
      ScoringKeys(std::make_index_sequence<std::size(kScoringOptions)>());
  ScoringOptions options;
  const Members members =
      loader::ReadObject(in, place, keys, [&](int key, const Place& at) {
        options.*kScoringOptions[key].field = loader::ReadBool(in, at);
      });
  // A key given again and then null is off.
  for (int key = 0; key < static_cast<int>(keys.size()); ++key) {
    if (!members.Has(key)) options.*kScoringOptions[key].field = false;
  }
  return options;
}

// The "pmml" object: each key a string; one left out (or null) has no
// value, also when an earlier "pmml" object of the file gave it.
PMMLHeader ReadPMMLHeader(JsonReader& in, const Place& place) {
  static const Keys kTexts = {"applicationName", "applicationVersion",
                              "copyright", "algorithmName"};
  PMMLHeader header;
  std::optional<std::string>* const texts[] = {
      &header.applicationName, &header.applicationVersion, &header.copyright,
      &header.algorithmName};
  const Members members =
      loader::ReadObject(in, place, kTexts, [&](int key, const Place& at) {
        *texts[key] = loader::ReadString(in, at);
      });
  for (int key = 0; key < static_cast<int>(kTexts.size()); ++key) {
    if (!members.Has(key)) texts[key]->reset();
  }
  return header;
}

// Reads one model file.
class ModelReader {
 public:
  explicit ModelReader(JsonReader& in) : in_(in) {
    walk_.predictors = &predictors_;
  }
  ModelReader(const ModelReader&) = delete;
  ModelReader& operator=(const ModelReader&) = delete;

  // Reads the model into `model`, or throws a LoadError or JsonError.
  void Read(LoadedModel& model);
  // The fault of "treeoutModel", which stands for any other fault: a file
  // that says it has another format is read no further. Empty when the
  // format key is 1 or was not met.
  const std::string& formatFault() const { return formatFault_; }

 private:
  JsonReader& in_;
  loader::PredictorIndexes predictors_;
  loader::Walk walk_;
  std::vector<FieldLayout> layouts_;  // of the metadata's fields
  std::string formatFault_;
};

void ModelReader::Read(LoadedModel& model) {
  const Place top;
  const Place treePlace(top, "tree");
  std::optional<loader::TreeRead> tree;
  const Members members =
      loader::ReadObject(in_, top, kKeys, [&](int key, const Place& at) {
        switch (key) {
          case kFormat:
            formatFault_ = FormatFault(in_, at);
            break;
          case kMetadata:
            model.metadata = loader::ReadMetadata(in_, at, layouts_);
            predictors_.SetCount(model.metadata->GetPredictors().size());
            break;
          case kTree:
            // A tree given again replaces the one before, allowances too.
            walk_ = loader::Walk();
            walk_.predictors = &predictors_;
            tree = loader::ReadTree(in_, at, walk_);
            break;
          case kScoring:
            model.scoring = ReadScoring(in_, at);
            break;
          default:
            model.pmml = ReadPMMLHeader(in_, at);
        }
      });
  in_.Finish();
  loader::Require(members, kFormat, top, kKeys);
  if (!formatFault_.empty()) Fail(Place(top, "treeoutModel"), formatFault_);
  loader::Require(members, kMetadata, top, kKeys);
  loader::Require(members, kTree, top, kKeys);
  if (!members.Has(kScoring)) model.scoring = ScoringOptions();
  if (!members.Has(kPMML)) model.pmml = PMMLHeader();
  loader::SetSettings(*tree, *model.metadata, treePlace);
  const MemTree& built = *tree->tree;
  loader::CheckMetadata(*model.metadata, layouts_, built,
                        Place(top, "metadata"), model.warnings);
  ModelChecks checks(*model.metadata, built.settings(),
                     built.IsClassification());
  loader::CheckNodes(*tree, *model.metadata, checks, treePlace, model.warnings);
  model.tree = std::move(tree->tree);
}

bool Load(JsonReader& in, std::string_view source, LoadedModel* model,
          std::string* error) {
  ModelReader reader(in);
  try {
    LoadedModel loaded;
    reader.Read(loaded);
    *model = std::move(loaded);
    return true;
  } catch (const LoadError& e) {
    *error = SourceName(source) + ": " +
             (reader.formatFault().empty()
                  ? std::string(e.what())
                  : "treeoutModel: " + reader.formatFault());
  } catch (const JsonError& e) {
    *error = SourceName(source) + ": " + e.what();
  }
  return false;
}

}  // namespace

std::string SourceName(std::string_view source) {
  return source == "-" ? std::string("<stdin>")
                       : EscapeInput(source, Cut::kMiddle);
}

bool LoadModel(std::string_view text, std::string_view source,
               LoadedModel* model, std::string* error) {
  JsonReader in(text);
  return Load(in, source, model, error);
}

bool LoadModelFile(const std::string& path, LoadedModel* model,
                   std::string* error) {
  const bool fromStdin = path == "-";
  const int fd = fromStdin ? STDIN_FILENO : open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    *error = SourceName(path) + ": cannot open: " + std::strerror(errno);
    return false;
  }
  JsonReader in(fd);
  const bool loaded = Load(in, path, model, error);
  if (!fromStdin) close(fd);
  return loaded;
}

}  // namespace host
