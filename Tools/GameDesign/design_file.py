"""Reads the game's design file (Content/Design/GameDesign.json).

The file is a tree of sections (JSON objects) whose leaves are entries: an object with a "value"
and a "unit", and optionally a "note" (what a reader cannot see in the name), a "type" (the C#
type where the JSON value leaves it open: "byte", "ushort", "uint", "long", "double") and
"testsSet" (true: a field tests may set, not read-only). A value is a scalar (bool, whole number,
number with a point, text), a list of scalars, or a table: a list of rows, each an object of the
same columns (a column may hold a list of rows of its own). Section and entry names are
lowerCamel; the holder's classes are their UpperCamel forms.
"""

import collections
import json

LEAF_KEYS = {"value", "unit", "note", "type", "testsSet"}


class DesignError(Exception):
    pass


def load(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    try:
        return json.loads(text, object_pairs_hook=collections.OrderedDict)
    except json.JSONDecodeError as error:
        raise DesignError(f"{path}: not valid JSON: {error}")


def is_entry(node):
    return isinstance(node, dict) and "value" in node


def entries(tree, prefix=""):
    """Every entry as (dotted path, entry), in file order."""
    for name, node in tree.items():
        path = prefix + name
        if is_entry(node):
            yield path, node
        elif isinstance(node, dict):
            yield from entries(node, path + ".")
        else:
            raise DesignError(f"{path}: expected a section (an object) or an entry (an object with \"value\")")


def find(tree, path):
    """The entry or section at a dotted path; None when absent."""
    node = tree
    for part in path.split("."):
        if not isinstance(node, dict) or is_entry(node) or part not in node:
            return None
        node = node[part]
    return node
