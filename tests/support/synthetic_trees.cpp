// Synthetic trees through the in-memory host.
//
// Numbers come from a small counter-based generator, so a tree depends on
// its options alone (not on the standard library's distributions). Child
// statistics blend the parent's with fresh random values, which keeps them
// realistic at any depth: counts never underflow and proportions never
// collapse to 0 and 1 down a chain of 100,000 levels.
#include "tests/support/synthetic_trees.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "treeout/metadata/encoder.h"
#include "treeout/metadata/encoding_set.h"
#include "treeout/metadata/encoding_sets.h"
#include "treeout/tree/cart_settings.h"
#include "treeout/tree/chaid_settings.h"
#include "treeout/tree/core_settings.h"
#include "treeout/tree/n_split_rule.h"
#include "treeout/tree/o_split_rule.h"
#include "treeout/tree/variable_settings.h"

namespace treeout_synthetic {

namespace {

using mdt_800::Variable;
using mdt_800::Variant;

// splitmix64: tiny, fast and good enough for shaping test data.
class Random {
 public:
  // Any seed will do, 0 included: Next adds its increment before it mixes, so the first number is
  // never the hash of a bare zero state.
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    // The state is a plain counter that moves by an odd constant, so it takes every 64-bit value
    // once before it repeats. Unsigned overflow wraps, as intended, and the mixing below works on
    // a copy that does not feed back into the state.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  double Between(double low, double high) {
    return low + (high - low) * Unit();
  }
  int Below(int bound) {
    // `bound` must be at least 1, since 0 would divide by zero. The remainder favours low results
    // very slightly, which is negligible for the small bounds used here.
    return static_cast<int>(Next() % static_cast<std::uint64_t>(bound));
  }

 private:
  std::uint64_t state_;
};

using Distribution = std::array<double, kTargetCount>;

// Statistics of one node while the tree is built.
struct NodeStats {
  double count = 0.0;
  // SetStatistics multiplies these by `count` to get frequencies, so they must sum to 1 for the
  // frequencies to add up to the node's count.
  Distribution distribution{};  // classification: proportions summing to 1
  double mean = 0.0;            // regression
};

mdt_800::EncodingSets TextSet(const std::string& text) {
  mdt_800::EncodingSets sets;
  sets.Add(new mdt_800::DiscreteValues({mdt_800::EncodingItem(Variant(text))}));
  return sets;
}

// An encoder from the codes 0, 1, ... to `texts`.
mdt_800::Encoder* TextEncoder(const std::vector<std::string>& texts,
                              std::optional<mdt_800::MissingValues> missing) {
  std::vector<mdt_800::DecodeEntry> entries;
  entries.reserve(texts.size());
  // The position in `texts` is the code, so codes run from 0 without gaps, as NominalSplit and the
  // decode list of AppendEncodedTail assume. With the default region texts, code 0 decodes to
  // North and code 1 to North-East.
  for (std::size_t code = 0; code < texts.size(); ++code) {
    entries.push_back(
        mdt_800::DecodeEntry{static_cast<double>(code), TextSet(texts[code])});
  }
  return new mdt_800::Encoder(std::move(entries), std::move(missing));
}

// Sets only what all fields have in common. Encoding, value labels and storage type are left to
// the caller.
Variable NamedVariable(const FieldTexts& texts,
                       global_800::MeasurementLevel level) {
  Variable variable(texts.name);
  variable.SetLabel(texts.label);
  variable.SetMeasurementLevel(level);
  return variable;
}

// A nominal field whose codes decode to texts, with value labels on the
// texts.
Variable EncodedVariable(const FieldTexts& texts, int categories,
                         std::optional<mdt_800::MissingValues> missing) {
  Variable variable = NamedVariable(texts, global_800::kNominal);
  // `texts.categories` must hold at least `categories` entries, or the range runs past its end;
  // further entries are ignored.
  const std::vector<std::string> used(texts.categories.begin(),
                                      texts.categories.begin() + categories);
  variable.SetEncoding(TextEncoder(used, std::move(missing)));
  // The label list may be shorter than the category list, or empty: the loop ends with the shorter
  // of the two, and an empty label means that the category gets none.
  for (int i = 0;
       i < categories && i < static_cast<int>(texts.valueLabels.size()); ++i) {
    if (!texts.valueLabels[i].empty()) {
      // The label hangs on the decoded text, not on the code: North, not 0, gets "Northern
      // counties".
      variable.AddValueLabel(Variant(used[i]), texts.valueLabels[i]);
    }
  }
  return variable;
}

// AppendMetadata spells out the same values as JSON text (99, 999 and the interval from 9000 to
// 9999.5). A change here has to be made there too, or the model file no longer describes the model
// in memory.
mdt_800::MissingValues RegionMissing() {
  mdt_800::EncodingSets sets;
  sets.Add(
      new mdt_800::DiscreteValues({mdt_800::EncodingItem(Variant(99.0)),
                                   mdt_800::EncodingItem(Variant(999.0))}));
  sets.Add(new mdt_800::Interval(mdt_800::EncodingItem(Variant(9000.0)),
                                 mdt_800::EncodingItem(Variant(9999.5))));
  return mdt_800::MissingValues(std::move(sets));
}

// Repeated as JSON text in AppendMetadata, like the region's missing values; keep the two alike.
mdt_800::MissingValues ChannelMissing() {
  mdt_800::EncodingSets sets;
  sets.Add(
      new mdt_800::DiscreteValues({mdt_800::EncodingItem(Variant("n/a")),
                                   mdt_800::EncodingItem(Variant("unknown"))}));
  return mdt_800::MissingValues(std::move(sets));
}

// The order in which predictors are pushed has to match the index constants, because the splits
// refer to predictors by kRegion, kAgeBand, kIncome and kChannel. AppendMetadata writes the fields
// in this order as well.
std::unique_ptr<mdt_800::ModelMetadata> BuildMetadata(
    const SyntheticOptions& options) {
  const ModelTexts& texts = options.texts;
  std::vector<Variable> predictors;
  predictors.push_back(EncodedVariable(texts.predictors[kRegion], kRegionCount,
                                       RegionMissing()));

  Variable age =
      NamedVariable(texts.predictors[kAgeBand], global_800::kOrdinal);
  const std::vector<std::string>& ageLabels =
      texts.predictors[kAgeBand].valueLabels;
  // Age band has no encoder, and its codes start at 1, unlike those of the encoded fields. The
  // label of a code therefore stands one place lower in the list: code 1 takes ageLabels[0],
  // "18-24" by default.
  for (int code = 1;
       code <= kAgeBandCount && code <= static_cast<int>(ageLabels.size());
       ++code) {
    if (!ageLabels[code - 1].empty()) {
      age.AddValueLabel(Variant(static_cast<double>(code)),
                        ageLabels[code - 1]);
    }
  }
  predictors.push_back(std::move(age));

  predictors.push_back(
      NamedVariable(texts.predictors[kIncome], global_800::kContinuous));

  Variable channel = EncodedVariable(texts.predictors[kChannel], kChannelCount,
                                     ChannelMissing());
  channel.SetStorageType(global_800::kString);
  predictors.push_back(std::move(channel));
  // Only the region and a classification target follow `textStorage`. The channel is stored as a
  // string in either case, which is why AppendMetadata passes a fixed true for it.
  if (options.textStorage) {
    predictors[kRegion].SetStorageType(global_800::kString);
  }

  Variable target =
      options.classification
          ? EncodedVariable(texts.target, kTargetCount, std::nullopt)
          : NamedVariable(texts.target, global_800::kContinuous);
  if (options.textStorage && options.classification) {
    target.SetStorageType(global_800::kString);
  }
  // Only a classification model has a frequency weight, and it carries nothing but its name.
  // AppendMetadata makes the same distinction.
  std::optional<Variable> weight;
  if (options.classification) weight.emplace("frequency_weight");
  return std::make_unique<mdt_800::ModelMetadata>(
      std::move(predictors), std::move(target), std::move(weight), std::nullopt,
      3, 2, 1);
}

std::unique_ptr<host::MemTree> NewTree(bool classification) {
  tree_800::CoreSettingsImp core;
  // These choices, the kind of settings and the version set below are written out again as
  // literals by SyntheticModelFile, so both places must change together.
  for (const int choice : {0, 1, 2, 0}) {
    core.AddVariableSettings()->SetChoice(choice);
  }
  std::unique_ptr<host::MemTree> tree;
  // The model file names the settings by number: SyntheticModelFile writes algorithm 3 for the
  // CHAID settings of a classification tree and 0 for the CART settings of a regression tree.
  if (classification) {
    tree = std::make_unique<host::MemTree>(true,
                                           tree_800::CChaidSettingsImp(&core));
  } else {
    tree = std::make_unique<host::MemTree>(false,
                                           tree_800::CartModelSettings(&core));
  }
  tree->SetVersion(2, 1, 4);
  return tree;
}

// A two-branch split of a nominal predictor with `codes` codes (from 0):
// every code goes to one of the branches, both branches get some.
tree_800::SplitRule NominalSplit(int predictor, int codes, Random& random) {
  // Each bit of the mask stands for one code. With 4 codes `all` is 15, Below(14) gives 0 to 13
  // and the mask lies in 1 to 14, so neither branch is left empty. `codes` must be at least 2,
  // since 1 would call Below(0), and small enough for the shift to fit an int.
  const int all = (1 << codes) - 1;
  const int mask = 1 + random.Below(all - 1);  // neither none nor all
  tree_800::NSplitRule rule(predictor, codes);
  for (int code = 0; code < codes; ++code) {
    // With 4 codes and mask 5 (binary 0101), codes 0 and 2 go to branch 1 and codes 1 and 3 to
    // branch 0.
    rule.SetBranchOfCode(code, (mask >> code) & 1);
  }
  // This draws from the same generator as the rest of the tree. Adding, dropping or reordering a
  // draw anywhere changes all that follows for a given seed.
  rule.SetMissingBranch(random.Below(2));
  return tree_800::SplitRule(rule);
}

// A two-branch split of an ordered predictor at `cut`.
tree_800::SplitRule OrderedSplit(int predictor, double cut, Random& random) {
  tree_800::OSplitRule rule(tree_800::SystemMissingValue(), predictor);
  rule.SetSingleCut(cut);
  rule.SetMissingBranch(random.Below(2));
  return tree_800::SplitRule(rule);
}

// Primary and surrogate of inner node `index`: region with a channel
// surrogate, or age band with an income surrogate, in turn.
void AddSplits(host::MemNode& node, std::size_t index, Random& random) {
  // `index` is the node's position in a balanced tree and its level in a chain, so in a chain the
  // two kinds of split alternate from level to level.
  if (index % 2 == 0) {
    node.AddSplitRule(NominalSplit(kRegion, kRegionCount, random));
    node.AddSurrogate(NominalSplit(kChannel, kChannelCount, random));
    return;
  }
  // The cut is a whole number from 2 to kAgeBandCount - 1. As the codes run from 1 to
  // kAgeBandCount, codes remain on both sides, whichever side the cut itself belongs to.
  const double ageCut = 2.0 + random.Below(kAgeBandCount - 2);
  node.AddSplitRule(OrderedSplit(kAgeBand, ageCut, random));
  // Income cut points in cents.
  const double incomeCut = std::round(random.Between(18000, 95000) * 100) / 100;
  node.AddSurrogate(OrderedSplit(kIncome, incomeCut, random));
}

// Only the mean is random. It is drawn for classification too, though unused there, so both kinds
// of tree consume the same numbers at this step.
NodeStats RootStats(Random& random) {
  NodeStats stats;
  stats.count = 98765.4321;
  stats.distribution = {0.5, 0.3, 0.2};
  stats.mean = random.Between(1000, 5000);
  return stats;
}

// Statistics of a child with `count` records: half the parent's, half fresh.
NodeStats ChildStats(const NodeStats& parent, double count, Random& random) {
  NodeStats child;
  child.count = count;
  double sum = 0.0;
  // The fresh part adds at least 0.5 * 0.02 / 1.5, about 0.0067, so no category reaches 0 however
  // small the parent's share is. A parent share of 0.5 and a draw of 0.6 give 0.25 + 0.2 = 0.45
  // before scaling.
  for (int k = 0; k < kTargetCount; ++k) {
    child.distribution[k] =
        0.5 * parent.distribution[k] + 0.5 * random.Between(0.02, 1.0) / 1.5;
    sum += child.distribution[k];
  }
  // The blended values need not add up to 1, so they are scaled back to proportions here; the next
  // level blends from them again.
  for (double& p : child.distribution) p /= sum;
  // The root's mean lies between 1000 and 5000 and the fresh values between 500 and 6000, so
  // averaging keeps the mean within 500 to 6000 at any depth.
  child.mean = 0.5 * parent.mean + 0.5 * random.Between(500, 6000);
  return child;
}

// Gives the node either class or regression information, not both. `index` matters for regression
// only, where nodes 3, 10, 17 and so on get the system-missing deviation. Those nodes draw no
// random number, the other regression nodes draw one, and classification draws none.
void SetStatistics(host::MemNode& node, const NodeStats& stats,
                   bool classification, std::size_t index, Random& random) {
  node.SetCount({stats.count});
  if (classification) {
    std::vector<double> frequency(stats.distribution.begin(),
                                  stats.distribution.end());
    for (double& f : frequency) f *= stats.count;
    // Taken before `frequency` is moved away below. On a tie max_element returns the first
    // maximum, so the lowest category wins.
    const int predicted =
        static_cast<int>(std::max_element(frequency.begin(), frequency.end()) -
                         frequency.begin());
    std::vector<std::unique_ptr<host::MemClsInfo>> infos;
    infos.push_back(
        std::make_unique<host::MemClsInfo>(predicted, std::move(frequency)));
    node.SetClsInfo(std::move(infos));
    return;
  }
  // Every seventh node has no deviation, as hosts report for one record.
  const double deviation =
      index % 7 == 3 ? tree_800::SystemMissingValue() : random.Between(10, 900);
  std::vector<std::unique_ptr<host::MemRegInfo>> infos;
  // The mean is passed twice because the node predicts its own mean.
  infos.push_back(
      std::make_unique<host::MemRegInfo>(stats.mean, deviation, stats.mean));
  node.SetRegInfo(std::move(infos));
}

// Lays the tree out like a binary heap: the children of node p stand at 2p + 1 and 2p + 2, which
// fills the levels from the top and needs no recursion. Statistics are set in a second pass, after
// all other draws, so equal seeds and sizes give classification and regression trees the same
// shape, counts and splits.
void BuildBalanced(const SyntheticOptions& options, host::MemTree& tree,
                   Random& random) {
  // A tree in which every inner node has two children has an odd number of nodes, so an even size
  // is rounded up: 4 becomes 5, 5 stays 5, and 0 becomes 1, a lone root.
  const std::size_t count = std::max<std::size_t>(options.size, 1) | 1;
  std::vector<host::MemNode*> nodes;
  std::vector<NodeStats> stats;
  nodes.reserve(count);
  stats.reserve(count);
  nodes.push_back(tree.CreateRoot(1));
  stats.push_back(RootStats(random));
  for (std::size_t i = 1; i < count; i += 2) {
    // `i` is the position of the left child: i = 5 gives parent 2, whose children stand at 5 and
    // 6.
    const std::size_t parent = (i - 1) / 2;
    const double share = random.Between(0.3, 0.7);
    const double left = stats[parent].count * share;
    // The right child gets what the left one leaves, so the two counts add up to the parent's
    // apart from rounding.
    for (const double childCount : {left, stats[parent].count - left}) {
      // The id is one more than the position the node is about to take, following on from the
      // root's id 1 at position 0.
      nodes.push_back(tree.AddChild(
          nodes[parent], static_cast<std::uint32_t>(nodes.size() + 1)));
      stats.push_back(ChildStats(stats[parent], childCount, random));
    }
    // Only nodes that receive children get here, so terminal nodes have neither splits nor
    // surrogates.
    AddSplits(*nodes[parent], parent, random);
  }
  for (std::size_t i = 0; i < count; ++i) {
    SetStatistics(*nodes[i], stats[i], options.classification, i, random);
  }
}

// Builds `depth` inner nodes, each with a terminal first child and the next level as second child,
// so 2 * depth + 1 nodes in all. A depth of 3 gives inner nodes 1, 3 and 5 and terminal nodes 2,
// 4, 6 and 7.
void BuildChain(const SyntheticOptions& options, host::MemTree& tree,
                Random& random) {
  const std::size_t depth = std::max<std::size_t>(options.size, 1);
  std::uint32_t nextId = 1;
  host::MemNode* inner = tree.CreateRoot(nextId++);
  NodeStats innerStats = RootStats(random);
  // Each level hands the same share of the root's records to its terminal
  // child, so counts fall linearly and stay far from zero.
  const double leafCount = innerStats.count / static_cast<double>(depth + 1);
  // With depth 3 each terminal child takes a quarter of the root's records. The inner nodes hold
  // 4, 3 and 2 quarters, and the last node keeps one.
  for (std::size_t level = 0; level < depth; ++level) {
    AddSplits(*inner, level, random);
    SetStatistics(*inner, innerStats, options.classification, level, random);
    host::MemNode* const leaf = tree.AddChild(inner, nextId++);
    SetStatistics(*leaf, ChildStats(innerStats, leafCount, random),
                  options.classification, level + 1, random);
    host::MemNode* const next = tree.AddChild(inner, nextId++);
    // `innerStats` must still describe the parent when the leaf above is computed, so it is
    // replaced only now. ChildStats returns a new value, which makes it fine to pass the variable
    // that is being assigned.
    innerStats = ChildStats(innerStats, innerStats.count - leafCount, random);
    inner = next;
  }
  // The node left over after the last level has no children and no split; it is the chain's final
  // terminal node.
  SetStatistics(*inner, innerStats, options.classification, depth, random);
}

FieldTexts Field(std::string name, std::string label,
                 std::vector<std::string> categories = {},
                 std::vector<std::string> valueLabels = {}) {
  return FieldTexts{std::move(name), std::move(label), std::move(categories),
                    std::move(valueLabels)};
}

}  // namespace

// The predictors stand in the order of the index constants. The texts must suit the kind of tree
// they are used for: a classification model reads kTargetCount category texts of the target, and
// the regression target has none.
ModelTexts DefaultTexts(bool classification) {
  ModelTexts texts;
  texts.predictors.push_back(Field(
      "region", "Sales region",
      {"North", "North-East", "East", "South", "West", "Central"},
      {"Northern counties", "North-eastern counties", "Eastern counties",
       "Southern counties", "Western counties", "Capital & surroundings"}));
  texts.predictors.push_back(Field("age_band", "Age band", {},
                                   {"18-24", "25-34", "35-44", "45-54", "55-64",
                                    "65-74", "75-84", "85 and over"}));
  texts.predictors.push_back(Field("income", "Annual income"));
  texts.predictors.push_back(
      Field("channel", "Sales channel", {"branch", "phone", "web", "partner"},
            {"Branch office", "Telephone", "Web site", "Partner <agency>"}));
  texts.target = classification
                     ? Field("risk", "Credit risk", {"low", "medium", "high"},
                             {"Low risk", "Medium risk", "High risk"})
                     : Field("amount", "Claim amount");
  return texts;
}

SyntheticModel BuildSyntheticModel(const SyntheticOptions& options) {
  SyntheticModel model;
  model.metadata = BuildMetadata(options);
  model.tree = NewTree(options.classification);
  // The metadata is built without random numbers, so changing texts or storage leaves the tree of
  // a given seed as it was.
  Random random(options.seed);
  if (options.shape == TreeShape::kChain) {
    BuildChain(options, *model.tree, random);
  } else {
    BuildBalanced(options, *model.tree, random);
  }
  return model;
}

namespace {

// ---------------------------------------------------------------------------
// The model file of a synthetic model, written as BuildMetadata and the
// tree builders make the model.

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    // Without the cast, a byte of 0x80 or above would be negative where char is signed and would
    // wrongly pass for a control character below. Such bytes are copied as they are, so the result
    // is valid JSON only for UTF-8 texts.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
}

void AppendJsonNumber(std::string& out, double value) {
  // JSON has no literals for NaN and the infinities, so they are written as strings.
  if (std::isnan(value)) {
    out += "\"nan\"";
  } else if (std::isinf(value)) {
    out += value > 0 ? "\"inf\"" : "\"-inf\"";
  } else {
    char text[32];
    // Without a precision, to_chars gives the shortest text that reads back as the same double,
    // and it ignores the locale. 32 characters are enough for any double in this form.
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
  }
}

// `"key": ` after a comma unless `first`.
void AppendKey(std::string& out, const char* key, bool first = false) {
  if (!first) out += ", ";
  AppendJsonString(out, key);
  out += ": ";
}

// The start of a FIELD object: its name, label and level.
void AppendFieldHead(std::string& out, const FieldTexts& texts,
                     const char* level) {
  // The object stays open: the caller adds further members and closes it, or leaves that to
  // AppendEncodedTail.
  out += '{';
  AppendKey(out, "name", true);
  AppendJsonString(out, texts.name);
  AppendKey(out, "label");
  AppendJsonString(out, texts.label);
  AppendKey(out, "level");
  AppendJsonString(out, level);
}

// An encoded field's storage, value labels and plain encoder from code i to
// category i, with the user-missing sets `missing` (JSON text); closes the
// field.
void AppendEncodedTail(std::string& out, const FieldTexts& texts,
                       int categories, bool textStorage,
                       const std::string& missing) {
  if (textStorage) {
    AppendKey(out, "storage");
    out += "\"string\"";
  }
  AppendKey(out, "valueLabels");
  out += '[';
  // A flag rather than `i > 0` decides on the comma, because entries with empty labels are skipped
  // and the first one written need not be number 0.
  bool first = true;
  for (int i = 0;
       i < categories && i < static_cast<int>(texts.valueLabels.size()); ++i) {
    if (texts.valueLabels[i].empty()) continue;
    if (!first) out += ", ";
    first = false;
    out += '[';
    AppendJsonString(out, texts.categories[i]);
    out += ", ";
    AppendJsonString(out, texts.valueLabels[i]);
    out += ']';
  }
  out += ']';
  AppendKey(out, "encoder");
  out += "{\"kind\": \"plain\", \"decode\": [";
  for (int i = 0; i < categories; ++i) {
    if (i > 0) out += ", ";
    // One entry reads [0, [{"type": "discrete", "items": ["North"]}]], the counterpart of what
    // TextEncoder builds for code 0.
    out += '[' + std::to_string(i) + ", [{\"type\": \"discrete\", \"items\": [";
    AppendJsonString(out, texts.categories[i]);
    out += "]}]]";
  }
  out += ']';
  // An empty string means no user-missing values, as for the target, and leaves the member out
  // altogether.
  if (!missing.empty()) {
    AppendKey(out, "missing");
    out += missing;
  }
  // Closes the encoder and then the field opened by AppendFieldHead.
  out += "}}";
}

void AppendMetadata(std::string& out, const SyntheticOptions& options) {
  const ModelTexts& texts = options.texts;
  out += "{\"version\": [3, 2, 1], \"predictors\": [";
  AppendFieldHead(out, texts.predictors[kRegion], "nominal");
  AppendEncodedTail(out, texts.predictors[kRegion], kRegionCount,
                    options.textStorage,
                    "[{\"type\": \"discrete\", \"items\": [99, 999]}, "
                    "{\"type\": \"interval\", \"items\": [9000, 9999.5]}]");
  out += ", ";
  AppendFieldHead(out, texts.predictors[kAgeBand], "ordinal");
  AppendKey(out, "valueLabels");
  out += '[';
  const std::vector<std::string>& ageLabels =
      texts.predictors[kAgeBand].valueLabels;
  bool first = true;
  for (int code = 1;
       code <= kAgeBandCount && code <= static_cast<int>(ageLabels.size());
       ++code) {
    if (ageLabels[code - 1].empty()) continue;
    if (!first) out += ", ";
    first = false;
    out += '[' + std::to_string(code) + ", ";
    AppendJsonString(out, ageLabels[code - 1]);
    out += ']';
  }
  out += "]}, ";
  AppendFieldHead(out, texts.predictors[kIncome], "continuous");
  out += "}, ";
  AppendFieldHead(out, texts.predictors[kChannel], "nominal");
  AppendEncodedTail(out, texts.predictors[kChannel], kChannelCount, true,
                    "[{\"type\": \"discrete\", \"items\": [\"n/a\", "
                    "\"unknown\"]}]");
  out += "], \"target\": ";
  if (options.classification) {
    AppendFieldHead(out, texts.target, "nominal");
    AppendEncodedTail(out, texts.target, kTargetCount, options.textStorage,
                      std::string());
    out += ", \"frequencyWeight\": {\"name\": \"frequency_weight\"}";
  } else {
    AppendFieldHead(out, texts.target, "continuous");
    out += '}';
  }
  out += '}';
}

void AppendSplit(std::string& out, const tree_800::SplitRule& rule) {
  out += "{\"predictor\": " + std::to_string(rule.GetVariable());
  const tree_800::SplitRuleImp* body = rule.GetImp();
  // The kind of split is found from the type of its body. A body of neither type would be written
  // with its predictor and missing branch only.
  if (const auto* nominal = dynamic_cast<const tree_800::NSplitRule*>(body)) {
    out += ", \"type\": \"nominal\", \"map\": [";
    const std::vector<int>& map = nominal->GetBranchMap();
    for (std::size_t code = 0; code < map.size(); ++code) {
      if (code > 0) out += ", ";
      out += std::to_string(map[code]);
    }
    out += ']';
  } else if (const auto* scale =
                 dynamic_cast<const tree_800::OSplitRule*>(body)) {
    out += ", \"type\": \"ordinal\", \"cuts\": [";
    bool first = true;
    for (const tree_800::CutPoint& cut : scale->GetCutPoints()) {
      if (!first) out += ", ";
      first = false;
      out += "{\"value\": ";
      AppendJsonNumber(out, cut.value);
      out += ", \"branch\": " + std::to_string(cut.branch) +
             (cut.upperOpen ? ", \"upperOpen\": true}" : "}");
    }
    out += "], \"topBranch\": " + std::to_string(scale->GetTopBranch());
  }
  out +=
      ", \"missingBranch\": " + std::to_string(rule.GetMissingBranch()) + '}';
}

void AppendSplits(std::string& out, const char* key,
                  std::span<const tree_800::SplitRule> rules) {
  // A node without rules gets no member at all rather than an empty list, so terminal nodes show
  // neither splits nor surrogates.
  if (rules.empty()) return;
  AppendKey(out, key);
  out += '[';
  for (std::size_t i = 0; i < rules.size(); ++i) {
    if (i > 0) out += ", ";
    AppendSplit(out, rules[i]);
  }
  out += ']';
}

// A node's members but its children.
void AppendNodeHead(std::string& out, const host::MemNode& node) {
  // The node's object is left open, since SyntheticModelFile still has to add the children or
  // close it.
  out += "{\"id\": " + std::to_string(node.GetNodeId());
  AppendKey(out, "count");
  AppendJsonNumber(out, node.GetCount(tree_800::kLearningSample));
  if (const tree_800::ClsInfo* info =
          node.GetClsInfo(tree_800::kLearningSample)) {
    out += ", \"cls\": {\"predicted\": " +
           std::to_string(info->GetPredictedCategory()) + ", \"frequency\": [";
    for (int i = 0; i < info->GetCategoryCount(); ++i) {
      if (i > 0) out += ", ";
      AppendJsonNumber(out, info->GetCategoryFrequency(i));
    }
    out += "]}";
  }
  if (const tree_800::RegInfo* info =
          node.GetRegInfo(tree_800::kLearningSample)) {
    out += ", \"reg\": {\"mean\": ";
    AppendJsonNumber(out, info->GetMean());
    AppendKey(out, "stdDev");
    // The system-missing value is an ordinary double to AppendJsonNumber, so it has to be caught
    // here and written as a word.
    if (info->GetStdDev() == tree_800::SystemMissingValue()) {
      out += "\"sysmis\"";
    } else {
      AppendJsonNumber(out, info->GetStdDev());
    }
    AppendKey(out, "prediction");
    AppendJsonNumber(out, info->GetPrediction());
    out += '}';
  }
  AppendSplits(out, "splits", node.splitRules());
  AppendSplits(out, "surrogates", node.surrogates());
}

}  // namespace

// The tree part is read back from a model built with the same options, while the metadata is
// written from the options directly. The two agree only as long as AppendMetadata mirrors
// BuildMetadata.
std::string SyntheticModelFile(const SyntheticOptions& options) {
  const SyntheticModel model = BuildSyntheticModel(options);
  std::string out = "{\"treeoutModel\": 1, \"metadata\": ";
  AppendMetadata(out, options);
  out += ", \"tree\": {\"version\": [2, 1, 4], \"classification\": ";
  out += options.classification ? "true" : "false";
  out += ", \"settings\": {\"algorithm\": ";
  out += options.classification ? '3' : '0';
  out += ", \"choices\": [0, 1, 2, 0]}, \"root\": ";
  // Each entry is a node still to write, or null for "close the node
  // above": no recursion, whatever the depth.
  std::vector<const host::MemNode*> pending{
      static_cast<const host::MemNode*>(model.tree->GetRoot())};
  while (!pending.empty()) {
    const host::MemNode* node = pending.back();
    pending.pop_back();
    // The null entry comes up once all children of a node are written; it closes their list and
    // the node itself.
    if (node == nullptr) {
      out += "]}";
      continue;
    }
    // A closing brace at the end of the text means that a sibling has just been finished. After
    // the root key or an opening bracket the text ends otherwise, and no comma is due.
    if (out.back() == '}') out += ", ";
    AppendNodeHead(out, *node);
    const std::span<host::MemNode* const> children = node->children();
    if (children.empty()) {
      out += '}';
      continue;
    }
    out += ", \"children\": [";
    // Pushed before the children, so it is popped after the last of them and their whole subtrees.
    pending.push_back(nullptr);
    // The stack hands out the last entry first, so children are pushed in reverse: for A and B it
    // holds null, B, A, and A is written first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      pending.push_back(*it);
    }
  }
  // Closes the tree object and the document.
  return out + "}}";
}

SyntheticModel BuildBalancedClassification(std::size_t nodes,
                                           std::uint64_t seed) {
  SyntheticOptions options;
  options.size = nodes;
  options.seed = seed;
  return BuildSyntheticModel(options);
}

SyntheticModel BuildBalancedRegression(std::size_t nodes, std::uint64_t seed) {
  SyntheticOptions options;
  options.classification = false;
  options.size = nodes;
  options.seed = seed;
  // Gives the target the regression texts, named "amount" and without categories, to go with the
  // continuous target that BuildMetadata makes.
  options.texts = DefaultTexts(false);
  return BuildSyntheticModel(options);
}

SyntheticModel BuildChainClassification(std::size_t depth, std::uint64_t seed) {
  SyntheticOptions options;
  options.shape = TreeShape::kChain;
  // For this shape the size counts levels of inner nodes, not nodes: a depth of 100 gives 201
  // nodes.
  options.size = depth;
  options.seed = seed;
  return BuildSyntheticModel(options);
}

}  // namespace treeout_synthetic
