#!/bin/bash
# The committed Content/Art is the generator's seed-1 art: regenerate it into a temporary folder
# and compare every file byte for byte, naming the first that differs or is missing on either side.
# committed_art.sh <vorta-content-generator> <Content/Art folder>
set -u
generator=$1
committed=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ! "$generator" --jobs 4 1 "$out" --art-only; then
    echo "the generator failed for seed 1" >&2
    exit 1
fi
fresh=$out/Art
list() { (cd "$1" && find . -type f | LC_ALL=C sort); }
only_committed=$(LC_ALL=C comm -23 <(list "$committed") <(list "$fresh") | head -n 1)
only_fresh=$(LC_ALL=C comm -13 <(list "$committed") <(list "$fresh") | head -n 1)
if [ -n "$only_committed" ] || [ -n "$only_fresh" ]; then
    [ -z "$only_committed" ] || echo "${only_committed#./} is committed but seed 1 does not draw it" >&2
    [ -z "$only_fresh" ] || echo "seed 1 draws ${only_fresh#./}, which is not committed" >&2
    exit 1
fi
while IFS= read -r file; do
    if ! cmp -s "$committed/$file" "$fresh/$file"; then
        echo "seed 1 draws ${file#./} differently from the committed art: $(cmp "$committed/$file" "$fresh/$file" 2>&1)" >&2
        exit 1
    fi
done < <(list "$committed")
echo "$(list "$committed" | wc -l) files of $committed match seed 1's output"
