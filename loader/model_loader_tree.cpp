// The reader of the "tree" object. Nodes are read as the file gives them,
// with an explicit stack of the nodes still open, so a chain of any depth
// costs heap, not stack. A node is made when its object starts, so nodes
// are made in prefix order whatever the order of their keys; the checks
// that need a whole node run when it ends, and those that need the whole
// tree (statistics of the tree's kind, the warnings) once it is read, in
// prefix order.
#include "loader/model_loader_tree.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <set>
#include <span>
#include <string>
#include <utility>

#include "loader/message_text.h"
#include "treeout/host/settings_factory.h"
#include "treeout/metadata/enums.h"
#include "treeout/metadata/variable.h"
#include "treeout/tree/alg_settings.h"
#include "treeout/tree/cart_settings.h"
#include "treeout/tree/chaid_settings.h"
#include "treeout/tree/core_settings.h"
#include "treeout/tree/node_iterator.h"
#include "treeout/tree/priors.h"
#include "treeout/tree/quest_settings.h"
#include "treeout/tree/validation_spec.h"
#include "treeout/tree/variable_settings.h"

namespace host::loader {

namespace {

// ---------------------------------------------------------------------------
// Settings, risk answers and importance results.

SettingsRead ReadSettings(JsonReader& in, const Place& place) {
  static const Keys kKeys = {"algorithm", "choices", "validationMethod",
                             "priors"};
  enum { kAlgorithm, kChoices, kValidationMethod, kPriors };
  SettingsRead settings;
  int validationMethod = 0;
  std::vector<int> choices;
  const Members members =
      ReadObject(in, place, kKeys, [&](int key, const Place& at) {
        switch (key) {
          case kAlgorithm:
            settings.algorithm = ReadInt(in, at);
            break;
          case kChoices:
            choices.clear();
            ReadArray(in, at, [&](std::size_t, const Place& p) {
              choices.push_back(ReadInt(in, p));
            });
            break;
          case kValidationMethod:
            validationMethod = ReadInt(in, at);
            break;
          default:
            settings.priors = ReadNumbers(in, at);
        }
      });
  Require(members, kAlgorithm, place, kKeys);
  if (members.Has(kChoices)) settings.choices = std::move(choices);
  if (members.Has(kValidationMethod)) {
    settings.validationMethod = validationMethod;
  }
  if (!members.Has(kPriors)) settings.priors.clear();
  const int code = settings.algorithm;
  if (!settings.priors.empty() && code != 1 && code != 3 && code != 4) {
    Fail(Place(place, "priors"), "settings of algorithm " +
                                     std::to_string(code) +
                                     " carry no priors (only 1, 3 and 4 do)");
  }
  return settings;
}

// The priors the settings own, or null for codes that carry none.
tree_800::Priors* PriorsOf(tree_800::AlgSettings& settings) {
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

std::vector<RiskAnswer> ReadRisk(JsonReader& in, const Place& place) {
  static const Keys kKeys = {"method", "risk", "stdError", "severity"};
  enum { kMethod, kRisk, kStdError, kSeverity };
  std::vector<RiskAnswer> answers;
  ReadArray(in, place, [&](std::size_t, const Place& entryPlace) {
    RiskAnswer answer{};
    const Members members =
        ReadObject(in, entryPlace, kKeys, [&](int key, const Place& at) {
          switch (key) {
            case kMethod:
              answer.method = ReadInt(in, at);
              break;
            case kRisk:
              answer.risk = ReadNumber(in, at);
              break;
            case kStdError:
              answer.stdError = ReadNumber(in, at);
              break;
            default:
              answer.severity = static_cast<std::int16_t>(
                  ReadInteger(in, at, std::numeric_limits<std::int16_t>::min(),
                              std::numeric_limits<std::int16_t>::max()));
          }
        });
    for (const int key : {kMethod, kRisk, kStdError}) {
      Require(members, key, entryPlace, kKeys);
    }
    if (!members.Has(kSeverity)) answer.severity = 0;
    answers.push_back(answer);
  });
  return answers;
}

std::vector<std::optional<ImportanceResult>> ReadImportance(JsonReader& in,
                                                            const Place& place,
                                                            Walk& walk) {
  static const Keys kKeys = {"predictor", "importance"};
  enum { kPredictor, kImportance };
  std::vector<std::optional<ImportanceResult>> results;
  ReadArray(in, place, [&](std::size_t, const Place& entryPlace) {
    if (in.Peek() == Kind::kNull) {
      in.Take();
      results.emplace_back();
      return;
    }
    int predictor = 0;
    double importance = 0;
    const Members members =
        ReadObject(in, entryPlace, kKeys, [&](int key, const Place& at) {
          if (key == kPredictor) {
            predictor = ReadInt(in, at);
          } else {
            importance = ReadNumber(in, at);
          }
        });
    Require(members, kPredictor, entryPlace, kKeys);
    walk.predictors->Check(predictor, Place(entryPlace, "predictor"));
    Require(members, kImportance, entryPlace, kKeys);
    results.push_back(
        ImportanceResult{static_cast<std::uint64_t>(predictor), importance});
  });
  return results;
}

// ---------------------------------------------------------------------------
// Node statistics.

// Lists that the readers of one node's members fill and the node copies
// into its tree's storage: kept from node to node, so that reading a node
// allocates nothing of its own once they have grown.
struct NodeLists {
  std::vector<double> numbers;
  std::vector<double> shares[3];  // frequency, proportion, probability
  std::vector<MinMax> minMax;
  std::vector<MemClsInfo*> cls;  // in the tree's storage
  std::vector<MemRegInfo*> reg;
  std::vector<tree_800::SplitRule> rules;
};

// NUMBER, or an array of NUMBER, one per data sample.
void ReadPerSample(JsonReader& in, const Place& place,
                   std::vector<double>& numbers) {
  if (in.Peek() == Kind::kArray) {
    ReadNumbersInto(in, place, numbers);
    return;
  }
  const double number = ReadNumber(in, place);
  numbers.assign(1, number);
}

MemClsInfo* ReadCls(JsonReader& in, const Place& place, MemNode& node,
                    NodeLists& lists) {
  static const Keys kKeys = {"predicted", "frequency", "proportion",
                             "probability"};
  enum { kPredicted, kFrequency, kProportion, kProbability };
  int predicted = 0;
  std::vector<double>(&shares)[3] = lists.shares;
  for (std::vector<double>& list : shares) list.clear();
  const Members members =
      ReadObject(in, place, kKeys, [&](int key, const Place& at) {
        if (key == kPredicted) {
          predicted = ReadInt(in, at);
        } else {
          ReadNumbersInto(in, at, shares[key - kFrequency]);
        }
      });
  Require(members, kPredicted, place, kKeys);
  Require(members, kFrequency, place, kKeys);
  for (const int key : {kProportion, kProbability}) {
    std::vector<double>& list = shares[key - kFrequency];
    if (!members.Has(key)) {
      list.clear();
      continue;
    }
    if (list.size() != shares[0].size()) {
      Fail(Place(place, KeyName(kKeys, key)),
           "has " + CountOf(list.size(), "entry", "entries") +
               ", but frequency has " + std::to_string(shares[0].size()));
    }
  }
  // An empty frequency with an empty share list reads as the default, which
  // is the same empty list.
  return node.NewClsInfo(predicted, shares[0], shares[1], shares[2]);
}

MemRegInfo* ReadReg(JsonReader& in, const Place& place, MemNode& node,
                    NodeLists& lists) {
  static const Keys kKeys = {"mean", "stdDev", "prediction", "distribution"};
  enum { kMean, kStdDev, kPrediction, kDistribution };
  double values[3] = {};  // mean, stdDev, prediction
  std::vector<double>& distribution = lists.numbers;
  distribution.clear();
  const Members members =
      ReadObject(in, place, kKeys, [&](int key, const Place& at) {
        if (key == kDistribution) {
          ReadNumbersInto(in, at, distribution);
        } else {
          values[key] = ReadNumber(in, at);
        }
      });
  Require(members, kMean, place, kKeys);
  const double mean = values[kMean];
  return node.NewRegInfo(
      mean,
      members.Has(kStdDev) ? values[kStdDev] : tree_800::SystemMissingValue(),
      members.Has(kPrediction) ? values[kPrediction] : mean,
      members.Has(kDistribution) ? std::span<const double>(distribution)
                                 : std::span<const double>());
}

// One statistics object (sample 0's), or an array of them (null entries:
// none for that sample), into `infos`.
template <typename Info, typename Reader>
void ReadInfos(JsonReader& in, const Place& place, Reader read, InfoForm& form,
               std::vector<Info*>& infos) {
  infos.clear();
  if (in.Peek() != Kind::kArray) {
    form = InfoForm::kSingle;
    infos.push_back(read(in, place));
    return;
  }
  form = InfoForm::kArray;
  ReadArray(in, place, [&](std::size_t, const Place& at) {
    if (in.Peek() == Kind::kNull) {
      in.Take();
      infos.push_back(nullptr);
    } else {
      infos.push_back(read(in, at));
    }
  });
}

void ReadSplits(JsonReader& in, const Place& place, Walk& walk,
                std::vector<tree_800::SplitRule>& rules) {
  rules.clear();
  ReadArray(in, place, [&](std::size_t, const Place& at) {
    rules.push_back(ReadSplit(in, at, walk));
  });
}

void ReadMinMax(JsonReader& in, const Place& place, Walk& walk,
                std::vector<MinMax>& entries) {
  entries.clear();
  ReadArray(in, place, [&](std::size_t, const Place& entryPlace) {
    MinMax range{};
    ReadTuple(in, entryPlace, 3, [&](std::size_t i, const Place& at) {
      if (i == 0) {
        range.predictor = ReadInt(in, at);
        walk.predictors->Check(range.predictor, at);
      } else if (i == 1) {
        range.minimum = ReadNumber(in, at);
      } else {
        range.maximum = ReadNumber(in, at);
      }
    });
    entries.push_back(range);
  });
}

// ---------------------------------------------------------------------------
// Nodes.

const Keys kNodeKeys = {
    "id",  "count", "totalFrequency", "minMax",     "biggestChild",
    "cls", "reg",   "splits",         "surrogates", "children"};
enum {
  kId,
  kCount,
  kTotalFrequency,
  kMinMax,
  kBiggestChild,
  kCls,
  kReg,
  kSplits,
  kSurrogates,
  kChildren
};

// A node whose object is open.
struct OpenNode {
  OpenNode(const Place& treePlace) : place(treePlace, "root") {}
  OpenNode(const Place& parent, std::size_t index)
      : place(parent, "children", index) {}

  Place place;
  MemNode* node = nullptr;
  std::size_t index = 0;  // in the order the nodes were made
  Members members;
  std::size_t children = 0;  // children read so far
  bool inChildren = false;   // its children's array is being read
};

// The node of the smallest index (the first in prefix order) that lacks
// statistics of one kind for sample 0, if any.
struct Lacking {
  std::size_t index = std::numeric_limits<std::size_t>::max();
  const MemNode* node = nullptr;

  void Note(std::size_t at, const MemNode* lacking) {
    if (at < index) {
      index = at;
      node = lacking;
    }
  }
  void Forget(std::size_t from) {
    if (index >= from) *this = Lacking();
  }
};

// The place of `node`'s key `key`, made from the node's position in the
// tree.
std::string NodeKeyPlace(const MemNode& node, const Place& treePlace,
                         const char* key) {
  std::vector<std::size_t> path;  // child positions, deepest first
  for (const MemNode* n = &node; n->GetParent() != nullptr;) {
    const auto* parent = static_cast<const MemNode*>(n->GetParent());
    const std::span<MemNode* const> siblings = parent->children();
    std::size_t i = 0;
    while (siblings[i] != n) ++i;
    path.push_back(i);
    n = parent;
  }
  std::deque<Place> places;
  places.emplace_back(treePlace, "root");
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    places.emplace_back(places.back(), "children", *it);
  }
  return Place(places.back(), key).Spell();
}

// Reads the nodes, the root's object coming next.
class NodeReader {
 public:
  NodeReader(JsonReader& in, Walk& walk, TreeRead& read)
      : in_(in), walk_(walk), read_(read) {}
  NodeReader(const NodeReader&) = delete;
  NodeReader& operator=(const NodeReader&) = delete;

  // Reads the root's object at `treePlace`.root.
  void ReadRoot(const Place& treePlace);
  // Checks that no node id is used twice: fails at the first node, in
  // prefix order, whose id an earlier node has.
  void CheckIds(const Place& treePlace) const;
  // Checks that every node has the statistics of the tree's kind.
  void CheckKind(bool classification, const Place& treePlace) const;
  // Forgets the nodes read (a root given again replaces them).
  void Clear();

 private:
  void Start(OpenNode& open, MemNode* parent);
  void ReadMember(OpenNode& open, int key, const Place& at);
  // Notes whether the value that comes next, of the key `bit` stands for,
  // is an array.
  void NoteArray(std::size_t node, std::uint8_t bit) {
    std::uint8_t& arrays = read_.sampleArrays[node];
    arrays = in_.Peek() == Kind::kArray ? arrays | bit : arrays & ~bit;
  }
  void End(OpenNode& open);
  // Forgets the children read for `open`.
  void DropChildren(OpenNode& open);
  // Forgets the nodes made from `index` on.
  void RemoveFrom(std::size_t index);

  JsonReader& in_;
  Walk& walk_;
  TreeRead& read_;
  NodeLists lists_;
  std::vector<std::uint32_t> ids_;  // by node index
  Lacking lackingCls_;
  Lacking lackingReg_;
};

void NodeReader::Start(OpenNode& open, MemNode* parent) {
  EnterObject(in_, open.place);
  MemTree& tree = *read_.tree;
  open.index = tree.size();
  open.node = parent == nullptr ? tree.CreateRoot(0) : tree.AddChild(parent, 0);
  read_.clsForms.push_back(InfoForm::kNone);
  read_.regForms.push_back(InfoForm::kNone);
  read_.sampleArrays.push_back(0);
  ids_.push_back(0);
}

void NodeReader::ReadMember(OpenNode& open, int key, const Place& at) {
  MemNode& node = *open.node;
  switch (key) {
    case kId: {
      const auto id = static_cast<std::uint32_t>(
          ReadInteger(in_, at, 0, std::numeric_limits<std::uint32_t>::max()));
      ids_[open.index] = id;
      node.SetId(id);
      break;
    }
    case kCount:
      NoteArray(open.index, kCountArray);
      ReadPerSample(in_, at, lists_.numbers);
      node.CopyCount(lists_.numbers);
      break;
    case kTotalFrequency:
      NoteArray(open.index, kTotalFrequencyArray);
      ReadPerSample(in_, at, lists_.numbers);
      node.CopyTotalFrequency(lists_.numbers);
      break;
    case kMinMax:
      ReadMinMax(in_, at, walk_, lists_.minMax);
      node.CopyMinMax(lists_.minMax);
      break;
    case kBiggestChild:
      node.SetBiggestChild(ReadInt(in_, at));
      break;
    case kCls:
      ReadInfos(
          in_, at,
          [&](JsonReader& in, const Place& p) {
            return ReadCls(in, p, node, lists_);
          },
          read_.clsForms[open.index], lists_.cls);
      node.TakeClsInfo(lists_.cls);
      break;
    case kReg:
      ReadInfos(
          in_, at,
          [&](JsonReader& in, const Place& p) {
            return ReadReg(in, p, node, lists_);
          },
          read_.regForms[open.index], lists_.reg);
      node.TakeRegInfo(lists_.reg);
      break;
    case kSplits:
      ReadSplits(in_, at, walk_, lists_.rules);
      node.TakeSplitRules(lists_.rules);
      break;
    case kSurrogates:
      ReadSplits(in_, at, walk_, lists_.rules);
      node.TakeSurrogates(lists_.rules);
      break;
    default:
      break;
  }
}

void NodeReader::End(OpenNode& open) {
  MemNode& node = *open.node;
  const Members& members = open.members;
  // A key given again with null is as good as absent.
  if (!members.Has(kId)) {
    Fail(Place(open.place, "id"), "required key is missing");
  }
  if (!members.Has(kCount)) {
    Fail(Place(open.place, "count"), "required key is missing");
  }
  if (!members.Has(kTotalFrequency)) node.ClearTotalFrequency();
  if (!members.Has(kMinMax)) node.CopyMinMax({});
  if (!members.Has(kBiggestChild)) node.ClearBiggestChild();
  if (!members.Has(kCls)) {
    node.TakeClsInfo({});
    read_.clsForms[open.index] = InfoForm::kNone;
  }
  if (!members.Has(kReg)) {
    node.TakeRegInfo({});
    read_.regForms[open.index] = InfoForm::kNone;
  }
  if (!members.Has(kSplits)) node.TakeSplitRules({});
  if (!members.Has(kSurrogates)) node.TakeSurrogates({});
  if (!members.Has(kChildren)) DropChildren(open);
  if (node.GetClsInfo(tree_800::kLearningSample) == nullptr) {
    lackingCls_.Note(open.index, &node);
  }
  if (node.GetRegInfo(tree_800::kLearningSample) == nullptr) {
    lackingReg_.Note(open.index, &node);
  }
  if (!node.children().empty() && node.splitRules().empty()) {
    Fail(Place(open.place, "splits"),
         "a node with children needs a primary split (splits[0])");
  }
}

void NodeReader::RemoveFrom(std::size_t index) {
  ids_.resize(index);
  read_.clsForms.resize(index);
  read_.regForms.resize(index);
  read_.sampleArrays.resize(index);
  read_.tree->RemoveNodesFrom(index);
  lackingCls_.Forget(index);
  lackingReg_.Forget(index);
}

void NodeReader::Clear() { RemoveFrom(0); }

void NodeReader::ReadRoot(const Place& treePlace) {
  // Open nodes stay where they are while the nodes below refer to their
  // places; a deque never moves its elements.
  std::deque<OpenNode> open;
  open.emplace_back(treePlace);
  Start(open.back(), nullptr);
  while (!open.empty()) {
    OpenNode& current = open.back();
    if (current.inChildren) {
      if (in_.NextEntry()) {
        const std::size_t branch = current.children++;
        MemNode* parent = current.node;
        open.emplace_back(current.place, branch);
        Start(open.back(), parent);
        continue;
      }
      current.inChildren = false;
    }
    const int key = NextMember(in_, current.place, kNodeKeys, current.members);
    if (key < 0) {
      End(current);
      open.pop_back();
      continue;
    }
    const Place at(current.place, KeyName(kNodeKeys, key));
    if (key != kChildren) {
      ReadMember(current, key, at);
      continue;
    }
    // Children given again replace those before, which are the nodes made
    // last.
    DropChildren(current);
    if (in_.Peek() != Kind::kArray) FailType(in_, at, "an array");
    in_.Take();
    current.inChildren = true;
  }
}

void NodeReader::DropChildren(OpenNode& open) {
  if (open.children == 0) return;
  RemoveFrom(open.index + 1);
  open.children = 0;
}

void NodeReader::CheckIds(const Place& treePlace) const {
  std::size_t first = ids_.size();
  const std::uint32_t highest =
      ids_.empty() ? 0 : *std::max_element(ids_.begin(), ids_.end());
  if (highest / 4 <= ids_.size()) {
    // Ids about as many as the nodes (the usual numbering): the first node
    // whose id was seen before is the first to repeat one.
    std::vector<bool> seen(std::size_t{highest} + 1, false);
    for (std::size_t i = 0; i < ids_.size() && first == ids_.size(); ++i) {
      if (seen[ids_[i]]) first = i;
      seen[ids_[i]] = true;
    }
  } else {
    // Sorted by id, then by node, the node after the first of each id is
    // the first to repeat it.
    std::vector<std::pair<std::uint32_t, std::size_t>> byId;
    byId.reserve(ids_.size());
    for (std::size_t i = 0; i < ids_.size(); ++i) byId.emplace_back(ids_[i], i);
    std::sort(byId.begin(), byId.end());
    for (std::size_t i = 1; i < byId.size(); ++i) {
      if (byId[i].first == byId[i - 1].first) {
        first = std::min(first, byId[i].second);
      }
    }
  }
  if (first == ids_.size()) return;
  throw LoadError(NodeKeyPlace(read_.tree->node(first), treePlace, "id") +
                  ": node id " + std::to_string(ids_[first]) +
                  " is used twice");
}

void NodeReader::CheckKind(bool classification, const Place& treePlace) const {
  const Lacking& lacking = classification ? lackingCls_ : lackingReg_;
  if (lacking.node == nullptr) return;
  const char* key = classification ? "cls" : "reg";
  throw LoadError(NodeKeyPlace(*lacking.node, treePlace, key) +
                  (classification ? ": every node of a classification tree "
                                    "needs cls for sample 0"
                                  : ": every node of a regression tree needs "
                                    "reg for sample 0"));
}

// The warnings on the numbers `count` of `get` gives (entry i at
// `place`[i] when `indexed`) that `refused` refuses, written as `attribute`
// into the document of `sample`: one at the first, counting the others.
template <typename Get>
void WarnNumbers(std::size_t count, Get get, bool (*refused)(double),
                 const char* attribute, int sample, const Place& place,
                 bool indexed, ModelWarnings& warnings) {
  std::size_t bad = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (refused(get(i)) && bad++ == 0) first = i;
  }
  if (bad == 0) return;
  std::vector<std::string> texts{
      ModelChecks::NonFiniteText(get(first), attribute, sample, bad - 1)};
  if (indexed) {
    Warn(warnings, Place(place, first), texts);
  } else {
    Warn(warnings, place, texts);
  }
}

bool NotFinite(double value) { return !std::isfinite(value); }
// A probability is written when it is not negative; NaN and -inf are not.
bool WrittenInfinite(double value) { return value >= 0 && std::isinf(value); }

constexpr char kNodeCount[] = "the recordCount of a PMML Node";
constexpr char kScoreCount[] = "the recordCount of a PMML ScoreDistribution";
constexpr char kScoreProbability[] =
    "the probability and confidence of a PMML ScoreDistribution";

// What the checks of one node read beyond the node.
struct NodeContext {
  const TreeRead& read;
  const mdt_800::ModelMetadata& metadata;
  ModelChecks& checks;
  ModelWarnings& warnings;
};

// The predictors whose statistics the PMML ModelStats give: those the
// splits of nodes with children use, or predictor 0 when they use none.
std::set<int> StatsPredictors(const MemTree& tree,
                              const mdt_800::ModelMetadata& metadata) {
  std::set<int> used;
  for (std::size_t i = 0; i < tree.size(); ++i) {
    const MemNode& node = tree.node(i);
    if (node.children().empty()) continue;
    used.insert(node.splitRules().front().GetVariable());
    for (const tree_800::SplitRule& rule : node.surrogates()) {
      used.insert(rule.GetVariable());
    }
  }
  if (used.empty() && !metadata.GetPredictors().empty()) used.insert(0);
  return used;
}

void CheckCounts(const MemNode& node, bool array, const Place& place,
                 ModelWarnings& warnings) {
  const Place countPlace(place, "count");
  const std::span<const double> counts = node.counts();
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (!NotFinite(counts[i])) continue;
    std::vector<std::string> texts{ModelChecks::NonFiniteText(
        counts[i], kNodeCount, static_cast<int>(i), 0)};
    if (array) {
      Warn(warnings, Place(countPlace, i), texts);
    } else {
      Warn(warnings, countPlace, texts);
    }
  }
}

void CheckClsSamples(const MemNode& node, InfoForm form,
                     const NodeContext& context, const Place& place) {
  if (form == InfoForm::kNone) return;
  std::vector<std::string> texts;
  std::vector<std::string> more;
  const Place clsPlace(place, "cls");
  const int samples = form == InfoForm::kSingle ? 1 : node.clsSamples();
  for (int i = 0; i < samples; ++i) {
    const tree_800::ClsInfo* info =
        node.GetClsInfo(static_cast<tree_800::DataSample>(i));
    if (info == nullptr) continue;
    const Place samplePlace(clsPlace, static_cast<std::size_t>(i));
    const Place& at = form == InfoForm::kSingle ? clsPlace : samplePlace;
    context.checks.CheckCls(*info, texts, more);
    Warn(context.warnings, Place(at, "predicted"), texts);
    Warn(context.warnings, Place(at, "frequency"), more);
    const auto categories =
        static_cast<std::size_t>(std::max(info->GetCategoryCount(), 0));
    WarnNumbers(
        categories,
        [&](std::size_t j) {
          return info->GetCategoryFrequency(static_cast<int>(j));
        },
        NotFinite, kScoreCount, i, Place(at, "frequency"), true,
        context.warnings);
    WarnNumbers(
        categories,
        [&](std::size_t j) {
          return info->GetCategoryProbability(static_cast<int>(j));
        },
        WrittenInfinite, kScoreProbability, i, Place(at, "probability"), true,
        context.warnings);
  }
}

void CheckRegSamples(const MemNode& node, InfoForm form,
                     const NodeContext& context, const Place& place) {
  if (form == InfoForm::kNone) return;
  const Place regPlace(place, "reg");
  const int samples = form == InfoForm::kSingle ? 1 : node.regSamples();
  for (int i = 0; i < samples; ++i) {
    const tree_800::RegInfo* info =
        node.GetRegInfo(static_cast<tree_800::DataSample>(i));
    if (info == nullptr) continue;
    const Place samplePlace(regPlace, static_cast<std::size_t>(i));
    const Place& at = form == InfoForm::kSingle ? regPlace : samplePlace;
    WarnNumbers(
        static_cast<std::size_t>(std::max(info->GetDistributionCount(), 0)),
        [&](std::size_t j) {
          return info->GetDistributionFrequency(static_cast<int>(j));
        },
        NotFinite, kScoreCount, i, Place(at, "distribution"), true,
        context.warnings);
  }
}

// The root's numbers that the PMML ModelStats write: the total frequency
// of sample 0, and the range of each continuous predictor they report.
void CheckRootStatistics(const MemNode& root, std::uint8_t arrays,
                         const NodeContext& context, const Place& place) {
  const std::vector<mdt_800::Variable>& predictors =
      context.metadata.GetPredictors();
  if (predictors.empty()) return;
  const std::optional<std::span<const double>> totals = root.totalFrequencies();
  if (totals && !totals->empty()) {
    WarnNumbers(
        1, [&](std::size_t) { return (*totals)[0]; }, NotFinite,
        "the totalFreq of the PMML Counts", -1, Place(place, "totalFrequency"),
        (arrays & kTotalFrequencyArray) != 0, context.warnings);
  }
  const Place minMaxPlace(place, "minMax");
  const std::span<const MinMax> entries = root.minMax();
  const bool allFinite =
      std::all_of(entries.begin(), entries.end(), [](const MinMax& entry) {
        return std::isfinite(entry.minimum) && std::isfinite(entry.maximum);
      });
  // Which predictors the ModelStats report takes a walk over the tree.
  if (allFinite) return;
  const std::set<int> reported =
      StatsPredictors(*context.read.tree, context.metadata);
  std::set<int> seen;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const MinMax& entry = entries[k];
    // The first entry of a predictor is the one GetMinMax answers.
    if (!seen.insert(entry.predictor).second) continue;
    if (reported.count(entry.predictor) == 0) continue;
    const mdt_800::Variable& field =
        predictors[static_cast<std::size_t>(entry.predictor)];
    if (field.GetMeasurementLevel() != global_800::kContinuous) continue;
    const double ends[2] = {entry.minimum, entry.maximum};
    WarnNumbers(
        2, [&](std::size_t i) { return ends[i]; }, NotFinite,
        "the minimum or maximum of the PMML NumericInfo", -1,
        Place(minMaxPlace, k), false, context.warnings);
  }
}

// The first statistics of one kind a node gives, preferring those that the
// PMML document writes ScoreDistributions for.
template <typename Info, typename Get, typename Written>
const Info* TellingInfo(int samples, Get get, Written written) {
  const Info* first = nullptr;
  for (int i = 0; i < samples; ++i) {
    const Info* info = get(static_cast<tree_800::DataSample>(i));
    if (info == nullptr) continue;
    if (written(*info)) return info;
    if (first == nullptr) first = info;
  }
  return first;
}

// The warnings of one node at `place`, in the order of its keys.
void CheckNode(const MemNode& node, std::size_t index,
               const NodeContext& context, const Place& place) {
  const TreeRead& read = context.read;
  ModelWarnings& warnings = context.warnings;
  const InfoForm clsForm = read.clsForms[index];
  const InfoForm regForm = read.regForms[index];
  CheckCounts(node, (read.sampleArrays[index] & kCountArray) != 0, place,
              warnings);
  CheckClsSamples(node, clsForm, context, place);
  CheckRegSamples(node, regForm, context, place);
  if (index == 0) {
    CheckRootStatistics(node, read.sampleArrays[index], context, place);
  }
  std::vector<std::string> texts;
  std::vector<std::string> more;
  std::vector<SplitFinding> parts;
  const std::size_t children = node.children().size();
  const char* const kRuleKeys[2] = {"splits", "surrogates"};
  const std::span<const tree_800::SplitRule> rules[2] = {node.splitRules(),
                                                         node.surrogates()};
  for (int k = 0; k < 2; ++k) {
    const Place rulesPlace(place, kRuleKeys[k]);
    for (std::size_t i = 0; i < rules[k].size(); ++i) {
      // Only the primary split and the surrogates make PMML conditions.
      const bool conditions = k == 1 || i == 0;
      context.checks.CheckSplit(rules[k][i], conditions ? children : 0, texts,
                                parts);
      const Place rulePlace(rulesPlace, i);
      Warn(warnings, rulePlace, texts);
      for (SplitFinding& part : parts) {
        std::vector<std::string> partTexts{std::move(part.text)};
        if (part.index == SplitFinding::kNoIndex) {
          Warn(warnings, Place(rulePlace, part.key), partTexts);
        } else {
          Warn(warnings, Place(rulePlace, part.key, part.index), partTexts);
        }
      }
      parts.clear();
    }
  }
  const tree_800::ClsInfo* cls =
      clsForm == InfoForm::kNone
          ? nullptr
          : TellingInfo<tree_800::ClsInfo>(
                node.clsSamples(),
                [&](tree_800::DataSample s) { return node.GetClsInfo(s); },
                [](const tree_800::ClsInfo& info) {
                  return info.GetCategoryCount() > 0;
                });
  const tree_800::RegInfo* reg =
      regForm == InfoForm::kNone
          ? nullptr
          : TellingInfo<tree_800::RegInfo>(
                node.regSamples(),
                [&](tree_800::DataSample s) { return node.GetRegInfo(s); },
                [](const tree_800::RegInfo& info) {
                  return info.GetDistributionCount() > 0;
                });
  context.checks.CheckIgnoredStatistics(cls, reg, texts, more);
  Warn(warnings, Place(place, "cls"), texts);
  Warn(warnings, Place(place, "reg"), more);
  if (children > 0) {
    context.checks.CheckPrimarySplit(node.splitRules().front(), children,
                                     texts);
    Warn(warnings, Place(place, "splits", std::size_t{0}), texts);
  }
}

}  // namespace

TreeRead ReadTree(JsonReader& in, const Place& place, Walk& walk) {
  static const Keys kKeys = {"version", "classification", "settings",
                             "risk",    "importance",     "root"};
  enum { kVersion, kClassification, kSettings, kRisk, kImportance, kRoot };
  TreeRead read;
  // The kind and the settings are set once the whole file is read.
  read.tree = std::make_unique<MemTree>(
      true, *MakeAlgSettings(0, tree_800::CoreSettingsImp()));
  NodeReader nodes(in, walk, read);
  Version version;
  bool classification = true;
  std::vector<RiskAnswer> risk;
  std::vector<std::optional<ImportanceResult>> importance;
  const Members members =
      ReadObject(in, place, kKeys, [&](int key, const Place& at) {
        switch (key) {
          case kVersion:
            version = ReadVersion(in, at);
            break;
          case kClassification:
            classification = ReadBool(in, at);
            break;
          case kSettings:
            read.settings = ReadSettings(in, at);
            break;
          case kRisk:
            risk = ReadRisk(in, at);
            break;
          case kImportance:
            importance = ReadImportance(in, at, walk);
            break;
          default:
            nodes.Clear();
            nodes.ReadRoot(place);
        }
      });
  // A root given again as null leaves no nodes.
  if (!members.Has(kRoot)) nodes.Clear();
  Require(members, kClassification, place, kKeys);
  Require(members, kSettings, place, kKeys);
  if ((members.given >> kRoot & 1u) == 0) {
    Fail(Place(place, "root"),
         "required key is missing (null stands for a tree without a root)");
  }
  nodes.CheckIds(place);
  nodes.CheckKind(classification, place);
  MemTree& tree = *read.tree;
  tree.SetClassification(classification);
  if (members.Has(kVersion)) {
    tree.SetVersion(version.major, version.minor, version.revision);
  }
  if (members.Has(kRisk)) {
    for (const RiskAnswer& answer : risk) tree.AddRiskAnswer(answer);
  }
  if (members.Has(kImportance))
    tree.SetImportanceResults(std::move(importance));
  return read;
}

void SetSettings(TreeRead& read, const mdt_800::ModelMetadata& metadata,
                 const Place& treePlace) {
  const SettingsRead& given = read.settings;
  const std::vector<mdt_800::Variable>& fields = metadata.GetPredictors();
  const std::size_t predictors = fields.size();
  // Without choices each predictor is split as its level says; a level
  // outside 0 .. 2 is split as a continuous one.
  std::vector<int> choices;
  choices.reserve(predictors);
  for (const mdt_800::Variable& field : fields) {
    const int level = field.GetMeasurementLevel();
    choices.push_back(level >= global_800::kNominal &&
                              level <= global_800::kContinuous
                          ? level
                          : static_cast<int>(global_800::kContinuous));
  }
  if (given.choices) {
    if (given.choices->size() != predictors) {
      const Place settingsPlace(treePlace, "settings");
      Fail(Place(settingsPlace, "choices"),
           "has " + CountOf(given.choices->size(), "entry", "entries") +
               ", but the model has " +
               CountOf(predictors, "predictor", "predictors"));
    }
    choices = *given.choices;
  }
  tree_800::CoreSettingsImp core;
  for (const int choice : choices) {
    core.AddVariableSettings()->SetChoice(choice);
  }
  const std::unique_ptr<tree_800::AlgSettings> settings =
      MakeAlgSettings(given.algorithm, core);
  if (given.validationMethod) {
    settings->GetValidationSpec()->SetValidationMethod(*given.validationMethod);
  }
  // A refused value stays as SetPrior leaves it, as the host would.
  tree_800::Priors* priors = PriorsOf(*settings);
  for (std::size_t i = 0; i < given.priors.size(); ++i) {
    priors->SetPrior(static_cast<int>(i), given.priors[i]);
  }
  read.tree->SetSettings(*settings);
}

void CheckNodes(const TreeRead& read, const mdt_800::ModelMetadata& metadata,
                ModelChecks& checks, const Place& treePlace,
                ModelWarnings& warnings) {
  const MemTree& tree = *read.tree;
  if (tree.size() == 0) {
    std::vector<std::string> texts{
        "the tree has no root, so the PMML document holds neither a Header "
        "nor a model and will not be valid, and there is no Tree XML "
        "document"};
    Warn(warnings, Place(treePlace, "root"), texts);
    return;
  }
  const NodeContext context{read, metadata, checks, warnings};
  // The nodes in prefix order are the nodes in the order they were made;
  // the places of the path to the current node stay on a stack.
  std::deque<Place> places;
  std::size_t index = 0;
  tree_800::PrefixWalk walk(tree.GetRoot());
  while (walk.Next()) {
    if (!walk.entering()) continue;
    while (places.size() > walk.depth()) places.pop_back();
    if (places.empty()) {
      places.emplace_back(treePlace, "root");
    } else {
      places.emplace_back(places.back(), "children",
                          static_cast<std::size_t>(walk.branch()));
    }
    CheckNode(static_cast<const MemNode&>(*walk.node()), index, context,
              places.back());
    ++index;
  }
}

}  // namespace host::loader
