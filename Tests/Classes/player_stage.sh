#!/usr/bin/env bash
# Runs the player on a bundle prepared for one case and checks its exit status and that its
# last lines are the expected ones. Usage: player_stage.sh PLAYER CASE [BUILT_BUNDLE]
set -uo pipefail
player=$1
case_name=$2
built_bundle=${3:-}
bundle=$(mktemp -d)
trap 'rm -rf "$bundle"' EXIT
# Cases on the built Data folder run there; the others on the prepared one.
run_bundle=$bundle
extra_args=()
environment=(env -u DISPLAY -u WAYLAND_DISPLAY)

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
no-egl)
    # No software rasteriser to be found: EGL cannot start, headless.
    run_bundle=$built_bundle
    environment+=(LIBGL_DRIVERS_PATH=/nonexistent MESA_LOADER_DRIVER_OVERRIDE=nonexistent)
    expected_status=1
    expected_lines=$'   gfx device intialization failed'
    expected_reason='The main display could not be created: '
    ;;
no-window)
    # A display is named that no X server serves.
    run_bundle=$built_bundle
    environment+=(DISPLAY=:65000)
    expected_status=1
    expected_lines=$'   gfx device intialization failed'
    expected_reason='The main display could not be created: SDL could not start its video'
    ;;
no-engine-assembly | garbage-engine-assembly | garbage-game-assembly)
    # The built bundle without its engine assembly, or with one of its assemblies not an
    # assembly at all: the loader says so, and start-up ends naming it.
    cp -r "$built_bundle/Data" "$bundle/Data"
    assembly=VortaEngine.dll
    [[ $case_name == garbage-game-assembly ]] && assembly=Assembly-CSharp.dll
    if [[ $case_name == no-engine-assembly ]]; then
        rm "$bundle/Data/Managed/$assembly"
    else
        printf 'MZ not an assembly' > "$bundle/Data/Managed/$assembly"
    fi
    expected_status=1
    expected_lines="   script assembly \"Managed/$assembly\" could not be loaded"
    expected_reason="Loading script assembly \"Managed/$assembly\" failed!"
    ;;
bad-touches)
    printf '0 0 began 10 10\n1 0 hovered 10 10\n' > "$bundle/touches.txt"
    run_bundle=$built_bundle
    extra_args=(-touches "$bundle/touches.txt")
    expected_status=1
    expected_lines="Touch replay $bundle/touches.txt:2: phase \"hovered\" is not one of began, moved, stationary, ended, canceled"
    ;;
*)
    echo "unknown case $case_name"
    exit 2
    ;;
esac

# The stage lines go to standard output; the managed runtime and the sanitizers write to
# standard error, which is shown. A failing stage ends the process with the same status a
# sanitizer report gives, so the report itself is what tells them apart.
errors=$(mktemp)
output=$("${environment[@]}" "$player" -bundle "$run_bundle" -frames 3 "${extra_args[@]}" 2>"$errors")
status=$?
echo "$output"
cat "$errors"
sanitizer_report=$(grep -E -m 1 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$errors")
rm -f "$errors"
if [[ $status -ne $expected_status ]]; then
    echo "exit status $status, expected $expected_status"
    exit 1
fi
if [[ -n $sanitizer_report ]]; then
    echo "the sanitizers reported: $sanitizer_report"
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
if [[ -n ${expected_reason:-} ]] && ! grep -q -F -- "$expected_reason" <<< "$output"; then
    echo "no line saying why: $expected_reason"
    exit 1
fi
