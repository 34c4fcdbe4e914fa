#!/usr/bin/env python3
"""The stand-ins hold serialized fields only, and the README lists those left.

Usage: standins_hold_fields_only.py MONO STANDIN_CHECK_EXE ASSEMBLY STANDIN_FOLDER. Reads the class
names the stand-in folder declares, checks that its README lists exactly those, and reflects over
the bundle's assembly (compiled from Game/, the stand-ins and a probe): each stand-in class may
declare fields and nothing else. Prints the stand-ins left with their fields.
"""

import os
import re
import subprocess
import sys

CLASS = re.compile(r"^\s*public\s+(?:sealed\s+)?(?:partial\s+)?class\s+(\w+)", re.M)
LISTED = re.compile(r"^- `(\w+)`", re.M)


def main(mono, check, assembly, folder):
    declared = []
    for name in sorted(os.listdir(folder)):
        if name.endswith(".cs"):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                declared += CLASS.findall(f.read())
    with open(os.path.join(folder, "README.md"), encoding="utf-8") as f:
        listed = LISTED.findall(f.read())
    faults = []
    if sorted(listed) != sorted(declared):
        faults.append(f"README.md lists {sorted(listed)}, the folder declares {sorted(declared)}")
    run = subprocess.run([mono, check, assembly] + declared, capture_output=True, text=True)
    sys.stdout.write(run.stdout)
    sys.stderr.write(run.stderr)
    if run.returncode != 0:
        faults.append(f"the reflection found members other than fields (status {run.returncode})")
    print("stand-ins left: " + (", ".join(declared) if declared else "none"))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.stderr.write(__doc__.split("\n\n")[1] + "\n")
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
