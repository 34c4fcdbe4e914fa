#!/usr/bin/env bash
# Runs the player on a bundle whose Data folder the data builder wrote and checks a clean run:
# exit status 0, the start-up lines in order, level 0 loaded with its scene game objects, the
# frames made, and no logged error. Usage: player_runs.sh PLAYER BUNDLE
set -uo pipefail
player=$1
bundle=$2
frames=4

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
output=$("$player" -bundle "$bundle" -frames "$frames" 2>"$errors")
status=$?
echo "$output"
cat "$errors"
failed=0
if [[ $status -ne 0 ]]; then
    echo "exit status $status, expected 0"
    failed=1
fi

# Level 0 of Content/Scenes/Start.json: World, Ground, Pivot, Arm, Counterweight, Spare.
expected_lines=(
    "Initialize engine version: 4.3.1f1 (cebd4d9b5122)"
    "Begin MonoManager ReloadAssembly"
    "Loading $(cd "$bundle" && pwd)/Data/Managed/VortaEngine.dll into Vorta Child Domain"
    "Vorta player: level 0 \"Start\" loaded with 6 scene game objects"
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

# A logged error or warning is its message, a blank line and "(Filename: ... Line: N)". The
# managed API does not define every engine class the scripting host looks up yet; those lookups
# are the only messages tolerated.
tolerated='^(Unable to find type VortaEngine\.|Unable to find method |Mono Class .* couldn.t be found)'
messages=$(awk '/^\(Filename:/ { print before_blank } { before_blank = previous; previous = $0 }' <<< "$output")
unexpected=$(grep -v -E "$tolerated" <<< "$messages" | grep -v '^$')
if [[ -n $unexpected ]]; then
    echo "logged errors:"
    echo "$unexpected"
    failed=1
fi
exit $failed
