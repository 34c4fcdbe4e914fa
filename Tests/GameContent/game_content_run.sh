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
source "$(dirname "$0")/session_port.sh"
# The game's session connects to port 1 of loopback, where nothing listens; with
# VORTA_GAME_SERVER_PORT set, the run that checks the lines connects to a test server there (the
# run that finds the touch points still does not).
session_port=1
data=$work/data
run_player() {
    point_session_at "$data" "$bundle" "$session_port"
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$data" "$player" -bundle "$bundle" "$@" 2>&1)
}
# A touch file may name its points (@NAME in place of X Y): in a short run without touches, from a
# data folder of its own, the probe reports where each lies in the rendered frame ("GameProbe:
# touch point NAME X Y of W H"), the frame shown on the display gives the display's size, and the
# replayed file takes each point scaled from the one to the other.
args=("$@")
# The points run takes the display's size the checked run is given.
shape_args=()
for ((i = 0; i + 1 < ${#args[@]}; ++i)); do
    [[ ${args[i],,} == -screen-size ]] && shape_args+=("${args[i]}" "${args[i + 1]}")
done
for ((i = 0; i + 1 < ${#args[@]}; ++i)); do
    [[ ${args[i],,} == -touches ]] && grep -q '@' "${args[i + 1]}" || continue
    points=$(run_player -frames 5 -random-seed "$seed" -screenshot "$work/shown.png" ${shape_args[@]+"${shape_args[@]}"} | sed -n 's/^GameProbe: touch point //p')
    # A PNG file's width and height: the big-endian words at bytes 16 and 20.
    read -r shown_width shown_height < <(od -An -tu1 -j16 -N8 "$work/shown.png" 2>/dev/null |
        awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
    if [[ ${shown_width:-0} -le 0 || ${shown_height:-0} -le 0 ]]; then
        echo "the run that finds the touch points showed no frame"
        failed=1
    fi
    script=$(awk -v dw="${shown_width:-0}" -v dh="${shown_height:-0}" \
        '$5 > 0 && $6 > 0 { printf "s/@%s\\b/%d %d/g;", $1, $2 * dw / $5 + 0.5, $3 * dh / $6 + 0.5 }' <<< "$points")
    sed -E "$script" "${args[i + 1]}" > "$work/touches.txt"
    if grep -v '^#' "$work/touches.txt" | grep -q '@'; then
        echo "the probe reported no touch point for: $(grep -v '^#' "$work/touches.txt" | grep -o '@[A-Za-z0-9_]*' | sort -u | tr '\n' ' ')"
        failed=1
    fi
    rm -rf "$work/data" "$work/shown.png"
    args[i + 1]=$work/touches.txt
done
session_port=${VORTA_GAME_SERVER_PORT:-1}
# VORTA_GAME_DATA_FOLDER: the checked run's data folder, kept after it, so that runs one after the
# other play one installation (the run that finds the touch points keeps a folder of its own).
data=${VORTA_GAME_DATA_FOLDER:-$work/data}
output=$(run_player -frames "$frames" -random-seed "$seed" "${args[@]}")
status=$?
# VORTA_DOCUMENTS_OUT: a folder that gets the run's documents folder (what the scripts wrote there,
# screenshots included) before the run's data folder goes.
if [[ -n ${VORTA_DOCUMENTS_OUT:-} ]]; then
    mkdir -p "$VORTA_DOCUMENTS_OUT"
    for documents in "$data"/Vorta/Games/*/Documents; do
        [[ -d $documents ]] && cp -R "$documents"/. "$VORTA_DOCUMENTS_OUT"
    done
fi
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
