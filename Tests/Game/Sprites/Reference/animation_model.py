#!/usr/bin/env python3
"""Reference model of the sprite animator's clock, wrap modes, frame events, completion and
pause flags, written from the rules alone with exact rational time. Writes seeded random cases
for the managed test: a clip, a start time and a list of steps, with the state expected after
the start and after every step.

Times are multiples of 1/32 s and rates whole frames per second, so that the engine's
arithmetic stays exact and both sides truncate the same clip time. Starts include negative
times (the clip starts at its beginning) and times of days (the clip clock must still advance
by every step there), and a few steps are negative (the clock stops at 0).

Usage: animation_model.py OUTPUT
"""
import random
import sys
from fractions import Fraction

REPEAT, REPEAT_FROM, ONCE, BACK_FORTH, RANDOM_STILL, RANDOM_START, STILL = range(7)
HIDDEN = 7  # sprite id shown before the clip touches the sprite


class Model:
    def __init__(self, mode, n, fps, loop_start, events):
        self.mode, self.n, self.rate, self.s = mode, n, Fraction(fps), loop_start
        self.events = events
        self.playing = False
        self.paused = False
        self.all_paused = False
        self.time = Fraction(0)
        self.last = -1
        self.shown = HIDDEN
        self.raised = []
        self.finished = 0

    def has_period(self):
        if self.n == 0:
            return False
        if self.mode == BACK_FORTH:
            return self.n > 1
        if self.mode == REPEAT_FROM:
            return 0 <= self.s < self.n
        return True

    def jump(self, t):
        self.time = t
        if self.n == 0:
            return
        f = int(t) % self.n
        self.shown = f
        if self.events[f]:
            self.raised.append(f)
        self.last = f

    def show(self, f):
        if f != self.last:
            self.shown = f
            self.last = f

    def walk(self, start, last, step):
        if start == last:
            return
        k = start + step
        while 0 <= k < self.n:
            if self.events[k]:
                self.raised.append(k)
            if k == last:
                break
            k += step

    def play(self, start_seconds, r):
        self.playing = True
        if self.mode == STILL:
            self.jump(Fraction(0))
            self.playing = False
        elif not self.has_period():
            self.jump(Fraction(0))
            self.playing = False
        elif self.mode in (RANDOM_STILL, RANDOM_START):
            self.jump(Fraction(r))
            if self.mode == RANDOM_STILL:
                self.last = -1
                self.playing = False
        else:
            t = max(start_seconds * self.rate, Fraction(0))
            if self.mode == ONCE and t >= self.rate * self.n:
                self.jump(Fraction(self.n - 1))
                self.playing = False
            else:
                self.jump(t)

    def update(self, seconds):
        if not self.playing or self.paused or self.all_paused:
            return
        self.time = max(self.time + seconds * self.rate, Fraction(0))
        n, prev, i = self.n, self.last, int(self.time)
        if self.mode in (REPEAT, RANDOM_START):
            f = i % n
            self.show(f)
            if f < prev:
                self.walk(prev, n - 1, 1)
                self.walk(-1, f, 1)
            else:
                self.walk(prev, f, 1)
        elif self.mode == REPEAT_FROM:
            s = self.s
            if i < s:
                self.show(i)
                self.walk(prev, i, 1)
            else:
                f = s + (i - s) % (n - s)
                self.show(f)
                if prev < s:
                    self.walk(prev, s - 1, 1)
                    self.walk(s - 1, f, 1)
                elif f < prev:
                    self.walk(prev, n - 1, 1)
                    self.walk(s - 1, f, 1)
                else:
                    self.walk(prev, f, 1)
        elif self.mode == ONCE:
            if i >= n:
                self.show(n - 1)
                self.playing = False
                self.walk(prev, n - 1, 1)
                self.last = -1
                self.finished += 1
            else:
                self.show(i)
                self.walk(prev, i, 1)
        elif self.mode == BACK_FORTH:
            period = 2 * n - 2
            f, step = i % period, 1
            if f >= n:
                f, step = period - f, -1
            if f < prev:
                step = -1
            self.show(f)
            self.walk(prev, f, step)

    def set_frame(self, frame):
        if self.n == 0:
            return
        f = frame % self.n  # Python's remainder is already in 0 .. n - 1
        self.show(f)
        if frame >= 0:
            self.walk(f - 1, f, 1)

    def state(self):
        text = "%d:%d:%d:%s:%d" % (self.shown, self.last, int(self.playing),
                                   ".".join(str(e) for e in self.raised) or "-", self.finished)
        self.raised = []
        return text


def run(case, r):
    mode, n, fps, loop_start, events, start_k, steps = case
    model = Model(mode, n, fps, loop_start, events)
    model.play(Fraction(start_k, 32), r)
    states = [model.state()]
    for step in steps:
        kind = step[0]
        if kind == "u":
            model.update(Fraction(int(step[1:]), 32))
        elif kind == "p":
            model.paused = True
        elif kind == "r":
            model.paused = False
        elif kind == "a":
            model.all_paused = step == "a1"
        elif kind == "s":
            model.set_frame(int(step[1:]))
        states.append(model.state())
    return states


def make_case(rng):
    mode = rng.randrange(7)
    n = rng.choice([0, 1, 2, 3, 4, 5, 6])
    fps = rng.choice([3, 5, 8, 10, 24])
    loop_start = rng.randrange(0, n + 2)
    events = [rng.random() < 0.5 for _ in range(n)]
    roll = rng.random()
    if roll < 0.4:
        start_k = 0
    elif roll < 0.7:
        start_k = rng.randrange(1, 200)
    elif roll < 0.85:
        start_k = -rng.randrange(1, 200)
    else:
        start_k = rng.randrange(1 << 23, 1 << 24)  # 73 to 146 hours
    steps = []
    for _ in range(rng.randrange(5, 40)):
        roll = rng.random()
        if roll < 0.03:
            steps.append("u-%d" % rng.randrange(1, 48))
        elif roll < 0.75:
            steps.append("u%d" % rng.randrange(0, 48))
        elif roll < 0.82:
            steps.append(rng.choice(["p", "r"]))
        elif roll < 0.88:
            steps.append(rng.choice(["a1", "a0"]))
        else:
            steps.append("s%d" % rng.randrange(-8, 9))
    return mode, n, fps, loop_start, events, start_k, steps


def main():
    rng = random.Random(1621)
    lines = []
    for index in range(800):
        case = make_case(rng)
        mode, n, fps, loop_start, events, start_k, steps = case
        mask = sum(1 << k for k, on in enumerate(events) if on)
        lines.append("case %d %d %d %d %d %d %d" % (index, mode, n, fps, loop_start, mask, start_k))
        lines.append("steps " + " ".join(steps))
        random_start = mode in (RANDOM_STILL, RANDOM_START) and Model(mode, n, fps, loop_start, events).has_period()
        for r in (range(n) if random_start else [-1]):
            lines.append("expect %d %s" % (r, " ".join(run(case, r))))
    with open(sys.argv[1], "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
