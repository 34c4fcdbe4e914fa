#!/usr/bin/env bash
# Installs the dependencies, builds the player and its Data folder (from Content/), starts the player.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps

BUILD_DIR=${VORTA_BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${VORTA_CMAKE_ARGS:-}
cmake --build "$BUILD_DIR" -j "$(nproc)" --target vorta-player vorta-data
exec "$BUILD_DIR/Classes/vorta-player" -bundle "$BUILD_DIR" "$@"
