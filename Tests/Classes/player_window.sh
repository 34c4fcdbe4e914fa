#!/usr/bin/env bash
# Runs the player with a display: on an Xvfb this script starts (Xvfb picks a free display
# number) and stops itself. The player must open a window, show the sample level
# (Content/Scenes/Start.json) drawn over the colour it clears the display to (read from the X
# server, not from the player), write the same in its last frame with -screenshot, and end after
# its frames with exit status 0. Both pictures must match, pixel for pixel within 2 of 255 a
# channel, the one sample_level_picture.py computes from the level's description.
# Usage: player_window.sh PLAYER BUNDLE
set -uo pipefail
player=$1
bundle=$2
here=$(cd "$(dirname "$0")" && pwd)
content="$here/../../Content"
work=$(mktemp -d)
xvfb_pid=
player_pid=
cleanup() {
    [[ -n $player_pid ]] && kill "$player_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/xvfb.sh"
start_xvfb "$work" || exit 1
export DISPLAY=$x_display
unset WAYLAND_DISPLAY

# 255,128,0 as the clear colour; six seconds of frames (no target frame rate: 30 a second), so that
# a loaded machine still shows the level, once loaded, for a while before the player ends.
"$player" -bundle "$bundle" -frames 180 -clear-color 255,128,0 -screenshot "$work/last.png" >"$work/out.txt" 2>&1 &
player_pid=$!

failed=0
window=
for _ in $(seq 1 200); do
    window=$(xwininfo -root -tree 2>/dev/null | awk '/"Vorta"/ { print $1; exit }')
    [[ -n $window ]] && break
    sleep 0.05
done
if [[ -z $window ]]; then
    echo "no window named Vorta appeared"
    failed=1
else
    # Read the window's pixels from the X server; a loaded machine may take a while to load the
    # level and show it, so tries go on for up to about five seconds.
    shown=0
    for _ in $(seq 1 16); do
        sleep 0.3
        xwd -silent -id "$window" > "$work/window.xwd" 2>/dev/null || continue
        if /usr/bin/python3 - "$work/window.xwd" "$here" "$content" > "$work/check.txt" 2>&1 <<'PYTHON'
import struct, sys
sys.path.insert(0, sys.argv[2])
import sample_level_picture
data = open(sys.argv[1], "rb").read()
fields = struct.unpack(">25I", data[:100])
header_size, width, height = fields[0], fields[4], fields[5]
byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
if bits_per_pixel != 32:
    sys.exit("window image has %d bits a pixel" % bits_per_pixel)
pixels = data[header_size + ncolors * 12:]
def pixel(x, y):
    offset = y * bytes_per_line + x * 4
    word = struct.unpack("<I" if byte_order == 0 else ">I", pixels[offset:offset + 4])[0]
    return (word >> 16) & 255, (word >> 8) & 255, word & 255
rows = [[pixel(x, y) for x in range(width)] for y in range(height)]
expected = sample_level_picture.expected_frame(sys.argv[3], width, height, [1.0, 128 / 255.0, 0.0])
problems = sample_level_picture.compare(expected, rows, 2)
if problems:
    sys.exit("window %d x %d:\n%s" % (width, height, "\n".join(problems)))
print("window %d x %d shows the sample level" % (width, height))
PYTHON
        then
            shown=1
            break
        fi
    done
    cat "$work/check.txt" 2>/dev/null
    [[ $shown -eq 1 ]] || failed=1
fi

wait "$player_pid"
status=$?
player_pid=
cat "$work/out.txt"
if [[ $status -ne 0 ]]; then
    echo "exit status $status, expected 0"
    failed=1
    echo "Xvfb on $DISPLAY said:"
    cat "$work/xvfb.log"
fi
if ! grep -q -x "Vorta player: 180 frames windowed" "$work/out.txt"; then
    echo "missing: Vorta player: 180 frames windowed"
    failed=1
fi
if ! /usr/bin/python3 - "$work/last.png" <<'PYTHON'
import png, sys
width, height = png.Reader(filename=sys.argv[1]).asRGBA8()[:2]
if (width, height) != (480, 320):
    sys.exit("last frame is %d x %d" % (width, height))
PYTHON
then
    failed=1
fi
if ! /usr/bin/python3 "$here/sample_level_picture.py" "$content" 255,128,0 "$work/last.png" 2; then
    echo "the last frame is not the sample level's picture"
    failed=1
fi
exit $failed
