#!/usr/bin/env python3
"""An independent model of the GUI's event-type filtering: the type the GUI code sees and the
type one control sees, for every combination of stored type 0-15, enabled flag, hot control,
keyboard control, asking control and mouse-in-visible-area flag. One row per combination:
type enabled hot keyboard asking inside -> seen seenByControl."""

IGNORE = 11


def event_type(e, enabled, inside):
    if not enabled:
        return e if e in (7, 8, 12) else IGNORE
    if inside or e > 10:
        return e
    return IGNORE if e in (0, 1, 9, 10) else e


def type_for_control(e, enabled, hot, keyboard, asking, inside):
    if hot == 0:
        return event_type(e, enabled, inside)
    if 4 <= e <= 6:
        if not enabled:
            return IGNORE
        return e if inside or asking == hot or asking == keyboard else IGNORE
    if e > 6:
        return e
    # 0..3 and anything below
    if not enabled:
        return IGNORE
    return e if inside or asking == hot else IGNORE


def main():
    for e in range(16):
        for enabled in (0, 1):
            for hot in (0, 5):
                for keyboard in (0, 5, 7):
                    for asking in (5, 7, 9):
                        for inside in (0, 1):
                            print(e, enabled, hot, keyboard, asking, inside,
                                  event_type(e, enabled, inside),
                                  type_for_control(e, enabled, hot, keyboard, asking, inside))


if __name__ == "__main__":
    main()
