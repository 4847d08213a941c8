// Byte-level checks of Tree XML corners that the whole-document tests leave
// open: escaping in the frame, decoded dictionaries, user-missing values,
// split kinds by split treatment, node statistics, and the choices made for
// input a host should not give (no statistics, no settings).
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "host/mem_tree.h"
#include "metadata/encoder.h"
#include "metadata/encoding_set.h"
#include "metadata/encoding_sets.h"
#include "metadata/model_metadata.h"
#include "metadata/variable.h"
#include "metadata/variant.h"
#include "tests/support/tree_builders.h"
#include "tree/o_split_rule.h"
#include "tree/split_rule.h"
#include "tree/value_set.h"
#include "treeout/xml/category_index.h"
#include "treeout/xml_output_adapter.h"

namespace {

using mdt_800::EncodingItem;
using mdt_800::Variable;
using mdt_800::Variant;
using treeout_test::CutPointRule;
using treeout_test::NominalRule;
using treeout_test::SetClsStatistics;
using treeout_test::SettingsWithChoices;

constexpr char kFormatSpec[] =
    "<FormatSpec Format=\"5\" Decimals=\"2\" Width=\"8\"/>\n";

std::string Generate(const tree_800::TreeAlgorithmBase& tree,
                     const mdt_800::ModelMetadata& metadata) {
  std::ostringstream out;
  TreeOut_800::XMLOutputAdapter adapter;
  adapter.GenerateXML(out, tree, &metadata);
  return out.str();
}

// The text from the first `open` up to and including the following `close`;
// empty when either is missing.
std::string Excerpt(const std::string& text, const std::string& open,
                    const std::string& close) {
  const std::size_t begin = text.find(open);
  if (begin == std::string::npos) return "";
  const std::size_t end = text.find(close, begin);
  if (end == std::string::npos) return "";
  return text.substr(begin, end + close.size() - begin);
}

Variable Field(const std::string& name, global_800::MeasurementLevel level) {
  Variable field(name);
  field.SetMeasurementLevel(level);
  return field;
}

// `Category` markup of a value text and an optional label, as written.
std::string Category(const std::string& value, const std::string& label = "") {
  std::string text = "<Category>\n<Value>" + value + "</Value>\n";
  if (!label.empty()) text += "<Label>" + label + "</Label>\n";
  return text + "</Category>\n";
}

// A classification tree of one node with one target category.
std::unique_ptr<host::MemTree> OneNodeTree(int algorithm) {
  auto tree = std::make_unique<host::MemTree>(
      true, *SettingsWithChoices(algorithm, {}));
  SetClsStatistics(*tree->CreateRoot(1), 10, 0, {10});
  return tree;
}

// A tree model that hands out no settings copy.
class NoSettingsTree : public host::MemTree {
 public:
  explicit NoSettingsTree(bool classification)
      : host::MemTree(classification, *SettingsWithChoices(3, {0})) {}
  tree_800::AlgSettings* CloneAlgSettings() const override { return nullptr; }
};

// A rule body of a host that lists its branches' value sets as given
// (null for a branch without one), in any order and of any kind.
class ListedRule : public tree_800::SplitRuleImp {
 public:
  ListedRule(int predictor,
             std::vector<std::shared_ptr<const tree_800::ValueSet>> sets)
      : tree_800::SplitRuleImp(predictor), sets_(std::move(sets)) {}
  ~ListedRule() override = default;

  int GetBranchCount() const override { return static_cast<int>(sets_.size()); }
  tree_800::ValueSet* GetValueSet(int branch) const override {
    if (branch < 0 || branch >= GetBranchCount()) return nullptr;
    const tree_800::ValueSet* set = sets_[branch].get();
    if (const auto* codes = dynamic_cast<const tree_800::NValueSet*>(set)) {
      return new tree_800::NValueSet(*codes);
    }
    if (const auto* interval = dynamic_cast<const tree_800::OValueSet*>(set)) {
      return new tree_800::OValueSet(*interval);
    }
    return nullptr;
  }
  tree_800::SplitRuleImp* Clone() const override {
    return new ListedRule(*this);
  }
  tree_800::SplitRuleImp* CreateEmpty() const override {
    return new ListedRule(GetVariable(), {});
  }
  int GetBranch(double /*value*/) const override { return -1; }
  bool IsOrdinal() const override { return false; }
  bool AddBranch(const tree_800::ValueSet& /*set*/) override { return false; }

 private:
  ListedRule(const ListedRule& other) = default;

  std::vector<std::shared_ptr<const tree_800::ValueSet>> sets_;
};

std::shared_ptr<const tree_800::ValueSet> Codes(const std::vector<int>& codes) {
  auto set = std::make_shared<tree_800::NValueSet>();
  for (const int code : codes) set->Add(code);
  return set;
}

// An interval; a missing end is unbounded.
std::shared_ptr<const tree_800::ValueSet> Interval(
    std::optional<double> lower, bool lowerOpen, std::optional<double> upper) {
  auto set = std::make_shared<tree_800::OValueSet>();
  if (lower) {
    set->SetLower(*lower);
    set->SetLowerOpen(lowerOpen);
  }
  if (upper) {
    set->SetUpper(*upper);
    set->SetUpperOpen(false);
  }
  return set;
}

// ---------------------------------------------------------------------------
// Frame.

TEST(XMLReviewTest, TreeAttributesEscapeNamesAndNameEachWeightAlone) {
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
    Variable target = Field(" y  z", global_800::kNominal);
    target.SetLabel("a>b 'c'\nd");
    const mdt_800::ModelMetadata metadata({}, target, c.frequency,
                                          c.caseWeight);
    const std::string document = Generate(*OneNodeTree(4), metadata);
    EXPECT_EQ(Excerpt(document, "<Tree ", ">"),
              std::string("<Tree CreationInfo=\"Document created by QUEST "
                          "version 1.0.0, metadata version 1.0.0, xml export "
                          "manager version 0.9.0\" Algorithm=\"QUEST\" "
                          "Name=\"\" TargetName=\"&#32;y &#32;z\"") +
                  c.weights + ">")
        << c.weights;
    EXPECT_NE(document.find("\n<Variable Name=\"&#32;y &#32;z\" "
                            "Label=\"a&gt;b 'c'&#10;d\" "
                            "MeasurementLevel=\"NOMINAL\" Type=\"0\">\n"),
              std::string::npos);
  }
}

// ---------------------------------------------------------------------------
// Dictionary.

// Codes 0 .. 6 of a nominal predictor decode to sets of every kind; the
// tree's one split uses all of them.
std::unique_ptr<mdt_800::ModelMetadata> DecodedPredictorMetadata() {
  const auto sets = [](std::vector<mdt_800::EncodingSet*> list) {
    mdt_800::EncodingSets result;
    for (mdt_800::EncodingSet* set : list) result.Add(set);
    return result;
  };
  std::vector<mdt_800::DecodeEntry> entries;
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
  entries.push_back(
      {3, sets({new mdt_800::DiscreteValues(),
                new mdt_800::DiscreteValues({EncodingItem(Variant("x"))})})});
  entries.push_back({4, sets({new mdt_800::Interval(std::vector<EncodingItem>{
                            EncodingItem(Variant(8.0))})})});
  entries.push_back({5, sets({new mdt_800::CutPoints()})});
  entries.push_back(
      {6, sets({new mdt_800::Interval(EncodingItem(Variant(10L)),
                                      EncodingItem(Variant(20L)))})});
  Variable p = Field("p", global_800::kNominal);
  p.SetEncoding(new mdt_800::Encoder(std::move(entries)));
  p.AddValueLabel(Variant("c>\"d'"), "See");
  p.AddValueLabel(Variant(2.5), "Two & a half");
  // Numeric labels match long values too.
  p.AddValueLabel(Variant(1.0), "One");
  return std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{p}, Field("y", global_800::kNominal));
}

TEST(XMLReviewTest, CategoriesListEveryItemButSplitsTheFirstOfTheFirstSet) {
  const auto metadata = DecodedPredictorMetadata();
  auto tree =
      std::make_unique<host::MemTree>(true, *SettingsWithChoices(3, {0}));
  host::MemNode* root = tree->CreateRoot(1);
  SetClsStatistics(*root, 2, 0, {2});
  root->AddSplitRule(NominalRule(0, {{0, 2, 6}, {1, 3, 4, 5}}));
  SetClsStatistics(*tree->AddChild(root, 2), 1, 0, {1});
  SetClsStatistics(*tree->AddChild(root, 3), 1, 0, {1});
  const std::string document = Generate(*tree, *metadata);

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

TEST(XMLReviewTest, MissingValuesListValuesOfEverySetBeforeEveryRange) {
  mdt_800::EncodingSets missing;
  missing.Add(new mdt_800::Interval(EncodingItem(Variant(900.0)),
                                    EncodingItem(Variant(999.0))));
  missing.Add(new mdt_800::DiscreteValues({EncodingItem(Variant(9.0)),
                                           EncodingItem(Variant()),
                                           EncodingItem(Variant("NA"))}));
  missing.Add(new mdt_800::Interval(std::vector<EncodingItem>{
      EncodingItem(Variant(1L)), EncodingItem(Variant(2L)),
      EncodingItem(Variant(3L))}));
  missing.Add(new mdt_800::CutPoints({EncodingItem(Variant(-1.5))}));
  missing.Add(new mdt_800::Interval(EncodingItem(Variant()),
                                    EncodingItem(Variant(5.0))));
  missing.Add(new mdt_800::Interval(
      std::vector<EncodingItem>{EncodingItem(Variant(4.0))}));
  missing.Add(new mdt_800::EncodingSet({EncodingItem(Variant(7.0))}));
  Variable m("m");
  m.SetStorageType(static_cast<global_800::StorageType>(7));
  m.SetEncoding(
      new mdt_800::Encoder({}, mdt_800::MissingValues(std::move(missing))));
  m.AddValueLabel(Variant(9.0), "Refused");
  m.AddValueLabel(Variant(900.0), "Huge");
  const mdt_800::ModelMetadata metadata({m}, Field("y", global_800::kNominal));

  // Neighbouring pairs of each interval's items; an empty end is an empty
  // Value, a one-item interval gives no Range.
  const auto range = [](const std::string& first, const std::string& second) {
    return "<Range>\n" + first + second + "</Range>\n";
  };
  EXPECT_EQ(Excerpt(Generate(*OneNodeTree(3), metadata), "<Variable Name=\"m\"",
                    "</Variable>"),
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

TEST(XMLReviewTest, SplitKindFollowsTheSplitTreatmentAndSkipsNullSets) {
  Variable n = Field("n", global_800::kNominal);
  n.SetEncoding(treeout_test::TextEncoder({{0, "a"}, {1, "b"}, {2, "c"}}));
  Variable o = Field("o", global_800::kOrdinal);
  o.SetEncoding(
      treeout_test::TextEncoder({{1, "low"}, {2, "mid"}, {3, "high"}}));
  const mdt_800::ModelMetadata metadata(
      {n, o, Field("s", global_800::kContinuous),
       Field("k", global_800::kContinuous), Field("z", global_800::kNominal),
       Field("e", global_800::kOrdinal)},
      Field("y", global_800::kNominal));

  auto tree = std::make_unique<host::MemTree>(
      true, *SettingsWithChoices(3, {0, 1, 2, 5, 0, 1}));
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
  root->AddSurrogate(NominalRule(5, {{1}, {2}}));
  for (std::uint32_t id = 2; id <= 4; ++id) {
    SetClsStatistics(*tree->AddChild(root, id), 1, 0, {1});
  }
  const std::string document = Generate(*tree, metadata);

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
  EXPECT_EQ(Excerpt(document, "<Variable Name=\"o\"", "</Variable>"),
            std::string("<Variable Name=\"o\" Label=\"\" "
                        "MeasurementLevel=\"ORDINAL\" Type=\"0\">\n") +
                kFormatSpec + "<Categories>\n" + Category("mid") +
                "</Categories>\n</Variable>");
  EXPECT_EQ(Excerpt(document, "<Variable Name=\"z\"", "</Variable>"),
            std::string("<Variable Name=\"z\" Label=\"\" "
                        "MeasurementLevel=\"NOMINAL\" Type=\"0\">\n") +
                kFormatSpec + "</Variable>");
  EXPECT_EQ(Excerpt(document, "<Variable Name=\"e\"", "</Variable>"),
            std::string("<Variable Name=\"e\" Label=\"\" "
                        "MeasurementLevel=\"ORDINAL\" Type=\"0\">\n") +
                kFormatSpec + "</Variable>");
}

TEST(XMLReviewTest, HostRulesKeepSetOrderAndWriteOneTopIntervalMapping) {
  // Codes in the set's own order (not ascending); intervals sorted by their
  // lower ends; of two intervals without an upper end the last in that
  // order is the top one, so the attribute is written once.
  auto tree =
      std::make_unique<host::MemTree>(true, *SettingsWithChoices(3, {0, 2}));
  host::MemNode* root = tree->CreateRoot(1);
  SetClsStatistics(*root, 2, 0, {2});
  root->AddSplitRule(
      tree_800::SplitRule(ListedRule(0, {Codes({3, 1}), nullptr, Codes({2})})));
  root->AddSurrogate(tree_800::SplitRule(
      ListedRule(1, {Interval(5.0, true, std::nullopt), nullptr,
                     Interval(std::nullopt, true, 5.0),
                     Interval(std::nullopt, true, std::nullopt),
                     Interval(7.0, false, 9.0)})));
  SetClsStatistics(*tree->AddChild(root, 2), 1, 0, {1});
  const mdt_800::ModelMetadata metadata(
      {Field("n", global_800::kNominal), Variable("x")},
      Field("y", global_800::kNominal));
  const std::string document = Generate(*tree, metadata);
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
  EXPECT_EQ(Excerpt(document, "<Variable Name=\"n\"", "</Variable>"),
            std::string("<Variable Name=\"n\" Label=\"\" "
                        "MeasurementLevel=\"NOMINAL\" Type=\"0\">\n") +
                kFormatSpec + "<Categories>\n" + Category("1") + Category("2") +
                Category("3") + "</Categories>\n</Variable>");
}

// ---------------------------------------------------------------------------
// Nodes.

TEST(XMLReviewTest, ClassificationNodeWritesPercentsAsNumberText) {
  auto tree =
      std::make_unique<host::MemTree>(true, *SettingsWithChoices(3, {}));
  host::MemNode* root = tree->CreateRoot(1);
  SetClsStatistics(*root, 5, 2, {1, 1, 1}, {1e-7, 0.07, 0.285});
  // An inner node without a split rule, a child without statistics.
  tree->AddChild(root, 2);
  const mdt_800::ModelMetadata metadata({}, Field("y", global_800::kNominal));
  EXPECT_EQ(Excerpt(Generate(*tree, metadata), "<ClsTree>", "</ClsTree>"),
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

TEST(XMLReviewTest, RegressionNodeWritesPredictionAndAnyNonMissingDeviation) {
  auto tree =
      std::make_unique<host::MemTree>(false, *SettingsWithChoices(1, {2}));
  // No statistics and no split rule on the inner node; the biggest child
  // as the node reports it.
  host::MemNode* root = tree->CreateRoot(1);
  root->SetCount({1e15});
  root->SetBiggestChild(1);
  host::MemNode* first = tree->AddChild(root, 2);
  first->SetCount({0.1 + 0.2});
  std::vector<std::unique_ptr<host::MemRegInfo>> infos;
  // The prediction, not the mean; NaN is not the system-missing value.
  infos.push_back(std::make_unique<host::MemRegInfo>(
      1.5, std::numeric_limits<double>::quiet_NaN(), 2.25));
  first->SetRegInfo(std::move(infos));
  tree->AddChild(root, 3);
  // A nominal target of a regression tree has no categories.
  const mdt_800::ModelMetadata metadata({Variable("x")},
                                        Field("y", global_800::kNominal));
  const std::string document = Generate(*tree, metadata);
  EXPECT_EQ(Excerpt(document, "<RegTree>", "</RegTree>"),
            "<RegTree>\n"
            "<RegNode Count=\"1e+15\" Id=\"1\" BiggestChild=\"1\">\n"
            "<RegTerminalNode Prediction=\"2.25\" Deviation=\"nan\" "
            "Count=\"0.3\" Id=\"2\"/>\n"
            "<RegTerminalNode Count=\"0\" Id=\"3\"/>\n"
            "</RegNode>\n"
            "</RegTree>");
  EXPECT_EQ(Excerpt(document, "<Variable Name=\"y\"", "</Variable>"),
            std::string("<Variable Name=\"y\" Label=\"\" "
                        "MeasurementLevel=\"NOMINAL\" Type=\"0\">\n") +
                kFormatSpec + "</Variable>");
}

// ---------------------------------------------------------------------------
// A tree model without settings: no algorithm name and no split treatments.

TEST(XMLReviewTest, TreeWithoutSettingsIsUnknownAndListsNoCategories) {
  NoSettingsTree tree(true);
  host::MemNode* root = tree.CreateRoot(1);
  SetClsStatistics(*root, 2, 0, {1, 1});
  root->AddSplitRule(NominalRule(0, {{1}, {2}}));
  SetClsStatistics(*tree.AddChild(root, 2), 1, 0, {1, 0});
  SetClsStatistics(*tree.AddChild(root, 3), 1, 1, {0, 1});
  const mdt_800::ModelMetadata metadata({Field("n", global_800::kNominal)},
                                        Field("y", global_800::kNominal));
  const std::string document = Generate(tree, metadata);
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
// Category index.

TEST(CategoryIndexReviewTest, OnlyMatchingRulesOfNominalAndOrdinalAddCodes) {
  const mdt_800::ModelMetadata metadata(
      {Variable("a"), Variable("b"), Variable("c"), Variable("d")},
      Variable("y"));
  // Intervals under a nominal treatment, codes under treatments 5 and -1,
  // and an incomplete ordinal rule add nothing.
  host::MemTree tree(true, *SettingsWithChoices(3, {0, 5, -1, 1}));
  host::MemNode* root = tree.CreateRoot(1);
  SetClsStatistics(*root, 2, 0, {1, 1});
  root->AddSplitRule(CutPointRule(0, {{4.0, 0, false}}, 1));
  root->AddSurrogate(NominalRule(1, {{3}, {4}}));
  root->AddSurrogate(NominalRule(2, {{5}, {6}}));
  root->AddSurrogate(CutPointRule(3, {{7.0, 0, false}}, -1));
  SetClsStatistics(*tree.AddChild(root, 2), 1, 0, {1, 0});
  SetClsStatistics(*tree.AddChild(root, 3), 1, 1, {0, 1});

  TreeOut_800::CategoryIndex index;
  EXPECT_TRUE(
      TreeOut_800::BuildCategoryIndex(tree, metadata, index).IsSuccess());
  const TreeOut_800::CategoryIndex expected = {{}, {}, {}, {}, {0, 1}};
  EXPECT_EQ(index, expected);

  // Without settings only the target's categories are known.
  NoSettingsTree bare(true);
  host::MemNode* bareRoot = bare.CreateRoot(1);
  SetClsStatistics(*bareRoot, 2, 0, {1, 1});
  bareRoot->AddSplitRule(NominalRule(0, {{1}, {2}}));
  SetClsStatistics(*bare.AddChild(bareRoot, 2), 1, 0, {1, 0});
  EXPECT_TRUE(
      TreeOut_800::BuildCategoryIndex(bare, metadata, index).IsSuccess());
  EXPECT_EQ(index, expected);
}

}  // namespace
