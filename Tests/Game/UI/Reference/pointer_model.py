#!/usr/bin/env python3
"""An independent model of the UI items' state machine and of the pointer manager's poll.

Written from the behaviour rules of the items (press, touch update, release, leave while
pressed, hover over and out, passed up the parent chain) and of the pointer manager (single
pointer with mouse hover, multi-touch with up to five touches), not from the C# code. It also
models what the engine's touch list reports each frame for the touch-replay events: a finger
with no event in a frame is stationary, an ended or canceled finger is reported once and is
then gone, fingers keep their slot and new ones take the first free slot.

For every scripted sequence it writes the items, the input of each frame and the event log the
model expects, for Tests/Game/UI/TestUIPointerManager.cs to replay in the engine.

Usage: pointer_model.py OUTPUT
"""
import sys

MAX_TOUCHES = 5
MOUSE_ID = 9999
BEGAN, MOVED, STATIONARY, ENDED, CANCELED = 0, 1, 2, 3, 4
PHASES = {'began': BEGAN, 'moved': MOVED, 'stationary': STATIONARY, 'ended': ENDED, 'canceled': CANCELED}


class Item:
    def __init__(self, name, rect, parent, flags, log):
        self.name, self.rect, self.parent = name, rect, parent
        self.accept = 'a' in flags
        self.hover_flag = 'h' in flags
        self.enabled = 'd' not in flags
        self.pressed = self.hovered = False
        self.finger = None
        self.log = log

    def depth(self):
        return 0 if self.parent is None else 1 + self.parent.depth()

    def contains(self, x, y):
        x0, y0, x1, y1 = self.rect
        return x0 <= x <= x1 and y0 <= y <= y1

    def emit(self, group):
        self.log.append(self.name + ' ' + group)

    def ancestor_of(self, other):
        node = other.parent if other is not None else None
        while node is not None:
            if node is self:
                return True
            node = node.parent
        return False

    def press(self, finger, sender=None):
        if self.pressed:
            return False
        self.finger = finger
        if (self.accept or sender is None) and self.enabled:
            self.pressed = True
            self.emit('down')
        if self.parent is not None:
            self.parent.press(finger, self)
        return True

    def record(self, finger):
        self.finger = finger
        if self.parent is not None:
            self.parent.record(finger)

    def release(self):
        if self.pressed:
            self.pressed = False
            self.emit('up')
            self.emit('click')
        self.emit('release')
        if self.parent is not None:
            self.parent.release()

    def exit_press(self, new):
        if new is self:
            return
        if self.pressed:
            if self.ancestor_of(new):
                return
            self.pressed = False
            self.emit('up')
        if self.parent is not None:
            self.parent.exit_press(new)

    def hover_over(self, previous):
        if not self.hovered:
            self.emit('over')
            self.hovered = True
        here = previous is self
        if self.parent is not None and self.parent.hover_flag:
            return self.parent.hover_over(previous) or here
        return here

    def hover_out(self, new):
        if self.hovered:
            self.emit('out')
            self.hovered = False
        p = self.parent
        if p is not None and p.hover_flag:
            if new is None or (not p.ancestor_of(new) and new is not p):
                p.hover_out(new)


class Manager:
    def __init__(self, items, multi, log):
        self.items, self.multi, self.log = items, multi, log
        self.input_on = True
        self.hover_active = True
        self.pressed = None
        self.pressed_finger = None
        self.hover = None
        self.pressed_list = []
        self.mouse_down_at = None
        self.hit_slots = [None] * MAX_TOUCHES

    def item_at(self, x, y):
        # The nearest collider is the deepest item of the chain under the point.
        under = [i for i in self.items if i.contains(x, y)]
        return max(under, key=lambda i: i.depth()) if under else None

    def frame(self, touches, mouse):
        if not self.input_on:
            return
        if self.multi:
            self.poll_multi(touches, mouse)
        else:
            self.poll_single(touches, mouse)

    def switch_off(self):
        if self.input_on:
            self.input_on = False
            if self.multi:
                self.poll_multi([], None)
            else:
                self.poll_single([], None)

    def poll_single(self, touches, mouse):
        began = held = None
        any_press = False
        if self.input_on:
            if touches:
                for finger, phase, x, y in touches:
                    if phase == BEGAN:
                        began = (finger, phase, x, y)
                        any_press = True
                    elif self.pressed is not None and finger == self.pressed_finger:
                        held = (finger, phase, x, y)
                self.hover_active = False
            elif mouse is not None and mouse[2] == 'down':
                began = (MOUSE_ID, BEGAN, mouse[0], mouse[1])
                any_press = True
            elif mouse is not None and mouse[2] in ('held', 'up'):
                held = (MOUSE_ID, ENDED if mouse[2] == 'up' else MOVED, mouse[0], mouse[1])
        current = began or held
        hit = None
        if current is not None:
            finger, phase, x, y = current
            hit = self.item_at(x, y)
            if phase == BEGAN:
                if self.pressed is not None:
                    self.pressed.exit_press(hit)
                    if self.pressed is not hit:
                        self.pressed.release()
                        self.pressed = None
                if hit is not None:
                    hit.press(finger)
                self.pressed, self.pressed_finger = hit, finger
            elif phase == ENDED:
                if self.pressed is not None:
                    self.pressed.exit_press(hit)
                    self.pressed.record(finger)
                    self.pressed.release()
                    self.pressed = None
            elif self.pressed is not None:
                self.pressed.exit_press(hit)
                self.pressed.record(finger)
        elif self.pressed is not None:
            self.pressed.exit_press(None)
            self.pressed.release()
            self.pressed = None
        if self.hover_active:
            button_held = mouse is not None and mouse[2] in ('down', 'held')
            if self.input_on:
                if current is None and hit is None and not button_held and mouse is not None:
                    hit = self.item_at(mouse[0], mouse[1])
                elif button_held:
                    hit = None
            if hit is not None and hit.hover_flag:
                if not hit.hover_over(self.hover) and self.hover is not None:
                    self.hover.hover_out(hit)
                self.hover = hit
            elif self.hover is not None:
                self.hover.hover_out(None)
        if any_press:
            self.log.append('began')

    def poll_multi(self, touches, mouse):
        frame_touches = []
        if self.input_on:
            if touches:
                frame_touches = list(touches[:MAX_TOUCHES])
            elif mouse is not None and mouse[2] == 'down':
                self.mouse_down_at = (mouse[0], mouse[1])
                frame_touches = [(MOUSE_ID, BEGAN, mouse[0], mouse[1])]
            elif mouse is not None and mouse[2] in ('held', 'up'):
                frame_touches = [(MOUSE_ID, ENDED if mouse[2] == 'up' else MOVED, mouse[0], mouse[1])]
        hits = [self.item_at(t[2], t[3]) for t in frame_touches]
        for i, h in enumerate(hits):
            self.hit_slots[i] = h
        keep = []
        for item in self.pressed_list:
            index = next((i for i, t in enumerate(frame_touches) if t[0] == item.finger), None)
            if index is None:
                item.exit_press(None)
                item.release()
                continue
            finger, phase = frame_touches[index][0], frame_touches[index][1]
            under = hits[index]
            if phase == BEGAN:
                item.exit_press(under)
                if item is not under:
                    item.release()
                    continue
            elif phase == ENDED:
                item.exit_press(under)
                item.record(finger)
                item.release()
                continue
            else:
                item.exit_press(under)
                item.record(finger)
            keep.append(item)
        self.pressed_list = keep
        any_press = False
        for i, t in enumerate(frame_touches):
            if t[1] != BEGAN:
                continue
            if hits[i] is not None and hits[i].press(t[0]):
                self.pressed_list.append(hits[i])
            any_press = True
        if any_press:
            self.log.append('began')


class EngineTouches:
    """The engine's per-frame touch list for replayed events."""

    def __init__(self):
        self.slots = []  # [finger, x, y] in slot order; None for a free slot

    def frame(self, events):
        reported = {}
        for finger, phase, x, y in events:
            if phase == BEGAN:
                free = next((i for i, s in enumerate(self.slots) if s is None), None)
                if free is None:
                    self.slots.append([finger, x, y])
                else:
                    self.slots[free] = [finger, x, y]
            else:
                slot = next(s for s in self.slots if s is not None and s[0] == finger)
                slot[1], slot[2] = x, y
            reported[finger] = phase
        out = []
        for i, s in enumerate(self.slots):
            if s is None:
                continue
            phase = reported.get(s[0], STATIONARY)
            out.append((s[0], phase, s[1], s[2]))
            if phase in (ENDED, CANCELED):
                self.slots[i] = None
        return out


# Sequences: (name, mode, items, frames). Items: (name, (x0, y0, x1, y1) in screen pixels,
# parent or None, flags: a accepts child presses, h takes hover, d disabled). A frame is a list
# of steps: ('touch', finger, phase, x, y), ('mouse', x, y, 'down'|'held'|'up'|'none'),
# ('input', 'off'|'on'), or ('mode', 'multi'|'single').
A = ('A', (40, 40, 120, 100), None, '')
B = ('B', (200, 40, 280, 100), None, '')
SEQUENCES = [
    ('tap', 'single', [A, B], [
        [('touch', 0, 'began', 60, 60)],
        [],
        [('touch', 0, 'moved', 70, 62)],
        [('touch', 0, 'ended', 70, 62)],
        [],
    ]),
    ('slide off onto another item', 'single', [A, B], [
        [('touch', 0, 'began', 60, 60)],
        [('touch', 0, 'moved', 150, 60)],
        [('touch', 0, 'moved', 220, 60)],
        [('touch', 0, 'ended', 220, 60)],
    ]),
    ('slide back onto the pressed item keeps it up', 'single', [A], [
        [('touch', 0, 'began', 60, 60)],
        [('touch', 0, 'moved', 150, 60)],
        [('touch', 0, 'moved', 60, 60)],
        [('touch', 0, 'ended', 60, 60)],
    ]),
    ('slide from a parent onto its child', 'single',
     [('P', (20, 20, 300, 200), None, ''), ('C', (40, 40, 120, 100), 'P', '')], [
        [('touch', 0, 'began', 200, 150)],
        [('touch', 0, 'moved', 60, 60)],
        [('touch', 0, 'ended', 60, 60)],
    ]),
    ('a parent that takes child presses', 'single',
     [('P', (20, 20, 300, 200), None, 'a'), ('C', (40, 40, 120, 100), 'P', ''), B], [
        [('touch', 0, 'began', 60, 60)],
        [('touch', 0, 'ended', 60, 60)],
        [('touch', 1, 'began', 60, 60)],
        [('touch', 1, 'moved', 250, 150)],
        [('touch', 1, 'moved', 250, 230)],
        [('touch', 1, 'ended', 250, 230)],
    ]),
    ('a parent that does not take child presses', 'single',
     [('P', (20, 20, 300, 200), None, ''), ('C', (40, 40, 120, 100), 'P', '')], [
        [('touch', 0, 'began', 60, 60)],
        [('touch', 0, 'moved', 61, 60)],
        [('touch', 0, 'ended', 61, 60)],
    ]),
    ('a touch that vanishes', 'single', [A], [
        [('touch', 0, 'began', 60, 60)],
        [],
        [('touch', 0, 'canceled', 60, 60)],
        [],
        [],
    ]),
    ('two fingers in single-pointer mode', 'single', [A, B], [
        [('touch', 0, 'began', 60, 60)],
        [('touch', 1, 'began', 220, 60)],
        [('touch', 0, 'ended', 60, 60)],
        [('touch', 1, 'ended', 220, 60)],
        [('touch', 2, 'began', 60, 60), ('touch', 3, 'began', 220, 60)],
        [('touch', 2, 'ended', 60, 60), ('touch', 3, 'ended', 220, 60)],
    ]),
    ('two fingers on one item in multi-touch mode', 'multi', [A, B], [
        [('touch', 0, 'began', 60, 60)],
        [('touch', 1, 'began', 80, 60)],
        [('touch', 0, 'ended', 60, 60)],
        [('touch', 1, 'ended', 80, 60)],
    ]),
    ('six fingers in multi-touch mode', 'multi',
     [('I%d' % i, (10 + 75 * i, 40, 70 + 75 * i, 100), None, '') for i in range(6)], [
        [('touch', i, 'began', 40 + 75 * i, 60)] for i in range(6)] + [
        [('touch', i, 'ended', 40 + 75 * i, 60) for i in range(6)],
        [],
    ]),
    ('a finger that slides off and is cancelled in multi-touch mode', 'multi', [A, B], [
        [('touch', 0, 'began', 60, 60), ('touch', 1, 'began', 220, 60)],
        [('touch', 0, 'moved', 150, 60)],
        [('touch', 0, 'canceled', 150, 60)],
        [],
        [('touch', 1, 'ended', 220, 60)],
    ]),
    ('input switched off mid-press', 'single', [A], [
        [('touch', 0, 'began', 60, 60)],
        [('input', 'off')],
        [('touch', 0, 'ended', 60, 60)],
        [('input', 'on')],
        [('touch', 1, 'began', 60, 60)],
        [('touch', 1, 'ended', 60, 60)],
    ]),
    ('input switched off mid-press in multi-touch mode', 'multi', [A, B], [
        [('touch', 0, 'began', 60, 60), ('touch', 1, 'began', 220, 60)],
        [('input', 'off')],
        [('touch', 0, 'ended', 60, 60), ('touch', 1, 'ended', 220, 60)],
    ]),
    ('the mode switched while pressed', 'single', [A], [
        [('touch', 0, 'began', 60, 60)],
        [('mode', 'multi')],
        [('touch', 0, 'ended', 60, 60)],
    ]),
    ('mouse click and drag off', 'single', [A, B], [
        [('mouse', 60, 60, 'down')],
        [('mouse', 60, 60, 'held')],
        [('mouse', 60, 60, 'up')],
        [('mouse', 60, 60, 'none')],
        [('mouse', 60, 60, 'down')],
        [('mouse', 220, 60, 'held')],
        [('mouse', 220, 60, 'up')],
    ]),
    ('input switched off while hovering', 'single',
     [('P', (20, 20, 300, 200), None, 'h'), ('C', (40, 40, 120, 100), 'P', 'h')], [
        [('mouse', 60, 60, 'none')],
        [('input', 'off')],
        [('mouse', 200, 150, 'none')],
        [('input', 'on')],
    ]),
    ('mouse hover through a parent chain', 'single',
     [('P', (20, 20, 300, 200), None, 'h'), ('C', (40, 40, 120, 100), 'P', 'h'),
      ('Q', (320, 20, 460, 200), None, 'h'), ('N', (200, 220, 260, 260), None, '')], [
        [('mouse', 200, 150, 'none')],
        [('mouse', 210, 150, 'none')],
        [('mouse', 60, 60, 'none')],
        [('mouse', 200, 150, 'none')],
        [('mouse', 60, 60, 'none')],
        [('mouse', 400, 100, 'none')],
        [('mouse', 230, 240, 'none')],
        [('mouse', 5, 5, 'none')],
        [('mouse', 5, 5, 'none')],
        [('mouse', 60, 60, 'none')],
        [('mouse', 60, 60, 'down')],
        [('mouse', 60, 60, 'held')],
        [('mouse', 60, 60, 'up')],
        [('mouse', 60, 60, 'none')],
        [('touch', 0, 'began', 400, 100)],
        [('touch', 0, 'ended', 400, 100)],
        [('mouse', 400, 100, 'none')],
    ]),
]


def run(sequence):
    name, mode, item_specs, frames = sequence
    log = []
    by_name = {}
    items = []
    for item_name, rect, parent, flags in item_specs:
        item = Item(item_name, rect, by_name.get(parent), flags, log)
        by_name[item_name] = item
        items.append(item)
    manager = Manager(items, mode == 'multi', log)
    touches = EngineTouches()
    lines = ['case ' + name, 'mode ' + mode]
    last_mouse = None
    for item_name, rect, parent, flags in item_specs:
        lines.append('item %s %g %g %g %g %s %s' % ((item_name,) + rect + (parent or '-', flags or '-')))
    for steps in frames:
        lines.append('frame')
        events = []
        mouse = None
        for step in steps:
            kind = step[0]
            if kind == 'touch':
                events.append((step[1], PHASES[step[2]], step[3], step[4]))
                lines.append('touch %d %s %g %g' % step[1:])
            elif kind == 'mouse':
                mouse = step[1:]
                lines.append('mouse %g %g %s' % mouse)
            elif kind == 'input':
                lines.append('input ' + step[1])
                if step[1] == 'off':
                    manager.switch_off()
                else:
                    manager.input_on = True
            elif kind == 'mode':
                lines.append('mode ' + step[1])
                multi = step[1] == 'multi'
                if multi != manager.multi and manager.input_on:
                    manager.switch_off()
                    manager.multi = multi
                    manager.input_on = True
                manager.multi = multi
        if mouse is None and last_mouse is not None:
            # The pointer stays where it was, the button as it was.
            mouse = (last_mouse[0], last_mouse[1], 'held' if last_mouse[2] in ('down', 'held') else 'none')
        last_mouse = mouse
        manager.frame(touches.frame(events), mouse)
        lines.append('expect ' + ', '.join(log))
        del log[:]
    lines.append('end')
    return lines


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = []
    for sequence in SEQUENCES:
        out.extend(run(sequence))
    with open(sys.argv[1], 'w') as f:
        f.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
