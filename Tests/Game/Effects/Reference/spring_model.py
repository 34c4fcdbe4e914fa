"""Writes the frames of the effects' default camera shake: the position spring (stiffness 0.3,
velocity kept 0.9 per step, settling below a speed of 0.00001) kicked by (0, 6, 0) from its rest,
stepped once per frame.

The step at which it settles comes from a float32 transcription of the spring's step (the state
matching the rest to within the vector equality's 9.99999944e-11 on the squared distance, or the
speed at or below the threshold); the heights before it come from the closed form of the linear
recurrence of (height, velocity) over the rest, by the eigen-decomposition of its matrix in
float64.

Lines: 'settles' and the step at which the spring is at rest; then one line per step before it:
the step and the height over the rest (decimal, 17 digits).

Run with the system python3 (numpy is needed): spring_model.py OUTPUT
"""
import sys

import numpy as np

F = np.float32
STIFFNESS = 0.3
DAMPING_SETTING = 0.1
IMPULSE = 6.0
REST = 2.0
THRESHOLD = 0.00001
EQUALITY = F(9.99999944e-11)


def settle_step():
    k = F(STIFFNESS)
    d = F(F(1) - F(DAMPING_SETTING))
    rest = F(REST)
    v = F(IMPULSE)
    s = F(rest + v)
    step = 0
    while True:
        step += 1
        diff = F(s - rest)
        if F(diff * diff) < EQUALITY:
            return step
        v = F(v + F(F(rest - s) * k))
        v = F(v * d)
        if F(F(THRESHOLD) * F(THRESHOLD)) >= F(v * v):
            return step
        s = F(s + v)
        if step > 100000:
            raise SystemExit('the spring never settles')


def closed_form(steps):
    k = STIFFNESS
    d = 1.0 - DAMPING_SETTING
    m = np.array([[1.0 - d * k, d], [-d * k, d]])
    values, vectors = np.linalg.eig(m)
    start = np.linalg.solve(vectors, np.array([IMPULSE, IMPULSE]))
    heights = []
    for n in range(1, steps + 1):
        heights.append(float(np.real(vectors @ (values ** n * start))[0]))
    return heights


def main():
    settles = settle_step()
    with open(sys.argv[1], 'w') as out:
        out.write('settles %d\n' % settles)
        for n, h in enumerate(closed_form(settles - 1), start=1):
            out.write('%d %.17g\n' % (n, h))


if __name__ == '__main__':
    main()
