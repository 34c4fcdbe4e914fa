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
exec "$BUILD_DIR/Classes/vorta-player" -bundle "$BUILD_DIR" "${extra[@]}" "$@"
