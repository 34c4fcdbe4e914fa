#!/usr/bin/env python3
"""HMAC-SHA-256 and SHA-256 of seeded keys and messages around the block size, from Python's
hmac and hashlib: lines of "key-hex message-hex sha256(message)-hex hmac-hex" ("-" for empty)."""

import hashlib
import hmac
import random
import sys

rng = random.Random(31)
with open(sys.argv[1], "w") as out:
    for key_size in (0, 1, 32, 63, 64, 65, 200):
        for message_size in (0, 1, 55, 56, 63, 64, 65, 119, 120, 1000):
            key = bytes(rng.randrange(256) for _ in range(key_size))
            message = bytes(rng.randrange(256) for _ in range(message_size))
            out.write("%s %s %s %s\n" % (key.hex() or "-", message.hex() or "-", hashlib.sha256(message).hexdigest(),
                                         hmac.new(key, message, hashlib.sha256).hexdigest()))
