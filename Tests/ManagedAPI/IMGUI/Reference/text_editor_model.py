#!/usr/bin/env python3
"""An independent model of the text editor's word, class-run and whole-unit drag rules.

Writes, for 500 seeded strings over letters, digits, the apostrophe, space, tab, line feed,
carriage return and punctuation, the result of every rule at every index. One block per string:
  S <code units, comma-separated>
  D <drag start index>
  R <rule> <result at index 0> <result at index 1> ...   (pairs as caret:anchor)
"""
import random
import sys

ALPHABET = ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789'" + " \t\n\r" + ".,;:!?-_()[]{}\"/@#$%&*+=<>")
WHITE, LETTER, SYMBOL = 3, 0, 1


def is_word(ch):
    return ch.isalnum() or ch == "'"


def klass(ch):
    if ch.isspace():
        return WHITE
    return LETTER if is_word(ch) else SYMBOL


def next_separator(t, i):
    n = len(t)
    while i < n and not is_word(t[i]):
        i += 1
    while i < n and is_word(t[i]):
        i += 1
    return i


def prev_separator(t, i):
    i -= 1
    while i > 0 and not is_word(t[i]):
        i -= 1
    while i >= 0 and is_word(t[i]):
        i -= 1
    return i + 1


def next_word_start(t, p):
    n = len(t)
    if p == n:
        return p
    ch = t[p]
    k = klass(ch)
    if k == WHITE:
        if ch in "\t\n":
            return p + 1
        q = p
    else:
        q = p + 1
        while q < n and klass(t[q]) == k:
            q += 1
    if q != n and t[q] == " ":
        while q < n and t[q].isspace():
            q += 1
    return q


def prev_word_end(t, p):
    if p == 0:
        return 0
    q = p - 1
    while q > 0 and t[q] == " ":
        q -= 1
    k = klass(t[q])
    if k != WHITE:
        while q > 0 and klass(t[q - 1]) == k:
            q -= 1
    return q


def class_run_end(t, p, d):
    n = len(t)
    if p >= n or p < 0:
        return p
    k = klass(t[p])
    while True:
        p += d
        if p < 0:
            return 0
        if p >= n:
            return n
        if klass(t[p]) != k:
            break
    return p if d == 1 else p + 1


def select_word_at(t, c):
    s = c
    n = len(t)
    if n == 0:
        return c, s
    c = min(c, n - 1)
    s = min(s, n - 1)
    return class_run_end(t, c, 1), class_run_end(t, s, -1)


def last_feed_at_or_before(t, i):
    """-1 when none; a position past the end searches from the last character."""
    if i < 0 or not t:
        return -1
    return t.rfind("\n", 0, min(i, len(t) - 1) + 1)


def drag_words(t, i, start):
    n = len(t)
    if i < start:
        return class_run_end(t, i, -1), class_run_end(t, start, 1)
    if i >= n:
        i = n - 1
    return class_run_end(t, i, 1), class_run_end(t, start - 1, -1)


def drag_paragraphs(t, i, start):
    n = len(t)
    if i < start:
        c = 0 if i < 2 else last_feed_at_or_before(t, i - 2) + 1
        s = max(0, last_feed_at_or_before(t, start))
        return c, s
    if i >= n:
        c = n
    else:
        f = t.find("\n", i + 1)
        c = n if f < 0 else f + 1
    s = 0 if start < 2 else last_feed_at_or_before(t, start - 2) + 1
    return c, s


def main(path):
    rng = random.Random(20261231)
    lines = []
    for _ in range(500):
        length = rng.randint(0, 40)
        text = "".join(rng.choice(ALPHABET) for _ in range(length))
        start = rng.randint(0, length)
        n = len(text)
        idx = range(n + 1)
        lines.append("S " + ",".join(str(ord(ch)) for ch in text))
        lines.append("D %d" % start)
        rules = {
            "NextSeparator": [next_separator(text, i) for i in idx],
            "PrevSeparator": [prev_separator(text, i) for i in idx],
            "NextWordStart": [next_word_start(text, i) for i in idx],
            "PrevWordEnd": [prev_word_end(text, i) for i in idx],
            "ClassRunEndForward": [class_run_end(text, i, 1) for i in range(-1, n + 1)],
            "ClassRunEndBack": [class_run_end(text, i, -1) for i in range(-1, n + 1)],
            "SelectWordAt": ["%d:%d" % select_word_at(text, i) for i in idx],
            "DragWords": ["%d:%d" % drag_words(text, i, start) for i in idx],
            "DragParagraphs": ["%d:%d" % drag_paragraphs(text, i, start) for i in idx],
        }
        for name, values in rules.items():
            lines.append("R %s %s" % (name, " ".join(str(v) for v in values)))
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
