"""Writes cases for the effects' turbulence modifier from the generator model of the managed
Random class (Tests/ManagedAPI/Core/Reference/random_model.py) and the modifier's formula in
float32: each update draws x, y and z in that order from Range(-1, 1) and adds them, times the
magnitude (divided by 1 + distance x attenuation when attenuated), to the node's velocity,
whatever the step; a node farther than the maximum distance gets nothing and draws nothing.

One line per case: seed, attenuation, magnitude, the node's position (x y z), the maximum
distance (0 for none) and the number of updates, ';', the velocity after them (x y z). Floats
are 8 hex digits of their bit pattern, integers decimal.

Run with the system python3 (numpy is needed): turbulence_model.py OUTPUT
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'ManagedAPI', 'Core', 'Reference'))
from random_model import Xorshift128, hexf  # noqa: E402

F = np.float32

CASES = [
    # seed, attenuation, magnitude, position, maximum distance, updates
    (1234, 0.0, 1.0, (0.0, 3.0, 4.0), 0.0, 1),
    (1234, 0.0, 2.5, (0.0, 3.0, 4.0), 0.0, 6),
    (77, 0.5, 3.0, (0.0, 3.0, 4.0), 0.0, 4),
    (77, 0.25, 1.0, (1.0, 2.0, 2.0), 10.0, 5),
    (9, 0.5, 1.0, (0.0, 3.0, 4.0), 4.0, 3),
    (9, 0.0, 1.0, (0.0, 3.0, 4.0), 4.0, 3),
]


def squared_length(p):
    return F(F(F(F(p[0]) * F(p[0])) + F(F(p[1]) * F(p[1]))) + F(F(p[2]) * F(p[2])))


def run(seed, attenuation, magnitude, position, max_distance, updates):
    g = Xorshift128(seed)
    v = [F(0), F(0), F(0)]
    q = squared_length(position)
    dist = np.sqrt(q)
    attenuated = F(attenuation) >= F(0.000001)
    for _ in range(updates):
        if max_distance > 0:
            if attenuated and F(max_distance) < dist:
                continue
            if not attenuated and F(F(max_distance) * F(max_distance)) < q:
                continue
        m = F(magnitude)
        if attenuated:
            m = F(m / F(F(1) + F(dist * F(attenuation))))
        kick = [g.range(-1, 1) for _ in range(3)]
        v = [F(v[k] + F(kick[k] * m)) for k in range(3)]
    return v


def main():
    with open(sys.argv[1], 'w') as out:
        for seed, attenuation, magnitude, position, max_distance, updates in CASES:
            v = run(seed, attenuation, magnitude, position, max_distance, updates)
            inputs = [str(seed), hexf(attenuation), hexf(magnitude)] + [hexf(c) for c in position] + [hexf(max_distance), str(updates)]
            out.write(' '.join(inputs) + ' ; ' + ' '.join(hexf(c) for c in v) + '\n')


if __name__ == '__main__':
    main()
