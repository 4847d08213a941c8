// The model checks of the tree behind the loader's warnings, and their
// report lines. Each check reads the loaded objects as the writers will, so
// a warning says what the documents will show; where the PMML 4.3 schema
// refuses what they show, the warning says so.
#include "treeout/loader/model_warnings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "loader/message_text.h"
#include "loader/model_field_checks.h"
#include "treeout/common/number_text.h"
#include "treeout/loader/model_loader.h"
#include "treeout/metadata/encoder.h"
#include "treeout/metadata/encoding_set.h"
#include "treeout/metadata/encoding_sets.h"
#include "treeout/metadata/enums.h"
#include "treeout/metadata/model_metadata.h"
#include "treeout/metadata/variable.h"
#include "treeout/tree/alg_settings.h"
#include "treeout/tree/core_settings.h"
#include "treeout/tree/n_split_rule.h"
#include "treeout/tree/o_split_rule.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/tree_model.h"
#include "treeout/tree/value_set.h"
#include "treeout/tree/variable_settings.h"

namespace host {

namespace {

// Turns properties of a loaded tree's splits and node statistics into warning texts about the
// documents to be written. For a split rule, CheckSplit leads: it stops at a body whose type
// clashes with the predictor's choice, and otherwise hands the rule to the checks of branch
// conditions, cuts, written values and decoding. The checks of primary splits and statistics stand
// apart and are called directly. Texts are appended to vectors the caller passes in, and
// FormatWarnings later makes report lines of collected warnings. The object keeps the target's
// codes from construction on and fills per-predictor caches as rules pass through, so one object
// should serve a whole tree.
constexpr int kNominalChoice = 0;
constexpr int kOrdinalChoice = 1;

// What a warning adds when the PMML 4.3 schema refuses what it describes.
constexpr char kInvalid[] = "; the PMML document will not be valid";

// Any value other than 0 and 1 reads as "scale", including the 2 that ModelChecks::Choice returns
// when there is no entry for the predictor.
const char* ChoiceName(int choice) {
  if (choice == kNominalChoice) return "nominal";
  if (choice == kOrdinalChoice) return "ordinal";
  return "scale";
}

// The type test has to come first: an identity encoder holds no decode entries, so FindEntry would
// return null for each code and the code would wrongly count as undecoded.
bool DecodesToNothing(const mdt_800::Encoder& encoder, double code) {
  // An identity encoder makes a set of every code; others look theirs up,
  // without a copy.
  if (dynamic_cast<const mdt_800::IdentityEncoder*>(&encoder) != nullptr)
    return false;
  // A missing entry and an entry with an empty set list count alike. A NaN code finds no entry, so
  // it decodes to nothing too.
  const mdt_800::DecodeEntry* entry = encoder.FindEntry(code);
  return entry == nullptr || entry->sets.GetEncodingSetList().empty();
}

// The interval of cut k of `cuts`, or above the last cut for k equal to
// their number, as the documents show it: "(5, 3]".
std::string CutInterval(const std::vector<tree_800::CutPoint>& cuts,
                        std::size_t k) {
  // Characters, not one-character strings: GCC 12 warns wrongly of an
  // overlap in assigning those.
  std::string text(1, k > 0 && cuts[k - 1].upperOpen ? '[' : '(');
  // An open upper end leaves the cut's value to the next interval, which is why the bracket at the
  // start comes from the cut before. Cuts 2 (upperOpen) and 7 (not) give "(-inf, 2)", "[2, 7]" and
  // "(7, inf)" for k = 0, 1 and 2.
  text += k == 0 ? std::string("-inf")
                 : KnTree_800::NumberToText(cuts[k - 1].value);
  text += ", ";
  // Must return before cuts[k] is read, since k equal to the size stands for the range above the
  // last cut.
  if (k == cuts.size()) return text + "inf)";
  text += KnTree_800::NumberToText(cuts[k].value);
  text += cuts[k].upperOpen ? ')' : ']';
  return text;
}

// True when the interval of cut k, which starts at cut k - 1, holds no
// value: the cut does not follow the one before in ascending order.
bool IsEmptyInterval(const tree_800::CutPoint& before,
                     const tree_800::CutPoint& cut) {
  // A NaN on either side makes both comparisons false, so such an interval is not called empty.
  if (cut.value < before.value) return true;
  // Equal ends hold their value only when both include it.
  return cut.value == before.value && !(before.upperOpen && !cut.upperOpen);
}

}  // namespace

// The list may hold fewer warnings than were counted. With 25 counted and 20 listed, the result is
// 20 lines and a last one for the other 5; with none counted or listed it is empty.
std::vector<std::string> FormatWarnings(const ModelWarnings& warnings,
                                        std::string_view source) {
  std::vector<std::string> lines;
  const std::string name = SourceName(source);
  for (const ModelWarning& warning : warnings.listed) {
    lines.push_back(name + ": " + warning.place + ": warning: " + warning.text);
  }
  // The comparison also keeps the unsigned subtraction below from wrapping around.
  if (warnings.count > warnings.listed.size()) {
    const std::size_t more = warnings.count - warnings.listed.size();
    lines.push_back(name + ": and " +
                    CountOf(more, "more warning", "more warnings"));
  }
  return lines;
}

// The metadata must have a target variable, because its encoder is asked for without a test.
ModelChecks::ModelChecks(const mdt_800::ModelMetadata& metadata,
                         const tree_800::AlgSettings& settings,
                         bool classification)
    : metadata_(metadata),
      settings_(settings),
      classification_(classification) {
  // The cast gives null both for a target without an encoder and for an encoder of another type.
  // targetCodes_ then stays empty, which makes CheckCls return at once.
  const auto* encoder = dynamic_cast<const mdt_800::MapEncoder*>(
      metadata.GetTargetVariable()->GetEncoding());
  if (encoder != nullptr) {
    targetCodes_.insert(encoder->EncodedValues().begin(),
                        encoder->EncodedValues().end());
  }
}

// Falls back to 2, a scale predictor, when there are no core settings or the predictor lies past
// their entries. The index is compared with the upper bound alone, so it must not be negative.
int ModelChecks::Choice(int predictor) const {
  const tree_800::CoreSettings* core = settings_.GetCoreSettings();
  const tree_800::VariableSettings* entry =
      core != nullptr && predictor < core->GetVariableSettingsCount()
          ? core->GetVariableSettings(predictor)
          : nullptr;
  return entry != nullptr ? entry->GetChoice() : 2;
}

// The index is not checked, so callers must pass one within the predictors; a negative one would
// become a huge unsigned index.
const mdt_800::Variable& ModelChecks::Predictor(int predictor) const {
  return metadata_.GetPredictors()[static_cast<std::size_t>(predictor)];
}

// Statements about the rule as a whole go to `texts`, findings tied to one cut go to `parts` with
// the index of that cut. Passing 0 for `children` leaves out the check of branch conditions and
// the remark on validity.
void ModelChecks::CheckSplit(const tree_800::SplitRule& rule,
                             std::size_t children,
                             std::vector<std::string>& texts,
                             std::vector<SplitFinding>& parts) {
  const tree_800::SplitRuleImp* body = rule.GetImp();
  if (body == nullptr) return;
  const int predictor = rule.GetVariable();
  const int choice = Choice(predictor);
  const mdt_800::Variable& field = Predictor(predictor);
  const bool ordinal = body->IsOrdinal();
  // The writers pick the split element by the choice, and find no branch
  // of the other type to fill it with.
  if (ordinal == (choice == kNominalChoice)) {
    texts.push_back(std::string(ordinal ? "an ordinal" : "a nominal") +
                    " split on predictor " + QuoteJsonString(field.GetName()) +
                    ", whose choice in settings.choices is " +
                    std::to_string(choice) + " (" + ChoiceName(choice) +
                    "), so the documents show an empty split" +
                    (children > 0 ? std::string(kInvalid) +
                                        ": its branch conditions have no "
                                        "booleanOperator"
                                  : std::string()));
    // The other checks describe values the documents show, and an empty split shows none, so they
    // would mislead here.
    return;
  }
  if (children > 0) CheckConditions(rule, children, texts);
  if (const auto* scale = dynamic_cast<const tree_800::OSplitRule*>(body)) {
    CheckCuts(*scale, parts);
  }
  const mdt_800::Encoder* encoder = field.GetEncoding();
  // Without an encoder, or with an identity one, codes reach the documents as plain numbers, so
  // their number texts are what must be checked. An identity encoder also enters CheckDecoding
  // below, but DecodesToNothing answers false for it, so nothing is reported twice.
  if (encoder == nullptr ||
      dynamic_cast<const mdt_800::IdentityEncoder*>(encoder) != nullptr) {
    CheckCodeValues(*body, predictor, choice, texts);
  }
  if (encoder != nullptr) {
    CheckDecoding(*body, predictor, *encoder, field, texts);
  }
}

void ModelChecks::CheckConditions(const tree_800::SplitRule& rule,
                                  std::size_t children,
                                  std::vector<std::string>& texts) const {
  // A branch without values that takes no missing values gets a condition
  // of one predicate, "False", where the schema wants two.
  const long long missing = rule.GetMissingBranch();
  // Which branches have values: in one word for the usual few children.
  constexpr std::size_t kWordBranches = 64;
  // Bit b stands for branch b. A shift by 64 or more is undefined for this type, so more than 64
  // children switch both lambdas to the vector, which is left empty otherwise.
  std::uint64_t word = 0;
  std::vector<bool> many(children > kWordBranches ? children : 0, false);
  const auto mark = [&](std::size_t b) {
    if (children > kWordBranches) {
      many[b] = true;
    } else {
      word |= std::uint64_t{1} << b;
    }
  };
  const auto marked = [&](std::size_t b) {
    return children > kWordBranches ? static_cast<bool>(many[b])
                                    : (word >> b & 1u) != 0;
  };
  const tree_800::SplitRuleImp* body = rule.GetImp();
  // The rules of the file tell which branches have value sets without
  // making the sets; NSplitRule and OSplitRule answer as GetValueSet does.
  if (const auto* nominal = dynamic_cast<const tree_800::NSplitRule*>(body)) {
    // Codes with a negative branch go nowhere and leave no mark; the upper bound keeps mark()
    // within its storage. For 3 children, the map {0, 2, -1, 2} marks branches 0 and 2, so branch
    // 1 is reported unless it takes the missing values.
    for (const int branch : nominal->GetBranchMap()) {
      if (branch >= 0 && static_cast<std::size_t>(branch) < children) {
        mark(static_cast<std::size_t>(branch));
      }
    }
  } else if (const auto* scale =
                 dynamic_cast<const tree_800::OSplitRule*>(body)) {
    // Only a rule whose top branch and cut points are all assigned has
    // value sets.
    const std::vector<tree_800::CutPoint>& cuts = scale->GetCutPoints();
    const int top = scale->GetTopBranch();
    const bool complete =
        top >= 0 && std::all_of(cuts.begin(), cuts.end(),
                                [](const tree_800::CutPoint& cut) {
                                  return cut.branch >= 0;
                                });
    // For an incomplete rule nothing is marked, so all children but the missing-value branch count
    // as having no values.
    if (complete) {
      // The top branch is known to be non-negative here, as are the branches of the cuts, so the
      // casts cannot wrap.
      if (static_cast<std::size_t>(top) < children) {
        mark(static_cast<std::size_t>(top));
      }
      for (const tree_800::CutPoint& cut : cuts) {
        if (static_cast<std::size_t>(cut.branch) < children) {
          mark(static_cast<std::size_t>(cut.branch));
        }
      }
    }
  } else {
    // Other rule types are asked for the set itself. The unique_ptr owns the result and frees it
    // at the end of the round; a null result means the branch has no values.
    for (std::size_t b = 0; b < children; ++b) {
      const std::unique_ptr<tree_800::ValueSet> set(
          rule.GetValueSet(static_cast<int>(b)));
      if (set != nullptr) mark(b);
    }
  }
  std::size_t empty = 0;
  std::size_t first = 0;
  for (std::size_t b = 0; b < children; ++b) {
    // A missing branch of -1 equals no b, so in that case no branch is excused.
    if (marked(b) || static_cast<long long>(b) == missing) continue;
    // Counts all empty branches but remembers the first alone, so a rule yields one text however
    // many there are.
    if (empty++ == 0) first = b;
  }
  if (empty == 1) {
    texts.push_back("branch " + std::to_string(first) +
                    " has no values and takes no missing values, so the PMML "
                    "condition of child " +
                    std::to_string(first) + " holds only \"False\"" + kInvalid);
  } else if (empty > 1) {
    texts.push_back(CountOf(empty, "branch", "branches") +
                    " have no values and take no missing values (the first: " +
                    std::to_string(first) +
                    "), so the PMML conditions of those children hold only "
                    "\"False\"" +
                    kInvalid);
  }
}

// Makes at most two findings for a rule: one for cuts out of order, one for branches given more
// than one range. Each is placed at the first cut it concerns and carries the total when there are
// more.
void ModelChecks::CheckCuts(const tree_800::OSplitRule& rule,
                            std::vector<SplitFinding>& parts) const {
  const std::vector<tree_800::CutPoint>& cuts = rule.GetCutPoints();
  std::size_t disordered = 0;
  std::size_t first = 0;
  // Compares neighbours only. Closed cuts 5, 3, 4 give one finding, at index 1 for "(5, 3]"; the 4
  // is in order after the 3. Starting at 1 also makes cuts[first - 1] valid in the text below.
  for (std::size_t k = 1; k < cuts.size(); ++k) {
    if (!IsEmptyInterval(cuts[k - 1], cuts[k])) continue;
    if (disordered++ == 0) first = k;
  }
  if (disordered > 0) {
    parts.push_back(SplitFinding{
        "cuts", first,
        "cut value " + KnTree_800::NumberToText(cuts[first].value) +
            " does not follow the cut value " +
            KnTree_800::NumberToText(cuts[first - 1].value) +
            " before it in ascending order, so the documents show the "
            "interval " +
            CutInterval(cuts, first) + ", which holds no value" +
            (disordered > 1
                 ? " (" + CountOf(disordered, "cut", "cuts") + " in all)"
                 : std::string())});
  }
  // The value set of a branch is one interval: the top one for the top
  // branch, else that of the branch's first cut. A branch given more shows
  // only that one.
  const int top = rule.GetTopBranch();
  // Many cuts are looked up by branch instead of one after the other.
  constexpr std::size_t kLinearCuts = 16;
  // Branch and the index of the cut whose interval the documents show for
  // it (the number of cuts for the top interval); rules have few cuts, so
  // the list sits on the stack: one entry per cut and one for the top.
  std::array<std::pair<int, std::size_t>, kLinearCuts + 1> shown;
  // The array's entries are not set beforehand, so reads must stay below this count.
  std::size_t shownCount = 0;
  std::unordered_map<int, std::size_t> shownByBranch;
  const auto find = [&](int branch) -> const std::size_t* {
    // find and add must choose by the same test, or an entry stored in one container would be
    // looked for in the other.
    if (cuts.size() > kLinearCuts) {
      const auto it = shownByBranch.find(branch);
      return it != shownByBranch.end() ? &it->second : nullptr;
    }
    for (std::size_t i = 0; i < shownCount; ++i) {
      if (shown[i].first == branch) return &shown[i].second;
    }
    return nullptr;
  };
  const auto add = [&](int branch, std::size_t k) {
    if (cuts.size() > kLinearCuts) {
      shownByBranch.emplace(branch, k);
    } else {
      // Cannot overflow: this path has at most 16 cuts, each added at most once, and the top
      // interval takes the seventeenth place.
      shown[shownCount++] = {branch, k};
    }
  };
  // Goes in before the cuts, so that the top interval is the one taken as shown when a cut names
  // the same branch. An unassigned top branch is negative and stays out.
  if (top >= 0) add(top, cuts.size());
  std::size_t repeats = 0;
  SplitFinding repeat;
  for (std::size_t k = 0; k < cuts.size(); ++k) {
    const int branch = cuts[k].branch;
    // An interval that holds no value takes no records to lose.
    if (branch < 0 || (k > 0 && IsEmptyInterval(cuts[k - 1], cuts[k]))) {
      continue;
    }
    // With cuts for branches 0, 1, 0 and top branch 2, the third cut finds branch 0 already held
    // by cut 0, and its range is the one reported. The pointer is used before anything more is
    // added to the container.
    const std::size_t* found = find(branch);
    if (found == nullptr) {
      add(branch, k);
      continue;
    }
    // Later repeats are still counted for the closing remark, but the text is built for the first
    // one alone.
    if (repeats++ > 0) continue;
    const std::size_t other = *found;
    repeat = SplitFinding{
        "cuts", k,
        "branch " + std::to_string(branch) + " is given another range here, " +
            CutInterval(cuts, k) + ", besides " + CutInterval(cuts, other) +
            (other == cuts.size() ? std::string(" above the last cut")
                                  : " of cuts[" + std::to_string(other) + "]") +
            ", which the documents show for it, so in the PMML document the "
            "records of this range reach no child"};
  }
  if (repeats > 0) {
    if (repeats > 1) {
      repeat.text += " (" + std::to_string(repeats) + " such ranges)";
    }
    parts.push_back(std::move(repeat));
  }
}

// Collects, once per predictor, the texts under which its user-missing values are written.
// CheckCodeValues compares number texts with them.
const std::set<std::string>& ModelChecks::MissingTexts(int predictor) {
  // The empty set is inserted before the encoder is looked at, so a predictor without missing
  // values is remembered as well and not examined again.
  const auto [it, fresh] = missingTexts_.try_emplace(predictor);
  if (!fresh) return it->second;
  const mdt_800::Encoder* encoder = Predictor(predictor).GetEncoding();
  const mdt_800::MissingValues* missing =
      encoder != nullptr ? encoder->GetMissingValues() : nullptr;
  if (missing != nullptr) {
    for (const mdt_800::Variant& value :
         missing->GetEncodingSets().GetAllValues()) {
      if (!value.IsEmpty()) it->second.insert(WrittenValue(value));
    }
  }
  return it->second;
}

// Looks at values as the texts they are written as, in three ways: whether they suit the field's
// PMML type, whether two different numbers share a text, and whether a text is also a user-missing
// value. The last two matter only where the DataField lists values.
void ModelChecks::CheckCodeValues(const tree_800::SplitRuleImp& body,
                                  int predictor, int choice,
                                  std::vector<std::string>& texts) {
  const mdt_800::Variable& field = Predictor(predictor);
  const auto* nominal = dynamic_cast<const tree_800::NSplitRule*>(&body);
  const auto* scale = dynamic_cast<const tree_800::OSplitRule*>(&body);
  // The values the documents write for the rule: its category codes, or
  // its cut values.
  const char* kind = nominal != nullptr ? "category code" : "cut value";
  // Category codes are the positions in the branch map, and those without a branch are passed
  // over: {1, -1, 0} visits 0 and 2. Cut values are visited whatever their branch. A body of
  // neither type visits nothing.
  const auto forEachValue = [&](auto visit) {
    if (nominal != nullptr) {
      const std::vector<int>& map = nominal->GetBranchMap();
      for (std::size_t code = 0; code < map.size(); ++code) {
        if (map[code] >= 0) visit(static_cast<double>(code));
      }
    } else if (scale != nullptr) {
      for (const tree_800::CutPoint& cut : scale->GetCutPoints()) {
        visit(cut.value);
      }
    }
  };
  const std::string_view dataType = PmmlDataType(field);
  std::size_t misfits = 0;
  double misfit = 0;
  forEachValue([&](double value) {
    // The counter moves only when the value does not fit, since && stops before it otherwise; its
    // old value of 0 picks out the first misfit.
    if (!NumberFitsDataType(dataType, value) && misfits++ == 0) misfit = value;
  });
  if (misfits > 0) {
    const std::string text = KnTree_800::NumberToText(misfit);
    texts.push_back(
        std::string(kind) + " " + text + " is written \"" + text +
        "\", which is not of the PMML dataType \"" + std::string(dataType) +
        "\" of predictor " + QuoteJsonString(field.GetName()) +
        ", so the PMML document compares the field with no value of its type" +
        (misfits > 1 ? " (" + CountOf(misfits, "value", "values") + " in all)"
                     : std::string()));
  }

  // The values of a categorical predictor treated as such are the Values
  // its DataField lists: the category index holds distinct numbers, and
  // the DataField writes each one's number text.
  const int level = field.GetMeasurementLevel();
  // Both the measurement level and the choice must be categorical; a nominal field treated as
  // scale is not checked further.
  const bool listed =
      (level == global_800::kNominal || level == global_800::kOrdinal) &&
      (choice == kNominalChoice || choice == kOrdinalChoice);
  if (!listed) return;
  const std::set<std::string>& missing = MissingTexts(predictor);
  // Category codes are whole int32 numbers, each written alone; cut values
  // may be written alike.
  if (scale == nullptr && missing.empty()) return;
  // Kept per predictor across calls, so a cut is compared with those of rules checked earlier as
  // well as with those of this rule.
  std::map<std::string, double>& known = listedCodes_[predictor];
  bool repeated = false;
  bool both = false;
  forEachValue([&](double value) {
    // NaN differs even from itself, so a second one would look like another number with the same
    // text.
    if (std::isnan(value)) return;
    const std::string text = KnTree_800::NumberToText(value);
    if (scale != nullptr) {
      const auto [it, fresh] = known.emplace(text, value);
      // The same number met again is no clash; two different doubles with one text are. The first
      // number stays in the map, and the loop goes on after a report so that the remaining cuts
      // are still recorded for later rules.
      if (!fresh && it->second != value && !repeated) {
        repeated = true;
        texts.push_back(std::string(kind) + " " + ExactNumberText(value) +
                        " is written \"" + text + "\", as " +
                        ExactNumberText(it->second) + " of predictor " +
                        QuoteJsonString(field.GetName()) +
                        " is, so its PMML DataField lists the Value \"" + text +
                        "\" twice");
      }
    }
    // Reported once per call, for the first value that is also a missing one.
    if (!both && missing.count(text) != 0) {
      both = true;
      texts.push_back(std::string(kind) + " " + text +
                      " is also a user-missing value of predictor " +
                      QuoteJsonString(field.GetName()) +
                      ", so its PMML DataField lists the Value \"" + text +
                      "\" both as valid and as missing");
    }
  });
}

// Remembers the answer per predictor and code, so codes that recur in many splits are looked up
// once. The cache is not keyed by encoder, so `encoder` must be the predictor's own.
bool ModelChecks::CodeDecodesToNothing(int predictor,
                                       const mdt_800::Encoder& encoder,
                                       std::size_t code) {
  std::vector<signed char>& known = decodesToNothing_[predictor];
  // -1 marks a code not yet asked about, 0 one that decodes, 1 one that does not. Asking for code
  // 4 first grows the list to 5 entries, the other four staying at -1.
  if (code >= known.size()) known.resize(code + 1, -1);
  if (known[code] < 0) {
    known[code] = DecodesToNothing(encoder, static_cast<double>(code)) ? 1 : 0;
  }
  return known[code] == 1;
}

// Reports values the encoder turns into nothing: one text per rule, which names the value when
// there is one and gives the number and the first when there are more.
void ModelChecks::CheckDecoding(const tree_800::SplitRuleImp& body,
                                int predictor, const mdt_800::Encoder& encoder,
                                const mdt_800::Variable& field,
                                std::vector<std::string>& texts) {
  // A lambda, so the name is quoted only when a text is really built.
  const auto name = [&] { return QuoteJsonString(field.GetName()); };
  if (const auto* nominal = dynamic_cast<const tree_800::NSplitRule*>(&body)) {
    const std::vector<int>& map = nominal->GetBranchMap();
    std::size_t undecoded = 0;
    std::size_t firstCode = 0;
    for (std::size_t code = 0; code < map.size(); ++code) {
      // The branch is tested first, so a code that goes to no branch costs no lookup and no cache
      // entry.
      if (map[code] < 0 || !CodeDecodesToNothing(predictor, encoder, code)) {
        continue;
      }
      if (undecoded++ == 0) firstCode = code;
    }
    if (undecoded == 1) {
      texts.push_back("category code " + std::to_string(firstCode) +
                      " in branch " + std::to_string(map[firstCode]) +
                      " decodes to nothing in the encoder of predictor " +
                      name() + ", so the documents show an empty value for it");
    } else if (undecoded > 1) {
      texts.push_back(std::to_string(undecoded) +
                      " category codes decode to nothing in the encoder of "
                      "predictor " +
                      name() + " (the first: " + std::to_string(firstCode) +
                      " in branch " + std::to_string(map[firstCode]) +
                      "), so the documents show empty values for them");
    }
    return;
  }
  // Cut values are doubles and may be fractional or negative, so they cannot index the cache of
  // codes and are looked up directly.
  if (const auto* scale = dynamic_cast<const tree_800::OSplitRule*>(&body)) {
    std::size_t undecoded = 0;
    double first = 0.0;
    for (const tree_800::CutPoint& cut : scale->GetCutPoints()) {
      if (!DecodesToNothing(encoder, cut.value)) continue;
      if (undecoded++ == 0) first = cut.value;
    }
    if (undecoded == 1) {
      texts.push_back("cut value " + KnTree_800::NumberToText(first) +
                      " decodes to nothing in the encoder of predictor " +
                      name() +
                      ", so the documents show an empty value where the "
                      "number belongs; an \"identity\" encoder writes it as "
                      "a number");
    } else if (undecoded > 1) {
      texts.push_back(std::to_string(undecoded) +
                      " cut values decode to nothing in the encoder of "
                      "predictor " +
                      name() +
                      " (the first: " + KnTree_800::NumberToText(first) +
                      "), so the documents show empty values where the "
                      "numbers belong; an \"identity\" encoder writes them "
                      "as numbers");
    }
  }
}

// Gives at most one text for a split: a bad missing-value branch is reported first and ends the
// check, otherwise the number of branches is compared with the number of children.
void ModelChecks::CheckPrimarySplit(const tree_800::SplitRule& rule,
                                    std::size_t children,
                                    std::vector<std::string>& texts) const {
  const long long missing = rule.GetMissingBranch();
  const std::string childCount = CountOf(children, "child", "children");
  // -1 stands for no missing-value branch and is accepted. With 3 children, 0 to 2 pass, while 3
  // and -2 are reported. The test for negative values precedes the cast, which would wrap them.
  if (missing != -1 &&
      (missing < 0 || static_cast<std::size_t>(missing) >= children)) {
    texts.push_back("the missing-value branch " + std::to_string(missing) +
                    " is not a child of the node, which has " + childCount);
    return;
  }
  const int branches = rule.GetBranchCount();
  if (branches < 0 || static_cast<std::size_t>(branches) != children) {
    // A negative branch count is shown as 0, since CountOf is given an unsigned number.
    texts.push_back("the primary split has " +
                    CountOf(static_cast<std::size_t>(std::max(branches, 0)),
                            "branch", "branches") +
                    ", but the node has " + childCount);
  }
}

// The two checks are independent and write to separate vectors, so one node can give both texts.
// Without codes from a map encoder there is nothing to compare with.
void ModelChecks::CheckCls(const tree_800::ClsInfo& info,
                           std::vector<std::string>& predictedTexts,
                           std::vector<std::string>& frequencyTexts) const {
  if (targetCodes_.empty()) return;
  const std::string target =
      QuoteJsonString(metadata_.GetTargetVariable()->GetName());
  const std::string categories =
      CountOf(targetCodes_.size(), "category", "categories");
  const int predicted = info.GetPredictedCategory();
  if (targetCodes_.count(predicted) == 0) {
    predictedTexts.push_back("category " + std::to_string(predicted) +
                             " is not one of the " + categories +
                             " of the target " + target +
                             " (the codes its encoder lists)");
  }
  const int count = info.GetCategoryCount();
  // Compares sizes alone, not the entries: 2 frequencies for a target of 3 codes are reported,
  // whatever their values.
  if (count < 0 || static_cast<std::size_t>(count) != targetCodes_.size()) {
    frequencyTexts.push_back(
        "has " +
        CountOf(static_cast<std::size_t>(std::max(count, 0)), "entry",
                "entries") +
        ", but the target " + target + " has " + categories +
        " (entry i is the frequency of category i)");
  }
}

// A null pointer means the node lacks that kind of statistics. A tree of either kind is thus
// faulted for at most one of the two.
void ModelChecks::CheckIgnoredStatistics(
    const tree_800::ClsInfo* cls, const tree_800::RegInfo* reg,
    std::vector<std::string>& clsTexts,
    std::vector<std::string>& regTexts) const {
  // The PMML node writes every score distribution it is given, of either
  // kind; the Tree XML node only that of the tree's kind.
  if (cls != nullptr && !classification_) {
    // The longer text is for statistics with at least one entry; with none there are no
    // frequencies to write as ScoreDistributions, so they are simply called ignored.
    clsTexts.push_back(
        cls->GetCategoryCount() > 0
            ? "a regression tree has no cls; the Tree XML document ignores "
              "it, but the PMML document writes its frequencies as "
              "ScoreDistributions beside those of reg"
            : "a regression tree has no cls; it is ignored");
  }
  if (reg != nullptr && classification_) {
    regTexts.push_back(
        reg->GetDistributionCount() > 0
            ? "a classification tree has no reg; the Tree XML document "
              "ignores it, but the PMML document writes its distribution as "
              "ScoreDistributions beside those of cls"
            : "a classification tree has no reg; it is ignored");
  }
}

// Words the warning without testing the value; the caller must have found it not finite. A
// negative `sample` leaves the sample out. `others` counts further such numbers beyond this one,
// so 0 adds nothing.
std::string ModelChecks::NonFiniteText(double value, const char* attribute,
                                       int sample, std::size_t others) {
  const std::string text = KnTree_800::NumberToText(value);
  return text + " is written \"" + text + "\" as " + attribute +
         ", where the PMML schema takes finite numbers only, so the PMML "
         "document" +
         (sample >= 0 ? " of sample " + std::to_string(sample)
                      : std::string()) +
         " will not be valid" +
         (others > 0
              ? " (and " +
                    CountOf(others, "more such number", "more such numbers") +
                    " here)"
              : std::string());
}

}  // namespace host
