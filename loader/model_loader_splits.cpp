// The reader of SPLITs: nominal rules from branches or a map, ordinal ones
// from intervals or cuts, and the fields all rules share. A split's members
// are gathered as they come and the rule is built once the split ends, so
// that its checks do not depend on the order of its keys. Branch numbers
// and category codes beyond what a file lists are held to allowances, since
// the writers visit every branch and map entry a rule reaches.
#include "loader/model_loader_splits.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#include "loader/message_text.h"
#include "treeout/tree/n_split_rule.h"
#include "treeout/tree/o_split_rule.h"
#include "treeout/tree/value_set.h"

namespace host::loader {

namespace {

// Branch-map entries that a model may hold beyond the codes its file lists.
// A nominal branch of one large code would otherwise make a map of billions
// of entries out of a few bytes of input.
constexpr std::size_t kMaxSparseMapEntries = std::size_t{1} << 24;

// Branches that the split rules of a model may reach beyond the entries
// that list them. The writers visit every branch up to the highest number a
// rule names, so one large missingBranch, map entry or cut branch would
// otherwise cost billions of steps, and the largest int has no branch count.
constexpr std::int64_t kMaxUnlistedBranches = std::int64_t{1} << 24;

const Keys kKeys = {"predictor",     "type",       "branches",  "map",
                    "intervals",     "cuts",       "topBranch", "missingCode",
                    "missingBranch", "statistics", "flags"};
enum {
  kPredictor,
  kType,
  kBranches,
  kMap,
  kIntervals,
  kCuts,
  kTopBranch,
  kMissingCode,
  kMissingBranch,
  kStatistics,
  kFlags
};

// The branch numbers given for one rule, held against the model's allowance
// of branches beyond the entries that list them.
class BranchBudget {
 public:
  // `listed`: the entries of the rule that may each claim a branch.
  BranchBudget(Walk& walk, std::size_t listed)
      : walk_(walk), listed_(static_cast<std::int64_t>(listed)) {}
  BranchBudget(const BranchBudget&) = delete;
  BranchBudget& operator=(const BranchBudget&) = delete;

  // Notes branch number `branch`, given at `place`; fails when it takes the
  // model beyond the allowance.
  void Note(int branch, const Place& place) {
    const std::int64_t count = std::int64_t{branch} + 1;
    if (count <= highestCount_) return;
    if (walk_.unlistedBranches + Unlisted(count) > kMaxUnlistedBranches) {
      Fail(place, "branch " + std::to_string(branch) +
                      " makes the split rules of the model too large (at "
                      "most " +
                      std::to_string(kMaxUnlistedBranches) +
                      " branches beyond the entries that list them)");
    }
    highestCount_ = count;
  }
  // Charges the rule's branches to the model once the rule is read.
  void Commit() { walk_.unlistedBranches += Unlisted(highestCount_); }

 private:
  std::int64_t Unlisted(std::int64_t count) const {
    return std::max<std::int64_t>(0, count - listed_);
  }

  Walk& walk_;
  std::int64_t listed_;
  std::int64_t highestCount_ = 0;
};

int ReadStatisticFlag(JsonReader& in, const Place& place) {
  if (in.Peek() != Kind::kString) return ReadInt(in, place);
  static const std::pair<const char*, int> kNames[] = {
      {"improvement", tree_800::kImprovement},
      {"fStats", tree_800::kFStats},
      {"chiSquare", tree_800::kChiSquare},
      {"levenesF", tree_800::kLevenesF},
      {"association", tree_800::kAssociation},
      {"pValue", tree_800::kPValue},
      {"adjPValue", tree_800::kAdjustedPValue},
      {"df1", tree_800::kDf1},
      {"df2", tree_800::kDf2},
  };
  const std::string name = ReadString(in, place);
  for (const auto& [known, flag] : kNames) {
    if (name == known) return flag;
  }
  Fail(place, "unknown statistic " + QuoteJsonString(name));
}

tree_800::OValueSet ReadInterval(JsonReader& in, const Place& place) {
  static const Keys kIntervalKeys = {"lower", "upper", "lowerOpen",
                                     "upperOpen"};
  enum { kLower, kUpper, kLowerOpen, kUpperOpen };
  double ends[2] = {};
  bool open[2] = {true, false};
  const Members members =
      ReadObject(in, place, kIntervalKeys, [&](int key, const Place& at) {
        if (key <= kUpper) {
          ends[key] = ReadNumber(in, at);
        } else {
          open[key - kLowerOpen] = ReadBool(in, at);
        }
      });
  tree_800::OValueSet set;
  if (members.Has(kLower)) set.SetLower(ends[0]);
  if (members.Has(kUpper)) set.SetUpper(ends[1]);
  set.SetLowerOpen(members.Has(kLowerOpen) ? open[0] : true);
  set.SetUpperOpen(members.Has(kUpperOpen) ? open[1] : false);
  return set;
}

tree_800::CutPoint ReadCut(JsonReader& in, const Place& place) {
  static const Keys kCutKeys = {"value", "branch", "upperOpen"};
  enum { kValue, kBranch, kUpperOpen };
  tree_800::CutPoint cut;
  const Members members =
      ReadObject(in, place, kCutKeys, [&](int key, const Place& at) {
        if (key == kValue) {
          cut.value = ReadNumber(in, at);
        } else if (key == kBranch) {
          cut.branch = ReadInt(in, at);
        } else {
          cut.upperOpen = ReadBool(in, at);
        }
      });
  Require(members, kValue, place, kCutKeys);
  if (!members.Has(kBranch)) cut.branch = -1;
  if (!members.Has(kUpperOpen)) cut.upperOpen = false;
  return cut;
}

// Reads the members of the split that comes next into `data`.
void ReadSplitData(JsonReader& in, const Place& place, SplitData& data) {
  data.Clear();
  data.members = ReadObject(in, place, kKeys, [&](int key, const Place& at) {
    switch (key) {
      case kPredictor:
        data.predictor = ReadInt(in, at);
        break;
      case kType:
        data.type = ReadString(in, at);
        break;
      case kBranches:
        data.codes.clear();
        data.branchEnds.clear();
        ReadArray(in, at, [&](std::size_t, const Place& branchPlace) {
          ReadArray(in, branchPlace, [&](std::size_t, const Place& p) {
            data.codes.push_back(ReadInt(in, p));
          });
          data.branchEnds.push_back(data.codes.size());
        });
        break;
      case kMap:
        data.map.clear();
        ReadArray(in, at, [&](std::size_t, const Place& p) {
          data.map.push_back(ReadInt(in, p));
        });
        break;
      case kIntervals:
        data.intervals.clear();
        ReadArray(in, at, [&](std::size_t, const Place& p) {
          data.intervals.push_back(ReadInterval(in, p));
        });
        break;
      case kCuts:
        data.cuts.clear();
        ReadArray(in, at, [&](std::size_t, const Place& p) {
          data.cuts.push_back(ReadCut(in, p));
        });
        break;
      case kTopBranch:
        data.topBranch = ReadInt(in, at);
        break;
      case kMissingCode:
        data.missingCode = ReadNumber(in, at);
        break;
      case kMissingBranch:
        data.missingBranch = ReadInt(in, at);
        break;
      case kStatistics:
        data.statistics.clear();
        ReadArray(in, at, [&](std::size_t, const Place& pairPlace) {
          std::pair<int, double> pair;
          ReadTuple(in, pairPlace, 2, [&](std::size_t i, const Place& p) {
            if (i == 0) {
              pair.first = ReadStatisticFlag(in, p);
            } else {
              pair.second = ReadNumber(in, p);
            }
          });
          data.statistics.push_back(pair);
        });
        break;
      default:
        data.flags = ReadInt(in, at);
    }
  });
}

// The entries of a split that may claim a branch: those of its branch form
// plus a top and a missing-value branch.
std::size_t ListedBranches(const SplitData& data, int form, std::size_t size) {
  return 2 + (data.members.Has(form) ? size : 0);
}

// The fields every split shares, stored after the branches.
void SetCommon(const SplitData& data, const Place& place, BranchBudget& budget,
               tree_800::SplitRuleImp& rule) {
  if (data.members.Has(kMissingBranch)) {
    budget.Note(data.missingBranch, Place(place, "missingBranch"));
    rule.SetMissingBranch(data.missingBranch);
  }
  if (data.members.Has(kStatistics)) {
    for (const auto& [flag, value] : data.statistics) {
      rule.SetStatistic(flag, value);
    }
  }
  if (data.members.Has(kFlags)) rule.SetFlags(data.flags);
}

// The length of the branch map that the branches of `data` give (one more
// than their highest code), when they give one within the model's allowance
// of sparse entries; else 0. The rule is then made at that length, rather
// than grown branch by branch; beyond the allowance the branches themselves
// fail, at the code that goes beyond it.
std::size_t MapLengthOfBranches(const SplitData& data, const Walk& walk) {
  if (!data.members.Has(kBranches) || data.members.Has(kMap)) return 0;
  std::size_t length = 0;
  for (const int code : data.codes) {
    if (code >= 0) {
      length = std::max(length, static_cast<std::size_t>(code) + 1);
    }
  }
  const std::size_t listed = data.codes.size();
  const std::size_t sparse = length > listed ? length - listed : 0;
  if (walk.sparseMapEntries + sparse > kMaxSparseMapEntries ||
      length > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return 0;
  }
  return length;
}

tree_800::SplitRule BuildNominal(const SplitData& data, const Place& place,
                                 Walk& walk) {
  const Members& members = data.members;
  Reject(members, {kIntervals, kCuts, kTopBranch, kMissingCode}, place, kKeys,
         "a key of ordinal splits, in a nominal split");
  if (members.Has(kBranches) && members.Has(kMap)) {
    Fail(Place(place, "map"), "give one of \"branches\" and \"map\", not both");
  }
  BranchBudget budget(walk,
                      ListedBranches(data, kBranches, data.branchEnds.size()) +
                          (members.Has(kMap) ? data.map.size() : 0));
  std::unique_ptr<tree_800::NSplitRule> rule;
  const std::size_t mapLength = MapLengthOfBranches(data, walk);
  if (mapLength > 0) {
    rule = std::make_unique<tree_800::NSplitRule>(data.predictor,
                                                  static_cast<int>(mapLength));
  } else if (members.Has(kMap)) {
    const Place mapPlace(place, "map");
    rule = std::make_unique<tree_800::NSplitRule>(
        data.predictor, static_cast<int>(data.map.size()));
    for (std::size_t code = 0; code < data.map.size(); ++code) {
      budget.Note(data.map[code], Place(mapPlace, code));
      rule->SetBranchOfCode(static_cast<int>(code), data.map[code]);
    }
  } else {
    rule = std::make_unique<tree_800::NSplitRule>(data.predictor);
  }
  if (members.Has(kBranches)) {
    const Place branchesPlace(place, "branches");
    // Map entries this rule will hold, and codes the file lists for it.
    std::size_t length = 0;
    std::size_t listed = 0;
    std::size_t begin = 0;
    for (std::size_t b = 0; b < data.branchEnds.size(); ++b) {
      const Place branchPlace(branchesPlace, b);
      tree_800::NValueSet set;
      for (std::size_t i = begin; i < data.branchEnds[b]; ++i) {
        const int code = data.codes[i];
        ++listed;
        if (code >= 0) {
          length = std::max(length, static_cast<std::size_t>(code) + 1);
        }
        const std::size_t sparse = length > listed ? length - listed : 0;
        if (walk.sparseMapEntries + sparse > kMaxSparseMapEntries) {
          Fail(Place(branchPlace, i - begin),
               "category code " + std::to_string(code) +
                   " makes the branch maps of the model too large (at most " +
                   std::to_string(kMaxSparseMapEntries) +
                   " entries beyond the codes listed)");
        }
        set.Add(code);
      }
      begin = data.branchEnds[b];
      // A set of codes is refused only when the branch map cannot grow (its
      // length is bounded above): memory ran out.
      if (!rule->AddBranch(set)) throw std::bad_alloc();
    }
    if (length > listed) walk.sparseMapEntries += length - listed;
  }
  SetCommon(data, place, budget, *rule);
  budget.Commit();
  return tree_800::SplitRule(rule.release());
}

std::string IntervalText(const tree_800::OValueSet& set) {
  std::string text = set.IsLowerOpen() ? "(" : "[";
  text += set.HasLower() ? Number(set.GetLower()) : "-inf";
  text += ", ";
  text += set.HasUpper() ? Number(set.GetUpper()) : "inf";
  text += set.IsUpperOpen() ? ")" : "]";
  return text;
}

tree_800::SplitRule BuildOrdinal(const SplitData& data, const Place& place,
                                 Walk& walk) {
  const Members& members = data.members;
  Reject(members, {kBranches, kMap}, place, kKeys,
         "a key of nominal splits, in an ordinal split");
  const bool cutForm = members.Has(kCuts) || members.Has(kTopBranch);
  if (members.Has(kIntervals) && cutForm) {
    Fail(Place(place, members.Has(kCuts) ? "cuts" : "topBranch"),
         "give one of \"intervals\" and \"cuts\"/\"topBranch\", not both");
  }
  BranchBudget budget(walk,
                      ListedBranches(data, kIntervals, data.intervals.size()) +
                          (members.Has(kCuts) ? data.cuts.size() : 0));
  // Built here and kept as a copy: intervals go in through an ordered map
  // that the rule holds on to, and the copy holds the cut points alone, in
  // a list made at its length.
  tree_800::OSplitRule rule(members.Has(kMissingCode)
                                ? data.missingCode
                                : tree_800::SystemMissingValue(),
                            data.predictor);
  if (members.Has(kIntervals)) {
    const Place intervalsPlace(place, "intervals");
    for (std::size_t i = 0; i < data.intervals.size(); ++i) {
      if (!rule.AddBranch(data.intervals[i])) {
        Fail(Place(intervalsPlace, i),
             "the interval " + IntervalText(data.intervals[i]) +
                 " does not fit the intervals before it");
      }
    }
  }
  if (members.Has(kCuts)) {
    const Place cutsPlace(place, "cuts");
    for (std::size_t i = 0; i < data.cuts.size(); ++i) {
      const Place cutPlace(cutsPlace, i);
      budget.Note(data.cuts[i].branch, Place(cutPlace, "branch"));
      rule.AppendCutPoint(data.cuts[i]);
    }
  }
  if (cutForm) {
    const int top = members.Has(kTopBranch) ? data.topBranch : -1;
    budget.Note(top, Place(place, "topBranch"));
    rule.SetTopBranch(top);
  }
  SetCommon(data, place, budget, rule);
  budget.Commit();
  return tree_800::SplitRule(new tree_800::OSplitRule(rule));
}

}  // namespace

void PredictorIndexes::FailIndex(int index, const std::string& place) const {
  throw LoadError(place + ": " + std::to_string(index) +
                  " is not a predictor index (the model has " +
                  CountOf(*count_, "predictor", "predictors") + ")");
}

void PredictorIndexes::Check(int index, const Place& place) {
  if (count_) {
    if (index < 0 || static_cast<std::size_t>(index) >= *count_) {
      FailIndex(index, place.Spell());
    }
    return;
  }
  // Only an index above all before it, or the first negative one, can be
  // the first out of range; after a negative one none can.
  if (negative_) return;
  if (index < 0) {
    negative_ = true;
  } else if (index > highest_) {
    highest_ = index;
  } else {
    return;
  }
  noted_.push_back(Noted{index, place.Spell()});
}

void PredictorIndexes::SetCount(std::size_t predictors) {
  count_ = predictors;
  for (const Noted& noted : noted_) {
    if (noted.index < 0 ||
        static_cast<std::size_t>(noted.index) >= predictors) {
      FailIndex(noted.index, noted.place);
    }
  }
  noted_.clear();
}

void SplitData::Clear() {
  members = Members();
  predictor = 0;
  type.clear();
  codes.clear();
  branchEnds.clear();
  map.clear();
  intervals.clear();
  cuts.clear();
  topBranch = -1;
  missingCode = 0;
  missingBranch = -1;
  statistics.clear();
  flags = 0;
}

tree_800::SplitRule ReadSplit(JsonReader& in, const Place& place, Walk& walk) {
  SplitData& data = walk.split;
  ReadSplitData(in, place, data);
  Require(data.members, kPredictor, place, kKeys);
  walk.predictors->Check(data.predictor, Place(place, "predictor"));
  Require(data.members, kType, place, kKeys);
  if (data.type == "nominal") return BuildNominal(data, place, walk);
  if (data.type == "ordinal") return BuildOrdinal(data, place, walk);
  Fail(Place(place, "type"), "expected \"nominal\" or \"ordinal\", found " +
                                 QuoteJsonString(data.type));
}

}  // namespace host::loader
