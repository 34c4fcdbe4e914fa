#!/usr/bin/env bash
# Runs the player headless on the host tests' bundle, whose scripts report what the host gives
# them, and checks their reports: the platform code, the random sequence (fixed by a flag, else
# different in each run), preferences that survive into the next run
# under their keys as given, the store channel's login ("start") and logout ("GameQuit"), or
# none when the service fails or never answers, a script quit (exit status 0 after the frame is
# shown; the first frame is never shown), mouse button 0 pressed and released by a touch
# played back from a file, and the on-screen keyboard typed into from a keyboard script (a bad
# script stops the run with its line), and a camera that sees the display's size in Awake, Start
# and the first Update. Usage: player_host_bundle.sh PLAYER BUNDLE
set -uo pipefail
player=$1
bundle=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data
unset DISPLAY WAYLAND_DISPLAY
failed=0
source "$(dirname "$0")/lines_in_order.sh"

# run NAME EXPECTED-LINES UNEXPECTED-LINES ARGS...: lines are '|'-separated, expected ones in order.
run() {
    local name=$1 expected=$2 unexpected=$3
    shift 3
    local output status
    output=$("$player" -bundle "$bundle" -frames 100 "$@" 2>&1)
    status=$?
    echo "--- $name"
    grep -E '^(HostProbe|Vorta player):' <<< "$output"
    if [[ $status -ne 0 ]]; then
        echo "$name: exit status $status, expected 0"
        echo "$output"
        failed=1
    fi
    expect_lines_in_order "$name" "$output" "$expected"
    local line
    if [[ -n $unexpected ]]; then
        IFS='|' read -r -a lines <<< "$unexpected"
        for line in "${lines[@]}"; do
            if grep -q -x -F -- "$line" <<< "$output"; then
                echo "$name: unexpected: $line"
                failed=1
            fi
        done
    fi
}

run first-run "HostProbe: platform 8|HostProbe: displays 1 main 480x320 rendering 480x320|HostProbe: resource Marker transform True probes 2 texture False|HostProbe: run 1 key@1=at sign key_1=none|HostProbe: start received|HostProbe: GameQuit received|HostProbe: quitting after 40 frames|Vorta player: 38 frames headless|Vorta player: 39 frames shown" ""
run second-run "HostProbe: run 2 key@1=at sign key_1=none|HostProbe: start received" ""
for behaviour in fail never; do
    export XDG_DATA_HOME=$work/data-$behaviour
    run "login-$behaviour" "HostProbe: run 1 key@1=at sign key_1=none|HostProbe: quitting after 40 frames" "HostProbe: start received|HostProbe: GameQuit received" -store-login "$behaviour"
done

# A finger down at tick 5 and up at tick 9 (the scripts' frames 8 and 12: two frames come
# before the display link's first tick).
export XDG_DATA_HOME=$work/data-touches
# Then two taps close in time and place: the second is counted as one, the third given by the file.
printf '# frame id phase x y [taps]\n5 0 began 100 100\n7 0 moved 110 100\n9 0 ended 110 100\n12 0 began 112 100\n13 0 ended 112 100\n15 1 began 300 50 3\n16 1 ended 300 50\n' > "$work/touches.txt"
# The display is 480 x 320 pixels and so is the view: y counts up from the bottom.
run touches "HostProbe: frame 8 touch 0 Began at 100,220 taps 1|HostProbe: frame 8 mouse button 0 down|HostProbe: frame 9 touch 0 Stationary at 100,220 taps 1|HostProbe: frame 10 touch 0 Moved at 110,220 taps 1|HostProbe: frame 12 touch 0 Ended at 110,220 taps 1|HostProbe: frame 12 mouse button 0 up|HostProbe: frame 15 touch 0 Began at 112,220 taps 2|HostProbe: frame 18 touch 0 Began at 300,270 taps 3" "HostProbe: frame 13 touch 0 Ended at 110,220 taps 1" -touches "$work/touches.txt"
# The keyboard opened at the scripts' first frame; ticks 3 to 6 are its frames 6 to 9.
export XDG_DATA_HOME=$work/data-keyboard
printf '# frame action\n3 type  fish\n4 backspace\n6 done\n' > "$work/keys.txt"
run keyboard-done "HostProbe: frame 9 keyboard done: Nemo fis" "" -keyboard "$work/keys.txt"
printf '3 type  fish\n6 cancel\n' > "$work/cancel.txt"
run keyboard-cancel "HostProbe: frame 9 keyboard done: Nemo (cancelled)" "" -keyboard "$work/cancel.txt"
# refused NAME SCRIPT-TEXT LINE: the run stops with exit status 1 and the script's line.
refused() {
    local name=$1 script=$work/$1.txt line=$3 output status
    printf "$2" > "$script"
    output=$("$player" -bundle "$bundle" -frames 10 -keyboard "$script" 2>&1)
    status=$?
    if [[ $status -ne 1 ]] || ! grep -q -x -F "Keyboard script $script:$line" <<< "$output"; then
        echo "$name: exit status $status, expected 1 with the script's line"
        echo "$output"
        failed=1
    fi
}
refused bad-keyboard '3 type ok\n2 done\n' "2: frame 2 comes after frame 3"
# Text that is not UTF-8 is refused like any other bad line.
refused keyboard-not-utf8 '3 type ok\n4 type caf\xc3\n' "2: text is not valid UTF-8"
# The scripts' random sequence: fixed by -random-seed (the model's first draw from seed 0),
# otherwise seeded from entropy, so that two runs differ.
export XDG_DATA_HOME=$work/data-random
run seeded "HostProbe: random -246758122" "" -random-seed 0
first=$("$player" -bundle "$bundle" -frames 50 2>&1 | grep -m1 '^HostProbe: random ')
second=$("$player" -bundle "$bundle" -frames 50 2>&1 | grep -m1 '^HostProbe: random ')
if [[ -z $first || $first == "$second" ]]; then
    echo "unseeded runs: '$first' and '$second' should be two different draws"
    failed=1
fi
# Cameras see the display's size from before the level's objects awake: in Awake, Start and the
# first Update alike (an orthographic camera of size 5 at z = -10).
export XDG_DATA_HOME=$work/data-cameras
camera_line="screen 480x320 camera 480x320 aspect 1.5 corner 7.5,5"
run cameras "CameraProbe: awake $camera_line|CameraProbe: start $camera_line|CameraProbe: update 1 $camera_line" ""
exit $failed
