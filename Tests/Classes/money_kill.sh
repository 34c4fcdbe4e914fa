#!/usr/bin/env bash
# Kills the player with SIGKILL at 20 moments drawn from a fixed seed while its money probe
# (PersistenceBundle's MoneyKillProbe) runs one money operation a frame: a key-in, a paid coin, the
# accounts' clearing, or a settings save. Each restart finds the values of the last operation that returned or of
# the one begun after it, consistent with each other (coins, units in, balance and total move
# together; a clearing leaves everything or nothing), and the database passes its integrity check.
# Usage: money_kill.sh PLAYER BUNDLE
set -uo pipefail
player=$1
bundle=$2
work=$(mktemp -d)
player_pid=
cleanup() {
    [[ -n $player_pid ]] && kill -KILL "$player_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() {
    echo "$*"
    failed=1
}

# start OP RUN: the player headless and paced with the probe's operation.
start() {
    : > "$work/$2.log"
    : > "$work/$2.txt"
    env -u DISPLAY MONEY_PROBE_OP=$1 PERSISTENCE_PROBE_LOG="$work/$2.log" \
        "$player" -bundle "$bundle" -paced -frames 1000000 >> "$work/$2.txt" 2>&1 &
    player_pid=$!
}

wait_running() {
    for _ in $(seq 1 300); do
        grep -q "MoneyKillProbe: running" "$work/$1.txt" && return 0
        kill -0 "$player_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

stop() {
    kill -KILL "$player_pid"
    wait "$player_pid" 2>/dev/null
    player_pid=
}

# field RUN NAME: the value the run's start reported.
field() {
    sed -n -E "s/^MoneyKillProbe: start .*\<$2 (-?[0-9]+).*$/\1/p" "$work/$1.txt" | head -n 1
}

# last RUN WHAT: the frame of the run's last "WHAT n" line, 0 when there is none.
last() {
    local n
    n=$(grep "^$2 " "$work/$1.log" | tail -n 1 | cut -d' ' -f2)
    echo "${n:-0}"
}

check_database() {
    local db check
    db=$(find "$work/data" -name PersistenceProbe.db | head -n 1)
    [[ -n $db ]] || { fail "$1: no database"; return; }
    check=$(sqlite3 "$db" "PRAGMA integrity_check;" 2>&1)
    [[ $check == ok ]] || fail "$1: integrity check says $check"
}

RANDOM=10220
for op in keyin paid clear save; do
    export HOME=$work/$op/home XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/$op/cache XDG_CONFIG_HOME=$work/$op/config
    rm -rf "$work/data"
    start check "$op-0"
    wait_running "$op-0" || { cat "$work/$op-0.txt"; fail "$op: the first start did not run"; continue; }
    stop
    before=$op-0
    for run in $(seq 1 20); do
        name=$op-$run
        start "$op" "$name"
        wait_running "$name" || { cat "$work/$name.txt"; fail "$name did not start"; break; }
        sleep "$(printf '0.%03d' $((RANDOM % 600)))"
        stop
        check_database "$name"
        after=$name-check
        start check "$after"
        wait_running "$after" || { cat "$work/$after.txt"; fail "$after did not start"; break; }
        stop
        done_n=$(last "$name" done)
        begun=$(last "$name" begin)
        keyin=$(field "$after" keyin) net=$(field "$after" net) coins=$(field "$after" coins)
        paid=$(field "$after" paid) total=$(field "$after" total)
        untouched=$(field "$after" untouched) changed=$(field "$after" changed)
        step=$(field "$after" step) max=$(field "$after" max)
        case $op in
        keyin)
            grew=$(( (keyin - $(field "$before" keyin)) / 10 ))
            [[ $grew == "$done_n" || $grew == "$begun" ]] ||
                fail "$name: $grew key-ins after the kill, $done_n returned and $begun begun"
            (( coins == keyin * 10 && net == keyin && total == net )) ||
                fail "$name: coins $coins, units in $keyin, balance $net, total $total do not agree"
            ;;
        paid)
            grew=$(( paid - $(field "$before" paid) ))
            [[ $grew == "$done_n" || $grew == "$begun" ]] ||
                fail "$name: $grew paid coins after the kill, $done_n returned and $begun begun"
            (( coins + 10 * paid == 1000000 && net == -paid && total == net )) ||
                fail "$name: coins $coins, paid $paid, balance $net, total $total do not agree"
            ;;
        clear)
            if (( net == 0 && coins == 0 )); then
                (( done_n == 0 || (untouched == 0 && changed == 0) )) ||
                    fail "$name: cleared values but the flags $untouched $changed"
            else
                (( net == coins && (net == begun || net == done_n) )) ||
                    fail "$name: balance $net and coins $coins after the kill, $done_n returned and $begun begun"
            fi
            ;;
        save)
            if (( done_n > 0 || step != $(field "$before" step) )); then
                (( max - step == 199 && (step == done_n % 100 + 1 || step == begun % 100 + 1) )) ||
                    fail "$name: bet step $step and maximum $max after the kill, $done_n saved and $begun begun"
            fi
            ;;
        esac
        echo "$name: killed after $done_n returned ($begun begun): units in $keyin, paid $paid, balance $net, coins $coins, bet step $step, maximum $max"
        before=$after
    done
done
exit $failed
