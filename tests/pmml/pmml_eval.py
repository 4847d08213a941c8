#!/usr/bin/python3
"""A small PMML 4.3 TreeModel evaluator for the test suite.

It is written from the PMML standard alone and shares no code with the
writer, so that a test can route records through a written document and
compare the node each record reaches with what the tree model says.

What it follows:
- SimplePredicate (equal, notEqual, lessThan, lessOrEqual, greaterThan,
  greaterOrEqual, isMissing, isNotMissing), CompoundPredicate (and, or, xor,
  surrogate) with PMML's three-valued logic, True and False;
- the TreeModel's missingValueStrategy (default "none") and
  noTrueChildStrategy (default "returnNullPrediction");
- the DataField's type: values compare as numbers for integer, float and
  double fields, as text for string fields (ordering comparisons on a string
  field only for an ordinal field, by the order of its Values);
- missing values: a value the record lacks (absent, None or NaN) and a value
  the DataField declares with property "missing"; the MiningField's
  missingValueReplacement;
- invalid values: a value of a categorical or ordinal field that lists valid
  Values but not this one, handled by the MiningField's
  invalidValueTreatment (default "returnInvalid").

Under "none" a comparison with a missing value is UNKNOWN inside a predicate
(so that a surrogate predicate can move on to its next alternative), and a
node whose whole predicate is UNKNOWN does not fire.

Command line: pmml_eval.py DOCUMENT RECORDS.json prints one JSON object per
record ({"id": ..., "score": ..., "invalid": ...}); RECORDS.json is an array
of objects mapping field names to values (null or absent: missing).
"""

import json
import math
import sys
import xml.etree.ElementTree as ET
from typing import NamedTuple, Optional

UNKNOWN = None  # the third truth value; True and False are Python's own

_NUMERIC_TYPES = {"integer", "float", "double"}
_ORDERING = {"lessThan", "lessOrEqual", "greaterThan", "greaterOrEqual"}


class EvalError(Exception):
    """A document or record this evaluator cannot score."""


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


def _number_text(value):
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return str(value)


def _is_absent(value):
    return value is None or (isinstance(value, float) and math.isnan(value))


class TreeModel:
    """A parsed TreeModel with its DataDictionary and MiningSchema."""

    def __init__(self, source):
        """source: a file name or an ElementTree root element."""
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
            value = None if _is_absent(raw) else field.parse(raw)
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
            return UNKNOWN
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

    def score(self, record):
        """Scores one record (a dict of field name -> value) into a Result."""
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


def main(argv):
    if len(argv) != 3 or argv[1] in ("-h", "--help"):
        print("usage: pmml_eval.py DOCUMENT RECORDS.json", file=sys.stderr)
        return 2
    try:
        model = TreeModel(argv[1])
        with open(argv[2], encoding="utf-8") as f:
            records = json.load(f)
        for record in records:
            r = model.score(record)
            print(json.dumps({"id": r.node_id, "score": r.score, "invalid": r.invalid}))
    except (EvalError, OSError, ET.ParseError, json.JSONDecodeError) as e:
        print(f"pmml_eval.py: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
