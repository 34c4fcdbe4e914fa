"""The settings page's layout previews as the player draws them: with the layout item selected the
stored layout's picture (layout 7, one play field) shows its screen right of the page's options;
the next layout's (layout 8, two fields side by side) shows twice the screen area; on the next
item no screen is drawn. The screens are counted by the preview panel's fill colour in the
right part of the frame, where the page draws nothing else.
Usage: layout_preview_screen.py PLAYER BUNDLE KEYS_FILE"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Classes"))
import golden_picture  # noqa: E402

player, bundle, keys = sys.argv[1:4]
# The preview panel's fill (Art/Game/Panels/panel_settings.png) as the sprite shader draws it.
FILL = (69, 19, 13)
TOLERANCE = 12


def screen_pixels(frames, work):
    shot = os.path.join(work, "frame%d.png" % frames)
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data%d" % frames))
    env.pop("DISPLAY", None)
    run = subprocess.run([player, "-bundle", bundle, "-batchmode", "-frames", str(frames), "-keyboard", keys,
                          "-screenshot", shot], capture_output=True, text=True, timeout=300, env=env, cwd=work)
    if run.returncode != 0 or not os.path.exists(shot):
        print(run.stdout[-2000:], run.stderr[-2000:])
        sys.exit("the player did not finish frame %d with a screenshot" % frames)
    width, height, rows = golden_picture.read(shot)
    count = 0
    for row in rows:
        for x in range(int(width * 0.62), width):
            if all(abs(row[4 * x + c] - FILL[c]) <= TOLERANCE for c in range(3)):
                count += 1
    return count


with tempfile.TemporaryDirectory() as work:
    one, two, none = (screen_pixels(frames, work) for frames in (22, 30, 38))
print("screen pixels: layout 7 %d, layout 8 %d, the next item %d" % (one, two, none))
if one < 200:
    sys.exit("layout 7's preview screen is not drawn")
if not 1.8 * one <= two <= 2.2 * one:
    sys.exit("layout 8's preview does not show two screens of layout 7's size")
if none != 0:
    sys.exit("a preview screen is still drawn after leaving the layout item")
print("the layout previews are drawn")
