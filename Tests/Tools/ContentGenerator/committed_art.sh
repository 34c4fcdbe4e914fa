#!/bin/bash
# The committed art and game sounds are the generator's seed-1 output: regenerate into a temporary
# folder and compare every file of each named folder byte for byte, naming the first that differs
# or is missing on either side.
# committed_art.sh <vorta-content-generator> <Content folder> <folder below it>...
set -u
generator=$1
content=$2
shift 2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ! "$generator" --jobs 4 1 "$out"; then
    echo "the generator failed for seed 1" >&2
    exit 1
fi
list() { (cd "$1" && find . -type f | LC_ALL=C sort); }
for folder in "$@"; do
    committed=$content/$folder
    fresh=$out/$folder
    [ -d "$fresh" ] || { echo "seed 1 makes no $folder" >&2; exit 1; }
    only_committed=$(LC_ALL=C comm -23 <(list "$committed") <(list "$fresh") | head -n 1)
    only_fresh=$(LC_ALL=C comm -13 <(list "$committed") <(list "$fresh") | head -n 1)
    if [ -n "$only_committed" ] || [ -n "$only_fresh" ]; then
        [ -z "$only_committed" ] || echo "$folder/${only_committed#./} is committed but seed 1 does not make it" >&2
        [ -z "$only_fresh" ] || echo "seed 1 makes $folder/${only_fresh#./}, which is not committed" >&2
        exit 1
    fi
    while IFS= read -r file; do
        if ! cmp -s "$committed/$file" "$fresh/$file"; then
            echo "seed 1 makes $folder/${file#./} differently from the committed one: $(cmp "$committed/$file" "$fresh/$file" 2>&1)" >&2
            exit 1
        fi
    done < <(list "$committed")
    echo "$(list "$committed" | wc -l) files of $committed match seed 1's output"
done
