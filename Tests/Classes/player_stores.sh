#!/usr/bin/env bash
# Two games' players against one XDG_DATA_HOME: each keeps its preferences in a folder of its own,
# named from its player settings, so one's runs are not the other's and DeleteAll in one leaves
# the other's keys; the folder every game shared before is left as it was; a damaged preferences
# file survives a run that saves: its good entries are read and the original is kept aside.
# Usage: player_stores.sh PLAYER DATA_BUILDER BUNDLE_SOURCE BUNDLE
set -uo pipefail
player=$1
builder=$2
source=$3
bundle=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
unset DISPLAY WAYLAND_DISPLAY
failed=0

# The second game: the host tests' bundle under another product name, whose probe deletes all
# its preferences before it counts its run.
other=$work/other
mkdir -p "$other/Scenes" "$other/Data"
sed 's/"productName": "Host Probe"/"productName": "Host Probe Two"/' "$source/Project.json" > "$other/Project.json"
sed 's/"drivesTheRun": true}/"drivesTheRun": true, "deletesAllPreferences": true}/' "$source/Scenes/Host.json" > "$other/Scenes/Host.json"
if ! grep -q '"Host Probe Two"' "$other/Project.json" || ! grep -q deletesAllPreferences "$other/Scenes/Host.json"; then
    echo "the second game's description was not made"
    exit 1
fi
cp -r "$bundle/Data/Managed" "$other/Data/"
if ! "$builder" "$other/Project.json" "$other/Data" > "$work/builder.log" 2>&1; then
    echo "building the second game failed"
    cat "$work/builder.log"
    exit 1
fi

# The folder every game shared before, with preferences of its own.
shared=$XDG_DATA_HOME/Vorta
mkdir -p "$shared/Library/Preferences" "$shared/Documents"
printf 'VortaUserDefaults 1\nruns\ti\t41\n' > "$shared/Library/Preferences/UserDefaults.txt"
echo "a saved game" > "$shared/Documents/save.txt"
snapshot() { (cd "$shared" && find Library/Preferences Documents -type f -print0 | sort -z | xargs -0 md5sum); }
before=$(snapshot)

source "$(dirname "$0")/lines_in_order.sh"

# play NAME BUNDLE EXPECTED-LINES: lines '|'-separated, in order.
play() {
    local name=$1 game=$2 expected=$3 output status
    output=$("$player" -bundle "$game" -frames 100 2>&1)
    status=$?
    last_output=$output
    echo "--- $name"
    grep -E '^(HostProbe: (run|deleted)|The preferences file)' <<< "$output"
    if [[ $status -ne 0 ]]; then
        echo "$name: exit status $status, expected 0"
        echo "$output"
        failed=1
    fi
    expect_lines_in_order "$name" "$output" "$expected"
}

play "first game, first run" "$bundle" "HostProbe: run 1 key@1=at sign key_1=none"
play "second game, first run" "$other" "HostProbe: deleted all preferences|HostProbe: run 1 key@1=at sign key_1=none"
play "first game, second run" "$bundle" "HostProbe: run 2 key@1=at sign key_1=none"
play "second game, second run" "$other" "HostProbe: deleted all preferences|HostProbe: run 1 key@1=at sign key_1=none"

first="$XDG_DATA_HOME/Vorta/Games/Vorta Tests+Host Probe/Library/Preferences/UserDefaults.txt"
second="$XDG_DATA_HOME/Vorta/Games/Vorta Tests+Host Probe Two/Library/Preferences/UserDefaults.txt"
for file in "$first" "$second"; do
    if [[ ! -f $file ]]; then
        echo "no preferences at $file"
        failed=1
    fi
done
if [[ $(snapshot) != "$before" ]] || [[ -e $shared/Library/Preferences/UserDefaults.txt.tmp ]]; then
    echo "the folder every game shared before was changed:"
    snapshot
    failed=1
fi

# A damaged file: its good entries are read, it is moved aside, and the run saves a new one.
damaged=$'VortaUserDefaults 1\nruns\ti\t7\nkey@1\ts\tat sign\nthis line is damaged\n'
printf '%s' "$damaged" > "$first"
play "damaged preferences" "$bundle" "HostProbe: run 8 key@1=at sign key_1=none"
aside=("$(dirname "$first")"/UserDefaults.damaged-*.txt)
if [[ ${#aside[@]} -ne 1 || ! -f ${aside[0]} ]]; then
    echo "the damaged file was not kept aside: ${aside[*]}"
    failed=1
elif [[ $(cat "${aside[0]}"; echo x) != "${damaged}x" ]]; then
    echo "the file kept aside is not the damaged one"
    failed=1
elif ! grep -q -x -F "The preferences file $first is damaged: its 2 readable entries are kept, and the file is moved to ${aside[0]}" <<< "$last_output"; then
    echo "no line naming the damaged file and where it went"
    failed=1
elif ! "$player" -bundle "$bundle" -frames 1 > /dev/null 2>&1 || ! grep -q -F $'runs\ti\t9' "$first"; then
    echo "the new preferences file does not hold the runs counted since"
    failed=1
fi
exit $failed
