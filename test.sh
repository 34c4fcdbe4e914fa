#!/usr/bin/env bash
# Installs the dependencies, configures, builds and runs every test.
# Exit status is the tests'. Extra arguments go to ctest (for example -R Log).
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps

# The compiler cache keeps the objects of sources compiled with a precompiled header (the engine's
# libraries and the test programs use them) only when it may be sloppy about the header's macros
# and the time macros; without that it compiles each of them again in every fresh checkout. No
# source here reads __DATE__, __TIME__ or __TIMESTAMP__. What the cache's own settings are sloppy
# about stays.
if command -v ccache >/dev/null 2>&1; then
  sloppiness=$(ccache --get-config sloppiness 2>/dev/null || true)
  export CCACHE_SLOPPINESS="${sloppiness:+$sloppiness,}pch_defines,time_macros"
fi

BUILD_DIR=${VORTA_BUILD_DIR:-build}
JOBS=${VORTA_JOBS:-$(nproc)}

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${VORTA_CMAKE_ARGS:-}
cmake --build "$BUILD_DIR" -j "$JOBS"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 300 "$@"
