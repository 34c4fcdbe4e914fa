#!/usr/bin/env bash
# The escrow under kill -9: the play level with fish at odds 0 (bullets never explode), the spread
# and lock-on launchers on, lucky bonuses started at random and random seat keys, killed with SIGKILL KILLS times at random moments.
# After each kill, every seat's stored coins plus its stored escrow (read with sqlite3, unscrambled
# with the design file's mask) equal the coins the first run gave it; after each restart's refund
# the coins alone do, and the escrow is 0. Last, a negative escrow written into the store with
# sqlite3 is logged with its value at the next start and reset to 0, the coins left as they were.
# Usage: escrow_kill_run.sh PLAYER BUNDLE KILLS SEED DESIGN_FILE
set -uo pipefail
player=$1
bundle=$2
kills=$3
seed=$4
design=$5
coins=100000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
RANDOM=$seed
read -r mask database < <(python3 -c '
import json, sys
p = json.load(open(sys.argv[1]))["persistence"]
print(p["scrambleMask"]["value"], p["databaseFileName"]["value"])' "$design")
negative_text=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["refund"]["negativeText"]["value"])' "$design")
source "$(dirname "$0")/session_port.sh"
point_session_at "$work/data" "$bundle"

start() {
    local extra=$1
    rm -f "$work/escrow-go"
    (cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$work/data" VORTA_ESCROW_SEED="$RANDOM" $extra \
        "$player" -bundle "$bundle" -frames 100000000 -random-seed "$RANDOM" >> "$work/runs.out" 2>&1) &
    pid=$!
}

# Waits for the run's "ready" line (its refunds paid); answers the line, or nothing after 120 s.
ready() {
    local before=$1 until=$((SECONDS + 120))
    while (( SECONDS < until )); do
        if [[ -f "$work/escrow-steps.txt" && $(wc -l < "$work/escrow-steps.txt") -gt $before ]]; then
            tail -n 1 "$work/escrow-steps.txt"
            return
        fi
        sleep 0.1
    done
}

# Each seat's "coins escrow", unscrambled, one seat a line; one statement reads both values.
stored() {
    local seats=$1 db
    db=$(find "$work/data" -name "$database" | head -n 1)
    for ((s = 0; s < seats; ++s)); do
        local row c e
        row=$(sqlite3 -batch -separator ' ' "$db" ".timeout 2000" \
            "SELECT (SELECT value FROM \"SeatCoins$s\"), (SELECT value FROM \"SeatInFlightCost$s\");")
        read -r c e <<< "$row"
        echo "$(( ${c:-$mask} ^ mask )) $(( ${e:-$mask} ^ mask ))"
    done
}

# The shots of lent high guns the runs have logged so far.
high_gun_shots() {
    local count
    count=$(grep -c '^high gun shot' "$work/escrow-lucky.txt" 2>/dev/null)
    echo "${count:-0}"
}

failed=0
steps=0
caught=0
start "VORTA_ESCROW_COINS=$coins"
for ((k = 1; k <= kills; ++k)); do
    line=$(ready "$steps")
    if [[ -z "$line" ]]; then
        echo "escrow kill: run $k never got ready"
        tail -40 "$work/runs.out"
        kill -9 "$pid" 2>/dev/null
        exit 1
    fi
    steps=$((steps + 1))
    seats=$(cut -d' ' -f2 <<< "$line")
    if (( k > 1 )); then
        # The refund of what was in flight at the kill has been paid.
        while read -r c e; do
            if [[ "$c" != "$coins" || "$e" != "0" ]]; then
                echo "escrow kill: after restart $((k - 1))'s refund a seat holds $c coins and $e in escrow, not $coins and 0"
                failed=1
            fi
        done < <(stored "$seats")
    fi
    shots=$(high_gun_shots)
    touch "$work/escrow-go"
    # Every fourth run lasts until a lucky bonus has lent its high gun and the gun has fired,
    # however long that takes the machine (60 s at most), and is killed with those shots flying.
    if (( k % 4 == 0 )); then
        until=$((SECONDS + 60))
        while (( $(high_gun_shots) <= shots )); do
            if (( SECONDS >= until )); then
                echo "escrow kill: run $k: no lent high gun fired within 60 s"
                break
            fi
            sleep 0.1
        done
    fi
    sleep "$((RANDOM % 3)).$((RANDOM % 10))$((RANDOM % 10))"
    kill -9 "$pid"
    wait "$pid" 2>/dev/null
    inflight=0
    while read -r c e; do
        inflight=$((inflight + e))
        if (( c + e != coins )); then
            echo "escrow kill: kill $k left a seat with $c coins and $e in escrow, not $coins together"
            failed=1
        fi
    done < <(stored "$seats")
    echo "escrow kill: kill $k with $inflight coins in flight"
    (( inflight > 0 )) && caught=$((caught + 1))
    start ""
done
if (( caught == 0 )); then
    echo "escrow kill: no kill caught a shot in flight"
    failed=1
fi
# The lucky bonus was started, and its lent high gun fired, while shots were in flight.
echo "escrow kill: $(grep -c '^lucky' "$work/escrow-lucky.txt" 2>/dev/null) lucky bonuses started, $(grep -c '^high gun shot' "$work/escrow-lucky.txt" 2>/dev/null) high-gun shots"
if ! grep -q '^lucky' "$work/escrow-lucky.txt" 2>/dev/null || ! grep -q '^high gun shot' "$work/escrow-lucky.txt"; then
    echo "escrow kill: no lucky bonus lent a high gun that fired"
    failed=1
fi
line=$(ready "$steps")
while read -r c e; do
    if [[ "$c" != "$coins" || "$e" != "0" ]]; then
        echo "escrow kill: after the last restart's refund a seat holds $c coins and $e in escrow"
        failed=1
    fi
done < <(stored "$(cut -d' ' -f2 <<< "${line:-ready 0}")")
kill -9 "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
if grep -E '(^|[ :])([Ee]rror|ERROR)([ :.,!]|$)|Exception' "$work/runs.out"; then
    echo "escrow kill: error lines above"
    failed=1
fi

# A negative escrow written from outside the game: the next start logs it once with its value and
# resets it to 0; the seat's coins stay as they were.
steps=$((steps + 1))
mv "$work/runs.out" "$work/runs-kills.out"
db=$(find "$work/data" -name "$database" | head -n 1)
sqlite3 -batch "$db" ".timeout 2000" "UPDATE \"SeatInFlightCost0\" SET value = $(( -7 ^ mask ));"
read -r c e < <(stored 1)
if [[ "$e" != "-7" ]]; then
    echo "escrow kill: sqlite3 wrote no escrow of -7 into seat 0 (it reads $e)"
    failed=1
fi
start ""
line=$(ready "$steps")
read -r c e < <(stored 1)
kill -9 "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
if [[ -z "$line" || "$c" != "$coins" || "$e" != "0" ]]; then
    echo "escrow kill: after a negative escrow written with sqlite3 seat 0 holds $c coins and $e in escrow, not $coins and 0"
    failed=1
fi
told=$(grep -cF "Seat 0: ${negative_text}-7" "$work/runs.out")
if [[ "$told" != "1" ]]; then
    echo "escrow kill: the negative escrow was logged $told times, not once"
    failed=1
fi
if grep -vF "Seat 0: ${negative_text}-7" "$work/runs.out" | grep -E '(^|[ :])([Ee]rror|ERROR)([ :.,!]|$)|Exception'; then
    echo "escrow kill: error lines above, beside the negative escrow's"
    failed=1
fi
(( failed == 0 )) && echo "escrow kill: a negative escrow of -7 written with sqlite3 was logged once and reset to 0, the coins kept"
exit $failed
