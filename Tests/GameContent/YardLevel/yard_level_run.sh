#!/usr/bin/env bash
# The yard level built by the data builder (yard_level.py writes its declared navigation mesh, the
# terrain mound under one tile, the agents, the obstacle, the camera and the scene) and played by
# the player headless for 600 frames, twice with the same seed: the level's script sends six
# agents to their targets, moves a carving obstacle into the bridge at frame 60 and carries one
# agent over the jump link. yard_level.py checks the first run's log (arrival, spacing, corners
# clear of the obstacle, the carried agent, heights over the mound) and that the second run logs
# the same lines.
# Usage: yard_level_run.sh PLAYER BUILDER CONTENT SHADERS MANAGED_FOLDER
set -uo pipefail
player=$1
builder=$2
content=$3
shaders=$4
managed=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../../Classes/player_bundle.sh"
model="$(dirname "$0")/yard_level.py"

folder="$work/content"
mkdir -p "$folder"
cp "$content/Project.json" "$folder/"
cp -r "$shaders" "$folder/Shaders"
/usr/bin/python3 "$model" write "$folder" || exit 1
build_bundle "$folder/Project.json" "$work/bundle" ""
shoot_headless "$work/bundle" 600 "$work/yard.png" "" -batchmode -random-seed 7 || exit 1
mv "$work/out.txt" "$work/first.txt"
shoot_headless "$work/bundle" 600 "$work/yard2.png" "second run: " -batchmode -random-seed 7 || exit 1
mv "$work/out.txt" "$work/second.txt"
if [[ -n "${VORTA_YARD_SCREENSHOT:-}" ]]; then
    cp "$work/yard.png" "$VORTA_YARD_SCREENSHOT"
fi

failed=0
/usr/bin/python3 "$model" check "$folder" "$work/first.txt" "$work/second.txt" || failed=1
if grep -E '(^|[ :])([Ee]rror|ERROR|[Ff]ailed)([ :.,!]|$)|Exception' "$work/first.txt" "$work/second.txt"; then
    echo "error lines above"
    failed=1
fi
if [[ $failed -ne 0 ]]; then
    echo "--- the first run's output"
    grep -v "YardLevel: frame" "$work/first.txt"
fi
exit $failed
