#!/usr/bin/env bash
# Kills the player with SIGKILL at 20 moments drawn from a fixed seed while its probe changes
# persistent values every frame (PersistenceBundle), and checks each restart: the coin value and
# the setting are those of the last frame the probe logged or the one before (for a kill in the
# run's first frame, what the run's start read), every SetNow and FlushAll that returned is there,
# and the database passes its integrity check. One more kill lands in a first frame the probe
# holds before its commit, behind a checking run killed the same way. A last run ended
# by SIGTERM keeps its last frame exactly, and the write its probe makes while being destroyed
# after the quit is there at the next start.
# Usage: persistence_kill.sh PLAYER BUNDLE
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
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
failed=0
fail() {
    echo "$*"
    failed=1
}

# start RUN: the player headless and paced, its probe logging to $work/RUN.log. Its output is
# emptied here, not by the background job's redirection, which may come late: a checking run of
# the same number left its own start there, which would pass for this run's.
start() {
    : > "$work/$1.log"
    : > "$work/$1.txt"
    env -u DISPLAY PERSISTENCE_PROBE_RUN=$1 PERSISTENCE_PROBE_LOG="$work/$1.log" \
        "$player" -bundle "$bundle" -paced -frames 1000000 >> "$work/$1.txt" 2>&1 &
    player_pid=$!
}

wait_running() {
    for _ in $(seq 1 300); do
        grep -q "PersistenceKillProbe: running" "$work/$1.txt" && return 0
        kill -0 "$player_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# last RUN WHAT [N]: the number of the last (or, with N=2, the second last) "WHAT n" line of the run's log.
last() {
    grep "^$2 " "$work/$1.log" | tail -n "${3:-1}" | head -n 1 | cut -d' ' -f2
}

# started RUN FIELD: the value the run's start reported for the field.
started() {
    sed -n -E "s/^PersistenceKillProbe: start .*\<$2 (-?[0-9]+).*$/\1/p" "$work/$1.txt" | head -n 1
}

check_database() {
    local db
    db=$(find "$work" -name PersistenceProbe.db | head -n 1)
    [[ -n $db ]] || { fail "after run $1: no database"; return; }
    local check
    check=$(sqlite3 "$db" "PRAGMA integrity_check;" 2>&1)
    [[ $check == ok ]] || fail "after run $1: integrity check says $check"
}

# check_restart RUN NEXT: what NEXT's start read against what the killed RUN logged.
check_restart() {
    local run=$1 next=$2
    local coins setting last_frame before before_setting now flushed last_now last_flushed
    coins=$(started "$next" coins)
    setting=$(started "$next" setting)
    last_frame=$(last "$run" frame)
    # Before the run's first frame the values are those its start read.
    if (( $(grep -c "^frame " "$work/$run.log") > 1 )); then
        before=$(last "$run" frame 2)
        before_setting=-$before
    else
        before=$(started "$run" coins)
        before_setting=$(started "$run" setting)
    fi
    if [[ $coins != "$last_frame" && $coins != "$before" ]]; then
        fail "run $run: coins $coins after the kill, $last_frame logged for the last frame and $before before it"
    fi
    if [[ $setting != "-$last_frame" && $setting != "$before_setting" ]]; then
        fail "run $run: setting $setting after the kill, -$last_frame logged for the last frame and $before_setting before it"
    fi
    now=$(started "$next" now)
    flushed=$(started "$next" flushed)
    last_now=$(last "$run" now)
    last_flushed=$(last "$run" flushed)
    [[ -z $last_now || $now -ge $last_now ]] || fail "run $run: SetNow value $now, $last_now returned before the kill"
    [[ -z $last_flushed || $flushed -ge $last_flushed ]] || fail "run $run: FlushAll value $flushed, $last_flushed returned before the kill"
    echo "run $run: killed after frame $last_frame; the next start read coins $coins, now $now (last $last_now), flushed $flushed (last $last_flushed)"
    # The checking run's own frames are left behind it; the next kill run starts over from them.
    rm -f "$work/$next.log"
}

RANDOM=7103
runs=20
for run in $(seq 1 $runs); do
    start "$run"
    if ! wait_running "$run"; then
        cat "$work/$run.txt"
        fail "run $run did not start"
        break
    fi
    # Up to 1.7 seconds of frames.
    sleep "$(printf '0.%03d' $((RANDOM % 1000)))"
    (( RANDOM % 2 )) && sleep 0.7
    kill -KILL "$player_pid"
    wait "$player_pid" 2>/dev/null
    player_pid=
    check_database "$run"
    next=$((run + 1))
    start "$next"
    wait_running "$next" || { cat "$work/$next.txt"; fail "run $next did not start"; break; }
    kill -KILL "$player_pid"
    wait "$player_pid" 2>/dev/null
    player_pid=
    check_restart "$run" "$next"
done

# A kill inside a run's first frame, before its first commit, behind a checking run killed the
# same way: the probe holds its first frame, so neither run commits anything.
export PERSISTENCE_PROBE_HOLD=1
held=50
start "$held"
wait_running "$held" || fail "run $held did not start"
kill -KILL "$player_pid"
wait "$player_pid" 2>/dev/null
player_pid=
check_database "$held"
start $((held + 1))
wait_running $((held + 1)) || fail "run $((held + 1)) did not start"
kill -KILL "$player_pid"
wait "$player_pid" 2>/dev/null
player_pid=
check_restart "$held" $((held + 1))
unset PERSISTENCE_PROBE_HOLD

# SIGTERM: the quit flushes everything, and the destruction's write after the release is kept.
final=100
start "$final"
wait_running "$final" || fail "run $final did not start"
sleep 1
kill -TERM "$player_pid"
for _ in $(seq 1 200); do
    kill -0 "$player_pid" 2>/dev/null || break
    sleep 0.1
done
wait "$player_pid"
status=$?
player_pid=
[[ $status == 0 ]] || { cat "$work/$final.txt"; fail "SIGTERM: exit status $status"; }
check_database "$final"
start 101
wait_running 101 || fail "run 101 did not start"
kill -KILL "$player_pid"
wait "$player_pid" 2>/dev/null
player_pid=
coins=$(started 101 coins)
late=$(started 101 late)
[[ $coins == "$(last $final frame)" ]] || fail "SIGTERM: coins $coins, the last frame logged $(last $final frame)"
[[ -n $(last $final late) && $late == "$(last $final late)" ]] || fail "SIGTERM: the destruction's write $late, logged $(last $final late)"
echo "SIGTERM: coins $coins at the next start, the last frame $(last $final frame); the late write $late"
exit $failed
