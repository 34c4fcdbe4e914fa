"""Writes the image-decoding cases and their independent expectations.

make_image_cases.py OUTDIR
PNG files are written by pypng, their expected pixels read back by pypng; JPEG files are
made by cjpeg and their expected pixels decoded by djpeg. Expected files are raw RGBA8 (PNG)
or RGB8 (JPEG), rows top to bottom. OUTDIR/cases.txt lists "kind name width height".
"""
import os
import subprocess
import sys

import png

out = sys.argv[1]
cases = []


def pattern(width, height, planes, maxval, seed):
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            for p in range(planes):
                row.append((x * 37 + y * 101 + p * 53 + seed * 17 + x * y * 7) % (maxval + 1))
        rows.append(row)
    return rows


def to8(v, depth):
    if depth == 16:
        return v >> 8
    if depth < 8:
        return v * 255 // ((1 << depth) - 1)
    return v


def expected_rgba(path):
    width, height, rows, info = png.Reader(filename=path).asDirect()
    planes, depth, alpha, grey = info['planes'], info['bitdepth'], info['alpha'], info['greyscale']
    result = bytearray()
    for row in rows:
        row = list(row)
        for x in range(width):
            px = [to8(v, depth) for v in row[x * planes:(x + 1) * planes]]
            if grey:
                rgba = [px[0], px[0], px[0], px[1] if alpha else 255]
            else:
                rgba = [px[0], px[1], px[2], px[3] if alpha else 255]
            result += bytes(rgba)
    return bytes(result)


def write_png(name, width, height, interlace=False, **kwargs):
    greyscale = kwargs.get('greyscale', False)
    alpha = kwargs.get('alpha', False)
    depth = kwargs.get('bitdepth', 8)
    palette = kwargs.get('palette')
    if palette is not None:
        planes, maxval = 1, len(palette) - 1
    else:
        planes = (1 if greyscale else 3) + (1 if alpha else 0)
        maxval = (1 << depth) - 1
    path = os.path.join(out, name + '.png')
    if palette is None:
        kwargs['greyscale'] = greyscale
        kwargs['alpha'] = alpha
    writer = png.Writer(width, height, interlace=interlace, **kwargs)
    with open(path, 'wb') as f:
        writer.write(f, pattern(width, height, planes, maxval, len(cases)))
    with open(os.path.join(out, name + '.rgba'), 'wb') as f:
        f.write(expected_rgba(path))
    cases.append(('png', name, width, height))


# Every colour type and bit depth, odd sizes so that packed rows end mid-byte.
for depth in (1, 2, 4, 8, 16):
    write_png('grey%d' % depth, 13, 7, greyscale=True, bitdepth=depth)
for depth in (8, 16):
    write_png('greyalpha%d' % depth, 9, 5, greyscale=True, alpha=True, bitdepth=depth)
    write_png('rgb%d' % depth, 11, 6, bitdepth=depth)
    write_png('rgba%d' % depth, 10, 3, alpha=True, bitdepth=depth)
for depth in (1, 2, 4, 8):
    entries = min(1 << depth, 200)
    palette = [((i * 71) % 256, (i * 13) % 256, (255 - i) % 256) for i in range(entries)]
    write_png('palette%d' % depth, 17, 5, palette=palette, bitdepth=depth)
# Transparency chunks: palette alpha, a grey key, a colour key, a 16-bit colour key.
write_png('palette_trns', 12, 4, bitdepth=4,
          palette=[(i * 16, 255 - i * 16, 7, i * 17) for i in range(16)])
write_png('grey_trns', 8, 8, greyscale=True, bitdepth=2, transparent=2)
write_png('rgb_trns', 6, 6, bitdepth=8, transparent=(0, 53, 106))
write_png('rgb16_trns', 6, 6, bitdepth=16, transparent=(0, 53, 106))
# Adam7: sizes below and above one 8 x 8 tile, and sub-byte samples.
write_png('adam7_rgba', 19, 11, interlace=True, alpha=True)
write_png('adam7_grey1', 9, 9, interlace=True, greyscale=True, bitdepth=1)
write_png('adam7_palette', 3, 2, interlace=True, palette=[(1, 2, 3), (200, 100, 50)], bitdepth=1)
write_png('adam7_rgb16', 16, 16, interlace=True, bitdepth=16)
write_png('one_pixel', 1, 1, alpha=True)


def write_pnm(path, width, height, planes):
    rows = pattern(width, height, planes, 255, width)
    with open(path, 'wb') as f:
        f.write(b'%s\n%d %d\n255\n' % (b'P6' if planes == 3 else b'P5', width, height))
        for row in rows:
            f.write(bytes(row))


def read_pnm(path):
    data = open(path, 'rb').read()
    fields = []
    i = 0
    while len(fields) < 4:
        while data[i:i + 1].isspace():
            i += 1
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    pixels = data[i + 1:]
    width, height = int(fields[1]), int(fields[2])
    if fields[0] == b'P5':
        pixels = bytes(b for g in pixels for b in (g, g, g))
    return width, height, pixels


def jpeg_case(name, width, height, planes, cjpeg_args, truncate=None):
    source = os.path.join(out, name + '.pnm')
    write_pnm(source, width, height, planes)
    jpeg = os.path.join(out, name + '.jpg')
    subprocess.run(['cjpeg'] + cjpeg_args + ['-outfile', jpeg, source], check=True)
    if truncate is not None:
        data = open(jpeg, 'rb').read()
        open(jpeg, 'wb').write(data[:int(len(data) * truncate)])
    decoded = os.path.join(out, name + '.ref.pnm')
    # djpeg reads through its own source, which also ends truncated data with a fake end marker.
    # Its exit status is 2 when it warned.
    status = subprocess.run(['djpeg', '-outfile', decoded, jpeg], stderr=subprocess.DEVNULL).returncode
    assert status == (2 if truncate is not None else 0), status
    w, h, pixels = read_pnm(decoded)
    assert (w, h) == (width, height)
    open(os.path.join(out, name + '.rgb'), 'wb').write(pixels)
    cases.append(('jpeg', name, width, height))


jpeg_case('colour', 45, 31, 3, ['-quality', '85'])
jpeg_case('colour444', 16, 16, 3, ['-sample', '1x1', '-quality', '95'])
jpeg_case('grey', 33, 17, 1, ['-grayscale'])
jpeg_case('progressive', 40, 24, 3, ['-progressive'])
jpeg_case('truncated', 64, 48, 3, ['-quality', '90'], truncate=0.5)

with open(os.path.join(out, 'cases.txt'), 'w') as f:
    for kind, name, width, height in cases:
        f.write('%s %s %d %d\n' % (kind, name, width, height))
