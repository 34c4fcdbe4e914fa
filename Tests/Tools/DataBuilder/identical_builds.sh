#!/usr/bin/env bash
# Builds of one content folder are the same bytes whatever the output folder, the working folder,
# the locale, the time zone and the job count; a rebuild of unchanged content touches no file;
# after one change, rebuilding over the old output gives the bytes a build into an empty folder
# gives, and rewrites only the files the change reached; a broken source stops one job and
# several with the same report.
# Usage: identical_builds.sh BUILDER CONTENT_FOLDER MANAGED_FOLDER [PREFAB_CONTENT PREFAB_MANAGED]
# PREFAB_CONTENT: a content folder whose first level places copies of the prefab Lamps/Lantern
# and streams the sound Surf, and whose second level only names the prefab; PREFAB_MANAGED holds
# its scripts.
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
(cd "$work/one" && TZ=UTC LC_ALL=C "$builder" --jobs 1 "$content/Project.json" out "$managed") > "$work/first.log" 2>&1 ||
    { cat "$work/first.log"; exit 1; }
(cd / && TZ=Pacific/Kiritimati LC_ALL=C.utf8 LANG=C.utf8 \
    "$builder" --jobs 6 "$content/Project.json" "$work/an other/deeper folder/Data" "$managed") > "$work/second.log" 2>&1 ||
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
# Reverses the first half of a WAVE file's sample bytes (its size kept).
change_samples() {
    python3 - "$1" <<'PY' || fail "could not change $1"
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
}
# The sample's own sound (the game's sounds lie in folders below).
sound=$(cd "$work/content" && find Sounds -maxdepth 1 -name '*.wav' | sort | head -n 1)
change_samples "$work/content/$sound"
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
    # Builds the changed fixture over the last output and into an empty folder, which must give
    # the same bytes; sets `rewritten` to the files the first build rewrote (by their stamps).
    rebuild_prefabs() {
        local before
        before=$(stamps "$work/prefab out")
        output=$("$builder" "$work/prefabs/Project.json" "$work/prefab out" "$prefab_managed" 2>&1) ||
            fail "incremental build after $1 failed: $output"
        rm -rf "$work/prefab full"
        "$builder" "$work/prefabs/Project.json" "$work/prefab full" "$prefab_managed" > "$work/prefab-full.log" 2>&1 ||
            fail "full build after $1 failed"
        same_files "$work/prefab out" "$work/prefab full"
        rewritten=$(diff <(echo "$before") <(stamps "$work/prefab out") | sed -n -E 's/^> (.*) [0-9.]+ [0-9]+$/\1/p' | sort | xargs)
    }
    python3 - "$work/prefabs/Prefabs/Lamps/Lantern.json" <<'PY' || fail "could not change the prefab"
import json, sys
path = sys.argv[1]
prefab = json.load(open(path))
light = next(c for c in prefab["components"] if c["class"] == "Light")
light["fields"]["m_Range"] = light["fields"]["m_Range"] + 1.5
json.dump(prefab, open(path, "w"), indent=1)
PY
    rebuild_prefabs "the prefab"
    [[ "$rewritten" == "./mainData ./sharedassets0.assets" ]] ||
        fail "the changed prefab should rewrite mainData and sharedassets0.assets, it rewrote: ${rewritten:-nothing}"

    # A changed sound that streams from the first level's resource companion: the incremental
    # build equals a full one and rewrites the companion (and the shared assets that hold the
    # clip's place in it), no other file.
    change_samples "$work/prefabs/Sounds/Surf.wav"
    rebuild_prefabs "the streamed sound"
    [[ "$rewritten" == "./sharedassets0.assets.resS" || "$rewritten" == "./sharedassets0.assets ./sharedassets0.assets.resS" ]] ||
        fail "the changed streamed sound should rewrite sharedassets0.assets.resS (and its shared assets), it rewrote: ${rewritten:-nothing}"
fi

# Job counts. The content gains work that jobs share: the atlas in the first level as well (the
# same inputs, so the same artefact), the sound encoded, and encoded a second time from the same
# source and quality. One job and several give the same Data folder, make and take the same
# artefacts, and leave the cache as they found it apart from what they kept.
jobs_content="$work/jobs content"
cp -r "$content" "$jobs_content"
python3 - "$jobs_content" <<'PY' || fail "could not extend the content"
import json, sys
folder = sys.argv[1]
start = json.load(open(folder + "/Scenes/Start.json"))
second = json.load(open(folder + "/Scenes/Second.json"))
atlas = dict(second["atlases"][0])
atlas.pop("resourcePath", None)
start["atlases"] = [atlas]
start["audioClips"][0]["vorbisQuality"] = 0.3
start["audioClips"].append(dict(start["audioClips"][0], name="ToneAgain"))
start["audioClips"].append(dict(start["audioClips"][0], name="ToneStreamed", loadType=2, vorbisQuality=0.6))
json.dump(start, open(folder + "/Scenes/Start.json", "w"), indent=1)
PY
# Builds the extended content with a job count into one Data folder and cache (each emptied
# first); prints the build's report (without the times it gives) and its exit status.
run_jobs() {
    rm -rf "$work/jobs data" "$work/jobs cache"
    "$builder" --jobs "$1" --cache "$work/jobs cache" "$jobs_content/Project.json" "$work/jobs data" "$managed" 2>&1 |
        grep -v -E '^- Completed reload, in'
    echo "status ${PIPESTATUS[0]}"
}
# The cache's artefacts and their bytes (stamps hold the times of the Data folder's files).
cache_files() { (cd "$work/jobs cache" && find . -type f ! -name 'stamp-*' | sort | xargs -r md5sum); }
one=$(run_jobs 1)
one_cache=$(cache_files)
mv "$work/jobs data" "$work/jobs one"
several=$(run_jobs 5)
[[ "$one" == "$several" ]] || fail "one job and five report differently:
$(diff <(echo "$one") <(echo "$several"))"
[[ "$one_cache" == "$(cache_files)" ]] || fail "one job and five keep different artefacts:
$(diff <(echo "$one_cache") <(cache_files))"
grep -q "status 0" <<< "$one" || fail "the build with jobs failed: $one"
grep -q -E ' 4 atlases, fonts and sounds made, 2 taken' <<< "$one" ||
    fail "the shared atlas and encoding should each be made once and taken once: $one"
same_files "$work/jobs one" "$work/jobs data"

# A broken source: one job and several stop with the same report, at the first failure in the
# build's order (not at whichever job failed first), and leave no file in the Data folder and no
# half-written artefact in the cache.
broken_case() {
    local name=$1 expected=$2
    local one several
    one=$(run_jobs 1)
    several=$(run_jobs 5)
    grep -q "status 1" <<< "$one" || fail "$name: the build did not fail: $one"
    grep -q -F "$expected" <<< "$one" || fail "$name: expected \"$expected\" in: $one"
    [[ "$one" == "$several" ]] || fail "$name: one job and five report differently:
$(diff <(echo "$one") <(echo "$several"))"
    [[ -z "$(find "$work/jobs data" -type f 2>/dev/null)" ]] || fail "$name: the failed build wrote files"
    [[ -z "$(find "$work/jobs cache" -name '*.writing.*' -o -name '*.linking.*')" ]] ||
        fail "$name: the failed build left temporary files in the cache"
}
set_font_file() {
    python3 - "$jobs_content/Scenes/Second.json" "$1" <<'PY' || fail "could not change the font"
import json, sys
scene = json.load(open(sys.argv[1]))
scene["bitmapFonts"][0]["system"] = sys.argv[2]
json.dump(scene, open(sys.argv[1], "w"), indent=1)
PY
}
font=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["bitmapFonts"][0]["system"])' \
    "$jobs_content/Scenes/Second.json")
last_image=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["atlases"][0]["images"][-1]["image"])' \
    "$jobs_content/Scenes/Second.json")
cp "$jobs_content/Art/Fish/clown_03.png" "$work/clown_03.png"
cp "$jobs_content/$last_image" "$work/last.png"
cp "$jobs_content/Sounds/Tone.wav" "$work/Tone.wav"
# The fourth and the last image of the atlas (in both levels): the fourth is named, and the
# decoder's complaint about it is printed once, as one job prints it.
head -c 40 "$work/clown_03.png" > "$jobs_content/Art/Fish/clown_03.png"
printf 'not a picture' > "$jobs_content/$last_image"
broken_case "two broken images" "Scenes/Start.json: atlases[0].images[3].image: "
cp "$work/clown_03.png" "$jobs_content/Art/Fish/clown_03.png"
cp "$work/last.png" "$jobs_content/$last_image"
# A sound of the first level and the font of the second: the first level's error comes first.
printf 'RIFF' > "$jobs_content/Sounds/Tone.wav"
set_font_file truetype/dejavu/Missing.ttf
broken_case "a broken sound and a missing font" "Scenes/Start.json: audioClips[0].file: Sounds/Tone.wav: "
cp "$work/Tone.wav" "$jobs_content/Sounds/Tone.wav"
broken_case "a missing font" "Scenes/Second.json: bitmapFonts[0]: cannot read the font file"
set_font_file "$font"
exit $failed
