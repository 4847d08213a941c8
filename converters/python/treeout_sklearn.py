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
- each split as an ordinal cut point: `x <= threshold` goes to the first
  child, larger values to the second; the impurity improvement of the split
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
  exact split values, since a threshold can be a float32 value that 15
  digits would move (16.795000076293945 is not 16.7950000762939), and
  statistics the model does not have left out (no NumericInfo without X).

Known difference between the estimator and the document: scikit-learn
compares float32 copies of the inputs with the thresholds; a double input
between a threshold and its float32 copy goes the other way. Inputs that
are float32 values score alike.

Anything that cannot be written faithfully raises ConversionError naming it:
multi-output trees, the absolute-error criterion (its node values are
medians), estimators that are not fitted decision trees, unusable names,
class labels that would be written alike.

The file is written as the treeout command writes its documents: into a
temporary file beside the target, renamed into place when every byte is
written (a full disk is an error and the old file stays); a symlink is
followed, an existing file keeps its mode, a new one gets the umask's.

Command line: treeout-sklearn ESTIMATOR MODEL.json [--data TRAIN.csv]
(see --help); --data reads the training data from a CSV file for the
predictors' ranges (read_data). The command comes with the package
(converters/python); without it, `python3 treeout_sklearn.py ...` does the
same.
"""

import argparse
import csv
import errno
import json
import math
import os
import sys
import tempfile

__all__ = ["ConversionError", "DataError", "to_model_file", "model_dict_text",
           "write_file", "read_data"]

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
    seen = set()
    for name in feature_names + [target_name]:
        if not name:
            raise ConversionError("a field name is empty")
        if name in seen:
            raise ConversionError(f"the field name {name!r} is given twice")
        seen.add(name)
    return feature_names, target_name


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
        return label, "string"
    raise ConversionError(f"class labels of type {type(label).__name__} are not supported")


def _label_text(value):
    """A label's text in the documents: numbers with 15 significant digits."""
    return value if isinstance(value, str) else "%.15g" % value


def _target_field(estimator, classification, target_name):
    if not classification:
        return {"name": target_name, "level": "continuous", "storage": "numeric"}
    variants, storages, texts = [], set(), {}
    for label in estimator.classes_:
        value, storage = _class_variant(label)
        text = _label_text(value)
        if text in texts:
            raise ConversionError(
                f"the class labels {texts[text]!r} and {label!r} would both be written {text}")
        texts[text] = label
        variants.append(value)
        storages.add(storage)
    if len(storages) != 1:
        raise ConversionError("class labels mix numbers and text")
    return {
        "name": target_name,
        "level": "nominal",
        "storage": storages.pop(),
        "values": variants,
        "encoder": {"decode": [[i, [{"type": "discrete", "items": [v]}]]
                               for i, v in enumerate(variants)]},
    }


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
                "cuts": [{"value": _num(t.threshold[i]), "branch": 0}],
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
SCORING = {"exactSplitValues": True, "omitUnknownStatistics": True}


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
    metadata = {
        "predictors": [{"name": n, "level": "continuous", "storage": "numeric"}
                       for n in names],
        "target": _target_field(estimator, classification, target_name),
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
    """Writes text (UTF-8) to path as the treeout command writes a document:
    a regular file through a temporary file beside it, renamed into place
    once every byte is written, so that a failure leaves the old file; a
    symlink is followed to its final target; an existing file keeps its
    mode (less a setuid or setgid bit), a new one gets the umask's. A device
    or FIFO is written directly."""
    import stat
    target = os.path.realpath(path)
    try:
        st = os.stat(target)
    except FileNotFoundError:
        st = None
    if st is not None and stat.S_ISDIR(st.st_mode):
        raise IsADirectoryError(errno.EISDIR, os.strerror(errno.EISDIR), path)
    if st is not None and not stat.S_ISREG(st.st_mode):
        with open(target, "w", encoding="utf-8") as f:
            f.write(text)
        return
    if st is not None:
        mode = stat.S_IMODE(st.st_mode) & ~(stat.S_ISUID | stat.S_ISGID)
    else:
        mask = os.umask(0)
        os.umask(mask)
        mode = 0o666 & ~mask
    fd, temp = tempfile.mkstemp(prefix=".treeout-", suffix=".json",
                                dir=os.path.dirname(target))
    try:
        with os.fdopen(fd, "w", encoding="utf-8") as f:
            f.write(text)
            f.flush()
            os.fsync(f.fileno())
            os.fchmod(f.fileno(), mode)
        os.replace(temp, target)
    except BaseException:
        if os.path.exists(temp):
            os.unlink(temp)
        raise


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
    parser.add_argument("model", help="the model file to write")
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
