#!/usr/bin/python3
"""An independent model of legacy animation's per-frame work: states advancing by wrap mode and
fading, the play, cross-fade, blend, stop and queue operations, and sampling (Hermite segments
with stepped segments and held ends, layer weights, normalisation, the rotation sign rule and the
additive pass) into one animated transform and one material value.

    sampling_model.py FRAMES.json

FRAMES.json (written by the engine's test) holds the clips, the calls with the frame after which
each was made, the game time before the first frame and, per frame, the game time and what the
engine's frame left: the child's local position, rotation and scale, the material value and the
number of states. The model runs the same calls at the same game times and compares every value;
it prints the largest differences and exits with 1 when one is above TOLERANCE.

Fields the engine keeps in 32 bits (weights, wrapped times, speeds, fade speeds, stop times) are
kept as 32-bit floats here too, and the play time in 64 bits; curves and blends are evaluated in
64 bits, which the tolerance covers.
"""

import functools
import json
import math
import sys

import numpy as np

f32 = np.float32
TOLERANCE = 1e-4

FADING, ENABLED, STOP_WHEN_FADED, DELETE_WHEN_STOPPED = 0x1, 0x2, 0x4, 0x8
AUTO_FADE_STARTED, MARKED_FOR_REMOVAL, CLONE = 0x20, 0x40, 0x100
WEIGHT_EPSILON = f32(1e-4)
QUEUED_SUFFIX = " - Queued Clone"


def number(value):
    if isinstance(value, str):
        return math.inf if value == "inf" else -math.inf
    return value


# --- Curves -----------------------------------------------------------------------------------

class Curve:
    """Keys of (time, value, in slope, out slope) with vector values; `whole` makes a step in any
    component hold the whole value (rotations)."""

    def __init__(self, keys, whole):
        self.times = [float(number(k[0])) for k in keys]
        self.values = [np.array([number(c) for c in k[1]], dtype=float) for k in keys]
        self.ins = [np.array([number(c) for c in k[2]], dtype=float) for k in keys]
        self.outs = [np.array([number(c) for c in k[3]], dtype=float) for k in keys]
        self.whole = whole

    def first_value(self):
        return self.values[0]

    def sample(self, t):
        """The value at t, the first and last values held outside the keys."""
        t = float(t)
        if t >= self.times[-1]:
            return self.values[-1].copy()
        if t < self.times[0]:
            return self.values[0].copy()
        i = max(j for j in range(len(self.times) - 1) if self.times[j] <= t)
        t0, t1 = self.times[i], self.times[i + 1]
        p0, p1 = self.values[i], self.values[i + 1]
        m0, m1 = self.outs[i], self.ins[i + 1]
        stepped = np.isinf(m0) | np.isinf(m1)
        dx = t1 - t0
        u = (t - t0) / dx
        h00, h10 = 2 * u**3 - 3 * u**2 + 1, u**3 - 2 * u**2 + u
        h01, h11 = -2 * u**3 + 3 * u**2, u**3 - u**2
        with np.errstate(invalid="ignore"):
            value = h00 * p0 + h10 * dx * np.where(stepped, 0, m0) + h01 * p1 + h11 * dx * np.where(stepped, 0, m1)
        if self.whole and stepped.any():
            return p0.copy()
        return np.where(stepped, p0, value)


def float_curve(keys):
    return Curve([[k[0], [k[1]], [k[2]], [k[3]]] for k in keys], False)


class Clip:
    def __init__(self, described):
        self.name = described["name"]
        self.wrap_mode = described["wrapMode"]
        self.curves = {}
        if described["position"]:
            self.curves["pos"] = Curve(described["position"], False)
        if described["rotation"]:
            self.curves["rot"] = Curve(described["rotation"], True)
        if described["scale"]:
            self.curves["scale"] = Curve(described["scale"], False)
        if described["glow"]:
            self.curves["glow"] = float_curve(described["glow"])
        starts = [c.times[0] for c in self.curves.values()]
        stops = [c.times[-1] for c in self.curves.values()]
        self.range = (f32(min(starts)), f32(max(stops)))


def wrap_time(time, start, stop, mode):
    time, start, stop = float(time), float(start), float(stop)
    if start <= time < stop:
        return f32(time)
    if mode in (1, 8):
        return f32(stop if time >= stop else start)
    length = stop - start
    t = time - start
    if mode == 2:
        return f32(start + (t - length * math.floor(t / length)))
    if mode == 4:
        return f32(start + length - abs(t - 2 * length * math.floor(t / (2 * length)) - length))
    return f32(time)


# --- States -----------------------------------------------------------------------------------

class State:
    def __init__(self, name, clip, global_time, wrap_mode, clone):
        self.name = name
        self.parent_name = ""
        self.clip = clip
        self.range = clip.range
        self.flags = CLONE if clone else 0
        self.weight = f32(0)
        self.auto_fade = f32(0)
        self.time = 0.0
        self.last_global_time = global_time
        self.layer = 0
        self.blend_mode = 0
        self.speed = f32(1)
        self.playback_speed = f32(1)
        self.fade_speed = f32(0)
        self.fade_target = f32(0)
        self.wrapped_at_stop = f32(0)
        self.saved_weight = f32(0)
        self.set_wrap_mode(wrap_mode)
        self.time = 0.0
        self.wrapped = wrap_time(0.0, *self.range, wrap_mode)

    def has(self, flag):
        return (self.flags & flag) != 0

    def set_wrap_mode(self, mode):
        self.wrap_mode = mode
        self.wrapped = wrap_time(self.time, *self.range, mode)
        start, stop = self.range
        if mode in (0, 1):
            self.stop_time = stop if self.speed >= 0 else start
        else:
            self.stop_time = f32(math.inf if self.speed >= 0 else -math.inf)

    def set_time(self, t):
        self.time = float(t)
        self.wrapped = wrap_time(t, *self.range, self.wrap_mode)

    def set_enabled(self, on, now):
        if on and not self.has(ENABLED):
            self.last_global_time = now
        self.flags = (self.flags | ENABLED) if on else (self.flags & ~ENABLED)

    def set_weight_target(self, target, length, stop_when_faded):
        target, length = f32(target), f32(length)
        if float(length) > 0.001:
            speed = f32((target - self.weight) / length)
        else:
            speed = f32((target - self.weight) * f32(100000))
        if not (self.has(FADING) and abs(self.fade_target - target) < 1e-4 and abs(self.fade_speed) > abs(speed)):
            self.fade_speed = speed
        if abs(self.fade_speed) < 1e-4:
            self.fade_speed = f32(100000)
        self.fade_target = target
        self.flags |= FADING
        self.flags = (self.flags | STOP_WHEN_FADED) if stop_when_faded else (self.flags & ~STOP_WHEN_FADED)
        self.flags &= ~AUTO_FADE_STARTED

    def set_weight_immediate(self, weight, stop_when_faded):
        self.weight = f32(weight)
        self.flags &= ~(FADING | STOP_WHEN_FADED | AUTO_FADE_STARTED)
        if stop_when_faded:
            self.flags |= STOP_WHEN_FADED

    def stop(self):
        if self.has(ENABLED) and self.has(DELETE_WHEN_STOPPED):
            self.flags |= MARKED_FOR_REMOVAL
        self.flags &= ~ENABLED
        self.time = 0.0
        self.wrapped = wrap_time(0.0, *self.range, self.wrap_mode)
        self.flags &= ~(FADING | STOP_WHEN_FADED)

    def update_fade_weight(self, dt, force_end):
        self.weight = f32(self.weight + f32(self.fade_speed * f32(dt)))
        done = force_end or (self.fade_speed > 0 and self.weight > self.fade_target) or \
            (self.fade_speed <= 0 and self.weight < self.fade_target)
        if not done:
            return False
        self.weight = self.fade_target
        self.flags &= ~(FADING | AUTO_FADE_STARTED)
        if self.has(STOP_WHEN_FADED):
            self.wrapped_at_stop = self.wrapped
            self.stop()
            return True
        return False

    def update_fading(self, dt):
        result = False
        if not self.has(AUTO_FADE_STARTED) and self.wrap_mode in (0, 1):
            if self.speed >= 0:
                overshoot = f32(self.time - (float(self.stop_time) - float(self.auto_fade)))
            else:
                overshoot = f32(float(self.stop_time) + float(self.auto_fade) - self.time)
            if overshoot > 0:
                self.set_weight_target(0, self.auto_fade, True)
                self.flags |= AUTO_FADE_STARTED
                result = self.update_fade_weight(overshoot, self.auto_fade == 0)
        if self.has(FADING):
            result = self.update_fade_weight(dt, False)
        return result

    def advance(self, global_time):
        """Returns true when a completed fade stopped the state."""
        delta = f32(global_time - self.last_global_time)
        self.last_global_time = global_time
        d = f32(delta * self.playback_speed)
        if d != 0:
            self.time += float(d)
            start, stop = self.range
            u = f32(self.wrapped + d)
            if self.wrap_mode == 0:
                new = u
            elif self.wrap_mode in (1, 8):
                new = f32(min(max(self.time, float(start)), float(stop)))
            elif self.wrap_mode == 2:
                new = wrap_time(self.time, start, stop, 2) if (u >= stop or u < start) else u
            elif self.wrap_mode == 4:
                new = wrap_time(self.time, start, stop, 4)
            else:
                new = u
            self.wrapped = new
        return self.update_fading(delta)

    def contributes(self):
        return self.clip is not None and self.has(ENABLED) and self.weight > WEIGHT_EPSILON


def name_key(state):
    return state.name.encode("utf-8")


# --- The component ----------------------------------------------------------------------------

class Animation:
    def __init__(self, clips, initial, start_time):
        self.states = []
        self.queue = []  # (play mode, fade length, state)
        self.now = start_time
        for described in clips:
            clip = Clip(described)
            state = State(described["name"], clip, start_time, clip.wrap_mode, False)
            state.layer = described["layer"]
            state.blend_mode = described["blendMode"]
            self.states.append(state)
        self.sort_states()
        self.target = {"pos": np.array(initial["pos"], float), "rot": np.array(initial["rot"], float),
                       "scale": np.array(initial["scale"], float), "glow": np.array([initial["glow"]], float)}

    def sort_states(self):
        # Higher layer first, then names in descending byte order (a longer name is greater on a
        # tie of the shorter length).
        def order(a, b):
            if a.layer != b.layer:
                return -1 if a.layer > b.layer else 1
            x, y = name_key(a), name_key(b)
            return 0 if x == y else (-1 if x > y else 1)
        self.states.sort(key=functools.cmp_to_key(order))

    def state(self, name):
        return next((s for s in self.states if s.name == name), None)

    # Playback.
    def cross_fade(self, state, fade, mode, clear_queued):
        for q in self.states:
            if not (mode & 4) and q.layer != state.layer:
                continue
            if q is state:
                q.set_enabled(True, self.now)
                if fade > 0.001:
                    q.set_weight_target(1, fade, False)
                else:
                    q.set_weight_immediate(1, False)
                q.auto_fade = f32(fade)
            elif fade > 0.001:
                q.set_weight_target(0, fade, True)
            else:
                q.stop()
                q.weight = f32(0)
        if clear_queued:
            kept = []
            for item in self.queue:
                if (mode & 4) or item[2].layer == state.layer:
                    item[2].stop()
                    item[2].flags |= MARKED_FOR_REMOVAL | DELETE_WHEN_STOPPED
                else:
                    kept.append(item)
            self.queue = kept

    def call(self, call):
        op, name = call["op"], call["name"]
        if op == "play":
            if call["mode"] == 1:
                self.queue_cross_fade(self.state(name), 0, 0, 0)
            else:
                self.cross_fade(self.state(name), 0, call["mode"], True)
        elif op == "crossfade":
            self.cross_fade(self.state(name), number(call["fade"]), call["mode"], True)
        elif op == "blend":
            s = self.state(name)
            s.set_enabled(True, self.now)
            s.set_weight_target(number(call["weight"]), number(call["fade"]), False)
            s.auto_fade = f32(number(call["fade"]))
        elif op == "queue":
            self.queue_cross_fade(self.state(name), number(call["fade"]), call["queueMode"], call["mode"])
        elif op == "stop":
            for s in self.states:
                if (s.parent_name if s.has(CLONE) else s.name) == name:
                    s.stop()
            self.queue = [item for item in self.queue if item[2].parent_name != name]
        else:
            raise ValueError("no such call " + op)

    def queue_cross_fade(self, source, fade, queue_mode, play_mode):
        clone = State(source.name + QUEUED_SUFFIX, source.clip, self.now, source.wrap_mode, True)
        clone.parent_name = source.name
        clone.layer = source.layer
        clone.blend_mode = source.blend_mode
        clone.flags |= DELETE_WHEN_STOPPED
        self.states.append(clone)
        self.needs_sort = True
        if queue_mode != 0:
            self.cross_fade(clone, fade, play_mode, True)
        else:
            self.queue.append((play_mode, f32(fade), clone))

    def remaining(self, layer):
        longest = 0.0
        for s in self.states:
            if not s.has(ENABLED) or (layer is not None and s.layer != layer):
                continue
            longest = max(longest, math.inf if s.wrap_mode >= 2 else float(s.range[1]) - s.time)
        return longest

    def process_queue(self):
        started = False
        kept = []
        cached_all, cached_layer = None, None
        for item in self.queue:
            mode, fade, state = item
            if mode == 4:
                if cached_all is None:
                    cached_all = self.remaining(None)
                left = cached_all
            else:
                if cached_layer is None or cached_layer[0] != state.layer:
                    cached_layer = (state.layer, self.remaining(state.layer))
                left = cached_layer[1]
            if float(fade) >= left:
                self.cross_fade(state, float(fade), mode, False)
                started = True
                cached_all, cached_layer = None, None
            else:
                kept.append(item)
        self.queue = kept
        return started

    def update(self, global_time):
        self.now = global_time
        stopped = []
        need_sample = False
        i = 0
        while i < len(self.states):
            s = self.states[i]
            if s.has(ENABLED):
                if s.advance(global_time) and not s.has(MARKED_FOR_REMOVAL):
                    stopped.append(s)
            if s.contributes():
                need_sample = True
            if s.has(MARKED_FOR_REMOVAL):
                del self.states[i]
                self.needs_sort = True
            else:
                i += 1
        if self.process_queue():
            need_sample = True
        if stopped:
            for s in stopped:
                s.wrapped, s.wrapped_at_stop = s.wrapped_at_stop, s.wrapped
                s.saved_weight = s.weight
                s.weight = f32(0.0001001)
                s.flags |= ENABLED
            self.sample()
            for s in stopped:
                s.wrapped, s.wrapped_at_stop = s.wrapped_at_stop, s.wrapped
                s.weight = s.saved_weight
                s.flags &= ~ENABLED
        elif need_sample:
            self.sample()

    # Sampling.
    def sample(self):
        if getattr(self, "needs_sort", False):
            self.sort_states()
            self.needs_sort = False
        cached = [s for s in self.states if s.contributes() and s.blend_mode == 0]
        for key in ("rot", "pos", "scale", "glow"):
            has = [key in s.clip.curves for s in cached]
            if not any(has):
                continue
            weights = layer_weights(cached, has)
            values = [s.clip.curves[key].sample(s.wrapped) if h else None for s, h in zip(cached, has)]
            if key == "rot":
                target = np.zeros(4)
                for q, w, h in zip(values, weights, has):
                    if not h:
                        continue
                    sign = 1.0 if np.dot(q, target) >= 0 else -1.0
                    target = target + q * w * sign
                length = np.linalg.norm(target)
                self.target[key] = target / length if length >= 1e-5 else np.array([0, 0, 0, 1.0])
            else:
                total = np.zeros_like(self.target[key])
                for v, w, h in zip(values, weights, has):
                    if h:
                        total = total + v * w
                self.target[key] = total
        self.additive()

    def additive(self):
        states = [s for s in self.states if s.contributes() and s.blend_mode == 1]
        for key in ("rot", "pos", "scale"):
            touched = False
            value = self.target[key].copy()
            for s in states:
                curve = s.clip.curves.get(key)
                if curve is None:
                    continue
                touched = True
                w = min(float(s.weight), 1.0)
                now, ref = curve.sample(s.wrapped), curve.first_value()
                if key == "rot":
                    d = quat_multiply(quat_conjugate(ref), now)
                    if d[3] < 0:
                        d = -d
                    d = np.array([d[0] * w, d[1] * w, d[2] * w, 1 + (d[3] - 1) * w])
                    value = quat_multiply(value, d / np.linalg.norm(d))
                else:
                    value = value + (now - ref) * w
            if touched:
                if key == "rot":
                    length = np.linalg.norm(value)
                    value = value / length if length >= 1e-5 else np.array([0, 0, 0, 1.0])
                self.target[key] = value


def layer_weights(states, contributing):
    groups, raw = [], []
    group = 0
    previous = states[0].layer
    sums = {}
    for s, c in zip(states, contributing):
        if c:
            if s.layer != previous:
                group += 1
            sums[group] = sums.get(group, 0.0) + float(s.weight)
            raw.append(float(s.weight))
        else:
            raw.append(0.0)
        groups.append(group)
        previous = s.layer
    factors, remaining = {}, 1.0
    for g in range(group + 1):
        total = sums.get(g, 0.0)
        factors[g] = remaining / max(total, 1.0)
        remaining = max(remaining - remaining * total, 0.0)
    weights = [w * factors[g] for w, g in zip(raw, groups)]
    total = sum(weights)
    return [w / total for w in weights] if total > 1e-4 else [0.0] * len(weights)


def quat_conjugate(q):
    return np.array([-q[0], -q[1], -q[2], q[3]])


def quat_multiply(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return np.array([aw * bx + ax * bw + ay * bz - az * by,
                     aw * by - ax * bz + ay * bw + az * bx,
                     aw * bz + ax * by - ay * bx + az * bw,
                     aw * bw - ax * bx - ay * by - az * bz])


def main():
    with open(sys.argv[1]) as source:
        data = json.load(source)
    frames = data["frames"]
    animation = Animation(data["clips"], data["initial"], data["start"])
    calls = data["calls"]
    worst = {}
    failures = 0
    previous_time = data["start"]
    for index in range(len(frames) + 1):
        for call in calls:
            if call["after"] == index:
                animation.now = previous_time
                animation.call(call)
        if index == len(frames):
            break
        frame = frames[index]
        animation.update(frame["t"])
        previous_time = frame["t"]
        for key in ("pos", "rot", "scale", "glow"):
            engine = np.array(frame[key] if key != "glow" else [frame[key]], float)
            model = animation.target[key]
            if key == "rot" and np.dot(engine, model) < 0:
                model = -model
            difference = float(np.max(np.abs(engine - model)))
            if difference > worst.get(key, (0.0, -1))[0]:
                worst[key] = (difference, index)
            if not difference <= TOLERANCE:
                failures += 1
                if failures <= 10:
                    print("frame %d (t %.6f) %s: engine %s, model %s" % (index + 1, frame["t"], key, engine, model))
        if frame["states"] != len(animation.states):
            failures += 1
            print("frame %d: the engine has %d states, the model %d" % (index + 1, frame["states"], len(animation.states)))
    for key, (difference, index) in sorted(worst.items()):
        print("%s: largest difference %.3g at frame %d" % (key, difference, index + 1))
    print("%d frames compared, %d values beyond %g" % (len(frames), failures, TOLERANCE))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
