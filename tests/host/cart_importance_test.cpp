// Tests of the computed C&RT predictor importance.
#include "host/cart_importance.h"

#include <gtest/gtest.h>

#include <string>

#include "treeout/loader/model_loader.h"

namespace host {
namespace {

// Root: primary on 0 (improvement 2), surrogates on 1 (1) and 2 (no
// improvement). Child 0: primary on 1 (0.5), surrogate on 0 (0.25). The
// leaf child 1 has a split on 3 that counts for nothing, since it has no
// children.
constexpr char kModel[] = R"({
  "treeoutModel": 1,
  "metadata": {
    "predictors": [{"name": "a"}, {"name": "b"}, {"name": "c"}, {"name": "d"}],
    "target": {"name": "y"}
  },
  "tree": {
    "classification": false,
    "settings": {"algorithm": 1},
    "root": {
      "id": 0, "count": 10, "reg": {"mean": 1},
      "splits": [{"predictor": 0, "type": "ordinal",
                  "intervals": [{"upper": 1}, {"lower": 1}],
                  "statistics": [["improvement", 2]]}],
      "surrogates": [
        {"predictor": 1, "type": "ordinal", "statistics": [["improvement", 1]]},
        {"predictor": 2, "type": "ordinal", "statistics": [["association", 1]]}],
      "children": [
        {"id": 1, "count": 6, "reg": {"mean": 1},
         "splits": [{"predictor": 1, "type": "nominal", "branches": [[0], [1]],
                     "statistics": [["improvement", 0.5]]}],
         "surrogates": [{"predictor": 0, "type": "nominal",
                         "statistics": [["improvement", 0.25]]}],
         "children": [{"id": 3, "count": 3, "reg": {"mean": 1}},
                      {"id": 4, "count": 3, "reg": {"mean": 1}}]},
        {"id": 2, "count": 4, "reg": {"mean": 1},
         "splits": [{"predictor": 3, "type": "nominal",
                     "statistics": [["improvement", 9]]}]}
      ]
    }
  }
})";

TEST(CartImportanceTest, SumsPrimaryAndWeightedSurrogateImprovement) {
  LoadedModel model;
  std::string error;
  ASSERT_TRUE(LoadModel(kModel, "m.json", &model, &error)) << error;
  const auto results = ComputeCartImportance(*model.tree, 0.5);
  // The model names four predictors but only two get a result: the surrogate on 2 carries just an
  // association, and the split on 3 belongs to a node without children.
  ASSERT_EQ(results.size(), 2u);
  // Entries are optional, so each is asserted to hold a value before it is dereferenced.
  ASSERT_TRUE(results[0].has_value());
  EXPECT_EQ(results[0]->predictor, 0u);
  // Exact comparison works here because these improvements and the weight are sums of powers of
  // two, which a double holds without rounding. Other numbers in the model might need a tolerance.
  EXPECT_EQ(results[0]->importance, 2.0 + 0.5 * 0.25);
  ASSERT_TRUE(results[1].has_value());
  EXPECT_EQ(results[1]->predictor, 1u);
  EXPECT_EQ(results[1]->importance, 0.5 + 0.5 * 1.0);

  // With weight 0 a surrogate-only improvement still gives a result.
  const auto unweighted = ComputeCartImportance(*model.tree, 0.0);
  ASSERT_EQ(unweighted.size(), 2u);
  // 0.5 + 0 * 1.0: the root's surrogate adds nothing and the primary split of node 1 remains.
  EXPECT_EQ(unweighted[1]->importance, 0.5);
}

// A null root is a valid model: loading succeeds and gives a tree object, and the computation
// answers an empty list instead of reaching for a root node.
TEST(CartImportanceTest, TreeWithoutRootHasNoResults) {
  LoadedModel model;
  std::string error;
  const std::string bare = R"({"treeoutModel": 1,
    "metadata": {"predictors": [], "target": {"name": "y"}},
    "tree": {"classification": false, "settings": {"algorithm": 1},
             "root": null}})";
  ASSERT_TRUE(LoadModel(bare, "m.json", &model, &error)) << error;
  EXPECT_TRUE(ComputeCartImportance(*model.tree, 1.0).empty());
}

}  // namespace
}  // namespace host
