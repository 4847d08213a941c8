#!/usr/bin/python3
"""Tests of the test suite's PMML tools: the TreeModel evaluator on
hand-written documents, and the schema check with its exception list.

The evaluator is the scorer of the converters' package (converters/python):
the suite runs these tests with the interpreter of a virtual environment it
installed the package into, and the command line through its command."""

import os
import subprocess
import sys
import sysconfig
import tempfile
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.join(HERE, "cases")
sys.path.insert(0, HERE)

import treeout_score  # noqa: E402

NS = "http://www.dmg.org/PMML-4_3"
SCORE = os.path.join(sysconfig.get_path("scripts"), "treeout-score")
ET.register_namespace("", NS)


def load(name):
    return ET.parse(os.path.join(CASES, name)).getroot()


def with_predicate(xml_text):
    """The predicate frame with node 1's False replaced by xml_text."""
    root = load("predicate_frame.pmml")
    node1 = root.find(f".//{{{NS}}}Node[@id='1']")
    node1.remove(node1[0])
    predicate = ET.fromstring(f'<wrap xmlns="{NS}">{xml_text}</wrap>')[0]
    node1.insert(0, predicate)
    return treeout_score.TreeModel(root)


def simple(field, op, value=None):
    v = "" if value is None else f' value="{value}"'
    return f'<SimplePredicate field="{field}" operator="{op}"{v}/>'


def set_predicate(field, op, content, kind="string", n=None):
    count = "" if n is None else f' n="{n}"'
    return (f'<SimpleSetPredicate field="{field}" booleanOperator="{op}">'
            f'<Array{count} type="{kind}">{content}</Array></SimpleSetPredicate>')


def compound(op, *parts):
    return f'<CompoundPredicate booleanOperator="{op}">{"".join(parts)}</CompoundPredicate>'


T, F = "<True/>", "<False/>"
MISSING = simple("x", "lessThan", 1)  # UNKNOWN for a record without x
TRUE_OUTCOME, FALSE_OUTCOME, UNKNOWN_OUTCOME = "1", "2", "0"


class PredicateTest(unittest.TestCase):
    # (predicate, record, node reached: 1 TRUE, 2 FALSE, 0 UNKNOWN)
    CASES = [
        (T, {}, TRUE_OUTCOME),
        (F, {}, FALSE_OUTCOME),
        # Numbers compare as numbers, not as text ("10" < "9" as text).
        (simple("x", "lessThan", 9), {"x": 10}, FALSE_OUTCOME),
        (simple("x", "lessThan", 9), {"x": "8.5"}, TRUE_OUTCOME),
        (simple("x", "lessOrEqual", 2.5), {"x": 2.5}, TRUE_OUTCOME),
        (simple("x", "greaterThan", 2.5), {"x": 2.5}, FALSE_OUTCOME),
        (simple("x", "greaterOrEqual", 2.5), {"x": 2.5}, TRUE_OUTCOME),
        (simple("x", "equal", 3), {"x": 3.0}, TRUE_OUTCOME),
        (simple("x", "notEqual", 3), {"x": 3.0}, FALSE_OUTCOME),
        (simple("n", "equal", "1.0"), {"n": 1}, TRUE_OUTCOME),
        (simple("n", "greaterThan", 1), {"n": 2}, TRUE_OUTCOME),
        # Text compares as text.
        (simple("c", "equal", "1"), {"c": "1.0"}, FALSE_OUTCOME),
        (simple("c", "equal", "a b"), {"c": "a b"}, TRUE_OUTCOME),
        # An ordinal text field orders by its Values.
        (simple("size", "lessThan", "large"), {"size": "medium"}, TRUE_OUTCOME),
        (simple("size", "greaterOrEqual", "medium"), {"size": "small"}, FALSE_OUTCOME),
        # Missing values: UNKNOWN for comparisons, decided by isMissing.
        (simple("x", "lessThan", 1), {}, UNKNOWN_OUTCOME),
        (simple("x", "lessThan", 1), {"x": None}, UNKNOWN_OUTCOME),
        (simple("x", "lessThan", 1), {"x": float("nan")}, UNKNOWN_OUTCOME),
        (simple("x", "isMissing"), {}, TRUE_OUTCOME),
        (simple("x", "isMissing"), {"x": 0}, FALSE_OUTCOME),
        (simple("x", "isNotMissing"), {"x": 0}, TRUE_OUTCOME),
        # Three-valued and / or / xor.
        (compound("and", T, T), {}, TRUE_OUTCOME),
        (compound("and", T, F), {}, FALSE_OUTCOME),
        (compound("and", MISSING, F), {}, FALSE_OUTCOME),
        (compound("and", MISSING, T), {}, UNKNOWN_OUTCOME),
        (compound("or", F, F), {}, FALSE_OUTCOME),
        (compound("or", MISSING, T), {}, TRUE_OUTCOME),
        (compound("or", MISSING, F), {}, UNKNOWN_OUTCOME),
        (compound("or", simple("x", "isMissing"), simple("x", "greaterThan", 5)), {}, TRUE_OUTCOME),
        (compound("xor", T, F), {}, TRUE_OUTCOME),
        (compound("xor", T, T), {}, FALSE_OUTCOME),
        (compound("xor", T, F, T), {}, FALSE_OUTCOME),
        (compound("xor", T, MISSING), {}, UNKNOWN_OUTCOME),
        # Surrogate: the first alternative that is not UNKNOWN decides.
        (compound("surrogate", MISSING, F, T), {}, FALSE_OUTCOME),
        (compound("surrogate", MISSING, MISSING, T), {}, TRUE_OUTCOME),
        (compound("surrogate", MISSING, MISSING), {}, UNKNOWN_OUTCOME),
        (compound("surrogate", simple("x", "lessThan", 1), T), {"x": 5}, FALSE_OUTCOME),
        # Set membership: quoted values may hold blanks and escaped quotes;
        # numbers compare as numbers.
        (set_predicate("c", "isIn", 'a "b c" "say \\"hi\\""', n=3), {"c": "b c"}, TRUE_OUTCOME),
        (set_predicate("c", "isIn", 'a "b c" "say \\"hi\\""'), {"c": 'say "hi"'}, TRUE_OUTCOME),
        (set_predicate("c", "isIn", 'a "b c"'), {"c": "b"}, FALSE_OUTCOME),
        (set_predicate("c", "isNotIn", 'a "b c"'), {"c": "b"}, TRUE_OUTCOME),
        (set_predicate("x", "isIn", "1 2.5", kind="real"), {"x": "2.50"}, TRUE_OUTCOME),
        (set_predicate("c", "isNotIn", "a"), {}, UNKNOWN_OUTCOME),
        # Nesting.
        (compound("or", simple("x", "isMissing"), compound("and", simple("x", "greaterOrEqual", 2),
                                                          simple("x", "lessThan", 7))), {"x": 7}, FALSE_OUTCOME),
    ]

    def test_table(self):
        for predicate, record, expected in self.CASES:
            with self.subTest(predicate=predicate, record=record):
                self.assertEqual(with_predicate(predicate).score(record).node_id, expected)

    def test_missing_comparisons_read_as_false(self):
        # The other reading of missingValueStrategy "none": a comparison
        # with a missing value is FALSE, so a surrogate stops at it.
        for predicate, unknown_reading, false_reading in [
                (compound("surrogate", MISSING, T), TRUE_OUTCOME, FALSE_OUTCOME),
                (compound("surrogate", set_predicate("c", "isNotIn", "a"), T),
                 TRUE_OUTCOME, FALSE_OUTCOME),
                (compound("or", simple("x", "isMissing"), MISSING), TRUE_OUTCOME, TRUE_OUTCOME),
                # The definite form of a surrogate: the same under both.
                (compound("or", compound("and", simple("x", "isNotMissing"), MISSING),
                          compound("and", simple("x", "isMissing"), T)),
                 TRUE_OUTCOME, TRUE_OUTCOME)]:
            with self.subTest(predicate=predicate):
                model = with_predicate(predicate)
                model.missing_strategy = "none"
                self.assertEqual(model.score({}).node_id, unknown_reading)
                model.missing_comparison = False
                self.assertEqual(model.score({}).node_id, false_reading)

    def test_unsupported_forms_are_errors(self):
        for predicate, record in [
                (compound("nand", T, T), {}),
                (simple("x", "like", 1), {"x": 1}),
                (set_predicate("c", "isIn", "a", kind="date"), {"c": "a"}),
                (set_predicate("c", "isIn", "a b", n=3), {"c": "a"}),
                (set_predicate("c", "isIn", '"a b'), {"c": "a"}),
                (simple("c", "lessThan", "a"), {"c": "b"}),   # no order on a categorical field
                (simple("x", "lessThan", 1), {"x": "many"}),  # not a number
                (simple("nosuch", "isMissing"), {})]:
            with self.subTest(predicate=predicate):
                with self.assertRaises(treeout_score.EvalError):
                    with_predicate(predicate).score(record)


class TreeTest(unittest.TestCase):
    def setUp(self):
        self.model = treeout_score.TreeModel(os.path.join(CASES, "surrogate_tree.pmml"))

    def test_routing(self):
        cases = [
            ({"Age": 30}, "2", "yes"),
            ({"Age": 70, "Color": "red"}, "6", "yes"),
            ({"Age": 70, "Color": "green"}, "7", "no"),
            ({"Age": 70}, "7", "no"),                      # isMissing
            ({"Age": 70, "Color": "unknown"}, "7", "no"),  # a declared missing value
            ({"Start": 9, "Color": "blue"}, "2", "yes"),   # Age missing: the surrogate on Start
            ({"Start": 8, "Color": "blue"}, "6", "yes"),
            ({"Color": "blue"}, "6", "yes"),               # both missing: the final True
            ({"Age": None, "Start": None}, "7", "no"),
            ({"Age": 50.0, "Start": 100}, "2", "yes"),     # the primary decides when present
        ]
        for record, node, score in cases:
            with self.subTest(record=record):
                self.assertEqual(self.model.score(record), treeout_score.Result(node, score))

    def test_invalid_value(self):
        self.assertEqual(self.model.score({"Age": 70, "Color": "purple"}),
                         treeout_score.Result(None, None, True))

    def _variant(self, **attributes):
        root = load("surrogate_tree.pmml")
        model = root.find(f"{{{NS}}}TreeModel")
        for key, value in attributes.items():
            model.set(key, value)
        return treeout_score.TreeModel(root)

    def _without_true(self, root):
        """Node 3's predicate ends in False instead of True."""
        node3 = root.find(f".//{{{NS}}}Node[@id='3']")
        surrogate = node3.find(f"{{{NS}}}CompoundPredicate")
        surrogate[-1].tag = f"{{{NS}}}False"

    def test_missing_value_strategies(self):
        both_missing = {"Color": "red"}
        # Node 2's predicate is FALSE (its last part), so only node 3 matters;
        # make it UNKNOWN by dropping its closing True.
        for strategy, expected in [("none", treeout_score.Result(None, None)),
                                   ("lastPrediction", treeout_score.Result("1", "no")),
                                   ("nullPrediction", treeout_score.Result(None, None)),
                                   ("defaultChild", treeout_score.Result("6", "yes"))]:
            with self.subTest(strategy=strategy):
                root = load("surrogate_tree.pmml")
                root.find(f"{{{NS}}}TreeModel").set("missingValueStrategy", strategy)
                node3 = root.find(f".//{{{NS}}}Node[@id='3']")
                node3.find(f"{{{NS}}}CompoundPredicate").remove(
                    node3.find(f"{{{NS}}}CompoundPredicate")[-1])
                self.assertEqual(treeout_score.TreeModel(root).score(both_missing), expected)

    def test_no_true_child_strategies(self):
        for strategy, expected in [(None, treeout_score.Result(None, None)),
                                   ("returnNullPrediction", treeout_score.Result(None, None)),
                                   ("returnLastPrediction", treeout_score.Result("1", "no"))]:
            with self.subTest(strategy=strategy):
                root = load("surrogate_tree.pmml")
                if strategy:
                    root.find(f"{{{NS}}}TreeModel").set("noTrueChildStrategy", strategy)
                self._without_true(root)
                self.assertEqual(treeout_score.TreeModel(root).score({}), expected)

    def test_unsupported_strategy(self):
        with self.assertRaises(treeout_score.EvalError):
            self._variant(missingValueStrategy="aggregateNodes")

    def score_command(self, data_text, *options, root=None):
        """Runs treeout-score on the surrogate tree (or the document root)
        and a CSV file of data_text; returns the run and the output rows."""
        with tempfile.TemporaryDirectory() as folder:
            document = os.path.join(CASES, "surrogate_tree.pmml")
            if root is not None:
                document = os.path.join(folder, "tree.pmml")
                ET.ElementTree(root).write(document, encoding="UTF-8", xml_declaration=True)
            data = os.path.join(folder, "data.csv")
            with open(data, "w", encoding="utf-8") as f:
                f.write(data_text)
            out = os.path.join(folder, "out.csv")
            run = subprocess.run([SCORE, document, data, "-o", out, *options],
                                 capture_output=True, text=True)
            rows = []
            if os.path.exists(out):
                with open(out, encoding="utf-8") as f:
                    rows = f.read().splitlines()
            return run, rows

    def test_command_line_scores_a_csv_file(self):
        run, rows = self.score_command("Age,Start,Color,Other\n30,,,x\n70,,purple,y\n,,,z\n")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(rows, ["node,prediction,status", "2,yes,ok", ",,invalid", "7,no,ok"])
        self.assertIn("1 of 3 records invalid", run.stderr)
        run = subprocess.run([SCORE, "nosuch.pmml", "nosuch.csv"], capture_output=True, text=True)
        self.assertEqual(run.returncode, 1)
        self.assertTrue(run.stderr.startswith("treeout-score: "), run.stderr)

    def test_missing_texts(self):
        # Age missing: the surrogate on Start decides (9: node 2, 8: node 6).
        text = "Age,Start,Color\n{},9,blue\n"
        for cell, options in [("", []), ("NA", []), ("NaN", []), ("nan", []), ("NAN", []),
                              ("-", ["--missing-values=-,?"]), ("?", ["--missing-values=-,?"])]:
            with self.subTest(cell=cell):
                run, rows = self.score_command(text.format(cell), *options)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(rows[1:], ["2,yes,ok"])
        run, rows = self.score_command(text.format("-"))
        self.assertEqual(rows[1:], [",,invalid"])

    def test_unreadable_cells_make_their_records_invalid(self):
        data = 'Age,Start,Color\n30,1,red\nabc,1,red\n"1\n2",1,red\n70,x,red\n70,1,red\n'
        run, rows = self.score_command(data)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(rows, ["node,prediction,status", "2,yes,ok", ",,invalid", ",,invalid",
                                ",,invalid", "6,yes,ok"])
        lines = run.stderr.splitlines()
        self.assertIn("line 3: field Age: 'abc' is not a number; the record is invalid", lines[0])
        self.assertIn("line 5: field Age:", lines[1])  # a quoted cell over two lines ends on 5
        self.assertIn("line 6: field Start: 'x' is not a number", lines[2])
        self.assertIn("3 of 5 records invalid", lines[3])
        run, rows = self.score_command(data, "--strict")
        self.assertEqual(run.returncode, 1)
        self.assertIn("line 3: field Age: 'abc' is not a number", run.stderr)
        # An output file is written whole or not at all, as treeout writes
        # a document.
        self.assertEqual(rows, [])

    def test_a_column_the_document_uses_must_be_there(self):
        run, rows = self.score_command("Age,Other\n30,x\n")
        self.assertEqual(run.returncode, 1)
        self.assertIn("the header has no columns Start, Color, which the document uses",
                      run.stderr)
        self.assertEqual(rows, [])

    def test_probabilities_and_missing_comparison_options(self):
        # The document's probability texts, digit for digit.
        root = load("surrogate_tree.pmml")
        for node in root.iter(f"{{{NS}}}Node"):
            shares = node.findall(f"{{{NS}}}ScoreDistribution")
            total = sum(float(sd.get("recordCount")) for sd in shares)
            for sd in shares:
                sd.set("probability", repr(float(sd.get("recordCount")) / total))
        run, rows = self.score_command("Age,Start,Color\n30,,red\n70,,purple\n",
                                       "--probabilities", root=root)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(rows, ["node,prediction,status,probability(no),probability(yes)",
                                "2,yes,ok,0.16666666666666666,0.8333333333333334",
                                ",,invalid,,"])
        # Age missing, Start present: the surrogate decides under UNKNOWN;
        # under FALSE the first comparison stops it.
        data = "Age,Start,Color\n,9,blue\n"
        self.assertEqual(self.score_command(data)[1][1:], ["2,yes,ok"])
        run, rows = self.score_command(data, "--missing-comparison", "false")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(rows[1:], [",,none"])


class SchemaCheckTest(unittest.TestCase):
    def run_check(self, *args):
        return subprocess.run([sys.executable, os.path.join(HERE, "pmml_schema_check.py"), *args],
                              capture_output=True, text=True)

    def test_conforming_documents_pass(self):
        run = self.run_check(os.path.join(CASES, "surrogate_tree.pmml"),
                             os.path.join(CASES, "predicate_frame.pmml"))
        self.assertEqual(run.returncode, 0, run.stderr)

    def test_non_conforming_document_fails_with_its_errors(self):
        run = self.run_check(os.path.join(CASES, "non_conforming.pmml"))
        self.assertEqual(run.returncode, 1)
        self.assertIn("UNKNOWN", run.stderr)
        self.assertIn("Missing child element", run.stderr)

    def test_not_xml_fails(self):
        with tempfile.NamedTemporaryFile("w", suffix=".pmml", delete=False) as f:
            f.write("<PMML")
        try:
            self.assertEqual(self.run_check(f.name).returncode, 1)
        finally:
            os.unlink(f.name)


if __name__ == "__main__":
    unittest.main()
