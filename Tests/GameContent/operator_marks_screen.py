"""Where the operator menu's highlight mark stands, in the drawn frames of the real player.
- "question": the question before a clearing of the accounts marks the answer that the confirm key
  would give: the mark stands just before the selected answer's caption, with no other caption
  between them, first on "no" (the question's first answer) and then, after the left key, on "yes".
  The frames of two runs are compared: the captions are lit in both, the mark only where it stood
  in each.
- "clock": the clock page, which has nothing to select, shows its clock line and no mark.
- "digits": the digit popup of the setup page keeps every digit in its column: with five digits
  entered and the last one being changed, the five stand apart at one pitch; after the left key
  the marker stands under the fourth.
- "leave": the leave page's caption and its countdown stand centred on the screen, one above the
  other.
- "reopened": on a cabinet of two screens (layout 9 written into the store after a first start),
  the menu opened, left through its leave entry and opened again shows its main list on the
  second screen as on the first.
Usage: operator_marks_screen.py PLAYER BUNDLE question|clock|digits|leave|reopened"""
import glob
import json
import os
import sqlite3
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Classes"))
import golden_picture  # noqa: E402

player, bundle, case = sys.argv[1:4]
# The cabinet probe's keys: "z" picks the operator panel, "u" (operator key 15) opens the menu,
# "w" (10) moves down the main list, "t" (13) opens its entry (the question on "clear accounts"),
# "e" (11) moves to the other answer.
to_clock = "4 type z\n6 type u\n10 type w\n12 type w\n14 type t\n"
to_question = "4 type z\n6 type u\n10 type w\n12 type w\n14 type w\n16 type t\n"
to_leave = "4 type z\n6 type u\n10 type w\n12 type w\n14 type w\n16 type w\n18 type t\n"


# "w" (10) on the setup page's first item, after "t" opened the popup, enters a digit (9) at the
# cursor; "r" (12) moves the cursor on to the next position.
to_popup = "4 type z\n6 type u\n10 type w\n12 type t\n16 type t\n"
five_digits = "".join(f"{18 + 4 * i} type w\n" + (f"{20 + 4 * i} type r\n" if i < 4 else "") for i in range(5))


def lit_pixels(keys_typed, work, name, size="854x480", frames=40, home=None):
    keys = os.path.join(work, name + ".txt")
    with open(keys, "w") as f:
        f.write(keys_typed)
    shot = os.path.join(work, name + ".png")
    run = subprocess.run([player, "-bundle", bundle, "-batchmode", "-frames", str(frames), "-screen-size", size,
                          "-keyboard", keys, "-screenshot", shot],
                         capture_output=True, text=True, timeout=300, cwd=work,
                         env=dict(os.environ, XDG_DATA_HOME=os.path.join(work, home or name)))
    if run.returncode != 0 or not os.path.exists(shot):
        print(run.stdout[-2000:], run.stderr[-2000:])
        sys.exit("the player did not finish with a screenshot")
    width, height, rows = golden_picture.read(shot)
    return {(x, y) for y, row in enumerate(rows) for x in range(width) if min(row[4 * x:4 * x + 3]) > 160}


def spans(columns, gap=6):
    """Runs of columns no more than gap apart, as (first, last)."""
    found = []
    for x in sorted(columns):
        if found and x - found[-1][1] <= gap:
            found[-1][1] = x
        else:
            found.append([x, x])
    return [tuple(s) for s in found]


def clock_page():
    with tempfile.TemporaryDirectory() as work:
        lit = lit_pixels(to_clock, work, "clock")
    lines = spans({y for _, y in lit}, gap=4)
    print(f"the clock page's lit rows: {lines}")
    if len(lines) != 1:
        sys.exit(f"FAILED: the clock page shows {len(lines)} lines, expected its clock line alone")
    sys.exit(0)


def digit_popup():
    size = "1366x768"
    with tempfile.TemporaryDirectory() as work:
        opened = lit_pixels(to_popup, work, "opened", size)
        editing = lit_pixels(to_popup + five_digits, work, "editing", size) - opened
        moved = lit_pixels(to_popup + five_digits + "37 type e\n", work, "moved", size) - opened
    rows = spans({y for _, y in editing}, gap=4)
    if len(rows) != 1:
        sys.exit(f"expected the digits' row alone to light up, found rows {rows}")
    top, bottom = rows[0]
    digits = spans({x for x, y in editing if top <= y <= bottom}, gap=1)
    print(f"the digits' row is y {top}..{bottom}; digits at {digits}")
    if len(digits) != 5:
        sys.exit(f"FAILED: five digits entered, {len(digits)} apart on the row: they overlap")
    pitches = {b[0] - a[0] for a, b in zip(digits, digits[1:])}
    if max(pitches) - min(pitches) > 1:
        sys.exit(f"FAILED: the digits stand at pitches {sorted(pitches)}, not in columns of one width")
    marker = spans({x for x, y in moved if y > bottom + 2}, gap=4)
    print(f"after the left key the marker is at {marker}")
    if len(marker) != 1 or not (digits[3][0] - 1 <= marker[0][0] and marker[0][1] <= digits[3][1] + 1):
        sys.exit(f"FAILED: the marker does not stand under the fourth digit {digits[3]}")
    sys.exit(0)


def leave_page():
    with tempfile.TemporaryDirectory() as work:
        lit = lit_pixels(to_leave, work, "leave")
    lines = spans({y for _, y in lit}, gap=4)
    print(f"the leave page's lit rows: {lines}")
    if len(lines) != 2:
        sys.exit(f"FAILED: the leave page shows {len(lines)} lines, expected its caption and its count")
    failed = False
    # The screenshot is 854 pixels wide; a centred line's middle stands within a few pixels of 427.
    for name, (top, bottom) in zip(("caption", "count"), lines):
        columns = [x for x, y in lit if top <= y <= bottom]
        middle = (min(columns) + max(columns)) / 2
        print(f"the {name}: x {min(columns)}..{max(columns)}, middle {middle}")
        if abs(middle - 427) > 4:
            print(f"FAILED: the leave page's {name} is not centred on the screen")
            failed = True
    sys.exit(1 if failed else 0)


def reopened_on_two_screens():
    design = json.load(open(os.path.join(bundle, "Content/Design/GameDesign.json"), encoding="utf-8"))
    mask = design["persistence"]["scrambleMask"]["value"]
    layout_key = design["dataStore"]["keys"]["layout"]["value"]
    # The leave page's countdown closes the menu 3 s after the leave entry is chosen.
    reopen = to_leave + "240 type z\n242 type u\n"
    width, height = 1708, 480
    with tempfile.TemporaryDirectory() as work:
        lit_pixels("", work, "first", f"{width}x{height}", frames=4, home="cabinet")
        store = glob.glob(os.path.join(work, "cabinet", "**", design["persistence"]["databaseFileName"]["value"]),
                          recursive=True)[0]
        db = sqlite3.connect(store)
        db.execute(f'UPDATE "{layout_key}" SET value = ?', (9 ^ mask,))
        db.commit()
        db.close()
        lit = lit_pixels(reopen, work, "reopened", f"{width}x{height}", frames=270, home="cabinet")
    half = width // 2
    first = {(x, y) for x, y in lit if x < half}
    second = {(x - half, y) for x, y in lit if x >= half}
    differing = len(first ^ second)
    print(f"lit pixels: {len(first)} on the first screen, {len(second)} on the second, {differing} differ")
    if not first or differing > 0.05 * len(first | second):
        sys.exit("FAILED: the reopened menu does not show on the second screen as on the first")
    sys.exit(0)


if case == "clock":
    clock_page()
if case == "reopened":
    reopened_on_two_screens()
if case == "digits":
    digit_popup()
if case == "leave":
    leave_page()

with tempfile.TemporaryDirectory() as work:
    on_no = lit_pixels(to_question, work, "no")
    on_yes = lit_pixels(to_question + "20 type e\n", work, "yes")

moved = on_no ^ on_yes
if not moved:
    sys.exit("the left key changed nothing on the screen: the question is not up or has no mark")
rows = {y for _, y in moved}
top, bottom = min(rows), max(rows)
band = lambda pixels: {x for x, y in pixels if top <= y <= bottom}
captions = spans(band(on_no & on_yes))
print(f"the answers' row is y {top}..{bottom}; captions at {captions}")
if len(captions) != 2:
    sys.exit(f"expected the two answers' captions on the row, found {len(captions)}")
yes, no = captions
failed = False
for name, pixels, caption, other in (("no", on_no, no, yes), ("yes", on_yes, yes, no)):
    mark = spans(band(pixels - (on_no & on_yes)), gap=12)
    print(f"on {name}: the mark at {mark}")
    if len(mark) != 1:
        sys.exit(f"on {name}: expected one mark, found {len(mark)}")
    first, last = mark[0]
    before_caption = last < caption[0]
    nothing_between = not (last < other[0] < caption[0])
    if not (before_caption and nothing_between):
        print(f"FAILED: on {name} the mark does not stand just before the {name} caption")
        failed = True
sys.exit(1 if failed else 0)
