#!/usr/bin/python3
"""Times to_model_file on a scikit-learn tree of about 10,000 nodes, then
runs convert_speed.R for the rpart converter. Both time the clone's code
(converters/python, converters/R), not an installed package.

    /usr/bin/python3 converters/bench/convert_speed.py
"""

import os
import subprocess
import sys
import tempfile
import time

import numpy as np
from sklearn.tree import DecisionTreeClassifier, DecisionTreeRegressor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "python"))

import treeout_sklearn  # noqa: E402


def timed(estimator, label):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "m.json")
        start = time.perf_counter()
        treeout_sklearn.to_model_file(estimator, path)
        elapsed = time.perf_counter() - start
        size = os.path.getsize(path)
    print(f"to_model_file ({label}): {estimator.tree_.node_count} nodes in "
          f"{elapsed:.3f} s ({size} bytes)")


def main():
    rng = np.random.default_rng(1)
    X = rng.random((20000, 8))
    y = X @ rng.random(8) + rng.normal(size=20000)
    timed(DecisionTreeRegressor(max_leaf_nodes=5000, random_state=0).fit(X, y), "regression")
    labels = np.array(["low", "mid", "high"])[np.digitize(y, np.quantile(y, [1 / 3, 2 / 3]))]
    timed(DecisionTreeClassifier(max_leaf_nodes=5000, random_state=0).fit(X, labels),
          "classification")
    subprocess.run(["Rscript", "--vanilla", os.path.join(HERE, "convert_speed.R")], check=True)


if __name__ == "__main__":
    main()
