"""Routes records through a treeout model file's own splits, for the tests
that compare this with the PMML document's routing.

At each inner node the primary split decides when the record has its
predictor's value; a missing value goes to the split's missing-value branch
when it has one, else the surrogates are tried in order, the same way; a
record that no split places goes to the biggest child (`biggestChild`, or the
first child with the largest count). A present category that a nominal
split does not map counts as unplaceable, as for a missing value.

Record values: for a field with an encoder the decoded value (its text or
number, as the encoder's first item gives it), else the code itself; None
for a missing value.
"""

from typing import List, NamedTuple


def number_text(x):
    return "%.15g" % float(x)


class Step(NamedTuple):
    """One decision on a record's path: the node, the branch taken and how
    ("split", "missing", "default"), and the split index that decided (0 the
    primary, 1.. the surrogates; -1 for "default")."""
    node: dict
    branch: int
    how: str
    split: int


class ModelRouter:
    def __init__(self, model, digits=None):
        """digits: when set, cut values are first rounded to that many
        significant digits, as a document writes them."""
        self.predictors = model["metadata"]["predictors"]
        self.root = model["tree"]["root"]
        self.digits = digits
        self.codes = [self._codes(f) for f in self.predictors]

    @staticmethod
    def _codes(field):
        encoder = field.get("encoder")
        if not encoder or encoder.get("kind") == "identity":
            return None
        return {s["items"][0]: code for code, sets in encoder.get("decode", [])
                for s in sets[:1] if s.get("items")}

    def _cut(self, value):
        c = float(value)
        return float("%.*g" % (self.digits, c)) if self.digits else c

    def value(self, split, record):
        return record.get(self.predictors[split["predictor"]]["name"])

    def code(self, split, value):
        codes = self.codes[split["predictor"]]
        if codes is None:
            return float(value)
        return codes.get(value)

    def branch(self, split, value):
        """The branch of a present value, or None when the split cannot place it."""
        code = self.code(split, value)
        if code is None:
            return None
        x = float(code)
        if split["type"] == "ordinal":
            if "intervals" in split:
                for b, iv in enumerate(split["intervals"]):
                    lower, upper = iv.get("lower"), iv.get("upper")
                    if lower is not None:
                        lo = self._cut(lower)
                        if x < lo or (x == lo and iv.get("lowerOpen", True)):
                            continue
                    if upper is not None:
                        hi = self._cut(upper)
                        if x > hi or (x == hi and iv.get("upperOpen", False)):
                            continue
                    return b
                return None
            for cut in split.get("cuts", []):
                c = self._cut(cut["value"])
                if x < c or (x == c and not cut.get("upperOpen", False)):
                    return cut.get("branch", -1) if cut.get("branch", -1) >= 0 else None
            top = split.get("topBranch", -1)
            return top if top >= 0 else None
        if "map" in split:
            i = int(x) if x.is_integer() else -1
            if 0 <= i < len(split["map"]) and split["map"][i] >= 0:
                return split["map"][i]
            return None
        for b, members in enumerate(split.get("branches", [])):
            if x in members:
                return b
        return None

    @staticmethod
    def biggest_child(node):
        b = node.get("biggestChild")
        if b is not None:
            return b
        counts = [c["count"][0] if isinstance(c["count"], list) else c["count"]
                  for c in node["children"]]
        counts = [float(c) for c in counts]
        return counts.index(max(counts))

    def path(self, record) -> List[Step]:
        """The decisions that take the record from the root to a leaf."""
        steps, node = [], self.root
        while node.get("children"):
            step = None
            rules = node["splits"][:1] + node.get("surrogates", [])
            for i, split in enumerate(rules):
                value = self.value(split, record)
                if value is None:
                    if split.get("missingBranch", -1) >= 0:
                        step = Step(node, split["missingBranch"], "missing", i)
                        break
                    continue
                b = self.branch(split, value)
                if b is not None:
                    step = Step(node, b, "split", i)
                    break
            if step is None:
                step = Step(node, self.biggest_child(node), "default", -1)
            steps.append(step)
            node = node["children"][step.branch]
        steps.append(Step(node, -1, "leaf", -1))
        return steps

    def route(self, record):
        """The terminal node of the record."""
        return self.path(record)[-1].node

    def node_id(self, record):
        return str(self.route(record)["id"])

    def unplaced_category(self, record):
        """True when a split on the record's path met a present category it
        cannot place."""
        for step in self.path(record)[:-1]:
            rules = step.node["splits"][:1] + step.node.get("surrogates", [])
            for split in rules[:step.split] if step.split >= 0 else rules:
                value = self.value(split, record)
                if value is not None and split["type"] == "nominal" \
                        and self.branch(split, value) is None:
                    return True
        return False
