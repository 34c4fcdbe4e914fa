#!/usr/bin/env bash
# The managed assemblies of the Data folder, and their debug files, are the same bytes when the
# same sources are compiled from another checkout in another folder, locale and time zone: no
# absolute path of the checkout reaches them.
# Usage: identical_assemblies.sh MCS "OPTION;OPTION;..." SOURCE_ROOT MANAGED_FOLDER
set -uo pipefail
mcs=$1
IFS=';' read -r -a options <<< "$2"
root=$3
managed=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "$*"; failed=1; }

checkout="$work/an other checkout/of the game"
out="$work/Managed"
mkdir -p "$checkout/Content" "$out"
cp -r "$root/ManagedAPI" "$root/Game" "$checkout/"
cp -r "$root/Content/Scripts" "$root/Content/VortaScript" "$checkout/Content/"

# The sources below the folders, in the byte order of their paths, as the build lists them.
sources() { (cd "$checkout" && find "$@" -name '*.cs' | LC_ALL=C sort | sed "s|^|$checkout/|"); }
compile() {
    local output=$1
    shift
    (cd "$checkout" && TZ=Pacific/Kiritimati LC_ALL=C.utf8 LANG=C.utf8 \
        "$mcs" "${options[@]}" "-pathmap:$checkout=." "-out:$out/$output" "$@") > "$work/mcs.log" 2>&1 ||
        { cat "$work/mcs.log"; exit 1; }
}
mapfile -t engine < <(sources ManagedAPI)
# The engine assembly allows pointer code, as its build does.
compile VortaEngine.dll -unsafe "${engine[@]}"
mapfile -t game < <(sources Content/Scripts Game)
compile Assembly-CSharp.dll "-r:$out/VortaEngine.dll" -r:Mono.Data.Sqlite.dll -r:System.Data.dll -r:Mono.Posix.dll "${game[@]}"
mapfile -t small < <(sources Content/VortaScript)
compile Assembly-VortaScript.dll "-r:$out/VortaEngine.dll" "-r:GameScripts=$out/Assembly-CSharp.dll" "${small[@]}"

for file in VortaEngine.dll VortaEngine.dll.mdb Assembly-CSharp.dll Assembly-CSharp.dll.mdb Assembly-VortaScript.dll \
    Assembly-VortaScript.dll.mdb; do
    [[ -f "$managed/$file" ]] || { fail "$managed has no $file"; continue; }
    cmp -s "$managed/$file" "$out/$file" || fail "$file differs between $managed and a build from another checkout"
    if grep -q -F -- "$root" "$managed/$file"; then
        fail "$managed/$file holds the checkout's path $root"
    fi
done
exit $failed
