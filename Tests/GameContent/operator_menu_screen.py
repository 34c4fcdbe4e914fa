"""The operator menu, opened by the operator panel's key over the play level's front end, is a
screen of its own: its camera clears the whole screen to the menu's background, so neither the
sea nor the front end's popup shows through, and the menu's texts are drawn on it.
Usage: operator_menu_screen.py PLAYER BUNDLE DESIGN_FILE"""
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Classes"))
import golden_picture  # noqa: E402

player, bundle, design_file = sys.argv[1:4]
with open(design_file, encoding="utf-8") as f:
    design = json.load(f)
camera = next(c for c in json.load(open(os.path.join(os.path.dirname(design_file), "..", "Prefabs", "Game", "Operator",
                                                       "OperatorMenu.json")))["children"] if c["name"] == "Menu Camera")
background = [round(v * 255) for v in camera["components"][0]["fields"]["backgroundColor"][:3]]
# The cabinet probe's keys: "z" picks the operator panel, "u" presses its key 6 (operator key 15).
keys_typed = "4 type z\n6 type u\n"

with tempfile.TemporaryDirectory() as work:
    keys = os.path.join(work, "keys.txt")
    with open(keys, "w") as f:
        f.write(keys_typed)
    shot = os.path.join(work, "menu.png")
    run = subprocess.run([player, "-bundle", bundle, "-batchmode", "-frames", "20", "-keyboard", keys, "-screenshot", shot],
                         capture_output=True, text=True, timeout=300)
    if run.returncode != 0 or not os.path.exists(shot):
        print(run.stdout[-2000:], run.stderr[-2000:])
        sys.exit("the player did not finish with a screenshot")
    width, height, rows = golden_picture.read(shot)

plain = lit = 0
for row in rows:
    for x in range(width):
        pixel = row[4 * x:4 * x + 3]
        if all(abs(pixel[c] - background[c]) <= 3 for c in range(3)):
            plain += 1
        elif min(pixel) > 160:
            lit += 1
share = plain / (width * height)
print(f"{width}x{height}: {share:.3f} of the pixels are the menu's background, {lit} are light text")
if share < 0.9:
    sys.exit("the game or its front end shows through the operator menu")
if lit < 100:
    sys.exit("the operator menu's texts are not drawn")
print("the operator menu takes the screen")
