"""vorta-texture-tool convert: PNG files (written by pypng) into texture data.

convert_png.py TOOL OUTDIR
"""
import os
import subprocess
import sys

import png

tool, out = sys.argv[1], sys.argv[2]
os.makedirs(out, exist_ok=True)
width, height = 12, 8
rows = [[v for x in range(width) for v in ((x * 20) % 256, (y * 30) % 256, 128, 255 - x)] for y in range(height)]
source = os.path.join(out, 'picture.png')
with open(source, 'wb') as f:
    png.Writer(width, height, greyscale=False, alpha=True).write(f, rows)
# Texture data is stored bottom row first.
bottom_up = [rows[height - 1 - y] for y in range(height)]
failures = []


def convert(fmt, *extra):
    target = os.path.join(out, fmt + '.raw')
    result = subprocess.run([tool, 'convert', '--format', fmt] + list(extra) + [source, target],
                            capture_output=True, text=True)
    return result, target


result, target = convert('RGBA32')
if result.returncode != 0 or open(target, 'rb').read() != bytes(v for row in bottom_up for v in row):
    failures.append('RGBA32 is not the picture bottom row first')

result, target = convert('RGB565')
data = open(target, 'rb').read()
expected = bytearray()
for row in bottom_up:
    for x in range(width):
        r, g, b = row[4 * x:4 * x + 3]
        word = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)
        expected += bytes((word & 255, word >> 8))
if data != bytes(expected):
    failures.append('RGB565 keeps the top bits of each channel')

result, target = convert('RGBA32', '--mipmap')
if len(open(target, 'rb').read()) != 4 * (12 * 8 + 6 * 4 + 3 * 2 + 1 * 1):
    failures.append('a mip chain of 12 x 8 has four levels')

result, target = convert('DXT5', '--mipmap')
decoded = os.path.join(out, 'dxt5.rgba')
subprocess.run([tool, 'decode', '--format', 'dxt5', '--size', '%dx%d' % (width, height), target, decoded], check=True)
pixels = open(decoded, 'rb').read()
worst = max(abs(pixels[i] - v) for i, v in enumerate(v for row in bottom_up for v in row))
# DXT is lossy (this block content spans two colour axes); rows out of order would be off by
# well over a hundred.
if worst > 48:
    failures.append('DXT5 level 0 differs from the picture by up to %d' % worst)

result, _ = convert('PVRTC_RGBA4')
if result.returncode == 0 or 'cannot encode PVRTC_RGBA4' not in result.stderr:
    failures.append('PVRTC cannot be encoded from PNG: %r' % result.stderr)
result, _ = convert('NoSuchFormat')
if result.returncode == 0 or 'unknown texture format "NoSuchFormat"' not in result.stderr:
    failures.append('unknown formats are named: %r' % result.stderr)
# A folder opens like a file and fails only when read.
result = subprocess.run([tool, 'convert', '--format', 'RGBA32', out, os.path.join(out, 'folder.raw')],
                        capture_output=True, text=True)
if result.returncode != 1 or 'cannot read' not in result.stderr:
    failures.append('a folder given as the PNG file is refused: %d %r' % (result.returncode, result.stderr))

for failure in failures:
    print('FAILED:', failure)
sys.exit(1 if failures else 0)
