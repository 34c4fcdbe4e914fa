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
# two loops, beside the first renderers before them (which alone make one to nine); the loader's
# reference lookup asks for the bucket its lookup will read.
EXPECTED = {
    "MeshRenderer::RenderMultiple(": 12,
    "PrefetchLoadedInstanceID(": 1,
    "MeshRenderer::PrefetchDependents(": 1,
    "BuildRenderObjects(": 1,
    "ForwardRenderLoopPrepare(": 1,
}

FUNCTION = re.compile(r"^[0-9a-f]+ <(.*)>:$")


def functions(library):
    """Maps each function of the library to its instruction mnemonics."""
    listing = subprocess.run(["objdump", "-d", "-C", "--no-show-raw-insn", library], check=True,
                             capture_output=True, text=True).stdout
    result = {}
    current = None
    for line in listing.splitlines():
        match = FUNCTION.match(line)
        if match:
            current = result.setdefault(match.group(1), [])
            continue
        parts = line.split("\t")
        if current is not None and len(parts) >= 2 and parts[0].strip().endswith(":"):
            current.append(parts[1].split()[0] if parts[1].split() else "")
    return result


def problems(found):
    """What is wrong with the functions found (name -> mnemonics), one line each."""
    lines = []
    for prefix, fewest in EXPECTED.items():
        counts = [sum(1 for m in body if m.startswith("prefetch")) for name, body in found.items()
                  if name.startswith(prefix) and "[clone" not in name]
        if not counts:
            lines.append("%s: not found" % prefix)
        elif max(counts) < fewest:
            lines.append("%s: %d prefetch instructions, expected at least %d" % (prefix, max(counts), fewest))
    return lines


def main(libraries):
    found = {}
    for library in libraries:
        found.update(functions(library))
    lines = problems(found)
    for line in lines:
        print(line)
    print("%d functions read, %s" % (len(found), "prefetches in place" if not lines else "prefetches lost"))
    return 1 if lines else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
