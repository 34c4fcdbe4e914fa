#!/usr/bin/env bash
# Builds of one content folder are the same bytes whatever the output folder, the working folder,
# the locale and the time zone; a rebuild of unchanged content touches no file; after one change,
# rebuilding over the old output gives the bytes a build into an empty folder gives, and rewrites
# only the files the change reached.
# Usage: identical_builds.sh BUILDER CONTENT_FOLDER MANAGED_FOLDER [PREFAB_CONTENT PREFAB_MANAGED]
# PREFAB_CONTENT: a content folder whose first level places copies of the prefab Lamps/Lantern
# and whose second level only names it; PREFAB_MANAGED holds its scripts.
set -uo pipefail
builder=$1
content=$2
managed=$3
prefab_content=${4:-}
prefab_managed=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "$*"; failed=1; }

mkdir -p "$work/one" "$work/an other/deeper folder"
(cd "$work/one" && TZ=UTC LC_ALL=C "$builder" "$content/Project.json" out "$managed") > "$work/first.log" 2>&1 ||
    { cat "$work/first.log"; exit 1; }
(cd / && TZ=Pacific/Kiritimati LC_ALL=C.utf8 LANG=C.utf8 \
    "$builder" "$content/Project.json" "$work/an other/deeper folder/Data" "$managed") > "$work/second.log" 2>&1 ||
    { cat "$work/second.log"; exit 1; }
first=$work/one/out
second="$work/an other/deeper folder/Data"

same_files() {
    local a=$1 b=$2
    if ! diff <(cd "$a" && find . -type f ! -path './Managed/*' | sort) <(cd "$b" && find . -type f ! -path './Managed/*' | sort); then
        fail "$a and $b hold different files"
        return
    fi
    while IFS= read -r file; do
        cmp -s "$a/$file" "$b/$file" || fail "$file differs between $a and $b"
    done < <(cd "$a" && find . -type f ! -path './Managed/*' | sort)
}
same_files "$first" "$second"

# A rebuild of the same content leaves every file as it was.
stamps() { (cd "$1" && find . -type f -printf '%p %T@ %i\n' | sort); }
before=$(stamps "$first")
output=$(TZ=Asia/Kathmandu "$builder" "$content/Project.json" "$first" "$managed" 2>&1) || fail "rebuild failed: $output"
grep -q -E '\(0 written, [0-9]+ unchanged\)' <<< "$output" || fail "the rebuild wrote files: $output"
[[ "$(stamps "$first")" == "$before" ]] || fail "the rebuild touched files of the Data folder"

# One changed position in the second level: the incremental build equals a full one and rewrites
# only that level's file.
cp -r "$content" "$work/content"
scene=$(sed -n -E 's/.*"(Scenes\/[^"]+\.json)".*/\1/p' "$content/Project.json" | tail -n 1)
python3 - "$work/content/$scene" <<'PY' || fail "could not change $scene"
import json, sys
path = sys.argv[1]
scene = json.load(open(path))
scene["gameObjects"][0].setdefault("transform", {})["position"] = [0.25, 0.5, 0.75]
json.dump(scene, open(path, "w"), indent=1)
PY
output=$("$builder" "$work/content/Project.json" "$first" "$managed" 2>&1) || fail "incremental build failed: $output"
grep -q -E '\(1 written, [0-9]+ unchanged\)' <<< "$output" || fail "the incremental build should rewrite one file: $output"
"$builder" "$work/content/Project.json" "$work/full" "$managed" > "$work/full.log" 2>&1 || fail "full build failed"
same_files "$first" "$work/full"

# Changed samples in a sound (its size kept): the incremental build over the last output equals a
# full one, and it rewrites something.
sound=$(cd "$work/content" && find Sounds -name '*.wav' | sort | head -n 1)
python3 - "$work/content/$sound" <<'PY' || fail "could not change $sound"
import struct, sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
at = 12
while at + 8 <= len(data):
    size = struct.unpack_from("<I", data, at + 4)[0]
    if data[at:at + 4] == b"data":
        body = data[at + 8:at + 8 + size]
        data[at + 8:at + 8 + size] = bytes(reversed(body[:len(body) // 2])) + body[len(body) // 2:]
        break
    at += 8 + size + (size & 1)
else:
    sys.exit("no data chunk")
open(path, "wb").write(data)
PY
output=$("$builder" "$work/content/Project.json" "$first" "$managed" 2>&1) || fail "incremental build after the sound failed: $output"
grep -q -E '\([1-9][0-9]* written, [0-9]+ unchanged\)' <<< "$output" || fail "the changed sound rewrote nothing: $output"
"$builder" "$work/content/Project.json" "$work/full after the sound" "$managed" > "$work/full2.log" 2>&1 ||
    fail "full build after the sound failed"
same_files "$first" "$work/full after the sound"

# A changed field of a prefab's engine component: the incremental build equals a full one, and
# rewrites only the first level (its copies) and its shared assets (the prefab asset); the level
# that names the asset from another file and the level without it keep their bytes and times.
if [[ -n "$prefab_content" ]]; then
    cp -r "$prefab_content" "$work/prefabs"
    "$builder" "$work/prefabs/Project.json" "$work/prefab out" "$prefab_managed" > "$work/prefab.log" 2>&1 ||
        { cat "$work/prefab.log"; exit 1; }
    before=$(stamps "$work/prefab out")
    python3 - "$work/prefabs/Prefabs/Lamps/Lantern.json" <<'PY' || fail "could not change the prefab"
import json, sys
path = sys.argv[1]
prefab = json.load(open(path))
light = next(c for c in prefab["components"] if c["class"] == "Light")
light["fields"]["m_Range"] = light["fields"]["m_Range"] + 1.5
json.dump(prefab, open(path, "w"), indent=1)
PY
    output=$("$builder" "$work/prefabs/Project.json" "$work/prefab out" "$prefab_managed" 2>&1) ||
        fail "incremental build after the prefab failed: $output"
    "$builder" "$work/prefabs/Project.json" "$work/prefab full" "$prefab_managed" > "$work/prefab-full.log" 2>&1 ||
        fail "full build after the prefab failed"
    same_files "$work/prefab out" "$work/prefab full"
    rewritten=$(diff <(echo "$before") <(stamps "$work/prefab out") | sed -n -E 's/^> (.*) [0-9.]+ [0-9]+$/\1/p' | sort | xargs)
    [[ "$rewritten" == "./mainData ./sharedassets0.assets" ]] ||
        fail "the changed prefab should rewrite mainData and sharedassets0.assets, it rewrote: ${rewritten:-nothing}"
fi
exit $failed
