# Sourced by the player's picture tests. Both functions use the test's $player, $builder, $managed
# and $work; LABEL starts their failure lines ("near 0: " or "").

# build_bundle PROJECT BUNDLE LABEL: builds the content project into the bundle's Data folder
# beside the managed assemblies; a failing data builder ends the test.
build_bundle() {
    local project=$1 bundle=$2 label=$3
    mkdir -p "$bundle/Data/Managed"
    cp "$managed"/*.dll "$bundle/Data/Managed/"
    if ! "$builder" "$project" "$bundle/Data" "$bundle/Data" >"$work/build.txt" 2>&1; then
        cat "$work/build.txt"
        echo "${label}the data builder failed"
        exit 1
    fi
}

# shoot_headless BUNDLE FRAMES SCREENSHOT LABEL [PLAYER ARGUMENTS...]: runs the player on the bundle
# for that many frames with no display and saves the last one; returns 1 when the player fails.
shoot_headless() {
    local bundle=$1 frames=$2 screenshot=$3 label=$4
    shift 4
    if ! env -u DISPLAY -u WAYLAND_DISPLAY "$player" -bundle "$bundle" -frames "$frames" "$@" \
        -screenshot "$screenshot" >"$work/out.txt" 2>&1; then
        cat "$work/out.txt"
        echo "${label}the player failed"
        return 1
    fi
}
