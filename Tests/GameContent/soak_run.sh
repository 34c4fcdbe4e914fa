#!/usr/bin/env bash
# The money soak: the play level headless at full speed for FRAMES frames with random seat keys
# and coin-ins, its books checked every frame by the probe; then a run killed with SIGKILL at a
# random moment, and a restart that must read every seat's coins and second value as the killed
# run logged them at its last logged frame or the one before (the coins with what the restart
# pays into them: the escrow of shots in flight and completed collection sets still to pay).
# Usage: soak_run.sh PLAYER BUNDLE FRAMES SEED MODE [RELOADS]
# RELOADS: loads of the play level made before each run starts (0 by default).
set -uo pipefail
player=$1
bundle=$2
frames=$3
seed=$4
mode=$5
export VORTA_SOAK_RELOADS=${6:-0}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
error_lines() {
    grep -E '(^|[ :])([Ee]rror|ERROR|[Ff]ailed)([ :.,!]|$)|Exception' <<< "$1" | grep -v '^GameProbe:'
}
play() {
    local data=$1 count=$2
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$data" VORTA_SOAK_SEED="$seed" VORTA_SOAK_MODE="$mode" \
        "$player" -bundle "$bundle" -frames "$count" -random-seed "$seed" 2>&1)
}

output=$(play "$work/soak" "$frames")
status=$?
grep -E '^GameProbe:' <<< "$output"
if [[ $status -ne 0 ]] || grep -q '^GameProbe: books broken' <<< "$output" || ! grep -q '^GameProbe: books kept' <<< "$output"; then
    echo "soak: exit status $status"
    failed=1
fi
if error_lines "$output"; then
    echo "soak: error lines above"
    failed=1
fi
[[ $failed -ne 0 ]] && { tail -60 <<< "$output"; exit 1; }

# A run killed at a random moment once its books have run a while.
rm -f "$work/soak-log.txt"
(cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$work/killed" VORTA_SOAK_SEED="$seed" VORTA_SOAK_MODE="$mode" \
    "$player" -bundle "$bundle" -frames 100000000 -random-seed "$seed" > "$work/killed.out" 2>&1) &
pid=$!
wait_until=$((SECONDS + 120))
while [[ $( (wc -l < "$work/soak-log.txt") 2>/dev/null || echo 0) -lt 300 ]] && (( SECONDS < wait_until )); do sleep 0.2; done
sleep "0.$((RANDOM % 10))$((RANDOM % 10))"
kill -9 "$pid"
wait "$pid" 2>/dev/null
last=$(tail -n 2 "$work/soak-log.txt")
lines=$(wc -l < "$work/soak-log.txt")
# The restart's first lines tell what the store held before it changed anything.
output=$(play "$work/killed" 10)
stored=$(grep -m1 '^GameProbe: stored' <<< "$output" | sed 's/^GameProbe: stored //')
found=0
while read -r logged; do
    values=${logged#* }
    [[ "$values" == "$stored" ]] && found=1
done <<< "$last"
echo "soak: killed after $lines logged frames; the restart read: $stored"
if [[ $found -ne 1 ]]; then
    echo "soak: the restart read $stored, the killed run last logged:"
    echo "$last"
    failed=1
fi
exit $failed
