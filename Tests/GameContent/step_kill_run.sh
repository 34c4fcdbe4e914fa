#!/usr/bin/env bash
# Money steps under kill -9 at their own events: the probe kills the player inside a step's event
# (before the step's flush) or at the end of its frame (after it); the store the restart finds, read
# with sqlite3, holds the step absent or whole, and the run after pays what is left exactly once.
# Usage: step_kill_run.sh PLAYER BUNDLE DESIGN_FILE
set -uo pipefail
player=$1
bundle=$2
design=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
read -r mask database < <(python3 -c '
import json, sys
p = json.load(open(sys.argv[1]))["persistence"]
print(p["scrambleMask"]["value"], p["databaseFileName"]["value"])' "$design")
failed=0

run() {
    local step=$1
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$work/data" VORTA_KILL_STEP="$step" \
        timeout 120 "$player" -bundle "$bundle" -frames "${2:-100000000}" -random-seed 1 >> "$work/runs.out" 2>&1)
    echo $?
}

# Seat 0's "coins escrow" as stored, unscrambled, read in one statement.
stored() {
    local db row c e
    db=$(find "$work/data" -name "$database" | head -n 1)
    row=$(sqlite3 -batch -separator ' ' "$db" ".timeout 2000" \
        "SELECT (SELECT value FROM \"SeatCoins0\"), (SELECT value FROM \"SeatInFlightCost0\");")
    read -r c e <<< "$row"
    echo "$(( ${c:-$mask} ^ mask )) $(( ${e:-$mask} ^ mask ))"
}

expect() {
    local what=$1 status=$2 wanted_status=$3 wanted=$4 found
    found=$(stored)
    if [[ "$status" != "$wanted_status" || "$found" != "$wanted" ]]; then
        echo "step kill: $what: exit $status and seat 0 stored $found, expected exit $wanted_status and $wanted"
        failed=1
    else
        echo "step kill: $what: seat 0 stored $found"
    fi
}

# SIGKILL ends the player with status 137.
expect "seeded" "$(run seed)" 137 "1000 10"
expect "killed in the refund, before its flush: absent" "$(run refund-before)" 137 "1000 10"
expect "killed after the refund's flush: whole" "$(run refund-after)" 137 "1010 0"
expect "a run after pays nothing again" "$(run "" 300)" 0 "1010 0"
if ! grep -q '^killed in the refund of 10 to seat 0' "$work/step-kill.txt" || ! grep -q '^killed after the refund' "$work/step-kill.txt"; then
    echo "step kill: the probe did not kill where it was asked:"
    cat "$work/step-kill.txt"
    failed=1
fi
if grep -E '(^|[ :])([Ee]rror|ERROR)([ :.,!]|$)|Exception' "$work/runs.out"; then
    echo "step kill: error lines above"
    failed=1
fi
exit $failed
