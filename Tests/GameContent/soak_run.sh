#!/usr/bin/env bash
# The money soak: the play level headless at full speed for FRAMES frames with random seat keys
# and coin-ins, its books checked every frame by the probe; then two runs killed with SIGKILL, one
# at a random moment and one by the probe right after a coin-in was written (mid-frame), each
# followed by a restart that must read every seat's coins and second value as the killed run
# logged them for its last commit of the store or the one before (the coins with what the restart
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
source "$(dirname "$0")/session_port.sh"
error_lines() {
    grep -E '(^|[ :])([Ee]rror|ERROR|[Ff]ailed)([ :.,!]|$)|Exception' <<< "$1" | grep -v '^GameProbe:'
}
play() {
    local data=$1 count=$2
    point_session_at "$data" "$bundle"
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

# A run killed once its books have run 300 frames: at a random moment, or by the probe with
# VORTA_SOAK_KILL_AFTER_COIN_IN; the restart's first lines tell what the store held before it
# changed anything.
killed_run() {
    local name=$1 data=$work/$1 pid last lines output stored found logged values
    shift
    rm -f "$work/soak-log.txt"
    point_session_at "$data" "$bundle"
    (cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$data" VORTA_SOAK_SEED="$seed" VORTA_SOAK_MODE="$mode" "$@" \
        "$player" -bundle "$bundle" -frames 100000000 -random-seed "$seed" > "$work/$name.out" 2>&1) &
    pid=$!
    local wait_until=$((SECONDS + 300))
    if [[ $# -eq 0 ]]; then
        wait_until=$((SECONDS + 120))
        while ! awk 'END { exit !(NR >= 2 && $1 >= 300) }' "$work/soak-log.txt" 2>/dev/null && (( SECONDS < wait_until )); do sleep 0.2; done
        sleep "0.$((RANDOM % 10))$((RANDOM % 10))"
        kill -9 "$pid"
    else
        while kill -0 "$pid" 2>/dev/null && (( SECONDS < wait_until )); do sleep 0.2; done
        if ! grep -s '^killed' "$work/soak-kill.txt"; then
            kill -9 "$pid"
            echo "soak: the probe did not kill the $name run"
            failed=1
        fi
    fi
    wait "$pid" 2>/dev/null
    last=$(tail -n 2 "$work/soak-log.txt")
    lines=$(wc -l < "$work/soak-log.txt")
    output=$(play "$data" 10)
    stored=$(grep -m1 '^GameProbe: stored' <<< "$output" | sed 's/^GameProbe: stored //')
    found=0
    while read -r logged; do
        values=${logged#* }
        [[ "$values" == "$stored" ]] && found=1
    done <<< "$last"
    echo "soak: $name after $lines logged commits, the last ${last##*$'\n'}; the restart read: $stored"
    if [[ $found -ne 1 ]]; then
        echo "soak: the restart read $stored, the $name run last logged:"
        echo "$last"
        failed=1
    fi
}
killed_run killed
killed_run killed-after-coin-in VORTA_SOAK_KILL_AFTER_COIN_IN=1
exit $failed
