#!/usr/bin/env bash
# Runs the player on a bundle whose Data folder the data builder wrote and checks a clean run:
# exit status 0, the start-up lines in order, level 0 loaded with its scene game objects, the
# sample script moving its game object and reporting where it is once per second of game time,
# the frames made, and no other logged error. Usage: player_runs.sh PLAYER BUNDLE
set -uo pipefail
player=$1
bundle=$2
# Headless frames are 1/60 s of game time each: five seconds.
frames=300

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
output=$("$player" -bundle "$bundle" -frames "$frames" 2>"$errors")
status=$?
echo "$output"
cat "$errors"
failed=0
# The player ran in the tests' own home, below the build folder, not in the user's.
for variable in HOME XDG_DATA_HOME XDG_CACHE_HOME PULSE_RUNTIME_PATH; do
    if [[ ${!variable:-} != "$bundle"/Testing/Homes/* ]]; then
        echo "$variable is ${!variable:-unset}, not a home of the tests' own below $bundle/Testing/Homes"
        failed=1
    fi
done
if [[ $status -ne 0 ]]; then
    echo "exit status $status, expected 0"
    failed=1
fi

# The Mover on "Runner" (Content/Scenes/Start.json) starts at (0, 0.5, 0) with velocity
# (1.5, 0, 0.5): after t seconds it is at (1.5 t, 0.5, 0.5 t).
position_lines=()
for t in 1 2 3 4 5; do
    position_lines+=("$(awk -v t="$t" 'BEGIN { printf "Runner: t=%.2f position=(%.2f, %.2f, %.2f)", t, 1.5 * t, 0.5, 0.5 * t }')")
done

# Level 0 of Content/Scenes/Start.json: World, Ground, Pivot, Arm, Counterweight, Runner, Spare,
# Main Camera, and Sea with its twelve sprites.
expected_lines=(
    "Initialize engine version: 4.3.1f1 (cebd4d9b5122)"
    "Begin MonoManager ReloadAssembly"
    "Loading $(cd "$bundle" && pwd)/Data/Managed/VortaEngine.dll into Vorta Child Domain"
    "Loading $(cd "$bundle" && pwd)/Data/Managed/Assembly-CSharp.dll into Vorta Child Domain"
    "Vorta player: level 0 \"Start\" loaded with 21 scene game objects"
    "${position_lines[@]}"
    "Vorta player: $frames frames headless"
)
position=0
for expected in "${expected_lines[@]}"; do
    found=$(tail -n +"$((position + 1))" <<< "$output" | grep -n -x -F -m1 -- "$expected" | cut -d: -f1)
    if [[ -z $found ]]; then
        echo "missing (or out of order): $expected"
        failed=1
        continue
    fi
    position=$((position + found))
done
reports=$(grep -c '^Runner: t=' <<< "$output")
if [[ $reports -ne ${#position_lines[@]} ]]; then
    echo "the Mover reported $reports times, expected ${#position_lines[@]}"
    failed=1
fi

# A logged message is its text, a blank line and "(Filename: ... Line: N)". Besides the Mover's
# reports, the only messages tolerated are the scripting host's lookups of the engine classes
# and methods the managed API does not define yet, and those must be exactly the listed ones.
lookups='^(Unable to find type VortaEngine\.|Unable to find method |Mono Class .* couldn.t be found|Runner: t=)'
messages=$(awk '/^\(Filename:/ { print before_blank } { before_blank = previous; previous = $0 }' <<< "$output")
unexpected=$(grep -v -E "$lookups" <<< "$messages" | grep -v '^$')
if [[ -n $unexpected ]]; then
    echo "logged errors:"
    echo "$unexpected"
    failed=1
fi
list=$(dirname "$0")/engine_classes_not_yet_defined.txt
not_found=$(sed -n -E 's/^Unable to find type (.*)$/\1/p; s/^Unable to find method (.*) in (.*)$/\2.\1/p; s/^Mono Class (.*) couldn.t be found!.*$/\1/p' <<< "$messages" | sort -u)
listed=$(grep -v -e '^#' -e '^$' "$list" | sort -u)
unlisted=$(comm -23 <(echo "$not_found") <(echo "$listed") | grep -v '^$')
landed=$(comm -13 <(echo "$not_found") <(echo "$listed") | grep -v '^$')
if [[ -n $unlisted ]]; then
    echo "engine classes or methods not found that $list does not list:"
    echo "$unlisted"
    failed=1
fi
if [[ -n $landed ]]; then
    echo "found now, so take them out of $list:"
    echo "$landed"
    failed=1
fi
exit $failed
