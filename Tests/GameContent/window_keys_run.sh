#!/usr/bin/env bash
# The play level in a window under an Xvfb of this script's own, played with keyboard keys that
# the probe presses through the native key hook: the probe's lines must come in order with no
# error line, and a second run on the same data folder (headless) must find the coins the first
# ended with.
# Usage: window_keys_run.sh PLAYER BUNDLE HOOK_DIR FRAMES SEED
set -uo pipefail
player=$1
bundle=$2
hook_dir=$3
frames=$4
seed=$5
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n $xvfb_pid ]] && stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../Classes/xvfb.sh"
source "$here/../Classes/lines_in_order.sh"
start_xvfb "$work" || exit 1
failed=0

errors() {
    grep -E '(^|[ :])([Ee]rror|ERROR|[Ff]ailed)([ :.,!]|$)|Exception' <<< "$1" | grep -v '^GameProbe:'
}

windowed=$(cd "$work" && DISPLAY=$x_display LD_LIBRARY_PATH="$hook_dir" XDG_DATA_HOME="$work/data" \
    timeout 240 "$player" -bundle "$bundle" -frames "$frames" -random-seed "$seed" 2>&1)
status=$?
grep '^GameProbe:' <<< "$windowed"
[[ $status -eq 0 ]] || { echo "windowed run: exit status $status, expected 0"; failed=1; }
expect_lines_in_order windowed "$windowed" "GameProbe: the key hook reaches the window|GameProbe: fish swim in under the cap|GameProbe: D turned seat 0's gun|GameProbe: K changed seat 0's bet|GameProbe: J fired seat 0's gun|GameProbe: J fired seat 1's gun|GameProbe: pooled bullets bounce|GameProbe: done"
if errors "$windowed"; then
    echo "windowed run: error lines above"
    failed=1
fi
coins=$(grep -m1 '^GameProbe: coins ' <<< "$windowed" | cut -d' ' -f3-)

restart=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY LD_LIBRARY_PATH="$hook_dir" XDG_DATA_HOME="$work/data" \
    timeout 240 "$player" -bundle "$bundle" -frames 60 -random-seed "$seed" 2>&1)
status=$?
grep '^GameProbe:' <<< "$restart"
[[ $status -eq 0 ]] || { echo "restart: exit status $status, expected 0"; failed=1; }
if [[ -z $coins ]]; then
    echo "the windowed run reported no coins"
    failed=1
else
    expect_lines_in_order restart "$restart" "GameProbe: stored $coins|GameProbe: no window, the key hook pushes nothing"
fi
if errors "$restart"; then
    echo "restart: error lines above"
    failed=1
fi
if [[ $failed -ne 0 ]]; then
    echo "--- the windowed run's output"
    echo "$windowed" | tail -80
fi
exit $failed
