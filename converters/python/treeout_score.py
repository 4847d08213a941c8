#!/usr/bin/python3
"""Scores records with a PMML 4.3 TreeModel document, to hold a document
against the predictions of the library that grew the tree.

    treeout-score MODEL.pmml DATA.csv [--output OUT.csv] [--probabilities]
                  [--missing-values LIST] [--missing-comparison unknown|false]
                  [--strict]

(the command comes with the package, converters/python; without it,
`python3 treeout_score.py ...` does the same).

DATA.csv has a header row naming the fields, which must name every field
the document's MiningSchema uses (a missing column is an error naming it,
before any row is written; other columns are ignored). A cell that is empty,
`NA` (as R's write.csv writes a missing value) or `NaN` in any case (as
Python and pandas write one) is a missing value, and so is each text of
--missing-values (comma-separated, compared exactly). The output (standard
output by default) has one row per data row with the columns "node" (the
"id" of the node that gives the prediction), "prediction" (its "score") and
"status": "ok", "none" when the document gives no prediction (both cells
empty), or "invalid", with both cells empty, when a value the document
declares invalid makes the result invalid or when a cell cannot be read as
a value of its field's type (`abc` in a numeric field). Each unreadable
cell is reported on standard error with its line of DATA.csv, and the run
goes on: at the end the number of invalid records is reported and the exit
status is 0. With --strict the first unreadable cell ends the run (exit 1;
the rows before it are written). --probabilities adds a column
"probability(LABEL)" per class of a classification document: the
ScoreDistribution's probability of that class at the node, as the document
writes it. --missing-comparison says how a comparison with a missing value
reads under missingValueStrategy "none" (see below): "unknown" (the
default) or "false".

The evaluator is written from the PMML 4.3 standard alone and shares no code
with the writer; the treeout test suite routes records with it too. What it
follows:
- SimplePredicate (equal, notEqual, lessThan, lessOrEqual, greaterThan,
  greaterOrEqual, isMissing, isNotMissing), SimpleSetPredicate (isIn,
  isNotIn over an Array of type string, int or real), CompoundPredicate
  (and, or, xor, surrogate) with PMML's three-valued logic, True and False;
- the TreeModel's missingValueStrategy (default "none") and
  noTrueChildStrategy (default "returnNullPrediction");
- the DataField's type: values compare as numbers for integer, float and
  double fields, as text for string fields (ordering comparisons on a string
  field only for an ordinal field, by the order of its Values);
- missing values: a value the record lacks (absent, None, NaN, or a text
  that stands for one: empty, "NA", "NaN" in any case, and the texts the
  caller adds) and a value the DataField declares with property "missing";
  the MiningField's missingValueReplacement;
- invalid values: a value of a categorical or ordinal field that lists valid
  Values but not this one, handled by the MiningField's
  invalidValueTreatment (default "returnInvalid"; "asMissing" makes it a
  missing value).

Under "none" a comparison with a missing value is UNKNOWN inside a predicate
(so that a surrogate predicate can move on to its next alternative), and a
node whose whole predicate is UNKNOWN does not fire. The standard also says,
of "none", that such comparisons evaluate to FALSE; an evaluator that reads
it so stops a surrogate predicate at its first part. TreeModel(...,
missing_comparison=False) scores that way, to tell which documents both
readings score alike.

As a module: TreeModel(document).score({"field": value, ...}) gives a
Result; score_csv(document, data, out) does what the command does.
"""

import argparse
import csv
import io
import math
import sys
import xml.etree.ElementTree as ET
from typing import NamedTuple, Optional

from treeout_output import write_output

UNKNOWN = None  # the third truth value; True and False are Python's own

_NUMERIC_TYPES = {"integer", "float", "double"}
_ORDERING = {"lessThan", "lessOrEqual", "greaterThan", "greaterOrEqual"}


class EvalError(Exception):
    """A document or record this evaluator cannot score."""


class CellError(EvalError):
    """A record's value that cannot be read as a value of its field's type:
    the record, not the document, is at fault."""

    def __init__(self, field, value, reason):
        super().__init__(f"field {field}: {reason}")
        self.field, self.value = field, value


# Texts that stand for a missing value in any record, besides the empty
# text: R's NA, and NaN in any case (Python, numpy and pandas).
def _is_missing_text(text, extra=()):
    return text == "" or text == "NA" or text.lower() == "nan" or text in extra


class Result(NamedTuple):
    """The outcome of scoring one record.

    node_id is the "id" of the node that gives the prediction and score its
    "score" attribute; both are None for a null prediction. invalid is True
    when an invalid value made the model return an invalid result.
    """
    node_id: Optional[str]
    score: Optional[str]
    invalid: bool = False


def _local(tag):
    return tag.rsplit("}", 1)[-1]


def _children(element, name=None):
    return [c for c in element
            if isinstance(c.tag, str) and (name is None or _local(c.tag) == name)]


def _child(element, name):
    found = _children(element, name)
    return found[0] if found else None


class _Field:
    def __init__(self, element):
        self.name = element.get("name")
        self.optype = element.get("optype")
        self.data_type = element.get("dataType")
        self.valid = []
        self.missing = []
        for value in _children(element, "Value"):
            prop = value.get("property", "valid")
            if prop == "valid":
                self.valid.append(self.parse(value.get("value")))
            elif prop == "missing":
                self.missing.append(self.parse(value.get("value")))

    def parse(self, value):
        """A record or document value in this field's type."""
        if self.data_type in _NUMERIC_TYPES:
            try:
                return float(value)
            except (TypeError, ValueError):
                raise EvalError(f"field {self.name}: {value!r} is not a number")
        if self.data_type == "string":
            return value if isinstance(value, str) else _number_text(value)
        if self.data_type == "boolean":
            text = str(value).strip().lower()
            if text in ("true", "1"):
                return True
            if text in ("false", "0"):
                return False
            raise EvalError(f"field {self.name}: {value!r} is not a boolean")
        raise EvalError(f"field {self.name}: dataType {self.data_type} is not supported")

    def order_key(self, value):
        if self.data_type in _NUMERIC_TYPES:
            return value
        if self.optype == "ordinal" and value in self.valid:
            return self.valid.index(value)
        raise EvalError(f"field {self.name}: no order for {value!r}")


def _array_values(array):
    """The values of a PMML Array as texts: separated by white space; a
    value in double quotes may hold white space, and a backslash before a
    double quote stands for the quote."""
    kind = array.get("type")
    if kind not in ("string", "int", "real"):
        raise EvalError(f"Array type {kind!r} is not supported")
    text, values, i = array.text or "", [], 0
    while i < len(text):
        if text[i].isspace():
            i += 1
            continue
        if text[i] != '"':
            j = i
            while j < len(text) and not text[j].isspace():
                j += 1
            values.append(text[i:j])
            i = j
            continue
        value, i = [], i + 1
        while i < len(text) and text[i] != '"':
            if text[i] == "\\" and i + 1 < len(text) and text[i + 1] == '"':
                i += 1
            value.append(text[i])
            i += 1
        if i >= len(text):
            raise EvalError("Array with an unclosed quote")
        values.append("".join(value))
        i += 1
    n = array.get("n")
    if n is not None and int(n) != len(values):
        raise EvalError(f"Array n={n} holds {len(values)} values")
    return values


def _number_text(value):
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return str(value)


def _is_absent(value, extra=()):
    if isinstance(value, str):
        return _is_missing_text(value, extra)
    return value is None or (isinstance(value, float) and math.isnan(value))


class TreeModel:
    """A parsed TreeModel with its DataDictionary and MiningSchema."""

    def __init__(self, source, missing_comparison=None, missing_values=()):
        """source: a file name or an ElementTree root element.
        missing_comparison: what a comparison with a missing value gives
        under missingValueStrategy "none": None (UNKNOWN) or False.
        missing_values: texts that stand for a missing value, besides the
        empty text, "NA" and "NaN" in any case."""
        self.missing_comparison = missing_comparison
        self.missing_values = frozenset(missing_values)
        root = source if isinstance(source, ET.Element) else ET.parse(source).getroot()
        if _local(root.tag) != "PMML":
            raise EvalError("not a PMML document")
        dictionary = _child(root, "DataDictionary")
        if dictionary is None:
            raise EvalError("no DataDictionary")
        self.fields = {f.get("name"): _Field(f) for f in _children(dictionary, "DataField")}
        model = _child(root, "TreeModel")
        if model is None:
            raise EvalError("no TreeModel")
        self.function_name = model.get("functionName")
        self.missing_strategy = model.get("missingValueStrategy", "none")
        self.no_true_child = model.get("noTrueChildStrategy", "returnNullPrediction")
        if self.missing_strategy in ("weightedConfidence", "aggregateNodes"):
            raise EvalError(f"missingValueStrategy {self.missing_strategy} is not supported")
        self.mining = {}
        schema = _child(model, "MiningSchema")
        for mf in _children(schema, "MiningField") if schema is not None else []:
            self.mining[mf.get("name")] = mf
        self.root = _child(model, "Node")
        if self.root is None:
            raise EvalError("TreeModel without a Node")

    # Record preparation -------------------------------------------------

    def _prepare(self, record):
        """The record as field name -> typed value (None when missing), or
        None when an invalid value makes the result invalid."""
        values = {}
        for name, mf in self.mining.items():
            if mf.get("usageType", "active") != "active":
                continue
            field = self.fields.get(name)
            if field is None:
                raise EvalError(f"MiningField {name} has no DataField")
            raw = record.get(name)
            value = None if _is_absent(raw, self.missing_values) else self._read(field, raw)
            if value is not None and value in field.missing:
                value = None
            if (value is not None and field.valid
                    and field.optype in ("categorical", "ordinal")
                    and value not in field.valid):
                treatment = mf.get("invalidValueTreatment", "returnInvalid")
                if treatment == "returnInvalid":
                    return None
                if treatment == "asMissing":
                    value = None
            if value is None and mf.get("missingValueReplacement") is not None:
                value = field.parse(mf.get("missingValueReplacement"))
            values[name] = value
        return values

    @staticmethod
    def _read(field, raw):
        try:
            return field.parse(raw)
        except EvalError as e:
            reason = str(e).split(": ", 1)[-1]
            raise CellError(field.name, raw, reason) from None

    # Predicates ----------------------------------------------------------

    def _simple(self, element, values):
        name = element.get("field")
        op = element.get("operator")
        field = self.fields.get(name)
        if field is None:
            raise EvalError(f"predicate on unknown field {name}")
        if name not in values:
            raise EvalError(f"predicate on {name}, which is not an active MiningField")
        value = values[name]
        if op == "isMissing":
            return value is None
        if op == "isNotMissing":
            return value is not None
        if value is None:
            return self._missing_comparison()
        ref = field.parse(element.get("value"))
        if op == "equal":
            return value == ref
        if op == "notEqual":
            return value != ref
        if op not in _ORDERING:
            raise EvalError(f"operator {op} is not supported")
        a, b = field.order_key(value), field.order_key(ref)
        return {"lessThan": a < b, "lessOrEqual": a <= b,
                "greaterThan": a > b, "greaterOrEqual": a >= b}[op]

    def _missing_comparison(self):
        if self.missing_strategy == "none":
            return self.missing_comparison
        return UNKNOWN

    def _set(self, element, values):
        name = element.get("field")
        op = element.get("booleanOperator")
        field = self.fields.get(name)
        if field is None:
            raise EvalError(f"predicate on unknown field {name}")
        if name not in values:
            raise EvalError(f"predicate on {name}, which is not an active MiningField")
        if op not in ("isIn", "isNotIn"):
            raise EvalError(f"SimpleSetPredicate booleanOperator {op!r} is not supported")
        array = _child(element, "Array")
        if array is None:
            raise EvalError(f"SimpleSetPredicate on {name} without an Array")
        members = [field.parse(v) for v in _array_values(array)]
        value = values[name]
        if value is None:
            return self._missing_comparison()
        return (value in members) == (op == "isIn")

    def _compound(self, element, values):
        op = element.get("booleanOperator")
        parts = [c for c in _children(element) if _local(c.tag) != "Extension"]
        if op == "surrogate":
            for part in parts:
                result = self._predicate(part, values)
                if result is not UNKNOWN:
                    return result
            return UNKNOWN
        results = [self._predicate(p, values) for p in parts]
        if op == "and":
            if False in results:
                return False
            return UNKNOWN if UNKNOWN in results else True
        if op == "or":
            if True in results:
                return True
            return UNKNOWN if UNKNOWN in results else False
        if op == "xor":
            if UNKNOWN in results:
                return UNKNOWN
            return sum(1 for r in results if r) % 2 == 1
        raise EvalError(f"booleanOperator {op!r} is not supported")

    def _predicate(self, element, values):
        kind = _local(element.tag)
        if kind == "True":
            return True
        if kind == "False":
            return False
        if kind == "SimplePredicate":
            return self._simple(element, values)
        if kind == "CompoundPredicate":
            return self._compound(element, values)
        if kind == "SimpleSetPredicate":
            return self._set(element, values)
        raise EvalError(f"predicate {kind} is not supported")

    @staticmethod
    def _node_predicate(node):
        for c in _children(node):
            if _local(c.tag) in ("True", "False", "SimplePredicate",
                                 "CompoundPredicate", "SimpleSetPredicate"):
                return c
        raise EvalError(f"node {node.get('id')} has no predicate")

    # Scoring -------------------------------------------------------------

    def _result(self, node):
        if node is None:
            return Result(None, None)
        score = node.get("score")
        if score is None:
            best = None
            for sd in _children(node, "ScoreDistribution"):
                weight = float(sd.get("probability", sd.get("recordCount")))
                if best is None or weight > best[0]:
                    best = (weight, sd.get("value"))
            score = best[1] if best else None
        return Result(node.get("id"), score)

    def target_labels(self):
        """The classes of a classification document, in the order of the
        ScoreDistributions of its root; empty for a regression."""
        if self.function_name != "classification":
            return []
        return [sd.get("value") for sd in _children(self.root, "ScoreDistribution")]

    def probabilities(self, node_id):
        """The probability texts of the node's ScoreDistributions, label ->
        text ("" where the document gives none); {} for no node."""
        if node_id is None:
            return {}
        if not hasattr(self, "_nodes"):
            self._nodes, stack = {}, [self.root]
            while stack:
                node = stack.pop()
                self._nodes[node.get("id")] = node
                stack += _children(node, "Node")
        node = self._nodes.get(node_id)
        return {sd.get("value"): sd.get("probability", "")
                for sd in _children(node, "ScoreDistribution")} if node is not None else {}

    def used_fields(self):
        """The active fields of the MiningSchema, which a record may give."""
        return [name for name, mf in self.mining.items()
                if mf.get("usageType", "active") == "active"]

    def score(self, record):
        """Scores one record (a dict of field name -> value) into a Result.
        Raises CellError for a value that cannot be read for its field's
        type, EvalError for what the evaluator does not follow."""
        values = self._prepare(record)
        if values is None:
            return Result(None, None, True)
        node = self.root
        if self._predicate(self._node_predicate(node), values) is not True:
            return Result(None, None)
        while True:
            kids = _children(node, "Node")
            if not kids:
                return self._result(node)
            chosen = None
            for kid in kids:
                outcome = self._predicate(self._node_predicate(kid), values)
                if outcome is True:
                    chosen = kid
                    break
                if outcome is UNKNOWN:
                    strategy = self.missing_strategy
                    if strategy == "lastPrediction":
                        return self._result(node)
                    if strategy == "nullPrediction":
                        return Result(None, None)
                    if strategy == "defaultChild":
                        target = node.get("defaultChild")
                        chosen = next((k for k in kids if k.get("id") == target), None)
                        if chosen is None:
                            raise EvalError(f"node {node.get('id')}: no defaultChild to follow")
                        break
                    # "none": an UNKNOWN predicate does not fire.
            if chosen is None:
                if self.no_true_child == "returnLastPrediction":
                    return self._result(node)
                return Result(None, None)
            node = chosen


class Summary(NamedTuple):
    """What score_csv scored: the rows and the invalid ones among them."""
    records: int
    invalid: int


def score_csv(document, data, out, missing_comparison=None, missing_values=(),
              strict=False, probabilities=False, data_name="data", errors=None):
    """Scores every row of the CSV file object `data` with the document (a
    file name or a TreeModel) and writes the result rows to the file object
    `out`, as the command does. A row with a cell that cannot be read is
    written "invalid" and reported to `errors` (a file object, or None) with
    its line of `data_name`; with strict, it raises CellError instead.
    Raises EvalError, before any row is written, when the header lacks a
    field the document uses. Returns a Summary."""
    model = (document if isinstance(document, TreeModel)
             else TreeModel(document, missing_comparison, missing_values))
    reader = csv.DictReader(data)
    columns = set(reader.fieldnames or [])
    absent = [name for name in model.used_fields() if name not in columns]
    if absent:
        raise EvalError(f"{data_name}: the header has no column{'s' if len(absent) > 1 else ''} "
                        f"{', '.join(absent)}, which the document uses")
    labels = model.target_labels() if probabilities else []
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(["node", "prediction", "status"] + [f"probability({l})" for l in labels])
    records = invalid = 0
    for record in reader:
        records += 1
        try:
            result = model.score(record)
        except CellError as e:
            if strict:
                raise EvalError(f"{data_name} line {reader.line_num}: {e}") from None
            if errors is not None:
                print(f"{data_name} line {reader.line_num}: {e}; the record is invalid",
                      file=errors)
            result = Result(None, None, True)
        invalid += result.invalid
        status = "invalid" if result.invalid else "none" if result.node_id is None else "ok"
        row = [result.node_id or "", result.score or "", status]
        if labels:
            shares = model.probabilities(result.node_id)
            row += [shares.get(l, "") for l in labels]
        writer.writerow(row)
    return Summary(records, invalid)


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Score the rows of a CSV file with a PMML TreeModel document: one "
                    "output row per data row with the node id and the prediction.")
    parser.add_argument("document", help="the PMML document")
    parser.add_argument("data", help="CSV with a header row of field names; an empty cell, "
                                     "NA and NaN (any case) are missing values")
    parser.add_argument("--output", "-o", help="write the result here instead of standard output, "
                                               "as treeout writes a document")
    parser.add_argument("--missing-values", default="", metavar="LIST",
                        help="comma-separated texts that are missing values too "
                             "(--missing-values=-,? for texts that start with -)")
    parser.add_argument("--missing-comparison", choices=["unknown", "false"], default="unknown",
                        help='what a comparison with a missing value is under '
                             'missingValueStrategy "none" (default unknown)')
    parser.add_argument("--probabilities", action="store_true",
                        help="add a column of each class's probability at the node")
    parser.add_argument("--strict", action="store_true",
                        help="stop at the first cell that cannot be read (exit 1)")
    args = parser.parse_args(argv)
    extra = [t for t in args.missing_values.split(",") if t] if args.missing_values else []
    reading = None if args.missing_comparison == "unknown" else False
    try:
        model = TreeModel(args.document, reading, extra)
        # utf-8-sig: a byte-order mark (spreadsheets write one) is no part
        # of the first column's name.
        with open(args.data, newline="", encoding="utf-8-sig") as data:
            options = dict(strict=args.strict, probabilities=args.probabilities,
                           data_name=args.data, errors=sys.stderr)
            if args.output:
                # Written as the treeout command writes a document: whole
                # or not at all, "-" and devices in place.
                out = io.StringIO(newline="")
                summary = score_csv(model, data, out, **options)
                write_output(out.getvalue(), args.output)
            else:
                summary = score_csv(model, data, sys.stdout, **options)
    except (EvalError, OSError, ET.ParseError, csv.Error, UnicodeDecodeError) as e:
        print(f"{parser.prog}: {e}", file=sys.stderr)
        return 1
    if summary.invalid:
        print(f"{parser.prog}: {args.data}: {summary.invalid} of {summary.records} records "
              "invalid", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
