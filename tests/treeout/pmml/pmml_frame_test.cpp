// The PMML document frame and its DataDictionary: a whole document for a
// model with every kind of field, and the adapter's settings, model
// identifier, transcoder and lifecycle.
#include <clocale>
#include <locale>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "gtest/gtest.h"
#include "tests/support/locale_support.h"
#include "tests/support/tree_builders.h"
#include "tests/treeout/pmml/pmml_test_support.h"
#include "treeout/common/kn_status.h"
#include "treeout/common/transcoder.h"
#include "treeout/host/mem_tree.h"
#include "treeout/metadata/encoder.h"
#include "treeout/metadata/encoding_set.h"
#include "treeout/metadata/encoding_sets.h"
#include "treeout/metadata/model_metadata.h"
#include "treeout/metadata/value.h"
#include "treeout/metadata/variable.h"
#include "treeout/metadata/variant.h"
#include "treeout/pmml/pmml_output_adapter_imp.h"
#include "treeout/pmml_output_adapter.h"
#include "treeout/tree/o_split_rule.h"

namespace {

using mdt_800::EncodingItem;
using mdt_800::Variable;
using mdt_800::Variant;
using treeout_pmml_test::Excerpt;
using treeout_pmml_test::Field;
using treeout_pmml_test::GeneratePmml;
using treeout_pmml_test::GenerateStatXml;
using treeout_pmml_test::GenerateUncheckedPmml;
using treeout_test::CutPointRule;
using treeout_test::NominalRule;
using treeout_test::SetClsStatistics;
using treeout_test::SettingsWithChoices;

// The text starts with a newline and has no XML declaration in front. Tests compare this prefix
// byte for byte, so the leading newline counts.
constexpr char kRoot[] =
    "\n<PMML version=\"4.3\" xmlns=\"http://www.dmg.org/PMML-4_3\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://www.dmg.org/PMML-4_3 pmml-4-3.xsd\">\n";
constexpr char kDefaultHeader[] =
    "<Header copyright=\"Copyright (c) The treeout authors\">\n"
    "<Application name=\"\" version=\"\"/>\n"
    "<Timestamp/>\n"
    "</Header>\n";

// The comma locale (which also groups digits) as a C++ locale; false when
// it cannot be made. glibc's newlocale keeps the LOCPATH search list it
// builds allocated for good; that block is not ours, so the leak checker is
// told to ignore it.
bool MakeCommaLocale(std::locale& locale) {
#if defined(__SANITIZE_ADDRESS__)
  const __lsan::ScopedDisabler ignoreGlibcBlock;
#endif
  try {
    // The std::locale constructor throws std::runtime_error for a name the system does not have.
    // The assignment then does not happen, so the caller's locale is left as it was.
    locale = std::locale(treeout_test::kCommaLocale);
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

// The sets arrive as raw pointers from new expressions at the call sites and are passed on to
// EncodingSets. Nothing is deleted here, so a set must not be passed twice or kept in a local
// object.
mdt_800::MissingValues Missing(std::vector<mdt_800::EncodingSet*> sets) {
  mdt_800::EncodingSets all;
  for (mdt_800::EncodingSet* set : sets) all.Add(set);
  return mdt_800::MissingValues(std::move(all));
}

mdt_800::EncodingSets NumberSets(double value) {
  mdt_800::EncodingSets sets;
  sets.Add(new mdt_800::DiscreteValues({EncodingItem(Variant(value))}));
  return sets;
}

// ---------------------------------------------------------------------------
// A model with a field of every kind the dictionary distinguishes.

enum DictionaryPredictor {
  // The enumerators serve as predictor indexes in the split rules. Their order must match the
  // field vector at the end of DictionaryMetadata() and the ten choices in DictionaryTree().
  kRegion,  // nominal text categories with a MapEncoder, one with a blank
  kGrade,   // ordinal with a MapEncoder: every category, in encoder order
  kLevel,   // ordinal with a plain encoder: no categories; missing ranges
  kUnused,  // nominal, no split uses it
  kIncome,  // continuous with a missing value
  kOpened,  // standard date
  kClock,   // standard time
  kStamp,   // standard time stamp
  kDay,     // date
  kCount,   // integer nominal without encoder
};

std::unique_ptr<mdt_800::ModelMetadata> DictionaryMetadata() {
  Variable region = Field("region", "Sales region", global_800::kNominal);
  region.SetStorageType(global_800::kString);
  // The blank at the end of "south " triggers the noSpaceTrim extension and is written as &#32;.
  // Of the two missing values "?" gets a Value element, while the empty Variant has no line in the
  // expected text.
  region.SetEncoding(treeout_test::TextEncoder(
      {{0, "north"}, {1, "south "}, {2, "east"}},
      Missing({new mdt_800::DiscreteValues(
          {EncodingItem(Variant("?")), EncodingItem(Variant())})})));
  region.AddValueLabel(Variant("north"), "North & around");
  // A label can belong to a missing value too: "?" is written with displayValue "Unknown".
  region.AddValueLabel(Variant("?"), "Unknown");

  Variable grade = Field("grade", "Grade", global_800::kOrdinal);
  // The second argument gives the order of the codes, 3, 1, 2, so the values appear as 30, 10, 20.
  // The label below is attached to the value 30 and not to the code 3.
  grade.SetEncoding(new mdt_800::MapEncoder(
      {{1, NumberSets(10)}, {2, NumberSets(20)}, {3, NumberSets(30)}},
      {3, 1, 2}));
  grade.AddValueLabel(Variant(30.0), "top");

  Variable level = Field("level", "", global_800::kOrdinal);
  // The false argument marks an open end: open at 90 and closed at 99 becomes "openClosed".
  // Intervals go into the X-DataField extension, the discrete 0 becomes an ordinary missing Value,
  // and an empty Variant as a margin is written as an empty string.
  level.SetEncoding(new mdt_800::Encoder(
      {{5, treeout_test::TextSets("five")}},
      Missing({new mdt_800::Interval(EncodingItem(Variant(90.0), false),
                                     EncodingItem(Variant(99.0))),
               new mdt_800::Interval(EncodingItem(Variant(100.0)),
                                     EncodingItem(Variant(200.5), false)),
               new mdt_800::Interval(EncodingItem(Variant(-5.0), false),
                                     EncodingItem(Variant(-1.0), false)),
               new mdt_800::Interval(EncodingItem(Variant("lo")),
                                     EncodingItem(Variant())),
               new mdt_800::DiscreteValues({EncodingItem(Variant(0.0))})})));

  Variable unused = Field("unused", "Not used", global_800::kNominal);
  // The category "x" must not reach the dictionary, because the listing of categories depends on
  // the field being used by the tree.
  unused.SetEncoding(treeout_test::TextEncoder({{0, "x"}}));

  Variable income = Field("income", "Income", global_800::kContinuous);
  // One missing value is a double and the other a long. Both are written as plain whole numbers,
  // "-1" and "1".
  income.SetEncoding(new mdt_800::Encoder(
      {}, Missing({new mdt_800::DiscreteValues(
              {EncodingItem(Variant(-1.0)), EncodingItem(Variant(1L))})})));

  Variable opened = Field("opened", "", global_800::kContinuous);
  // The three standard marks lead to three data types: dateDaysSince[1970] for the date,
  // timeSeconds for the time and dateTimeSecondsSince[1970] for the time stamp.
  opened.SetIsStandardDate(true);
  Variable clock = Field("clock", "", global_800::kContinuous);
  clock.SetIsStandardTime(true);
  Variable stamp = Field("stamp", "", global_800::kContinuous);
  stamp.SetIsStandardTimeStamp(true);
  Variable day = Field("day", "", global_800::kContinuous);
  day.SetIsDate(true);
  // IsDate wins over the standard marks.
  day.SetIsStandardDate(true);
  Variable count = Field("count", "", global_800::kNominal);
  count.SetIsIntegerVariable(true);

  Variable target = Field("bought", "Bought", global_800::kNominal);
  // The target has no encoder; its categories come from SetValues. Index 1 selects the second
  // value as the true value, which is why the flag extension says "1".
  target.SetIsIntegerVariable(true);
  target.SetIsFlag(true);
  target.SetValues(
      {mdt_800::Value(Variant(0.0)), mdt_800::Value(Variant(1.0))});
  target.SetFlagTrueValueIndex(1);

  Variable frequency("freq_w");
  // A weight field writes its missing values but not its categories: "zero " gives neither a valid
  // Value nor a noSpaceTrim extension, although the field is a string with a trailing blank.
  frequency.SetEncoding(treeout_test::TextEncoder(
      {{0, "zero "}},
      Missing({new mdt_800::Interval(EncodingItem(Variant(-9.0)),
                                     EncodingItem(Variant(-1.0))),
               new mdt_800::DiscreteValues({EncodingItem(Variant(-99.0))})})));
  frequency.SetStorageType(global_800::kString);
  frequency.SetMeasurementLevel(global_800::kNominal);
  Variable caseWeight("case_w");

  // Ten predictors, the target and two weights make the 13 fields of the expected dictionary.
  return std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{region, grade, level, unused, income, opened, clock,
                            stamp, day, count},
      target, frequency, caseWeight);
}

// Splits on region (codes 0 and 1) with surrogates on the grade and the
// level; two leaves.
std::unique_ptr<host::MemTree> DictionaryTree() {
  // There is one choice per predictor, in enum order: 0 for the nominal fields, 1 for the two
  // ordinal ones and 2 for the continuous ones.
  auto tree = std::make_unique<host::MemTree>(
      true, *SettingsWithChoices(3, {0, 1, 1, 0, 2, 2, 2, 2, 2, 0}));
  host::MemNode* root = tree->CreateRoot(1);
  SetClsStatistics(*root, 10, 1, {4, 6});
  // The groups cover codes 0 and 1 and leave out code 2. That is why "east" is missing from the
  // values expected for region, although its encoder knows it.
  root->AddSplitRule(NominalRule(kRegion, {{0}, {1}}));
  root->AddSurrogate(CutPointRule(kGrade, {{1.0, 0, false}}, 1));
  // The cut point 5.0 is the code that the level encoder maps to "five", so the predicate reads
  // lessOrEqual "five" and not 5.
  root->AddSurrogate(CutPointRule(kLevel, {{5.0, 1, false}}, 0));
  SetClsStatistics(*tree->AddChild(root, 2), 4, 0, {4, 0});
  SetClsStatistics(*tree->AddChild(root, 3), 6, 1, {0, 6});
  return tree;
}

TEST(PmmlFrameTest, WritesDictionaryOfEveryFieldKind) {
  const auto metadata = DictionaryMetadata();
  const auto tree = DictionaryTree();
  const std::string document = GeneratePmml(*tree, metadata.get());
  const std::string expected =
      std::string(kRoot) + kDefaultHeader +
      "<DataDictionary numberOfFields=\"13\">\n"
      "<DataField name=\"region\" displayName=\"Sales region\" "
      "optype=\"categorical\" isCyclic=\"0\" dataType=\"string\">\n"
      "<Extension extender=\"treeout.org\" name=\"noSpaceTrim\" "
      "value=\"true\"/>\n"
      "<Value value=\"north\" displayValue=\"North &amp; around\" "
      "property=\"valid\"/>\n"
      "<Value value=\"south&#32;\" property=\"valid\"/>\n"
      "<Value value=\"?\" displayValue=\"Unknown\" property=\"missing\"/>\n"
      "</DataField>\n"
      "<DataField name=\"grade\" displayName=\"Grade\" optype=\"ordinal\" "
      "isCyclic=\"0\" dataType=\"double\">\n"
      "<Value value=\"30\" displayValue=\"top\" property=\"valid\"/>\n"
      "<Value value=\"10\" property=\"valid\"/>\n"
      "<Value value=\"20\" property=\"valid\"/>\n"
      "</DataField>\n"
      "<DataField name=\"level\" displayName=\"\" optype=\"ordinal\" "
      "isCyclic=\"0\" dataType=\"double\">\n"
      "<Extension>\n"
      "<X-DataField>\n"
      "<Interval closure=\"openClosed\" leftMargin=\"90\" "
      "rightMargin=\"99\"/>\n"
      "<Interval closure=\"closedOpen\" leftMargin=\"100\" "
      "rightMargin=\"200.5\"/>\n"
      "<Interval closure=\"openOpen\" leftMargin=\"-5\" rightMargin=\"-1\"/>\n"
      "<Interval closure=\"closedClosed\" leftMargin=\"lo\" "
      "rightMargin=\"\"/>\n"
      "</X-DataField>\n"
      "</Extension>\n"
      "<Value value=\"0\" property=\"missing\"/>\n"
      "</DataField>\n"
      "<DataField name=\"unused\" displayName=\"Not used\" "
      "optype=\"categorical\" isCyclic=\"0\" dataType=\"double\"/>\n"
      "<DataField name=\"income\" displayName=\"Income\" "
      "optype=\"continuous\" isCyclic=\"0\" dataType=\"double\">\n"
      "<Value value=\"-1\" property=\"missing\"/>\n"
      "<Value value=\"1\" property=\"missing\"/>\n"
      "</DataField>\n"
      "<DataField name=\"opened\" displayName=\"\" optype=\"continuous\" "
      "isCyclic=\"0\" dataType=\"dateDaysSince[1970]\"/>\n"
      "<DataField name=\"clock\" displayName=\"\" optype=\"continuous\" "
      "isCyclic=\"0\" dataType=\"timeSeconds\"/>\n"
      "<DataField name=\"stamp\" displayName=\"\" optype=\"continuous\" "
      "isCyclic=\"0\" dataType=\"dateTimeSecondsSince[1970]\"/>\n"
      "<DataField name=\"day\" displayName=\"\" optype=\"continuous\" "
      "isCyclic=\"0\" dataType=\"date\"/>\n"
      "<DataField name=\"count\" displayName=\"\" optype=\"categorical\" "
      "isCyclic=\"0\" dataType=\"integer\"/>\n"
      "<DataField name=\"bought\" displayName=\"Bought\" "
      "optype=\"categorical\" isCyclic=\"0\" dataType=\"integer\">\n"
      "<Extension extender=\"treeout.org\" name=\"flagTypeTrueValue\" "
      "value=\"1\"/>\n"
      "<Value value=\"0\" property=\"valid\"/>\n"
      "<Value value=\"1\" property=\"valid\"/>\n"
      "</DataField>\n"
      "<DataField name=\"freq_w\" displayName=\"\" optype=\"categorical\" "
      "isCyclic=\"0\" dataType=\"string\">\n"
      "<Extension>\n"
      "<X-DataField>\n"
      "<Interval closure=\"closedClosed\" leftMargin=\"-9\" "
      "rightMargin=\"-1\"/>\n"
      "</X-DataField>\n"
      "</Extension>\n"
      "<Value value=\"-99\" property=\"missing\"/>\n"
      "</DataField>\n"
      "<DataField name=\"case_w\" displayName=\"\" optype=\"continuous\" "
      "isCyclic=\"0\" dataType=\"double\"/>\n"
      "</DataDictionary>\n";
  // Compares just as many characters as the expected text has, from the root element to the end of
  // the dictionary. The tree model after it is covered by separate searches.
  EXPECT_EQ(document.substr(0, expected.size()), expected);
  // The split predicates show the decoded values.
  EXPECT_NE(
      document.find("<SimplePredicate field=\"region\" operator=\"equal\" "
                    "value=\"south&#32;\"/>"),
      std::string::npos);
  EXPECT_NE(document.find("<SimplePredicate field=\"level\" "
                          "operator=\"lessOrEqual\" value=\"five\"/>"),
            std::string::npos);
}

// Three predictors and the target make 4 fields, and a weight adds one more each: 5 with either of
// them and 6 with both.
TEST(PmmlFrameTest, CountsFieldsWithEachWeight) {
  const struct {
    bool frequency;
    bool caseWeight;
    const char* count;
  } kCases[] = {{false, false, "4"},
                {true, false, "5"},
                {false, true, "5"},
                {true, true, "6"}};
  for (const auto& c : kCases) {
    const auto metadata = std::make_unique<mdt_800::ModelMetadata>(
        std::vector<Variable>{Variable("a"), Variable("b"), Variable("c")},
        Field("y", "", global_800::kNominal),
        c.frequency ? std::optional<Variable>(Variable("f")) : std::nullopt,
        c.caseWeight ? std::optional<Variable>(Variable("w")) : std::nullopt);
    host::MemTree tree(true, *SettingsWithChoices(3, {}));
    SetClsStatistics(*tree.CreateRoot(1), 1, 0, {1});
    const std::string document = GeneratePmml(tree, metadata.get());
    EXPECT_NE(document.find(std::string("<DataDictionary numberOfFields=\"") +
                            c.count + "\">"),
              std::string::npos)
        << c.count;
    // Weights follow the target, the frequency weight first.
    const std::size_t f = document.find("<DataField name=\"f\"");
    const std::size_t w = document.find("<DataField name=\"w\"");
    EXPECT_EQ(f != std::string::npos, c.frequency);
    EXPECT_EQ(w != std::string::npos, c.caseWeight);
    if (c.frequency && c.caseWeight) {
      EXPECT_LT(f, w);
    }
    // A frequency weight belongs to the dictionary but not to the mining schema. The check also
    // runs in the cases without it, where it holds trivially.
    EXPECT_EQ(document.find("<MiningField name=\"f\""), std::string::npos);
  }
}

// A one-node classification tree over one nominal predictor.
struct SmallModel {
  std::unique_ptr<mdt_800::ModelMetadata> metadata;
  std::unique_ptr<host::MemTree> tree;
};

// Builds the smallest model that gives a full document. The three equal category counts add up to
// the node's 3, and the tested target is the one part that varies between callers.
SmallModel RootOnlyModel(Variable target) {
  SmallModel model;
  model.metadata = std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{Field("x", "", global_800::kNominal)},
      std::move(target));
  model.tree =
      std::make_unique<host::MemTree>(true, *SettingsWithChoices(3, {0}));
  SetClsStatistics(*model.tree->CreateRoot(1), 3, 0, {1, 1, 1});
  return model;
}

// The excerpt needs a closing DataField tag, which an element without content does not have.
// UnknownLevelIsUnknownOptype and DataTypeByStorage therefore append one to the document before
// they call this.
std::string TargetField(const std::string& document) {
  return Excerpt(document, "<DataField name=\"y\"", "</DataField>");
}

TEST(PmmlFrameTest, WritesFlagExtensionOnlyForValidTrueValue) {
  // The true value is written with six significant digits when it is a double, so 1234567.0
  // becomes 1.23457e+06, while the long 42 and the text stay as they are. The extension needs both
  // the flag mark and an index within the values.
  const struct {
    std::vector<mdt_800::Value> values;
    int index;
    bool flag;
    const char* text;  // null: no extension
  } kCases[] = {
      {{mdt_800::Value(Variant(0.0)), mdt_800::Value(Variant(1.0))},
       1,
       true,
       "1"},
      {{mdt_800::Value(Variant(2.5))}, 0, true, "2.5"},
      {{mdt_800::Value(Variant(1234567.0))}, 0, true, "1.23457e+06"},
      {{mdt_800::Value(Variant(42L))}, 0, true, "42"},
      {{mdt_800::Value(Variant("yes"))}, 0, true, "yes"},
      {{mdt_800::Value(Variant(1.0))}, -1, true, nullptr},
      {{mdt_800::Value(Variant(1.0))}, 0, false, nullptr},
      // True-value indexes outside the values name no value.
      {{mdt_800::Value(Variant(1.0))}, 1, true, nullptr},
      {{}, 0, true, nullptr},
      {{mdt_800::Value(Variant(1.0))}, -2, true, nullptr},
  };
  for (const auto& c : kCases) {
    Variable target = Field("y", "", global_800::kNominal);
    target.SetValues(c.values);
    target.SetIsFlag(c.flag);
    target.SetFlagTrueValueIndex(c.index);
    const SmallModel model = RootOnlyModel(target);
    const std::string field =
        TargetField(GeneratePmml(*model.tree, model.metadata.get()));
    const std::size_t at = field.find("name=\"flagTypeTrueValue\"");
    if (c.text == nullptr) {
      EXPECT_EQ(at, std::string::npos) << field;
    } else {
      EXPECT_NE(field.find(std::string("<Extension extender=\"treeout.org\" "
                                       "name=\"flagTypeTrueValue\" value=\"") +
                           c.text + "\"/>"),
                std::string::npos)
          << field;
    }
  }
}

TEST(PmmlFrameTest, FlagValueIgnoresGlobalLocale) {
  std::locale comma;
  // A missing locale fails the test rather than skipping it, and FAIL leaves the function before
  // the global locale has been touched.
  if (!MakeCommaLocale(comma)) {
    FAIL() << "locale not available: " << treeout_test::kCommaLocale;
  }
  // From here until the old locale is put back, a stream created without its own locale would
  // write 1.5 as "1,5". The document has to be generated within this stretch for the test to mean
  // anything.
  const std::locale previous = std::locale::global(comma);
  Variable target = Field("y", "", global_800::kNominal);
  target.SetValues({mdt_800::Value(Variant(1.5))});
  target.SetIsFlag(true);
  target.SetFlagTrueValueIndex(0);
  const SmallModel model = RootOnlyModel(target);
  const std::string document = GeneratePmml(*model.tree, model.metadata.get());
  // The global locale is restored before the check, so that neither a failure message nor a later
  // test runs under the comma locale.
  std::locale::global(previous);
  EXPECT_NE(TargetField(document).find("value=\"1.5\""), std::string::npos);
}

TEST(PmmlFrameTest, SpaceTrimExtensionOnlyForTrailingBlank) {
  // A blank at the very end is what counts: a leading blank, a tab or an empty text gives no
  // extension, while a text of blanks alone does. With storage 0 even "a " gives none.
  const struct {
    const char* text;
    int storage;
    bool extension;
  } kCases[] = {{"a ", 1, true}, {"   ", 1, true}, {"a", 1, false},
                {"", 1, false},  {" a", 1, false}, {"a\t", 1, false},
                {"a ", 0, false}};
  for (const auto& c : kCases) {
    Variable target = Field("y", "", global_800::kNominal);
    target.SetStorageType(static_cast<global_800::StorageType>(c.storage));
    // The tested text is the second category, so looking at the first one, "b", would not be
    // enough to find the trailing blank.
    target.SetEncoding(treeout_test::TextEncoder({{0, "b"}, {1, c.text}}));
    const SmallModel model = RootOnlyModel(target);
    const std::string field =
        TargetField(GeneratePmml(*model.tree, model.metadata.get()));
    EXPECT_EQ(field.find("name=\"noSpaceTrim\"") != std::string::npos,
              c.extension)
        << "\"" << c.text << "\": " << field;
  }
}

TEST(PmmlFrameTest, UnknownLevelIsUnknownOptype) {
  // A schema exception form (see pmml_schema_test.cpp).
  const SmallModel model = RootOnlyModel(
      Field("y", "", static_cast<global_800::MeasurementLevel>(5)));
  const std::string field =
      TargetField(GenerateUncheckedPmml(*model.tree, model.metadata.get()) +
                  "</DataField>");
  // The element closes itself, so the excerpt runs on to the tag appended at the end of the
  // document. Cutting after the first ">" leaves the DataField tag alone.
  EXPECT_EQ(field.substr(0, field.find('>') + 1),
            "<DataField name=\"y\" displayName=\"\" optype=\"UNKNOWN\" "
            "isCyclic=\"0\" dataType=\"double\"/>");
}

TEST(PmmlFrameTest, DataTypeByStorage) {
  // String storage wins over the integer mark, and storage codes 7 and -1 fall back to double.
  // With storage 0 the integer mark counts at level 1 but not at level 2.
  const struct {
    int storage;
    int level;
    bool integer;
    const char* type;
  } kCases[] = {
      {1, 0, true, "string"},  {7, 0, true, "double"}, {-1, 2, false, "double"},
      {0, 1, true, "integer"}, {0, 2, true, "double"}, {0, 0, false, "double"},
  };
  for (const auto& c : kCases) {
    Variable target =
        Field("y", "", static_cast<global_800::MeasurementLevel>(c.level));
    target.SetStorageType(static_cast<global_800::StorageType>(c.storage));
    target.SetIsIntegerVariable(c.integer);
    // The date mark is set in the rows with storage 1, 7 and -1, whose expected types are still
    // string and double. It must have no effect there.
    target.SetIsDate(c.storage != 0);  // only numeric storage tests dates
    const SmallModel model = RootOnlyModel(target);
    const std::string document =
        GeneratePmml(*model.tree, model.metadata.get());
    EXPECT_NE(TargetField(document + "</DataField>")
                  .find(std::string("dataType=\"") + c.type + "\""),
              std::string::npos)
        << c.storage << " " << c.level;
    // The predicted value's output field has the same type.
    EXPECT_NE(document.find(std::string("<OutputField name=\"$R-y\" "
                                        "feature=\"predictedValue\" "
                                        "dataType=\"") +
                            c.type + "\"/>"),
              std::string::npos);
  }
}

// ---------------------------------------------------------------------------
// Header, settings and model identifier.

TEST(PmmlFrameTest, DefaultHeaderAndNoModelId) {
  const SmallModel model = RootOnlyModel(Field("y", "", global_800::kNominal));
  TreeOut_800::PMMLOutputAdapter adapter;
  EXPECT_EQ(adapter.GetAlgorithmName(), "");
  EXPECT_EQ(adapter.GetApplicationName(), "");
  EXPECT_EQ(adapter.GetApplicationVersion(), "");
  EXPECT_EQ(adapter.GetCopyRight(), "");
  const std::string document =
      GeneratePmml(adapter, *model.tree, model.metadata.get());
  EXPECT_EQ(document.substr(0, std::string(kRoot).size() +
                                   std::string(kDefaultHeader).size()),
            std::string(kRoot) + kDefaultHeader);
  EXPECT_NE(document.find("<TreeModel algorithmName=\"\" "
                          "functionName=\"classification\">\n"
                          "<Extension extender=\"treeout.org\">\n<X-risk "),
            std::string::npos);
  // Without a call of SetRandomNumber there is no modelID at all. An explicit 0 is different:
  // ModelIdText expects it to be written as "0".
  EXPECT_EQ(document.find("modelID"), std::string::npos);
}

TEST(PmmlFrameTest, WritesSettings) {
  const SmallModel model = RootOnlyModel(Field("y", "", global_800::kNominal));
  TreeOut_800::PMMLOutputAdapter adapter;
  // The settings contain &, <, > and quotes. The getters must return them unchanged, and the
  // escaping shows up in the document alone.
  adapter.SetAlgorithmName("C&RT <x>");
  adapter.SetApplicationName("Host \"app\"");
  adapter.SetApplicationVersion("2.0");
  adapter.SetCopyRight("(c) Us & them");
  EXPECT_EQ(adapter.GetAlgorithmName(), "C&RT <x>");
  EXPECT_EQ(adapter.GetApplicationName(), "Host \"app\"");
  EXPECT_EQ(adapter.GetApplicationVersion(), "2.0");
  EXPECT_EQ(adapter.GetCopyRight(), "(c) Us & them");
  adapter.SetRandomNumber(987);
  const std::string document =
      GeneratePmml(adapter, *model.tree, model.metadata.get());
  EXPECT_NE(document.find("<Header copyright=\"(c) Us &amp; them\">\n"
                          "<Application name=\"Host &quot;app&quot;\" "
                          "version=\"2.0\"/>\n<Timestamp/>\n</Header>\n"),
            std::string::npos);
  EXPECT_NE(document.find("<TreeModel algorithmName=\"C&amp;RT &lt;x&gt;\" "
                          "functionName=\"classification\">\n"
                          "<Extension extender=\"treeout.org\" "
                          "name=\"modelID\" value=\"987\"/>\n"
                          "<Extension extender=\"treeout.org\">\n"),
            std::string::npos);
  // An empty copyright once set is written empty.
  adapter.SetCopyRight("");
  EXPECT_NE(GeneratePmml(adapter, *model.tree, model.metadata.get())
                .find("<Header copyright=\"\">"),
            std::string::npos);
}

std::string ModelIdOf(long number) {
  const SmallModel model = RootOnlyModel(Field("y", "", global_800::kNominal));
  TreeOut_800::PMMLOutputAdapter adapter;
  adapter.SetRandomNumber(number);
  const std::string document =
      GeneratePmml(adapter, *model.tree, model.metadata.get());
  const std::string tag = "name=\"modelID\" value=\"";
  const std::size_t at = document.find(tag);
  if (at == std::string::npos) return "<none>";
  return document.substr(at + tag.size(),
                         document.find('"', at + tag.size()) - at - tag.size());
}

TEST(PmmlFrameTest, ModelIdText) {
  EXPECT_EQ(ModelIdOf(-7), "-7");
  EXPECT_EQ(ModelIdOf(0), "0");
  EXPECT_EQ(ModelIdOf(12345), "12345");
  // This is the largest signed 32-bit number and passes unchanged. The next case is 2^32 + 1, of
  // which the low 32 bits leave 1.
  EXPECT_EQ(ModelIdOf(2147483647L), "2147483647");
  // Kept as a signed 32-bit number.
  EXPECT_EQ(ModelIdOf(4294967297L), "1");
}

TEST(PmmlFrameTest, ModelIdIgnoresDigitGroupingOfGlobalLocale) {
  std::locale grouping;
  if (!MakeCommaLocale(grouping)) {
    FAIL() << "locale not available: " << treeout_test::kCommaLocale;
  }
  // The locale really groups digits.
  std::ostringstream check;
  // Proves that the locale does group digits before the test relies on it. Without grouping the
  // checks below would pass whatever the adapter did. ASSERT also returns before the global locale
  // is changed.
  check.imbue(grouping);
  check << 1234567;
  ASSERT_EQ(check.str(), "1.234.567");

  const std::locale previous = std::locale::global(grouping);
  // Both numbers are long enough to be grouped: under this locale a plain stream would write
  // 1.234.567 and 12.345.
  const std::string big = ModelIdOf(1234567);
  const std::string standard = ModelIdOf(12345);
  std::locale::global(previous);
  EXPECT_EQ(big, "1234567");
  EXPECT_EQ(standard, "12345");
}

// ---------------------------------------------------------------------------
// Output path.

// Answers a fixed byte string and records the text it was given.
class RecordingTranscoder : public KnTree_800::Transcoder {
 public:
  KnTree_800::KnStatus Transcode(const std::string& text,
                                 std::string& out) const override {
    // Keeping the texts lets a test check both what was handed over and how often. The vector is
    // mutable because Transcode is const.
    texts.push_back(text);
    // The length is given because the string contains a zero byte, at which a plain C string would
    // end: 2 bytes, the 7 of "<bytes>", the zero and one more make 11.
    out = std::string("\xFE\xFF<bytes>\0\xE9", 11);
    return KnTree_800::KnStatus(7, false);
  }
  mutable std::vector<std::string> texts;
};

TEST(PmmlFrameTest, TranscoderBytesReachTheStreamUnchanged) {
  // The C locale determines how bytes in field names are read. It is set before the model is built
  // and stays in force until the end of the test.
  const treeout_test::ScopedCLocale latin1(treeout_test::kLatin1Locale);
  ASSERT_TRUE(latin1.ok()) << treeout_test::kLatin1Locale;
  // A field name with e acute in the locale's code set.
  const SmallModel model =
      RootOnlyModel(Field("caf\xE9", "", global_800::kNominal));
  // Declared before the adapter, and so destroyed after it, since the adapter is given a plain
  // pointer to it.
  RecordingTranscoder transcoder;
  TreeOut_800::PMMLOutputAdapter adapter;
  // Without a transcoder the output is UTF-8: the single byte E9 from the Latin-1 name becomes the
  // pair C3 A9.
  const std::string plain =
      GeneratePmml(adapter, *model.tree, model.metadata.get());
  EXPECT_NE(plain.find("<DataField name=\"caf\xC3\xA9\""), std::string::npos);

  adapter.UseTranscoder(&transcoder);
  // The output is the transcoder's 11 bytes and nothing else, which is not XML, so the unchecked
  // generator is used. The zero byte must survive as well.
  EXPECT_EQ(GenerateUncheckedPmml(adapter, *model.tree, model.metadata.get()),
            std::string("\xFE\xFF<bytes>\0\xE9", 11));
  ASSERT_EQ(transcoder.texts.size(), 1u);
  // The transcoder gets the text in the code page, not converted.
  const std::string& text = transcoder.texts[0];
  EXPECT_NE(text.find("<DataField name=\"caf\xE9\""), std::string::npos);
  EXPECT_EQ(text.find("\xC3\xA9"), std::string::npos);
  // Searching backwards from position 0 tests for a prefix. Together with the next check it shows
  // that the whole document came in one call, with no newline after the closing tag.
  EXPECT_EQ(text.rfind("\n<PMML version=\"4.3\"", 0), 0u);
  EXPECT_EQ(text.substr(text.size() - 7), "</PMML>");

  // StatXML takes the same path.
  EXPECT_EQ(GenerateStatXml(adapter, *model.tree, model.metadata.get()),
            std::string("\xFE\xFF<bytes>\0\xE9", 11));
  ASSERT_EQ(transcoder.texts.size(), 2u);
  EXPECT_EQ(transcoder.texts[1].rfind("\n<StatXML ", 0), 0u);

  // Passing null goes back to the built-in conversion. The output equals the first one again, and
  // the transcoder has still seen two texts.
  adapter.UseTranscoder(nullptr);
  EXPECT_EQ(GeneratePmml(adapter, *model.tree, model.metadata.get()), plain);
  EXPECT_EQ(transcoder.texts.size(), 2u);
}

TEST(PmmlFrameTest, TreeWithoutRootGivesBareRoot) {
  const SmallModel model = RootOnlyModel(Field("y", "", global_800::kNominal));
  const host::MemTree empty(true, *SettingsWithChoices(3, {}));
  TreeOut_800::PMMLOutputAdapter adapter;
  // A model identifier is set so that the test would notice it: with no root node there is no
  // TreeModel, and neither the identifier nor a header or dictionary may be written.
  adapter.SetRandomNumber(5);
  // A schema exception form (see pmml_schema_test.cpp).
  const std::string bare =
      GenerateUncheckedPmml(adapter, empty, model.metadata.get());
  EXPECT_EQ(bare,
            "\n<PMML version=\"4.3\" xmlns=\"http://www.dmg.org/PMML-4_3\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xsi:schemaLocation=\"http://www.dmg.org/PMML-4_3 "
            "pmml-4-3.xsd\"/>");
  // Also after a full document on the same adapter.
  GeneratePmml(adapter, *model.tree, model.metadata.get());
  EXPECT_EQ(GenerateUncheckedPmml(adapter, empty, model.metadata.get()), bare);
}

TEST(PmmlFrameTest, NullMetadataWritesNothing) {
  const SmallModel model = RootOnlyModel(Field("y", "", global_800::kNominal));
  RecordingTranscoder transcoder;
  TreeOut_800::PMMLOutputAdapter adapter;
  EXPECT_EQ(GenerateUncheckedPmml(adapter, *model.tree, nullptr), "");
  EXPECT_EQ(GenerateStatXml(adapter, *model.tree, nullptr, {{"a", "1"}}), "");
  // With a transcoder in use the result must still be empty, and the transcoder must not even be
  // called with an empty text.
  adapter.UseTranscoder(&transcoder);
  EXPECT_EQ(GenerateUncheckedPmml(adapter, *model.tree, nullptr), "");
  EXPECT_EQ(GenerateStatXml(adapter, *model.tree, nullptr), "");
  EXPECT_TRUE(transcoder.texts.empty());
}

TEST(PmmlFrameTest, SecondCallListsOnlyItsOwnPredictors) {
  const auto metadata = std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{Field("a", "", global_800::kNominal),
                            Field("b", "", global_800::kNominal),
                            Field("c", "", global_800::kNominal)},
      Field("y", "", global_800::kNominal));
  // Builds a three-node tree that splits on the given predictor alone, so the predictor in the
  // mining schema tells which tree it came from.
  const auto splitOn = [](int predictor) {
    auto tree = std::make_unique<host::MemTree>(
        true, *SettingsWithChoices(3, {0, 0, 0}));
    host::MemNode* root = tree->CreateRoot(1);
    SetClsStatistics(*root, 2, 0, {1, 1});
    root->AddSplitRule(NominalRule(predictor, {{0}, {1}}));
    SetClsStatistics(*tree->AddChild(root, 2), 1, 0, {1, 0});
    SetClsStatistics(*tree->AddChild(root, 3), 1, 1, {0, 1});
    return tree;
  };
  const auto first = splitOn(2);
  const auto second = splitOn(0);
  TreeOut_800::PMMLOutputAdapter adapter;
  // This result is thrown away. The call is there to make the adapter work on predictor c before
  // it writes the tree that uses a.
  GeneratePmml(adapter, *first, metadata.get());
  const std::string document = GeneratePmml(adapter, *second, metadata.get());
  EXPECT_EQ(Excerpt(document, "<MiningSchema>", "</MiningSchema>"),
            "<MiningSchema>\n"
            "<MiningField name=\"a\" usageType=\"active\"/>\n"
            "<MiningField name=\"y\" usageType=\"predicted\"/>\n"
            "</MiningSchema>");
  // Only the second tree's categories are listed.
  EXPECT_EQ(Excerpt(document, "<DataField name=\"c\"", ">"),
            "<DataField name=\"c\" displayName=\"\" optype=\"categorical\" "
            "isCyclic=\"0\" dataType=\"double\"/>");
  // The strongest form of the check: a used adapter must write the same bytes as a new one.
  EXPECT_EQ(document, GeneratePmml(*second, metadata.get()));
}

TEST(PmmlFrameTest, CopiesHoldTheirOwnSettings) {
  const auto metadata = DictionaryMetadata();
  const auto tree = DictionaryTree();
  TreeOut_800::PMMLOutputAdapterImp configured;
  configured.SetAlgorithmName("CHAID");
  configured.SetCopyRight("");
  configured.SetRandomNumber(-3);
  std::ostringstream expectedOut;
  configured.GeneratePMML(expectedOut, *tree, metadata.get(),
                          tree_800::kLearningSample);
  const std::string expected = expectedOut.str();

  const auto write = [&](TreeOut_800::PMMLOutputAdapterImp& adapter) {
    std::ostringstream out;
    adapter.GeneratePMML(out, *tree, metadata.get(), tree_800::kLearningSample);
    return out.str();
  };
  auto original =
      std::make_unique<TreeOut_800::PMMLOutputAdapterImp>(configured);
  // Writes once before copying, so the copies are taken from an adapter that has already worked
  // and not just been configured.
  write(*original);
  TreeOut_800::PMMLOutputAdapterImp copy(*original);
  TreeOut_800::PMMLOutputAdapterImp assigned;
  assigned = *original;
  // This is a second name for the same object, which turns the next line into a self-assignment.
  // It must leave the settings intact.
  TreeOut_800::PMMLOutputAdapterImp& self = assigned;
  assigned = self;
  // The source is destroyed before the copies write. Had they shared memory with it, they would
  // now be using freed storage.
  original.reset();
  EXPECT_EQ(write(copy), expected);
  EXPECT_EQ(write(assigned), expected);
  EXPECT_EQ(copy.GetAlgorithmName(), "CHAID");
  // A never-used adapter assigned over a used one.
  const TreeOut_800::PMMLOutputAdapterImp fresh;
  copy = fresh;
  EXPECT_EQ(copy.GetAlgorithmName(), "");
  EXPECT_NE(write(copy), expected);
}

}  // namespace
