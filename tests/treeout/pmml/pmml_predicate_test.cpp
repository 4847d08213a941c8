// The predicates of PMML nodes: every row of the interval table, category
// sets, missing-value routing, sets of the wrong kind, and the surrogate
// predicate that joins a primary split with its surrogates.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/tree_builders.h"
#include "tests/treeout/pmml/pmml_test_support.h"
#include "treeout/host/mem_tree.h"
#include "treeout/metadata/model_metadata.h"
#include "treeout/metadata/variable.h"
#include "treeout/tree/o_split_rule.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/value_set.h"

namespace {

using mdt_800::Variable;
using treeout_pmml_test::Field;
using treeout_pmml_test::FixedSetRule;
using treeout_pmml_test::GeneratePmml;
using treeout_pmml_test::GenerateUncheckedPmml;
using treeout_test::CutPointRule;
using treeout_test::NominalRule;
using treeout_test::SetClsStatistics;
using treeout_test::SettingsWithChoices;

// Predictor 0 "x" is split as `choice`; predictor 1 "z" as categories.
std::unique_ptr<mdt_800::ModelMetadata> Metadata() {
  return std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{Field("x", "", global_800::kOrdinal),
                            Field("z", "", global_800::kNominal)},
      Field("y", "", global_800::kNominal));
}

// A root split by `primary` (and `surrogates`) into `children` leaves with
// ids 2, 3, ...; the root's biggest child is the last.
std::unique_ptr<host::MemTree> SplitTree(
    int choice, const tree_800::SplitRule& primary, int children,
    const std::vector<tree_800::SplitRule>& surrogates = {}) {
  auto tree = std::make_unique<host::MemTree>(
      true, *SettingsWithChoices(3, {choice, 0}));
  host::MemNode* root = tree->CreateRoot(1);
  SetClsStatistics(*root, 2, 0, {2});
  root->AddSplitRule(primary);
  for (const tree_800::SplitRule& surrogate : surrogates) {
    root->AddSurrogate(surrogate);
  }
  for (int i = 0; i < children; ++i) {
    SetClsStatistics(*tree->AddChild(root, 2 + i), 1, 0, {1});
  }
  root->SetBiggestChild(children - 1);
  return tree;
}

// The surrogate predicate of the node with `id`.
std::string SurrogateOf(const std::string& document, int id) {
  const std::size_t node = document.find("id=\"" + std::to_string(id) + "\"");
  const std::string open =
      "<CompoundPredicate booleanOperator=\"surrogate\">\n";
  const std::size_t begin = document.find(open, node);
  const std::size_t end = document.find("\n<ScoreDistribution", begin);
  if (node == std::string::npos || begin == std::string::npos ||
      end == std::string::npos) {
    return "";
  }
  return document.substr(begin, end - begin);
}

// The conditions in the surrogate predicate of the node with `id`, without
// the closing True or False.
std::string ConditionsOf(const std::string& document, int id) {
  std::string predicate = SurrogateOf(document, id);
  const std::string open =
      "<CompoundPredicate booleanOperator=\"surrogate\">\n";
  for (const char* closing :
       {"<True/>\n</CompoundPredicate>", "<False/>\n</CompoundPredicate>"}) {
    const std::string tail = closing;
    if (predicate.size() >= open.size() + tail.size() &&
        predicate.compare(predicate.size() - tail.size(), tail.size(), tail) ==
            0) {
      return predicate.substr(open.size(),
                              predicate.size() - open.size() - tail.size());
    }
  }
  return "<no closing>" + predicate;
}

std::string Simple(const char* field, const char* op, const char* value) {
  return std::string("<SimplePredicate field=\"") + field + "\" operator=\"" +
         op + "\" value=\"" + value + "\"/>\n";
}
std::string Missing(const char* field) {
  return std::string("<SimplePredicate field=\"") + field +
         "\" operator=\"isMissing\"/>\n";
}
std::string Compound(const char* op, const std::string& children) {
  return std::string("<CompoundPredicate booleanOperator=\"") + op + "\">\n" +
         children + "</CompoundPredicate>\n";
}
// `condition` of a rule whose missing values go to another child: false
// for a missing value.
std::string Present(const char* field, const std::string& condition) {
  return Compound("and", std::string("<SimplePredicate field=\"") + field +
                             "\" operator=\"isNotMissing\"/>\n" + condition);
}
constexpr char kTrue[] = "<True/>\n";
constexpr char kFalse[] = "<False/>\n";

TEST(PmmlPredicateTest, WritesEveryIntervalRow) {
  // Cut points: (..2) to branch 0, [2..7) to branch 1, [7..) to branch 2.
  const std::vector<tree_800::CutPoint> cuts = {{2.0, 0, true}, {7.0, 1, true}};
  const std::string lower2 = Simple("x", "greaterOrEqual", "2");
  const std::string upper7 = Simple("x", "lessThan", "7");
  const std::string lower7 = Simple("x", "greaterOrEqual", "7");
  const std::string upper2 = Simple("x", "lessThan", "2");
  const struct {
    const char* name;
    tree_800::SplitRule rule;
    int branch;
    std::string condition;
  } kCases[] = {
      {"lower, upper", CutPointRule(0, cuts, 2), 1,
       Compound("and", lower2 + upper7)},
      {"lower, upper, missing", CutPointRule(0, cuts, 2, 1), 1,
       Compound("or", Missing("x") + Compound("and", lower2 + upper7))},
      {"lower", CutPointRule(0, cuts, 2), 2, Compound("and", lower7 + kTrue)},
      {"lower, missing", CutPointRule(0, cuts, 2, 2), 2,
       Compound("or", Missing("x") + lower7)},
      {"upper", CutPointRule(0, cuts, 2), 0, Compound("and", kTrue + upper2)},
      {"upper, missing", CutPointRule(0, cuts, 2, 0), 0,
       Compound("or", Missing("x") + upper2)},
      // No cut points: the top branch takes every value.
      {"unbounded", CutPointRule(0, {}, 0), 0,
       Compound("and", std::string(kTrue) + kTrue)},
      // Every present value as well as the missing ones.
      {"unbounded, missing", CutPointRule(0, {}, 0, 0), 0,
       Compound("or", Missing("x") + kTrue)},
      // Closed upper ends and open lower ends.
      {"open lower, closed upper",
       CutPointRule(0, {{2.0, 0, false}, {7.0, 1, false}}, 2), 1,
       Compound("and", Simple("x", "greaterThan", "2") +
                           Simple("x", "lessOrEqual", "7"))},
  };
  for (const auto& c : kCases) {
    const auto tree = SplitTree(1, c.rule, c.rule.GetBranchCount());
    EXPECT_EQ(ConditionsOf(GeneratePmml(*tree, Metadata().get()), 2 + c.branch),
              c.condition)
        << c.name;
  }
}

TEST(PmmlPredicateTest, WritesCategorySets) {
  const struct {
    const char* name;
    tree_800::SplitRule rule;
    int branch;
    std::string condition;
  } kCases[] = {
      {"two categories", NominalRule(1, {{4, 2}, {3}}), 0,
       Compound("or", Simple("z", "equal", "2") + Simple("z", "equal", "4"))},
      {"one category", NominalRule(1, {{4, 2}, {3}}), 1,
       Compound("or", Simple("z", "equal", "3") + kFalse)},
      {"one category, missing", NominalRule(1, {{4, 2}, {3}}, 1), 1,
       Compound("or", Missing("z") + Simple("z", "equal", "3") + kFalse)},
      {"two categories, missing", NominalRule(1, {{4, 2}, {3}}, 0), 0,
       Compound("or", Missing("z") + Simple("z", "equal", "2") +
                          Simple("z", "equal", "4"))},
      // A branch of missing values only has no value set.
      {"missing only", NominalRule(1, {{4, 2}, {3}}, 2), 2,
       Compound("and", Missing("z") + kTrue)},
  };
  for (const auto& c : kCases) {
    const auto tree = SplitTree(0, c.rule, c.rule.GetBranchCount());
    EXPECT_EQ(ConditionsOf(GeneratePmml(*tree, Metadata().get()), 2 + c.branch),
              c.condition)
        << c.name;
  }
}

// The forms below do not validate (see pmml_schema_test.cpp).
TEST(PmmlPredicateTest, WritesDegenerateConditions) {
  const auto emptyCategories = [] { return new tree_800::NValueSet(); };
  const auto categories = [] {
    auto* set = new tree_800::NValueSet();
    set->Add(1);
    return set;
  };
  const auto interval = [] { return new tree_800::OValueSet(1.0, 3.0); };
  const auto fixed = [](int predictor, int missing,
                        std::function<tree_800::ValueSet*()> make) {
    FixedSetRule body(predictor, 2, std::move(make));
    body.SetMissingBranch(missing);
    return tree_800::SplitRule(body);
  };
  const struct {
    const char* name;
    int choice;  // the treatment of predictor 0
    tree_800::SplitRule rule;
    int branch;
    std::string condition;
  } kCases[] = {
      // A branch without values or missing values takes no record.
      {"no values", 0, NominalRule(1, {{4}, {}, {3}}), 1,
       Compound("and", kFalse)},
      {"empty category set", 0, fixed(1, -1, emptyCategories), 0,
       "<CompoundPredicate booleanOperator=\"or\"/>\n"},
      {"empty category set, missing", 0, fixed(1, 0, emptyCategories), 0,
       Compound("or", Missing("z"))},
      // Sets of the other kind: no operator, only the missing test.
      {"categories where intervals belong", 1, fixed(0, -1, categories), 0,
       "<CompoundPredicate/>\n"},
      {"categories where intervals belong, missing", 1, fixed(0, 1, categories),
       1, "<CompoundPredicate>\n" + Missing("x") + "</CompoundPredicate>\n"},
      {"an interval where categories belong", 0, fixed(0, 0, interval), 0,
       "<CompoundPredicate>\n" + Missing("x") + "</CompoundPredicate>\n"},
  };
  for (const auto& c : kCases) {
    const auto tree = SplitTree(c.choice, c.rule, 3);
    EXPECT_EQ(ConditionsOf(GenerateUncheckedPmml(*tree, Metadata().get()),
                           2 + c.branch),
              c.condition)
        << c.name;
  }
}

TEST(PmmlPredicateTest, JoinsPrimaryAndSurrogatesOfTheBranch) {
  // Primary on the ordered x, surrogates on z and on x again; a rule
  // without body and one naming no predictor are left out. A rule that
  // sends missing values to the other branch is false for them here.
  const auto tree = SplitTree(
      1, CutPointRule(0, {{5.0, 0, false}}, 1, 1), 2,
      {NominalRule(1, {{1}, {2, 3}}, 0), tree_800::SplitRule(),
       NominalRule(9, {{1}, {2}}), CutPointRule(0, {{4.0, 1, true}}, 0)});
  const std::string document = GeneratePmml(*tree, Metadata().get());
  EXPECT_EQ(
      SurrogateOf(document, 2),
      "<CompoundPredicate booleanOperator=\"surrogate\">\n" +
          Present("x",
                  Compound("and", kTrue + Simple("x", "lessOrEqual", "5"))) +
          Compound("or", Missing("z") + Simple("z", "equal", "1") + kFalse) +
          Compound("and", Simple("x", "greaterOrEqual", "4") + kTrue) + kFalse +
          "</CompoundPredicate>");
  EXPECT_EQ(SurrogateOf(document, 3),
            "<CompoundPredicate booleanOperator=\"surrogate\">\n" +
                Compound("or", Missing("x") + Simple("x", "greaterThan", "5")) +
                Present("z", Compound("or", Simple("z", "equal", "2") +
                                                Simple("z", "equal", "3"))) +
                Compound("and", kTrue + Simple("x", "lessThan", "4")) + kTrue +
                "</CompoundPredicate>");
}

TEST(PmmlPredicateTest, DecodesValuesOfEncodedFields) {
  Variable grade = Field("grade", "", global_800::kOrdinal);
  grade.SetEncoding(
      treeout_test::TextEncoder({{1, "low"}, {2, "mid"}, {3, "high"}}));
  Variable colour = Field("colour", "", global_800::kNominal);
  colour.SetStorageType(global_800::kString);
  colour.SetEncoding(treeout_test::TextEncoder({{0, "red & <b>"}, {1, "\""}}));
  const auto metadata = std::make_unique<mdt_800::ModelMetadata>(
      std::vector<Variable>{grade, colour},
      Field("y", "", global_800::kNominal));
  const auto tree =
      SplitTree(1, CutPointRule(0, {{1.0, 0, false}, {2.0, 1, true}}, 2), 3,
                {NominalRule(1, {{0}, {1}}, 2)});
  const std::string document = GeneratePmml(*tree, metadata.get());
  EXPECT_EQ(
      ConditionsOf(document, 3),
      Compound("and", Simple("grade", "greaterThan", "low") +
                          Simple("grade", "lessThan", "mid")) +
          Present("colour", Compound("or", Simple("colour", "equal", "&quot;") +
                                               kFalse)));
  EXPECT_NE(document.find(Simple("colour", "equal", "red &amp; &lt;b&gt;")),
            std::string::npos);
}

}  // namespace
