#!/usr/bin/env bash
# Runs the player on the lifecycle bundle, whose script stores its frame count in the
# preferences every frame without saving them (only the host's write at the end of the run keeps
# it), headless and in a window on an Xvfb this script starts itself, and checks how runs end:
# - SIGTERM, SIGINT and SIGHUP end every mode as a closed window does: the termination told
#   once, the scripts' quit message, the preferences written (the next run reads the last
#   frame's count), exit status 0. The player starts with the default dispositions of the
#   three signals (a background job of a script would have SIGINT ignored);
# - a signal the player was started with ignored stays ignored;
# - a closed window tells the termination once, and -screenshot without -frames writes the last
#   frame shown before the close;
# - a screenshot a script asks for on a first run (no documents folder yet) is written, and one
#   that cannot be written is a logged error, the run going on;
# - an exception nobody catches on a worker thread is logged with its stack, ends only its
#   thread, and the run ends with exit status 0; one in a thread-pool work item does not end the
#   run either.
# The runs keep their preferences, documents and caches under a temporary home.
# Usage: player_lifecycle.sh PLAYER BUNDLE
set -uo pipefail
player=$1
bundle=$2
work=$(mktemp -d)
xvfb_pid=
player_pid=
cleanup() {
    [[ -n $player_pid ]] && kill -KILL "$player_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_CACHE_HOME=$work/cache
unset WAYLAND_DISPLAY LIFECYCLE_PROBE_QUIT_AFTER LIFECYCLE_PROBE_WORKER LIFECYCLE_PROBE_SCREENSHOT LIFECYCLE_PROBE_SUPERSIZE LIFECYCLE_PROBE_SECOND
failed=0
fail() {
    echo "$*"
    failed=1
}

source "$(dirname "$0")/xvfb.sh"
start_xvfb "$work" || exit 1

# start NAME MODE [ENV-OPTIONS...] -- [PLAYER-ARGS...]: starts the player in the background with
# the default dispositions of the three signals (env options may change that), output to
# $work/NAME.txt; headless runs are paced, so that they last until they are ended.
start() {
    local name=$1 mode=$2
    shift 2
    local options=()
    while [[ $1 != -- ]]; do
        options+=("$1")
        shift
    done
    shift
    local display=(-u DISPLAY)
    local mode_args=(-paced -frames 100000)
    if [[ $mode == windowed ]]; then
        display=(DISPLAY="$x_display")
        mode_args=()
    fi
    env --default-signal=TERM,INT,HUP "${options[@]}" "${display[@]}" "$player" -bundle "$bundle" "${mode_args[@]}" "$@" \
        >"$work/$name.txt" 2>&1 &
    player_pid=$!
}

# wait_for NAME LINE: true once the run's output holds the line (up to about 30 seconds).
wait_for() {
    for _ in $(seq 1 300); do
        grep -q -x -F -- "$2" "$work/$1.txt" && return 0
        kill -0 "$player_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# finish NAME: waits up to about 20 seconds for the run to end, kills it when it does not; sets
# status (the exit status, or "none").
finish() {
    for _ in $(seq 1 200); do
        kill -0 "$player_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$player_pid" 2>/dev/null; then
        kill -KILL "$player_pid"
        wait "$player_pid" 2>/dev/null
        status=none
    else
        wait "$player_pid"
        status=$?
    fi
    player_pid=
}

# count NAME LINE: how many lines of the run's output are the line.
count() {
    grep -c -x -F -- "$2" "$work/$1.txt"
}

# check_ended NAME: the run ended with status 0, told its termination and the scripts' quit once,
# and the next run reads the last frame's count from the preferences.
check_ended() {
    local name=$1
    if [[ $status != 0 ]]; then
        cat "$work/$name.txt"
        fail "$name: exit status $status, expected 0"
    fi
    local line
    for line in "-> applicationWillTerminate()" "LifecycleProbe: application quit"; do
        [[ $(count "$name" "$line") == 1 ]] || fail "$name: '$line' $(count "$name" "$line") times, expected once"
    done
    # The script's frames: the two start-up frames and the ticks the player counts.
    local ticks frames
    ticks=$(sed -n -E 's/^Vorta player: ([0-9]+) frames (headless|windowed)$/\1/p' "$work/$name.txt")
    frames=$(env -u DISPLAY LIFECYCLE_PROBE_QUIT_AFTER=1 "$player" -bundle "$bundle" -frames 5 2>&1 |
        sed -n -E "s/^LifecycleProbe: previous run's frames ([0-9]+)$/\1/p")
    echo "$name: $ticks ticks; the next run read $frames frames from the preferences"
    if [[ -z $ticks || $frames != $((ticks + 2)) ]]; then
        fail "$name: expected the ticks and the 2 start-up frames in the preferences"
    fi
}

for mode in headless windowed; do
    for signal in TERM INT HUP; do
        name=$mode-$signal
        export XDG_DATA_HOME=$work/data-$name
        start "$name" "$mode" --
        if ! wait_for "$name" "LifecycleProbe: running"; then
            cat "$work/$name.txt"
            fail "$name: the run did not start"
            finish "$name"
            continue
        fi
        sleep 0.5
        kill -s "$signal" "$player_pid"
        finish "$name"
        echo "--- $name: status $status"
        [[ $(count "$name" "Vorta player: SIG$signal received, ending the run") == 1 ]] ||
            fail "$name: no line telling SIG$signal ended the run"
        check_ended "$name"
    done
done

# SIGHUP inherited as ignored (as under nohup): still running after it, then ended by SIGTERM.
export XDG_DATA_HOME=$work/data-ignored
start ignored headless --ignore-signal=HUP --
if wait_for ignored "LifecycleProbe: running"; then
    kill -s HUP "$player_pid"
    sleep 1
    kill -0 "$player_pid" 2>/dev/null || fail "ignored: SIGHUP ended a player started with it ignored"
    kill -s TERM "$player_pid"
else
    fail "ignored: the run did not start"
fi
finish ignored
echo "--- ignored: status $status"
[[ $(count ignored "Vorta player: SIGHUP received, ending the run") == 0 ]] || fail "ignored: SIGHUP was heard"
check_ended ignored

# The window closed as a desktop closes it (WM_DELETE_WINDOW), with -screenshot and no -frames:
# the termination is told once and the last frame shown, the clear colour, is written.
export XDG_DATA_HOME=$work/data-closed
start closed windowed -- -clear-color 10,200,30 -screenshot "$work/closed.png"
window=
if wait_for closed "LifecycleProbe: running"; then
    window=$(DISPLAY=$x_display xwininfo -root -tree 2>/dev/null | awk '/"Vorta"/ { print $1; exit }')
fi
if [[ -z $window ]]; then
    fail "closed: no window named Vorta"
    kill -s KILL "$player_pid"
else
    sleep 0.5
    DISPLAY=$x_display /usr/bin/python3 - "$window" <<'PYTHON' || fail "closed: the close request could not be sent"
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no X display")
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = int(sys.argv[1], 0)
event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
if not x11.XSendEvent(display, event.xclient.window, 0, 0, ctypes.byref(event)):
    sys.exit("XSendEvent failed")
x11.XFlush(display)
x11.XCloseDisplay(display)
PYTHON
fi
finish closed
echo "--- closed: status $status"
check_ended closed
/usr/bin/python3 - "$work/closed.png" <<'PYTHON' || fail "closed: the last frame shown was not written"
import png, sys
width, height, rows, _ = png.Reader(filename=sys.argv[1]).asRGBA8()
colours = {tuple(row[x:x + 3]) for row in rows for x in range(0, width * 4, 4)}
if (width, height) != (480, 320) or colours != {(10, 200, 30)}:
    sys.exit("the screenshot is %d x %d with colours %s" % (width, height, sorted(colours)[:4]))
PYTHON

# A script's screenshot on a first run: the documents folder is made for it.
export XDG_DATA_HOME=$work/data-first
output=$(env -u DISPLAY LIFECYCLE_PROBE_SCREENSHOT=first.png LIFECYCLE_PROBE_QUIT_AFTER=5 "$player" -bundle "$bundle" -frames 20 2>&1)
status=$?
echo "--- first-run screenshot: status $status"
shot=$(find "$XDG_DATA_HOME" -name first.png -type f)
# png_size FILE: "WIDTH HEIGHT" of an RGB PNG without alpha (pypng); fails for any other file.
png_size() {
    /usr/bin/python3 -c 'import png, sys
w, h, rows, info = png.Reader(filename=sys.argv[1]).read()
list(rows)
assert info["planes"] == 3 and not info["alpha"], info
print(w, h)' "$1"
}
if [[ $status != 0 || -z $shot ]] || ! plain_size=$(png_size "$shot"); then
    echo "$output"
    fail "first-run screenshot: status $status, expected 0 and an RGB first.png in the documents folder"
fi
# Super size 2, and a second request in the same frame: one file, the second name, twice the size.
read -r plain_width plain_height <<< "$plain_size"
output=$(env -u DISPLAY LIFECYCLE_PROBE_SCREENSHOT=dropped.png LIFECYCLE_PROBE_SECOND=double.png LIFECYCLE_PROBE_SUPERSIZE=2 \
    LIFECYCLE_PROBE_QUIT_AFTER=5 "$player" -bundle "$bundle" -frames 20 2>&1)
status=$?
echo "--- super-sized screenshot: status $status"
double=$(find "$XDG_DATA_HOME" -name double.png -type f)
dropped=$(find "$XDG_DATA_HOME" -name dropped.png -type f)
if [[ $status != 0 || -z $double || -n $dropped ]] || [[ $(png_size "$double") != "$((plain_width * 2)) $((plain_height * 2))" ]]; then
    echo "$output"
    fail "super-sized screenshot: status $status, expected only double.png at $((plain_width * 2)) x $((plain_height * 2))"
fi
# No folder can be made where a file stands: logged, and the run goes on to its quit.
printf 'not a folder' > "$work/data-file"
export XDG_DATA_HOME=$work/data-file
output=$(env -u DISPLAY LIFECYCLE_PROBE_SCREENSHOT=blocked.png LIFECYCLE_PROBE_QUIT_AFTER=5 "$player" -bundle "$bundle" -frames 20 2>&1)
status=$?
echo "--- blocked screenshot: status $status"
if [[ $status != 0 ]] || ! grep -q -F 'blocked.png' <<< "$output" ||
    ! grep -q -x -F "LifecycleProbe: quitting after 5 frames" <<< "$output"; then
    echo "$output"
    fail "blocked screenshot: expected the error logged, the run to go on and exit status 0 (was $status)"
fi

# An exception nobody catches on a thread a script started: logged with its stack, and the main
# thread goes on to its quit. On a work item of the thread pool the runtime's legacy policy
# tells nobody (no line), and the run goes on to its quit as well.
for worker in thread pool; do
    export XDG_DATA_HOME=$work/data-$worker
    output=$(env -u DISPLAY LIFECYCLE_PROBE_WORKER=$worker "$player" -bundle "$bundle" -paced -frames 300 2>&1)
    status=$?
    echo "--- $worker exception: status $status"
    expected=("LifecycleProbe: worker ended, the main thread goes on" "LifecycleProbe: application quit")
    if [[ $worker == thread ]]; then
        expected=("Unhandled exception on a worker thread: InvalidOperationException: thrown on a worker thread"
            "  at LifecycleProbe.ThrowOnWorker () " "${expected[@]}")
    fi
    position=0
    for line in "${expected[@]}"; do
        found=$(tail -n +"$((position + 1))" <<< "$output" | grep -n -F -m1 -- "$line" | cut -d: -f1)
        if [[ -z $found ]]; then
            fail "$worker exception: missing (or out of order): $line"
            continue
        fi
        position=$((position + found))
    done
    if [[ $status != 0 ]]; then
        echo "$output"
        fail "$worker exception: exit status $status, expected 0"
    fi
done
exit $failed
