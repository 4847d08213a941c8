// A small model file shared by the loader and command tests: a
// classification tree whose root splits on predictor 1 into two leaves.
#ifndef TREEOUT_TESTS_SUPPORT_BASE_MODEL_H_
#define TREEOUT_TESTS_SUPPORT_BASE_MODEL_H_

namespace treeout_test {

inline constexpr char kBaseModelJson[] = R"({
    "treeoutModel": 1,
    "metadata": {
      "predictors": [{"name": "a"}, {"name": "b", "level": "nominal"}],
      "target": {"name": "t", "level": "nominal"}
    },
    "tree": {
      "classification": true,
      "settings": {"algorithm": 3},
      "root": {
        "id": 1, "count": 10, "cls": {"predicted": 0, "frequency": [6, 4]},
        "splits": [{"predictor": 1, "type": "nominal", "branches": [[0], [1]]}],
        "children": [
          {"id": 2, "count": 6, "cls": {"predicted": 0, "frequency": [6, 0]}},
          {"id": 3, "count": 4, "cls": {"predicted": 1, "frequency": [0, 4]}}
        ]
      }
    }
  })";

}  // namespace treeout_test

#endif  // TREEOUT_TESTS_SUPPORT_BASE_MODEL_H_
