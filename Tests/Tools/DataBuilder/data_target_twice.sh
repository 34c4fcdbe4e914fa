#!/usr/bin/env bash
# The player's Data folder built again over itself rebuilds nothing: the builder, run as the
# vorta-data target runs it (with the build's cache), writes no file and leaves every file's time
# and inode as they were, and the target then has nothing to do.
# Usage: data_target_twice.sh CMAKE BUILD_DIR BUILDER PROJECT_JSON
set -euo pipefail
cmake=$1 build=$2 builder=$3 project=$4
data=$build/Data
fail() { echo "FAIL: $*"; exit 1; }
stamps() { (cd "$data" && find . -type f -printf '%p %i %T@\n' | sort); }

"$cmake" --build "$build" --target vorta-data > /dev/null || fail "the Data folder target does not build"
before=$(stamps)
[[ -n "$before" ]] || fail "no Data folder in $data"

output=$("$builder" --cache "$build/DataCache" "$project" "$data" 2>&1) || fail "the builder failed: $output"
echo "$output"
grep -q -E '\(0 written, [0-9]+ unchanged\)' <<< "$output" || fail "the second build wrote files: $output"
changed=$(diff <(echo "$before") <(stamps) || true)
[[ -z "$changed" ]] || fail "files rewritten or touched by the second build:
$changed"

output=$("$cmake" --build "$build" --target vorta-data 2>&1) || fail "the target failed: $output"
echo "$output"
grep -q "no work to do" <<< "$output" || fail "the target ran again: $output"
changed=$(diff <(echo "$before") <(stamps) || true)
[[ -z "$changed" ]] || fail "files rewritten or touched by the target:
$changed"
echo "ok: the Data folder built again rewrote nothing"
