#!/usr/bin/env bash
# Two neighbouring terrains built by the data builder (terrain_level.py writes their heights,
# splat layers, a capsule-prefab tree, the light, the camera and the scene) and played by the
# player headless for 120 frames: the level's script drops spheres onto the terrains and one onto
# the tree and logs where they rest. Each must rest at the height of the surface under it,
# interpolated on its cell's triangle, plus its radius (the tree's on top of its capsule), and the
# last frame must show each splat layer's colour where its weight is full, the tree's mesh, and no
# background along the seam between the terrains.
# Usage: terrain_level_run.sh PLAYER BUILDER CONTENT SHADERS MANAGED_FOLDER
set -uo pipefail
player=$1
builder=$2
content=$3
shaders=$4
managed=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../../Classes/player_bundle.sh"
model="$(dirname "$0")/terrain_level.py"

folder="$work/content"
mkdir -p "$folder"
cp "$content/Project.json" "$folder/"
cp -r "$shaders" "$folder/Shaders"
/usr/bin/python3 "$model" write "$folder" || exit 1
build_bundle "$folder/Project.json" "$work/bundle" ""
shoot_headless "$work/bundle" 120 "$work/terrain.png" "" -batchmode || exit 1

failed=0
/usr/bin/python3 "$model" check "$folder" "$work/out.txt" "$work/terrain.png" || failed=1
if grep -E '(^|[ :])([Ee]rror|ERROR|[Ff]ailed)([ :.,!]|$)|Exception' "$work/out.txt"; then
    echo "error lines above"
    failed=1
fi
if [[ $failed -ne 0 ]]; then
    echo "--- the player's output"
    cat "$work/out.txt"
fi
exit $failed
