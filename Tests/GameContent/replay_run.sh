#!/usr/bin/env bash
# Two headless runs of the play level with the same seed and touches, each from a fresh data
# folder in one working folder, log the same frames and kills and end on the same picture; a run
# with another seed differs.
# Usage: replay_run.sh PLAYER BUNDLE TOUCHES FRAMES SEED OTHER_SEED
set -uo pipefail
player=$1
bundle=$2
touches=$3
frames=$4
seed=$5
other=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/cwd"
failed=0
source "$(dirname "$0")/session_port.sh"
run() {
    local name=$1 run_seed=$2 output status
    point_session_at "$work/data-$name" "$bundle"
    output=$(cd "$work/cwd" && env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$work/data-$name" \
        "$player" -bundle "$bundle" -frames "$frames" -random-seed "$run_seed" -touches "$touches" \
        -audio-wav "$work/$name.wav" -screenshot "$work/$name.png" 2>&1)
    status=$?
    if [[ $status -ne 0 ]] || ! grep -q '^GameProbe: done' <<< "$output"; then
        echo "run $name (seed $run_seed): exit status $status"
        echo "$output" | tail -40
        failed=1
    fi
    if grep -E '(^|[ :])([Ee]rror|ERROR|[Ff]ailed)([ :.,!]|$)|Exception' <<< "$output" | grep -v '^GameProbe:'; then
        echo "run $name: error lines above"
        failed=1
    fi
    mv "$work/cwd/replay-log.txt" "$work/$name.log" 2>/dev/null || { echo "run $name wrote no log"; failed=1; }
}
run a "$seed"
run b "$seed"
run c "$other"
[[ $failed -ne 0 ]] && exit 1
lines=$(grep -c ' coins' "$work/a.log")
echo "replay: $lines frames logged, $(grep -c '^kill ' "$work/a.log") kills, last: $(grep ' coins' "$work/a.log" | tail -1)"
if [[ $lines -lt $((frames - 10)) ]]; then
    echo "replay: only $lines frames were logged"
    failed=1
fi
if ! cmp -s "$work/a.log" "$work/b.log"; then
    echo "replay: the same seed and touches logged different frames:"
    diff "$work/a.log" "$work/b.log" | head -20
    failed=1
fi
if ! cmp -s "$work/a.png" "$work/b.png"; then
    echo "replay: the same seed and touches ended on different pictures"
    failed=1
fi
if cmp -s "$work/a.log" "$work/c.log" && cmp -s "$work/a.png" "$work/c.png"; then
    echo "replay: another seed gave the same run"
    failed=1
fi
exit $failed
