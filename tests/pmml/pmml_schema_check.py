#!/usr/bin/python3
"""Checks PMML documents against the PMML 4.3 schema with xmllint.

  pmml_schema_check.py [options] DOCUMENT...
  pmml_schema_check.py [options] --treeout BIN MODEL...

The second form writes each model's PMML document with `BIN --pmml` into a
temporary folder and checks that. Every document must validate: the forms the
writer may show that the schema does not allow are listed, each with a model
that produces it, in the library's schema test (tests/treeout/
pmml_schema_test.cpp), and none of them belongs in these documents.

Options: --xmllint PATH (default: $TREEOUT_XMLLINT, else xmllint on PATH),
--schema XSD (default: pmml-4-3.xsd beside this script).
"""

import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def check(document, args):
    """Returns a list of failure messages (empty when the document passes)."""
    run = subprocess.run(
        [args.xmllint, "--noout", "--huge", "--schema", args.schema, document],
        capture_output=True, text=True)
    if run.returncode == 0:
        return []
    errors = [l for l in run.stderr.splitlines() if "validity error" in l]
    if run.returncode != 3 or not errors:
        return [f"{document}: xmllint failed (status {run.returncode}):\n{run.stderr}"]
    return errors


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
    args = parser.parse_args()
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        for item in args.inputs:
            try:
                document = write_pmml(args, item, folder) if args.treeout else item
            except RuntimeError as e:
                failures.append(str(e))
                continue
            failures += check(document, args)
    for failure in failures:
        print(failure, file=sys.stderr)
    if not failures:
        print(f"{len(args.inputs)} document(s) conform to the PMML 4.3 schema")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
