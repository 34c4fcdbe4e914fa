#!/usr/bin/env bash
# Plays every audio clip of a level alone through the real player (Probes/Media) with the mix
# written to a WAV file, and checks the file: each clip's window on the manual clock (frame N
# starts at N/60 s) holds sound, and the gaps between windows are silent, so each clip reached the
# output on its own.
# Usage: media_run.sh PLAYER BUNDLE FRAMES EXPECTED
set -uo pipefail
player=$1
bundle=$2
frames=$3
expected=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
output=$(bash "$(dirname "$0")/game_content_run.sh" "$player" "$bundle" "$frames" 1 "$expected" -audio-wav "$work/mix.wav")
status=$?
echo "$output" | grep -E '^GameProbe: (sounds|done)'
if [[ $status -ne 0 ]]; then
    echo "$output"
    exit 1
fi
grep '^GameProbe: sound ' <<< "$output" > "$work/sounds.txt"
/usr/bin/python3 - "$work/mix.wav" "$work/sounds.txt" <<'PY'
import array, math, re, sys, wave
with wave.open(sys.argv[1]) as mix:
    rate, channels, width = mix.getframerate(), mix.getnchannels(), mix.getsampwidth()
    assert width == 2, "expected 16-bit samples, found %d bytes" % width
    samples = array.array("h", mix.readframes(mix.getnframes()))
def rms(first_frame, end_frame):
    # Game frames to sample frames, all channels together.
    a, b = int(first_frame * rate / 60) * channels, int(end_frame * rate / 60) * channels
    part = samples[a:b]
    return math.sqrt(sum(s * s for s in part) / len(part)) if part else 0.0
windows = []
for line in open(sys.argv[2]):
    m = re.match(r"GameProbe: sound (\d+) of (\d+) (.+) frames (\d+)-(\d+)$", line.strip())
    if m:
        windows.append((m.group(3), int(m.group(4)), int(m.group(5))))
failed = not windows
if failed:
    print("no sound was played")
# The mix's clock may run a few frames off the frame count at start: the offset that puts the most
# sound inside the windows is taken, and said.
def placed(d):
    return sum(rms(first + d, end + d) for _, first, end in windows)
offset = max(range(-6, 7), key=placed)
print("the mix runs %d frames off the frame count" % offset)
for i, (name, first, end) in enumerate(windows):
    loud = rms(first + offset, end + offset)
    # The gap after the window: from two frames after the stop to two before the next start.
    stop = first + 18
    following = windows[i + 1][1] if i + 1 < len(windows) else stop + 12
    quiet = rms(stop + offset + 2, following + offset - 2)
    ok = loud >= 30 and quiet <= 2
    failed |= not ok
    print("%s: sound %.0f in frames %d-%d, %.1f in the gap after it%s" % (name, loud, first, end, quiet, "" if ok else "  <-- FAILED"))
sys.exit(1 if failed else 0)
PY
