#!/usr/bin/env bash
# Installs the dependencies, builds the player and its Data folder (from Content/), starts the player.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps

BUILD_DIR=${VORTA_BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${VORTA_CMAKE_ARGS:-}
cmake --build "$BUILD_DIR" -j "$(nproc)" --target vorta-player vorta-data
# Without a display the player runs headless and its last frame is written to a PNG file.
extra=()
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    extra=(-screenshot "$BUILD_DIR/last-frame.png")
fi
# The test game server on loopback for the session (Tools/TestServer), its events in
# $BUILD_DIR/game-server.log; it is stopped by its PID when the player ends or on an interrupt.
# VORTA_SERVER_PORT picks another port (the game connects to its "ServerPort" preference, 9876
# when unset); VORTA_SERVER=0 plays offline.
port=${VORTA_SERVER_PORT:-9876}
server_pid=
stop_server() {
    if [[ -n $server_pid ]]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
        server_pid=
    fi
}
if [[ ${VORTA_SERVER:-1} == 0 ]]; then
    echo "run.sh: VORTA_SERVER=0: the game plays offline" >&2
elif ! python3 -c "import socket, sys; s = socket.socket(); s.bind(('127.0.0.1', int(sys.argv[1])))" "$port" 2>/dev/null; then
    echo "run.sh: port $port on 127.0.0.1 is taken or no port; the game plays without the test server" >&2
else
    python3 Tools/TestServer/game_server.py --host 127.0.0.1 --port "$port" >"$BUILD_DIR/game-server.log" 2>&1 </dev/null &
    server_pid=$!
    trap stop_server EXIT
    trap 'stop_server; exit 130' INT
    trap 'stop_server; exit 143' TERM
fi
status=0
"$BUILD_DIR/Classes/vorta-player" -bundle "$BUILD_DIR" "${extra[@]}" "$@" || status=$?
stop_server
exit "$status"
