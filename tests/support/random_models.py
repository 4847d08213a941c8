"""Random model files (docs/model-file.md) for comparing the documents of two
builds: classification and regression trees of varied shape over fields of
every level and storage, with encoders, user-missing values, value labels,
odd texts, surrogates, statistics, several data samples, risks, priors and
importance results. Equal seeds give equal models.

A model may draw loader warnings (a split whose branch count differs from
the node's child count, say); it is still written. Used by
scripts/compare-documents.
"""

import random

# Texts that exercise the writers' escaping and conversion: markup, quotes,
# blanks at the ends, line ends, other scripts, characters XML cannot hold.
ODD_TEXTS = [
    "a<b>&c", "q\"u'o", " lead", "trail ", "tab\there", "line\nend",
    "cr\rx", "]]>", "", "ctl\u0001\u001f", "\ufffe\uffff", "Gr\u00f6\u00dfe",
    "\u65e5\u672c", "\U0001f333", "&amp;", "%s %d", "x" * 90,
]

LEVELS = ["nominal", "ordinal", "continuous"]


def _text(rng, base):
    if rng.random() < 0.2:
        return base + rng.choice(ODD_TEXTS)
    return base


def _number(rng):
    pick = rng.random()
    if pick < 0.03:
        return rng.choice(["inf", "-inf", "nan", "sysmis"])
    if pick < 0.3:
        return rng.randint(0, 200)
    if pick < 0.4:
        return rng.choice([0.1, 1e-7, 123456789012345.6, -2.5, 1e21, 5e-324])
    return round(rng.uniform(-1000, 1000), rng.randint(0, 17))


def _value(rng, storage, i):
    if storage == "string":
        return _text(rng, "v%d" % i)
    if rng.random() < 0.1:
        return {"long": i * 1000003}
    return i if rng.random() < 0.7 else i + 0.5


def _field(rng, name, level, categories):
    field = {"name": _text(rng, name)}
    if rng.random() < 0.6:
        field["label"] = _text(rng, "Label of " + name)
    if level is not None:
        field["level"] = level
    storage = "string" if level == "nominal" and rng.random() < 0.4 else None
    if storage:
        field["storage"] = storage
    for flag in ("isDate", "isInteger", "isStandardTime"):
        if rng.random() < 0.05:
            field[flag] = True
    if level in ("nominal", "ordinal"):
        values = [_value(rng, storage, i) for i in range(categories)]
        if rng.random() < 0.7:
            field["values"] = values
        if rng.random() < 0.6:
            field["valueLabels"] = [
                [v, _text(rng, "L%d" % i)] for i, v in enumerate(values)
                if rng.random() < 0.8]
        if rng.random() < 0.1:
            field["isFlag"] = True
            field["flagTrueValueIndex"] = rng.randint(-1, categories)
        if rng.random() < 0.85:
            encoder = {"decode": [
                [i, [{"type": "discrete", "items": [v]}]]
                for i, v in enumerate(values)]}
            if rng.random() < 0.1 and len(values) >= 2:
                # A code that decodes to nothing, and one to two sets.
                encoder["decode"].pop()
                encoder["decode"][0][1].append(
                    {"type": "discrete", "items": [_value(rng, storage, 99)]})
            if rng.random() < 0.4:
                encoder["missing"] = _missing(rng, storage)
            field["encoder"] = encoder
    elif rng.random() < 0.2:
        field["encoder"] = {"kind": "identity",
                            "missing": _missing(rng, "numeric")}
    return field


def _missing(rng, storage):
    sets = [{"type": "discrete",
             "items": [_value(rng, storage, 90 + i)
                       for i in range(rng.randint(1, 3))]}]
    if storage != "string" and rng.random() < 0.5:
        sets.append({"type": "interval", "items": [
            {"value": -99, "inclusive": rng.random() < 0.5}, -90]})
    return sets


def _metadata(rng, classification, predictors):
    meta = {"predictors": predictors}
    if rng.random() < 0.3:
        meta["version"] = [rng.randint(0, 9), rng.randint(0, 9),
                           rng.randint(0, 9)]
    target_categories = rng.randint(1, 4)
    if classification:
        meta["target"] = _field(rng, "target", "nominal", target_categories)
    else:
        meta["target"] = _field(rng, "target", "continuous", 0)
    if rng.random() < 0.1:
        meta["frequencyWeight"] = {"name": _text(rng, "fw")}
    if rng.random() < 0.1:
        meta["caseWeight"] = {"name": _text(rng, "cw")}
    return meta, target_categories


def _split(rng, predictor, choice, categories, branches):
    rule = {"predictor": predictor}
    if choice == 0:
        rule["type"] = "nominal"
        codes = list(range(max(categories, branches)))
        rng.shuffle(codes)
        if rng.random() < 0.5:
            groups = [[] for _ in range(branches)]
            for i, code in enumerate(codes):
                groups[i % branches].append(code)
            rule["branches"] = groups
        else:
            rule["map"] = [rng.randint(-1, branches - 1) for _ in codes]
    else:
        rule["type"] = "ordinal"
        top = max(categories, 2) if choice == 1 else 1000
        cuts = sorted(rng.sample(range(1, top + branches), branches - 1))
        if rng.random() < 0.5:
            rule["cuts"] = [{"value": c if choice == 1 else c + 0.25,
                             "branch": i,
                             "upperOpen": rng.random() < 0.3}
                            for i, c in enumerate(cuts)]
            rule["topBranch"] = branches - 1
        else:
            ends = [None] + cuts + [None]
            rule["intervals"] = [
                {"lower": ends[i], "upper": ends[i + 1]}
                for i in range(branches)]
    if rng.random() < 0.6:
        rule["missingBranch"] = rng.randint(-1, branches)
    if rng.random() < 0.8:
        stats = ["improvement", "fStats", "chiSquare", "levenesF",
                 "association", "pValue", "adjPValue", "df1", "df2"]
        rule["statistics"] = [[s, _number(rng)] for s in stats
                              if rng.random() < 0.5]
    return rule


class _TreeMaker:
    def __init__(self, rng, classification, choices, categories, targets):
        self.rng = rng
        self.classification = classification
        self.choices = choices
        self.categories = categories
        self.targets = targets
        self.next_id = rng.randint(0, 5)
        self.samples = 2 if rng.random() < 0.3 else 1

    def _stats(self, node):
        rng = self.rng
        count = rng.randint(1, 500) + rng.choice([0, 0.5, 0.25])
        node["count"] = (count if self.samples == 1
                         else [count, rng.randint(0, 500)])
        if rng.random() < 0.2:
            node["totalFrequency"] = count * 2
        if rng.random() < 0.2:
            node["minMax"] = [[p, _number(rng), _number(rng)]
                              for p in range(len(self.choices))
                              if rng.random() < 0.5]
        if self.classification:
            cls = []
            for _ in range(self.samples):
                freq = [rng.randint(0, 100) for _ in range(self.targets)]
                entry = {"predicted": rng.randint(0, self.targets - 1),
                         "frequency": freq}
                if rng.random() < 0.3:
                    entry["probability"] = [
                        round(rng.random(), 6) for _ in freq]
                cls.append(entry)
            if self.samples == 2 and rng.random() < 0.3:
                cls[1] = None
            node["cls"] = cls[0] if self.samples == 1 else cls
        else:
            reg = []
            for _ in range(self.samples):
                entry = {"mean": _number(rng)}
                if rng.random() < 0.7:
                    entry["stdDev"] = round(rng.uniform(0, 50), 9)
                if rng.random() < 0.3:
                    entry["distribution"] = [
                        rng.randint(0, 20) for _ in range(rng.randint(1, 4))]
                reg.append(entry)
            node["reg"] = reg[0] if self.samples == 1 else reg

    def node(self, depth):
        rng = self.rng
        node = {"id": self.next_id}
        self.next_id += rng.randint(1, 3)
        self._stats(node)
        predictors = len(self.choices)
        inner = predictors > 0 and depth > 0 and rng.random() < 0.75
        if rng.random() < 0.05 and predictors > 0:
            # A terminal node that carries a split all the same.
            p = rng.randrange(predictors)
            node["splits"] = [_split(rng, p, self.choices[p],
                                     self.categories[p], 2)]
        if not inner:
            return node
        children = rng.choice([2, 2, 2, 3, 4])
        p = rng.randrange(predictors)
        branches = children if rng.random() < 0.9 else children + 1
        node["splits"] = [_split(rng, p, self.choices[p], self.categories[p],
                                 branches)]
        if rng.random() < 0.6:
            node["surrogates"] = []
            for _ in range(rng.randint(1, 2)):
                q = rng.randrange(predictors)
                node["surrogates"].append(
                    _split(rng, q, self.choices[q], self.categories[q],
                           children))
        if rng.random() < 0.1:
            node["biggestChild"] = rng.randint(-1, children)
        node["children"] = [self.node(depth - 1) for _ in range(children)]
        return node


def random_model(seed):
    """The model file of `seed`, as a JSON-ready dict."""
    rng = random.Random(seed)
    classification = rng.random() < 0.6
    count = rng.randint(0, 6)
    levels = [rng.choice(LEVELS) for _ in range(count)]
    categories = [rng.randint(2, 6) for _ in range(count)]
    predictors = [_field(rng, "p%d" % i, level, categories[i])
                  for i, level in enumerate(levels)]
    # Mostly the choice that fits the level; sometimes another.
    fits = {"nominal": 0, "ordinal": 1, "continuous": 2}
    choices = [fits[level] if rng.random() < 0.9 else rng.randint(0, 2)
               for level in levels]
    metadata, targets = _metadata(rng, classification, predictors)

    algorithm = rng.randint(0, 5)
    settings = {"algorithm": algorithm}
    if rng.random() < 0.9:
        settings["choices"] = choices
    else:
        choices = [2] * count
    if rng.random() < 0.3:
        settings["validationMethod"] = rng.randint(0, 2)
    if algorithm in (1, 3, 4) and classification and rng.random() < 0.6:
        settings["priors"] = [round(rng.random(), 4) for _ in range(targets)]
    tree = {"classification": classification, "settings": settings}
    if rng.random() < 0.3:
        tree["version"] = [rng.randint(0, 9), rng.randint(0, 9),
                           rng.randint(0, 9)]
    if rng.random() < 0.6:
        tree["risk"] = [{"method": m, "risk": _number(rng),
                         "stdError": _number(rng),
                         "severity": rng.choice([0, 0, 1])}
                        for m in range(rng.randint(1, 3))]
    if rng.random() < 0.2:
        tree["importance"] = [
            None if rng.random() < 0.3 else
            {"predictor": i, "importance": _number(rng)}
            for i in range(count)]
    if rng.random() < 0.03:
        tree["root"] = None
    else:
        maker = _TreeMaker(rng, classification, choices, categories, targets)
        tree["root"] = maker.node(rng.randint(0, 6))
    return {"treeoutModel": 1, "metadata": metadata, "tree": tree}
