"""vorta-texture-tool decode takes a level in whole blocks and says how many bytes that is.

A file of exactly the level's blocks decodes to width x height RGBA8 pixels; one byte fewer is
refused with the whole-block count; a side beyond the engine's largest texture is refused.

decode_sizes.py TOOL WORK_DIR
"""
import os
import subprocess
import sys

# format, width, height, bytes of the level: ceil(w/4) x ceil(h/4) blocks of 8 or 16 bytes; PVRTC
# blocks of 4 x 4 (4 bits) or 8 x 4 (2 bits) texels, 8 bytes each, at least 2 x 2 of them.
CASES = [
    ('etc1', 6, 6, 2 * 2 * 8),
    ('etc1', 24, 24, 6 * 6 * 8),
    ('etc2-rgb', 5, 3, 2 * 1 * 8),
    ('etc2-rgba', 6, 6, 2 * 2 * 16),
    ('dxt5', 6, 6, 2 * 2 * 16),
    ('pvrtc4', 13, 9, 4 * 3 * 8),
    ('pvrtc4', 17, 33, 5 * 9 * 8),
    ('pvrtc4', 3, 3, 2 * 2 * 8),
    ('pvrtc2', 13, 9, 2 * 3 * 8),
    ('pvrtc2', 17, 33, 3 * 9 * 8),
    ('pvrtc2', 4, 4, 2 * 2 * 8),
]


def run(tool, *arguments):
    return subprocess.run([tool, 'decode'] + list(arguments), capture_output=True, text=True)


def main():
    tool, work = sys.argv[1:3]
    os.makedirs(work, exist_ok=True)
    failed = False
    for name, width, height, size in CASES:
        what = '%s %dx%d' % (name, width, height)
        blocks = os.path.join(work, 'blocks.bin')
        decoded = os.path.join(work, 'decoded.rgba')
        with open(blocks, 'wb') as f:
            f.write(bytes((i * 37 + 11) % 256 for i in range(size)))
        result = run(tool, '--format', name, '--size', '%dx%d' % (width, height), blocks, decoded)
        if result.returncode != 0:
            print('%s: %d bytes refused: %s' % (what, size, result.stderr.strip()))
            failed = True
        elif os.path.getsize(decoded) != width * height * 4:
            print('%s: decoded to %d bytes' % (what, os.path.getsize(decoded)))
            failed = True
        with open(blocks, 'wb') as f:
            f.write(bytes(size - 1))
        result = run(tool, '--format', name, '--size', '%dx%d' % (width, height), blocks, decoded)
        if result.returncode != 1 or not result.stderr.rstrip().endswith(' needs %d' % size):
            print('%s: %d bytes: exit %d, %s (expected 1 and "needs %d")'
                  % (what, size - 1, result.returncode, result.stderr.strip(), size))
            failed = True
    result = run(tool, '--format', 'etc1', '--size', '10001x4', blocks, decoded)
    if result.returncode != 1 or 'sides from 1 to 10000' not in result.stderr:
        print('10001x4: exit %d, %s' % (result.returncode, result.stderr.strip()))
        failed = True
    if not failed:
        print('%d sizes decode from their whole blocks' % len(CASES))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
