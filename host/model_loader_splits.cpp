// The reader of SPLITs: nominal rules from branches or a map, ordinal ones
// from intervals or cuts, and the fields all rules share. Branch numbers
// and category codes beyond what a file lists are held to allowances, since
// the writers visit every branch and map entry a rule reaches.
#include "host/model_loader_splits.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>

#include "tree/n_split_rule.h"
#include "tree/o_split_rule.h"
#include "tree/value_set.h"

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

// The branch numbers given for one rule, held against the model's allowance
// of branches beyond the entries that list them.
class BranchBudget {
 public:
  // `listed`: the entries of the rule that may each claim a branch.
  BranchBudget(Walk& walk, std::size_t listed)
      : walk_(walk), listed_(static_cast<std::int64_t>(listed)) {}
  BranchBudget(const BranchBudget&) = delete;
  BranchBudget& operator=(const BranchBudget&) = delete;

  // Notes branch number `branch`, read at `place`; fails when it takes the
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

// The entries of a split that may claim a branch: those of its branch form
// plus a top and a missing-value branch.
std::size_t ListedBranches(const Object& object,
                           std::initializer_list<const char*> keys) {
  std::size_t listed = 2;
  for (const char* key : keys) {
    const Json* entries = object.Find(key);
    if (entries != nullptr && entries->is_array()) listed += entries->size();
  }
  return listed;
}

int StatisticFlag(const Json& value, const Place& place) {
  if (!value.is_string()) return ReadInt(value, place);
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
  const std::string& name = value.get_ref<const std::string&>();
  for (const auto& [known, flag] : kNames) {
    if (name == known) return flag;
  }
  Fail(place, "unknown statistic " + QuoteString(value));
}

// The fields every split shares, stored after the branches.
void ReadSplitCommon(const Object& object, BranchBudget& budget,
                     tree_800::SplitRuleImp& rule) {
  const Place& place = object.place();
  if (const Json* branch = object.Find("missingBranch")) {
    const Place branchPlace(place, "missingBranch");
    const int missing = ReadInt(*branch, branchPlace);
    budget.Note(missing, branchPlace);
    rule.SetMissingBranch(missing);
  }
  if (const Json* statistics = object.Find("statistics")) {
    const Place statisticsPlace(place, "statistics");
    ExpectArray(*statistics, statisticsPlace);
    for (std::size_t i = 0; i < statistics->size(); ++i) {
      const Place pairPlace(statisticsPlace, i);
      const Json& pair = ExpectTuple((*statistics)[i], pairPlace, 2);
      const int flag = StatisticFlag(pair[0], Place(pairPlace, std::size_t{0}));
      rule.SetStatistic(flag,
                        ReadNumber(pair[1], Place(pairPlace, std::size_t{1})));
    }
  }
  if (const Json* flags = object.Find("flags")) {
    rule.SetFlags(ReadInt(*flags, Place(place, "flags")));
  }
}

tree_800::SplitRule ReadNominalSplit(const Object& object, int predictor,
                                     Walk& walk) {
  const Place& place = object.place();
  RejectKeys(object, {"intervals", "cuts", "topBranch", "missingCode"},
             "a key of ordinal splits, in a nominal split");
  const Json* branches = object.Find("branches");
  const Json* map = object.Find("map");
  if (branches != nullptr && map != nullptr) {
    Fail(Place(place, "map"), "give one of \"branches\" and \"map\", not both");
  }
  BranchBudget budget(walk, ListedBranches(object, {"branches", "map"}));
  std::unique_ptr<tree_800::NSplitRule> rule;
  if (map != nullptr) {
    const Place mapPlace(place, "map");
    ExpectArray(*map, mapPlace);
    rule = std::make_unique<tree_800::NSplitRule>(
        predictor, static_cast<int>(map->size()));
    for (std::size_t code = 0; code < map->size(); ++code) {
      const Place entryPlace(mapPlace, code);
      const int branch = ReadInt((*map)[code], entryPlace);
      budget.Note(branch, entryPlace);
      rule->SetBranchOfCode(static_cast<int>(code), branch);
    }
  } else {
    rule = std::make_unique<tree_800::NSplitRule>(predictor);
  }
  if (branches != nullptr) {
    const Place branchesPlace(place, "branches");
    ExpectArray(*branches, branchesPlace);
    // Map entries this rule will hold, and codes the file lists for it.
    std::size_t length = 0;
    std::size_t listed = 0;
    for (std::size_t b = 0; b < branches->size(); ++b) {
      const Place branchPlace(branchesPlace, b);
      const Json& codes = ExpectArray((*branches)[b], branchPlace);
      tree_800::NValueSet set;
      for (std::size_t i = 0; i < codes.size(); ++i) {
        const Place codePlace(branchPlace, i);
        const int code = ReadInt(codes[i], codePlace);
        ++listed;
        if (code >= 0)
          length = std::max(length, static_cast<std::size_t>(code) + 1);
        const std::size_t sparse = length > listed ? length - listed : 0;
        if (walk.sparseMapEntries + sparse > kMaxSparseMapEntries) {
          Fail(codePlace, "category code " + std::to_string(code) +
                              " makes the branch maps of the model too large "
                              "(at most " +
                              std::to_string(kMaxSparseMapEntries) +
                              " entries beyond the codes listed)");
        }
        set.Add(code);
      }
      if (!rule->AddBranch(set)) Fail(branchPlace, "branch could not be added");
    }
    if (length > listed) walk.sparseMapEntries += length - listed;
  }
  ReadSplitCommon(object, budget, *rule);
  budget.Commit();
  return tree_800::SplitRule(*rule);
}

std::string IntervalText(const tree_800::OValueSet& set) {
  std::string text = set.IsLowerOpen() ? "(" : "[";
  text += set.HasLower() ? Number(set.GetLower()) : "-inf";
  text += ", ";
  text += set.HasUpper() ? Number(set.GetUpper()) : "inf";
  text += set.IsUpperOpen() ? ")" : "]";
  return text;
}

tree_800::OValueSet ReadInterval(const Json& value, const Place& place) {
  const Object object(value, place,
                      {"lower", "upper", "lowerOpen", "upperOpen"});
  tree_800::OValueSet set;
  if (const Json* lower = object.Find("lower")) {
    set.SetLower(ReadNumber(*lower, Place(place, "lower")));
  }
  if (const Json* upper = object.Find("upper")) {
    set.SetUpper(ReadNumber(*upper, Place(place, "upper")));
  }
  set.SetLowerOpen(ReadBoolOr(object, "lowerOpen", true));
  set.SetUpperOpen(ReadBoolOr(object, "upperOpen", false));
  return set;
}

tree_800::SplitRule ReadOrdinalSplit(const Object& object, int predictor,
                                     Walk& walk) {
  const Place& place = object.place();
  RejectKeys(object, {"branches", "map"},
             "a key of nominal splits, in an ordinal split");
  const Json* intervals = object.Find("intervals");
  const bool cutForm =
      object.Find("cuts") != nullptr || object.Find("topBranch") != nullptr;
  if (intervals != nullptr && cutForm) {
    const char* key = object.Find("cuts") != nullptr ? "cuts" : "topBranch";
    Fail(Place(place, key),
         "give one of \"intervals\" and \"cuts\"/\"topBranch\", not both");
  }
  BranchBudget budget(walk, ListedBranches(object, {"intervals", "cuts"}));
  tree_800::OSplitRule rule(
      ReadNumberOr(object, "missingCode", tree_800::SystemMissingValue()),
      predictor);
  if (intervals != nullptr) {
    const Place intervalsPlace(place, "intervals");
    ExpectArray(*intervals, intervalsPlace);
    for (std::size_t i = 0; i < intervals->size(); ++i) {
      const Place intervalPlace(intervalsPlace, i);
      const tree_800::OValueSet set =
          ReadInterval((*intervals)[i], intervalPlace);
      if (!rule.AddBranch(set)) {
        Fail(intervalPlace, "the interval " + IntervalText(set) +
                                " does not fit the intervals before it");
      }
    }
  }
  if (const Json* cuts = object.Find("cuts")) {
    const Place cutsPlace(place, "cuts");
    ExpectArray(*cuts, cutsPlace);
    for (std::size_t i = 0; i < cuts->size(); ++i) {
      const Place cutPlace(cutsPlace, i);
      const Object cut((*cuts)[i], cutPlace, {"value", "branch", "upperOpen"});
      tree_800::CutPoint point;
      point.value = ReadNumber(cut.Require("value"), Place(cutPlace, "value"));
      point.branch = ReadIntOr(cut, "branch", -1);
      budget.Note(point.branch, Place(cutPlace, "branch"));
      point.upperOpen = ReadBoolOr(cut, "upperOpen", false);
      rule.AppendCutPoint(point);
    }
  }
  if (cutForm) {
    const int top = ReadIntOr(object, "topBranch", -1);
    budget.Note(top, Place(place, "topBranch"));
    rule.SetTopBranch(top);
  }
  ReadSplitCommon(object, budget, rule);
  budget.Commit();
  return tree_800::SplitRule(rule);
}

}  // namespace

void Warn(Walk& walk, const Place& place, std::vector<std::string>& texts) {
  for (std::string& text : texts) {
    ModelWarnings& warnings = *walk.warnings;
    ++warnings.count;
    if (warnings.listed.size() < ModelWarnings::kMaxListedWarnings) {
      warnings.listed.push_back(ModelWarning{place.Spell(), std::move(text)});
    }
  }
  texts.clear();
}

tree_800::SplitRule ReadSplit(const Json& value, const Place& place,
                              Walk& walk) {
  const Object object(
      value, place,
      {"predictor", "type", "branches", "map", "intervals", "cuts", "topBranch",
       "missingCode", "missingBranch", "statistics", "flags"});
  const int predictor = ReadPredictor(
      object.Require("predictor"), Place(place, "predictor"), walk.predictors);
  const Place typePlace(place, "type");
  const std::string& type = ReadString(object.Require("type"), typePlace);
  if (type == "nominal") return ReadNominalSplit(object, predictor, walk);
  if (type == "ordinal") return ReadOrdinalSplit(object, predictor, walk);
  Fail(typePlace, "expected \"nominal\" or \"ordinal\", found " +
                      QuoteString(object.Require("type")));
}

}  // namespace host::loader
