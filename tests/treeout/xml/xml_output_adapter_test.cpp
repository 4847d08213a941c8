// Whole Tree XML documents against expected text worked out by hand, and the
// adapter's frame, lifecycle and edge cases.
#include "treeout/xml_output_adapter.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/document_text.h"
#include "tests/support/locale_support.h"
#include "tests/support/synthetic_trees.h"
#include "tests/support/tree_builders.h"
#include "treeout/host/mem_tree.h"
#include "treeout/metadata/encoder.h"
#include "treeout/metadata/encoding_set.h"
#include "treeout/metadata/encoding_sets.h"
#include "treeout/metadata/model_metadata.h"
#include "treeout/metadata/variable.h"
#include "treeout/metadata/variant.h"
#include "treeout/tree/core_settings.h"
#include "treeout/tree/o_split_rule.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/value_set.h"

namespace {

using mdt_800::EncodingItem;
using mdt_800::Variable;
using mdt_800::Variant;
using treeout_test::CutPointRule;
using treeout_test::Excerpt;
using treeout_test::Field;
using treeout_test::Generate;
using treeout_test::NominalRule;
using treeout_test::NoSettingsTree;
using treeout_test::Occurrences;
using treeout_test::OneNodeTree;
using treeout_test::SetClsStatistics;
using treeout_test::SetRegStatistics;
using treeout_test::SettingsWithChoices;

// Start of every expected document. The whole-text tests put it in front of their literal, and the
// chain test checks that its document begins with it. It ends in an empty line, so `<Tree ` comes
// right after two line breaks.
constexpr char kProlog[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<!DOCTYPE Tree>\n\n";

// The expected texts have this same element for every variable, whatever its level or storage
// type; even the string target of the CHAID document carries it. It is kept here for tests that
// build a variable's text from pieces.
constexpr char kFormatSpec[] =
    "<FormatSpec Format=\"5\" Decimals=\"2\" Width=\"8\"/>\n";

// `Category` markup of a value text and an optional label, as written.
std::string Category(const std::string& value, const std::string& label = "") {
  // The value goes in as it stands, so a caller passes text that is already escaped, such as
  // "a&lt;b". An empty value still gives an empty Value element, which the range test uses for an
  // interval end without a value. An empty label means no Label element at all.
  std::string text = "<Category>\n<Value>" + value + "</Value>\n";
  if (!label.empty()) text += "<Label>" + label + "</Label>\n";
  return text + "</Category>\n";
}

// A rule body of a host that lists its branches' value sets as given
// (null for a branch without one), in any order and of any kind.
class ListedRule : public tree_800::SplitRuleImp {
 public:
  // The position in `sets` is the branch number, which the expected texts show as the child
  // position. A null entry therefore keeps the numbers of the later branches in place: in {A,
  // null, B} the set B belongs to branch 2.
  ListedRule(int predictor,
             std::vector<std::shared_ptr<const tree_800::ValueSet>> sets)
      : tree_800::SplitRuleImp(predictor), sets_(std::move(sets)) {}
  ~ListedRule() override = default;

  // Null entries count as branches too, so a reader that loops up to this count has to expect null
  // from GetValueSet.
  int GetBranchCount() const override { return static_cast<int>(sets_.size()); }
  // Each call makes a new heap copy and this class keeps no pointer to it, so the caller has to
  // delete the result. Handing out the pointer held in `sets_` instead would lead to a double
  // delete.
  tree_800::ValueSet* GetValueSet(int branch) const override {
    if (branch < 0 || branch >= GetBranchCount()) return nullptr;
    // For a branch without a set this pointer is null. A dynamic_cast of null gives null, so both
    // tests below fail and the method ends at the final return, with no check of its own needed.
    const tree_800::ValueSet* set = sets_[branch].get();
    // The copy has to be of the concrete type. The base reference says nothing about codes or
    // interval ends, and a set of some third kind is reported as null.
    if (const auto* codes = dynamic_cast<const tree_800::NValueSet*>(set)) {
      return new tree_800::NValueSet(*codes);
    }
    if (const auto* interval = dynamic_cast<const tree_800::OValueSet*>(set)) {
      return new tree_800::OValueSet(*interval);
    }
    return nullptr;
  }
  // The copy shares the value sets with this rule through the shared pointers. That is harmless
  // because the sets are const and GetValueSet gives out copies of them.
  tree_800::SplitRuleImp* Clone() const override {
    return new ListedRule(*this);
  }
  // Keeps the predictor index but has no branches, so GetBranchCount of the result is 0.
  tree_800::SplitRuleImp* CreateEmpty() const override {
    return new ListedRule(GetVariable(), {});
  }
  // This rule sends no value to a branch. It can supply sets to be written, but cannot be used to
  // classify a case.
  int GetBranch(double /*value*/) const override { return -1; }
  // False even when the sets are intervals. The test that uses this class still gets a ScaleSplit
  // for its interval rule, because the element follows the predictor's treatment in the settings.
  bool IsOrdinal() const override { return false; }
  // The branches are fixed by the constructor; false tells the caller that the set was not taken.
  bool AddBranch(const tree_800::ValueSet& /*set*/) override { return false; }

 private:
  // Private, so code outside the class copies a rule through Clone, which also keeps the dynamic
  // type.
  ListedRule(const ListedRule& other) = default;

  // Indexed by branch number; null marks a branch without a value set.
  std::vector<std::shared_ptr<const tree_800::ValueSet>> sets_;
};

// Adds the codes in the given order. The host rule test depends on this: it passes {3, 1} and
// expects the split to write 3 before 1.
std::shared_ptr<const tree_800::ValueSet> Codes(const std::vector<int>& codes) {
  auto set = std::make_shared<tree_800::NValueSet>();
  for (const int code : codes) set->Add(code);
  return set;
}

// An interval; a missing end is unbounded.
std::shared_ptr<const tree_800::ValueSet> Interval(
    std::optional<double> lower, bool lowerOpen, std::optional<double> upper) {
  // An end that is not set keeps the state of a new OValueSet, which is how the callers get an
  // unbounded side. `lowerOpen` has no effect without a lower end.
  auto set = std::make_shared<tree_800::OValueSet>();
  if (lower) {
    set->SetLower(*lower);
    set->SetLowerOpen(lowerOpen);
  }
  if (upper) {
    set->SetUpper(*upper);
    // An upper end made here is always closed, so Interval(7.0, false, 9.0) is [7..9], and
    // Interval(5.0, true, nullopt) is everything above 5.
    set->SetUpperOpen(false);
  }
  return set;
}

// ---------------------------------------------------------------------------
// A CHAID classification tree: a nominal primary split with an ordinal
// surrogate at the root, an ordinal split below, an encoded string target
// with value labels and user-missing values.

enum ChaidPredictor { kRegion, kAgeBand, kIncome };

// Rules name predictors by index, so the order region, age, income in the vector below must match
// ChaidPredictor and also the order of the treatments in ChaidTree.
std::unique_ptr<mdt_800::ModelMetadata> ChaidMetadata() {
  Variable region = Field("region", global_800::kNominal, "Sales <region>");
  // Labels are given for codes 1 and 2 only. Code 3 is used by the root split, so it appears in
  // the document as a category without a Label. The "&" here and the "<region>" above make the
  // expected text show escaping in both element text and attributes.
  region.AddValueLabel(Variant(1.0), "North & West");
  region.AddValueLabel(Variant(2.0), "South");
  Variable age = Field("age_band", global_800::kOrdinal, "Age band");
  age.AddValueLabel(Variant(1.0), "Young");
  age.AddValueLabel(Variant(2.0), "Middle");
  // This label does not reach the document. The age band is cut at 1 and 2 only, so code 3 is not
  // among the categories listed for it.
  age.AddValueLabel(Variant(3.0), "Old");
  Variable income = Field("income", global_800::kContinuous);

  Variable risk = Field("risk", global_800::kNominal, "Credit risk");
  // A string target is what turns the Type attribute into "1"; the numeric fields of this model
  // have "0".
  risk.SetStorageType(global_800::kString);
  mdt_800::EncodingSets missing;
  // One single value and one range, so that the MissingValues element holds both a plain Category
  // and a Range with its two ends.
  missing.Add(new mdt_800::DiscreteValues({EncodingItem(Variant(9.0))}));
  missing.Add(new mdt_800::Interval(EncodingItem(Variant(900.0)),
                                    EncodingItem(Variant(999.0))));
  // The codes 0 and 1 are the category positions used by SetClsStatistics in ChaidTree. Predicted
  // category 1 is therefore written as "good", and the first frequency of each node belongs to
  // "bad".
  risk.SetEncoding(treeout_test::TextEncoder(
      {{0, "bad"}, {1, "good"}}, mdt_800::MissingValues(std::move(missing))));
  risk.AddValueLabel(Variant("bad"), "Bad risk");
  risk.AddValueLabel(Variant("good"), "Good risk");
  // A label with a numeric key on a string field. It is found for the user-missing value 9, while
  // 900 and 999 stay without a label.
  risk.AddValueLabel(Variant(9.0), "No answer");

  // The arguments after the target are the frequency weight and the case weight, both absent here,
  // so the Tree element has no weight attributes. The last three numbers are the metadata version
  // and appear as 3.2.1 in the creation text.
  return std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{region, age, income}, risk, std::nullopt,
      std::nullopt, 3, 2, 1);
}

std::unique_ptr<host::MemTree> ChaidTree() {
  // Algorithm code 3 is written as CHAID. The list gives one treatment per predictor: 0 for region
  // gives a DiscreteSplit, the non-zero ones for age and income give a ScaleSplit.
  auto tree =
      std::make_unique<host::MemTree>(true, *SettingsWithChoices(3, {0, 1, 2}));
  tree->SetVersion(2, 1, 4);
  host::MemNode* root = tree->CreateRoot(1);
  // The arguments are the node's count, the predicted category and the frequency of each category.
  // Here 40 and 60 of 100 become 40 and 60 percent, and category 1 is "good".
  SetClsStatistics(*root, 100, 1, {40, 60});
  // Branch 0 takes codes 1 and 3, branch 1 takes code 2. No branch is named for missing values,
  // which is written as MissingValueMapping -1.
  root->AddSplitRule(NominalRule(kRegion, {{1, 3}, {2}}));
  // Each cut holds the upper value, the child it leads to and whether that end is open. The next
  // argument is the child for everything above the last cut, then the child for missing values. So
  // ages up to 2 go to child 0, and higher or missing ones to child 1.
  root->AddSurrogate(CutPointRule(kAgeBand, {{2.0, 0, false}}, 1, 1));

  // A child's position is its order of being added to the same parent, not its id. Node 3 is
  // created after 4 and 5, yet it is the root's second child and is written after the whole
  // subtree of node 2.
  host::MemNode* left = tree->AddChild(root, 2);
  SetClsStatistics(*left, 60, 1, {15, 45});
  // The lower interval leads to the second child.
  left->AddSplitRule(CutPointRule(kAgeBand, {{1.0, 1, false}}, 0));
  host::MemNode* young = tree->AddChild(left, 4);
  SetClsStatistics(*young, 20, 0, {15, 5});
  host::MemNode* older = tree->AddChild(left, 5);
  // With explicit probabilities the percentages come from them and not from the frequencies: 13 of
  // 40 would be 32.5, but the text expects 33.3333333333333. The thirds also pin the number format
  // to 15 significant digits.
  SetClsStatistics(*older, 40, 1, {13, 27}, {1.0 / 3, 2.0 / 3});

  host::MemNode* right = tree->AddChild(root, 3);
  SetClsStatistics(*right, 40, 0, {30, 10});
  return tree;
}

// The one classification document compared in full. Besides the markup it fixes which codes a
// variable lists: region shows 1, 2 and 3 in ascending order from the root split, the age band
// shows cut values 1 and 2, and the unused continuous income shows none. The target lists its
// categories and then its missing values.
TEST(XMLOutputAdapterTest, WritesChaidClassificationDocument) {
  const auto metadata = ChaidMetadata();
  const auto tree = ChaidTree();
  const std::string expected =
      std::string(kProlog) +
      "<Tree CreationInfo=\"Document created by CHAID version 2.1.4, "
      "metadata version 3.2.1, xml export manager version 0.9.0\" "
      "Algorithm=\"CHAID\" Name=\"\" TargetName=\"risk\">\n"
      "<VersionInfo Major=\"1\" Minor=\"1\"/>\n"
      "<Dictionary>\n"
      "<Variable Name=\"region\" Label=\"Sales &lt;region&gt;\" "
      "MeasurementLevel=\"NOMINAL\" Type=\"0\">\n"
      "<FormatSpec Format=\"5\" Decimals=\"2\" Width=\"8\"/>\n"
      "<Categories>\n"
      "<Category>\n<Value>1</Value>\n<Label>North &amp; West</Label>\n"
      "</Category>\n"
      "<Category>\n<Value>2</Value>\n<Label>South</Label>\n</Category>\n"
      "<Category>\n<Value>3</Value>\n</Category>\n"
      "</Categories>\n"
      "</Variable>\n"
      "<Variable Name=\"age_band\" Label=\"Age band\" "
      "MeasurementLevel=\"ORDINAL\" Type=\"0\">\n"
      "<FormatSpec Format=\"5\" Decimals=\"2\" Width=\"8\"/>\n"
      "<Categories>\n"
      "<Category>\n<Value>1</Value>\n<Label>Young</Label>\n</Category>\n"
      "<Category>\n<Value>2</Value>\n<Label>Middle</Label>\n</Category>\n"
      "</Categories>\n"
      "</Variable>\n"
      "<Variable Name=\"income\" Label=\"\" MeasurementLevel=\"CONTINUOUS\" "
      "Type=\"0\">\n"
      "<FormatSpec Format=\"5\" Decimals=\"2\" Width=\"8\"/>\n"
      "</Variable>\n"
      "<Variable Name=\"risk\" Label=\"Credit risk\" "
      "MeasurementLevel=\"NOMINAL\" Type=\"1\">\n"
      "<FormatSpec Format=\"5\" Decimals=\"2\" Width=\"8\"/>\n"
      "<Categories>\n"
      "<Category>\n<Value>bad</Value>\n<Label>Bad risk</Label>\n</Category>\n"
      "<Category>\n<Value>good</Value>\n<Label>Good risk</Label>\n"
      "</Category>\n"
      "</Categories>\n"
      "<MissingValues>\n"
      "<Category>\n<Value>9</Value>\n<Label>No answer</Label>\n</Category>\n"
      "<Range>\n"
      "<Category>\n<Value>900</Value>\n</Category>\n"
      "<Category>\n<Value>999</Value>\n</Category>\n"
      "</Range>\n"
      "</MissingValues>\n"
      "</Variable>\n"
      "</Dictionary>\n"
      "<ClsTree>\n"
      "<ClsNode Count=\"100\" Id=\"1\" BiggestChild=\"0\">\n"
      "<Value>good</Value>\n"
      "<ValuePercentage Percent=\"40\">\n<Value>bad</Value>\n"
      "</ValuePercentage>\n"
      "<ValuePercentage Percent=\"60\">\n<Value>good</Value>\n"
      "</ValuePercentage>\n"
      "<DiscreteSplit VarName=\"region\" MissingValueMapping=\"-1\">\n"
      "<MappedDiscreteValues>\n<Value>1</Value>\n<Value>3</Value>\n"
      "</MappedDiscreteValues>\n"
      "<MappedDiscreteValues>\n<Value>2</Value>\n</MappedDiscreteValues>\n"
      "</DiscreteSplit>\n"
      "<ScaleSplit VarName=\"age_band\" MissingValueMapping=\"1\" "
      "TopIntervalMapping=\"1\">\n"
      "<MappedOrdinalValue MappedChildPosition=\"0\" LeftOpenInterval=\"1\">\n"
      "<Value>2</Value>\n"
      "</MappedOrdinalValue>\n"
      "</ScaleSplit>\n"
      "<ClsNode Count=\"60\" Id=\"2\" BiggestChild=\"1\">\n"
      "<Value>good</Value>\n"
      "<ValuePercentage Percent=\"25\">\n<Value>bad</Value>\n"
      "</ValuePercentage>\n"
      "<ValuePercentage Percent=\"75\">\n<Value>good</Value>\n"
      "</ValuePercentage>\n"
      "<ScaleSplit VarName=\"age_band\" MissingValueMapping=\"-1\" "
      "TopIntervalMapping=\"0\">\n"
      "<MappedOrdinalValue MappedChildPosition=\"1\" LeftOpenInterval=\"1\">\n"
      "<Value>1</Value>\n"
      "</MappedOrdinalValue>\n"
      "</ScaleSplit>\n"
      "<ClsTerminalNode Count=\"20\" Id=\"4\">\n"
      "<Value>bad</Value>\n"
      "<ValuePercentage Percent=\"75\">\n<Value>bad</Value>\n"
      "</ValuePercentage>\n"
      "<ValuePercentage Percent=\"25\">\n<Value>good</Value>\n"
      "</ValuePercentage>\n"
      "</ClsTerminalNode>\n"
      "<ClsTerminalNode Count=\"40\" Id=\"5\">\n"
      "<Value>good</Value>\n"
      "<ValuePercentage Percent=\"33.3333333333333\">\n<Value>bad</Value>\n"
      "</ValuePercentage>\n"
      "<ValuePercentage Percent=\"66.6666666666667\">\n<Value>good</Value>\n"
      "</ValuePercentage>\n"
      "</ClsTerminalNode>\n"
      "</ClsNode>\n"
      "<ClsTerminalNode Count=\"40\" Id=\"3\">\n"
      "<Value>bad</Value>\n"
      "<ValuePercentage Percent=\"75\">\n<Value>bad</Value>\n"
      "</ValuePercentage>\n"
      "<ValuePercentage Percent=\"25\">\n<Value>good</Value>\n"
      "</ValuePercentage>\n"
      "</ClsTerminalNode>\n"
      "</ClsNode>\n"
      "</ClsTree>\n"
      "</Tree>";
  // The comparison is of the whole string, so a change of attribute order, line breaks or number
  // format fails here. There is no line break after the last closing tag.
  EXPECT_EQ(Generate(*tree, metadata.get()), expected);
}

// ---------------------------------------------------------------------------
// A C&RT regression tree over continuous predictors with weights: a
// missing-value branch of its own, a surrogate with an upper-open cut, three
// intervals under one split, and a node without a deviation.

enum CartPredictor { kRooms, kDistance };

// The two variables after the target are the frequency weight and the case weight. They are named
// in attributes of the Tree element but get no entry in the Dictionary. No version is passed, and
// the document then says metadata version 1.0.0.
std::unique_ptr<mdt_800::ModelMetadata> CartMetadata() {
  return std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{
          Field("rooms", global_800::kContinuous, "Number of rooms"),
          Field("distance", global_800::kContinuous, "Distance to centre")},
      Field("price", global_800::kContinuous, "Price"), Variable("freq_w"),
      Variable("case_w"));
}

std::unique_ptr<host::MemTree> CartTree() {
  // Entries left at their default treatment (scale).
  auto settings = SettingsWithChoices(1, {});
  // One entry for each of the two predictors, added by hand because the empty list above creates
  // none.
  settings->GetCoreSettings()->AddVariableSettings();
  settings->GetCoreSettings()->AddVariableSettings();
  auto tree = std::make_unique<host::MemTree>(false, *settings);
  tree->SetVersion(3, 0, 2);
  host::MemNode* root = tree->CreateRoot(1);
  // Count, prediction and deviation, in this order. Counts may be fractional: the children add up
  // as 200 + 250 + 37.5 = 487.5.
  SetRegStatistics(*root, 487.5, 212.5, 48.25);
  // Up to 4 rooms lead to child 0, more to child 1, and a missing value to child 2. The third
  // child exists only for missing values and is therefore named by no interval.
  root->AddSplitRule(CutPointRule(kRooms, {{4.0, 0, false}}, 1, 2));
  // The cut at 1.25 is open, so the value 1.25 itself goes to child 0. The document does not show
  // this: LeftOpenInterval speaks of the lower end, the first interval has none and gets 1, and
  // the top interval is written without that attribute.
  root->AddSurrogate(CutPointRule(kDistance, {{1.25, 1, true}}, 0));

  host::MemNode* small = tree->AddChild(root, 2);
  // A deviation of 0 is a real value and is written as Deviation="0".
  SetRegStatistics(*small, 200, 150, 0);
  host::MemNode* large = tree->AddChild(root, 3);
  // The system-missing value is what makes the Deviation attribute disappear from this node.
  SetRegStatistics(*large, 250, 260.75, tree_800::SystemMissingValue());
  large->AddSplitRule(
      CutPointRule(kDistance, {{10.0, 0, false}, {20.0, 1, false}}, 2));
  host::MemNode* near = tree->AddChild(large, 5);
  SetRegStatistics(*near, 100, 240, 12.5);
  host::MemNode* far = tree->AddChild(large, 6);
  SetRegStatistics(*far, 150, 274.5, 20.125);
  // Added last, so it stands last under the root although its id is smaller than those of nodes 5
  // and 6.
  host::MemNode* unknown = tree->AddChild(root, 4);
  SetRegStatistics(*unknown, 37.5, 199.9, 30);
  return tree;
}

// The regression counterpart of the CHAID document. Nodes carry their numbers as attributes in the
// order Prediction, Deviation, Count, and a leaf is a self-closing element. BiggestChild of the
// root is 1, the position of the child with count 250.
TEST(XMLOutputAdapterTest, WritesCartRegressionDocument) {
  const auto metadata = CartMetadata();
  const auto tree = CartTree();
  const std::string expected =
      std::string(kProlog) +
      "<Tree CreationInfo=\"Document created by C&amp;RT version 3.0.2, "
      "metadata version 1.0.0, xml export manager version 0.9.0\" "
      "Algorithm=\"C&amp;RT\" Name=\"\" TargetName=\"price\" "
      "FrequencyWeightName=\"freq_w\" CaseWeightName=\"case_w\">\n"
      "<VersionInfo Major=\"1\" Minor=\"1\"/>\n"
      "<Dictionary>\n"
      "<Variable Name=\"rooms\" Label=\"Number of rooms\" "
      "MeasurementLevel=\"CONTINUOUS\" Type=\"0\">\n"
      "<FormatSpec Format=\"5\" Decimals=\"2\" Width=\"8\"/>\n"
      "</Variable>\n"
      "<Variable Name=\"distance\" Label=\"Distance to centre\" "
      "MeasurementLevel=\"CONTINUOUS\" Type=\"0\">\n"
      "<FormatSpec Format=\"5\" Decimals=\"2\" Width=\"8\"/>\n"
      "</Variable>\n"
      "<Variable Name=\"price\" Label=\"Price\" "
      "MeasurementLevel=\"CONTINUOUS\" Type=\"0\">\n"
      "<FormatSpec Format=\"5\" Decimals=\"2\" Width=\"8\"/>\n"
      "</Variable>\n"
      "</Dictionary>\n"
      "<RegTree>\n"
      "<RegNode Prediction=\"212.5\" Deviation=\"48.25\" Count=\"487.5\" "
      "Id=\"1\" BiggestChild=\"1\">\n"
      "<ScaleSplit VarName=\"rooms\" MissingValueMapping=\"2\" "
      "TopIntervalMapping=\"1\">\n"
      "<MappedOrdinalValue MappedChildPosition=\"0\" LeftOpenInterval=\"1\">\n"
      "<Value>4</Value>\n"
      "</MappedOrdinalValue>\n"
      "</ScaleSplit>\n"
      "<ScaleSplit VarName=\"distance\" MissingValueMapping=\"-1\" "
      "TopIntervalMapping=\"0\">\n"
      "<MappedOrdinalValue MappedChildPosition=\"1\" LeftOpenInterval=\"1\">\n"
      "<Value>1.25</Value>\n"
      "</MappedOrdinalValue>\n"
      "</ScaleSplit>\n"
      "<RegTerminalNode Prediction=\"150\" Deviation=\"0\" Count=\"200\" "
      "Id=\"2\"/>\n"
      "<RegNode Prediction=\"260.75\" Count=\"250\" Id=\"3\" "
      "BiggestChild=\"1\">\n"
      "<ScaleSplit VarName=\"distance\" MissingValueMapping=\"-1\" "
      "TopIntervalMapping=\"2\">\n"
      "<MappedOrdinalValue MappedChildPosition=\"0\" LeftOpenInterval=\"1\">\n"
      "<Value>10</Value>\n"
      "</MappedOrdinalValue>\n"
      "<MappedOrdinalValue MappedChildPosition=\"1\" LeftOpenInterval=\"1\">\n"
      "<Value>20</Value>\n"
      "</MappedOrdinalValue>\n"
      "</ScaleSplit>\n"
      "<RegTerminalNode Prediction=\"240\" Deviation=\"12.5\" Count=\"100\" "
      "Id=\"5\"/>\n"
      "<RegTerminalNode Prediction=\"274.5\" Deviation=\"20.125\" "
      "Count=\"150\" Id=\"6\"/>\n"
      "</RegNode>\n"
      "<RegTerminalNode Prediction=\"199.9\" Deviation=\"30\" Count=\"37.5\" "
      "Id=\"4\"/>\n"
      "</RegNode>\n"
      "</RegTree>\n"
      "</Tree>";
  // Continuous fields list no categories, so the Dictionary holds just the three variables with
  // their format.
  EXPECT_EQ(Generate(*tree, metadata.get()), expected);
}

// ---------------------------------------------------------------------------
// The frame.

std::unique_ptr<mdt_800::ModelMetadata> OneFieldMetadata() {
  // There are no predictors, so this suits trees that consist of a single node.
  return std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{}, Field("y", global_800::kNominal));
}

// Two codes each stand for C&RT and CHAID, one for QUEST, and a code outside that range, negative
// or too large, must give "Unknown" rather than an empty name.
TEST(XMLOutputAdapterTest, NamesAlgorithmByCode) {
  const struct {
    int code;
    const char* name;  // as written in the attribute
  } kCases[] = {{-1, "Unknown"}, {0, "C&amp;RT"}, {1, "C&amp;RT"}, {2, "CHAID"},
                {3, "CHAID"},    {4, "QUEST"},    {7, "Unknown"}};
  const auto metadata = OneFieldMetadata();
  for (const auto& c : kCases) {
    const std::string document = Generate(*OneNodeTree(c.code), metadata.get());
    // The leading space and the closing quote are part of the search text, so a longer attribute
    // name or a longer algorithm name would not match by accident.
    EXPECT_NE(document.find(std::string(" Algorithm=\"") + c.name + "\""),
              std::string::npos)
        << "code " << c.code;
    // The name is written in two places, and both have to agree for the same code.
    EXPECT_NE(document.find(std::string("created by ") + c.name + " version"),
              std::string::npos)
        << "code " << c.code;
  }
}

TEST(XMLOutputAdapterTest, CreationTextNamesAllThreeVersions) {
  auto tree = OneNodeTree(2);
  // Set after the tree is built, to numbers that differ from the metadata version 1.0.0 and the
  // library version 0.9.0. A mix-up of the three would change the text below.
  tree->SetVersion(2, 1, 4);
  const std::string document = Generate(*tree, OneFieldMetadata().get());
  EXPECT_EQ(Excerpt(document, "<Tree ", ">"),
            "<Tree CreationInfo=\"Document created by CHAID version 2.1.4, "
            "metadata version 1.0.0, xml export manager version 0.9.0\" "
            "Algorithm=\"CHAID\" Name=\"\" TargetName=\"y\">");
}

TEST(XMLOutputAdapterTest, ReportsLibraryVersion) {
  // The version can be read from a new const adapter, before any document has been written.
  const TreeOut_800::XMLOutputAdapter adapter;
  const KnTree_800::KnVersion& version = adapter.GetVersion();
  EXPECT_EQ(version.GetMajor(), 0);
  EXPECT_EQ(version.GetMinor(), 9);
  EXPECT_EQ(version.GetRevision(), 0);
  // The first three parts are the ones seen in the creation text as 0.9.0. The build number is
  // available only here and does not appear in the documents.
  EXPECT_EQ(version.GetBuild(), 39);
}

// Missing metadata and a tree without a root both give an empty result, not a partial document.
TEST(XMLOutputAdapterTest, WritesNothingWithoutMetadataOrRoot) {
  const auto metadata = ChaidMetadata();
  const auto tree = ChaidTree();
  // Has settings but no CreateRoot call, so the missing root is the one difference that matters.
  const host::MemTree empty(true, *SettingsWithChoices(3, {}));
  TreeOut_800::XMLOutputAdapter adapter;
  EXPECT_EQ(Generate(adapter, *tree, nullptr), "");
  EXPECT_EQ(Generate(adapter, empty, metadata.get()), "");
  // Also after a call that wrote a document.
  EXPECT_NE(Generate(adapter, *tree, metadata.get()), "");
  // The same adapter has just written a full document. Text or state left over from that call
  // would show up here.
  EXPECT_EQ(Generate(adapter, empty, metadata.get()), "");
  EXPECT_EQ(Generate(adapter, *tree, nullptr), "");
}

// Shows how whitespace and markup characters are written in attributes, and that each weight
// attribute appears by itself when the other weight is absent.
TEST(XMLOutputAdapterTest, TreeAttributesEscapeNamesAndNameEachWeightAlone) {
  const struct {
    std::optional<Variable> frequency;
    std::optional<Variable> caseWeight;
    const char* weights;  // the weight attributes as written
  } kCases[] = {
      {Variable("w\t\"1\""), std::nullopt,
       " FrequencyWeightName=\"w&#9;&quot;1&quot;\""},
      {std::nullopt, Variable("cw "), " CaseWeightName=\"cw&#32;\""},
  };
  for (const auto& c : kCases) {
    // A leading space and the second of two spaces in a row become &#32;, while a single inner
    // space stays. So " y  z" is written as "&#32;y &#32;z". Trailing spaces are treated the same
    // way, as the case weight "cw " shows.
    Variable target = Field(" y  z", global_800::kNominal);
    // In an attribute the ">" is escaped and the line break becomes &#10;, but the single quotes
    // stay because the attribute is delimited by double quotes.
    target.SetLabel("a>b 'c'\nd");
    const mdt_800::ModelMetadata metadata({}, target, c.frequency,
                                          c.caseWeight);
    const std::string document = Generate(*OneNodeTree(4), &metadata);
    // The excerpt ends at the first ">", and the expected text ends right after the weight
    // attribute. An attribute for the absent weight would therefore make the comparison fail.
    EXPECT_EQ(Excerpt(document, "<Tree ", ">"),
              std::string("<Tree CreationInfo=\"Document created by QUEST "
                          "version 1.0.0, metadata version 1.0.0, xml export "
                          "manager version 0.9.0\" Algorithm=\"QUEST\" "
                          "Name=\"\" TargetName=\"&#32;y &#32;z\"") +
                  c.weights + ">")
        << c.weights;
    // The Dictionary entry of the target has to escape the name exactly as TargetName does, or a
    // reader could not match the two.
    EXPECT_NE(document.find("\n<Variable Name=\"&#32;y &#32;z\" "
                            "Label=\"a&gt;b 'c'&#10;d\" "
                            "MeasurementLevel=\"NOMINAL\" Type=\"0\">\n"),
              std::string::npos);
  }
}

// ---------------------------------------------------------------------------
// Splits, nodes and values.

TEST(XMLOutputAdapterTest, ScaleSplitWritesBoundedIntervalsByUpperEnd) {
  // (..10] to child 0, [10..20] to child 1 (the first cut is upper-open, so
  // 10 belongs to the middle interval), (20..) to child 2; branches are
  // given out of interval order.
  auto tree =
      std::make_unique<host::MemTree>(false, *SettingsWithChoices(1, {2}));
  // Three children are added below, one for each interval of the rule.
  host::MemNode* root = tree->CreateRoot(1);
  SetRegStatistics(*root, 30, 1, 0);
  // Traced through the rule: values below 10 go to child 2, 10 to 20 inclusive to child 0, and
  // values above 20 to child 1. The open first cut moves 10 itself into the second interval, whose
  // lower end is then closed and gives LeftOpenInterval 0.
  root->AddSplitRule(CutPointRule(0, {{10.0, 2, true}, {20.0, 0, false}}, 1));
  for (std::uint32_t id = 2; id <= 4; ++id) {
    SetRegStatistics(*tree->AddChild(root, id), 10, 1, 0);
  }
  const auto metadata = std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{Variable("x")}, Variable("y"));
  // The elements follow the ascending upper ends 10 and 20, and each keeps the child position its
  // rule gave. The interval without an upper end has no value to write, so it appears only as
  // TopIntervalMapping.
  EXPECT_EQ(
      Excerpt(Generate(*tree, metadata.get()), "<ScaleSplit", "</ScaleSplit>"),
      "<ScaleSplit VarName=\"x\" MissingValueMapping=\"-1\" "
      "TopIntervalMapping=\"1\">\n"
      "<MappedOrdinalValue MappedChildPosition=\"2\" "
      "LeftOpenInterval=\"1\">\n<Value>10</Value>\n"
      "</MappedOrdinalValue>\n"
      "<MappedOrdinalValue MappedChildPosition=\"0\" "
      "LeftOpenInterval=\"0\">\n<Value>20</Value>\n"
      "</MappedOrdinalValue>\n"
      "</ScaleSplit>");
}

// Both ids lie above the signed 32-bit range. Passed through a signed type they would come out as
// -1 and -2147483648.
TEST(XMLOutputAdapterTest, WritesNodeIdsAsUnsignedNumbers) {
  auto tree =
      std::make_unique<host::MemTree>(true, *SettingsWithChoices(3, {0}));
  host::MemNode* root = tree->CreateRoot(4294967295u);
  SetClsStatistics(*root, 2, 0, {2});
  // The root needs a rule and a child to be written as an inner node, so that both kinds of node
  // element are checked.
  root->AddSplitRule(NominalRule(0, {{0}}));
  SetClsStatistics(*tree->AddChild(root, 2147483648u), 2, 0, {2});
  const auto metadata = std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{Field("x", global_800::kNominal)},
      Field("y", global_800::kNominal));
  const std::string document = Generate(*tree, metadata.get());
  EXPECT_NE(document.find("<ClsNode Count=\"2\" Id=\"4294967295\" "
                          "BiggestChild=\"0\">"),
            std::string::npos);
  EXPECT_NE(document.find("<ClsTerminalNode Count=\"2\" Id=\"2147483648\">"),
            std::string::npos);
}

TEST(XMLOutputAdapterTest, DecodesFirstValueOfEachSetKind) {
  // Target code i decodes to the set of row i; the ValuePercentage of
  // category i shows its text.
  const struct {
    // The pointers are handed to EncodingSets in the loop below. After that the test reads only
    // `text` from this table and must not touch `set` again.
    mdt_800::EncodingSet* set;  // null: the code decodes to nothing
    const char* text;
  } kCases[] = {
      {new mdt_800::DiscreteValues(
           {EncodingItem(Variant("a<b")), EncodingItem(Variant("second"))}),
       "a&lt;b"},
      {new mdt_800::CutPoints({EncodingItem(Variant(2.5))}), "2.5"},
      {new mdt_800::Interval(EncodingItem(Variant(1.0)),
                             EncodingItem(Variant(7.0))),
       "7"},
      {new mdt_800::DiscreteValues(), ""},
      {new mdt_800::EncodingSet({EncodingItem(Variant("other"))}), ""},
      {nullptr, ""},
  };
  std::vector<mdt_800::DecodeEntry> entries;
  std::vector<double> frequencies;
  // The row index serves as the target code, so the order of kCases is also the order of the
  // ValuePercentage elements.
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    mdt_800::EncodingSets sets;
    sets.Add(kCases[i].set);
    entries.push_back(mdt_800::DecodeEntry{static_cast<double>(i), sets});
    // One frequency per row gives every category its own element, and the node count below has to
    // be 6 for the six rows.
    frequencies.push_back(1);
  }
  Variable target = Field("y", global_800::kNominal);
  target.SetEncoding(new mdt_800::Encoder(std::move(entries)));
  const auto metadata =
      std::make_unique<mdt_800::ModelMetadata>(std::vector<Variable>{}, target);
  auto tree =
      std::make_unique<host::MemTree>(true, *SettingsWithChoices(3, {}));
  // The predicted category decodes to nothing.
  SetClsStatistics(*tree->CreateRoot(1), 6, 5, frequencies);
  const std::string document = Generate(*tree, metadata.get());

  // Predicted category 5 is the row with the null set. The Value element stays, with no text, so a
  // reader finds it in each case.
  EXPECT_NE(document.find("<ClsTerminalNode Count=\"6\" Id=\"1\">\n"
                          "<Value></Value>\n"),
            std::string::npos);
  // Starts behind the Dictionary, which also holds Value elements for the same target categories.
  std::size_t at = document.find("<ClsTree>");
  for (const auto& c : kCases) {
    // Searching from `at + 1` steps past the element found before. Closing tags do not match,
    // since they begin with "</".
    at = document.find("<ValuePercentage", at + 1);
    // Has to stop the test, because substr with npos as its position would throw in the next
    // statement.
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(Excerpt(document.substr(at), "<Value>", "</Value>"),
              std::string("<Value>") + c.text + "</Value>");
  }
}

TEST(XMLOutputAdapterTest, WritesDictionaryEdgeCases) {
  // An unused nominal predictor and one of an unknown level that splits use:
  // neither lists categories. A continuous predictor with user-missing
  // values (an empty one skipped) and one whose definition is empty.
  Variable unused = Field("unused", global_800::kNominal);
  // A level outside the enumeration is written as UNKNOWN. It is also not taken as categorical, so
  // code 4 of the split below does not produce a Categories element.
  Variable odd = Field("odd", static_cast<global_800::MeasurementLevel>(7));
  Variable amount = Field("amount", global_800::kContinuous);
  mdt_800::EncodingSets missing;
  missing.Add(new mdt_800::DiscreteValues(
      {EncodingItem(Variant()), EncodingItem(Variant(-1.0))}));
  // The encoder has no decode entries, only missing values. The empty item is dropped from the
  // list and -1 remains.
  amount.SetEncoding(
      new mdt_800::Encoder({}, mdt_800::MissingValues(std::move(missing))));
  Variable none = Field("none", global_800::kContinuous);
  // A definition that is present but empty gives a self-closing MissingValues element. An encoder
  // made without one gives no element at all, which the test on categories and splits covers.
  none.SetEncoding(new mdt_800::Encoder({}, mdt_800::MissingValues()));
  const auto metadata = std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{unused, odd, amount, none},
      Field("y", global_800::kNominal));

  // Treatments in the order of the fields: the two zeros are for "unused" and "odd", the twos for
  // the continuous fields.
  auto tree = std::make_unique<host::MemTree>(
      true, *SettingsWithChoices(3, {0, 0, 2, 2}));
  host::MemNode* root = tree->CreateRoot(1);
  SetClsStatistics(*root, 2, 0, {2});
  root->AddSplitRule(NominalRule(1, {{4}}));
  SetClsStatistics(*tree->AddChild(root, 2), 2, 0, {2});
  const std::string document = Generate(*tree, metadata.get());

  // The target comes last in the Dictionary. It has no encoder, so its single category is written
  // as the plain code 0.
  EXPECT_EQ(Excerpt(document, "<Dictionary>", "</Dictionary>"),
            "<Dictionary>\n"
            "<Variable Name=\"unused\" Label=\"\" MeasurementLevel=\"NOMINAL\" "
            "Type=\"0\">\n"
            "<FormatSpec Format=\"5\" Decimals=\"2\" Width=\"8\"/>\n"
            "</Variable>\n"
            "<Variable Name=\"odd\" Label=\"\" MeasurementLevel=\"UNKNOWN\" "
            "Type=\"0\">\n"
            "<FormatSpec Format=\"5\" Decimals=\"2\" Width=\"8\"/>\n"
            "</Variable>\n"
            "<Variable Name=\"amount\" Label=\"\" "
            "MeasurementLevel=\"CONTINUOUS\" Type=\"0\">\n"
            "<FormatSpec Format=\"5\" Decimals=\"2\" Width=\"8\"/>\n"
            "<MissingValues>\n<Category>\n<Value>-1</Value>\n</Category>\n"
            "</MissingValues>\n"
            "</Variable>\n"
            "<Variable Name=\"none\" Label=\"\" "
            "MeasurementLevel=\"CONTINUOUS\" Type=\"0\">\n"
            "<FormatSpec Format=\"5\" Decimals=\"2\" Width=\"8\"/>\n"
            "<MissingValues/>\n"
            "</Variable>\n"
            "<Variable Name=\"y\" Label=\"\" MeasurementLevel=\"NOMINAL\" "
            "Type=\"0\">\n"
            "<FormatSpec Format=\"5\" Decimals=\"2\" Width=\"8\"/>\n"
            "<Categories>\n<Category>\n<Value>0</Value>\n</Category>\n"
            "</Categories>\n"
            "</Variable>\n"
            "</Dictionary>");
}

TEST(XMLOutputAdapterTest, SkipsRulesItCannotName) {
  // A rule on a predictor outside the metadata and an empty rule handle are
  // left out; the node and its valid surrogate are still written.
  auto tree =
      std::make_unique<host::MemTree>(true, *SettingsWithChoices(3, {0}));
  host::MemNode* root = tree->CreateRoot(1);
  SetClsStatistics(*root, 2, 0, {2});
  // The metadata and the settings both hold one predictor, index 0. Index 5 has no name to write
  // and no treatment to look up.
  root->AddSplitRule(NominalRule(5, {{0}}));
  // A handle that was never given a rule body. It stands before the valid surrogate, so this also
  // shows that the loop goes on after skipping it.
  root->AddSurrogate(tree_800::SplitRule());
  root->AddSurrogate(NominalRule(0, {{0}}));
  SetClsStatistics(*tree->AddChild(root, 2), 2, 0, {2});
  const auto metadata = std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{Field("x", global_800::kNominal)},
      Field("y", global_800::kNominal));
  const std::string document = Generate(*tree, metadata.get());
  // One element in total, and the next check ties it to "x". Neither skipped rule may leave an
  // element behind, not even an unnamed one.
  EXPECT_EQ(Occurrences(document, "<DiscreteSplit "), 1u);
  EXPECT_NE(document.find("<DiscreteSplit VarName=\"x\""), std::string::npos);
}

// ---------------------------------------------------------------------------
// Dictionary.

// Codes 0 .. 6 of a nominal predictor decode to sets of every kind; the
// tree's one split uses all of them.
std::unique_ptr<mdt_800::ModelMetadata> DecodedPredictorMetadata() {
  // Wraps raw pointers into one EncodingSets. The sets are made with `new` at each call and handed
  // over through Add.
  const auto sets = [](std::vector<mdt_800::EncodingSet*> list) {
    mdt_800::EncodingSets result;
    for (mdt_800::EncodingSet* set : list) result.Add(set);
    return result;
  };
  std::vector<mdt_800::DecodeEntry> entries;
  // Code 0 carries three sets with several items each. The Dictionary lists all of them, while a
  // split writes only "a<b", the first item of the first set.
  entries.push_back(
      {0, sets({new mdt_800::DiscreteValues({EncodingItem(Variant("a<b")),
                                             EncodingItem(Variant()),
                                             EncodingItem(Variant("c>\"d'"))}),
                new mdt_800::CutPoints({EncodingItem(Variant(2.5))}),
                new mdt_800::Interval(EncodingItem(Variant(1L)),
                                      EncodingItem(Variant(9L)))})});
  // Code 1 decodes to nothing.
  entries.push_back(
      {2, sets({new mdt_800::EncodingSet({EncodingItem(Variant("other"))})})});
  // The first set is empty and the second holds "x". The category list finds "x", but the split
  // looks at the first set only and writes an empty Value.
  entries.push_back(
      {3, sets({new mdt_800::DiscreteValues(),
                new mdt_800::DiscreteValues({EncodingItem(Variant("x"))})})});
  // An interval built from a list with one item has no right end. Its 8 is still listed as a
  // category, yet the split text is empty.
  entries.push_back({4, sets({new mdt_800::Interval(std::vector<EncodingItem>{
                            EncodingItem(Variant(8.0))})})});
  // An encoding that exists but has no items adds no category, just like a code without any entry.
  entries.push_back({5, sets({new mdt_800::CutPoints()})});
  // For an interval the split shows the right end, here 20, while both 10 and 20 are listed as
  // categories.
  entries.push_back(
      {6, sets({new mdt_800::Interval(EncodingItem(Variant(10L)),
                                      EncodingItem(Variant(20L)))})});
  Variable p = Field("p", global_800::kNominal);
  p.SetEncoding(new mdt_800::Encoder(std::move(entries)));
  // Labels are looked up by the decoded value, not by the code, and are therefore keyed with the
  // raw text before escaping.
  p.AddValueLabel(Variant("c>\"d'"), "See");
  p.AddValueLabel(Variant(2.5), "Two & a half");
  // Numeric labels match long values too.
  p.AddValueLabel(Variant(1.0), "One");
  return std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{p}, Field("y", global_800::kNominal));
}

TEST(XMLOutputAdapterTest,
     CategoriesListEveryItemButSplitsTheFirstOfTheFirstSet) {
  // The same encoding is read in two ways: completely for the variable's categories and in short
  // form for the split.
  const auto metadata = DecodedPredictorMetadata();
  auto tree =
      std::make_unique<host::MemTree>(true, *SettingsWithChoices(3, {0}));
  host::MemNode* root = tree->CreateRoot(1);
  SetClsStatistics(*root, 2, 0, {2});
  // The codes are spread over two branches out of order, but the categories follow ascending
  // codes. In element text only "<" and "&" are escaped, so c>"d' is expected unchanged; in an
  // attribute the ">" would be written as &gt;.
  root->AddSplitRule(NominalRule(0, {{0, 2, 6}, {1, 3, 4, 5}}));
  SetClsStatistics(*tree->AddChild(root, 2), 1, 0, {1});
  SetClsStatistics(*tree->AddChild(root, 3), 1, 0, {1});
  const std::string document = Generate(*tree, metadata.get());

  // Every item of every set of each code, empty items skipped; an encoder
  // without user-missing values gives no MissingValues.
  EXPECT_EQ(Excerpt(document, "<Variable Name=\"p\"", "</Variable>"),
            std::string("<Variable Name=\"p\" Label=\"\" "
                        "MeasurementLevel=\"NOMINAL\" Type=\"0\">\n") +
                kFormatSpec + "<Categories>\n" + Category("a&lt;b") +
                Category("c>\"d'", "See") +
                Category("2.5", "Two &amp; a half") + Category("1", "One") +
                Category("9") + Category("other") + Category("x") +
                Category("8") + Category("10") + Category("20") +
                "</Categories>\n</Variable>");
  // One text per code: the first item of a list, the right end of an
  // interval, nothing for an empty first set, a one-item interval or a set
  // of another kind.
  EXPECT_EQ(Excerpt(document, "<DiscreteSplit", "</DiscreteSplit>"),
            "<DiscreteSplit VarName=\"p\" MissingValueMapping=\"-1\">\n"
            "<MappedDiscreteValues>\n"
            "<Value>a&lt;b</Value>\n<Value></Value>\n<Value>20</Value>\n"
            "</MappedDiscreteValues>\n"
            "<MappedDiscreteValues>\n"
            "<Value></Value>\n<Value></Value>\n<Value></Value>\n"
            "<Value></Value>\n"
            "</MappedDiscreteValues>\n"
            "</DiscreteSplit>");
}

TEST(XMLOutputAdapterTest, MissingValuesListValuesOfEverySetBeforeEveryRange) {
  // The range is added first on purpose of the order check: the expected text has 9, NA, -1.5 and
  // 7 from all the sets before the first Range.
  mdt_800::EncodingSets missing;
  missing.Add(new mdt_800::Interval(EncodingItem(Variant(900.0)),
                                    EncodingItem(Variant(999.0))));
  // An empty item among single values is left out, unlike an empty interval end, which is kept as
  // an empty Value.
  missing.Add(new mdt_800::DiscreteValues({EncodingItem(Variant(9.0)),
                                           EncodingItem(Variant()),
                                           EncodingItem(Variant("NA"))}));
  // Three items give two ranges, 1 to 2 and 2 to 3, so the middle one is written twice.
  missing.Add(new mdt_800::Interval(std::vector<EncodingItem>{
      EncodingItem(Variant(1L)), EncodingItem(Variant(2L)),
      EncodingItem(Variant(3L))}));
  missing.Add(new mdt_800::CutPoints({EncodingItem(Variant(-1.5))}));
  missing.Add(new mdt_800::Interval(EncodingItem(Variant()),
                                    EncodingItem(Variant(5.0))));
  // A single item forms no pair. The 4 appears neither as a range nor among the single values.
  missing.Add(new mdt_800::Interval(
      std::vector<EncodingItem>{EncodingItem(Variant(4.0))}));
  // A set of the plain base kind counts as a list of single values here, although decoding a
  // target or split code gives no text for this kind.
  missing.Add(new mdt_800::EncodingSet({EncodingItem(Variant(7.0))}));
  Variable m("m");
  // A storage type outside the enumeration is written as Type 0.
  m.SetStorageType(static_cast<global_800::StorageType>(7));
  m.SetEncoding(
      new mdt_800::Encoder({}, mdt_800::MissingValues(std::move(missing))));
  m.AddValueLabel(Variant(9.0), "Refused");
  // Range ends are labelled by the same lookup as single values, so 900 gets "Huge" and 999 stays
  // bare.
  m.AddValueLabel(Variant(900.0), "Huge");
  const mdt_800::ModelMetadata metadata({m}, Field("y", global_800::kNominal));

  // Neighbouring pairs of each interval's items; an empty end is an empty
  // Value, a one-item interval gives no Range.
  const auto range = [](const std::string& first, const std::string& second) {
    // Expects finished Category texts, which lets a caller label either end or pass an empty one.
    return "<Range>\n" + first + second + "</Range>\n";
  };
  EXPECT_EQ(Excerpt(Generate(*OneNodeTree(3), &metadata),
                    "<Variable Name=\"m\"", "</Variable>"),
            std::string("<Variable Name=\"m\" Label=\"\" "
                        "MeasurementLevel=\"CONTINUOUS\" Type=\"0\">\n") +
                kFormatSpec + "<MissingValues>\n" + Category("9", "Refused") +
                Category("NA") + Category("-1.5") + Category("7") +
                range(Category("900", "Huge"), Category("999")) +
                range(Category("1"), Category("2")) +
                range(Category("2"), Category("3")) +
                range(Category(""), Category("5")) +
                "</MissingValues>\n</Variable>");
}

// ---------------------------------------------------------------------------
// Splits.

TEST(XMLOutputAdapterTest, SplitKindFollowsTheSplitTreatmentAndSkipsNullSets) {
  Variable n = Field("n", global_800::kNominal);
  n.SetEncoding(treeout_test::TextEncoder({{0, "a"}, {1, "b"}, {2, "c"}}));
  Variable o = Field("o", global_800::kOrdinal);
  // Only whole codes are decoded. The cut at 1.5 finds no entry and is written as an empty Value,
  // while 2.0 becomes "mid".
  o.SetEncoding(
      treeout_test::TextEncoder({{1, "low"}, {2, "mid"}, {3, "high"}}));
  const mdt_800::ModelMetadata metadata(
      {n, o, Field("s", global_800::kContinuous),
       Field("k", global_800::kContinuous), Field("z", global_800::kNominal),
       Field("e", global_800::kOrdinal)},
      Field("y", global_800::kNominal));

  // One treatment for each of the fields n, o, s, k, z and e. The 5 for "k" is no listed kind, yet
  // it behaves like 1 and 2; only 0 leads to a DiscreteSplit.
  auto tree = std::make_unique<host::MemTree>(
      true, *SettingsWithChoices(3, {0, 1, 2, 5, 0, 1}));
  // The primary rule is written first and the surrogates follow in the order they are added below,
  // so the expected text can be read along with these calls.
  host::MemNode* root = tree->CreateRoot(1);
  SetClsStatistics(*root, 3, 0, {3});
  // Branch 1 only takes missing values: it has no value set.
  root->AddSplitRule(NominalRule(0, {{2}, {}, {0, 1, 3}}, 1));
  // (..1.5] to 0, (1.5..2) to 1, [2..) to 2; 1.5 decodes to nothing.
  root->AddSurrogate(CutPointRule(1, {{1.5, 0, false}, {2.0, 1, true}}, 2));
  // Only the interval without ends.
  root->AddSurrogate(CutPointRule(2, {}, 0));
  // Any non-zero treatment gives a scale split; an incomplete rule has no
  // value sets.
  root->AddSurrogate(CutPointRule(3, {{5.0, 0, false}}, -1, 0));
  // Rules of the other kind than the treatment asks for: their value sets
  // cannot be listed, the split element stays.
  root->AddSurrogate(CutPointRule(4, {{1.0, 0, false}}, 1));
  // The reverse mismatch: code lists where the treatment of "e" asks for intervals. No interval
  // can be read, so there is neither a MappedOrdinalValue nor a TopIntervalMapping.
  root->AddSurrogate(NominalRule(5, {{1}, {2}}));
  for (std::uint32_t id = 2; id <= 4; ++id) {
    SetClsStatistics(*tree->AddChild(root, id), 1, 0, {1});
  }
  const std::string document = Generate(*tree, &metadata);

  // Branch 1 of the first rule writes no MappedDiscreteValues, so the second group printed belongs
  // to branch 2. For "s" the interval without ends still gives TopIntervalMapping 0, while "k" and
  // "e" lack that attribute because no set could be listed.
  EXPECT_EQ(Excerpt(document, "<ClsNode ", "\n<ClsTerminalNode"),
            "<ClsNode Count=\"3\" Id=\"1\" BiggestChild=\"0\">\n"
            "<Value>0</Value>\n"
            "<ValuePercentage Percent=\"100\">\n<Value>0</Value>\n"
            "</ValuePercentage>\n"
            "<DiscreteSplit VarName=\"n\" MissingValueMapping=\"1\">\n"
            "<MappedDiscreteValues>\n<Value>c</Value>\n"
            "</MappedDiscreteValues>\n"
            "<MappedDiscreteValues>\n<Value>a</Value>\n<Value>b</Value>\n"
            "<Value></Value>\n</MappedDiscreteValues>\n"
            "</DiscreteSplit>\n"
            "<ScaleSplit VarName=\"o\" MissingValueMapping=\"-1\" "
            "TopIntervalMapping=\"2\">\n"
            "<MappedOrdinalValue MappedChildPosition=\"0\" "
            "LeftOpenInterval=\"1\">\n<Value></Value>\n"
            "</MappedOrdinalValue>\n"
            "<MappedOrdinalValue MappedChildPosition=\"1\" "
            "LeftOpenInterval=\"1\">\n<Value>mid</Value>\n"
            "</MappedOrdinalValue>\n"
            "</ScaleSplit>\n"
            "<ScaleSplit VarName=\"s\" MissingValueMapping=\"-1\" "
            "TopIntervalMapping=\"0\"/>\n"
            "<ScaleSplit VarName=\"k\" MissingValueMapping=\"0\"/>\n"
            "<DiscreteSplit VarName=\"z\" MissingValueMapping=\"-1\"/>\n"
            "<ScaleSplit VarName=\"e\" MissingValueMapping=\"-1\"/>\n"
            "<ClsTerminalNode");

  // The category index follows the same treatments: the codes decode one
  // by one (3 and 1.5 to nothing), and the mismatched rules add nothing.
  EXPECT_EQ(Excerpt(document, "<Variable Name=\"n\"", "</Variable>"),
            std::string("<Variable Name=\"n\" Label=\"\" "
                        "MeasurementLevel=\"NOMINAL\" Type=\"0\">\n") +
                kFormatSpec + "<Categories>\n" + Category("a") + Category("b") +
                Category("c") + "</Categories>\n</Variable>");
  // Of the two cuts only 2.0 has a decoded value, so "mid" is the single category. "low" and
  // "high" are known to the encoder but used by no cut.
  EXPECT_EQ(Excerpt(document, "<Variable Name=\"o\"", "</Variable>"),
            std::string("<Variable Name=\"o\" Label=\"\" "
                        "MeasurementLevel=\"ORDINAL\" Type=\"0\">\n") +
                kFormatSpec + "<Categories>\n" + Category("mid") +
                "</Categories>\n</Variable>");
  // The field is nominal, but its only rule yields no codes. Then the Categories element is left
  // out rather than written empty.
  EXPECT_EQ(Excerpt(document, "<Variable Name=\"z\"", "</Variable>"),
            std::string("<Variable Name=\"z\" Label=\"\" "
                        "MeasurementLevel=\"NOMINAL\" Type=\"0\">\n") +
                kFormatSpec + "</Variable>");
  EXPECT_EQ(Excerpt(document, "<Variable Name=\"e\"", "</Variable>"),
            std::string("<Variable Name=\"e\" Label=\"\" "
                        "MeasurementLevel=\"ORDINAL\" Type=\"0\">\n") +
                kFormatSpec + "</Variable>");
}

// Uses ListedRule because its sets can come in any order and with gaps, which tests how the writer
// sorts and skips them.
TEST(XMLOutputAdapterTest, HostRulesKeepSetOrderAndWriteOneTopIntervalMapping) {
  // Codes in the set's own order (not ascending); intervals sorted by their
  // lower ends; of two intervals without an upper end the last in that
  // order is the top one, so the attribute is written once.
  auto tree =
      std::make_unique<host::MemTree>(true, *SettingsWithChoices(3, {0, 2}));
  host::MemNode* root = tree->CreateRoot(1);
  SetClsStatistics(*root, 2, 0, {2});
  // The null second branch writes nothing. The codes 3 and 1 stay in this order within their
  // group.
  root->AddSplitRule(
      tree_800::SplitRule(ListedRule(0, {Codes({3, 1}), nullptr, Codes({2})})));
  // By lower end the order is branch 2 (..5], branch 3 without ends, branch 0 (5..), branch 4
  // [7..9]. Branches 3 and 0 have no upper end; branch 0 comes later and becomes
  // TopIntervalMapping 0. The other two are written with their upper ends 5 and 9.
  root->AddSurrogate(tree_800::SplitRule(
      ListedRule(1, {Interval(5.0, true, std::nullopt), nullptr,
                     Interval(std::nullopt, true, 5.0),
                     Interval(std::nullopt, true, std::nullopt),
                     Interval(7.0, false, 9.0)})));
  SetClsStatistics(*tree->AddChild(root, 2), 1, 0, {1});
  const mdt_800::ModelMetadata metadata(
      {Field("n", global_800::kNominal), Variable("x")},
      Field("y", global_800::kNominal));
  const std::string document = Generate(*tree, &metadata);
  EXPECT_EQ(Excerpt(document, "<DiscreteSplit", "</ScaleSplit>"),
            "<DiscreteSplit VarName=\"n\" MissingValueMapping=\"-1\">\n"
            "<MappedDiscreteValues>\n<Value>3</Value>\n<Value>1</Value>\n"
            "</MappedDiscreteValues>\n"
            "<MappedDiscreteValues>\n<Value>2</Value>\n"
            "</MappedDiscreteValues>\n"
            "</DiscreteSplit>\n"
            "<ScaleSplit VarName=\"x\" MissingValueMapping=\"-1\" "
            "TopIntervalMapping=\"0\">\n"
            "<MappedOrdinalValue MappedChildPosition=\"2\" "
            "LeftOpenInterval=\"1\">\n<Value>5</Value>\n"
            "</MappedOrdinalValue>\n"
            "<MappedOrdinalValue MappedChildPosition=\"4\" "
            "LeftOpenInterval=\"0\">\n<Value>9</Value>\n"
            "</MappedOrdinalValue>\n"
            "</ScaleSplit>");
  // The Dictionary sorts the codes although the split does not: 1, 2, 3 here against 3, 1 and 2 in
  // the groups above.
  EXPECT_EQ(Excerpt(document, "<Variable Name=\"n\"", "</Variable>"),
            std::string("<Variable Name=\"n\" Label=\"\" "
                        "MeasurementLevel=\"NOMINAL\" Type=\"0\">\n") +
                kFormatSpec + "<Categories>\n" + Category("1") + Category("2") +
                Category("3") + "</Categories>\n</Variable>");
}

// ---------------------------------------------------------------------------
// Nodes.

TEST(XMLOutputAdapterTest, ClassificationNodeWritesPercentsAsNumberText) {
  auto tree =
      std::make_unique<host::MemTree>(true, *SettingsWithChoices(3, {}));
  host::MemNode* root = tree->CreateRoot(1);
  // The probabilities win over the equal frequencies, and the count 5 is written as given. In
  // double arithmetic 0.07 * 100 is slightly above 7 and 0.285 * 100 slightly below 28.5; 15
  // significant digits bring back "7" and "28.5". The smallest one switches to exponent form,
  // 1e-05.
  SetClsStatistics(*root, 5, 2, {1, 1, 1}, {1e-7, 0.07, 0.285});
  // An inner node without a split rule, a child without statistics.
  tree->AddChild(root, 2);
  const mdt_800::ModelMetadata metadata({}, Field("y", global_800::kNominal));
  // Having a child is enough for a ClsNode, even with no split element. The child without
  // statistics has Count 0 and neither a Value nor percentages, so it closes itself.
  EXPECT_EQ(Excerpt(Generate(*tree, &metadata), "<ClsTree>", "</ClsTree>"),
            "<ClsTree>\n"
            "<ClsNode Count=\"5\" Id=\"1\" BiggestChild=\"0\">\n"
            "<Value>2</Value>\n"
            "<ValuePercentage Percent=\"1e-05\">\n<Value>0</Value>\n"
            "</ValuePercentage>\n"
            "<ValuePercentage Percent=\"7\">\n<Value>1</Value>\n"
            "</ValuePercentage>\n"
            "<ValuePercentage Percent=\"28.5\">\n<Value>2</Value>\n"
            "</ValuePercentage>\n"
            "<ClsTerminalNode Count=\"0\" Id=\"2\"/>\n"
            "</ClsNode>\n"
            "</ClsTree>");
}

TEST(XMLOutputAdapterTest,
     RegressionNodeWritesPredictionAndAnyNonMissingDeviation) {
  auto tree =
      std::make_unique<host::MemTree>(false, *SettingsWithChoices(1, {2}));
  // No statistics and no split rule on the inner node; the biggest child
  // as the node reports it.
  host::MemNode* root = tree->CreateRoot(1);
  // With 15 significant digits 1e15 no longer fits plain notation and is written as 1e+15.
  root->SetCount({1e15});
  // The reported position is written as it is, not worked out from the counts: the child at
  // position 1 has no count, while the one at position 0 has 0.3.
  root->SetBiggestChild(1);
  host::MemNode* first = tree->AddChild(root, 2);
  // The sum is slightly more than 0.3 in double arithmetic; the rounding to 15 digits hides this
  // and gives "0.3".
  first->SetCount({0.1 + 0.2});
  std::vector<std::unique_ptr<host::MemRegInfo>> infos;
  // The prediction, not the mean; NaN is not the system-missing value.
  infos.push_back(std::make_unique<host::MemRegInfo>(
      1.5, std::numeric_limits<double>::quiet_NaN(), 2.25));
  first->SetRegInfo(std::move(infos));
  // A leaf without any statistics: Count falls back to 0, and Prediction and Deviation are left
  // out.
  tree->AddChild(root, 3);
  // A nominal target of a regression tree has no categories.
  const mdt_800::ModelMetadata metadata({Variable("x")},
                                        Field("y", global_800::kNominal));
  const std::string document = Generate(*tree, &metadata);
  EXPECT_EQ(Excerpt(document, "<RegTree>", "</RegTree>"),
            "<RegTree>\n"
            "<RegNode Count=\"1e+15\" Id=\"1\" BiggestChild=\"1\">\n"
            "<RegTerminalNode Prediction=\"2.25\" Deviation=\"nan\" "
            "Count=\"0.3\" Id=\"2\"/>\n"
            "<RegTerminalNode Count=\"0\" Id=\"3\"/>\n"
            "</RegNode>\n"
            "</RegTree>");
  // The category list of a target depends on the kind of tree as well as on its level, so this
  // nominal field has none.
  EXPECT_EQ(Excerpt(document, "<Variable Name=\"y\"", "</Variable>"),
            std::string("<Variable Name=\"y\" Label=\"\" "
                        "MeasurementLevel=\"NOMINAL\" Type=\"0\">\n") +
                kFormatSpec + "</Variable>");
}

// ---------------------------------------------------------------------------
// A tree model without settings: no algorithm name and no split treatments.

TEST(XMLOutputAdapterTest, TreeWithoutSettingsIsUnknownAndListsNoCategories) {
  // The flag makes it a classification tree, as in MemTree. There are no settings to read an
  // algorithm code or a treatment from, and the export has to cope with that.
  NoSettingsTree tree(true);
  host::MemNode* root = tree.CreateRoot(1);
  SetClsStatistics(*root, 2, 0, {1, 1});
  // Codes 1 and 2 would be categories of "n" under treatment 0. Without a treatment the rule is
  // read as intervals, its code lists do not fit, and both the split and the variable stay empty.
  root->AddSplitRule(NominalRule(0, {{1}, {2}}));
  SetClsStatistics(*tree.AddChild(root, 2), 1, 0, {1, 0});
  SetClsStatistics(*tree.AddChild(root, 3), 1, 1, {0, 1});
  const mdt_800::ModelMetadata metadata({Field("n", global_800::kNominal)},
                                        Field("y", global_800::kNominal));
  const std::string document = Generate(tree, &metadata);
  EXPECT_EQ(Excerpt(document, "<Tree ", ">"),
            "<Tree CreationInfo=\"Document created by Unknown version 1.0.0, "
            "metadata version 1.0.0, xml export manager version 0.9.0\" "
            "Algorithm=\"Unknown\" Name=\"\" TargetName=\"y\">");
  EXPECT_EQ(Excerpt(document, "<Variable Name=\"n\"", "</Variable>"),
            std::string("<Variable Name=\"n\" Label=\"\" "
                        "MeasurementLevel=\"NOMINAL\" Type=\"0\">\n") +
                kFormatSpec + "</Variable>");
  // Without a treatment the rule counts as a scale split, in the document
  // as in the index.
  EXPECT_NE(document.find("\n<ScaleSplit VarName=\"n\" "
                          "MissingValueMapping=\"-1\"/>\n"),
            std::string::npos);
}
// ---------------------------------------------------------------------------
// Lifecycle.

TEST(XMLOutputAdapterTest, SecondCallDoesNotDependOnFirst) {
  // The same metadata serves both trees, so a difference in the region entry can come only from
  // the tree being written.
  const auto chaidMetadata = ChaidMetadata();
  const auto chaidTree = ChaidTree();
  // The same fields, split only on the age band: no region categories.
  auto ageOnly =
      std::make_unique<host::MemTree>(true, *SettingsWithChoices(3, {0, 1, 2}));
  host::MemNode* root = ageOnly->CreateRoot(1);
  SetClsStatistics(*root, 4, 0, {3, 1});
  // A split on another predictor than the first tree's root split. Region categories in the second
  // document would have to be left over from the first call.
  root->AddSplitRule(CutPointRule(kAgeBand, {{3.0, 0, false}}, 1));
  SetClsStatistics(*ageOnly->AddChild(root, 2), 2, 0, {2, 0});
  SetClsStatistics(*ageOnly->AddChild(root, 3), 2, 0, {1, 1});

  TreeOut_800::XMLOutputAdapter adapter;
  const std::string first = Generate(adapter, *chaidTree, chaidMetadata.get());
  // The order of the two calls matters: the tree with more categories goes first, so that anything
  // kept would be visible in the smaller one.
  const std::string second = Generate(adapter, *ageOnly, chaidMetadata.get());
  // These reference texts come from calls that do not use the shared adapter.
  EXPECT_EQ(first, Generate(*chaidTree, chaidMetadata.get()));
  EXPECT_EQ(second, Generate(*ageOnly, chaidMetadata.get()));
  EXPECT_EQ(Excerpt(second, "<Variable Name=\"region\"", "</Variable>")
                .find("<Categories>"),
            std::string::npos);
}

TEST(XMLOutputAdapterTest, CopiesHoldTheirOwnSettings) {
  const auto metadata = ChaidMetadata();
  const auto tree = ChaidTree();
  const std::string expected = Generate(*tree, metadata.get());

  auto original = std::make_unique<TreeOut_800::XMLOutputAdapter>();
  // Gives the adapter something to copy; a copy of an adapter that has not run yet is covered
  // separately by `fresh`.
  Generate(*original, *tree, metadata.get());
  TreeOut_800::XMLOutputAdapter copy(*original);
  TreeOut_800::XMLOutputAdapter assigned;
  assigned = *original;
  TreeOut_800::XMLOutputAdapter& self = assigned;
  // Self-assignment must leave the object usable. An operator that released its own settings
  // before copying would fail in the check of `assigned` below.
  assigned = self;
  TreeOut_800::XMLOutputAdapter unused;
  TreeOut_800::XMLOutputAdapter fresh(unused);
  // Destroyed before any copy is used. A copy that only pointed to the settings of `original`
  // would now read freed memory.
  original.reset();

  EXPECT_EQ(Generate(copy, *tree, metadata.get()), expected);
  EXPECT_EQ(Generate(assigned, *tree, metadata.get()), expected);
  EXPECT_EQ(Generate(fresh, *tree, metadata.get()), expected);
  // Replacing a used adapter by a never-used one drops its settings.
  copy = unused;
  // After being used, `copy` took over the state of an adapter that never ran, and must behave
  // like a new one.
  EXPECT_EQ(Generate(copy, *tree, metadata.get()), expected);
}

// A writer or a tree clean-up that called itself once per level would need a hundred thousand
// nested calls here and could run out of stack.
TEST(XMLOutputAdapterTest, ExportsChainOfHundredThousandLevels) {
  constexpr std::size_t kDepth = 100000;
  const treeout_synthetic::SyntheticModel model =
      treeout_synthetic::BuildChainClassification(kDepth);
  const std::string document = Generate(*model.tree, model.metadata.get());
  // Searching backwards from position 0 can match only at the very start, so this is a prefix test
  // that does not scan the large document.
  EXPECT_EQ(document.rfind(std::string(kProlog) + "<Tree ", 0), 0u);
  // The last inner node's second child ends the chain; then every inner
  // node closes.
  std::string end = "</ClsTerminalNode>\n";
  // Each line has 11 characters, so the expected ending alone is more than a million characters
  // long.
  for (std::size_t level = 0; level < kDepth; ++level) end += "</ClsNode>\n";
  end += "</ClsTree>\n</Tree>";
  // Has to stop the test, since the subtraction in the next line is unsigned and would wrap around
  // for a shorter document.
  ASSERT_GT(document.size(), end.size());
  EXPECT_EQ(document.substr(document.size() - end.size()), end);
  EXPECT_EQ(Occurrences(document, "<ClsNode "), kDepth);
  EXPECT_EQ(Occurrences(document, "</ClsNode>"), kDepth);
  // Each inner node has one leaf of its own besides the next level, and the last one has two. With
  // 3 levels that would be 4 leaves.
  EXPECT_EQ(Occurrences(document, "<ClsTerminalNode "), kDepth + 1);
}

// A document larger than one chunk goes to the stream in converted pieces
// that join into the whole document, texts of the code set included.
TEST(XMLOutputAdapterTest, StreamsLargeDocumentInConvertedChunks) {
  struct Case {
    // Also used as the trace name, where null is shown as "C".
    const char* locale;  // null: the process's "C" locale
    bool latin1Texts;
  };
  const Case cases[] = {{nullptr, false}, {treeout_test::kLatin1Locale, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale != nullptr ? c.locale : "C");
    // Declared inside the loop so that it ends with each case. It has to live until Generate has
    // returned, because the conversion of the texts depends on the locale.
    std::optional<treeout_test::ScopedCLocale> locale;
    if (!treeout_test::EnterLocale(c.locale, locale)) {
      // Reports a failure but goes on with the next case, so a system without this locale still
      // runs the other one.
      ADD_FAILURE() << "locale not available: " << c.locale;
      continue;
    }
    treeout_synthetic::SyntheticOptions options;
    options.size = 6001;  // about 3.5 MB
    // Non-ASCII texts are used only together with the Latin-1 locale, since single bytes such as
    // E9 are not valid UTF-8 by themselves.
    if (c.latin1Texts) {
      // e acute, u umlaut and a sharp s in the code set of the locale.
      options.texts.predictors[treeout_synthetic::kRegion].categories[1] =
          "Nord-\xE9st";
      // A hex escape takes in every hex digit that follows it. These texts work because "s", "g"
      // and a space come next; a letter from a to f there would change the character and need a
      // split literal.
      options.texts.target.categories[2] = "h\xFCgh \xDF";
    }
    const treeout_synthetic::SyntheticModel model =
        treeout_synthetic::BuildSyntheticModel(options);

    TreeOut_800::XMLOutputAdapter adapter;
    const std::string whole =
        Generate(adapter, *model.tree, model.metadata.get());
    // Guards the purpose of the test: if the model shrinks, the document might fit into one chunk.
    // It also makes the subtraction in the next line valid.
    ASSERT_GT(whole.size(), 3'000'000u);
    // 18 is the length of the ending: 10 for the closing ClsTree tag, 1 for the line break and 7
    // for the closing Tree tag.
    EXPECT_EQ(whole.substr(whole.size() - 18), "</ClsTree>\n</Tree>");
    if (c.latin1Texts) {
      // Each Latin-1 byte becomes two in UTF-8: E9 turns into C3 A9, and below FC into C3 BC and
      // DF into C3 9F.
      EXPECT_NE(whole.find("<Value>Nord-\xC3\xA9st</Value>"),
                std::string::npos);
      EXPECT_NE(whole.find("<Value>h\xC3\xBCgh \xC3\x9F</Value>"),
                std::string::npos);
    }
  }
}

}  // namespace
