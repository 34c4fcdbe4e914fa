#!/usr/bin/env bash
# Runs the player on a bundle prepared for one case and checks its exit status and that its
# last line is the expected one. Usage: player_stage.sh PLAYER CASE
set -uo pipefail
player=$1
case_name=$2
bundle=$(mktemp -d)
trap 'rm -rf "$bundle"' EXIT

case $case_name in
no-data)
    expected_status=1
    expected_lines=$'No mainData file was found, quitting player!\n   engine intialization failed'
    ;;
main-data-is-a-folder)
    mkdir -p "$bundle/Data/mainData"
    expected_status=1
    expected_lines=$'No mainData file was found, quitting player!\n   engine intialization failed'
    ;;
broken-main-data)
    mkdir -p "$bundle/Data"
    printf 'not a serialized file' > "$bundle/Data/mainData"
    expected_status=1
    expected_lines=$'   engine intialization failed'
    ;;
*)
    echo "unknown case $case_name"
    exit 2
    ;;
esac

# The stage lines go to standard output; the managed runtime and the sanitizers write to
# standard error, which is shown but not judged.
errors=$(mktemp)
output=$("$player" -bundle "$bundle" -frames 3 2>"$errors")
status=$?
echo "$output"
cat "$errors"
rm -f "$errors"
if [[ $status -ne $expected_status ]]; then
    echo "exit status $status, expected $expected_status"
    exit 1
fi
expected_count=$(wc -l <<< "$expected_lines")
tail_lines=$(tail -n "$expected_count" <<< "$output")
if [[ "$tail_lines" != "$expected_lines" ]]; then
    echo "last lines were:"
    echo "$tail_lines"
    echo "expected:"
    echo "$expected_lines"
    exit 1
fi
