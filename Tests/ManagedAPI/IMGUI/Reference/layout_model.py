#!/usr/bin/env python3
"""An independent model of the automatic layout's two passes, written from the layout rules
alone (entries, rows and columns, scroll groups, aspect and grid entries, gaps).

Reads a JSON file of cases (styles and trees with their options) and writes, for the managed
test, each case as a list of build steps with the rectangle the model places for each entry.
Entries here have given sizes; what needs text measuring is tested in the engine alone.

usage: layout_model.py TREE.json OUT.txt
"""
import json
import sys

PLAIN = "plain"
GAP = "<gap>"


class Style:
    def __init__(self, name, desc):
        self.name = name
        self.margin = list(desc.get("margin", [0, 0, 0, 0]))     # left right top bottom
        self.padding = list(desc.get("padding", [0, 0, 0, 0]))
        self.fixed_width = float(desc.get("fixedWidth", 0))
        self.fixed_height = float(desc.get("fixedHeight", 0))
        self.stretch_width = bool(desc.get("stretchWidth", True))
        self.stretch_height = bool(desc.get("stretchHeight", False))


def clamp(value, low, high):
    if value < low:
        return low
    if value > high:
        return high
    return value


def lerp(a, b, t):
    return a + (b - a) * clamp(t, 0.0, 1.0)


class Entry:
    def __init__(self, styles, w_min, w_max, h_min, h_max, style_name, options):
        self.styles = styles
        self.w_min, self.w_max, self.h_min, self.h_max = w_min, w_max, h_min, h_max
        self.rect = [0.0, 0.0, 0.0, 0.0]
        self.w_weight = 0
        self.h_weight = 0
        self.style = None
        self.set_style(style_name)
        self.apply_options(options)

    def st(self):
        return self.styles[self.style]

    def set_style(self, name):
        s = self.styles[name]
        self.w_weight = 1 if s.fixed_width == 0 and s.stretch_width else 0
        self.h_weight = 1 if s.fixed_height == 0 and s.stretch_height else 0
        self.style = name

    def margin(self):
        return self.st().margin

    def apply_options(self, options):
        if options is None:
            return
        for kind, value in options:
            if kind == "width":
                self.w_min = self.w_max = float(value)
                self.w_weight = 0
            elif kind == "height":
                self.h_min = self.h_max = float(value)
                self.h_weight = 0
            elif kind == "minWidth":
                self.w_min = float(value)
                if self.w_max < self.w_min:
                    self.w_max = self.w_min
            elif kind == "maxWidth":
                self.w_max = float(value)
                if self.w_min > self.w_max:
                    self.w_min = self.w_max
                self.w_weight = 0
            elif kind == "minHeight":
                self.h_min = float(value)
                if self.h_max < self.h_min:
                    self.h_max = self.h_min
            elif kind == "maxHeight":
                self.h_max = float(value)
                if self.h_min > self.h_max:
                    self.h_min = self.h_max
                self.h_weight = 0
            elif kind == "expandWidth":
                self.w_weight = int(value)
            elif kind == "expandHeight":
                self.h_weight = int(value)
        if self.w_max != 0 and self.w_max < self.w_min:
            self.w_max = self.w_min
        if self.h_max != 0 and self.h_max < self.h_min:
            self.h_max = self.h_min

    def widths(self):
        pass

    def heights(self):
        pass

    def place_x(self, x, w):
        self.rect[0], self.rect[2] = x, w

    def place_y(self, y, h):
        self.rect[1], self.rect[3] = y, h


class Aspect(Entry):
    def __init__(self, styles, ratio, options):
        self.ratio = ratio
        Entry.__init__(self, styles, 0, 0, 0, 0, PLAIN, options)

    def heights(self):
        self.h_min = self.h_max = self.rect[2] / self.ratio


class Grid(Entry):
    def __init__(self, styles, cells, columns, style_name, options):
        Entry.__init__(self, styles, 0, 0, 0, 0, PLAIN, None)
        self.cells, self.columns = cells, columns
        self.set_style(style_name)
        self.apply_options(options)
        if columns == 0 or cells == 0:
            return
        s = self.st()
        rows = cells // columns + (1 if cells % columns else 0)
        h_gaps = float(max(s.margin[0], s.margin[1]) * (columns - 1))
        v_gaps = float(max(s.margin[2], s.margin[3]) * (rows - 1))
        cw = [-1.0, -1.0]
        ch = [-1.0, -1.0]
        if s.fixed_width != 0:
            cw = [s.fixed_width, s.fixed_width]
        if s.fixed_height != 0:
            ch = [s.fixed_height, s.fixed_height]
        if cw[0] == -1:
            if self.w_min != 0:
                cw[0] = (self.w_min - h_gaps) / columns
            if self.w_max != 0:
                cw[1] = (self.w_max - h_gaps) / columns
        if ch[0] == -1:
            if self.h_min != 0:
                ch[0] = (self.h_min - v_gaps) / rows
            if self.h_max != 0:
                ch[1] = (self.h_max - v_gaps) / rows
        if -1 in cw or -1 in ch:
            raise SystemExit("grid cells here must be sized by the style or the options (no text measuring)")
        self.w_min = cw[0] * columns + h_gaps
        self.w_max = cw[1] * columns + h_gaps
        self.h_min = ch[0] * rows + v_gaps
        self.h_max = ch[1] * rows + v_gaps


class Group(Entry):
    def __init__(self, styles, style_name, options, vertical):
        self.children = []
        self.group_margin = [0, 0, 0, 0]
        self.vertical = vertical
        self.reset_origin = False
        self.gap = 0.0
        self.grow_x = self.grow_y = 100
        self.height_option = False
        self.width_option = False
        self.child_w = [100.0, 100.0]
        self.child_h = [100.0, 100.0]
        Entry.__init__(self, styles, 0, 0, 0, 0, style_name, None)
        if options is not None:
            self.apply_options(options)

    def set_style(self, name):
        Entry.set_style(self, name)
        self.group_margin = list(self.styles[name].margin)

    def margin(self):
        return self.group_margin

    def apply_options(self, options):
        if options is None:
            return
        Entry.apply_options(self, options)
        for kind, value in options:
            if kind in ("width", "minWidth", "maxWidth"):
                self.width_option = True
            elif kind in ("height", "minHeight", "maxHeight"):
                self.height_option = True
            elif kind == "gap":
                self.gap = float(int(value))

    def non_gap(self, child):
        return child.style != GAP

    # The stacking axis: margins between neighbours collapse to the larger one; the gap is put
    # between non-gap children. Returns (min, max, grow, lead margin, trail margin).
    def stack(self, axis):
        lo = hi = 0.0
        grow = 0
        previous = 0
        seen = False
        near, far = (0, 1) if axis == "x" else (2, 3)
        for c in self.children:
            c.widths() if axis == "x" else c.heights()
            m = c.margin()
            cmin, cmax = (c.w_min, c.w_max) if axis == "x" else (c.h_min, c.h_max)
            if self.non_gap(c):
                between = 0 if not seen else max(previous, m[near])
                seen = True
                lo += cmin + self.gap + between
                hi += cmax + self.gap + between
                previous = m[far]
            else:
                lo += cmin
                hi += cmax
            grow += c.w_weight if axis == "x" else c.h_weight
        lo -= self.gap
        hi -= self.gap
        return lo, hi, grow, self.children[0].margin()[near], previous

    # The cross axis: the widest child counts; edge margins are the smallest among children.
    def across(self, axis, with_margins):
        lo = hi = 0.0
        grow = 0
        lead = trail = 0
        seen = False
        near, far = (0, 1) if axis == "x" else (2, 3)
        for c in self.children:
            c.widths() if axis == "x" else c.heights()
            m = c.margin()
            cmin, cmax = (c.w_min, c.w_max) if axis == "x" else (c.h_min, c.h_max)
            if self.non_gap(c):
                if not seen:
                    lead, trail = m[near], m[far]
                    seen = True
                else:
                    lead, trail = min(lead, m[near]), min(trail, m[far])
                extra = m[near] + m[far] if with_margins else 0
                lo = max(cmin + extra, lo)
                hi = max(cmax + extra, hi)
            grow += c.w_weight if axis == "x" else c.h_weight
        if with_margins:
            lo -= lead + trail
            hi -= lead + trail
        return lo, hi, grow, lead, trail

    def widths(self):
        s = self.st()
        if not self.children:
            self.w_min = self.w_max = float(s.padding[0] + s.padding[1])
            return
        if self.vertical:
            lo, hi, grow, lead, trail = self.across("x", True)
        else:
            lo, hi, grow, lead, trail = self.stack("x")
        self.child_w = [lo, hi]
        self.grow_x = grow
        if self.style != PLAIN or self.height_option:
            left, right = max(s.padding[0], lead), max(s.padding[1], trail)
        else:
            self.group_margin[0], self.group_margin[1] = lead, trail
            left = right = 0
        self.w_min = max(self.w_min, lo + left + right)
        if self.w_max == 0:
            self.w_weight += grow + (1 if s.stretch_width else 0)
            self.w_max = hi + left + right
        else:
            self.w_weight = 0
        self.w_max = max(self.w_max, self.w_min)
        if s.fixed_width != 0:
            self.w_min = self.w_max = s.fixed_width
            self.w_weight = 0

    def heights(self):
        s = self.st()
        if not self.children:
            self.h_min = self.h_max = float(s.padding[2] + s.padding[3])
            return
        if self.vertical:
            lo, hi, grow, lead, trail = self.stack("y")
        else:
            lo, hi, grow, lead, trail = self.across("y", False)
        self.child_h = [lo, hi]
        self.grow_y = grow
        if self.style != PLAIN or self.width_option:
            top, bottom = max(s.padding[2], lead), max(s.padding[3], trail)
        else:
            self.group_margin[2], self.group_margin[3] = lead, trail
            top = bottom = 0
        self.h_min = max(self.h_min, lo + top + bottom)
        if self.h_max == 0:
            self.h_weight += grow + (1 if s.stretch_height else 0)
            self.h_max = hi + top + bottom
        else:
            self.h_weight = 0
        self.h_max = max(self.h_max, self.h_min)
        if s.fixed_height != 0:
            self.h_min = self.h_max = s.fixed_height
            self.h_weight = 0

    def distribute(self, axis, pos, size):
        lo, hi = self.child_w if axis == "x" else self.child_h
        grow = self.grow_x if axis == "x" else self.grow_y
        near, far = (0, 1) if axis == "x" else (2, 3)
        available = size - self.gap * (len(self.children) - 1)
        t = 0.0
        if lo != hi:
            t = clamp((available - lo) / (hi - lo), 0.0, 1.0)
        extra = 0.0
        if available > hi and grow > 0:
            extra = (available - hi) / grow
        previous = 0
        first = True
        for c in self.children:
            if axis == "x":
                w = lerp(c.w_min, c.w_max, t) + extra * c.w_weight
            else:
                w = lerp(c.h_min, c.h_max, t) + extra * c.h_weight
            if self.non_gap(c):
                m = c.margin()
                lead = 0 if first else m[near]
                first = False
                pos += max(previous, lead)
                previous = m[far]
            if axis == "x":
                c.place_x(round(pos), round(w))
            else:
                c.place_y(round(pos), round(w))
            pos += w + self.gap

    def place_across(self, axis, pos, size):
        s = self.st()
        near, far = (0, 1) if axis == "x" else (2, 3)
        for c in self.children:
            m = c.margin()
            if self.style != PLAIN:
                lead = max(m[near], s.padding[near])
                cpos = pos + lead
                csize = size - max(m[far], s.padding[far]) - lead
            else:
                cpos = pos - self.group_margin[near] + m[near]
                csize = size + self.group_margin[near] + self.group_margin[far] - m[near] - m[far]
            weight = c.w_weight if axis == "x" else c.h_weight
            if weight == 0:
                csize = clamp(csize, c.w_min, c.w_max) if axis == "x" else clamp(csize, c.h_min, c.h_max)
            c.place_x(cpos, csize) if axis == "x" else c.place_y(cpos, csize)

    def place_x(self, x, w):
        Entry.place_x(self, x, w)
        if self.reset_origin:
            x = 0.0
        if self.vertical:
            self.place_across("x", x, w)
            return
        s = self.st()
        if self.style != PLAIN:
            pl, pr = s.padding[0], s.padding[1]
            if self.children:
                pl = max(pl, self.children[0].margin()[0])
                pr = max(pr, self.children[-1].margin()[1])
            x += pl
            w -= pr + pl
        self.distribute("x", x, w)

    def place_y(self, y, h):
        Entry.place_y(self, y, h)
        if not self.children:
            return
        if self.reset_origin:
            y = 0.0
        if not self.vertical:
            self.place_across("y", y, h)
            return
        s = self.st()
        if self.style != PLAIN:
            pt = max(s.padding[2], self.children[0].margin()[2])
            pb = max(s.padding[3], self.children[-1].margin()[3])
            y += pt
            h -= pb + pt
        self.distribute("y", y, h)


class ScrollGroup(Group):
    def __init__(self, styles, background, hbar, vbar, show_h, show_v, options):
        Group.__init__(self, styles, background, None, True)
        self.hbar, self.vbar = styles[hbar], styles[vbar]
        self.reset_origin = True
        self.w_weight = self.h_weight = 1
        self.show_h, self.show_v = show_h, show_v
        self.can_h = self.can_v = True
        self.content_w = [0.0, 0.0]
        self.content_h = [0.0, 0.0]
        self.view_w = self.view_h = 0.0
        self.apply_options(options)

    def widths(self):
        given = (self.w_min, self.w_max)
        if self.can_h:
            self.w_min = self.w_max = 0.0
        Group.widths(self)
        self.content_w = [self.w_min, self.w_max]
        if self.can_h:
            self.w_min = min(self.w_min, 32.0)
            if given[0] != 0:
                self.w_min = given[0]
            if given[1] != 0:
                self.w_max = given[1]
                self.w_weight = 0

    def heights(self):
        given = (self.h_min, self.h_max)
        if self.can_v:
            self.h_min = self.h_max = 0.0
        Group.heights(self)
        self.content_h = [self.h_min, self.h_max]
        if self.show_h:
            bar = self.hbar.fixed_height + self.hbar.margin[2]
            self.h_min += bar
            self.h_max += bar
        if self.can_v:
            self.h_min = min(self.h_min, 32.0)
            if given[0] != 0:
                self.h_min = given[0]
            if given[1] != 0:
                self.h_max = given[1]
                self.h_weight = 0

    def place_x(self, x, w):
        available = w
        if self.show_v:
            available -= self.vbar.fixed_width + self.vbar.margin[0]
        if self.can_h and available < self.content_w[0]:
            self.show_h = True
            self.w_min, self.w_max = self.content_w
            Group.place_x(self, x, self.content_w[0])
            self.rect[2] = w
            self.view_w = self.content_w[0]
        else:
            self.show_h = False
            if self.can_h:
                self.w_min, self.w_max = self.content_w
            Group.place_x(self, x, available)
            self.rect[2] = w
            self.view_w = available

    def place_y(self, y, h):
        available = h
        if self.show_h:
            available -= self.hbar.fixed_height + self.hbar.margin[2]
        if self.can_v and available < self.content_h[0]:
            if not self.show_h and not self.show_v:
                self.view_w = self.rect[2] - self.vbar.fixed_width - self.vbar.margin[0]
                self.view_w = max(self.view_w, self.content_w[0])
                kept = self.rect[2]
                self.place_x(self.rect[0], self.view_w)
                self.heights()
                self.rect[2] = kept
            kept = (self.h_min, self.h_max)
            self.h_min, self.h_max = self.content_h
            Group.place_y(self, y, self.content_h[0])
            self.h_min, self.h_max = kept
            self.rect[3] = h
            self.view_h = self.content_h[0]
        else:
            if self.can_v:
                self.h_min, self.h_max = self.content_h
            Group.place_y(self, y, available)
            self.rect[3] = h
            self.view_h = available


def options_text(options):
    if not options:
        return "-"
    return ",".join("%s:%s" % (kind, value) for kind, value in options)


def build(styles, items, parent, steps):
    """Adds the items to the parent group; appends (step text, entry or None) pairs."""
    for item in items:
        options = item.get("options")
        if "entry" in item:
            w0, w1, h0, h1 = item["entry"]
            e = Entry(styles, float(w0), float(w1), float(h0), float(h1), item.get("style", PLAIN), options)
            parent.children.append(e)
            steps.append(("entry %g %g %g %g %s %s" % (w0, w1, h0, h1, item.get("style", PLAIN), options_text(options)), e))
        elif "space" in item:
            pixels = float(item["space"])
            if parent.vertical:
                e = Entry(styles, 0, 0, pixels, pixels, GAP, [("height", pixels)])
            else:
                e = Entry(styles, pixels, pixels, 0, 0, GAP, [("width", pixels)])
            parent.children.append(e)
            steps.append(("space %g" % pixels, e))
        elif "flexible" in item:
            e = Entry(styles, 0, 0, 0, 0, GAP, [("expandHeight" if parent.vertical else "expandWidth", 10000)])
            parent.children.append(e)
            steps.append(("flexible", e))
        elif "aspect" in item:
            e = Aspect(styles, float(item["aspect"]), options)
            parent.children.append(e)
            steps.append(("aspect %g %s" % (item["aspect"], options_text(options)), e))
        elif "grid" in item:
            cells, columns = item["grid"]
            e = Grid(styles, cells, columns, item["style"], options)
            parent.children.append(e)
            steps.append(("grid %d %d %s %s" % (cells, columns, item["style"], options_text(options)), e))
        elif "row" in item or "column" in item:
            vertical = "column" in item
            g = Group(styles, item.get("style", PLAIN), options, vertical)
            parent.children.append(g)
            steps.append(("%s %s %s" % ("column" if vertical else "row", item.get("style", PLAIN), options_text(options)), g))
            build(styles, item["column" if vertical else "row"], g, steps)
            steps.append(("end", None))
        elif "scroll" in item:
            g = ScrollGroup(styles, item.get("style", PLAIN), item["hbar"], item["vbar"],
                            bool(item.get("alwaysH", False)), bool(item.get("alwaysV", False)), options)
            parent.children.append(g)
            steps.append(("scroll %s %s %s %d %d %s" % (item.get("style", PLAIN), item["hbar"], item["vbar"],
                                                       item.get("alwaysH", False), item.get("alwaysV", False),
                                                       options_text(options)), g))
            build(styles, item["scroll"], g, steps)
            steps.append(("endscroll", None))
        else:
            raise SystemExit("unknown item %r" % item)


def main():
    tree = json.load(open(sys.argv[1]))
    styles = {PLAIN: Style(PLAIN, {}), GAP: Style(GAP, {"stretchWidth": False})}
    lines = []
    for name, desc in tree["styles"].items():
        styles[name] = Style(name, desc)
        s = styles[name]
        lines.append("style %s %s %s %g %g %d %d" % (name, " ".join(map(str, s.margin)), " ".join(map(str, s.padding)),
                                                      s.fixed_width, s.fixed_height, s.stretch_width, s.stretch_height))
    width, height = tree["screen"]
    lines.append("screen %d %d" % (width, height))
    for case in tree["cases"]:
        root = Group(styles, PLAIN, None, True)
        steps = []
        build(styles, case["items"], root, steps)
        # The screen layout: widths, x at 0 within the screen, heights, y at 0 within the screen.
        root.widths()
        root.place_x(0.0, min(float(width), root.w_max))
        root.heights()
        root.place_y(0.0, min(float(height), root.h_max))
        lines.append("case %s" % case["name"])
        for text, entry in steps:
            if entry is None:
                lines.append(text)
            else:
                lines.append("%s = %r %r %r %r" % (text, *[float(v) for v in entry.rect]))
        lines.append("endcase")
    with open(sys.argv[2], "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
