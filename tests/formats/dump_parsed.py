"""Parses dat files with the Python parsers compiled from docs/ksy and prints each
as the tree of fields that dat_layouts.js makes of a JavaScript parse: the
fields of each type in order, numbers as numbers, bytes as hexadecimal text.

    python3 dump_parsed.py PARSER_DIR WALK_JSON FILES_JSON

WALK_JSON holds the types' sequences (dat_layouts.typeWalk), FILES_JSON a list
of [kind, path]. Prints a JSON list with, for each file, its tree or the error
the parser raised.
"""
import importlib
import json
import sys


def tree_of(walk, key, parsed):
    tree = {}
    for field in walk[key]:
        def one(value):
            if field["type"]:
                return tree_of(walk, field["type"], value)
            if isinstance(value, bytes):
                return value.hex()
            return value
        value = getattr(parsed, field["id"])
        tree[field["id"]] = [one(v) for v in value] if field["repeat"] else one(value)
    return tree


def main():
    parser_dir, walk_json, files_json = sys.argv[1:4]
    sys.path.insert(0, parser_dir)
    with open(walk_json, encoding="utf-8") as f:
        walk = json.load(f)
    with open(files_json, encoding="utf-8") as f:
        files = json.load(f)
    results = []
    for kind, path in files:
        class_name = "".join(part.capitalize() for part in kind.split("_"))
        parser = getattr(importlib.import_module(kind), class_name)
        try:
            # As docs/formats.md shows a program of its own reading a file.
            with parser.from_file(path) as parsed:
                results.append({"tree": tree_of(walk, kind, parsed)})
        except Exception as error:  # the parser's refusal is the finding
            results.append({"error": f"{type(error).__name__}: {error}"})
    json.dump(results, sys.stdout)


main()
