#!/bin/bash
# The sample level's play-on-awake tone as the player mixes it: headless into a WAV file with
# -audio-wav (on the manual clock: 1/60 s of mixing a frame), and through SDL's disk driver in real
# time. Each output must hold the 441 Hz tone at its gain: half of full scale on a centred mono
# voice, so 0.5 x cos(pi/4) on each side.
#
# usage: player_audio.sh PLAYER BUILD_FOLDER
set -uo pipefail
player=$1
bundle=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

check() {
    # check WHAT FILE KIND (wav or raw)
    if ! python3 - "$@" <<'PY'
import math, struct, sys
what, path, kind = sys.argv[1:4]
data = open(path, "rb").read()
if kind == "wav":
    if len(data) < 44 or data[:4] != b"RIFF":
        sys.exit(what + ": not a WAV file")
    channels, rate, bits = struct.unpack("<H", data[22:24])[0], struct.unpack("<I", data[24:28])[0], struct.unpack("<H", data[34:36])[0]
    pcm = data[44:]
else:
    channels, rate, bits, pcm = 2, 48000, 16, data
if bits != 16 or channels != 2:
    sys.exit("%s: %d channels of %d bits, expected 2 of 16" % (what, channels, bits))
left = [v / 32767.0 for v in struct.unpack("<%dh" % (len(pcm) // 2), pcm[: len(pcm) // 2 * 2])][0::2]
# Skip the silence before the first block and look at half a second of tone.
start = next((i for i, v in enumerate(left) if v != 0.0), None)
if start is None:
    sys.exit(what + ": the output is silent")
window = left[start + rate // 10 : start + rate // 10 + rate // 2]
if len(window) < rate // 2:
    sys.exit("%s: only %d frames of output after the first sound" % (what, len(left) - start))
rms = math.sqrt(sum(v * v for v in window) / len(window))
expected = 0.5 * math.cos(math.pi / 4) / math.sqrt(2)
best, best_power = 0, -1
for f in range(400, 481):
    re = sum(v * math.cos(2 * math.pi * f * i / rate) for i, v in enumerate(window))
    im = sum(v * math.sin(2 * math.pi * f * i / rate) for i, v in enumerate(window))
    if re * re + im * im > best_power:
        best, best_power = f, re * re + im * im
print("%s: rms %.4f (expected %.4f), strongest frequency %d Hz" % (what, rms, expected, best))
if abs(rms - expected) > 0.01 or abs(best - 441) > 1:
    sys.exit(1)
PY
    then
        failed=1
    fi
}

"$player" -bundle "$bundle" -batchmode -frames 90 -audio-wav "$work/mix.wav" > "$work/wav.log" 2>&1
status=$?
if [[ $status -ne 0 ]]; then
    cat "$work/wav.log"
    echo "the -audio-wav run ended with status $status"
    failed=1
fi
check "-audio-wav" "$work/mix.wav" wav

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/disk.raw" "$player" -bundle "$bundle" -batchmode -paced -frames 60 \
    > "$work/disk.log" 2>&1
status=$?
if [[ $status -ne 0 ]]; then
    cat "$work/disk.log"
    echo "the disk-driver run ended with status $status"
    failed=1
fi
check "SDL disk driver" "$work/disk.raw" raw
exit $failed
