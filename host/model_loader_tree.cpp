// The reader of the "tree" object. The nodes are converted in prefix order
// through an explicit stack, so a chain of any depth costs heap, not stack.
#include "host/model_loader_tree.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/message_text.h"
#include "host/model_loader_splits.h"
#include "host/settings_factory.h"
#include "tree/alg_settings.h"
#include "tree/cart_settings.h"
#include "tree/chaid_settings.h"
#include "tree/core_settings.h"
#include "tree/priors.h"
#include "tree/quest_settings.h"
#include "tree/split_rule.h"
#include "tree/validation_spec.h"
#include "tree/variable_settings.h"

namespace host::loader {

namespace {

// ---------------------------------------------------------------------------
// Settings.

// The priors the settings own, or null for codes that carry none.
tree_800::Priors* PriorsOf(tree_800::AlgSettings& settings) {
  // Each settings class is probed with a dynamic_cast, so the answer follows the object's real
  // type and not the algorithm number from the file. The pointer is borrowed from the settings and
  // must not outlive them.
  if (auto* cart = dynamic_cast<tree_800::CCartSettings*>(&settings)) {
    return cart->GetPriors();
  }
  if (auto* chaid = dynamic_cast<tree_800::CChaidSettingsImp*>(&settings)) {
    return chaid->GetPriors();
  }
  if (auto* quest = dynamic_cast<tree_800::QuestSettings*>(&settings)) {
    return quest->GetPriors();
  }
  return nullptr;
}

// The parts are gathered in dependency order: the choices fill the core settings, the core goes
// into MakeAlgSettings, and the validation method and the priors are then set on the finished
// object.
std::unique_ptr<tree_800::AlgSettings> ReadSettings(const Json& value,
                                                    const Place& place,
                                                    std::size_t predictors) {
  const Object object(value, place,
                      {"algorithm", "choices", "validationMethod", "priors"});
  const int algorithm =
      ReadInt(object.Require("algorithm"), Place(place, "algorithm"));

  // Without a "choices" key every predictor keeps two choices, so a model with three predictors
  // gets {2, 2, 2}.
  std::vector<int> choices(predictors, 2);
  if (const Json* given = object.Find("choices")) {
    const Place choicesPlace(place, "choices");
    ExpectArray(*given, choicesPlace);
    // Entry i belongs to predictor i, so the lengths must agree exactly. A longer list is refused
    // as well as a shorter one, and the loop below can index both by the predictor number.
    if (given->size() != predictors) {
      Fail(choicesPlace, "has " + CountOf(given->size(), "entry", "entries") +
                             ", but the model has " +
                             CountOf(predictors, "predictor", "predictors"));
    }
    for (std::size_t i = 0; i < predictors; ++i) {
      choices[i] = ReadInt((*given)[i], Place(choicesPlace, i));
    }
  }
  // One variable setting is added per predictor, in predictor order. This has to be complete
  // before MakeAlgSettings is called, since the core is handed over there.
  tree_800::CoreSettingsImp core;
  for (const int choice : choices)
    core.AddVariableSettings()->SetChoice(choice);

  std::unique_ptr<tree_800::AlgSettings> settings =
      MakeAlgSettings(algorithm, core);
  if (const Json* method = object.Find("validationMethod")) {
    settings->GetValidationSpec()->SetValidationMethod(
        ReadInt(*method, Place(place, "validationMethod")));
  }
  if (const Json* priors = object.Find("priors")) {
    const Place priorsPlace(place, "priors");
    const std::vector<double> values = ReadNumbers(*priors, priorsPlace);
    tree_800::Priors* target = PriorsOf(*settings);
    // An empty list is accepted for any algorithm, because the loop below then never touches the
    // target. A non-empty list must stop here when there is no target, or the loop would go
    // through a null pointer.
    if (!values.empty() && target == nullptr) {
      Fail(priorsPlace, "settings of algorithm " + std::to_string(algorithm) +
                            " carry no priors (only 1, 3 and 4 do)");
    }
    // A refused value stays as SetPrior leaves it, as the host would.
    for (std::size_t i = 0; i < values.size(); ++i) {
      // The position in the list is the index of the prior: [0.3, 0.7] sets prior 0 to 0.3 and
      // prior 1 to 0.7.
      target->SetPrior(static_cast<int>(i), values[i]);
    }
  }
  return settings;
}

// ---------------------------------------------------------------------------
// Risk answers and importance results.

void ReadRisk(const Json& value, const Place& place, MemTree& tree) {
  ExpectArray(value, place);
  for (std::size_t i = 0; i < value.size(); ++i) {
    const Place entryPlace(place, i);
    const Object entry(value[i], entryPlace,
                       {"method", "risk", "stdError", "severity"});
    // The braces give every member a defined value, which matters for the severity: it is the one
    // optional key, and nothing else sets it when the key is absent.
    RiskAnswer answer{};
    answer.method =
        ReadInt(entry.Require("method"), Place(entryPlace, "method"));
    answer.risk = ReadNumber(entry.Require("risk"), Place(entryPlace, "risk"));
    answer.stdError =
        ReadNumber(entry.Require("stdError"), Place(entryPlace, "stdError"));
    if (const Json* severity = entry.Find("severity")) {
      // ReadInteger is given the 16-bit limits, -32768 to 32767, so the cast to the narrower type
      // cannot change the number.
      answer.severity = static_cast<std::int16_t>(
          ReadInteger(*severity, Place(entryPlace, "severity"),
                      std::numeric_limits<std::int16_t>::min(),
                      std::numeric_limits<std::int16_t>::max()));
    }
    tree.AddRiskAnswer(answer);
  }
}

// The result has exactly as many entries as the array. A null becomes an empty optional instead of
// being dropped, so later entries keep their positions: [null, {...}] gives two results, the first
// one empty.
std::vector<std::optional<ImportanceResult>> ReadImportance(
    const Json& value, const Place& place, std::size_t predictors) {
  ExpectArray(value, place);
  std::vector<std::optional<ImportanceResult>> results;
  results.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i].is_null()) {
      results.emplace_back();
      continue;
    }
    const Place entryPlace(place, i);
    const Object entry(value[i], entryPlace, {"predictor", "importance"});
    const int predictor = ReadPredictor(
        entry.Require("predictor"), Place(entryPlace, "predictor"), predictors);
    const double importance = ReadNumber(entry.Require("importance"),
                                         Place(entryPlace, "importance"));
    results.push_back(
        ImportanceResult{static_cast<std::uint64_t>(predictor), importance});
  }
  return results;
}

// ---------------------------------------------------------------------------
// Nodes.

// NUMBER, or an array of NUMBER, one per data sample.
std::vector<double> ReadPerSample(const Json& value, const Place& place) {
  // A plain number is treated as a list of one sample: 12 gives {12}, while [12, 5] gives one
  // value for each of two samples.
  if (value.is_array()) return ReadNumbers(value, place);
  return {ReadNumber(value, place)};
}

// The frequency list fixes the number of entries for the whole record. The two share lists are
// optional, but one that is given must match that number. The checks run on the finished object,
// and their texts become warnings at the key they concern.
std::unique_ptr<MemClsInfo> ReadCls(const Json& value, const Place& place,
                                    Walk& walk) {
  const Object object(value, place,
                      {"predicted", "frequency", "proportion", "probability"});
  const int predicted =
      ReadInt(object.Require("predicted"), Place(place, "predicted"));
  std::vector<double> frequency =
      ReadNumbers(object.Require("frequency"), Place(place, "frequency"));
  // Slot 0 holds the proportions and slot 1 the probabilities. The order must match both
  // kShareKeys and the constructor arguments below, or the two lists would be swapped without any
  // error.
  std::vector<double> shares[2];
  const char* const kShareKeys[2] = {"proportion", "probability"};
  for (int k = 0; k < 2; ++k) {
    const Json* given = object.Find(kShareKeys[k]);
    if (given == nullptr) continue;
    const Place sharePlace(place, kShareKeys[k]);
    shares[k] = ReadNumbers(*given, sharePlace);
    // With three frequencies, a list of two proportions stops the load. The test has to come
    // before the frequency is moved into the object below, since its size is not reliable
    // afterwards.
    if (shares[k].size() != frequency.size()) {
      Fail(sharePlace, "has " + CountOf(shares[k].size(), "entry", "entries") +
                           ", but frequency has " +
                           std::to_string(frequency.size()));
    }
  }
  // An empty frequency with an empty share list reads as the default, which
  // is the same empty list.
  auto info =
      std::make_unique<MemClsInfo>(predicted, std::move(frequency),
                                   std::move(shares[0]), std::move(shares[1]));
  std::vector<std::string> predictedTexts;
  std::vector<std::string> frequencyTexts;
  // Two separate lists are filled so that a remark on the predicted category and one on the
  // frequencies can each be reported at its own place.
  walk.checks->CheckCls(*info, predictedTexts, frequencyTexts);
  Warn(walk, Place(place, "predicted"), predictedTexts);
  Warn(walk, Place(place, "frequency"), frequencyTexts);
  return info;
}

// Only the mean is required. A missing stdDev becomes the system missing value and a missing
// prediction repeats the mean, so {"mean": 4.5} predicts 4.5. The distribution stays empty when it
// is not given.
std::unique_ptr<MemRegInfo> ReadReg(const Json& value, const Place& place) {
  const Object object(value, place,
                      {"mean", "stdDev", "prediction", "distribution"});
  const double mean = ReadNumber(object.Require("mean"), Place(place, "mean"));
  const double stdDev =
      ReadNumberOr(object, "stdDev", tree_800::SystemMissingValue());
  const double prediction = ReadNumberOr(object, "prediction", mean);
  std::vector<double> distribution;
  if (const Json* given = object.Find("distribution")) {
    distribution = ReadNumbers(*given, Place(place, "distribution"));
  }
  return std::make_unique<MemRegInfo>(mean, stdDev, prediction,
                                      std::move(distribution));
}

// One statistics object, or an array of them (null entries: none for that
// sample).
template <typename Info, typename Reader>
std::vector<std::unique_ptr<Info>> ReadInfos(const Json& value,
                                             const Place& place, Reader read) {
  // The index in this list is the sample number. A single object therefore describes sample 0, and
  // a null entry is kept as a null pointer so that the samples after it do not shift.
  std::vector<std::unique_ptr<Info>> infos;
  if (!value.is_array()) {
    infos.push_back(read(value, place));
    return infos;
  }
  infos.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i].is_null()) {
      infos.emplace_back();
    } else {
      infos.push_back(read(value[i], Place(place, i)));
    }
  }
  return infos;
}

// Splits and surrogates share the same reading and checks and differ only in where the rule is
// stored. File order is kept, which matters for the splits: CheckChildren takes the first one as
// the primary split.
void ReadSplits(const Object& object, const char* key, Walk& walk,
                MemNode& node, bool surrogates) {
  const Json* splits = object.Find(key);
  if (splits == nullptr) return;
  const Place splitsPlace(object.place(), key);
  ExpectArray(*splits, splitsPlace);
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < splits->size(); ++i) {
    const Place splitPlace(splitsPlace, i);
    const tree_800::SplitRule rule = ReadSplit((*splits)[i], splitPlace, walk);
    walk.checks->CheckSplit(rule, texts);
    Warn(walk, splitPlace, texts);
    if (surrogates) {
      node.AddSurrogate(rule);
    } else {
      node.AddSplitRule(rule);
    }
  }
}

// Everything of a node but its id and its children.
void ReadNodeBody(const Object& object, Walk& walk, MemNode& node) {
  const Place& place = object.place();
  node.SetCount(ReadPerSample(object.Require("count"), Place(place, "count")));
  if (const Json* total = object.Find("totalFrequency")) {
    node.SetTotalFrequency(
        ReadPerSample(*total, Place(place, "totalFrequency")));
  }
  if (const Json* minMax = object.Find("minMax")) {
    const Place minMaxPlace(place, "minMax");
    ExpectArray(*minMax, minMaxPlace);
    for (std::size_t i = 0; i < minMax->size(); ++i) {
      const Place entryPlace(minMaxPlace, i);
      // Each entry is a fixed triple of predictor, minimum and maximum: [2, 0.5, 9] records the
      // range 0.5 to 9 for predictor 2. The explicit std::size_t values mark the place as an array
      // index, not a key.
      const Json& entry = ExpectTuple((*minMax)[i], entryPlace, 3);
      MinMax range{};
      range.predictor = ReadPredictor(
          entry[0], Place(entryPlace, std::size_t{0}), walk.predictors);
      range.minimum = ReadNumber(entry[1], Place(entryPlace, std::size_t{1}));
      range.maximum = ReadNumber(entry[2], Place(entryPlace, std::size_t{2}));
      node.AddMinMax(range);
    }
  }
  if (const Json* biggest = object.Find("biggestChild")) {
    node.SetBiggestChild(ReadInt(*biggest, Place(place, "biggestChild")));
  }
  if (const Json* cls = object.Find("cls")) {
    // The lambda carries the walk into ReadCls, which needs it for checks and warnings. ReadReg
    // uses neither and is passed as it is.
    node.SetClsInfo(ReadInfos<MemClsInfo>(
        *cls, Place(place, "cls"),
        [&walk](const Json& entry, const Place& entryPlace) {
          return ReadCls(entry, entryPlace, walk);
        }));
  }
  if (const Json* reg = object.Find("reg")) {
    node.SetRegInfo(ReadInfos<MemRegInfo>(*reg, Place(place, "reg"), ReadReg));
  }
  ReadSplits(object, "splits", walk, node, false);
  ReadSplits(object, "surrogates", walk, node, true);
  std::vector<std::string> clsTexts;
  std::vector<std::string> regTexts;
  // The check is told which of the two keys the node has, not what they contain. Having statistics
  // that do not fit the kind of tree is reported as a warning and does not stop the load.
  walk.checks->CheckIgnoredStatistics(object.Find("cls") != nullptr,
                                      object.Find("reg") != nullptr, clsTexts,
                                      regTexts);
  Warn(walk, Place(place, "cls"), clsTexts);
  Warn(walk, Place(place, "reg"), regTexts);

  // The test looks at what was stored, not at whether the key exists, so "cls": [null, {...}] is
  // refused too: it has statistics, but none for sample 0. It must therefore follow SetClsInfo.
  if (walk.classification &&
      node.GetClsInfo(tree_800::kLearningSample) == nullptr) {
    Fail(Place(place, "cls"),
         "every node of a classification tree needs cls for sample 0");
  }
  if (!walk.classification &&
      node.GetRegInfo(tree_800::kLearningSample) == nullptr) {
    Fail(Place(place, "reg"),
         "every node of a regression tree needs reg for sample 0");
  }
}

// A node still to convert, with the node it hangs from (null for the root).
struct PendingNode {
  // This points into the parsed document, which has to stay alive and unchanged until the stack is
  // empty.
  const Json* json;
  // The parent has already been created in the tree, because children are pushed after their own
  // node was converted.
  MemNode* parent;
  const Place* place;
};

// Converts the node tree in prefix order with an explicit stack.
void ReadNodes(const Json& rootJson, const Place& treePlace, Walk& walk,
               MemTree& tree) {
  // Node places must stay where they are while their descendants refer to
  // them; a deque never moves its elements.
  std::deque<Place> places;
  places.emplace_back(treePlace, "root");
  std::vector<PendingNode> pending{{&rootJson, nullptr, &places.back()}};
  std::vector<std::string> texts;
  while (!pending.empty()) {
    // The item is copied before the pop, which destroys the element on the stack. The pushes
    // further down may also move the remaining elements, so a reference would not do.
    const PendingNode item = pending.back();
    pending.pop_back();
    const Place& place = *item.place;
    const Object object = NodeObject(*item.json, place);
    MemNode* node = ReadNode(object, item.parent, walk, tree);

    const Json* children = object.Find("children");
    if (children == nullptr) continue;
    ExpectArray(*children, Place(place, "children"));
    if (children->empty()) continue;
    // The node's splits have been read by now, and its children have not. A node whose children do
    // not fit its primary split is thus dealt with before any work on the subtree.
    CheckChildren(*node, place, children->size(), walk, texts);
    Warn(walk, Place(place, "splits", std::size_t{0}), texts);
    // Pushed last to first, so that the first child is converted next and
    // children join their parent in branch order.
    for (std::size_t i = children->size(); i-- > 0;) {
      // For three children the index runs 2, 1, 0, and child 0 is popped first with its whole
      // subtree before child 1. Decrementing inside the condition lets the unsigned index stop at
      // zero without wrapping round.
      places.emplace_back(place, "children", i);
      pending.push_back({&(*children)[i], node, &places.back()});
    }
  }
}

}  // namespace

// The list of a node's keys is kept here alone, so a new key must be added to it as well as to the
// code that reads it.
Object NodeObject(const Json& value, const Place& place) {
  return Object(value, place,
                {"id", "count", "totalFrequency", "minMax", "biggestChild",
                 "cls", "reg", "splits", "surrogates", "children"});
}

// A null parent makes the node the root; otherwise it is appended to the parent's children, so
// siblings must be read in branch order. The returned pointer refers to a node held by the tree,
// and the caller does not own it.
MemNode* ReadNode(const Object& object, MemNode* parent, Walk& walk,
                  MemTree& tree) {
  const Place idPlace(object.place(), "id");
  const auto id = static_cast<std::uint32_t>(
      ReadInteger(object.Require("id"), idPlace, 0,
                  std::numeric_limits<std::uint32_t>::max()));
  // With an id list the ids are merely collected, and a duplicate is not noticed here; whoever
  // supplies the list has to look for them. Without one, the set refuses the second use at once:
  // ids 1, 2, 2 fail at the third node, before it is created.
  if (walk.idList != nullptr) {
    walk.idList->push_back(id);
  } else if (!walk.ids.insert(id).second) {
    Fail(idPlace, "node id " + std::to_string(id) + " is used twice");
  }
  MemNode* node =
      parent == nullptr ? tree.CreateRoot(id) : tree.AddChild(parent, id);
  ReadNodeBody(object, walk, *node);
  return node;
}

void CheckChildren(const MemNode& node, const Place& place,
                   std::size_t children, Walk& walk,
                   std::vector<std::string>& texts) {
  // This also protects the call to front() below, which is undefined on an empty list.
  if (node.GetSplitRuleCount() == 0) {
    Fail(Place(place, "splits"),
         "a node with children needs a primary split (splits[0])");
  }
  // The number of children is passed along so that it can be compared with the split. Findings go
  // into texts, and reporting them is left to the caller.
  walk.checks->CheckPrimarySplit(node.splitRules().front(), children, texts);
}

// The tree is built from its version, kind and settings alone; results and nodes are added later.
// The settings object is local and ends with this function, so the tree must not depend on it
// after the constructor.
std::unique_ptr<MemTree> NewTree(const Object& object, std::size_t predictors) {
  const Place& place = object.place();
  const Version version = ReadVersionOr(object);
  const bool classification = ReadBool(object.Require("classification"),
                                       Place(place, "classification"));
  const std::unique_ptr<tree_800::AlgSettings> settings = ReadSettings(
      object.Require("settings"), Place(place, "settings"), predictors);
  auto tree = std::make_unique<MemTree>(classification, *settings);
  tree->SetVersion(version.major, version.minor, version.revision);
  return tree;
}

void ReadTreeResults(const Object& object, std::size_t predictors,
                     MemTree& tree) {
  const Place& place = object.place();
  if (const Json* risk = object.Find("risk")) {
    ReadRisk(*risk, Place(place, "risk"), tree);
  }
  if (const Json* importance = object.Find("importance")) {
    tree.SetImportanceResults(
        ReadImportance(*importance, Place(place, "importance"), predictors));
  }
  // Has is used here because the message must distinguish an absent key from one that is null:
  // "root": null passes and gives a tree without nodes.
  if (!object.Has("root")) {
    Fail(Place(place, "root"),
         "required key is missing (null stands for a tree without a root)");
  }
}

Object TreeObject(const Json& value, const Place& place) {
  return Object(
      value, place,
      {"version", "classification", "settings", "risk", "importance", "root"});
}

// The order matters: the checks need the settings and the kind of the tree, so NewTree comes
// first, and the nodes come last because each of them is checked as it is read.
std::unique_ptr<MemTree> ReadTree(const Json& value, const Place& place,
                                  const mdt_800::ModelMetadata& metadata,
                                  ModelWarnings& warnings) {
  const std::size_t predictors = metadata.GetPredictors().size();
  const Object object = TreeObject(value, place);
  std::unique_ptr<MemTree> tree = NewTree(object, predictors);
  ReadTreeResults(object, predictors, *tree);
  if (const Json* root = object.Find("root")) {
    // The walk keeps a plain pointer to these checks, so they are declared before it and live
    // until ReadNodes has returned.
    const ModelChecks checks(metadata, tree->settings(),
                             tree->IsClassification());
    Walk walk;
    walk.predictors = predictors;
    walk.classification = tree->IsClassification();
    walk.checks = &checks;
    walk.warnings = &warnings;
    // The place passed is that of the tree, not of the root, since ReadNodes appends "root"
    // itself.
    ReadNodes(*root, place, walk, *tree);
  }
  return tree;
}

}  // namespace host::loader
