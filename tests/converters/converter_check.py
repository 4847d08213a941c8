#!/usr/bin/python3
"""Checks a converted model file against the source library's own answers.

A case is a JSON file:

    {"name": "iris", "model": "iris.json",
     "records": [{"field": value, ...}, ...],       (null: missing)
     "expected": [{"node": 12, "prediction": "setosa", "predictNode": 12}, ...],
     "groups": ["training rows", ...],
     "float32": false,
     "expectApart": {"digits": 2}}

"expected" holds, per record, the node the library puts it in and the
library's prediction (a class label as text, or a number), and optionally
the node the library's prediction routine reaches and the class
probabilities it gives ("probabilities": {"label": p, ...}). "groups" (optional) names
the kind of each record, for the summary: the training rows, or the changed
records made from them. "float32" says that the library compares float32
copies of the inputs.

The check loads the model with `treeout --check --strict` (a converted tree
gives no warning), writes its Tree XML,
writes its PMML document with `treeout --pmml`, checks that against the
PMML 4.3 schema, and routes every record through it with the evaluator of
the converters' package (treeout_score, converters/python: run the check
with an interpreter that has the package installed), comparing node and
prediction. The scoring forms the model file asks for (its "scoring" object)
give the same document as the command's flags for them. With exact numbers
("exactNumbers") a numeric prediction and the class probabilities of the
node reached must equal the library's bit for bit (else as 15 significant
digits write them); with definite missing-value forms ("definiteMissing")
every record is scored under both readings of a comparison with a missing
value (unknown, and false: treeout_score's missing_comparison=False), which
must give the same node and score. The model file's
own splits (primary split, then the surrogates, then the biggest child) are
followed too, to tell what explains a record that disagrees.

A record that disagrees is set apart only when one of the document's known
properties (PROPERTIES) explains it; the check names the property. Every
other record must agree, and the rows set apart must be exactly those that
the case's "expectApart" announces (none by default), so that a change in the
writer cannot hide behind a property. The summary line per case and group
gives the figures.

    converter_check.py --treeout BIN [--xmllint P] [--missing-comparison R]
                       [--flag FLAG]... CASE...

--missing-comparison says how the evaluator reads a comparison with a
missing value under missingValueStrategy "none": "unknown" (the default,
three-valued logic), "false" (the standard's other reading), or "both",
each reading checked in turn, its summary lines marked. --flag hands the
command another option for the documents (repeatable), beside the flags of
the model file's scoring object.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "pmml"))

import treeout_score  # noqa: E402
from model_router import ModelRouter, number_text  # noqa: E402

# The known properties that may set a row apart, by the short name a case
# file uses in "expectApart".
PROPERTIES = {
    "digits": "numbers written with 15 significant digits",
    "float32": "the library compares float32 copies of the inputs",
    "unseen": "a category never seen at a node (the library tries the surrogates)",
    "undeclared": "a category no split names is not a valid value of its DataField",
    "majority": "the library sends a training row that no split can place by the primary "
                "split's weighted majority, a new row to the child with more rows",
}


def to_float32(x):
    import struct
    return struct.unpack("f", struct.pack("f", float(x)))[0]


def same_prediction(score, prediction, exact=False):
    """exact: the document's number must be the library's double itself."""
    if score is None:
        return False
    if isinstance(prediction, str):
        return score == prediction
    return float(score) == (float(prediction) if exact else float(number_text(prediction)))


def node_probabilities(document):
    """The class probabilities of each node of a PMML document, by node id:
    {label: probability} from its ScoreDistributions."""
    found = {}
    for node in ET.parse(document).getroot().iter():
        if node.tag.rsplit("}", 1)[-1] != "Node":
            continue
        found[node.get("id")] = {
            sd.get("value"): float(sd.get("probability"))
            for sd in node if sd.tag.rsplit("}", 1)[-1] == "ScoreDistribution"
            and sd.get("probability") is not None}
    return found


def same_probabilities(got, want, exact):
    """Whether the document's probabilities of a node are the library's."""
    if want is None:
        return True
    if got is None or set(got) != set(want):
        return False
    return all(got[k] == (float(p) if exact else float(number_text(p)))
               for k, p in want.items())


# The command's flag of each member of a model file's "scoring" object.
SCORING_FLAGS = {
    "exactSplitValues": "--exact-split-values",
    "declaredCategories": "--declared-categories",
    "unnamedCategoryAsMissing": "--unnamed-category-as-missing",
    "lastPrediction": "--last-prediction",
    "omitUnknownStatistics": "--omit-unknown-statistics",
    "exactNumbers": "--exact-numbers",
    "definiteMissing": "--definite-missing",
}


def scoring_flags(model):
    return [SCORING_FLAGS[k] for k, on in (model.get("scoring") or {}).items() if on]


def check_scoring(treeout, model_path, model):
    """Loads the model file and returns the flags of the scoring forms it
    asks for; the document of the file alone must be that of the flags."""
    flags = scoring_flags(model)
    # A converted tree gives no warning: --strict makes one an error.
    run(treeout, "--check", "--strict", model_path)
    alone = run(treeout, "--pmml", "-", model_path)
    if flags and alone != run(treeout, *flags, "--pmml", "-", model_path):
        raise RuntimeError(f"{model_path}: the document of the file's scoring object "
                           "differs from the document of its flags")
    return flags


def run(treeout, *args):
    done = subprocess.run([treeout, *args], capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"treeout {' '.join(args)} failed: {done.stderr.strip()}")
    return done.stdout


# The readings of a comparison with a missing value, by the name the command
# line gives: the evaluator's missing_comparison, and the mark in the summary.
READINGS = {"unknown": (None, ""), "false": (False, " (FALSE reading)")}


def check_case(case_path, args, folder):
    """Checks one case file; args has treeout and xmllint, and optionally
    readings (names of READINGS, default ["unknown"]) and flags (more
    options for the command). Returns the failures."""
    failures = []
    for reading in getattr(args, "readings", None) or ["unknown"]:
        failures += _check_case(case_path, args, folder, *READINGS[reading])
    return failures


def _check_case(case_path, args, folder, missing_comparison, mark):
    with open(case_path, encoding="utf-8") as f:
        case = json.load(f)
    model_path = os.path.join(os.path.dirname(case_path), case["model"])
    with open(model_path, encoding="utf-8") as f:
        model = json.load(f)
    name = case["name"]
    flags = check_scoring(args.treeout, model_path, model) + list(getattr(args, "flags", []))
    if "<Tree" not in run(args.treeout, *flags, "--xml", "-", model_path):
        raise RuntimeError(f"{name}: no Tree XML document")

    exact = ModelRouter(model)
    rounded = ModelRouter(model, digits=15)
    document = os.path.join(folder, name + ".pmml")
    run(args.treeout, *flags, "--pmml", document, model_path)
    check = subprocess.run(
        [sys.executable, os.path.join(HERE, "..", "pmml", "pmml_schema_check.py"),
         "--xmllint", args.xmllint, document],
        capture_output=True, text=True)
    if check.returncode != 0:
        raise RuntimeError(f"{name}: schema check failed:\n{check.stderr}")
    pmml_model = treeout_score.TreeModel(document, missing_comparison)
    scoring = model.get("scoring") or {}
    exact_numbers = bool(scoring.get("exactNumbers"))
    # The other reading of a comparison with a missing value, which the
    # definite forms must make no difference.
    false_reading = (treeout_score.TreeModel(document, missing_comparison=False)
                     if scoring.get("definiteMissing") and missing_comparison is None
                     else None)
    probabilities = node_probabilities(document)

    groups = case.get("groups") or ["records"] * len(case["records"])
    tally, apart, failures = {}, {}, []
    for i, (record, want, group) in enumerate(zip(case["records"], case["expected"], groups)):
        counts = tally.setdefault(group, {"records": 0, "agree": 0, "apart": {}})
        counts["records"] += 1
        want_node = str(want["node"])
        got = pmml_model.score(record)
        if false_reading is not None:
            other = false_reading.score(record)
            if other != got:
                failures.append(f"{name} row {i} ({group}): {record} reaches node "
                                f"{got.node_id} (score {got.score}), or node "
                                f"{other.node_id} (score {other.score}) when a "
                                "comparison with a missing value is false")
                continue
        if got.node_id == want_node and same_prediction(got.score, want["prediction"],
                                                         exact_numbers):
            if not same_probabilities(probabilities.get(got.node_id),
                                      want.get("probabilities"), exact_numbers):
                failures.append(f"{name} row {i} ({group}): node {got.node_id} has the "
                                f"probabilities {probabilities.get(got.node_id)}, the "
                                f"library gives {want['probabilities']}")
                continue
            counts["agree"] += 1
            continue
        reason = explain(case, want, record, want_node, got, exact, rounded)
        if reason:
            apart[reason] = apart.get(reason, 0) + 1
            counts["apart"][reason] = counts["apart"].get(reason, 0) + 1
        else:
            failures.append(f"{name}{mark} row {i} ({group}): {record} reaches node {got.node_id} "
                            f"(score {got.score}), the library says node {want_node} "
                            f"(prediction {want['prediction']})")
    readings = " under both readings of missing comparisons" if false_reading else ""
    for group, counts in tally.items():
        parts = [f"{name}{mark}, {group}: {counts['records']} records, "
                 f"{counts['agree']} agree{readings}"]
        parts += [f"{n} set apart ({PROPERTIES[reason]})"
                  for reason, n in sorted(counts["apart"].items())]
        print(", ".join(parts))
    expected_apart = case.get("expectApart", {})
    if apart != expected_apart:
        failures.append(f"{name}{mark}: rows set apart {apart}, the case expects {expected_apart}")
    return failures


def explain(case, want, record, want_node, got, exact, rounded):
    """The document property that makes this record disagree, or None."""
    if got.invalid:
        return "undeclared"
    predict_node = want.get("predictNode")
    if predict_node is not None and str(predict_node) != want_node \
            and got.node_id == str(predict_node):
        return "majority"
    exact_node = exact.node_id(record)
    if case.get("float32") and exact_node != want_node:
        narrowed = {k: (to_float32(v) if isinstance(v, (int, float)) else v)
                    for k, v in record.items()}
        if exact.node_id(narrowed) == want_node:
            return "float32"
    if exact_node != want_node:
        return None
    if rounded.node_id(record) == got.node_id != exact_node:
        return "digits"
    if got.node_id is None and exact.unplaced_category(record):
        return "unseen"
    return None


def main():
    parser = argparse.ArgumentParser(description="Check converted model files.")
    parser.add_argument("cases", nargs="+")
    parser.add_argument("--treeout", required=True)
    parser.add_argument("--xmllint", default=os.environ.get("TREEOUT_XMLLINT", "xmllint"))
    parser.add_argument("--missing-comparison", choices=["unknown", "false", "both"],
                        default="unknown")
    parser.add_argument("--flag", dest="flags", action="append", default=[])
    args = parser.parse_args()
    args.readings = (["unknown", "false"] if args.missing_comparison == "both"
                     else [args.missing_comparison])
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        for case in args.cases:
            try:
                failures += check_case(case, args, folder)
            except (RuntimeError, treeout_score.EvalError, OSError, KeyError) as e:
                failures.append(f"{case}: {e}")
    for failure in failures[:20]:
        print(failure, file=sys.stderr)
    if len(failures) > 20:
        print(f"... and {len(failures) - 20} more", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
