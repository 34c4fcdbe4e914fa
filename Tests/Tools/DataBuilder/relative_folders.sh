#!/usr/bin/env bash
# The data builder's command line given relative folders, run from a scratch working folder:
# they work as the absolute ones do, and a path message names the absolute path it tried.
# Usage: relative_folders.sh BUILDER PROJECT MANAGED_FOLDER
set -uo pipefail
builder=$1
project=$2
managed=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir -p withScripts/Managed assemblies/Managed
cp "$managed"/*.dll withScripts/Managed/
cp "$managed"/*.dll assemblies/Managed/

# The project's first game assembly, which the case without assemblies cannot find.
assembly=$(sed -n -E 's/.*"scriptAssemblies": *\["([^"]+)".*/\1/p' "$project")
pattern=${assembly//./\\.}

failed=0
# name | arguments after the project | exit status | a line the output must hold (extended regex)
cases=(
    "output folder holding Managed|withScripts|0|vorta-data-builder: [0-9]+ files with [0-9]+ objects in $work/withScripts \([0-9]+ written, 0 unchanged\)"
    "assemblies from another folder|out/../built assemblies|0|vorta-data-builder: [0-9]+ files with [0-9]+ objects in $work/built \([0-9]+ written, 0 unchanged\)"
    "no assemblies where told|empty|1|scriptAssemblies\\[0\\]: the script assembly \"$pattern\" could not be loaded from $work/empty/Managed/$pattern; build the game scripts first"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name arguments status expected <<< "$entry"
    # shellcheck disable=SC2086
    output=$("$builder" "$project" $arguments 2>&1)
    actual=$?
    if [[ $actual -ne $status ]]; then
        echo "$name: exit status $actual, expected $status"
        echo "$output"
        failed=1
    fi
    if ! grep -q -x -E -- "$expected" <<< "$output"; then
        echo "$name: missing line: $expected"
        echo "$output"
        failed=1
    fi
done
for folder in withScripts built; do
    [[ -f $folder/mainData ]] || { echo "$folder/mainData was not written"; failed=1; }
done
exit $failed
