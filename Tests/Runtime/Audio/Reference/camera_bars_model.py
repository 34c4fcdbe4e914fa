"""The camera double's eight YUYV bars as RGBA, through an independent model of the video
textures' conversion tables: each chroma term and the luma term shifted on its own (arithmetic
shifts of the signed products), summed and clamped to 0..255.

Writes one line per bar: "r g b a". The bars' Y, U and V repeat Tests/Support/V4L2CameraDouble.cpp.
"""
import sys

import numpy as np

BARS = np.array([(235, 128, 128), (210, 16, 146), (170, 166, 16), (145, 54, 34),
                 (106, 202, 222), (81, 90, 240), (41, 240, 110), (16, 128, 128)], dtype=np.int64)


def rgba(bars):
    y, u, v = bars[:, 0], bars[:, 1], bars[:, 2]
    luma = (y * 298 - 4768) >> 8
    red = luma + ((v * 409 - 52224) >> 8)
    green = luma - ((v * 208 - 26496) >> 8) - ((u * 100 - 12672) >> 8)
    blue = luma + ((u * 516 - 65920) >> 8)
    out = np.stack([red, green, blue, np.full_like(y, 255)], axis=1)
    return np.clip(out, 0, 255).astype(np.uint8)


def main():
    with open(sys.argv[1], "w") as f:
        for r, g, b, a in rgba(BARS):
            f.write(f"{r} {g} {b} {a}\n")


if __name__ == "__main__":
    main()
