"""Writes force cases of the particle driver's field: for seeded settings and positions, each force
component of every wave mode, from an independent transcription of the field's per-axis table.

The sampled modes read a fixed 16 x 8 texture and an 8 x 8 audio grid built from a fixed mono clip
(both defined below and rebuilt by the test from the same formulas). Sample coordinates are
float32, as the driver keeps them, and cases whose coordinates fall within 1e-3 of a cell edge
are drawn again, so that a rounding difference cannot pick another cell. Perlin components are
given as their two noise arguments: the test reads the engine's noise there.

Lines: 'case' waves(3) frequency(3) phase(3) amplitude(3) offset(3) dt position(3), then per
component either 'v' and its value or 'p' and the two noise arguments.

Run with the system python3 (numpy is needed): driver_model.py OUTPUT
"""
import math
import random
import sys

import numpy as np

F = np.float32
TEXTURE_W, TEXTURE_H = 16, 8
GRID = 8
AUDIO_OFFSET = 5
AUDIO_FRAMES = 64
NONE, SINE, COSINE, PERLIN, TEXTURE, AUDIO = range(6)


def pixel(x, y):
    """The test texture's pixel (r, g, b, a) at column x, row y."""
    return ((x * 37 + y * 11 + 5) % 256, (x * 13 + y * 71 + 100) % 256, (x * 29 + y * 3 + 200) % 256, 255)


def clip_sample(k):
    """The test clip's sample k, a multiple of 1/32768 so that 16-bit storage keeps it."""
    return F(((k * 7919) % 2001 - 1000) * 16 / 32768.0)


def audio_grid():
    a = [clip_sample(AUDIO_OFFSET + i) for i in range(2 * GRID)]
    b = [clip_sample(AUDIO_OFFSET + 2 * GRID + i) for i in range(2 * GRID)]
    grid = [F(0)] * (GRID * GRID)
    for j in range(GRID):
        for i in range(GRID):
            grid[j * GRID + i] = F(b[2 * i] + F(a[2 * j] / F(2)))
    return grid


GRID_VALUES = audio_grid()


def near_edge(value, size):
    r = math.fmod(float(value), size)
    return abs(r - round(r)) < 1e-3


def texture_sample(u, v, axis):
    a = int(math.fmod(float(u), TEXTURE_W))
    b = int(math.fmod(float(v), TEXTURE_H))
    index = abs(TEXTURE_W * b + a)
    x, y = index % TEXTURE_W, index // TEXTURE_W
    return pixel(x, y)[axis] / 256.0 * 2 - 1


def audio_sample(u, v, axis):
    a = int(math.fmod(float(u), GRID))
    b = int(math.fmod(float(v), GRID))
    index = abs(GRID * b + a) if axis == 2 else abs(GRID * a + b)
    return float(GRID_VALUES[index])


def arguments(p, freq, phase, axis):
    """The sine argument, the Perlin pair and the sample pair of one component."""
    s = [F(p[i] / freq[i]) for i in range(3)]
    def scaled(i):
        return F(float(s[i]) * 100 - float(phase[i]))
    def plain(i):
        return F(float(s[i]) - float(phase[i]))
    # (sine position, sine frequency axis, first and second axes of the noise and samples)
    sine_pos, first, second = {0: (2, 2, 1), 1: (2, 0, 2), 2: (0, 1, 0)}[axis]
    sine = F(float(p[sine_pos]) / float(freq[axis]) - float(phase[axis]))
    return sine, (plain(first), plain(second)), (scaled(first), scaled(second))


def component(wave, axis, p, freq, phase, amp, off, dt):
    sine, noise, sample = arguments(p, freq, phase, axis)
    A, O = float(amp[axis]), float(off[axis])
    if wave == SINE:
        return 'v', F((float(F(math.sin(float(sine)))) * A + O) * dt)
    if wave == COSINE:
        return 'v', F((float(F(math.cos(float(sine)))) * A + O) * dt)
    if wave == PERLIN:
        return 'p', noise
    if wave == TEXTURE:
        return 'v', F((texture_sample(sample[0], sample[1], axis) * A * dt + O) * dt)
    if wave == AUDIO:
        return 'v', F((audio_sample(sample[0], sample[1], axis) * A * dt + O) * dt)
    return 'v', F(0)


def sample_pairs_clear(waves, p, freq, phase):
    for axis in range(3):
        _, _, sample = arguments(p, freq, phase, axis)
        size_u, size_v = (TEXTURE_W, TEXTURE_H) if waves[axis] == TEXTURE else (GRID, GRID)
        if waves[axis] in (TEXTURE, AUDIO) and (near_edge(sample[0], size_u) or near_edge(sample[1], size_v)):
            return False
    return True


def fmt(x):
    return repr(float(F(x)))


def main():
    rng = random.Random(124)
    lines = []
    fixed = [((SINE, NONE, NONE), (1, 1, 1), (0, 0, 0), (2, 1, 1), (1, 0, 0), 0.5, (0, 0, math.pi / 2))]
    cases = list(fixed)
    modes = [NONE, SINE, COSINE, PERLIN, TEXTURE, AUDIO, 7]
    while len(cases) < 300:
        waves = tuple(rng.choice(modes) for _ in range(3))
        freq = tuple(F(rng.choice([1, 0.5, 2.5, -1.5, 0.37])) for _ in range(3))
        phase = tuple(F(rng.uniform(-20, 20)) for _ in range(3))
        amp = tuple(F(rng.uniform(-3, 3)) for _ in range(3))
        off = tuple(F(rng.uniform(-1, 1)) for _ in range(3))
        dt = float(F(rng.choice([0.02, 1 / 32, 0.5])))
        p = tuple(F(rng.uniform(-30, 30)) for _ in range(3))
        if sample_pairs_clear(waves, p, freq, phase):
            cases.append((waves, freq, phase, amp, off, dt, p))
    for waves, freq, phase, amp, off, dt, p in cases:
        freq, phase, amp, off, p = [tuple(F(x) for x in t) for t in (freq, phase, amp, off, p)]
        dt = float(F(dt))
        head = ['case'] + [str(w) for w in waves] + [fmt(x) for x in freq + phase + amp + off] + [fmt(dt)] + [fmt(x) for x in p]
        for axis in range(3):
            kind, value = component(waves[axis], axis, p, freq, phase, amp, off, dt)
            head += [kind] + ([fmt(value[0]), fmt(value[1])] if kind == 'p' else [fmt(value)])
        lines.append(' '.join(head))
    with open(sys.argv[1], 'w') as out:
        out.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
