"""The picture a 2-D screen camera with default settings (960 x 640 native pixels, 100 a unit)
gives yellow rectangles on black, and the comparison of a player screenshot with it, for the
toolkit-sprite player tests.

A world x lands on pixel s * zoom * 100 * x - left: s is the auto-scale (3: w / 960 when the screen
is narrower than 3:2, else h / 640; 6: 1), left is -w / 2 for a centred origin (origin 1), or
round((960 s - w) / 2) from the bottom left (origin 0); y likewise. Pixels within 1.5 of an edge are
not compared; the others must be within 8 of their colour a channel."""
import png

EDGE = 1.5
CHANNEL = 8


def check(path, label, world, origin=1, zoom=1.0, auto=3, extra=None):
    """Compares the PNG at path with the rectangles `world` ((x0, y0, x1, y1) in world units) and
    those extra(width, height, s) gives in pixels; prints the figures, True when it matches."""
    width, height, rows, _ = png.Reader(filename=path).asRGBA8()
    rows = [bytes(row) for row in rows]
    if auto == 3:
        s = width / 960.0 if width / float(height) < 960.0 / 640.0 else height / 640.0
    else:
        s = 1.0
    if origin == 1:
        left, bottom = -width / 2.0, -height / 2.0
    else:
        left, bottom = float(round((960 * s - width) / 2.0)), float(round((640 * s - height) / 2.0))
    k = s * zoom * 100
    shapes = [(k * x0 - left, k * y0 - bottom, k * x1 - left, k * y1 - bottom) for x0, y0, x1, y1 in world]
    if extra:
        shapes += extra(width, height, s)
    wrong, compared, first = 0, 0, None
    for row in range(height):
        y = height - row - 0.5  # PNG rows run from the top
        for column in range(width):
            x = column + 0.5
            inside = near = False
            for x0, y0, x1, y1 in shapes:
                in_x, in_y = x0 < x < x1, y0 < y < y1
                edge_x = abs(x - x0) < EDGE or abs(x - x1) < EDGE
                edge_y = abs(y - y0) < EDGE or abs(y - y1) < EDGE
                if (edge_x and (in_y or edge_y)) or (edge_y and (in_x or edge_x)):
                    near = True
                inside = inside or (in_x and in_y)
            if near:
                continue
            compared += 1
            want = (255, 255, 0) if inside else (0, 0, 0)
            got = tuple(rows[row][4 * column:4 * column + 3])
            if any(abs(a - b) > CHANNEL for a, b in zip(want, got)):
                wrong += 1
                first = first or "(%d, %d) is %s, not %s" % (column, row, got, want)
    print("%s: %d x %d, scale %.3f, zoom %g, %d pixels compared, %d differ%s"
          % (label, width, height, s, zoom, compared, wrong, (", first " + first) if first else ""))
    return wrong == 0 and compared > 0
