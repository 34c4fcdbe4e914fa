#!/usr/bin/python3
"""The play level's seats and coin displays, read back from the player's frames.

Usage: seat_picture.py PLAYER BUNDLE [window]. Runs the player headless on the bundle (with
"window", in a window on the display DISPLAY names) four times with one seed (its probe, Probes/SeatPicture, stops the fish and reports where the camera looks and the
world boxes of what each seat draws):
  1. prepare: stores a second value of 150 at seat 1 and 10,000,000 coins at seat 2;
  2. stored: a restart on that data folder;
  3. fresh: a fresh data folder;
  4. noseats: a fresh data folder, the seats' players destroyed;
  5. noguns: a fresh data folder, the players' guns destroyed.
Then, through the probe's orthographic camera (at the screen size it reports, stretched over the
frame):
  - the background: the frame without seats is the background the probe names (sea_<n>.png of the
    content) stretched over its box, which covers the whole frame;
  - the seats: the pixels in which the fresh frame differs from the one without seats all lie in
    the seats' boxes, and each seat's box holds some of them;
  - the guns: the pixels in which the fresh frame differs from the one without guns all lie in
    the guns' boxes, and each gun's box holds some of them;
  - the seat colours: in each seat's colour-sprite box, the strongly coloured seat pixels nearest
    the colour its spawner picks (seat_colour_<seat>.png of the content, by its median opaque
    texel) outnumber those nearest any other seat's colour;
  - the restart: the pixels in which the stored frame differs from the fresh one all lie in seat
    1's side column and seat 2's badge, each holds some of them, and no other seat has either.
Two pixels differ when a channel differs by more than 8; a box is widened by 2 pixels.
"""

import os
import re
import statistics
import subprocess
import sys
import tempfile

import png

CHANNEL = 8
MARGIN = 2
MIN_PIXELS = 20
SATURATED = 100
FRAMES = 2000
SEED = 4
SCREEN = re.compile(r"GameProbe: screen (\d+) (\d+) camera (\S+) (\S+) half height (\S+)$")
BOX = re.compile(r"GameProbe: seat (\d+)( colour| gun| badge| side)? (none|\S+ \S+ \S+ \S+)$")
BACKGROUND = re.compile(r"GameProbe: background (\d+)$")
BACKGROUND_BOX = re.compile(r"GameProbe: background (\S+ \S+ \S+ \S+)$")
# A background pixel matches its picture's bilinear sample within this much a channel; so many of
# the sampled pixels must match (the picture is magnified twice: the filter's texel centres differ
# by up to half a texel).
BACKGROUND_CHANNEL = 24
BACKGROUND_SHARE = 0.97
CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Content")


def run(player, bundle, work, name, mode, data, window):
    shot = os.path.join(work, name + ".png")
    env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY",) + (() if window else ("DISPLAY",))}
    env["XDG_DATA_HOME"] = os.path.join(work, data)
    env["VORTA_SEAT_PICTURE"] = mode
    result = subprocess.run([player, "-bundle", bundle, "-frames", str(FRAMES), "-random-seed", str(SEED),
                             "-screenshot", shot], cwd=work, env=env, capture_output=True, text=True)
    lines = (result.stdout + result.stderr).splitlines()
    probe = [line for line in lines if line.startswith("GameProbe:")]
    errors = [line for line in lines if re.search(r"(^|[ :])([Ee]rror|ERROR|[Ff]ailed)([ :.,!]|$)|Exception", line)
              and not line.startswith("GameProbe:")]
    if result.returncode != 0 or "GameProbe: done" not in probe or errors or not os.path.exists(shot):
        print(f"run {name}: status {result.returncode}, probe done {'GameProbe: done' in probe}")
        print("\n".join(lines[-60:]))
        return None
    width, height, rows, _ = png.Reader(filename=shot).asRGBA8()
    return {"lines": probe, "width": width, "height": height, "rows": [bytes(r) for r in rows]}


def layout(frame):
    """The probe's boxes in the frame's pixels. The camera renders at the screen size the probe
    reports, which the headless display stretches over the frame the screenshot holds."""
    screen = [SCREEN.match(line) for line in frame["lines"] if SCREEN.match(line)]
    w, h, cx, cy, half = (float(v) for v in screen[0].groups())
    scale = h / 2 / half
    sx, sy = frame["width"] / w, frame["height"] / h
    boxes = {}
    def to_pixels(text, margin):
        x0, y0, x1, y1 = (float(v) for v in text.split())
        # Pixel edges from the top left: columns x0..x1, rows y0..y1.
        return ((w / 2 + (x0 - cx) * scale) * sx - margin, (h / 2 - (y1 - cy) * scale) * sy - margin,
                (w / 2 + (x1 - cx) * scale) * sx + margin, (h / 2 - (y0 - cy) * scale) * sy + margin)

    for line in frame["lines"]:
        m = BOX.match(line)
        if m:
            key = (int(m.group(1)), (m.group(2) or " seat").strip())
            boxes[key] = None if m.group(3) == "none" else to_pixels(m.group(3), MARGIN)
        m = BACKGROUND.match(line)
        if m:
            boxes["background index"] = int(m.group(1))
        m = BACKGROUND_BOX.match(line)
        if m:
            boxes["background"] = to_pixels(m.group(1), 0)
    return boxes


def check_background(frame, boxes):
    """The frame without seats is the background picture stretched over its box, which covers the
    whole frame."""
    box, index = boxes.get("background"), boxes.get("background index")
    if box is None or index is None:
        print("the probe reported no background")
        return True
    width, height = frame["width"], frame["height"]
    # Within a pixel: the field's 1366 units fill a screen of 854 pixels to 853.75.
    if box[0] > 1 or box[1] > 1 or box[2] < width - 1 or box[3] < height - 1:
        print(f"the background covers pixels {tuple(round(v, 1) for v in box)}, not the whole {width} x {height} frame")
        return True
    iw, ih, rows, _ = png.Reader(filename=os.path.join(CONTENT, "Art", "Game", "Backgrounds", f"sea_{index}.png")).asRGBA8()
    picture = [bytes(r) for r in rows]

    def sample(u, v):  # bilinear, texel centres at half-integers, clamped at the edges
        u, v = min(max(u - 0.5, 0), iw - 1), min(max(v - 0.5, 0), ih - 1)
        x0, y0 = int(u), int(v)
        x1, y1, fx, fy = min(x0 + 1, iw - 1), min(y0 + 1, ih - 1), u - int(u), v - int(v)
        return [(picture[y0][4 * x0 + k] * (1 - fx) + picture[y0][4 * x1 + k] * fx) * (1 - fy) +
                (picture[y1][4 * x0 + k] * (1 - fx) + picture[y1][4 * x1 + k] * fx) * fy for k in range(3)]

    matched = sampled = 0
    first = None
    for y in range(1, height - 1, 3):
        for x in range(1, width - 1, 3):
            u = (x + 0.5 - box[0]) / (box[2] - box[0]) * iw
            v = (y + 0.5 - box[1]) / (box[3] - box[1]) * ih
            want, got = sample(u, v), pixel(frame, x, y)
            sampled += 1
            if all(abs(a - b) <= BACKGROUND_CHANNEL for a, b in zip(want, got)):
                matched += 1
            elif first is None:
                first = f"({x}, {y}) is {got}, the picture {tuple(round(c) for c in want)}"
    share = matched / sampled
    print(f"background sea_{index}: {matched} of {sampled} sampled pixels match its picture ({share:.3f})"
          + (f", first off {first}" if first else ""))
    return share < BACKGROUND_SHARE


def inside(box, x, y):
    return box is not None and box[0] <= x + 0.5 <= box[2] and box[1] <= y + 0.5 <= box[3]


def pixel(frame, x, y):
    return tuple(frame["rows"][y][4 * x:4 * x + 3])


def differing(a, b):
    out = []
    for y in range(a["height"]):
        ra, rb = a["rows"][y], b["rows"][y]
        if ra == rb:
            continue
        for x in range(a["width"]):
            if any(abs(ra[4 * x + k] - rb[4 * x + k]) > CHANNEL for k in range(3)):
                out.append((x, y))
    return out


def check_within(label, points, boxes):
    """Every point in one of the boxes (name -> box), each box holding MIN_PIXELS of them."""
    failed = False
    stray = [p for p in points if not any(inside(b, *p) for b in boxes.values())]
    if stray:
        print(f"{label}: {len(stray)} of {len(points)} differing pixels lie outside {sorted(boxes)}, first {stray[0]}")
        failed = True
    for name, box in sorted(boxes.items()):
        count = sum(1 for p in points if inside(box, *p))
        print(f"{label}: {name} holds {count} differing pixels")
        if box is None or count < MIN_PIXELS:
            print(f"{label}: {name} shows too little ({count} pixels)")
            failed = True
    return failed


def seat_colour(index):
    w, _, rows, _ = png.Reader(filename=os.path.join(CONTENT, "Art", "Game", "Seats", f"seat_colour_{index}.png")).asRGBA8()
    texels = [tuple(row[4 * x:4 * x + 3]) for row in rows for x in range(w) if row[4 * x + 3] > 200]
    return tuple(statistics.median(t[k] for t in texels) for k in range(3))


def main(player, bundle, window=False):
    with tempfile.TemporaryDirectory() as work:
        frames = {}
        for name, mode, data in (("prepare", "prepare", "kept"), ("stored", "shown", "kept"),
                                 ("fresh", "shown", "fresh"), ("noseats", "noseats", "bare"),
                                 ("noguns", "noguns", "unarmed")):
            frames[name] = run(player, bundle, work, name, mode, data, window)
            if frames[name] is None:
                return 1
    for name in ("stored", "fresh", "noseats", "noguns"):
        print("\n".join(line for line in frames[name]["lines"] if line.startswith(("GameProbe: shown", "GameProbe: noseats", "GameProbe: noguns"))))
    boxes = layout(frames["fresh"])
    stored_boxes = layout(frames["stored"])
    seats = sorted(key[0] for key in boxes if isinstance(key, tuple) and key[1] == "seat")
    failed = False

    failed |= check_background(frames["noseats"], layout(frames["noseats"]))

    seat_points = differing(frames["fresh"], frames["noseats"])
    failed |= check_within("seats", seat_points, {f"seat {s}": boxes[(s, "seat")] for s in seats})

    failed |= check_within("guns", differing(frames["fresh"], frames["noguns"]),
                           {f"seat {s} gun": boxes[(s, "gun")] for s in seats})

    colours = {s: seat_colour(s) for s in seats}
    for s in seats:
        box = boxes[(s, "colour")]
        nearest = {t: 0 for t in seats}
        for x, y in seat_points:
            p = pixel(frames["fresh"], x, y)
            # The seat colours are strong; the gun and panel over the sprite are greys.
            if inside(box, x, y) and max(p) - min(p) >= SATURATED:
                t = min(seats, key=lambda u: sum((a - b) ** 2 for a, b in zip(p, colours[u])))
                nearest[t] += 1
        best = max(nearest, key=nearest.get)
        print(f"seat {s}: colour sprite pixels nearest each seat's colour {nearest}")
        if best != s:
            print(f"seat {s} shows seat {best}'s colour")
            failed = True

    for s in seats:
        for what in ("badge", "side"):
            if boxes[(s, what)] is not None:
                print(f"the fresh run shows a {what} at seat {s}")
                failed = True
            wanted = (s, what) in ((1, "side"), (2, "badge"))
            if (stored_boxes.get((s, what)) is not None) != wanted:
                print(f"the restart {'lacks' if wanted else 'shows'} a {what} at seat {s}")
                failed = True
    if not failed:
        restart_points = differing(frames["stored"], frames["fresh"])
        failed |= check_within("restart", restart_points,
                               {"seat 1 side": stored_boxes[(1, "side")], "seat 2 badge": stored_boxes[(2, "badge")]})
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4) or (len(sys.argv) == 4 and sys.argv[3] != "window"):
        sys.stderr.write("usage: seat_picture.py PLAYER BUNDLE [window]\n")
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2], len(sys.argv) == 4))
