#!/usr/bin/python3
"""Tests of the scikit-learn converter on the data sets that ship with
scikit-learn: each fitted tree is converted, loaded by treeout and every
training row is routed; it must reach the node that apply() gives and score
what predict() gives.

They test the installed package (converters/python): the suite runs them
with the interpreter of a virtual environment it installed the package
into, and the command line through the package's command.

Environment: TREEOUT_BIN (the treeout command), TREEOUT_XMLLINT.
"""

import json
import os
import pickle
import subprocess
import sys
import sysconfig
import tempfile
import unittest
import unittest.mock

import numpy as np
from sklearn import datasets
from sklearn.tree import DecisionTreeClassifier, DecisionTreeRegressor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import converter_check  # noqa: E402
import treeout_sklearn  # noqa: E402

# The package's command, installed beside the interpreter.
COMMAND = os.path.join(sysconfig.get_path("scripts"), "treeout-sklearn")


def label_text(label):
    return label if isinstance(label, str) else converter_check.number_text(label)


def fitted_cases():
    """(name, estimator, X, feature names, target name, predictions as labels)."""
    iris = datasets.load_iris()
    wine = datasets.load_wine()
    cancer = datasets.load_breast_cancer()
    diabetes = datasets.load_diabetes()
    cases = []

    y = iris.target_names[iris.target]
    est = DecisionTreeClassifier(random_state=0).fit(iris.data, y)
    cases.append(("iris", est, iris.data, list(iris.feature_names), "species"))

    est = DecisionTreeClassifier(random_state=1, min_samples_leaf=3).fit(wine.data, wine.target)
    cases.append(("wine", est, wine.data, list(wine.feature_names), "cultivar"))

    y = cancer.target_names[cancer.target]
    weights = np.where(cancer.target == 0, 2.0, 1.0)
    est = DecisionTreeClassifier(random_state=2, criterion="entropy", max_depth=6)
    est.fit(cancer.data, y, sample_weight=weights)
    cases.append(("breast_cancer", est, cancer.data, list(cancer.feature_names), "diagnosis"))

    est = DecisionTreeRegressor(random_state=3, min_samples_leaf=5).fit(diabetes.data, diabetes.target)
    cases.append(("diabetes", est, diabetes.data, list(diabetes.feature_names), "progression"))

    est = DecisionTreeRegressor(random_state=4, criterion="poisson", max_depth=5)
    est.fit(diabetes.data, diabetes.target)
    cases.append(("diabetes_poisson", est, diabetes.data, list(diabetes.feature_names), "progression"))

    # Means that 15 digits would not keep: the scores must equal predict()'s
    # bit for bit. Float32 inputs, which scikit-learn compares as they are.
    X, y = datasets.make_friedman1(n_samples=2000, noise=1.0, random_state=0)
    X = X.astype(np.float32).astype(float)
    est = DecisionTreeRegressor(random_state=5, min_samples_leaf=3).fit(X, y)
    cases.append(("friedman1", est, X, [f"x{i}" for i in range(10)], "y"))
    return cases


def probabilities(est, rows):
    """predict_proba's class probabilities of each row, by label text (None
    for a regressor)."""
    if not isinstance(est, DecisionTreeClassifier):
        return [None] * len(rows)
    labels = [label_text(c) for c in est.classes_]
    return [dict(zip(labels, map(float, p))) for p in est.predict_proba(rows)]


def float32_case():
    """A made-up tree and, besides its training rows, doubles between the
    threshold and the float32 boundary below it: scikit-learn rounds them to
    the float32 above the threshold."""
    X = np.array([[0.1], [0.2]])
    est = DecisionTreeClassifier().fit(X, ["a", "b"])
    below = float(np.nextafter(est.tree_.threshold[0], 0.0)) - 1e-10
    return est, np.array([[0.1], [0.2], [0.15], [below]])


def threshold_records(est, X, kind=np.float32):
    """Changed records at the thresholds: for each inner node, a training
    row that passes through it with the node's feature set to values around
    the threshold. kind float32: the float32 value nearest the threshold and
    the float32 values just below and just above it, all float32 values, so
    scikit-learn's own float32 copy changes nothing. kind float64: the
    threshold itself, the float32 boundary the converter writes
    (float32_boundary), and the doubles just below and just above each."""
    t = est.tree_
    paths = est.decision_path(X.astype(np.float32)).tocsc()
    records = []
    for node in range(t.node_count):
        if t.children_left[node] < 0:
            continue
        row = X[paths[:, node].indices[0]].astype(kind)
        if kind == np.float32:
            at = [np.float32(t.threshold[node])]
        else:
            at = [float(t.threshold[node]), treeout_sklearn.float32_boundary(t.threshold[node])[0]]
        for centre in at:
            for value in (np.nextafter(centre, kind(-np.inf)), centre,
                          np.nextafter(centre, kind(np.inf))):
                changed = row.copy()
                changed[t.feature[node]] = value
                records.append(changed)
    return np.array(records, dtype=kind)


def takes_missing_values(est):
    """Whether this scikit-learn routes missing values (1.3 and later)."""
    return getattr(est.tree_, "missing_go_to_left", None) is not None


def missing_records(X):
    """Each feature missing in turn in every row, then every feature."""
    out = []
    for i in range(X.shape[1]):
        changed = X.copy()
        changed[:, i] = np.nan
        out.append(changed)
    out.append(np.full_like(X, np.nan))
    return np.concatenate(out)


def boston_data():
    """The house prices file Debian's scikit-learn still ships (its loader
    is gone): 13 features of doubles, the median value as the target."""
    path = os.path.join(os.path.dirname(datasets.__file__), "data", "boston_house_prices.csv")
    with open(path, encoding="utf-8") as f:
        f.readline()  # the row count and the column count
        names = f.readline().strip().split(",")
        data = np.loadtxt(f, delimiter=",")
    return data[:, :-1], data[:, -1], names[:-1]


def fresh_cases():
    """Trees fitted on three rows of four of data sets the other cases do
    not use: (name, estimator, training X, held-out X, names, target)."""
    held = lambda n: np.arange(n) % 4 == 3  # noqa: E731
    cases = []
    digits = datasets.load_digits()
    h = held(len(digits.target))
    est = DecisionTreeClassifier(random_state=5, min_samples_leaf=2)
    est.fit(digits.data[~h], digits.target[~h])
    cases.append(("digits", est, digits.data[~h], digits.data[h],
                  [f"pixel_{i}" for i in range(64)], "digit"))
    linnerud = datasets.load_linnerud()
    h = held(len(linnerud.target))
    est = DecisionTreeRegressor(random_state=6, min_samples_leaf=2)
    est.fit(linnerud.data[~h], linnerud.target[~h, 0])
    cases.append(("linnerud", est, linnerud.data[~h], linnerud.data[h],
                  list(linnerud.feature_names), "Weight"))
    X, y, names = boston_data()
    h = held(len(y))
    est = DecisionTreeRegressor(random_state=7, min_samples_leaf=3).fit(X[~h], y[~h])
    cases.append(("boston", est, X[~h], X[h], names, "MEDV"))
    labels = np.where(y > np.median(y), "high", "low")
    est = DecisionTreeClassifier(random_state=8, max_depth=8).fit(X[~h], labels[~h])
    cases.append(("boston_class", est, X[~h], X[h], names, "value"))
    return cases


class DataSetTest(unittest.TestCase):
    def check(self, cases):
        """Converts each case's tree and routes its records: the training
        rows, the held-out rows, float32 and double values at every
        threshold and float32 boundary, and missing values where this
        scikit-learn takes them. The readings of a comparison with a missing
        value to check: TREEOUT_MISSING_COMPARISON (unknown, false or both;
        default unknown)."""
        reading = os.environ.get("TREEOUT_MISSING_COMPARISON", "unknown")
        args = type("Args", (), {
            "treeout": os.environ["TREEOUT_BIN"],
            "xmllint": os.environ.get("TREEOUT_XMLLINT", "xmllint"),
            "readings": ["unknown", "false"] if reading == "both" else [reading]})
        failures = []
        with tempfile.TemporaryDirectory() as folder:
            for name, est, X, held_out, names, target, apart in cases:
                model = os.path.join(folder, name + ".json")
                treeout_sklearn.to_model_file(est, model, feature_names=names,
                                              target_name=target, X=X)
                parts = [("training rows", X)]
                if held_out is not None:
                    parts.append(("held-out rows", held_out))
                parts += [("float32 values at thresholds", threshold_records(est, X)),
                          ("doubles at thresholds and boundaries",
                           threshold_records(est, X, np.float64))]
                if takes_missing_values(est):
                    parts.append(("missing values", missing_records(X)))
                rows = np.concatenate([p for _, p in parts])
                nodes = est.apply(rows)
                predictions = est.predict(rows)
                case = {
                    "name": name,
                    "model": name + ".json",
                    "records": [dict(zip(names, (None if np.isnan(v) else float(v) for v in row)))
                                for row in rows],
                    "expected": [{"node": int(n),
                                  "prediction": label_text(p) if est.__class__ is DecisionTreeClassifier
                                  else float(p),
                                  **({"probabilities": q} if q else {})}
                                 for n, p, q in zip(nodes, predictions,
                                                    probabilities(est, rows))],
                    "groups": [g for g, p in parts for _ in range(len(p))],
                    "float32": True,
                    "expectApart": apart,
                }
                path = os.path.join(folder, name + ".case.json")
                with open(path, "w", encoding="utf-8") as f:
                    json.dump(case, f)
                failures += converter_check.check_case(path, args, folder)
        self.assertEqual(failures, [])

    def test_training_and_changed_records_reach_the_library_node(self):
        est, X = float32_case()
        self.check([(name, est_, X_, None, names, target, {})
                    for name, est_, X_, names, target in fitted_cases()]
                   + [("float32_inputs", est, X, None, ["x"], "y", {})])

    def test_held_out_records_of_fresh_data_sets(self):
        self.check([case + ({},) for case in fresh_cases()])


class ContentTest(unittest.TestCase):
    def setUp(self):
        iris = datasets.load_iris()
        self.est = DecisionTreeClassifier(random_state=0, max_depth=3).fit(iris.data, iris.target)
        self.model = json.loads(treeout_sklearn.model_dict_text(self.est))

    def test_nodes_splits_and_importance(self):
        t = self.est.tree_
        root = self.model["tree"]["root"]
        self.assertEqual(root["id"], 0)
        self.assertEqual([c["id"] for c in root["children"]],
                         [int(t.children_left[0]), int(t.children_right[0])])
        split = root["splits"][0]
        # The cut is the float32 boundary of the threshold.
        boundary, closed = treeout_sklearn.float32_boundary(t.threshold[0])
        self.assertEqual(split["cuts"], [dict({"value": boundary, "branch": 0},
                                              **({} if closed else {"upperOpen": True}))])
        self.assertEqual(split["topBranch"], 1)
        self.assertEqual(self.model["tree"]["settings"]["algorithm"], 1)
        self.assertEqual([p["name"] for p in self.model["metadata"]["predictors"]],
                         ["x0", "x1", "x2", "x3"])
        # The improvements add up, per feature, to the unnormalised importances.
        sums = np.zeros(4)
        stack = [root]
        while stack:
            node = stack.pop()
            if node.get("splits"):
                sums[node["splits"][0]["predictor"]] += node["splits"][0]["statistics"][0][1]
            stack += node.get("children", [])
        np.testing.assert_allclose(sums / sums.sum(), self.est.feature_importances_)
        importance = self.model["tree"]["importance"]
        for i, entry in enumerate(importance):
            if self.est.feature_importances_[i] == 0 and i not in set(t.feature):
                self.assertIsNone(entry)
            else:
                self.assertEqual(entry["predictor"], i)

    def test_numeric_class_labels_decode_to_their_values(self):
        decode = self.model["metadata"]["target"]["encoder"]["decode"]
        self.assertEqual([[c, s[0]["items"]] for c, s in decode], [[0, [0.0]], [1, [1.0]], [2, [2.0]]])
        self.assertEqual(self.model["metadata"]["target"]["storage"], "numeric")

    def test_missing_values_follow_missing_go_to_left(self):
        # Older scikit-learn has no missing_go_to_left: stand in for a tree
        # that records it.
        class TreeWithMissing:
            def __init__(self, tree, left):
                self._tree, self.missing_go_to_left = tree, left

            def __getattr__(self, name):
                return getattr(self._tree, name)

        t = self.est.tree_
        for left, branch in [(1, 0), (0, 1)]:
            proxy = TreeWithMissing(t, np.full(t.node_count, left, dtype=np.uint8))
            node = treeout_sklearn._NodeWriter(self.est, proxy, True).node(0)
            self.assertEqual(node["splits"][0]["missingBranch"], branch)
            self.assertEqual(node["biggestChild"], branch)

    def test_deep_tree_converts(self):
        # A chain of a thousand levels (each split cuts off the largest
        # target): neither the converter nor treeout may fail on the depth.
        X = np.arange(1000, dtype=float).reshape(-1, 1)
        est = DecisionTreeRegressor().fit(X, 1.5 ** X[:, 0])
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "deep.json")
            treeout_sklearn.to_model_file(est, path)
            self.assertGreater(est.get_depth(), 900)
            run = subprocess.run([os.environ["TREEOUT_BIN"], "--check", "--strict", path],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stderr)


class Float32BoundaryTest(unittest.TestCase):
    """The cut holds the doubles whose float32 copy is at most the threshold."""

    FLOAT32_MAX = float(np.finfo(np.float32).max)

    def test_boundary_is_the_float32_comparison(self):
        rng = np.random.default_rng(29)
        thresholds = [0.15, 0.0, -0.0, 1e-46, -1e-46, 2.0 ** -149, 16.795000076293945,
                      float(np.float32(0.1)), float(np.float32(-7.3)), 1.0, 2.0 ** 24 + 1,
                      self.FLOAT32_MAX, -self.FLOAT32_MAX, 3.5e38, -3.5e38, 1e300, -1e300,
                      -np.inf]
        thresholds += list(rng.normal(size=300) * 10.0 ** rng.integers(-44, 38, 300))
        thresholds += [float(np.float32(v)) for v in rng.normal(size=100)]
        for t in thresholds:
            boundary, closed = treeout_sklearn.float32_boundary(t)
            near = [t, boundary]
            near += [float(np.nextafter(v, d)) for v in (t, boundary) for d in (-np.inf, np.inf)]
            for x in near:
                with np.errstate(over="ignore"):
                    want = bool(np.float32(x) <= t)
                got = x <= boundary if closed else x < boundary
                self.assertEqual(got, want, f"threshold {t!r}, x {x!r}")

    def test_ends_of_the_float32_range(self):
        # Doubles from the midpoint of the largest float32 and 2^128 up round
        # to infinity (a tie too: the largest float32 is odd).
        top = (self.FLOAT32_MAX + 2.0 ** 128) / 2
        self.assertEqual(treeout_sklearn.float32_boundary(1e300), (top, False))
        self.assertEqual(treeout_sklearn.float32_boundary(-np.inf), (-top, True))
        self.assertEqual(treeout_sklearn.float32_boundary(np.inf), (np.inf, True))

    def test_double_inputs_score_as_predict(self):
        # The tree: 0.15 rounds to a float32 above the threshold.
        est = DecisionTreeClassifier().fit([[0.1], [0.2]], ["low", "high"])
        self.assertEqual(est.predict([[0.15]])[0], "high")
        model = json.loads(treeout_sklearn.model_dict_text(est))
        cut = model["tree"]["root"]["splits"][0]["cuts"][0]
        self.assertEqual(cut, {"value": 0.14999999850988388, "branch": 0, "upperOpen": True})


class WeightedFitTest(unittest.TestCase):
    def test_counts_and_frequencies_are_weights_and_ranges_come_from_x(self):
        X = np.array([[0.0, 5.0], [1.0, 6.0], [2.0, np.nan], [3.0, 8.0]])
        est = DecisionTreeClassifier(random_state=0).fit(
            np.nan_to_num(X), ["a", "a", "b", "b"], sample_weight=[1, 2, 3, 4])
        model = json.loads(treeout_sklearn.model_dict_text(est, X=X))
        root = model["tree"]["root"]
        self.assertEqual(root["count"], 10.0)
        self.assertNotIn("totalFrequency", root)
        self.assertEqual(sum(root["cls"]["frequency"]), 10.0)
        self.assertEqual(root["minMax"], [[0, 0.0, 3.0], [1, 5.0, 8.0]])
        self.assertEqual(model["scoring"],
                         {"exactSplitValues": True, "omitUnknownStatistics": True,
                          "exactNumbers": True, "definiteMissing": True})
        import sklearn
        self.assertEqual(model["pmml"], {"applicationName": "scikit-learn",
                                         "applicationVersion": sklearn.__version__,
                                         "algorithmName": "C&RT"})
        self.assertEqual({p["storage"] for p in model["metadata"]["predictors"]}, {"numeric"})
        self.assertNotIn("minMax", json.loads(treeout_sklearn.model_dict_text(est))["tree"]["root"])
        with self.assertRaisesRegex(treeout_sklearn.ConversionError, "X has shape"):
            treeout_sklearn.model_dict_text(est, X=X[:, :1])


class WriteFileTest(unittest.TestCase):
    """The model file is written as the treeout command writes a document."""

    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(subprocess.run, ["rm", "-rf", self.folder])
        self.path = os.path.join(self.folder, "m.json")

    def test_mode_follows_the_umask_and_an_existing_mode_is_kept(self):
        old = os.umask(0o027)
        try:
            treeout_sklearn.write_file("{}", self.path)
        finally:
            os.umask(old)
        self.assertEqual(os.stat(self.path).st_mode & 0o7777, 0o640)
        os.chmod(self.path, 0o4604)
        treeout_sklearn.write_file("{}\n", self.path)
        self.assertEqual(os.stat(self.path).st_mode & 0o7777, 0o604)

    def test_a_symlink_is_followed(self):
        real = os.path.join(self.folder, "real.json")
        os.symlink("real.json", self.path)
        treeout_sklearn.write_file("{}", self.path)
        self.assertTrue(os.path.islink(self.path))
        with open(real) as f:
            self.assertEqual(f.read(), "{}")

    def test_a_full_disk_is_an_error_and_leaves_the_old_file(self):
        with open(self.path, "w") as f:
            f.write("old")
        # A file-size limit makes the write fail as a full disk does.
        script = ("import resource, signal, sys;"
                  "signal.signal(signal.SIGXFSZ, signal.SIG_IGN);"
                  "resource.setrlimit(resource.RLIMIT_FSIZE, (1000, 1000));"
                  "import treeout_sklearn; treeout_sklearn.write_file('x' * 5000, sys.argv[1])")
        run = subprocess.run([sys.executable, "-c", script, self.path],
                             capture_output=True, text=True)
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("File too large", run.stderr)
        with open(self.path) as f:
            self.assertEqual(f.read(), "old")
        self.assertEqual(os.listdir(self.folder), ["m.json"])


class ErrorTest(unittest.TestCase):
    def test_unsupported_estimators_name_the_problem(self):
        X = np.array([[0.0], [1.0], [2.0], [3.0]])
        y = np.array([0, 0, 1, 1])
        cases = [
            (DecisionTreeClassifier(), "not fitted"),
            (DecisionTreeClassifier().fit(X, np.c_[y, y]), "multi-output"),
            (DecisionTreeRegressor(criterion="absolute_error").fit(X, y), "absolute_error"),
            ("a string", "str is not supported"),
            (DecisionTreeClassifier().fit(X, y == 1), "boolean class labels"),
            (DecisionTreeClassifier().fit(X, y + 10 ** 15), "would both be written '1e\\+15'"),
        ]
        for estimator, message in cases:
            with self.subTest(message=message):
                with self.assertRaisesRegex(treeout_sklearn.ConversionError, message):
                    treeout_sklearn.model_dict_text(estimator)

    def test_bad_names(self):
        est = DecisionTreeClassifier().fit([[0.0, 1.0], [1.0, 0.0]], ["a", "b"])
        for names, target, message in [(["a"], None, "1 feature names for 2"),
                                       (["a", "a"], None, "given twice"),
                                       (["a", "y"], None, "given twice"),
                                       (["a", ""], "t", "empty")]:
            with self.subTest(names=names):
                with self.assertRaisesRegex(treeout_sklearn.ConversionError, message):
                    treeout_sklearn.model_dict_text(est, names, target)

    def test_names_and_labels_the_documents_write_alike(self):
        # Each refused, and each one that the model file would carry
        # without the converter's check fails under treeout --strict (or
        # does not load): the converter applies the documents' own rule.
        X = [[0.0, 1.0], [1.0, 0.0], [2.0, 1.0], [3.0, 0.0]]
        ab = ["a", "a", "b", "b"]
        cases = [
            (["f\x01", "f\x02"], ab, "y", "would both be written 'f\ufffd'"),
            (["f\ufffe", "f\uffff"], ab, "y", "would both be written 'f\ufffd'"),
            (["f\ufffd", "f\x1f"], ab, "y", "would both be written 'f\ufffd'"),
            (["u", "v"], ["a\x01", "a\x01", "a\x02", "a\x02"], "y",
             r"class labels 'a\x01' and 'a\x02' would both be written"),
            (["u", "v"], ["y", "y", "b", "b"], "y", "the PMML OutputField '$RP-y'"),
            (["u", "v"], ["y\x01", "y\x01", "b", "b"], "y\x02", "the PMML OutputField"),
            (["$R-y", "v"], ab, "y", "feature name '$R-y' is also the name of a PMML OutputField"),
            (["$RP-b", "v"], ab, "y", "OutputField"),
            (["$RI-t", "v"], ab, "t", "OutputField"),
            (["f\ud800", "v"], ab, "y", "lone surrogate U+D800"),
            (["u", "v"], ["a\udfff", "a\udfff", "b", "b"], "y", "lone surrogate U+DFFF"),
        ]
        treeout = os.environ["TREEOUT_BIN"]
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "m.json")
            for names, y, target, message in cases:
                with self.subTest(names=names, y=y[0], target=target):
                    est = DecisionTreeClassifier().fit(X, y)
                    with self.assertRaises(treeout_sklearn.ConversionError) as caught:
                        treeout_sklearn.model_dict_text(est, names, target)
                    self.assertIn(message, str(caught.exception))
                    with unittest.mock.patch.multiple(
                            treeout_sklearn, written_text=lambda text: text,
                            _check_text=lambda what, text: None,
                            _check_output_names=lambda *args: None):
                        text = treeout_sklearn.model_dict_text(est, names, target)
                    with open(path, "w", encoding="utf-8", errors="surrogatepass") as f:
                        f.write(text)
                    run = subprocess.run([treeout, "--check", "--strict", path],
                                         capture_output=True, text=True)
                    self.assertEqual(run.returncode, 2, run.stdout)
            # Near misses the documents tell apart load under --strict.
            for names, y, target in [(["u\x00", "u"], ab, "y"),
                                     (["u", "v"], ["a\t", "a\t", "a\r", "a\r"], "y\n"),
                                     (["u", "v"], ["", "", "\x85", "\x85"], "y"),
                                     (["$R-t", "v"], ab, "y"), (["u", "v"], ["Y", "Y", "b", "b"], "y")]:
                with self.subTest(names=names, y=y[0], target=target):
                    est = DecisionTreeClassifier().fit(X, y)
                    treeout_sklearn.to_model_file(est, path, names, target)
                    run = subprocess.run([treeout, "--check", "--strict", path],
                                         capture_output=True, text=True)
                    self.assertEqual(run.returncode, 0, run.stderr)

    def test_failed_conversion_leaves_the_file(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "m.json")
            with open(path, "w") as f:
                f.write("old")
            with self.assertRaises(treeout_sklearn.ConversionError):
                treeout_sklearn.to_model_file(DecisionTreeClassifier(), path)
            with open(path) as f:
                self.assertEqual(f.read(), "old")
            self.assertEqual(os.listdir(folder), ["m.json"])

    def test_command_line(self):
        est = DecisionTreeClassifier().fit([[0.0, 1.0], [1.0, 0.0]], ["a", "b"])
        with tempfile.TemporaryDirectory() as folder:
            saved = os.path.join(folder, "est.pkl")
            with open(saved, "wb") as f:
                pickle.dump(est, f)
            out = os.path.join(folder, "m.json")
            run = subprocess.run([COMMAND, saved, out, "--feature-names", "u,v",
                                  "--target-name", "t"], capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stderr)
            with open(out) as f:
                model = json.load(f)
            self.assertEqual([p["name"] for p in model["metadata"]["predictors"]], ["u", "v"])
            run = subprocess.run([COMMAND, saved, out, "--feature-names", "u"],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 2)
            self.assertIn("1 feature names for 2 features", run.stderr)
            run = subprocess.run([COMMAND, saved, os.path.join(folder, "none", "m.json")],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 1)
            self.assertTrue(run.stderr.startswith("treeout-sklearn: "), run.stderr)
            # --data: the ranges from a CSV file, its columns by the header's
            # names or else in order; faults name the file and line.
            data_cases = [
                ("t,v,u\na,5,0\na,6,1\nb,NA,2\nb,8,-3\n", 0, [[0, -3.0, 2.0], [1, 5.0, 8.0]]),
                ("0,5\n1,6\n2,\n3,9\n", 0, [[0, 0.0, 3.0], [1, 5.0, 9.0]]),
                ("u,v\n0,x\n", 2, "data.csv:2: 'x' is not a number"),
                ("u\n0\n", 2, "data.csv: no column 'v' in the header"),
                ("0\n", 2, "data.csv:1: 1 fields, the features need 2"),
            ]
            data = os.path.join(folder, "data.csv")
            for text, status, expected in data_cases:
                with open(data, "w") as f:
                    f.write(text)
                run = subprocess.run([COMMAND, saved, out, "--feature-names", "u,v",
                                      "--data", data], capture_output=True, text=True)
                self.assertEqual(run.returncode, status, (text, run.stderr))
                if status:
                    self.assertIn(expected, run.stderr)
                    continue
                with open(out) as f:
                    self.assertEqual(json.load(f)["tree"]["root"]["minMax"], expected)
            help_text = subprocess.run([COMMAND, "--help"],
                                       capture_output=True, text=True).stdout
            self.assertIn("only files you trust", " ".join(help_text.split()))


if __name__ == "__main__":
    unittest.main()
