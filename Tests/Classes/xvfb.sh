# Sourced by the player tests that need a display: start_xvfb WORK starts an Xvfb of the
# caller's own (it picks a free display number), sets xvfb_pid and x_display (":N") and returns
# once a client can ask the server about itself. The server listens on the abstract socket only
# (no /tmp/.X11-unix file a server of another network namespace sharing /tmp could replace or
# remove), and it is stopped when the calling shell dies, even by a signal no trap sees. Other
# programs start and stop servers on the same machine: a server that never answers is stopped
# and another started, three times at the most; false, with the last server's log, when none
# answers. The caller stops the server (stop_xvfb). The server never resets: one that
# resets when its last client leaves (this script's own check, the tests' xwininfo and xwd polls)
# drops every connection still being set up, so a player opening its display then finds none.
start_xvfb() {
    local work=$1 number attempt
    for attempt in 1 2 3; do
        rm -f "$work/displayfd"
        mkfifo "$work/displayfd"
        setpriv --pdeathsig TERM Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -nolisten unix -noreset 3>"$work/displayfd" 2>"$work/xvfb.log" &
        xvfb_pid=$!
        if read -r -t 10 number < "$work/displayfd"; then
            x_display=":$number"
            for _ in $(seq 1 50); do
                DISPLAY=$x_display xdpyinfo >/dev/null 2>&1 && return 0
                sleep 0.1
            done
        fi
        stop_xvfb
    done
    echo "no Xvfb answered"
    cat "$work/xvfb.log"
    return 1
}

# Stops the server start_xvfb started. A server told to end just before it goes back to waiting
# sees the signal only when it next wakes up (minutes on, when idle): it is told again until it
# has ended.
stop_xvfb() {
    [[ -n $xvfb_pid ]] || return 0
    local tick=0
    while [[ -e /proc/$xvfb_pid && $(awk '{ print $3 }' "/proc/$xvfb_pid/stat" 2>/dev/null) != Z ]]; do
        (( tick++ % 5 == 0 )) && kill "$xvfb_pid" 2>/dev/null
        sleep 0.1
    done
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
}
