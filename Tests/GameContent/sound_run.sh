#!/usr/bin/env bash
# The play level's sound with every seat firing: the player in a window under an Xvfb of this
# script's own (Probes/Sound presses the keyboard's fire toggle through the native key hook), the
# mix written to a WAV file. The file must show the music, found by its correlation with the clip
# the probe names over 2 s of the quiet stretch after the firing; a coin sound, the clip of the
# kill's odds, right after each kill; and no sample at full scale.
# Usage: sound_run.sh PLAYER BUNDLE HOOK_DIR CONTENT
set -uo pipefail
player=$1
bundle=$2
hook_dir=$3
content=$4
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n $xvfb_pid ]] && stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../Classes/xvfb.sh"
source "$here/../Classes/lines_in_order.sh"
start_xvfb "$work" || exit 1

# The probe quits the player once the music has played alone; the frame count only bounds a run
# that goes wrong.
output=$(cd "$work" && DISPLAY=$x_display LD_LIBRARY_PATH="$hook_dir" XDG_DATA_HOME="$work/data" \
    timeout 280 "$player" -bundle "$bundle" -frames 200000 -random-seed 3 -audio-wav "$work/mix.wav" 2>&1)
status=$?
grep '^GameProbe:' <<< "$output" | grep -v '^GameProbe: kill '
echo "GameProbe: $(grep -c '^GameProbe: kill ' <<< "$output") kills"
failed=0
[[ $status -eq 0 ]] || { echo "the run's exit status is $status, expected 0"; failed=1; }
expect_lines_in_order run "$output" "GameProbe: the key hook reaches the window, effects volume 1.000|GameProbe: done"
if [[ $failed -ne 0 ]]; then
    echo "$output" | tail -60
    exit 1
fi
grep '^GameProbe:' <<< "$output" > "$work/lines.txt"
/usr/bin/python3 - "$work/mix.wav" "$work/lines.txt" "$content" <<'PY'
import array, cmath, math, re, sys, wave

def read_wav(path):
    with wave.open(path) as f:
        assert f.getsampwidth() == 2, "%s: expected 16-bit samples" % path
        frames = array.array("h", f.readframes(f.getnframes()))
        return f.getframerate(), f.getnchannels(), frames

rate, channels, frames = read_wav(sys.argv[1])
lines = open(sys.argv[2]).read().splitlines()
content = sys.argv[3]
failed = False

# Full scale: the output's conversion clamps to +-32767.
peak = max(abs(s) for s in frames)
clipped = sum(1 for s in frames if abs(s) >= 32767)
print("the mix: %.1f s, peak %d (%.1f dBFS), %d samples at full scale (%.3f %%)" %
      (len(frames) / channels / rate, peak, 20 * math.log10(max(peak, 1) / 32767.0), clipped, 100.0 * clipped / len(frames)))
if clipped:
    failed = True
    print("  <-- FAILED: samples at full scale")

# The mix as mono floats (the game's sources are mono and centred: both channels alike).
mono = [sum(frames[i:i + channels]) / (channels * 32768.0) for i in range(0, len(frames), channels)]

def clip_samples(name):
    r, c, s = read_wav("%s/%s" % (content, name))
    return r, [s[i] / 32768.0 for i in range(0, len(s), c)]

# A clip resampled to the mix's rate as the mixer does it (linear interpolation), from `start` s.
def resampled(clip_rate, samples, start, count):
    out = []
    for n in range(count):
        x = (start + n / rate) * clip_rate
        i = int(math.floor(x))
        if i < 0 or i + 1 >= len(samples):
            out.append(0.0)
            continue
        f = x - i
        out.append(samples[i] + (samples[i + 1] - samples[i]) * f)
    return out

def correlation(a, b):
    sab = sum(x * y for x, y in zip(a, b))
    saa = sum(x * x for x in a)
    sbb = sum(y * y for y in b)
    return sab / math.sqrt(saa * sbb) if saa > 0 and sbb > 0 else 0.0

def decimated(xs, k):
    return [sum(xs[i:i + k]) / k for i in range(0, len(xs) - k + 1, k)]

# Music: 2 s from 0.2 s into the quiet stretch against the clip the probe names, at the clip time
# it gives; the lag (a mixing block or so) is searched coarsely, then sample by sample.
quiet = [re.match(r"GameProbe: quiet at ([\d.]+) music music_track_(\d+) from ([\d.]+)", l) for l in lines]
quiet = [m for m in quiet if m]
if not quiet:
    failed = True
    print("no quiet stretch with music  <-- FAILED")
else:
    at, track, clip_time = float(quiet[0].group(1)), quiet[0].group(2), float(quiet[0].group(3))
    clip_rate, clip = clip_samples("Music/Game/track_%s.wav" % track)
    first = int((at + 0.2) * rate)
    piece = mono[first:first + 2 * rate]
    search = int(0.25 * rate)
    k = 8
    coarse_piece = decimated(piece[:rate // 2], k)
    reference = resampled(clip_rate, clip, clip_time + 0.2 - search / rate, (2 * search + rate // 2))
    coarse_reference = decimated(reference, k)
    best = max(range(0, 2 * search // k), key=lambda d: correlation(coarse_piece, coarse_reference[d:d + len(coarse_piece)]))
    lag = best * k - search
    fine = []
    for d in range(lag - k, lag + k + 1):
        fine.append((correlation(piece, resampled(clip_rate, clip, clip_time + 0.2 + d / rate, len(piece))), d))
    value, d = max(fine)
    ok = len(piece) == 2 * rate and value > 0.9
    failed |= not ok
    print("music: track %s correlates %.3f over 2 s at %.1f ms from the probe's clip time%s" %
          (track, value, 1000.0 * d / rate, "" if ok else "  <-- FAILED"))

# Coin sounds: the kill's clip by its odds (up to 10, to 24, 25 and more) begins within a mixing
# block or two after the kill. Its first tone is found by its own frequency: the strongest 40 ms of
# that tone from just before the kill to 0.15 s after must reach a quarter of the clip's first peak.
# Without the coin sounds a kill's window reaches 3 to 18 % (the shots' and the music's share of
# that tone); with them 47 % or more in the runs it was written with, and 36 % at the lowest seen under a load
# average of 150 (one run in four); a quarter keeps the two apart.
def first_tone(samples, clip_rate):
    part = samples[:int(0.04 * clip_rate)]
    # Upward zero crossings, placed between their samples: whole cycles from the first to the last.
    crossings = [(i + a / (a - b)) / clip_rate for i, (a, b) in enumerate(zip(part, part[1:])) if a < 0 <= b]
    return (len(crossings) - 1) / (crossings[-1] - crossings[0]), max(abs(s) for s in part)

tones = []
for k in range(3):
    r, s = clip_samples("Sounds/Game/coin_%d.wav" % k)
    tones.append(first_tone(s, r))
effects_volume = float(re.search(r"effects volume ([\d.]+)", "\n".join(lines)).group(1))
window = int(0.04 * rate)
kills = [re.match(r"GameProbe: kill at ([\d.]+) odds (\d+)", l) for l in lines]
kills = [(float(m.group(1)), int(m.group(2))) for m in kills if m]
if not kills:
    failed = True
    print("no kill  <-- FAILED")
# Two kills of one clip a few hundredths of a second apart play the same tone twice, and the two
# add up with whatever phases they meet at: such kills are looked at together, from the first.
groups = []
for at, odds in kills:
    entry = 0 if odds <= 10 else 1 if odds <= 24 else 2
    if groups and groups[-1][2] == entry and at - groups[-1][1] < 0.1:
        groups[-1][1] = at
        groups[-1][3].append(odds)
    else:
        groups.append([at, at, entry, [odds]])
missing = 0
weakest = None
for first, last, entry, odds in groups:
    at = first
    frequency, amplitude = tones[entry]
    start = int((first - 0.02) * rate)
    end = int((last + 0.15) * rate) + window
    w = 2 * math.pi * frequency / rate
    sums = [0j]
    for n in range(start, min(end, len(mono))):
        sums.append(sums[-1] + mono[n] * cmath.exp(-1j * w * n))
    strongest = max((abs(sums[i + window] - sums[i]) * 2 / window for i in range(0, len(sums) - window, 24)), default=0.0)
    share = strongest / (amplitude * effects_volume)
    weakest = share if weakest is None else min(weakest, share)
    if share < 0.25:
        missing += 1
        print("kill at %.3f s (odds %s): coin sound %d at %.0f Hz reaches %.0f %% of its peak  <-- FAILED" %
              (at, " ".join(map(str, odds)), entry, frequency, 100 * share))
print("%d kills, each followed by its coin sound but %d (the weakest at %.0f %% of its clip's first peak)" %
      (len(kills), missing, 100 * (weakest or 0)))
failed |= missing > 0
sys.exit(1 if failed else 0)
PY
