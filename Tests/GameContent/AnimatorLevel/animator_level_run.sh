#!/usr/bin/env bash
# Two levels built by the data builder (animator_level.py writes them) and played by the player
# headless. The hero level (a humanoid rig with its avatar, the "Hero" controller and a script that
# ramps "Speed", raises "Jump" and reaches with the left hand in the IK pass) runs once for 1 frame
# and once for 240: every frame's logged state, times and transition progress must be those of the
# model's run of the state machine on the same inputs, the hand must end on its target within 1e-3,
# and the second screenshot must show the body moved by the distance the hero logs. The flash
# level (a sprite renderer whose one-state animator plays a sprite and tint clip) runs for 15 and
# 45 frames: each screenshot shows the sprite and tint the clip gives at its last frame's time.
# Usage: animator_level_run.sh PLAYER BUILDER SHADERS MANAGED_FOLDER
set -uo pipefail
player=$1
builder=$2
shaders=$3
managed=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../../Classes/player_bundle.sh"
model="$(dirname "$0")/animator_level.py"

failed=0
for level in hero flash; do
    mkdir -p "$work/$level/Shaders"
    cp "$shaders"/Default.shader "$shaders"/Sprite.shader "$work/$level/Shaders/"
done
/usr/bin/python3 "$model" write "$work/hero" "$work/flash" || exit 1
build_bundle "$work/hero/Project.json" "$work/hero-bundle" "hero: "
build_bundle "$work/flash/Project.json" "$work/flash-bundle" "flash: "

# check_log LABEL: fails the test on an error line of the player's last output.
check_log() {
    if grep -E '(^|[ :])([Ee]rror|ERROR|[Ff]ailed)([ :.,!]|$)|Exception' "$work/out.txt"; then
        echo "$1: error lines above"
        cat "$work/out.txt"
        failed=1
    fi
}

shoot_headless "$work/hero-bundle" 1 "$work/hero-start.png" "hero start: " -batchmode -screen-size 160x96 || exit 1
check_log "hero start"
cp "$work/out.txt" "$work/hero-start.txt"
shoot_headless "$work/hero-bundle" 240 "$work/hero-end.png" "hero: " -batchmode -screen-size 160x96 || exit 1
check_log hero
cp "$work/out.txt" "$work/hero.txt"
if ! /usr/bin/python3 "$model" check-hero "$work/hero.txt" "$work/hero-start.txt" "$work/hero-start.png" \
    "$work/hero-end.png"; then
    grep -v '^HeroLevel: frame' "$work/hero.txt"
    failed=1
fi

for frames in 15 45; do
    shoot_headless "$work/flash-bundle" "$frames" "$work/flash-$frames.png" "flash: " -batchmode -screen-size 64x64 || exit 1
    check_log "flash $frames"
    cp "$work/out.txt" "$work/flash-$frames.txt"
done
/usr/bin/python3 "$model" check-flash "$work/flash-15.txt" "$work/flash-45.txt" "$work/flash-15.png" \
    "$work/flash-45.png" || failed=1
exit $failed
