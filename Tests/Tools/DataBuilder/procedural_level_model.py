#!/usr/bin/env python3
"""The procedural package of the built-level tests and what the kit makes of it, from the kit's
model (Tests/Platform/SubstanceKit/substance_model.py).

usage: procedural_level_model.py <folder>

Writes <folder>/Level.vpkg and, for each case below, <folder>/<case>.out: the output's bytes as the
engine's front end asks for them (identity channels, the full chain), every level, largest first.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Platform", "SubstanceKit"))
import substance_model as model  # noqa: E402

# "Fill": a colour over the size input's log2 sides; "$time" is read by no output.
FILL = model.Graph("Fill", 2, 2,
                   [model.Input(1, "Tint", 3, (1, 1, 1, 1)), model.Input(2, "$outputsize", 8, (2, 1, 0, 0)),
                    model.Input(4, "$time", 0)],
                   [model.Output(3, "Diffuse", 0, [1])])
# "Checker": two colours in Tiles x Tiles squares over 8 x 8.
CHECKER = model.Graph("Checker", 3, 3,
                      [model.Input(10, "Light", 2, (0.9, 0.8, 0.1)), model.Input(11, "Dark", 3, (0.1, 0.2, 0.7, 0.5)),
                       model.Input(12, "Tiles", 4, (4, 0, 0, 0))],
                      [model.Output(13, "Diffuse", 1, [10, 11, 12])])

# "Pair": two fills, each of its own colour.
PAIR = model.Graph("Pair", 1, 1, [model.Input(20, "Left", 3, (1, 0, 0, 1)), model.Input(21, "Right", 3, (0, 1, 0, 1))],
                   [model.Output(22, "A", 0, [20]), model.Output(23, "B", 0, [21])])
# "Noise": 4 x 4 of the noise its seed gives.
NOISE = model.Graph("Noise", 2, 2, [model.Input(30, "$randomseed", 4, (7, 0, 0, 0))], [model.Output(31, "Grain", 2)])

# name: graph, kit format, input values by identifier (all four components)
CASES = {
    "fill-start": (FILL, 0, {1: (0.2, 0.4, 0.6, 0.8), 2: (2, 1, 0, 0)}),
    "fill-tinted": (FILL, 0, {1: (1.0, 0.5, 0.25, 1.0), 2: (2, 1, 0, 0)}),
    "fill-larger": (FILL, 0, {1: (1.0, 0.5, 0.25, 1.0), 2: (3, 2, 0, 0)}),
    "checker-raw": (CHECKER, 0, {}),
    "checker-pvrtc": (CHECKER, 7, {}),
    "noise-seed-7": (NOISE, 0, {}),
    "noise-seed-9": (NOISE, 0, {30: (9, 0, 0, 0)}),
}


def output(graph, fmt, values):
    linker = model.Linker()
    linker.push([graph])
    formatted = linker.set_format(fmt, 0, model.identity(graph.outputs[0].id), False)
    typed = {}
    for input_id, vals in values.items():
        integer = any(i.id == input_id and i.internal_type in (4, 8, 9, 10) for i in graph.inputs)
        typed[input_id] = [int(v) for v in vals] if integer else [model.f32(v) for v in vals]
    return model.Job(linker, typed, {}).output(formatted)[4]


def main(argv):
    folder = argv[1]
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Level.vpkg"), "wb") as f:
        f.write(model.write_package([FILL, CHECKER, PAIR, NOISE]))
    for name, (graph, fmt, values) in CASES.items():
        with open(os.path.join(folder, name + ".out"), "wb") as f:
            f.write(output(graph, fmt, values))


if __name__ == "__main__":
    main(sys.argv)
