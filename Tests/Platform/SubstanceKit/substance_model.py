#!/usr/bin/env python3
"""A model of the procedural texture kit, written from docs/procedural-kit.md alone.

Writes packages, the images given to image inputs and every output byte the kit must produce for
a set of cases, with a script of the kit calls that produce them (cases.txt), into a folder.

usage: substance_model.py <output folder>
"""

import math
import os
import struct
import sys

MAX_LOG2 = 12


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def f32_hex(value):
    return "%08x" % struct.unpack("<I", struct.pack("<f", value))[0]


def u32(value):
    return value & 0xFFFFFFFF


# --- packages ---------------------------------------------------------------------------------

OPERATION_PARAMETERS = {0: 1, 1: 3, 2: 0, 3: 2, 4: 1}


class Input:
    def __init__(self, id, name, internal_type, defaults=(0, 0, 0, 0), image_format=0, property_type=0):
        self.id = id
        self.name = name
        self.internal_type = internal_type
        self.defaults = [f32(v) for v in (list(defaults) + [0, 0, 0, 0])[:4]]
        self.image_format = image_format
        self.property_type = property_type


class Output:
    def __init__(self, id, name, operation, parameters=()):
        self.id = id
        self.name = name
        self.operation = operation
        self.parameters = list(parameters)


class Graph:
    def __init__(self, prototype, log2_width, log2_height, inputs, outputs, working_memory=0):
        self.prototype = prototype
        self.log2_width = log2_width
        self.log2_height = log2_height
        self.inputs = inputs
        self.outputs = outputs
        self.working_memory = working_memory


def string(text):
    data = text.encode()
    return struct.pack("<H", len(data)) + data


def write_graph(graph):
    out = string(graph.prototype) + struct.pack("<BBI", graph.log2_width, graph.log2_height, graph.working_memory)
    out += struct.pack("<H", len(graph.inputs))
    for i in graph.inputs:
        out += struct.pack("<IBBBB", i.id, i.internal_type, i.property_type, 0, i.image_format)
        out += string(i.name) + string(i.name.capitalize()) + string("")
        out += struct.pack("<7f", *(i.defaults + [0, 1, 0])) + struct.pack("<H", 0)
    out += struct.pack("<H", len(graph.outputs))
    for o in graph.outputs:
        out += struct.pack("<I", o.id) + string(o.name) + struct.pack("<BB", 1, o.operation)
        out += b"".join(struct.pack("<I", p) for p in o.parameters)
    return out


def write_package(graphs):
    return b"VPKG" + struct.pack("<II", 1, len(graphs)) + b"".join(write_graph(g) for g in graphs)


# --- pixels -----------------------------------------------------------------------------------

def float_to_byte(value):
    if not value > 0:
        return 0
    if value >= 1:
        return 255
    return int(math.floor(value * 255.0 + 0.5))


COMPONENTS = {0: 1, 1: 2, 2: 3, 3: 4, 4: 1, 8: 2, 9: 3, 10: 4}


def colour(values, components):
    if components == 1:
        g = float_to_byte(values[0])
        return [g, g, g, 255]
    return [float_to_byte(values[c]) if c < components else (255 if c == 3 else 0) for c in range(4)]


class Image:
    def __init__(self, width, height, pixels=None):
        self.width = width
        self.height = height
        self.pixels = pixels if pixels is not None else [[0, 0, 0, 0] for _ in range(width * height)]

    def at(self, x, y):
        return self.pixels[y * self.width + x]


def fill(c, w, h):
    return Image(w, h, [list(c) for _ in range(w * h)])


def checker(a, b, tiles, w, h):
    t = max(1, tiles)
    return Image(w, h, [list(a if ((x * t) // w + (y * t) // h) % 2 == 0 else b) for y in range(h) for x in range(w)])


def noise(seed, w, h):
    pixels = []
    for y in range(h):
        for x in range(w):
            v = u32(x * 0x8DA6B343) ^ u32(y * 0xD8163841) ^ u32(u32(seed) * 0xCB1AB31F)
            v ^= v >> 15
            v = u32(v * 0x2C1B3C6D)
            v ^= v >> 12
            v = u32(v * 0x297A2D39)
            v ^= v >> 15
            g = v >> 24
            pixels.append([g, g, g, 255])
    return Image(w, h, pixels)


def gradient(a, b, w, h):
    span = w - 1
    row = [[a[c] if span == 0 else (a[c] * (span - x) + b[c] * x + span // 2) // span for c in range(4)] for x in range(w)]
    return Image(w, h, [list(row[x]) for y in range(h) for x in range(w)])


def sample(source, w, h):
    return Image(w, h, [list(source.at(x * source.width // w, y * source.height // h)) for y in range(h) for x in range(w)])


def to_fixed(level):
    clamped = 0.0 if math.isnan(level) else min(max(level, -256.0), 256.0)
    return int(math.floor(clamped * 65536.0 + 0.5))


def apply_levels(value, l0, l1):
    a, b = to_fixed(l0), to_fixed(l1)
    return min(max((a * 255 + (b - a) * value + 32768) >> 16, 0), 255)


def count_levels(w, h, asked):
    full = max(w, h).bit_length()
    return full if asked <= 0 else min(asked, full)


def downsample(image):
    w, h = max(1, image.width // 2), max(1, image.height // 2)
    sx = 2 if image.width > 1 else 1
    sy = 2 if image.height > 1 else 1
    n = sx * sy
    pixels = []
    for y in range(h):
        for x in range(w):
            pixels.append([(sum(image.at(x * sx + dx, y * sy + dy)[c] for dy in range(sy) for dx in range(sx)) + n // 2) // n
                           for c in range(4)])
    return Image(w, h, pixels)


def twiddle(x, y, bx, by):
    k = max(1, min(bx, by)).bit_length() - 1
    index = 0
    for i in range(k):
        index |= (((y >> i) & 1) << (2 * i)) | (((x >> i) & 1) << (2 * i + 1))
    rest = x >> k if bx > by else y >> k
    return index | (rest << (2 * k))


def widen5(v):
    return (v << 3) | (v >> 2)


def encode_pvrtc4(image):
    bx_count = max((image.width + 3) // 4, 2)
    by_count = max((image.height + 3) // 4, 2)
    out = bytearray(bx_count * by_count * 8)
    for by in range(by_count):
        for bx in range(bx_count):
            texels = [image.at((bx * 4 + i % 4) % image.width, (by * 4 + i // 4) % image.height) for i in range(16)]
            m = [min(t[c] for t in texels) for c in range(4)]
            M = [max(t[c] for t in texels) for c in range(4)]
            if m[3] == 255:
                ar, ag, ab = m[0] >> 3, m[1] >> 3, m[2] >> 4
                br, bg, bb = M[0] >> 3, M[1] >> 3, M[2] >> 3
                a = 0x8000 | ar << 10 | ag << 5 | ab << 1
                b = 0x8000 | br << 10 | bg << 5 | bb
                low = [widen5(ar), widen5(ag), widen5((ab << 1) | (ab >> 3)), 255]
                high = [widen5(br), widen5(bg), widen5(bb), 255]
            else:
                aa, ar, ag, ab = m[3] >> 5, m[0] >> 4, m[1] >> 4, m[2] >> 5
                ba, br, bg, bb = M[3] >> 5, M[0] >> 4, M[1] >> 4, M[2] >> 4
                a = aa << 12 | ar << 8 | ag << 4 | ab << 1
                b = ba << 12 | br << 8 | bg << 4 | bb

                def w4(v):
                    return widen5((v << 1) | (v >> 3))
                low = [w4(ar), w4(ag), widen5((ab << 2) | (ab >> 1)), 17 * (aa << 1)]
                high = [w4(br), w4(bg), w4(bb), 17 * (ba << 1)]
            d = sum((high[c] - low[c]) ** 2 for c in range(4))
            modulation = 0
            for i, t in enumerate(texels):
                n = sum((t[c] - low[c]) * (high[c] - low[c]) for c in range(4))
                code = 0
                if d > 0:
                    code = 0 if 16 * n < 3 * d else 1 if 16 * n < 8 * d else 2 if 16 * n < 13 * d else 3
                modulation |= code << (2 * i)
            index = twiddle(bx, by, bx_count, by_count)
            out[index * 8:index * 8 + 8] = struct.pack("<II", modulation, a | (b << 16))
    return bytes(out)


def encode_levels(top, fmt, levels):
    data = b""
    level = top
    for i in range(levels):
        if i > 0:
            level = downsample(level)
        data += encode_pvrtc4(level) if fmt == 7 else bytes(v for p in level.pixels for v in p)
    return data


def read_image_input(fmt, w, h, data):
    """The RGBA the kit makes of an image of the requested size and format (None: none given)."""
    if data is None:
        return Image(w, h)
    pixels = []
    for i in range(w * h):
        if fmt == 0:
            pixels.append(list(data[i * 4:i * 4 + 4]))
        elif fmt == 8:
            pixels.append(list(data[i * 3:i * 3 + 3]) + [255])
        elif fmt == 12:
            pixels.append([255, 255, 255, data[i]])
        elif fmt == 16:
            pixels.append([data[i * 8 + c * 2 + 1] for c in range(4)])
        else:
            pixels.append([data[i * 6 + c * 2 + 1] for c in range(3)] + [255])
    return Image(w, h, pixels)


# --- the linker and a job ---------------------------------------------------------------------

class Linker:
    def __init__(self):
        self.graphs = []
        self.formatted = []  # (id, format, mips, channels [(source, channel, l0, l1)], levels_apply)
        self.constants = {}
        self.largest = 0
        self.renumbered = []

    def used(self):
        ids = set()
        for g in self.graphs:
            ids.update(i.id for i in g.inputs)
            ids.update(o.id for o in g.outputs)
        ids.update(f[0] for f in self.formatted)
        return ids

    def push(self, graphs):
        import copy
        graphs = copy.deepcopy(graphs)
        used = self.used()
        largest = max([self.largest] + [i.id for g in graphs for i in g.inputs] + [o.id for g in graphs for o in g.outputs])
        for g in graphs:
            changed = {}
            for i in g.inputs:
                if i.id in used:
                    largest += 1
                    changed[i.id] = largest
                    self.renumbered.append((1, i.id, largest))
                    i.id = largest
            for o in g.outputs:
                o.parameters = [changed.get(p, p) for p in o.parameters]
                if o.id in used:
                    largest += 1
                    self.renumbered.append((0, o.id, largest))
                    o.id = largest
        self.largest = largest
        self.graphs.extend(graphs)
        return graphs

    def set_format(self, fmt, mips, channels, levels_apply):
        self.largest += 1
        self.formatted.append((self.largest, fmt, mips, [(s, c, f32(a), f32(b)) for s, c, a, b in channels], levels_apply))
        return self.largest

    def graph_of(self, output_id):
        for g in self.graphs:
            if any(o.id == output_id for o in g.outputs):
                return g
        for f in self.formatted:
            if f[0] == output_id:
                return self.graph_of(f[3][0][0])
        raise KeyError(output_id)


class Job:
    def __init__(self, linker, values, images):
        self.linker = linker
        self.values = values  # input id -> four values (floats or integers by type)
        self.images = images  # input id -> raw bytes or None
        self.base = {}
        self.tops = {}

    def input(self, input_id):
        for g in self.linker.graphs:
            for i in g.inputs:
                if i.id == input_id:
                    return i
        raise KeyError(input_id)

    def value(self, i):
        if i.id in self.linker.constants:
            return self.linker.constants[i.id]
        if i.id in self.values:
            return self.values[i.id]
        return [int(v) for v in i.defaults] if i.internal_type in (4, 8, 9, 10) else i.defaults

    def named(self, graph, name):
        for i in graph.inputs:
            if i.name == name:
                return self.value(i)
        return None

    def size(self, graph):
        lw, lh = graph.log2_width, graph.log2_height
        size = self.named(graph, "$outputsize")
        if size is not None:
            lw, lh = min(max(size[0], 0), MAX_LOG2), min(max(size[1], 0), MAX_LOG2)
        return 1 << lw, 1 << lh

    def colour(self, input_id):
        i = self.input(input_id)
        return colour(self.value(i), COMPONENTS[i.internal_type])

    def source(self, output_id):
        if output_id in self.tops or any(f[0] == output_id for f in self.linker.formatted):
            return self.top(output_id)
        if output_id in self.base:
            return self.base[output_id]
        graph = self.linker.graph_of(output_id)
        o = next(o for o in graph.outputs if o.id == output_id)
        w, h = self.size(graph)
        p = o.parameters
        if o.operation == 0:
            image = fill(self.colour(p[0]), w, h)
        elif o.operation == 1:
            image = checker(self.colour(p[0]), self.colour(p[1]), self.value(self.input(p[2]))[0], w, h)
        elif o.operation == 2:
            seed = self.named(graph, "$randomseed")
            image = noise(seed[0] if seed is not None else 0, w, h)
        elif o.operation == 3:
            image = gradient(self.colour(p[0]), self.colour(p[1]), w, h)
        else:
            i = self.input(p[0])
            image = sample(read_image_input(i.image_format, w, h, self.images.get(p[0])), w, h)
        self.base[output_id] = image
        return image

    def top(self, output_id):
        if output_id in self.tops:
            return self.tops[output_id]
        f = next(f for f in self.linker.formatted if f[0] == output_id)
        w, h = self.size(self.linker.graph_of(output_id))
        image = Image(w, h)
        for c, (src, channel, l0, l1) in enumerate(f[3]):
            s = self.source(src)
            for k in range(w * h):
                v = s.pixels[k][channel]
                image.pixels[k][c] = apply_levels(v, l0, l1) if f[4] else v
        self.tops[output_id] = image
        return image

    def output(self, output_id):
        f = next(f for f in self.linker.formatted if f[0] == output_id)
        top = self.top(output_id)
        levels = count_levels(top.width, top.height, f[2])
        return f[1], top.width, top.height, levels, encode_levels(top, f[1], levels)


# --- cases ------------------------------------------------------------------------------------

class CaseWriter:
    def __init__(self, folder):
        self.folder = folder
        self.lines = []
        self.files = 0

    def file(self, data, suffix):
        self.files += 1
        name = "%03d.%s" % (self.files, suffix)
        with open(os.path.join(self.folder, name), "wb") as f:
            f.write(data)
        return name

    def line(self, *words):
        self.lines.append(" ".join(str(w) for w in words))


def identity(source):
    return [(source, c, 0.0, 1.0) for c in range(4)]


def floats(values):
    return " ".join("f" + f32_hex(v) for v in values)


def write_case(out, name, packages, formats, values=None, images=None, constants=None, push=None):
    """Links `packages` (lists of graphs), formats and selects outputs, sets values and images and
    computes the outputs `push` names (indices into the formats), writing the script and files."""
    values = values or {}
    images = images or {}
    linker = Linker()
    out.line("case", name)
    pushed = []
    for graphs in packages:
        pushed.append(linker.push(graphs))
        out.line("package", out.file(write_package(graphs), "vpkg"))
    for kind, old, new in linker.renumbered:
        out.line("renumbered", kind, old, new)
    ids = []
    for fmt, mips, channels, levels_apply in formats(pushed):
        new = linker.set_format(fmt, mips, channels, levels_apply)
        ids.append(new)
        out.line("format", fmt, mips, 1 if levels_apply else 0,
                 " ".join("%d %d f%s f%s" % (s, c, f32_hex(a), f32_hex(b)) for s, c, a, b in channels), new)
    for input_id, vals in (constants or {}).items():
        linker.constants[input_id] = vals
        out.line("constant", input_id, *vals)
    out.line("select")
    for index in (push if push is not None else range(len(ids))):
        source = linker.formatted[index][3][0][0]
        out.line("select", source)
    out.line("link")
    job_values = {}
    for input_id, vals in values.items():
        i = Job(linker, {}, {}).input(input_id)
        if i.internal_type in (4, 8, 9, 10):
            job_values[input_id] = list(vals)
            out.line("input", input_id, "i", *vals)
        else:
            job_values[input_id] = [f32(v) for v in vals]
            out.line("input", input_id, "f", floats(vals))
    for input_id, (fmt, w, h, data) in images.items():
        out.line("image", input_id, fmt, w, h, out.file(data, "raw") if data is not None else "none")
    job = Job(linker, job_values, {k: v[3] for k, v in images.items()})
    chosen = [ids[i] for i in (push if push is not None else range(len(ids)))]
    out.line("push", *chosen)
    out.line("start")
    for output_id in chosen:
        fmt, w, h, levels, data = job.output(output_id)
        out.line("expect", output_id, fmt, w, h, levels, out.file(data, "out"))
    out.line("end")


def main(argv):
    folder = argv[1]
    os.makedirs(folder, exist_ok=True)
    out = CaseWriter(folder)

    # One colour filling a 4 x 2 output with its full chain.
    fill_graph = Graph("Fill", 3, 3, [Input(1, "Tint", 3, (1, 0, 0, 1)), Input(2, "$outputsize", 8, (2, 1, 0, 0))],
                       [Output(3, "Diffuse", 0, [1])])
    write_case(out, "FillKeepsTheColourInEveryLevel", [[fill_graph]],
               lambda p: [(0, 0, identity(3), False)], values={1: (0.2, 0.4, 0.6, 0.8)})

    # A checker of an opaque and a translucent colour, in PVRTC with its whole chain.
    checker_graph = Graph("Checker", 4, 4,
                          [Input(10, "Light", 2, (0.9, 0.8, 0.1)), Input(11, "Dark", 3, (0.1, 0.2, 0.7, 0.5)),
                           Input(12, "Tiles", 4, (4, 0, 0, 0))],
                          [Output(13, "Diffuse", 1, [10, 11, 12])])
    write_case(out, "CheckerInPvrtcWithEveryLevel", [[checker_graph]], lambda p: [(7, 0, identity(13), False)])
    write_case(out, "CheckerTilesFollowTheirInput", [[checker_graph]], lambda p: [(0, 1, identity(13), False)],
               values={12: (3, 0, 0, 0), 10: (0.5,)  * 4})

    # Noise seeded by $randomseed, through levels that invert green into red, green and blue and
    # keep red as alpha; two mip levels of 8 x 4.
    noise_graph = Graph("Noise", 3, 2, [Input(20, "$randomseed", 4, (7, 0, 0, 0))], [Output(21, "Height", 2)])
    swizzle = [(21, 1, 1.0, 0.0), (21, 1, 1.0, 0.0), (21, 1, 1.0, 0.0), (21, 0, 0.0, 1.0)]
    write_case(out, "NoiseThroughLevelsWithTwoMipLevels", [[noise_graph]], lambda p: [(0, 2, swizzle, True)])
    write_case(out, "TheSeedChangesTheNoise", [[noise_graph]], lambda p: [(0, 1, identity(21), False)],
               values={20: (123456, 0, 0, 0)})
    write_case(out, "LevelsBeyondTheRangeSaturate", [[noise_graph]],
               lambda p: [(0, 1, [(21, 0, -0.25, 1.5), (21, 0, 0.5, 0.5), (21, 0, 2.0, -1.0), (21, 0, 0.3, 0.7)], True)])

    # A gradient taking its alpha from a noise output of the same graph, in PVRTC (translucent
    # blocks), and the noise itself; $outputsize comes from a constant.
    mixed_graph = Graph("Mixed", 3, 3,
                        [Input(30, "From", 3, (0, 0, 1, 1)), Input(31, "To", 3, (1, 1, 0, 1)),
                         Input(32, "$outputsize", 8, (3, 3, 0, 0)), Input(33, "$randomseed", 4, (99, 0, 0, 0))],
                        [Output(34, "Diffuse", 3, [30, 31]), Output(35, "Mask", 2)])
    write_case(out, "AlphaFromAnotherOutputAndAConstantSize", [[mixed_graph]],
               lambda p: [(7, 0, [(34, 0, 0, 1), (34, 1, 0, 1), (34, 2, 0, 1), (35, 0, 0, 1)], False),
                          (0, 0, identity(35), False)],
               constants={32: [4, 2, 0, 0]})

    # Image inputs in each format the kit reads, and one the front end leaves empty.
    for fmt, channels in ((0, 4), (8, 3), (12, 1), (16, 8), (24, 6)):
        image_graph = Graph("Image", 2, 2, [Input(40, "Picture", 5, image_format=fmt, property_type=8)],
                            [Output(41, "Diffuse", 4, [40])])
        data = bytes((i * 37 + 11) % 256 for i in range(16 * channels))
        write_case(out, "ImageInputOfFormat%d" % fmt, [[image_graph]], lambda p: [(0, 1, identity(41), False)],
                   images={40: (fmt, 4, 4, data)})
    write_case(out, "AnImageInputLeftEmptyIsTransparentBlack", [[image_graph]], lambda p: [(0, 1, identity(41), False)],
               images={40: (24, 4, 4, None)})

    # The same package twice: the second copy's identifiers are renumbered and reported, and
    # each copy keeps its own values.
    write_case(out, "ASecondCopyIsRenumbered", [[fill_graph], [fill_graph]],
               lambda p: [(0, 0, identity(p[0][0].outputs[0].id), False), (0, 0, identity(p[1][0].outputs[0].id), False)],
               values={1: (0, 1, 0, 1), 4: (0.5, 0.25, 0.125, 1)})

    with open(os.path.join(folder, "cases.txt"), "w") as f:
        f.write("\n".join(out.lines) + "\n")


if __name__ == "__main__":
    main(sys.argv)
