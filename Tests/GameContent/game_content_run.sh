#!/usr/bin/env bash
# Runs the player headless on a game content bundle and checks the probe's lines.
# Usage: game_content_run.sh PLAYER BUNDLE FRAMES SEED EXPECTED [PLAYER FLAGS...]
# EXPECTED: '|'-separated "GameProbe:" lines that must come in that order. No line may report an
# error, a failure or an exception, and the player must exit with status 0.
set -uo pipefail
player=$1
bundle=$2
frames=$3
seed=$4
expected=$5
shift 5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
source "$(dirname "$0")/../Classes/lines_in_order.sh"
output=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$work/data" \
    "$player" -bundle "$bundle" -frames "$frames" -random-seed "$seed" "$@" 2>&1)
status=$?
grep -E '^(GameProbe|Vorta player):' <<< "$output"
if [[ $status -ne 0 ]]; then
    echo "exit status $status, expected 0"
    failed=1
fi
expect_lines_in_order game-content "$output" "$expected"
# VORTA_EXPECTED_FAILURE_LINE: one whole line that reports a failure the run provokes on purpose.
if grep -E '(^|[ :])([Ee]rror|ERROR|[Ff]ailed)([ :.,!]|$)|Exception' <<< "$output" | grep -v '^GameProbe:' |
        grep -v -x -F -- "${VORTA_EXPECTED_FAILURE_LINE:-}"; then
    echo "error lines above"
    failed=1
fi
if [[ $failed -ne 0 ]]; then
    echo "--- the player's output"
    echo "$output"
fi
exit $failed
