#!/usr/bin/env bash
# Runs the player without a display (and with one named but -batchmode given): it runs its
# frames headless, reports an unknown flag, writes its last presented frame with -screenshot,
# and ends with exit status 0. The frame is the sample level (Content/Scenes/Start.json) drawn
# over the host's clear colour: every pixel must match the picture sample_level_picture.py
# computes from the level's description, within 2 of 255 a channel (blending rounds to 8 bits).
# Usage: player_headless.sh PLAYER BUNDLE
set -uo pipefail
player=$1
bundle=$2
here=$(cd "$(dirname "$0")" && pwd)
content="$here/../../Content"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for display in none batchmode; do
    if [[ $display == none ]]; then
        env -u DISPLAY -u WAYLAND_DISPLAY "$player" -bundle "$bundle" -frames 20 -clear-color 0,64,255 -screenshot "$work/$display.png" -no-such-flag >"$work/out.txt" 2>&1
    else
        DISPLAY=:65000 "$player" -bundle "$bundle" -frames 20 -batchmode -clear-color 0,64,255 -screenshot "$work/$display.png" -no-such-flag >"$work/out.txt" 2>&1
    fi
    status=$?
    cat "$work/out.txt"
    if [[ $status -ne 0 ]]; then
        echo "$display: exit status $status, expected 0"
        failed=1
    fi
    for line in "Unknown command-line flag -no-such-flag (ignored)" "Vorta player: 20 frames headless"; do
        if ! grep -q -x -F -- "$line" "$work/out.txt"; then
            echo "$display: missing: $line"
            failed=1
        fi
    done
    if ! /usr/bin/python3 - "$work/$display.png" <<'PYTHON'
import png, sys
width, height = png.Reader(filename=sys.argv[1]).asRGBA8()[:2]
if (width, height) != (480, 320):
    sys.exit("frame is %d x %d" % (width, height))
PYTHON
    then
        failed=1
    fi
    if ! /usr/bin/python3 "$here/sample_level_picture.py" "$content" 0,64,255 "$work/$display.png" 2; then
        echo "$display: the screenshot is not the sample level's picture"
        failed=1
    fi
done
exit $failed
