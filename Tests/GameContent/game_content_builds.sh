#!/usr/bin/env bash
# The game content built twice gives the same bytes; after one changed design value (a text and a
# number) the incremental build rewrites only the files whose bytes change and equals a full build
# of the changed content. Usage: game_content_builds.sh BUILDER CONTENT MANAGED_FOLDER
set -uo pipefail
builder=$1
content=$2
managed=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
build() { # OUTPUT CONTENT [cache]
    mkdir -p "$1"
    [[ -d $1/Managed ]] || cp -r "$managed" "$1/Managed"
    "$builder" ${3:+--cache "$3"} "$2/Game.json" "$1" "$1" > "$1.log" 2>&1 || { echo "build into $1 failed:"; cat "$1.log"; exit 1; }
}
same() { # A B WHAT
    if ! diff -r -q -x Managed "$1" "$2"; then echo "$3: the builds differ"; failed=1; fi
}
cp -r "$content" "$work/content"
build "$work/one" "$work/content"
build "$work/two" "$work/content"
same "$work/one" "$work/two" "two full builds"

build "$work/incremental" "$work/content" "$work/cache"
before=$(cd "$work/incremental" && find . -path ./Managed -prune -o -type f -printf '%p %T@\n' | sort)
sleep 1
/usr/bin/python3 - "$work/content/Design/GameDesign.json" <<'PYTHON'
import json, sys
path = sys.argv[1]
with open(path) as f:
    design = json.load(f)
design["project"]["productName"]["value"] = "Vorta Fish Changed"
design["screen"]["fieldWidth"]["value"] = 1280
with open(path, "w") as f:
    json.dump(design, f)
PYTHON
build "$work/incremental" "$work/content" "$work/cache"
build "$work/full" "$work/content"
same "$work/incremental" "$work/full" "incremental and full builds after the change"
after=$(cd "$work/incremental" && find . -path ./Managed -prune -o -type f -printf '%p %T@\n' | sort)
changed=$(comm -13 <(echo "$before") <(echo "$after") | cut -d' ' -f1)
echo "rewritten after the change:" $changed
# The product name lives in the global managers (mainData), the screen width in the play field,
# placed in both levels (mainData, level0), so both must change. Every file is rewritten exactly
# when its bytes change: one that keeps its bytes (the built-in resources, the shared assets that do
# not take the width) keeps its time too.
for file in ./mainData ./level0; do
    grep -q -x -F "$file" <<< "$changed" || { echo "$file was not rewritten"; failed=1; }
done
while read -r file; do
    rewritten=0
    grep -q -x -F "$file" <<< "$changed" && rewritten=1
    if cmp -s "$work/one/$file" "$work/full/$file"; then
        ((rewritten)) && { echo "$file was rewritten though its bytes are the same"; failed=1; }
    else
        ((rewritten)) || { echo "$file changed its bytes but was not rewritten"; failed=1; }
    fi
done < <(cd "$work/full" && find . -path ./Managed -prune -o -type f -print | sort)
cmp -s "$work/one/mainData" "$work/full/mainData" && { echo "the change did not reach mainData"; failed=1; }

# The content's own rules: a launcher with a high-level bullet short of the bet steps is refused,
# naming the file, the entry and the rule, and nothing is built.
cp -r "$content" "$work/short"
/usr/bin/python3 - "$work/short/Scenes/Play.json" <<'PYTHON'
import json, sys
path = sys.argv[1]
with open(path) as f:
    scene = json.load(f)
def shorten(node):
    if isinstance(node, dict):
        if isinstance(node.get("HighBullets"), list):
            node["HighBullets"].pop()
            return True
        return any(shorten(v) for v in node.values())
    return isinstance(node, list) and any(shorten(v) for v in node)
assert shorten(scene), "no launcher in the play level"
with open(path, "w") as f:
    json.dump(scene, f)
PYTHON
mkdir -p "$work/refused"
cp -r "$managed" "$work/refused/Managed"
if "$builder" "$work/short/Game.json" "$work/refused" "$work/refused" > "$work/refused.log" 2>&1; then
    echo "a launcher short of a high-level bullet was built"; failed=1
elif ! grep -q 'Play.json: .*HighBullets.*rule "a high-level bullet for each of the three bet steps"' "$work/refused.log"; then
    echo "the refusal does not name the file, the entry and the rule:"; cat "$work/refused.log"; failed=1
fi
[[ -e $work/refused/level1 ]] && { echo "a refused content was built"; failed=1; }
exit $failed
