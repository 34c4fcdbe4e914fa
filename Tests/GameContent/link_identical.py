#!/usr/bin/env python3
"""Makes each file of a built Data folder that is byte-for-byte the reference folder's file of the
same name a hard link to it. The test bundles are built from the same content with probes added,
so most of what the data builder writes into each (the atlas pages above all) is the same; linked,
the bundles take a few megabytes each in place of tens.

The data builder replaces its files by renaming a new one over them, so building either folder
again never writes through a link into the other. The assemblies in Managed are copied and compiled
in place, so they are left alone.

Usage: link_identical.py DATA REFERENCE
"""
import filecmp
import os
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    data, reference = (os.path.realpath(path) for path in sys.argv[1:])
    if data == reference or not os.path.isdir(reference):
        return
    for folder, folders, names in os.walk(data):
        if folder == data and "Managed" in folders:
            folders.remove("Managed")
        for name in names:
            path = os.path.join(folder, name)
            twin = os.path.join(reference, os.path.relpath(path, data))
            if os.path.islink(path) or not os.path.isfile(twin) or os.path.islink(twin):
                continue
            ours, theirs = os.stat(path), os.stat(twin)
            if ours.st_ino == theirs.st_ino or ours.st_size != theirs.st_size:
                continue
            if not filecmp.cmp(path, twin, shallow=False):
                continue
            temporary = path + ".link"
            try:
                os.link(twin, temporary)
                os.replace(temporary, path)
            except OSError:
                # Another file system, or links refused: the copy stays.
                if os.path.lexists(temporary):
                    os.remove(temporary)


if __name__ == "__main__":
    main()
