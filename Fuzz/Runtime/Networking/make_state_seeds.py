#!/usr/bin/env python3
"""Writes the seeds of NetworkViewStateFuzzer into state-seeds/: for each view (a rigid body, an
animation of two states, a script reading one value of each kind, a transform; delta compressed and
plain) a whole initial state and an update, as a server hearing the view's owner and as a client
hearing its server; then the refusals: states cut short, numbers that are not finite, an update
before any initial state, a sender who does not own the view (server) or is not the server
(client), a view no one has. Run it from any folder."""
import math
import struct

from make_rpc_seeds import Bits, write_seeds

SERVER, CLIENT = 0, 1
FIRST_VIEW = 60
BODY, ANIMATION, SCRIPT, TRANSFORM = range(4)
UNRELIABLE = 4
UPDATE, INITIAL, STAMPED = 0, 1, 2


class State:
    """One view's values, written as the packer writes them: in delta mode against an empty record
    (every value flagged as changed), in plain mode without flags."""

    def __init__(self, delta):
        self.delta = delta
        self.bits = Bits()

    def flagged(self):
        if self.delta:
            self.bits.write(1, 1)
        return self.bits

    def real(self, value):
        self.flagged().uint32(struct.unpack(">I", struct.pack(">f", value))[0])
        return self

    def reals(self, *values):
        for value in values:
            self.real(value)
        return self

    def flag(self, value):
        # A bool is never flagged.
        self.bits.write(1 if value else 0, 1)
        return self

    def uint(self, value, count):
        self.flagged().write(value, count)
        return self

    def view(self, number):
        self.flagged().allocated_id(number)
        return self

    def text(self, characters):
        self.flagged().text(characters)
        return self


def body_state(state, position=(1.0, 2.0, 3.0), spin=(0.0, 0.0, 2.0)):
    return state.reals(*position).reals(0.0, 0.0, 0.0, 1.0).reals(4.0, 0.0, -1.0).reals(*spin)


def animation_state(state, time=0.5):
    return state.flag(True).reals(0.75, time).flag(True).reals(0.25, 1.5)


def script_state(state, real=0.5, text="caf\u00e9 state"):
    return (state.flag(True).uint(ord("q"), 8).uint(0x8001, 16).uint(123456, 32).real(real).reals(1.0, -2.0, 3.5)
            .reals(0.0, 0.0, 0.0, 1.0).uint(2, 32).view(61).text(text))


def transform_state(state, scale=(1.0, 1.0, 1.0)):
    return state.reals(5.0, 5.0, 5.0).reals(0.0, 0.0, 0.0, 1.0).reals(*scale)


WHOLE = {BODY: body_state, ANIMATION: animation_state, SCRIPT: script_state, TRANSFORM: transform_state}


def message(kind, fill, form=INITIAL, view=None, cut_bits=None, stamp=1500):
    """A packet body: the form byte, the stamp when asked, the view identifier and the state."""
    state = State((kind & UNRELIABLE) == 0)
    state.bits.allocated_id(FIRST_VIEW + kind if view is None else view)
    fill(state)
    if cut_bits is not None:
        state.bits.bits = state.bits.bits[:cut_bits]
    out = bytes([form])
    if form & STAMPED:
        out += struct.pack(">Q", stamp)
    return out + state.bits.tobytes()


def seed(role, *bodies, sender=0):
    out = bytes([role])
    for body in bodies:
        out += bytes([sender, len(body) >> 8, len(body) & 0xFF]) + body
    return out


SEEDS = {}
for role, role_name in ((SERVER, "server"), (CLIENT, "client")):
    for kind in range(8):
        name = ["body", "animation", "script", "transform"][kind & 3] + ("-plain" if kind & UNRELIABLE else "-delta")
        fill = WHOLE[kind & 3]
        SEEDS["%s-%s" % (role_name, name)] = seed(role, message(kind, fill), message(kind, fill, form=UPDATE | STAMPED))

nan, inf = math.nan, math.inf
SEEDS.update({
    # Cut short: the body after its rotation, the animation after one state, the script in its text.
    "body-cut": seed(SERVER, message(BODY, body_state, cut_bits=16 + 7 * 33)),
    "body-plain-cut": seed(SERVER, message(BODY | UNRELIABLE, body_state, cut_bits=16 + 7 * 32)),
    "animation-cut": seed(SERVER, message(ANIMATION, animation_state, cut_bits=16 + 1 + 2 * 33)),
    "script-cut": seed(CLIENT, message(SCRIPT, script_state, cut_bits=16 + 400)),
    "transform-cut": seed(CLIENT, message(TRANSFORM | UNRELIABLE, transform_state, cut_bits=16 + 40)),
    # Numbers that are not finite.
    "body-nan": seed(SERVER, message(BODY, lambda s: body_state(s, position=(nan, 0.0, 0.0)))),
    "body-inf-spin": seed(CLIENT, message(BODY | UNRELIABLE, lambda s: body_state(s, spin=(0.0, inf, 0.0)))),
    "animation-nan": seed(SERVER, message(ANIMATION | UNRELIABLE, lambda s: animation_state(s, time=nan))),
    "script-nan": seed(SERVER, message(SCRIPT, lambda s: script_state(s, real=nan))),
    "transform-inf": seed(CLIENT, message(TRANSFORM, lambda s: transform_state(s, scale=(inf, 1.0, 1.0)))),
    # A text over the packer's limit.
    "script-long-text": seed(SERVER, message(SCRIPT | UNRELIABLE, lambda s: script_state(s, text="x" * 5000))),
    # An update of a delta view before its initial state, then one after.
    "update-first": seed(SERVER, message(BODY, body_state, form=UPDATE), message(BODY, body_state),
                         message(BODY, body_state, form=UPDATE)),
    # Player 2 does not own the server's view 60; a client takes states only from its server.
    "server-wrong-sender": seed(SERVER, message(BODY, body_state), sender=1),
    "client-wrong-sender": seed(CLIENT, message(SCRIPT, script_state), sender=2),
    # View 70 is player 1's, but no view has it.
    "no-view": seed(SERVER, message(BODY, body_state, view=70)),
})

if __name__ == "__main__":
    write_seeds("state-seeds", SEEDS)
