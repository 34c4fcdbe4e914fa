# Sourced by the player tests that need a display: start_xvfb WORK starts an Xvfb of the
# caller's own (it picks a free display number), sets xvfb_pid and x_display (":N") and returns
# once a client can ask the server about itself; false, with the server's log, when it does
# not start. The caller stops it (kill "$xvfb_pid").
start_xvfb() {
    local work=$1 number
    mkfifo "$work/displayfd"
    Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/displayfd" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    if ! read -r -t 10 number < "$work/displayfd"; then
        echo "Xvfb did not start"
        cat "$work/xvfb.log"
        return 1
    fi
    x_display=":$number"
    for _ in $(seq 1 100); do
        DISPLAY=$x_display xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 0
}
