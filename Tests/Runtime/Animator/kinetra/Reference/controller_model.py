"""Writes seeded two-layer generic controllers and 300-frame scripts, with each frame's animated
values as the state machine, clip and value-blend transcriptions of this folder compose them.

The animated values are three positions, three rotations, two scales and two floats (P0 Q0 S0 of
the root transform, P1 Q1 of "Hips/Spine", P2 Q2 S1 of its child, F0, F1). Every clip is dense
with the curves P0 P1 P2 (3 each), Q0 Q1 Q2 (4 each), S0 S1 (3 each) and F0; F1 has no curve in
any clip and keeps its default. Parameters p0 float, p1 int, p2 bool, p3 and p4 triggers as in
state_machine_model.py; p0 is driven by F0's curve, p1 is mapped to F0 too (another type: never
changed). Layer 0 owns state machine 0; layer 1 plays motion set 1 of it (synced) or its own
state machine 1.

  K name blending weight synced timing masked
  M machine stateCount defaultState          (then S and A lines as in state_machine_model.py)
  C machine state motionSet frames rate loopTime loopBlend | samples (frame after frame, 28 curves)
  D | defaults (P as 4, Q as 4, S as 4, F as 1 floats each, in value order)
  F dt | writes | goto or - | current0 inTransition0 blend0 current1 inTransition1 blend1 |
    p0 | values as in D

Floats are 8 hex digits of their float32 pattern. Run with the system python3:
controller_model.py OUTPUT
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import clip_model  # noqa: E402
import state_machine_model as sm  # noqa: E402
import value_blend_model as vb  # noqa: E402

f32 = np.float32
hexf = vb.hexf
rng = np.random.default_rng(31104)
FRAMES = 300
KINDS = ['P', 'P', 'P', 'Q', 'Q', 'Q', 'S', 'S', 'F', 'F']
CURVES = [0, 3, 6, 9, 13, 17, 21, 24, 27, -1]  # first curve of each value; -1: none
LANES = {'P': 3, 'Q': 4, 'S': 3, 'F': 1}
CURVE_COUNT = 28
SUBTREE = [1, 2, 4, 5, 7]  # P1 P2 Q1 Q2 S1: the values of "Hips/Spine" and its child
CASES = [  # name, additive, weight, synced, timing, masked
    ('override at 0.3 masked to a subtree, synced with timing', 0, 0.3, 1, 1, 1),
    ('override at 0.3 masked to a subtree, synced without timing', 0, 0.3, 1, 0, 1),
    ('additive at 0.6 on its own state machine', 1, 0.6, 0, 0, 0),
    ('additive at weight 0, synced with timing', 1, 0.0, 1, 1, 0),
]


def full(kind, lanes):
    """A value of the runtime's four lanes from its curves: positions w 0, scales w 1."""
    if kind == 'P':
        return np.array(list(lanes) + [0], dtype=f32)
    if kind == 'S':
        return np.array(list(lanes) + [1], dtype=f32)
    if kind == 'Q':
        return np.array(lanes, dtype=f32)
    return np.array(lanes[:1], dtype=f32)


class Clip:
    def __init__(self):
        self.frames = int(rng.integers(4, 12))
        self.rate = f32(rng.choice([10.0, 15.0, 30.0]))
        self.loop_time = bool(rng.random() < 0.6)
        self.loop_blend = bool(self.loop_time and rng.random() < 0.5)
        self.stop = f32(f32(self.frames - 1) / self.rate)
        samples = rng.uniform(-2, 2, size=(self.frames, CURVE_COUNT)).astype(f32)
        for v, kind in enumerate(KINDS):
            c = CURVES[v]
            if kind == 'Q':
                q = samples[:, c:c + 4]
                samples[:, c:c + 4] = (q / np.linalg.norm(q, axis=1, keepdims=True)).astype(f32)
            if kind == 'S':
                samples[:, c:c + 3] = np.where(rng.random((self.frames, 3)) < 0.2, -1, 1) * \
                    rng.uniform(0.5, 2.0, size=(self.frames, 3))
        self.samples = samples.astype(f32)

    def curves(self, t):
        clip_model.FRAMES, clip_model.RATE, clip_model.BEGIN = self.frames, self.rate, f32(0)
        return [clip_model.dense_value(self.samples, j, t) for j in range(CURVE_COUNT)]

    def values(self, curves):
        return [full(k, curves[CURVES[v]:CURVES[v] + LANES[k]]) if CURVES[v] >= 0 else None
                for v, k in enumerate(KINDS)]


def clip_time(n, start, stop, offset, loop, reverse):
    """The clip time of a normalised time, in float32 as the runtime computes it."""
    fraction = f32(np.modf(f32(f32(n) + f32(offset)))[0])
    u = fraction if loop else f32(min(f32(1), max(f32(0), f32(n))))
    if reverse:
        u = f32(1 - u)
    return f32(start + f32(u * f32(stop - start))), u


class Machine(sm.Machine):
    """The state machine transcription, with a state's duration weighted over two motion sets
    when a synced layer weights the timing, and each frame's state times recorded."""

    def __init__(self, states, any_state, default, lengths, timing_weight):
        super().__init__(states, any_state, default)
        self.lengths, self.timing_weight, self.calls = lengths, f32(timing_weight), []

    def evaluate_state(self, s, dt):
        speed, _, transitions = self.states[s]
        lengths = self.lengths[s]
        if len(lengths) == 1:
            blended = f32(f32(1) * lengths[0] * f32(1))
        else:
            w = self.timing_weight
            blended = f32(f32(f32(1) * lengths[0]) * f32(1 - w))
            blended = f32(blended + f32(f32(w * lengths[1]) * f32(1)))
        self.states[s] = (speed, blended, transitions)
        new, prev = super().evaluate_state(s, dt)
        self.calls.append((s, new, prev))
        return new, prev

    def frame(self, dt):
        """The states shown this frame: the current one (the destination when a transition
        completed), the destination of a running transition or None, and the blend factor."""
        self.calls = []
        _, blend = super().frame(dt)
        completed = len(self.calls) > 1 and not self.in_transition
        left = self.calls[1] if completed else self.calls[0]
        right = self.calls[1] if self.in_transition else None
        return left, right, blend


def make_machine(count_range):
    count = int(rng.integers(*count_range))
    states = []
    for _ in range(count):
        speed = float(f32(rng.choice([1.0, 1.0, 2.0, 0.5, -1.0])))
        transitions = [sm.random_transition(count) for _ in range(int(rng.integers(1, 4)))]
        states.append((speed, 0.0, transitions))
    any_state = [sm.random_transition(count) for _ in range(int(rng.integers(0, 3)))]
    return states, any_state, int(rng.integers(0, count))


def transition_words(t):
    dest, duration, offset, atomic, conditions = t
    words = ['%d %s %s %d %d' % (dest, hexf(duration), hexf(offset), atomic, len(conditions))]
    words += ['%d %d %s %s' % (m, p, hexf(th), hexf(e)) for m, p, th, e in conditions]
    return ' '.join(words)


def layer_slots(machine, record, clips, snapshot, mask):
    """The layer's slots (values of every masked value, weight) and its mask, as EvaluateLayer
    fills them for this frame's state-machine record."""
    left, right, blend = record
    animated = {v for v in range(len(KINDS)) if CURVES[v] >= 0}
    slots = []
    layer_mask = set()
    if machine.interrupted:
        frozen_values, frozen_mask = snapshot if snapshot is not None else ({}, set())
        slots.append((frozen_values, f32(1 - blend)))
        layer_mask |= frozen_mask
    else:
        slots.append(sample(machine, left, clips, f32(1 - blend)))
        layer_mask |= animated
    if right is not None:
        slots.append(sample(machine, right, clips, blend))
        layer_mask |= animated
    return slots, layer_mask & mask


def sample(machine, call, clips, weight):
    s, new, prev = call
    clip = clips[s]
    speed = machine.states[s][0]
    reverse = speed < 0
    t, u = clip_time(new, f32(0), clip.stop, f32(0), clip.loop_time, reverse)
    values = clip.values(clip.curves(t))
    if clip.additive or (clip.loop_time and clip.loop_blend):
        start = clip.values(clip.samples[0])
        stop = clip.values(clip.samples[-1])
    for v, kind in enumerate(KINDS):
        if values[v] is None:
            continue
        if clip.additive:
            values[v] = vb.make_additive(kind, start[v], values[v])
        if clip.loop_time and clip.loop_blend:
            values[v] = vb.loop_correct(kind, u, start[v], stop[v], values[v])
    return values, f32(weight * f32(1))


def blend_slots(slots, layer_mask, defaults):
    if len(slots) == 1 and abs(slots[0][1] - 1) <= 1e-6:
        return {v: slots[0][0][v] for v in layer_mask}
    weights = [w for _, w in slots]
    return {v: vb.weighted_blend(KINDS[v], [s[v] for s, _ in slots], weights, defaults[v]) for v in layer_mask}


def run_case(case, lines):
    name, additive, weight, synced, timing, masked = case
    lines.append('K %s %d %s %d %d %d' % (name.replace(' ', '_'), additive, hexf(weight), synced, timing, masked))
    machines = [make_machine((2, 5))]
    if not synced:
        machines.append(make_machine((2, 4)))
    clips = []  # per layer, per state of its machine
    for layer in range(2):
        machine_index = 0 if (layer == 0 or synced) else 1
        states = machines[machine_index][0]
        clips.append([Clip() for _ in states])
        for c in clips[layer]:
            c.additive = layer == 1 and additive == 1
    for m, (states, any_state, default) in enumerate(machines):
        lines.append('M %d %d %d' % (m, len(states), default))
        for speed, _, transitions in states:
            lines.append('S %s %s %d | %s' % (hexf(speed), hexf(0), len(transitions),
                                              ' | '.join(transition_words(t) for t in transitions)))
        lines.append('A %d | %s' % (len(any_state), ' | '.join(transition_words(t) for t in any_state)))
    for layer in range(2):
        motion_set = 1 if (layer == 1 and synced) else 0
        machine_index = 0 if (layer == 0 or synced) else 1
        for s, c in enumerate(clips[layer]):
            lines.append('C %d %d %d %d %s %d %d | %s' % (machine_index, s, motion_set, c.frames, hexf(c.rate),
                                                          c.loop_time, c.loop_blend,
                                                          ' '.join(hexf(v) for v in c.samples.flatten())))
    defaults = [full(k, rng.uniform(-1, 1, size=LANES[k])) for k in KINDS]
    defaults = [vb.normalise(d) if KINDS[v] == 'Q' else d for v, d in enumerate(defaults)]
    lines.append('D | ' + ' '.join(vb.group(d) for d in defaults))

    def lengths(layer_clips_list, s):
        return [c[s].stop for c in layer_clips_list]

    if synced:
        m0 = Machine(*machines[0], [lengths(clips, s) for s in range(len(machines[0][0]))],
                     weight if timing else 0.0)
        runners = [m0, m0]
    else:
        m0 = Machine(*machines[0], [[c.stop] for c in clips[0]], 0.0)
        m1 = Machine(*machines[1], [[c.stop] for c in clips[1]], 0.0)
        m1.values = m0.values  # one set of parameters for every state machine
        runners = [m0, m1]
    all_values = set(range(len(KINDS)))
    layer_masks = [all_values, set(SUBTREE) if masked else all_values]
    snapshots = [None, None]
    for frame in range(FRAMES):
        dt = f32(rng.choice([0.0166667, 0.033, 0.05, 0.0]))
        writes = sm.random_writes()
        distinct = [m0] if synced else [m0, m1]
        for p, v in writes:
            kind = sm.KINDS[p]
            if kind == 'f':
                m0.values['f'][0] = v
            elif kind == 'i':
                m0.values['i'][0] = int(v)
            else:
                m0.values['b'][sm.SLOT[p]] = bool(v)
        goto = '-'
        if rng.random() < 0.03:
            target = int(rng.integers(0, len(machines[0][0]) + 1))
            goto_values = [2000 + target, f32(rng.choice([0.0, 0.3])), f32(0.25), f32(rng.choice([0.0, 0.5]))]
            m0.active_goto = True
            m0.goto = goto_values + [f32(0)]
            goto = '%d %s %s %s' % (goto_values[0], hexf(goto_values[1]), hexf(goto_values[2]),
                                    hexf(goto_values[3]))
        records = {id(machine): machine.frame(dt) for machine in distinct}

        output = {}
        unwritten = set(all_values)
        for layer in range(2):
            machine = runners[layer]
            # A synced layer reads its machine's record with its own clips.
            slots, mask = layer_slots(machine, records[id(machine)], clips[layer], snapshots[layer],
                                      layer_masks[layer])
            values = blend_slots(slots, mask, defaults)
            if machine.in_transition and not machine.interrupted:
                snapshots[layer] = (values, set(mask))
            w = f32(1) if layer == 0 else f32(weight)
            for v in mask:
                base = defaults[v] if v in unwritten else output[v]
                output[v] = vb.blend_layer(KINDS[v], layer == 1 and additive == 1, w, values[v], base)
                unwritten.discard(v)
        for v in unwritten:
            output[v] = defaults[v]
        m0.values['f'][0] = output[8][0]
        states = []
        for layer in range(2):
            machine = runners[layer]
            states.append('%d %d %s' % (machine.current, int(machine.in_transition),
                                        hexf(records[id(machine)][2])))
        lines.append('F %s | %s | %s | %s | %s | %s' % (
            hexf(dt), ' '.join('%d %s' % (p, hexf(v)) for p, v in writes) or '-', goto, ' '.join(states),
            hexf(m0.values['f'][0]), ' '.join(vb.group(output[v]) for v in range(len(KINDS)))))


def main(path):
    lines = []
    for case in CASES:
        run_case(case, lines)
    with open(path, 'w') as out:
        out.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main(sys.argv[1])
