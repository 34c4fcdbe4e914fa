#!/usr/bin/env bash
# Installs the dependencies, configures, builds and runs every test.
# Exit status is the tests'. Extra arguments go to ctest (for example -R Log).
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps

BUILD_DIR=${VORTA_BUILD_DIR:-build}
JOBS=${VORTA_JOBS:-$(nproc)}

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${VORTA_CMAKE_ARGS:-}
cmake --build "$BUILD_DIR" -j "$JOBS"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 300 "$@"
