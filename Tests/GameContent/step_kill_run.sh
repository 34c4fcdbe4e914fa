#!/usr/bin/env bash
# Money steps under kill -9 at their own events: the probe kills the player inside a step's event
# (before the step's flush) or once the step's flush has run (after it); the store the restart
# finds, read with sqlite3, holds the step absent or whole, and the runs after pay every won hunter
# and completed set exactly once. The steps: the escrow's refund, seat 0's key-fish kill (a hunter
# won), its hunter's catch, a completed collection set in its payout delay, and that set's pending
# amount paid at the next start.
# Usage: step_kill_run.sh PLAYER BUNDLE DESIGN_FILE
set -uo pipefail
player=$1
bundle=$2
design=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
read -r mask database hunter mask_key pot pending < <(python3 -c '
import json, sys
d = json.load(open(sys.argv[1]))
p = d["persistence"]
print(p["scrambleMask"]["value"], p["databaseFileName"]["value"], d["hunter"]["multiplierKeyPrefix"]["value"],
      d["collection"]["maskKeyPrefix"]["value"], d["collection"]["potKeyPrefix"]["value"],
      d["payout"]["pendingKeyPrefix"]["value"])' "$design")
keys=(SeatCoins0 SeatInFlightCost0 "${hunter}0" "${mask_key}0" "${pot}0" "${pending}0")
failed=0
source "$(dirname "$0")/session_port.sh"
point_session_at "$work/data" "$bundle"

run() {
    local step=$1
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$work/data" VORTA_KILL_STEP="$step" \
        timeout 120 "$player" -bundle "$bundle" -frames "${2:-100000000}" -random-seed 1 >> "$work/runs.out" 2>&1)
    echo $?
}

# Seat 0's coins, escrow, hunter multiplier, collection mask, pot and pending payout as stored,
# unscrambled (a key without a record is 0). Read after the player has ended.
stored() {
    local db key value out=""
    db=$(find "$work/data" -name "$database" | head -n 1)
    for key in "${keys[@]}"; do
        value=$(sqlite3 -batch "$db" "SELECT value FROM \"$key\";" 2>/dev/null)
        out+="$(( ${value:-$mask} ^ mask )) "
    done
    echo "${out% }"
}

expect() {
    local what=$1 status=$2 wanted_status=$3 wanted=$4 found
    found=$(stored)
    if [[ "$status" != "$wanted_status" || "$found" != "$wanted" ]]; then
        echo "step kill: $what: exit $status and seat 0 stored $found, expected exit $wanted_status and $wanted"
        echo "  (coins escrow hunter mask pot pending)"
        failed=1
    else
        echo "step kill: $what: seat 0 stored $found"
    fi
}

# The number after a word in the last line of the steps file that starts with the text.
amount() {
    local start=$1 word=$2 line
    line=$(grep -F "$start" "$work/step-kill.txt" | tail -n 1)
    sed -nE "s/.* $word ([0-9]+) .*/\1/p" <<< "$line "
}

# The last "ready" line's count of seat 0's hunters.
hunters() {
    grep '^ready' "$work/step-kill.txt" | tail -n 1 | sed -nE 's/.* hunters ([0-9]+)$/\1/p'
}

# SIGKILL ends the player with status 137.
expect "seeded" "$(run seed)" 137 "1000 10 0 0 0 0"
expect "killed in the refund, before its flush: absent" "$(run refund-before)" 137 "1000 10 0 0 0 0"
expect "killed after the refund's flush: whole" "$(run refund-after)" 137 "1010 0 0 0 0 0"
expect "a run after pays nothing again" "$(run "" 300)" 0 "1010 0 0 0 0 0"
coins=1010

expect "killed in the key-fish kill, before its flush: absent" "$(run keyfish-before)" 137 "$coins 0 0 0 0 0"
expect "killed at the end of the key-fish kill's frame, before its commit: absent" "$(run keyfish-end)" 137 "$coins 0 0 0 0 0"
status=$(run keyfish-after)
won=$(amount "killed after the key-fish kill" paid)
multiplier=$(amount "killed after the key-fish kill" multiplier)
if [[ -z "$won" || "$multiplier" != 7 ]]; then
    echo "step kill: the key-fish kill reported no payment or multiplier"
    failed=1
    won=0
fi
coins=$((coins + won))
expect "killed after the key-fish kill's flush: whole (paid $won, hunter 7)" "$status" 137 "$coins 0 7 0 0 0"

expect "killed in the hunter's catch, before its flush: absent" "$(run catch-before)" 137 "$coins 0 7 0 0 0"
[[ "$(hunters)" == 1 ]] || { echo "step kill: the won hunter did not swim again after the restart"; failed=1; }
status=$(run catch-after)
[[ "$(hunters)" == 1 ]] || { echo "step kill: the won hunter did not swim again after the second restart"; failed=1; }
caught=$(amount "killed after the catch" paid)
[[ -n "$caught" && "$caught" -gt 0 ]] || { echo "step kill: the catch reported no payment"; failed=1; caught=0; }
coins=$((coins + caught))
expect "killed after the catch's flush: whole (paid $caught)" "$status" 137 "$coins 0 0 0 0 0"
expect "a run after spawns and pays no hunter again" "$(run "" 300)" 0 "$coins 0 0 0 0 0"
[[ "$(hunters)" == 0 ]] || { echo "step kill: a paid hunter swims again"; failed=1; }

# Every item but the last collected, a pot of 50; the last item killed at multiplier 3 completes
# the set: 50 + 3 x 10 is pending until the payout.
full=$(python3 -c 'import json,sys; print((1 << (len(json.load(open(sys.argv[1]))["collection"]["items"]["value"]) - 1)) - 1)' "$design")
expect "a set seeded short of its last item" "$(run set-seed)" 137 "$coins 0 0 $full 50 0"
expect "killed in the completed set, before its flush: absent" "$(run set-before)" 137 "$coins 0 0 $full 50 0"
expect "killed at the end of the completed set's frame, before its commit: absent" "$(run set-end)" 137 "$coins 0 0 $full 50 0"
status=$(run set-after)
won=$(amount "killed after the completed set" paid)
owed=$(amount "killed after the completed set" pending)
[[ -n "$won" && "$owed" == 80 ]] || { echo "step kill: the completed set reported no payment or a pending amount other than 80"; failed=1; won=0; }
coins=$((coins + won))
expect "killed after the completed set's flush, in its delay: whole (paid $won, 80 pending)" "$status" 137 "$coins 0 0 0 0 80"
expect "killed in the pending bonus's credit at the start, before its flush: absent" "$(run bonus-before)" 137 "$coins 0 0 0 0 80"
coins=$((coins + 80))
expect "killed after the pending bonus's flush: whole" "$(run bonus-after)" 137 "$coins 0 0 0 0 0"
expect "a run after pays the set nothing again" "$(run "" 300)" 0 "$coins 0 0 0 0 0"

for moment in "killed in the refund of 10 to seat 0" "killed after the refund's flush" \
              "killed in the key-fish kill of seat 0" "killed at the end of the frame of the key-fish kill" \
              "killed after the key-fish kill's flush" \
              "killed in the catch of seat 0's hunter" "killed after the catch's flush" \
              "killed in the completed set of seat 0" "killed at the end of the frame of the completed set" \
              "killed after the completed set's flush" \
              "killed in the coin change of the pending bonus of 80" "killed after the bonus's flush: paid 80"; do
    if ! grep -q "^$moment" "$work/step-kill.txt"; then
        echo "step kill: the probe did not kill where it was asked: $moment"
        failed=1
    fi
done
if ((failed)); then
    cat "$work/step-kill.txt"
fi
if grep -E '(^|[ :])([Ee]rror|ERROR)([ :.,!]|$)|Exception' "$work/runs.out"; then
    echo "step kill: error lines above"
    failed=1
fi
exit $failed
