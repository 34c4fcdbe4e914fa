#!/usr/bin/env bash
# A forest built by the data builder (forest_level.py writes its terrain, grass and stone detail
# layers, 3,000 trees of two prototypes, a wind zone, a light and a camera on a path) and played
# by the player headless four times, each run ending at another place of the camera's path: twice
# near a tree, half a second apart (the tree drawn as its mesh, grass and stones before the camera,
# the grass moved by its waves), once looking over trees in the mesh, cross-fade and billboard
# bands (the cross-faded ones flattened), and once far above the forest (billboards of the
# imposter pictures where the trees are).
# Usage: forest_level_run.sh PLAYER BUILDER CONTENT SHADERS MANAGED_FOLDER
set -uo pipefail
player=$1
builder=$2
content=$3
shaders=$4
managed=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../../Classes/player_bundle.sh"
model="$(dirname "$0")/forest_level.py"

folder="$work/content"
mkdir -p "$folder"
cp "$content/Project.json" "$folder/"
cp -r "$shaders" "$folder/Shaders"
/usr/bin/python3 "$model" write "$folder" || exit 1
build_bundle "$folder/Project.json" "$work/bundle" ""
shots=()
for shot in $(/usr/bin/python3 "$model" shots); do
    name=${shot%%:*}
    frames=${shot##*:}
    shoot_headless "$work/bundle" "$frames" "$work/$name.png" "$name: " -batchmode -screen-size 320x240 || exit 1
    cp "$work/out.txt" "$work/$name.txt"
    shots+=("$work/$name.png")
done

failed=0
/usr/bin/python3 "$model" check "$folder" "${shots[@]}" || failed=1
for name in near nearLater mid far; do
    if grep -E '(^|[ :])([Ee]rror|ERROR|[Ff]ailed)([ :.,!]|$)|Exception|Unable to find shaders' "$work/$name.txt"; then
        echo "$name: error lines above"
        failed=1
    fi
done
if [[ -n "${FOREST_LEVEL_KEEP:-}" ]]; then
    mkdir -p "$FOREST_LEVEL_KEEP" && cp "$work"/*.png "$work"/*.txt "$FOREST_LEVEL_KEEP/"
fi
if [[ $failed -ne 0 ]]; then
    echo "--- the player's output (far)"
    cat "$work/far.txt"
fi
exit $failed
