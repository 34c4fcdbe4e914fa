"""Comparison of a player screenshot with a golden picture kept in the repository: the two must
have the same size, and at most MAX_SHARE of the pixels may differ by more than CHANNEL in any
colour channel (rasterisation and blending may round differently from one GL driver to another;
a glyph moved by one pixel or drawn in another colour changes far more)."""
import png

CHANNEL = 24
MAX_SHARE = 0.002
# A golden picture with fewer lit pixels than this shows nothing worth comparing.
MIN_LIT = 500


def read(path):
    width, height, rows, _ = png.Reader(filename=path).asRGBA8()
    return width, height, [bytes(row) for row in rows]


def matches(path, golden_path, label):
    """Prints the figures; True when the screenshot at path matches the golden picture."""
    width, height, rows = read(path)
    gw, gh, golden = read(golden_path)
    if (width, height) != (gw, gh):
        print("%s: %d x %d, the golden picture is %d x %d" % (label, width, height, gw, gh))
        return False
    lit = differ = 0
    first = None
    for y in range(height):
        for x in range(width):
            got = rows[y][4 * x:4 * x + 3]
            want = golden[y][4 * x:4 * x + 3]
            if max(want) > 64:
                lit += 1
            if any(abs(a - b) > CHANNEL for a, b in zip(got, want)):
                differ += 1
                first = first or "(%d, %d) is %s, not %s" % (x, y, tuple(got), tuple(want))
    share = differ / float(width * height)
    print("%s: %d x %d, %d lit pixels in the golden picture, %d differ (%.3f%%)%s"
          % (label, width, height, lit, differ, 100 * share, (", first " + first) if first else ""))
    return lit >= MIN_LIT and share <= MAX_SHARE
