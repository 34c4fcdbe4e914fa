#!/usr/bin/env python3
"""Every screen of the game in both languages at three display sizes, from the UI items' rectangles
and from the pictures.

Usage: screens_run.py PLAYER BUNDLE REFERENCES DESIGN_FILE

For each language of the design file and each size (854 x 480, the design window; 480 x 320;
1024 x 768) one headless run of the Screens probe (Probes/Screens) against the test server, whose
scenario (Probes/Screens/scenario.json) ranks the player third among four named neighbours. The
probe reports every screen's UI items, captions and text meshes with their rectangles and takes
a screenshot of each. Checked per screen:

- every UI item whose collider is on carries a caption, in the run's language as the design file's
  "captions" section words it (a composite format with its number filled in), and the other
  language's text only where both are the same;
- every panel or page shows a caption of its own (one no UI item owns), and the HUD its captions;
- a caption written on its control stays inside it, and a caption of a panel, or of a control on
  it, lies on the panel;
- no two UI items overlap (an item that covers a quarter of the screen or more, a field that
  catches touches, is left out), no caption overlaps another or an item it does not caption, no
  text mesh overlaps either, and nothing reaches past the screen's edges;
- the ranking shows the server's names in its rows, each text mesh at least 8 rendered pixels high;
- an all-capitals caption with an umlaut (Ä, Ö, Ü) shows its dots: the band above its capitals
  holds a pixel that stands out from that band's background (the captions are drawn at about 0.4
  pixels a glyph texel, so dots about one pixel high can fall between two rows of pixel
  centres and vanish);
- the screenshot (the rendered frame: the game renders at its design resolution on every display,
  which the player stretches over the display) halved matches REFERENCES/<language>/<screen>.png,
  and the display's last picture REFERENCES/<language>/display_<W>x<H>.png: llvmpipe draws the same
  pixels on one machine, but another LLVM or Mesa version may move an edge or round a blend
  differently, so at most 0.1 % of the pixels may differ by more than 48 of 255 in a channel and
  the mean difference must stay below 1 (a missing caption, a moved button or a wrong language
  changes far more). VORTA_SCREENS_UPDATE=1 writes the references that are missing (review them by
  eye); VORTA_SCREENS_FAILED=FOLDER keeps the pictures that differ.
"""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

import numpy
import png

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from server_panels_run import start_server  # noqa: E402

SIZES = [(854, 480), (480, 320), (1024, 768)]
SCREENS = ["menu", "help", "help_page", "tour_1", "tour_2", "tour_3", "tour_4", "achievements", "exit", "ranking",
           "rename", "daily_reward", "play", "gift", "gift_countdown", "info", "arenas"]
# The screens over the play field: the HUD's captions show there, and no panel of their own.
HUD_SCREENS = {"play", "gift", "gift_countdown"}
HUD_CAPTIONS = {"topBar.level", "topBar.coins", "topBar.freeCoins"}
RANK_NAMES = ["Marlin", "Zo\u00eb", "St\u00f6rtebeker", "\u00c5ngstr\u00f6m"]
FIELD_SHARE = 0.25
# Rendered pixels: the captions' "Text" font is 15 high in the design window.
MIN_TEXT_HEIGHT = 8
DIFFER_LEVEL, DIFFER_SHARE, MEAN_LIMIT = 48, 0.001, 1.0
# The umlaut dots of the "Text" font's capitals stand in the top 15 % of an all-capitals caption's
# rectangle; drawn, they stand out from that band's median by far more than a quarter of full scale
# (about 200; what survives of them between pixel centres, about 30).
UMLAUTS, DOTS_BAND, DOTS_CONTRAST = "ÄÖÜ", 0.15, 64


def caption_texts(design_file):
    """Every "text per language" entry under "captions": its path and its texts."""
    with open(design_file, encoding="utf-8") as f:
        tree = json.load(f)["captions"]
    found = {}

    def walk(node, path):
        if isinstance(node, dict) and "value" in node and "unit" in node:
            if node["unit"] == "text per language":
                found[path] = node["value"]
            return
        for key, child in node.items():
            walk(child, f"{path}.{key}" if path else key)
    walk(tree, "")
    return found


def matches(text, wanted):
    if "{0}" not in wanted:
        return text == wanted
    return re.fullmatch(re.escape(wanted).replace(re.escape("{0}"), r"\d+"), text) is not None


def parse(output):
    screens = {}
    current = None
    for line in output.splitlines():
        if not line.startswith("GameProbe: "):
            continue
        body = line[len("GameProbe: "):]
        if body.startswith("screen "):
            _, name, w, h = body.split(" ")
            current = screens.setdefault(name, {"size": (int(w), int(h)), "items": [], "captions": [], "texts": [], "panels": []})
        elif current is not None and body.startswith(("item ", "panel ")):
            parts = body.split(" ")
            current[parts[0] + "s"].append((parts[1], tuple(float(v) for v in parts[2:7])))
        elif current is not None and body.startswith("caption "):
            owner, rest = body[len("caption "):].split(" ", 1)
            path, text, rect = rest.split("|")
            current["captions"].append((owner, path, text, None if rect == "not drawn" else tuple(float(v) for v in rect.split())))
        elif current is not None and body.startswith("text "):
            path, text, rect = body[len("text "):].split("|")
            current["texts"].append((path, text, tuple(float(v) for v in rect.split())))
    return screens


def overlap(a, b):
    # Rectangles that only touch, or meet within half a pixel of rounding, do not overlap.
    return min(a[2], b[2]) - max(a[0], b[0]) > 0.5 and min(a[3], b[3]) - max(a[1], b[1]) > 0.5


def hidden(path, r, panels):
    """Behind a panel nearer the camera (a smaller z) that covers it and that it is no part of."""
    return any(p[4] < r[4] and contains(p, r) and not path.startswith(panel + "/") for panel, p in panels)


def contains(outer, r):
    return outer[0] <= r[0] + 0.5 and outer[1] <= r[1] + 0.5 and outer[2] >= r[2] - 0.5 and outer[3] >= r[3] - 0.5


def inside(r, size):
    return r[0] >= -0.5 and r[1] >= -0.5 and r[2] <= size[0] + 0.5 and r[3] <= size[1] + 0.5


def check_screen(name, screen, language, texts, faults):
    size = screen["size"]
    where = f"{name}:"
    items = [(path, r) for path, r in screen["items"]
             if (r[2] - r[0]) * (r[3] - r[1]) < FIELD_SHARE * size[0] * size[1] and not hidden(path, r, screen["panels"])]
    captions = [c for c in screen["captions"] if c[3] is not None and c[2]]
    for owner, path, text, rect in screen["captions"]:
        if rect is None or not text:
            faults.append(f"{where} the caption {path} shows nothing")
    for path, r in items:
        if not any(owner == path for owner, _, _, _ in captions):
            faults.append(f"{where} the control {path} has no caption")
    for owner, path, text, rect in captions:
        entry = [key for key, pair in texts.items() if matches(text, pair[language])]
        if not entry:
            faults.append(f"{where} {path} shows \"{text}\", no caption of language {language} in the design file")
        elif all(matches(text, texts[key][1 - language]) and texts[key][0] != texts[key][1] for key in entry):
            faults.append(f"{where} {path} shows \"{text}\", the other language's")
    if name in HUD_SCREENS:
        shown = {key for key, pair in texts.items() for c in captions if matches(c[2], pair[language])}
        for key in sorted(HUD_CAPTIONS - shown):
            faults.append(f"{where} the HUD does not show captions.{key}")
    elif not any(owner == "-" for owner, _, _, _ in captions):
        faults.append(f"{where} the panel shows no caption of its own")
    boxes = [("control " + p, r) for p, r in items] + [("caption " + c[1], c[3]) for c in captions] + \
            [("text " + p, r) for p, _, r in screen["texts"]]
    for label, r in boxes:
        if not inside(r, size):
            faults.append(f"{where} the {label} at {r[:4]} reaches past the {size[0]} x {size[1]} frame")
    # A caption written on its control (its middle inside the control) stays inside it.
    item_rects = dict(screen["items"])
    for owner, path, text, r in captions:
        box = item_rects.get(owner)
        middle = ((r[0] + r[2]) / 2, (r[1] + r[3]) / 2)
        if box is not None and box[0] <= middle[0] <= box[2] and box[1] <= middle[1] <= box[3] and not contains(box, r):
            faults.append(f"{where} the caption {path} \"{text}\" {r[:4]} reaches past its control {box[:4]}")
    # A caption of a panel, or of a control on it, stays on the panel.
    for owner, path, text, r in captions:
        for panel, p in screen["panels"]:
            on_panel = owner == "-" or (owner in item_rects and contains(p, item_rects[owner]))
            if path.startswith(panel + "/") and on_panel and not contains(p, r):
                faults.append(f"{where} the caption {path} \"{text}\" {r[:4]} reaches past its panel {panel} {p[:4]}")
    # What a popup hides cannot meet what lies on it.
    boxes = [(label, r) for label, r in boxes if not hidden(label.split(" ", 1)[1], r, screen["panels"])]
    owners = {("caption " + c[1]): "control " + c[0] for c in captions}
    for i, (a, ra) in enumerate(boxes):
        for b, rb in boxes[i + 1:]:
            if owners.get(a) == b or owners.get(b) == a or not overlap(ra, rb):
                continue
            faults.append(f"{where} the {a} {ra[:4]} overlaps the {b} {rb[:4]}")
    if name == "ranking":
        names = [t for _, t, _ in screen["texts"]]
        for wanted in RANK_NAMES:
            if wanted not in names:
                faults.append(f"{where} the server's name {wanted} is not in the rows {names}")
    # A text mesh is drawn at its font's size, tall enough to read.
    for path, text, r in screen["texts"]:
        if r[3] - r[1] < MIN_TEXT_HEIGHT:
            faults.append(f"{where} the text {path} \"{text}\" is {r[3] - r[1]:.1f} pixels high, less than {MIN_TEXT_HEIGHT}")


def check_umlauts(where, screen, picture, faults):
    for owner, path, text, r in screen["captions"]:
        if r is None or text != text.upper() or not any(c in text for c in UMLAUTS):
            continue
        rows = [y for y in range(max(int(r[1]), 0), min(int(r[3]) + 1, picture.shape[0]))
                if r[1] <= y + 0.5 <= r[1] + DOTS_BAND * (r[3] - r[1])]
        band = picture[rows, max(int(r[0]), 0):int(r[2]) + 1].astype(numpy.int16)
        contrast = int(numpy.abs(band - numpy.median(band.reshape(-1, 3), axis=0)).max()) if band.size else 0
        if contrast < DOTS_CONTRAST:
            faults.append(f"{where}: the caption {path} \"{text}\" {r[:4]} shows no umlaut dots (rows {rows} stand out "
                          f"by {contrast} of 255, less than {DOTS_CONTRAST})")


def read_picture(path):
    width, height, rows, _ = png.Reader(filename=path).asRGBA8()
    return numpy.vstack([numpy.frombuffer(bytes(row), dtype=numpy.uint8) for row in rows]).reshape(height, width, 4)[:, :, :3]


def half(picture):
    """Each 2 x 2 block of pixels averaged: the references are kept at half the size."""
    h, w = picture.shape[0] // 2 * 2, picture.shape[1] // 2 * 2
    blocks = picture[:h, :w].astype(numpy.uint16).reshape(h // 2, 2, w // 2, 2, 3)
    return ((blocks.sum(axis=(1, 3)) + 2) // 4).astype(numpy.uint8)


def write_picture(picture, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    h, w, _ = picture.shape
    png.Writer(w, h, greyscale=False, compression=9).write(open(path, "wb"), picture.reshape(h, w * 3).tolist())


def compare(shot, reference, faults, label):
    """The shot, halved, against its reference; VORTA_SCREENS_UPDATE=1 writes the reference."""
    picture = half(read_picture(shot))
    if os.environ.get("VORTA_SCREENS_UPDATE") == "1":
        if not os.path.exists(reference):
            write_picture(picture, reference)
        return
    if not os.path.exists(reference):
        faults.append(f"{label}: no reference picture {reference} (VORTA_SCREENS_UPDATE=1 makes it)")
        return
    a, b = picture.astype(numpy.int16), read_picture(reference).astype(numpy.int16)
    if a.shape != b.shape:
        faults.append(f"{label}: the picture is {a.shape[1]} x {a.shape[0]} halved, the reference {b.shape[1]} x {b.shape[0]}")
        return
    difference = numpy.abs(a - b)
    share = float((difference.max(axis=2) > DIFFER_LEVEL).mean())
    mean = float(difference.mean())
    if share > DIFFER_SHARE or mean > MEAN_LIMIT:
        faults.append(f"{label}: {share * 100:.2f} % of the pixels differ by more than {DIFFER_LEVEL}, mean difference "
                      f"{mean:.2f}, against {reference}")
        # VORTA_SCREENS_FAILED: a folder that gets each differing picture, halved, for a look.
        if os.environ.get("VORTA_SCREENS_FAILED"):
            write_picture(picture, os.path.join(os.environ["VORTA_SCREENS_FAILED"], label.replace(" ", "_") + ".png"))


def main(argv):
    if len(argv) != 4:
        print(__doc__)
        return 2
    player, bundle, references, design_file = argv
    texts = caption_texts(design_file)
    with open(design_file, encoding="utf-8") as f:
        screen_design = json.load(f)["screen"]
    rendered = (screen_design["resolutionWidth"]["value"], screen_design["resolutionHeight"]["value"])
    repository = os.path.normpath(os.path.join(HERE, "..", ".."))
    faults = []
    with tempfile.TemporaryDirectory() as work:
        for language in (0, 1):
            for width, height in SIZES:
                run = f"{language}_{width}x{height}"
                documents = os.path.join(work, run)
                log_path = os.path.join(work, run + ".server.log")
                # A server of its own for each run: every run's player takes a place of its own in
                # a fresh table.
                server, port = start_server(repository, os.path.join(HERE, "Probes", "Screens", "scenario.json"), log_path)
                if server is None:
                    return 1
                try:
                    env = dict(os.environ, VORTA_GAME_SERVER_PORT=str(port), VORTA_SCREENS_LANGUAGE=str(language),
                               VORTA_DOCUMENTS_OUT=documents)
                    display = os.path.join(work, run + ".display.png")
                    result = subprocess.run(["bash", os.path.join(HERE, "game_content_run.sh"), player, bundle, "3000", "1",
                                             "GameProbe: done", "-screen-size", f"{width}x{height}", "-screenshot", display,
                                             "-touches", os.path.join(HERE, "Probes", "Screens", "touches.txt")],
                                            env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
                finally:
                    server.send_signal(signal.SIGTERM)
                    try:
                        server.wait(timeout=10)
                    except subprocess.TimeoutExpired:
                        server.kill()
                        server.wait()
                if result.returncode != 0:
                    print(result.stdout)
                    faults.append(f"{run}: the run failed")
                    continue
                screens = parse(result.stdout)
                # What the display shows at the end: the frame stretched over the display's size.
                compare(display, os.path.join(references, str(language), f"display_{width}x{height}.png"), faults, f"{run} display")
                for name in SCREENS:
                    screen = screens.get(name)
                    if screen is None:
                        faults.append(f"{run}: no screen {name} was reported")
                        continue
                    if screen["size"] != rendered:
                        faults.append(f"{run}: {name} was rendered at {screen['size']}, not at the design's {rendered}")
                    before = len(faults)
                    check_screen(f"{run} {name}", screen, language, texts, faults)
                    # The game renders at its own resolution on every display (its manager sets
                    # it), so each display's frames match the language's one set of pictures.
                    shot = os.path.join(documents, name + ".png")
                    if not os.path.exists(shot):
                        faults.append(f"{run} {name}: no screenshot")
                    else:
                        check_umlauts(f"{run} {name}", screen, read_picture(shot), faults)
                        compare(shot, os.path.join(references, str(language), name + ".png"), faults, f"{run} {name}")
                    print(f"{run} {name}: {len(screen['items'])} controls, {len(screen['captions'])} captions, "
                          f"{len(screen['texts'])} text meshes" + (" - faults above" if len(faults) > before else ""))
                    for fault in faults[before:]:
                        print("  " + fault)
    for fault in faults:
        print("FAULT " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
