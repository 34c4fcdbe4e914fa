#!/usr/bin/env python3
"""The procedural package of the built-level tests and what the kit makes of it, from the kit's
model (Tests/Platform/SubstanceKit/substance_model.py).

usage: procedural_level_model.py <folder>

Writes <folder>/Level.vpkg and, for each case below, <folder>/<case>.out: the output's bytes as the
engine's front end asks for them (identity channels, the full chain), every level, largest first;
<folder>/source.rgba, the 2 x 2 RGBA8 picture the image cases give the engine as a texture, rows
from the bottom as textures hold them; and <folder>/handed-<input>.bin, the bytes the engine hands
the kit for that source at each image input of "Picture".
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
# "Picture": 2 x 2 outputs, each the image of one texture input, asked for in kit format 0 (RGBA8),
# 16 (RGBA, 16 bits a channel) and 24 (RGB, 16 bits a channel).
PICTURE = model.Graph("Picture", 1, 1,
                      [model.Input(40, "Image", 5, image_format=0, property_type=8),
                       model.Input(41, "Deep", 5, image_format=16, property_type=8),
                       model.Input(42, "DeepRgb", 5, image_format=24, property_type=8)],
                      [model.Output(43, "Plain", 4, [40]), model.Output(44, "Wide", 4, [41]),
                       model.Output(45, "WideRgb", 4, [42])])

# The source texture, bottom row first: (0, 0), (1, 0), (0, 1), (1, 1).
SOURCE = [(10, 20, 30, 255), (200, 40, 60, 255), (70, 250, 90, 128), (130, 140, 150, 40)]


def kit_image(fmt, pixels, width):
    """The bytes the engine hands the kit for an image of RGBA pixels in the kit's row order."""
    out = bytearray()
    for p in pixels:
        if fmt == 0:
            out += bytes(p)
        elif fmt == 16:
            out += b"".join((c * 257).to_bytes(2, "little") for c in p)
        else:
            out += b"".join((c * 257).to_bytes(2, "little") for c in p[:3])
    return bytes(out)


def flipped(pixels, width):
    rows = [pixels[i:i + width] for i in range(0, len(pixels), width)]
    return [p for row in reversed(rows) for p in row]


def picture_images(pixels):
    return {i.id: kit_image(i.image_format, pixels, 2) for i in PICTURE.inputs}

# name: graph, kit format, input values by identifier (all four components)[, output, images by input]
CASES = {
    "fill-start": (FILL, 0, {1: (0.2, 0.4, 0.6, 0.8), 2: (2, 1, 0, 0)}),
    "fill-tinted": (FILL, 0, {1: (1.0, 0.5, 0.25, 1.0), 2: (2, 1, 0, 0)}),
    "fill-larger": (FILL, 0, {1: (1.0, 0.5, 0.25, 1.0), 2: (3, 2, 0, 0)}),
    "checker-raw": (CHECKER, 0, {}),
    "checker-pvrtc": (CHECKER, 7, {}),
    "checker-tiles-2": (CHECKER, 0, {12: (2, 0, 0, 0)}),
    "noise-seed-7": (NOISE, 0, {}),
    "noise-seed-9": (NOISE, 0, {30: (9, 0, 0, 0)}),
}
# Without a source an image input is opaque white; with one, the source's rows top first; opaque
# red when the source's pixels cannot be read.
for _name, _pixels in (("white", [(255, 255, 255, 255)] * 4), ("source", flipped(SOURCE, 2)),
                       ("red", [(255, 0, 0, 255)] * 4)):
    for _output in PICTURE.outputs:
        CASES["picture-%s-%s" % (_name, _output.name)] = (PICTURE, 0, {}, _output.id, picture_images(_pixels))


def output(graph, fmt, values, output_id=None, images=None):
    linker = model.Linker()
    linker.push([graph])
    source = output_id if output_id is not None else graph.outputs[0].id
    formatted = linker.set_format(fmt, 0, model.identity(source), False)
    typed = {}
    for input_id, vals in values.items():
        integer = any(i.id == input_id and i.internal_type in (4, 8, 9, 10) for i in graph.inputs)
        typed[input_id] = [int(v) for v in vals] if integer else [model.f32(v) for v in vals]
    return model.Job(linker, typed, images or {}).output(formatted)[4]


def main(argv):
    folder = argv[1]
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Level.vpkg"), "wb") as f:
        f.write(model.write_package([FILL, CHECKER, PAIR, NOISE, PICTURE]))
    for name, case in CASES.items():
        with open(os.path.join(folder, name + ".out"), "wb") as f:
            f.write(output(*case))
    with open(os.path.join(folder, "source.rgba"), "wb") as f:
        f.write(bytes(v for p in SOURCE for v in p))
    for i in PICTURE.inputs:
        with open(os.path.join(folder, "handed-%s.bin" % i.name), "wb") as f:
            f.write(picture_images(flipped(SOURCE, 2))[i.id])


if __name__ == "__main__":
    main(sys.argv)
