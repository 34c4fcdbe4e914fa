#!/usr/bin/env bash
# seat_picture.py's checks in a window: on an Xvfb this script starts and stops itself.
# Usage: seat_picture_window.sh PLAYER BUNDLE
set -uo pipefail
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n $xvfb_pid ]] && stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../Classes/xvfb.sh"
start_xvfb "$work" || exit 1
DISPLAY=$x_display /usr/bin/python3 "$here/seat_picture.py" "$1" "$2" window
