"""Writes seeded state machines and 600-frame scripts of parameter writes, triggers and go-to
requests, with each frame's state as a float32 transcription of the state machine evaluation gives
it. States play one clip each (one motion set); parameters p0 float, p1 int, p2 bool, p3 and p4
triggers, with identifiers 1000 + i; state s has the path identifier 2000 + s.

  M stateCount defaultState
  S speed clipLength | transitions (dest duration offset atomic conditionCount, then per condition
    mode parameter threshold exitTime)
  A | any-state transitions, as above
  F dt | writes (parameter value)... | goto (stateId normalizedTime duration time) or - |
    current transitionId inTransition transitionTime currentTime blendFactor trigger3 trigger4

Floats are 8 hex digits of their float32 pattern. Run with the system python3: state_machine_model.py OUTPUT
"""
import struct
import sys

import numpy as np

f32 = np.float32
rng = np.random.default_rng(31144)
FRAMES = 600
KINDS = ['f', 'i', 'b', 't', 't']  # parameter kinds
SLOT = [0, 0, 0, 1, 2]           # slot of each parameter in its kind's array (bools and triggers share)


def hexf(x):
    return '%08x' % struct.unpack('<I', struct.pack('<f', f32(x)))[0]


def random_transition(count, exit_only=False):
    conditions = []
    for _ in range(int(rng.integers(0 if rng.random() < 0.05 else 1, 3))):
        mode = 5 if exit_only else int(rng.choice([1, 2, 3, 4, 5, 5, 6, 7, 0]))
        parameter = int(rng.integers(0, 6))  # 5 is missing
        threshold = float(f32(rng.choice([0.0, 0.5, 1.0, 2.0, -1.0])))
        exit_time = float(f32(rng.choice([0.5, 0.9, 1.0, 0.25, 2.5])))
        conditions.append((mode, parameter, threshold, exit_time))
    duration = float(f32(rng.choice([0.0, 0.1, 0.25, 0.5])))
    return (int(rng.integers(0, count)), duration, float(f32(rng.choice([0.0, 0.2]))), int(rng.random() < 0.3),
            conditions)


def random_writes():
    """One frame's script writes: (parameter, value) pairs."""
    writes = []
    if rng.random() < 0.2:
        writes.append((0, f32(rng.choice([-1.5, 0.0, 0.75, 1.5, 3.0]))))
    if rng.random() < 0.15:
        writes.append((1, f32(rng.integers(-1, 3))))
    if rng.random() < 0.15:
        writes.append((2, f32(rng.integers(0, 2))))
    for trigger in (3, 4):
        if rng.random() < 0.08:
            writes.append((trigger, f32(1)))
    return writes


class Machine:
    def __init__(self, states, any_state, default):
        self.states, self.any = states, any_state
        self.current, self.next = default, 0
        self.tid, self.ttime, self.tdur, self.toff = 0, f32(0), f32(0), f32(0)
        self.interrupted = self.in_transition = self.active_goto = False
        self.prev_time = [f32(0)] * len(states)
        self.duration = [f32(0)] * len(states)
        self.goto = [0, f32(0), f32(0), f32(0), f32(0)]
        self.values = {'f': [f32(0)], 'i': [0], 'b': [False, False, False]}

    def param(self, p):
        return None if p >= 5 else (KINDS[p], SLOT[p])

    def condition(self, mode, p, threshold, context):
        if mode == 5:
            return self.exit_time(threshold, context)
        info = self.param(p)
        if info is None:
            return False, None
        kind, slot = info
        if mode in (1, 2):
            if slot >= 3:
                return False, None
            v = self.values['b'][slot]
            return (v if mode == 1 else not v), None
        if mode in (3, 4):
            if kind == 'i':
                v = f32(self.values['i'][slot])
            elif kind == 'f':
                v = self.values['f'][slot]
            else:
                return False, None
            return (v > threshold if mode == 3 else v < threshold), None
        if mode in (6, 7):
            if slot >= 1:
                return False, None
            v = f32(self.values['i'][slot])
            return (v == threshold if mode == 6 else v != threshold), None
        return False, None

    @staticmethod
    def exit_time(e, context):
        p, c = context
        e = f32(e)
        if e > 1:
            return p < e <= c, f32(c - e)
        pf, cf = f32(np.fmod(p, f32(1))), f32(np.fmod(c, f32(1)))
        if pf <= cf:
            return pf < e <= cf, f32(cf - e)
        if f32(pf - 1) < e <= cf:
            return True, f32(cf - e)
        return pf < e <= f32(cf + 1), f32(f32(cf + 1) - e)

    def evaluate_transition(self, t, context):
        dest, duration, offset, atomic, conditions = t
        result = {'fire': False, 'progress': f32(0), 'offset': f32(offset), 'duration': f32(duration),
                  'overshoot': f32(0)}
        if not conditions:
            return result
        for mode, p, threshold, exit_time in conditions:
            holds, overshoot = self.condition(mode, p, exit_time if mode == 5 else threshold, context)
            if not holds:
                return result
            if mode == 5:
                result['progress'] = f32(overshoot / f32(duration)) if duration != 0 else f32(1)
                result['overshoot'] = overshoot
        result['fire'] = True
        return result

    def evaluate_state(self, s, dt):
        speed, length, _ = self.states[s]
        d = f32(f32(abs(f32(1) * f32(length))) / f32(abs(speed))) if speed != 0 else f32(0)
        step = f32(dt / d) if d != 0 else f32(dt)
        if self.active_goto and self.goto[0] == 0:
            overshoot = f32(self.goto[4] / d) if d != 0 else f32(0)
            new, prev = f32(self.goto[1] + overshoot), f32(self.goto[1] - step)
            self.active_goto = False
            self.goto[4] = f32(0)
        else:
            new, prev = f32(self.prev_time[s] + step), self.prev_time[s]
        self.prev_time[s], self.duration[s] = new, d
        return new, prev

    def transition_of(self, s, tid):
        if tid < 20000:
            return self.states[s][2][tid] if tid < len(self.states[s][2]) else None
        if tid < 30000:
            return self.any[tid - 20000] if tid - 20000 < len(self.any) else None
        return None

    def frame(self, dt):
        cur = self.current
        new, prev = self.evaluate_state(cur, dt)
        was = self.in_transition
        running_id = self.tid
        running = self.transition_of(cur, self.tid) if was else None
        started = False
        blend = f32(0)
        goto_state = -1
        if self.active_goto and self.goto[0] != 0:
            goto_state = next((i for i in range(len(self.states)) if 2000 + i == self.goto[0]), -1)
        if goto_state >= 0:
            self.active_goto = False
            self.in_transition, self.next, self.tid = True, goto_state, 30000
            self.tdur, self.toff, self.ttime = self.goto[2], self.goto[1], self.goto[3]
            self.prev_time[goto_state] = f32(self.goto[1] + self.goto[3])
            self.interrupted, started = was, True
        elif not (was and (running_id == 30000 or (running is not None and running[3]))):
            any_limit, own_limit = len(self.any), len(self.states[cur][2])
            if was:
                if running_id >= 20000:
                    any_limit, own_limit = running_id - 20000, 0
                else:
                    own_limit = running_id
            fired = None
            for lists, limit, base in ((self.any, any_limit, 20000), (self.states[cur][2], own_limit, 0)):
                for k in range(min(limit, len(lists))):
                    r = self.evaluate_transition(lists[k], (prev, new))
                    if r['fire']:
                        fired = (lists[k], base + k, r)
                        break
                if fired:
                    break
            if fired:
                t, tid, r = fired
                self.in_transition, self.next, self.tid = True, t[0], tid
                self.tdur, self.toff, self.ttime = r['duration'], r['offset'], r['progress']
                self.interrupted = was
                self.active_goto = True
                self.goto = [0, r['offset'], f32(0), f32(0), f32(r['overshoot'] * self.duration[cur])]
                started = True
        if self.in_transition:
            continuing = was and not started
            if continuing:
                if self.tdur == 0:
                    self.ttime = f32(self.ttime + 1)
                else:
                    seconds = self.duration[cur] if self.duration[cur] != 0 else f32(1)
                    self.ttime = f32(self.ttime + f32(dt / f32(self.tdur * seconds)))
            blend = f32(min(max(self.ttime, 0), 1))
            self.evaluate_state(self.next, dt)
            if self.ttime >= 1:
                if continuing:
                    t = self.transition_of(cur, self.tid)
                    if t is not None:
                        for mode, p, threshold, exit_time in t[4]:
                            if mode == 1 and p < 5 and KINDS[p] == 't':
                                self.values['b'][SLOT[p]] = False
                self.in_transition = self.interrupted = False
                self.tid, self.ttime, self.tdur, self.toff = 0, f32(0), f32(0), f32(0)
                self.current = self.next
                blend = f32(0)
                new = self.prev_time[self.current]
        return new, blend


def main(path):
    lines = []
    for machine_index in range(4):
        count = int(rng.integers(2, 6))
        states = []
        for s in range(count):
            speed = float(f32(rng.choice([1.0, 1.0, 2.0, 0.5, -1.0])))
            length = float(f32(rng.uniform(0.3, 2.0)))
            transitions = [random_transition(count) for _ in range(int(rng.integers(1, 4)))]
            states.append((speed, length, transitions))
        any_state = [random_transition(count) for _ in range(int(rng.integers(0, 3)))]
        default = int(rng.integers(0, count))
        lines.append('M %d %d' % (count, default))

        def transition_words(t):
            dest, duration, offset, atomic, conditions = t
            words = ['%d %s %s %d %d' % (dest, hexf(duration), hexf(offset), atomic, len(conditions))]
            words += ['%d %d %s %s' % (m, p, hexf(th), hexf(e)) for m, p, th, e in conditions]
            return ' '.join(words)

        for speed, length, transitions in states:
            lines.append('S %s %s %d | %s' % (hexf(speed), hexf(length), len(transitions),
                                              ' | '.join(transition_words(t) for t in transitions)))
        lines.append('A %d | %s' % (len(any_state), ' | '.join(transition_words(t) for t in any_state)))
        machine = Machine(states, any_state, default)
        for frame in range(FRAMES):
            dt = f32(rng.choice([0.0166667, 0.033, 0.05, 0.0]))
            writes = random_writes()
            for p, v in writes:
                kind = KINDS[p]
                if kind == 'f':
                    machine.values['f'][0] = v
                elif kind == 'i':
                    machine.values['i'][0] = int(v)
                else:
                    machine.values['b'][SLOT[p]] = bool(v)
            goto = '-'
            if rng.random() < 0.03:
                target = int(rng.integers(0, count + 1))  # count: no such state, stays pending
                goto_values = [2000 + target, f32(rng.choice([0.0, 0.3])), f32(0.25), f32(rng.choice([0.0, 0.5]))]
                machine.active_goto = True
                machine.goto = goto_values + [f32(0)]
                goto = '%d %s %s %s' % (goto_values[0], hexf(goto_values[1]), hexf(goto_values[2]), hexf(goto_values[3]))
            time, blend = machine.frame(dt)
            lines.append('F %s | %s | %s | %d %d %d %s %s %s %d %d' % (
                hexf(dt), ' '.join('%d %s' % (p, hexf(v)) for p, v in writes) or '-', goto, machine.current,
                machine.tid, int(machine.in_transition), hexf(machine.ttime), hexf(time), hexf(blend),
                int(machine.values['b'][1]), int(machine.values['b'][2])))
    with open(path, 'w') as out:
        out.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main(sys.argv[1])
