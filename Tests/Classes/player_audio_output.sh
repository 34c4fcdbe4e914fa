#!/bin/bash
# The player's start without a sound device: SDL's ALSA driver over an empty ALSA configuration
# finds none on any machine. Nothing of the sound library reaches the console, and the player says
# in one line of its own that it runs on the no-sound output and why, before level 0 loads. With
# -audio-wav, and with a device (SDL's disk driver), no such line is printed.
#
# usage: player_audio_output.sh PLAYER BUILD_FOLDER
set -uo pipefail
player=$1
bundle=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
declare -A shown
: > "$work/empty-alsa.conf"

show_log() {
    # The log of a run, once.
    if [[ -z ${shown[$1]:-} ]]; then
        cat "$work/$1.log"
        shown[$1]=1
    fi
}

run() {
    # run NAME [VARIABLE=VALUE...] -- [FLAG...]: the player's output in $work/NAME.log
    local name=$1
    shift
    local settings=()
    while [[ $1 != -- ]]; do settings+=("$1"); shift; done
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY "${settings[@]}" "$player" -bundle "$bundle" -batchmode -frames 3 "$@" \
        > "$work/$name.log" 2>&1
    local status=$?
    if [[ $status -ne 0 ]]; then
        show_log "$name"
        echo "$name: the player ended with status $status"
        failed=1
    fi
}

expect_lines() {
    # expect_lines NAME PATTERN COUNT
    local count
    count=$(grep -c -E "$2" "$work/$1.log")
    if [[ $count -ne $3 ]]; then
        show_log "$1"
        echo "$1: $count lines match \"$2\", expected $3"
        failed=1
    fi
}

run no-device SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$work/empty-alsa.conf" --
expect_lines no-device 'ALSA' 0
expect_lines no-device '^Vorta player: audio output: no sound \(no audio device found\)$' 1
expect_lines no-device 'audio output' 1
before_level=$(sed -n '/^Vorta player: level 0 /q;p' "$work/no-device.log")
if ! grep -q '^Vorta player: audio output: ' <<< "$before_level"; then
    show_log no-device
    echo "no-device: the audio output line does not come before level 0 loads"
    failed=1
fi

run wav-file -- -audio-wav "$work/mix.wav"
expect_lines wav-file 'audio output|ALSA' 0

run disk-device SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/disk.raw" -- -paced
expect_lines disk-device 'audio output|ALSA' 0
exit $failed
