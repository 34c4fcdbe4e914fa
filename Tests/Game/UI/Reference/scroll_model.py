#!/usr/bin/env python3
"""An independent model of the scroll area's swipe: pointer tracking, elastic overshoot while
held, the spring back (the engine's SmoothDamp, transcribed) and coasting after release, in
float32 on the UI clock paused at 1/60 s of real time a frame.

Written from the swipe rules (take-over after 0.02 units, half of each unit of view given while
pulled past an end, a 0.05 s spring back, coasting at 20 x the last frame's pointer step that
decays by a lerp of 2.5 x dt and stops at 0.001 of the view), not from the C# code. For every
scripted pointer path it writes the frames and the content offset along the axis after each,
for Tests/Game/UI/TestUIScrollableArea.cs to replay through the real pointer manager.

Usage: scroll_model.py OUTPUT
"""
import sys

import numpy as np

F = np.float32
DT = F(1.0 / 60)


def clamp01(t):
    return min(max(t, F(0)), F(1))


def lerp(a, b, t):
    return F(a + (b - a) * clamp01(F(t)))


def smooth_damp(current, target, velocity, smooth_time, dt):
    smooth_time = max(F(0.0001), F(smooth_time))
    omega = F(2) / smooth_time
    x = omega * dt
    decay = F(1) / (F(1) + x + F(0.48) * x * x + F(0.235) * x * x * x)
    change = current - target
    saved = target
    target = current - change  # no speed limit
    temp = (velocity + omega * change) * dt
    velocity = (velocity - omega * temp) * decay
    out = target + (change + temp) * decay
    if (saved - current > 0) == (out > saved):
        out, velocity = saved, F(0)
    return F(out), F(velocity)


class Area:
    def __init__(self, content, view):
        self.content, self.view = F(content), F(view)
        self.pressed = self.moving = self.attached = False
        self.start = self.last = F(0)
        self.content_start = self.target = self.offset = F(0)
        self.swipe = self.back = F(0)
        self.position = F(0)

    def down(self, pointer):
        if not self.view < self.content:
            return
        self.attached = True
        self.start = self.last = pointer
        self.content_start = self.target = self.offset
        self.pressed, self.swipe = True, F(0)

    def release(self):
        if self.pressed and not self.moving:
            self.attached = False
        self.pressed = False

    def track(self, pointer):
        move = pointer - self.start
        self.swipe = F(pointer - self.last)
        if not self.moving and abs(move) > F(0.02):
            self.moving = True
        if self.moving:
            self.target = F(self.content_start + move)
            self.last = pointer

    def step(self, pointer):
        if not self.attached:
            return
        if self.pressed:
            self.track(pointer)
        if not self.moving:
            return
        p, lo, hi = self.target, F(0), F(self.content - self.view)
        if self.pressed:
            if p < lo:
                p = F(p + (-p / self.view) / F(2))
                p = min(p, lo)
            elif p > hi:
                p = F(p - ((p - hi) / self.view) / F(2))
                p = max(p, hi)
        else:
            rest = F(self.view * F(0.001))
            if p < lo or p > hi:
                goal = lo if p < lo else hi
                p, self.back = smooth_damp(p, goal, self.back, 0.05, DT)
                if abs(self.back) < rest:
                    p, self.back = goal, F(0)
                self.swipe = F(0)
            elif self.swipe != 0:
                p = F(p + self.swipe * DT * F(20))
                self.swipe = lerp(self.swipe, F(0), DT * F(2.5)) if abs(self.swipe) > rest else F(0)
            else:
                self.moving = self.attached = False
                return
        self.target = p
        new = F(p / (self.content - self.view))
        if new != self.position:
            self.position, self.offset = new, p


# Pointer paths along the axis in units from the press point (multiples of 1/64, exact in the
# replay's half pixels), one entry a frame: ('began'|'moved'|'ended', d) or None for no event.
CASES = [
    ('a slow drag with no coasting', 10, 4, 'Vertical',
     [('began', 0), ('moved', 0.25), ('moved', 0.5), ('moved', 0.5), ('ended', 0.5)] + [None] * 10),
    ('a flick coasts to rest', 10, 4, 'Vertical',
     [('began', 0), ('moved', 0.125), ('moved', 0.375), ('moved', 0.75), ('ended', 0.75)] + [None] * 160),
    ('pulled past the start springs back', 5, 1, 'Vertical',
     [('began', 0), ('moved', -0.5), ('moved', -1), None, ('ended', -1)] + [None] * 40),
    ('flicked past the end springs back', 3, 2, 'Vertical',
     [('began', 0), ('moved', 0.5), ('moved', 1.25), ('ended', 1.25)] + [None] * 60),
    ('a horizontal flick', 10, 4, 'Horizontal',
     [('began', 0), ('moved', -0.25), ('moved', -0.625), ('ended', -0.625)] + [None] * 120),
    ('a drag below the take-over', 10, 4, 'Vertical',
     [('began', 0), ('moved', 0.015625), ('ended', 0.015625)] + [None] * 3),
]


def main():
    out = []
    for name, content, view, axis, path in CASES:
        area = Area(content, view)
        out.append('case ' + name)
        out.append('lengths %r %r %s' % (content, view, axis))
        pointer = F(0)
        for frame in path:
            if frame is None:
                out.append('frame -')
            else:
                phase, d = frame
                # The pointer's axis coordinate: a horizontal offset grows as the finger moves
                # left, a vertical one as it moves up.
                pointer = F(-d) if axis == 'Horizontal' else F(d)
                out.append('frame %s %r' % (phase, d))
                if phase == 'began':
                    area.down(pointer)
                elif phase == 'ended':
                    area.release()
            area.step(pointer)
            out.append('expect %r' % float(area.offset))
        out.append('end')
    with open(sys.argv[1], 'w') as target:
        target.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
