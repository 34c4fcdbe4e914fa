#!/usr/bin/env bash
# Runs the managed case TestPersistenceSync under strace and reads the trace: between the marker
# files it opens, each FlushAll syncs at least once, and while frames change a coin value no
# more than a second and a frame passes without a sync (the first counted from the last
# FlushAll's).
# Usage: persistence_sync_trace.sh MANAGED_TESTS_PROGRAM
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
strace -f -ttt -e trace=open,openat,fsync,fdatasync -o "$work/trace" "$program" --gtest_filter=TestPersistenceSync.FlushAllAndFrameCommitsSync > "$work/out" 2>&1 ||
    { cat "$work/out"; echo "the case failed"; exit 1; }
python3 - "$work/trace" <<'PY'
import re, sys
events = []
for line in open(sys.argv[1], errors="replace"):
    fields = line.split(None, 2)
    if len(fields) < 3:
        continue
    when = float(fields[1])
    m = re.search(r'open(?:at)?\(.*"[^"]*/PersistenceTest_SyncMarkers_[0-9]+/([^"]+)"', line)
    if m and "O_CREAT" in line:
        events.append((m.group(1), when))
    elif re.search(r'\b(fsync|fdatasync)\(', line) and "= 0" in line:
        events.append(("sync", when))
names = [name for name, _ in events]
failed = False
for i in range(3):
    a, b = names.index("flush-begin-%d" % i), names.index("flush-end-%d" % i)
    n = names[a + 1:b].count("sync")
    print("FlushAll %d: %d syncs" % (i, n))
    failed |= n == 0
a = names.index("frames-begin")
b = next(k for k, name in enumerate(names) if name.startswith("frames-end"))
last_flush_sync = max(k for k in range(a) if names[k] == "sync")
times = [when for name, when in events[last_flush_sync:b] if name == "sync"] + [events[b][1]]
gaps = [later - earlier for earlier, later in zip(times, times[1:])]
# A frame is at most a few tens of milliseconds here; the allowance takes a loaded machine.
longest = max(gaps)
print("frames for %.2f s: %d syncs, longest stretch without one %.3f s" % (events[b][1] - events[a][1], len(times) - 2, longest))
failed |= longest > 1.25 or events[b][1] - events[a][1] < 2.0
sys.exit(1 if failed else 0)
PY
