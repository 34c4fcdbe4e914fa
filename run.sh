#!/usr/bin/env bash
# Installs the dependencies, builds the player and the game's bundle (Content/Game.json), starts the
# test game server for the session and plays the game from its front end.
set -euo pipefail
cd "$(dirname "$0")"

BUILD_DIR=${VORTA_BUILD_DIR:-build}
# VORTA_RUN_BUILT=1 plays what $BUILD_DIR holds already (the player and Game/Data), as the tests do.
if [[ ${VORTA_RUN_BUILT:-0} != 1 ]]; then
    scripts/install-deps
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${VORTA_CMAKE_ARGS:-}
    cmake --build "$BUILD_DIR" -j "$(nproc)" --target vorta-player vorta-game-data
fi
bundle=$BUILD_DIR/Game
# Without a display the player runs headless and its last frame is written to a PNG file.
extra=()
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    extra=(-screenshot "$BUILD_DIR/last-frame.png")
fi
# The test game server on loopback for the session (Tools/TestServer), its events in
# $BUILD_DIR/game-server.log (or VORTA_SERVER_LOG); the game's "ServerHost" and "ServerPort"
# preferences are set to it, and it is stopped by its PID when the player ends or on an interrupt.
# Its users (ids, names, scores, the day each was last given the daily reward) are kept in
# $BUILD_DIR/game-server-state.json (or VORTA_SERVER_STATE) from run to run, as the game keeps its
# profile: a server that forgot them would give the reward again at every start of the same day.
# VORTA_SERVER_PORT picks another port (the design's default, 9876, otherwise); VORTA_SERVER=0
# starts no server.
design=Content/Design/GameDesign.json
# The preference keys and the default port are the design file's.
read -r host_key port_key default_port < <(python3 -c 'import json, sys
s = json.load(open(sys.argv[1]))["session"]
print(s["serverHostKey"]["value"], s["serverPortKey"]["value"], s["serverPortDefault"]["value"])' "$design")
port=${VORTA_SERVER_PORT:-$default_port}
server_log=${VORTA_SERVER_LOG:-$BUILD_DIR/game-server.log}
server_state=${VORTA_SERVER_STATE:-$BUILD_DIR/game-server-state.json}
server_pid=
stop_server() {
    if [[ -n $server_pid ]]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
        echo "run.sh: the test server (PID $server_pid) is stopped" >&2
        server_pid=
    fi
}
# Without the test server the game still connects where its preferences point (they are the
# player's, and a server of one's own is set with scripts/game-preference), so run.sh says where.
unserved="the game connects to the server its $host_key and $port_key preferences name (as stored, 127.0.0.1:$default_port when unset)"
if [[ ${VORTA_SERVER:-1} == 0 ]]; then
    echo "run.sh: VORTA_SERVER=0: no test server is started; $unserved" >&2
elif ! [[ $port =~ ^[0-9]+$ ]] || ((port < 1 || port > 65535)); then
    echo "run.sh: VORTA_SERVER_PORT=$port is no TCP port; no test server is started; $unserved" >&2
elif ! python3 -c "import socket, sys; s = socket.socket(); s.bind(('127.0.0.1', int(sys.argv[1])))" "$port" 2>/dev/null; then
    echo "run.sh: port $port on 127.0.0.1 is taken; no test server is started; $unserved" >&2
else
    trap stop_server EXIT
    trap 'stop_server; exit 130' INT
    trap 'stop_server; exit 143' TERM
    # In a session of its own, so that Ctrl-C reaches the player, whose logout then finds the server
    # still there, and not the server, which the trap stops after it.
    setsid python3 Tools/TestServer/game_server.py --host 127.0.0.1 --port "$port" --ids "$design" \
        --state "$server_state" >"$server_log" 2>&1 </dev/null &
    server_pid=$!
    scripts/game-preference "$design" "$host_key" string 127.0.0.1
    scripts/game-preference "$design" "$port_key" int "$port"
    echo "run.sh: the test server (PID $server_pid) serves 127.0.0.1:$port, its events in $server_log, its users in $server_state" >&2
fi
status=0
"$BUILD_DIR/Classes/vorta-player" -bundle "$bundle" "${extra[@]}" "$@" || status=$?
stop_server
exit "$status"
