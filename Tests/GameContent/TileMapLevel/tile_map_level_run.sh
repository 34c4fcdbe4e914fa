#!/usr/bin/env bash
# A level built by the data builder from tile_map_level.py's scene (a rectangular and a staggered
# tile map, two layers, a prefab tile, a 2-D atlas; a static batch with a label; a repeating sprite
# with a fitted box; attach points on an animated gun; an atlas source of defaults), played by the
# player headless. The probe's lines tell what the maps built and where rays meet their colliders;
# the screenshot shows every tile cell in its colour.
# Usage: tile_map_level_run.sh PLAYER BUILDER CONTENT MANAGED_FOLDER EXPECTED
set -uo pipefail
player=$1
builder=$2
content=$3
managed=$4
expected=$5
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$here/../../Classes/player_bundle.sh"
source "$here/../../Classes/lines_in_order.sh"

folder="$work/content"
mkdir -p "$folder"
sed 's|"levels": \[[^]]*\]|"levels": ["Scenes/Tiles.json"]|' "$here/../UISamples/Project.json" > "$folder/Project.json"
cp -r "$content/Shaders" "$folder/Shaders"
/usr/bin/python3 "$here/tile_map_level.py" make "$folder" || exit 1
bundle="$work/bundle"
build_bundle "$folder/Project.json" "$bundle" ""
shoot_headless "$bundle" 30 "$work/tiles.png" "" || exit 1

failed=0
output=$(cat "$work/out.txt")
expect_lines_in_order tile-map-level "$output" "$expected" || failed=1
if grep -E '(^|[ :])([Ee]rror|ERROR|[Ff]ailed)([ :.,!]|$)|Exception' <<< "$output"; then
    echo "error lines above"
    failed=1
fi
/usr/bin/python3 "$here/tile_map_level.py" check "$work/tiles.png" || failed=1
# VORTA_SCREENSHOT_OUT: a file that gets the screenshot, to look at.
if [[ -n ${VORTA_SCREENSHOT_OUT:-} ]]; then
    cp "$work/tiles.png" "$VORTA_SCREENSHOT_OUT"
fi
if [[ $failed -ne 0 || -n ${VORTA_SHOW_OUTPUT:-} ]]; then
    echo "--- the player's output"
    grep -v '^ *$' "$work/out.txt"
fi
exit $failed
