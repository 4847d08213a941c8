#!/usr/bin/python3
"""Routes records through the PMML documents of the shipped examples and
checks that each reaches the node that the model file's own splits give.

The records are made from the splits: for every predictor a split uses, the
values at and around its cut points, its categories and a missing value,
combined at random (with a fixed seed). The documents are scored with the
scorer of the converters' package (converters/python), which the
interpreter must have installed.

The standard document is scored with a comparison with a missing value read
as unknown; the document with definite missing-value forms
(--definite-missing) under that reading and under the one that reads it as
false, and must route alike under both. The summary also tells how many
records the standard document would send elsewhere under the second
reading.

  test_example_routing.py TREEOUT MODEL...
"""

import json
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import treeout_score  # noqa: E402
from model_router import ModelRouter  # noqa: E402

RECORDS_PER_MODEL = 400

def decoded(field, code):
    encoder = field.get("encoder")
    if not encoder or encoder.get("kind") == "identity":
        return code
    for c, sets in encoder.get("decode", []):
        if c == code and sets and sets[0].get("items"):
            return sets[0]["items"][0]
    return None


def value_pools(model):
    """For each predictor name, the values worth trying."""
    predictors = model["metadata"]["predictors"]
    pools = {}
    stack = [model["tree"]["root"]]
    while stack:
        node = stack.pop()
        stack += node.get("children", [])
        for split in node.get("splits", [])[:1] + node.get("surrogates", []):
            field = predictors[split["predictor"]]
            pool = pools.setdefault(field["name"], {None})
            codes = []
            if split["type"] == "nominal":
                codes = [c for b in split.get("branches", []) for c in b]
                codes += [i for i, b in enumerate(split.get("map", [])) if b >= 0]
            else:
                for cut in split.get("cuts", []):
                    codes.append(cut["value"])
                for iv in split.get("intervals", []):
                    codes += [iv[k] for k in ("lower", "upper") if iv.get(k) is not None]
                if not field.get("encoder"):
                    codes += [c + d for c in list(codes) for d in (-0.5, 0.5)]
            for code in codes:
                v = decoded(field, code)
                if v is not None:
                    pool.add(v)
    return {name: sorted(pool, key=lambda v: (v is None, str(v))) for name, pool in pools.items()}


def documents(treeout, model_path, folder):
    """The scorers that must route as the model does, by name, and the
    standard document read with missing comparisons as false."""
    base = os.path.join(folder, os.path.basename(model_path))
    subprocess.run([treeout, "--pmml", base + ".pmml", model_path], check=True)
    subprocess.run([treeout, "--definite-missing", "--pmml", base + ".definite.pmml",
                    model_path], check=True)
    return ({"standard": treeout_score.TreeModel(base + ".pmml"),
             "definite": treeout_score.TreeModel(base + ".definite.pmml"),
             "definite, missing comparisons false":
                 treeout_score.TreeModel(base + ".definite.pmml", missing_comparison=False)},
            treeout_score.TreeModel(base + ".pmml", missing_comparison=False))


def check(treeout, model_path, folder):
    with open(model_path, encoding="utf-8") as f:
        model = json.load(f)
    name = os.path.basename(model_path)
    scorers, standard_false = documents(treeout, model_path, folder)
    router = ModelRouter(model)
    pools = value_pools(model)
    rng = random.Random(1)
    agree = {reading: 0 for reading in scorers}
    standard_false_apart, failures = 0, []
    for _ in range(RECORDS_PER_MODEL):
        record = {name: rng.choice(pool) for name, pool in pools.items()}
        want = router.node_id(record)
        for reading, pmml in scorers.items():
            got = pmml.score(record)
            if got.node_id == want:
                agree[reading] += 1
            else:
                failures.append(f"{name} ({reading}): {record} reaches node "
                                f"{got.node_id} in the document, node {want} in the model")
        if standard_false.score(record).node_id != want:
            standard_false_apart += 1
    print(f"{name}: {RECORDS_PER_MODEL} records; agree: "
          + ", ".join(f"{reading} {n}" for reading, n in agree.items())
          + f"; the standard document with missing comparisons false sends "
          f"{standard_false_apart} elsewhere")
    return failures


def main(argv):
    if len(argv) < 3:
        print("usage: test_example_routing.py TREEOUT MODEL...", file=sys.stderr)
        return 2
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        for model in argv[2:]:
            failures += check(argv[1], model, folder)
    for failure in failures[:20]:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
