#!/usr/bin/python3
"""Checks PMML documents against the PMML 4.3 schema with xmllint.

  pmml_schema_check.py [options] DOCUMENT...
  pmml_schema_check.py [options] --treeout BIN MODEL...

The second form writes each model's PMML document with `BIN --pmml` into a
temporary folder and checks that. A document passes when it validates, or
when every schema error it has is one of the forms that schema_exceptions.txt
allows for it (by name: the document's or the model's file name). A listed
document that validates fails too, so that the list stays true.

Options: --xmllint PATH (default: $TREEOUT_XMLLINT, else xmllint on PATH), --schema XSD (default:
pmml-4-3.xsd beside this script), --exceptions FILE (default:
schema_exceptions.txt beside this script), --name NAME (the name to look up,
for a single document).
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def load_exceptions(path):
    """Returns ({form: regex}, {document name: [form, ...]})."""
    forms, documents = {}, {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            kind, _, rest = line.partition(" ")
            rest = rest.strip()
            if kind == "form":
                form, _, pattern = rest.partition(" ")
                if not pattern.strip():
                    raise SystemExit(f"{path}:{number}: form {form} without a pattern")
                forms[form] = re.compile(pattern.strip())
            elif kind == "document":
                name, *listed = rest.split()
                if not listed:
                    raise SystemExit(f"{path}:{number}: document {name} lists no form")
                documents[name] = listed
            else:
                raise SystemExit(f"{path}:{number}: expected 'form' or 'document'")
    for name, listed in documents.items():
        for form in listed:
            if form not in forms:
                raise SystemExit(f"{path}: document {name}: unknown form {form}")
    return forms, documents


def check(document, name, args, forms, documents):
    """Returns a list of failure messages (empty when the document passes)."""
    run = subprocess.run(
        [args.xmllint, "--noout", "--huge", "--schema", args.schema, document],
        capture_output=True, text=True)
    allowed = documents.get(name, [])
    if run.returncode == 0:
        if allowed:
            return [f"{name}: validates, but {args.exceptions} lists it with "
                    f"{', '.join(allowed)}: remove the entry"]
        return []
    errors = [l for l in run.stderr.splitlines() if "validity error" in l]
    if run.returncode != 3 or not errors:
        return [f"{name}: xmllint failed (status {run.returncode}):\n{run.stderr}"]
    failures = []
    for error in errors:
        if not any(forms[f].search(error) for f in allowed):
            failures.append(f"{name}: {error}")
    return failures


def write_pmml(args, model, folder):
    out = os.path.join(folder, os.path.basename(model) + ".pmml")
    command = [args.treeout, "--pmml", out, model]
    run = subprocess.run(command, capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} failed: {run.stderr.strip()}")
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("inputs", nargs="+")
    parser.add_argument("--treeout")
    parser.add_argument("--xmllint", default=os.environ.get("TREEOUT_XMLLINT", "xmllint"))
    parser.add_argument("--schema", default=os.path.join(HERE, "pmml-4-3.xsd"))
    parser.add_argument("--exceptions", default=os.path.join(HERE, "schema_exceptions.txt"))
    parser.add_argument("--name")
    args = parser.parse_args()
    if args.name and len(args.inputs) != 1:
        parser.error("--name takes a single document")
    forms, documents = load_exceptions(args.exceptions)
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        for item in args.inputs:
            name = args.name or os.path.basename(item)
            try:
                document = write_pmml(args, item, folder) if args.treeout else item
            except RuntimeError as e:
                failures.append(str(e))
                continue
            failures += check(document, name, args, forms, documents)
    for failure in failures:
        print(failure, file=sys.stderr)
    if not failures:
        print(f"{len(args.inputs)} document(s) conform to the PMML 4.3 schema "
              "(or show only their listed forms)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
