#!/usr/bin/env python3
"""Writes Game/Core/GameDesignData.cs, the static holder of the design file's values.

Usage: generate_design_data.py [DESIGN_FILE] [OUTPUT] (defaults: the tree's Content/Design/GameDesign.json
and Game/Core/GameDesignData.cs). With --stdout the holder is printed instead of written.

Each section becomes a nested static class (UpperCamel of its name), each entry a static read-only
field of its own name (lowerCamel, as in the file), a table a read-only array of row objects. The
message kinds' ids are constants (attributes take only constants); an entry with "testsSet" is a
plain static field that tests may set. The output depends on the design file alone, so the
committed holder is what this script makes of the committed design file.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import design_file  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DEFAULT_DESIGN = os.path.join(ROOT, "Content", "Design", "GameDesign.json")
DEFAULT_OUTPUT = os.path.join(ROOT, "Game", "Core", "GameDesignData.cs")

# Tables whose rows become constants instead of an array: (row's name column, value column, C# type).
CONSTANT_TABLES = {"messages.kinds": ("name", "id", "ushort")}
INTEGER_TYPES = {"byte": (0, 255), "ushort": (0, 65535), "int": (-2**31, 2**31 - 1), "uint": (0, 2**32 - 1),
                 "long": (-2**63, 2**63 - 1)}


def upper_camel(name):
    return name[:1].upper() + name[1:]


def scalar_type(value, where):
    if isinstance(value, bool):
        return "bool"
    if isinstance(value, int):
        return "int" if -2**31 <= value < 2**31 else "long"
    if isinstance(value, float):
        return "float"
    if isinstance(value, str):
        return "string"
    raise design_file.DesignError(f"{where}: {value!r} is no scalar")


def widen(a, b, where):
    if a == b:
        return a
    if {a, b} <= {"int", "long"}:
        return "long"
    if {a, b} <= {"int", "long", "float"}:
        return "float"
    raise design_file.DesignError(f"{where}: a list mixes {a} and {b} values")


def literal(value, kind, where):
    if kind == "bool":
        return "true" if value else "false"
    if kind == "string":
        if not isinstance(value, str):
            raise design_file.DesignError(f"{where}: expected a text, got {value!r}")
        import json
        return json.dumps(value)
    if kind in ("float", "double"):
        if isinstance(value, bool) or not isinstance(value, (int, float)):
            raise design_file.DesignError(f"{where}: expected a number, got {value!r}")
        return repr(float(value)) + ("F" if kind == "float" else "")
    if kind in INTEGER_TYPES:
        low, high = INTEGER_TYPES[kind]
        if isinstance(value, bool) or not isinstance(value, int) or not low <= value <= high:
            raise design_file.DesignError(f"{where}: {value!r} is no {kind}")
        return str(value) + ("L" if kind == "long" else "")
    raise design_file.DesignError(f"{where}: unknown type {kind}")


class Writer:
    def __init__(self):
        self.lines = []
        self.row_types = {}

    def line(self, depth, text=""):
        self.lines.append(("    " * depth + text) if text else "")

    def doc(self, depth, entry):
        note = entry.get("note")
        self.line(depth, "/// " + entry["unit"] + (": " + note if note else ""))

    def row_class(self, depth, name, rows, where):
        """Declares the row class of a table; answers its C# name."""
        columns = {}
        for i, row in enumerate(rows):
            if not isinstance(row, dict):
                raise design_file.DesignError(f"{where}[{i}]: a table row is an object")
            if i and list(row) != list(columns):
                raise design_file.DesignError(f"{where}[{i}]: the row's columns differ from the first row's")
            for column, value in row.items():
                at = f"{where}[{i}].{column}"
                if isinstance(value, list) and value and all(isinstance(v, dict) for v in value):
                    kind = "table"
                elif isinstance(value, list):
                    kind = None
                    for j, v in enumerate(value):
                        kind = widen(kind, scalar_type(v, f"{at}[{j}]"), at) if kind else scalar_type(v, f"{at}[{j}]")
                    kind = (kind or "int") + "[]"
                else:
                    kind = scalar_type(value, at)
                if i == 0:
                    columns[column] = kind
                elif columns[column] != kind:
                    columns[column] = widen(columns[column], kind, at) if "[" not in kind else kind
        class_name = upper_camel(name) + "Row"
        self.row_types = getattr(self, "row_types", {})
        if class_name in self.row_types:
            raise design_file.DesignError(f"{where}: a second table of a section is named {name}")
        types = {}
        for column, kind in columns.items():
            if kind == "table":
                nested = [r for row in rows for r in row[column]]
                types[column] = self.row_class(depth, column, nested, f"{where}[].{column}") + "[]"
            else:
                types[column] = kind
        self.line(depth, f"public sealed class {class_name}")
        self.line(depth, "{")
        for column, kind in types.items():
            self.line(depth + 1, f"public readonly {kind} {column};")
        params = ", ".join(f"{kind} {column}" for column, kind in types.items())
        self.line(depth + 1, f"public {class_name}({params})")
        self.line(depth + 1, "{")
        for column in types:
            self.line(depth + 2, f"this.{column} = {column};")
        self.line(depth + 1, "}")
        self.line(depth, "}")
        self.line(depth)
        self.row_types[class_name] = types
        return class_name

    def value_of(self, value, kind, where):
        if kind.endswith("[]"):
            element = kind[:-2]
            items = ", ".join(self.value_of(v, element, f"{where}[{i}]") for i, v in enumerate(value))
            return f"new {element}[] {{ {items} }}" if items else f"new {element}[0]"
        if kind in getattr(self, "row_types", {}):
            args = ", ".join(self.value_of(value[column], column_kind, f"{where}.{column}")
                             for column, column_kind in self.row_types[kind].items())
            return f"new {kind}({args})"
        return literal(value, kind, where)

    def entry(self, depth, path, name, entry):
        value = entry["value"]
        if not isinstance(entry.get("unit"), str) or not entry["unit"]:
            raise design_file.DesignError(f"{path}: an entry needs a \"unit\" (a text)")
        for key in entry:
            if key not in design_file.LEAF_KEYS:
                raise design_file.DesignError(f"{path}: unknown key \"{key}\" in an entry")
        if path in CONSTANT_TABLES:
            name_column, value_column, kind = CONSTANT_TABLES[path]
            self.doc(depth, entry)
            for i, row in enumerate(value):
                self.line(depth, f"public const {kind} {row[name_column]} = "
                                 f"{literal(row[value_column], kind, f'{path}[{i}].{value_column}')};")
            return
        if isinstance(value, list) and value and all(isinstance(v, dict) for v in value):
            kind = self.row_class(depth, name, value, path) + "[]"
        elif isinstance(value, list):
            kind = entry.get("type")
            if kind is None:
                for i, v in enumerate(value):
                    item = scalar_type(v, f"{path}[{i}]")
                    kind = widen(kind, item, path) if kind else item
            kind = (kind or "int") + "[]"
        else:
            kind = entry.get("type") or scalar_type(value, path)
        self.doc(depth, entry)
        modifier = "public static" if entry.get("testsSet") else "public static readonly"
        head = f"{modifier} {kind} {name} = "
        text = self.value_of(value, kind, path)
        if len("    " * depth + head + text) < 120 or not kind.endswith("[]"):
            self.line(depth, head + text + ";")
            return
        # A long list: its items on lines of their own (rows one a line, scalars filling lines).
        element = kind[:-2]
        items = [self.value_of(v, element, f"{path}[{i}]") for i, v in enumerate(value)]
        self.line(depth, f"{head}new {kind}")
        self.line(depth, "{")
        if element in self.row_types:
            for item in items:
                self.line(depth + 1, item + ",")
        else:
            current = ""
            for item in items:
                if current and len("    " * (depth + 1) + current + " " + item + ",") > 118:
                    self.line(depth + 1, current)
                    current = item + ","
                else:
                    current = (current + " " + item + ",") if current else item + ","
            self.line(depth + 1, current)
        self.line(depth, "};")

    def section(self, depth, tree, prefix):
        first = True
        for name, node in tree.items():
            path = prefix + name
            if not first:
                self.line(depth)
            first = False
            if design_file.is_entry(node):
                self.entry(depth, path, name, node)
            elif isinstance(node, dict):
                self.line(depth, f"public static class {upper_camel(name)}")
                self.line(depth, "{")
                self.section(depth + 1, node, path + ".")
                self.line(depth, "}")
            else:
                raise design_file.DesignError(f"{path}: expected a section or an entry")


def generate(design_path):
    tree = design_file.load(design_path)
    writer = Writer()
    writer.line(0, "// Generated from Content/Design/GameDesign.json by Tools/GameDesign/generate_design_data.py:")
    writer.line(0, "// change the design file and run the script; a test compares this file with its output.")
    writer.line(0)
    writer.line(0, "/// The design's values that the game's code reads: every number, table, key and text the game")
    writer.line(0, "/// leaves open, with its unit. No behaviour.")
    writer.line(0, "public static class GameDesignData")
    writer.line(0, "{")
    writer.section(1, tree, "")
    writer.line(0, "}")
    return "\n".join(writer.lines) + "\n"


USAGE = """usage: generate_design_data.py [--stdout] [DESIGN_FILE] [OUTPUT]
Writes the static holder of the design file's values (Content/Design/GameDesign.json into
Game/Core/GameDesignData.cs by default), only when its text changes; with --stdout prints it.
"""


def main(argv):
    if "-h" in argv or "--help" in argv:
        sys.stdout.write(USAGE)
        return 0
    to_stdout = "--stdout" in argv
    args = [a for a in argv if a != "--stdout"]
    if len(args) > 2 or any(a.startswith("-") and a != "-" for a in args):
        sys.stderr.write(USAGE)
        return 2
    design_path = args[0] if args else DEFAULT_DESIGN
    output = args[1] if len(args) > 1 else DEFAULT_OUTPUT
    try:
        text = generate(design_path)
    except design_file.DesignError as error:
        print(f"generate_design_data: {error}", file=sys.stderr)
        return 1
    if to_stdout:
        sys.stdout.write(text)
        return 0
    current = None
    if os.path.exists(output):
        with open(output, encoding="utf-8") as f:
            current = f.read()
    if current != text:
        with open(output, "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
