"""Checks that the engine's cache-line requests survive the compiler.

GCC sees a function that only prefetches as having no effect and drops the calls to it that it has
not inlined by then: the lines are never asked for, and nothing but the frame time shows it. The
prefetch helpers are forced inline (VORTA_PREFETCH_INLINE); this reads the built libraries back and
fails when one of the functions below has lost its prefetch instructions.

Usage: check_prefetches.py LIBRARY...   (static libraries of an optimised GCC build)
"""

import re
import subprocess
import sys

# Functions that ask for lines, and the fewest prefetch instructions each keeps in an optimised
# build. The batch drawing's run search asks for the renderer, mesh and buffers of entries ahead in
# two loops, beside the first renderers before them (which alone make one to nine); the loader asks
# for the instance-ID map's bucket of an object it is about to read, of the next object of its file
# and of each reference it reads (PrefetchLoadedInstanceID, inline in each).
EXPECTED = {
    "MeshRenderer::RenderMultiple(": 12,
    "PersistentManager::ReadObject(": 1,
    "PersistentManager::PrefetchNextObjectOfFile(": 1,
    "BinaryReadTransfer::ReadReference(": 1,
    "MeshRenderer::PrefetchDependents(": 1,
    "BuildRenderObjects(": 1,
    "ForwardRenderLoopPrepare(": 1,
}

FUNCTION = re.compile(r"^[0-9a-f]+ <(.*)>:$")


def prefetch_counts(library, counts):
    """Adds to counts (function name -> prefetch instructions) the functions of the library; a
    function that several objects hold keeps its largest count."""
    listing = subprocess.run(["objdump", "-d", "-C", "--no-show-raw-insn", library], check=True,
                             capture_output=True, text=True).stdout
    name = None
    here = 0
    for line in listing.splitlines() + [""]:
        match = FUNCTION.match(line)
        if match or not line:
            if name is not None:
                counts[name] = max(counts.get(name, 0), here)
            name, here = (match.group(1), 0) if match else (None, 0)
        elif name is not None and "\tprefetch" in line:
            here += 1


def problems(counts):
    """What is wrong with the functions found, one line each."""
    lines = []
    for prefix, fewest in EXPECTED.items():
        found = [count for name, count in counts.items() if name.startswith(prefix) and "[clone" not in name]
        if not found:
            lines.append("%s: not found" % prefix)
        elif max(found) < fewest:
            lines.append("%s: %d prefetch instructions, expected at least %d" % (prefix, max(found), fewest))
    return lines


def main(libraries):
    counts = {}
    for library in libraries:
        prefetch_counts(library, counts)
    lines = problems(counts)
    for line in lines:
        print(line)
    print("%d functions read, %s" % (len(counts), "prefetches in place" if not lines else "prefetches lost"))
    return 1 if lines else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
