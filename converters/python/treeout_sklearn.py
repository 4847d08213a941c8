#!/usr/bin/python3
"""Writes a fitted scikit-learn decision tree as a treeout model file.

    from treeout_sklearn import to_model_file
    to_model_file(estimator, "tree.json", feature_names=[...], target_name="y", X=X)

and then `treeout --pmml tree.pmml tree.json` writes its PMML document.

What the model file holds (algorithm C&RT, code 1):
- every feature as a continuous numeric predictor, with the root's minimum
  and maximum of each over the training data X when it is given; the target
  as a nominal field whose categories are the estimator's classes (codes 0,
  1, ... in the order of `classes_`; numeric or text), or as a continuous
  numeric field for a regressor;
- each split as an ordinal cut point: the doubles x whose float32 copy
  scikit-learn sends to the first child (`float32(x) <= threshold`, see
  below) go to the first child, larger values to the second; the impurity improvement of the split
  (weighted by the node's share of the training weight) as its
  "improvement" statistic; where the estimator records where missing values
  go (scikit-learn 1.3 and later), that child as the split's missing-value
  branch and the node's default child;
- each node's count and class frequencies, both as weighted counts (the sum
  of the sample weights, `weighted_n_node_samples` and `value`; rows for an
  unweighted fit), its class probabilities and predicted class, or its mean
  and standard deviation for a regressor;
- the estimator's `feature_importances_` as the predictor importance;
- node ids that are scikit-learn's node indexes, as `apply()` reports them.

- the library and its version (the "pmml" object): the PMML Header names
  scikit-learn and the version that converts (a pickle loads only in the
  version that wrote it, or with a warning), and the algorithm as C&RT;
- the scoring form scikit-learn's routing needs (the "scoring" object):
  exact split values, since a boundary between float32 values needs up to
  17 digits (16.795000553131104 is not 16.7950005531311), statistics the
  model does not have left out (no NumericInfo without X), exact numbers
  (a score and a probability equal predict()'s and predict_proba()'s bit
  for bit) and definite missing-value forms (either reading of a
  comparison with a missing value routes alike).

scikit-learn rounds every input to float32 before it compares it with a
threshold t, so the split the file holds is the double comparison that
`float32(x) <= t` is (float32_boundary): x against the midpoint m of L, the
largest float32 not above t, and the next float32 up; a double exactly at m
rounds to L when L's last mantissa bit is 0 (ties to even), so the cut is
"x <= m" then and "x < m" otherwise. A double input, as pandas and numpy
hold data, reaches the node predict() gives, and so does a float32 input
(every float32 value lies on the side of m that its own comparison gives).
At the ends of the float32 range, doubles that round to infinity are above
every finite threshold, and below -3.4028235e38 to -infinity.

Anything that cannot be written faithfully raises ConversionError naming it:
multi-output trees, the absolute-error criterion (its node values are
medians), estimators that are not fitted decision trees, unusable names,
names and class labels that the documents would write alike (see
written_text).

The file is written as the treeout command writes its documents (see
treeout_output): "-" is standard output, descriptors (/dev/stdout), devices
and FIFOs are written in place; a regular file goes into a temporary file
beside it, renamed into place when every byte is written (a full disk is an
error and the old file stays); a read-only file and a folder are refused; a
symlink is followed, except one of another user in a sticky world-writable
folder; an existing file keeps its mode, a new one gets the umask's.

Command line: treeout-sklearn ESTIMATOR MODEL.json [--data TRAIN.csv]
(see --help); --data reads the training data from a CSV file for the
predictors' ranges (read_data). The command comes with the package
(converters/python); without it, `python3 treeout_sklearn.py ...` does the
same.
"""

import argparse
import csv
import json
import math
import os
import sys

from treeout_output import write_output

__all__ = ["ConversionError", "DataError", "to_model_file", "model_dict_text",
           "write_file", "read_data", "float32_boundary", "written_text"]

_MEAN_CRITERIA = {"squared_error", "mse", "friedman_mse"}
_POISSON = {"poisson"}


class ConversionError(ValueError):
    """The estimator cannot be written faithfully as a model file."""


class DataError(ConversionError):
    """The training data file cannot be read as the features' values."""


def _num(x):
    """A NUMBER of the model file: JSON number, or "nan"/"inf"/"-inf"."""
    x = float(x)
    if math.isnan(x):
        return "nan"
    if math.isinf(x):
        return "inf" if x > 0 else "-inf"
    return x


def _fitted_tree(estimator):
    try:
        from sklearn.tree import DecisionTreeClassifier, DecisionTreeRegressor
    except ImportError as e:  # pragma: no cover - needs scikit-learn
        raise ConversionError(f"scikit-learn is not available: {e}")
    if isinstance(estimator, DecisionTreeClassifier):
        classification = True
    elif isinstance(estimator, DecisionTreeRegressor):
        classification = False
    else:
        raise ConversionError(
            f"{type(estimator).__name__} is not supported: only a fitted "
            "DecisionTreeClassifier or DecisionTreeRegressor converts")
    tree = getattr(estimator, "tree_", None)
    if tree is None:
        raise ConversionError(f"{type(estimator).__name__} is not fitted")
    if getattr(estimator, "n_outputs_", 1) != 1:
        raise ConversionError(
            f"multi-output trees are not supported ({estimator.n_outputs_} outputs)")
    return tree, classification


def written_text(text):
    """text as the documents write it: each character XML cannot hold (a C0
    control other than TAB, LF and CR, U+FFFE, U+FFFF) becomes U+FFFD. Two
    names or labels whose written texts are equal are one in the documents."""
    return "".join("\ufffd" if (c < " " and c not in "\t\n\r") or c in "\ufffe\uffff"
                   else c for c in text)


def _check_text(what, text):
    """A name or label the model file can hold: UTF-8 has no form for half
    a surrogate pair."""
    for c in text:
        if "\ud800" <= c <= "\udfff":
            raise ConversionError(
                f"{what} {text!r} holds the lone surrogate U+{ord(c):04X}, which a "
                "UTF-8 model file cannot hold")


def _names(estimator, feature_names, target_name, n_features):
    if feature_names is None:
        feature_names = getattr(estimator, "feature_names_in_", None)
    if feature_names is None:
        feature_names = [f"x{i}" for i in range(n_features)]
    feature_names = [str(n) if not isinstance(n, str) else n for n in feature_names]
    if len(feature_names) != n_features:
        raise ConversionError(
            f"{len(feature_names)} feature names for {n_features} features")
    target_name = "y" if target_name is None else target_name
    if not isinstance(target_name, str):
        raise ConversionError(f"the target name must be text, not {target_name!r}")
    seen = {}
    for name in feature_names + [target_name]:
        if not name:
            raise ConversionError("a field name is empty")
        _check_text("the field name", name)
        written = written_text(name)
        if written in seen:
            other = seen[written]
            if other == name:
                raise ConversionError(f"the field name {name!r} is given twice")
            raise ConversionError(
                f"the field names {other!r} and {name!r} would both be written "
                f"{written!r} in the documents (control characters, U+FFFE and U+FFFF "
                "become U+FFFD); rename one")
        seen[written] = name
    return feature_names, target_name


def _check_output_names(feature_names, target_name, label_texts):
    """The PMML Output's field names, derived from the target's name and its
    classes, must differ from each other and from every field's name."""
    target = written_text(target_name)
    if target in label_texts:
        raise ConversionError(
            f"the class label {label_texts[target]!r} is written like the target's name "
            f"{target_name!r}: both would give the PMML OutputField '$RP-{target}'; "
            "give the target another name (target_name)")
    outputs = [f"$R-{target}", f"$RI-{target}"]
    if label_texts:
        outputs += [f"$RP-{target}"] + [f"$RP-{t}" for t in label_texts]
    for name in feature_names:
        if written_text(name) in outputs:
            raise ConversionError(
                f"the feature name {name!r} is also the name of a PMML OutputField of the "
                f"target {target_name!r}; rename the feature or the target (target_name)")


def _class_variant(label):
    """A class label as a model-file VARIANT and the field's storage."""
    import numpy as np
    if isinstance(label, (bool, np.bool_)):
        raise ConversionError("boolean class labels are not supported; use 0/1 or text")
    if isinstance(label, (int, np.integer)):
        if abs(int(label)) > 2 ** 53:
            raise ConversionError(f"the class label {label} is not exact as a double")
        return float(label), "numeric"
    if isinstance(label, (float, np.floating)):
        if not math.isfinite(float(label)):
            raise ConversionError(f"the class label {label} is not a finite number")
        return float(label), "numeric"
    if isinstance(label, str):
        _check_text("the class label", label)
        return label, "string"
    raise ConversionError(f"class labels of type {type(label).__name__} are not supported")


def _label_text(value):
    """A label's text in the documents: numbers with 15 significant digits."""
    return written_text(value) if isinstance(value, str) else "%.15g" % value


def _class_labels(estimator, classification):
    """The classes as model-file VARIANTs, their storage, and their written
    texts (text -> label); none for a regressor."""
    if not classification:
        return [], None, {}
    variants, storages, texts = [], set(), {}
    for label in estimator.classes_:
        value, storage = _class_variant(label)
        text = _label_text(value)
        if text in texts:
            raise ConversionError(
                f"the class labels {texts[text]!r} and {label!r} would both be written "
                f"{text!r} in the documents")
        texts[text] = label
        variants.append(value)
        storages.add(storage)
    if len(storages) != 1:
        raise ConversionError("class labels mix numbers and text")
    return variants, storages.pop(), texts


def _target_field(target_name, variants, storage):
    if storage is None:
        return {"name": target_name, "level": "continuous", "storage": "numeric"}
    return {
        "name": target_name,
        "level": "nominal",
        "storage": storage,
        "values": variants,
        "encoder": {"decode": [[i, [{"type": "discrete", "items": [v]}]]
                               for i, v in enumerate(variants)]},
    }


# Beyond the largest float32 (2^128 - 2^104) the next step would be 2^128:
# doubles from the midpoint of the two up round to infinity.
_FLOAT32_BEYOND = 2.0 ** 128


def float32_boundary(threshold):
    """The double comparison that scikit-learn's `float32(x) <= threshold`
    is: (m, closed), where the comparison holds exactly for the doubles
    x <= m when closed, x < m otherwise. m is the midpoint of L, the largest
    float32 not above the threshold, and the next float32 up (exact in
    double); x = m rounds to L when L's last mantissa bit is 0, which makes
    the end closed. -infinity counts as the float32 below -(2^128 - 2^104)
    and 2^128 as the one above it, so doubles that round to infinity fall on
    their side. An infinite or NaN threshold is kept as it is."""
    import numpy as np
    t = float(threshold)
    if math.isnan(t) or t == math.inf:
        return t, True
    with np.errstate(over="ignore"):
        low = np.float32(t)
        if float(low) > t:
            low = np.nextafter(low, np.float32(-np.inf))
        if np.isneginf(low):
            return -(_FLOAT32_BEYOND + float(np.finfo(np.float32).max)) / 2, True
        high = np.nextafter(low, np.float32(np.inf))
    upper = _FLOAT32_BEYOND if np.isposinf(high) else float(high)
    even = int(np.array(low, dtype=np.float32).view(np.uint32)) & 1 == 0
    return (float(low) + upper) / 2, even


class _NodeWriter:
    """Turns one node of the fitted tree into its model-file object."""

    def __init__(self, estimator, tree, classification, min_max=()):
        self.tree = tree
        self.min_max = list(min_max)
        self.classification = classification
        self.root_weight = float(tree.weighted_n_node_samples[0])
        criterion = getattr(estimator, "criterion", "squared_error")
        if not classification and criterion not in _MEAN_CRITERIA | _POISSON:
            raise ConversionError(
                f"the {criterion!r} criterion is not supported: its node values "
                "are not means")
        self.with_std_dev = not classification and criterion in _MEAN_CRITERIA
        self.missing_left = getattr(tree, "missing_go_to_left", None)

    def children(self, i):
        left = int(self.tree.children_left[i])
        if left < 0:
            return []
        return [left, int(self.tree.children_right[i])]

    def node(self, i):
        t = self.tree
        weight = float(t.weighted_n_node_samples[i])
        # The count is weighted like the class frequencies.
        out = {"id": i, "count": _num(weight)}
        if i == 0 and self.min_max:
            out["minMax"] = self.min_max
        value = t.value[i][0]
        if self.classification:
            total = float(value.sum())
            proportions = [float(v) / total if total > 0 else 0.0 for v in value]
            out["cls"] = {
                "predicted": int(value.argmax()),
                "frequency": [_num(p * weight) for p in proportions],
                "probability": [_num(p) for p in proportions],
            }
        else:
            reg = {"mean": _num(value[0])}
            if self.with_std_dev:
                reg["stdDev"] = _num(math.sqrt(max(float(t.impurity[i]), 0.0)))
            out["reg"] = reg
        kids = self.children(i)
        if kids:
            left, right = kids
            improvement = (weight * t.impurity[i]
                           - t.weighted_n_node_samples[left] * t.impurity[left]
                           - t.weighted_n_node_samples[right] * t.impurity[right]
                           ) / self.root_weight
            split = {
                "predictor": int(t.feature[i]),
                "type": "ordinal",
                "cuts": [_float32_cut(t.threshold[i])],
                "topBranch": 1,
                "statistics": [["improvement", _num(improvement)]],
            }
            out["splits"] = [split]
            if self.missing_left is not None:
                # The branch missing values take is also the default child:
                # the PMML document sends a record that its split cannot
                # place there.
                missing = 0 if self.missing_left[i] else 1
                split["missingBranch"] = missing
                out["biggestChild"] = missing
        return out


def _float32_cut(threshold):
    """The cut of a split `float32(x) <= threshold`: branch 0 up to the
    boundary float32_boundary gives."""
    value, closed = float32_boundary(threshold)
    cut = {"value": _num(value), "branch": 0}
    if not closed:
        cut["upperOpen"] = True
    return cut


def _tree_text(writer):
    """The root NODE as JSON text, built without recursion (deep trees)."""
    parts = []
    stack = [(False, 0)]
    while stack:
        is_text, item = stack.pop()
        if is_text:
            parts.append(item)
            continue
        head = json.dumps(writer.node(item), separators=(",", ":"), allow_nan=False)
        kids = writer.children(item)
        if not kids:
            parts.append(head)
            continue
        parts.append(head[:-1] + ',"children":[')
        stack.append((True, "]}"))
        for k in reversed(range(len(kids))):
            stack.append((False, kids[k]))
            if k > 0:
                stack.append((True, ","))
    return "".join(parts)


def _pmml_header():
    """The model file's "pmml" object: the library, its version, the
    algorithm."""
    import sklearn
    return {"applicationName": "scikit-learn",
            "applicationVersion": sklearn.__version__, "algorithmName": "C&RT"}


# The scoring forms scikit-learn's routing needs (see the module's text).
SCORING = {"exactSplitValues": True, "omitUnknownStatistics": True,
           "exactNumbers": True, "definiteMissing": True}


def _min_max(X, n_features):
    """The root's "minMax" entries over the training data X (None: none)."""
    if X is None:
        return []
    import numpy as np
    try:
        data = np.asarray(X, dtype=float)
    except (TypeError, ValueError) as e:
        raise ConversionError(f"X is not numeric: {e}")
    if data.ndim != 2 or data.shape[1] != n_features:
        raise ConversionError(f"X has shape {data.shape}, the tree {n_features} features")
    out = []
    for i in range(n_features):
        column = data[:, i]
        column = column[~np.isnan(column)]
        if column.size:
            out.append([i, _num(column.min()), _num(column.max())])
    return out


def model_dict_text(estimator, feature_names=None, target_name=None, X=None):
    """The model file's text for the estimator (see to_model_file)."""
    tree, classification = _fitted_tree(estimator)
    n_features = int(tree.n_features)
    names, target_name = _names(estimator, feature_names, target_name, n_features)
    variants, storage, label_texts = _class_labels(estimator, classification)
    _check_output_names(names, target_name, label_texts)
    metadata = {
        "predictors": [{"name": n, "level": "continuous", "storage": "numeric"}
                       for n in names],
        "target": _target_field(target_name, variants, storage),
    }
    min_max = _min_max(X, n_features)
    used = {int(f) for f in tree.feature if f >= 0}
    importances = estimator.feature_importances_
    head = {
        "treeoutModel": 1,
        "pmml": _pmml_header(),
        "scoring": SCORING,
        "metadata": metadata,
        "tree": {
            "classification": classification,
            "settings": {"algorithm": 1, "choices": [2] * n_features},
            "importance": [{"predictor": i, "importance": _num(importances[i])}
                           if i in used else None for i in range(n_features)],
            "root": None,
        },
    }
    text = json.dumps(head, indent=1, allow_nan=False)
    marker = '"root": null'
    at = text.rindex(marker)
    writer = _NodeWriter(estimator, tree, classification, min_max)
    return text[:at] + '"root": ' + _tree_text(writer) + text[at + len(marker):] + "\n"


def to_model_file(estimator, path, feature_names=None, target_name=None, X=None):
    """Writes the fitted DecisionTreeClassifier or DecisionTreeRegressor as
    a treeout model file at path.

    feature_names defaults to the estimator's feature_names_in_, else x0,
    x1, ...; target_name defaults to "y"; X, the training data (rows by
    features), gives each feature's minimum and maximum. Raises
    ConversionError, naming what is not supported, for an estimator that
    cannot be written faithfully, and OSError when the file cannot be
    written; the file is written whole or not at all.
    """
    write_file(model_dict_text(estimator, feature_names, target_name, X), path)


def write_file(text, path):
    """Writes text (UTF-8) to path as the treeout command writes a document
    (see treeout_output): "-" and descriptors such as /dev/stdout in place,
    devices and FIFOs in place, a regular file through a temporary file
    renamed into place once every byte is written. Raises
    treeout_output.TargetError (an OSError) when it cannot."""
    write_output(text, path)


# Fields of a CSV file that stand for a missing value.
_MISSING_FIELDS = {"", "na", "nan"}


def read_data(path, estimator, feature_names=None):
    """The training data in the CSV file at path, as rows of the estimator's
    features (floats; NaN for a missing value), for model_dict_text's X.

    A first line that holds a field that is not a number is a header: the
    features' columns are then found by their names (feature_names, else
    the estimator's feature_names_in_, else x0, x1, ...), and other columns,
    the target's say, are passed over. Without a header the first columns
    are the features in order. An empty field, "NA" and "nan" are missing.
    Raises DataError naming the file and line for a value that is not a
    number, a missing column or a short row, ConversionError for feature
    names that do not fit the estimator, and OSError when the file cannot
    be read.
    """
    tree, _ = _fitted_tree(estimator)
    n_features = int(tree.n_features)
    names, _ = _names(estimator, feature_names, None, n_features)

    def number(text):
        text = text.strip()
        if text.lower() in _MISSING_FIELDS:
            return math.nan
        return float(text)

    def is_number(text):
        try:
            number(text)
            return True
        except ValueError:
            return False

    try:
        with open(path, newline="", encoding="utf-8-sig") as f:
            lines = list(csv.reader(f))
    except (UnicodeDecodeError, csv.Error) as e:
        raise DataError(f"{path}: {e}") from None
    lines = [(i + 1, row) for i, row in enumerate(lines) if row]
    columns = list(range(n_features))
    if lines and not all(is_number(field) for field in lines[0][1]):
        header = [field.strip() for field in lines[0][1]]
        columns = []
        for name in names:
            if name not in header:
                raise DataError(f"{path}: no column {name!r} in the header")
            columns.append(header.index(name))
        lines = lines[1:]
    rows = []
    for line, row in lines:
        if len(row) <= max(columns, default=-1):
            raise DataError(
                f"{path}:{line}: {len(row)} fields, the features need {max(columns) + 1}")
        try:
            rows.append([number(row[c]) for c in columns])
        except ValueError:
            bad = next(row[c] for c in columns if not is_number(row[c]))
            raise DataError(f"{path}:{line}: {bad!r} is not a number") from None
    if not rows:
        raise DataError(f"{path}: no rows of data")
    return rows


def _load_estimator(path):
    try:
        import joblib
        return joblib.load(path)
    except ImportError:  # pragma: no cover - joblib comes with scikit-learn
        import pickle
        with open(path, "rb") as f:
            return pickle.load(f)


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Convert a saved scikit-learn DecisionTreeClassifier or "
                    "DecisionTreeRegressor (a pickle or joblib file) into a treeout "
                    "model file. Loading a pickle runs code from the file: convert "
                    "only files you trust.")
    parser.add_argument("estimator", help="the saved estimator (pickle or joblib file)")
    parser.add_argument("model", help='the model file to write ("-": standard output)')
    parser.add_argument("--feature-names", help="comma-separated feature names")
    parser.add_argument("--target-name", help='the target field\'s name (default "y")')
    parser.add_argument("--data", metavar="TRAIN.csv",
                        help="the training data, for the predictors' ranges: a CSV file "
                             "with a row per record; with a header line, the features' "
                             "columns are found by name and others passed over, else the "
                             "first columns are the features in order; an empty field, NA "
                             "or nan is missing")
    args = parser.parse_args(argv)
    names = args.feature_names.split(",") if args.feature_names else None
    try:
        estimator = _load_estimator(args.estimator)
        X = read_data(args.data, estimator, names) if args.data else None
        to_model_file(estimator, args.model, names, args.target_name, X)
    except DataError as e:
        print(f"{parser.prog}: {e}", file=sys.stderr)
        return 2
    except ConversionError as e:
        print(f"{args.estimator}: {e}", file=sys.stderr)
        return 2
    except OSError as e:
        print(f"{parser.prog}: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
