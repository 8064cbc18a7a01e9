#!/usr/bin/env python3
"""Draws every picture of the reader's theme and lays the theme out in the program folder.

Nothing here is copied from anywhere: each picture is computed from the palette and the shapes
below (anti-aliased by 4 x 4 supersampling), written by our own PNG, ICO and CUR writers. The
output is the same on every run (no clocks, no randomness without a fixed seed).

Usage: draw_theme.py <program folder> <theme source folder> <program icon path> <stamp>
  <program folder>/themes/default/   the theme files and layouts of the source folder, the
                                     pictures ("pictures/") and images.xml
  <program folder>/template/         the reading-background pieces (six colour sets) and
                                     book.texture.png (the page templates are copied there
                                     by the page view)
  <program folder>/images/           the three cursors, PDF.ico and TXT.ico
  <program icon path>                the program icon (16, 32, 48 px), named by the resource
"""
import math
import os
import random
import struct
import sys
import zlib

# --- palette (see README.md) -----------------------------------------------------------------

INK = "2B2F36"        # text and glyphs
INK_SOFT = "5E6672"   # secondary text, idle glyphs
MUTED = "B3B8BF"      # disabled glyphs and text
LINE = "DDE1E6"       # borders, separators
LINE_STRONG = "C6CCD3"
SURFACE = "F4F5F7"    # title bar, tool bars, panels
CANVAS = "FFFFFF"     # dialogs, lists, edits
HOVER = "E9ECF0"      # neutral hover fill
PRESSED = "DDE2E8"    # neutral pressed fill
ACCENT = "3A7CA5"     # the one accent colour
ACCENT_HOVER = "4A8BB3"
ACCENT_PRESSED = "2F6989"
ACCENT_TINT = "E1EDF5"  # checked and selected fills


def rgb(text, alpha=255):
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), alpha)


def mix(a, b, t):
    """a and b are RRGGBB texts; t = 0 gives a."""
    ca, cb = rgb(a), rgb(b)
    return "%02X%02X%02X" % tuple(round(ca[i] + (cb[i] - ca[i]) * t) for i in range(3))


# --- canvas ----------------------------------------------------------------------------------

SS = 4  # supersampling per axis


class Canvas:
    """RGBA pixels, straight alpha; shapes are blended with source-over."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.w, self.h = width, height
        self.px = [list(fill) for _ in range(width * height)]

    def blend(self, x, y, color, coverage):
        if coverage <= 0 or x < 0 or y < 0 or x >= self.w or y >= self.h:
            return
        r, g, b, a = color
        sa = a / 255.0 * min(1.0, coverage)
        d = self.px[y * self.w + x]
        da = d[3] / 255.0
        oa = sa + da * (1 - sa)
        if oa <= 0:
            return
        for i, s in enumerate((r, g, b)):
            d[i] = int(round((s * sa + d[i] * da * (1 - sa)) / oa))
        d[3] = int(round(oa * 255))

    def put(self, x, y, color):
        self.px[y * self.w + x] = list(color)

    def get(self, x, y):
        return tuple(self.px[y * self.w + x])

    def shape(self, inside, color, box=None):
        """inside(x, y) -> bool for a point in pixel units; coverage by supersampling."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(math.floor(x0))), max(0, int(math.floor(y0)))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        n = SS * SS
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                            hits += 1
                if hits:
                    self.blend(x, y, color, hits / n)

    def fill(self, x0, y0, x1, y1, color):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.blend(x, y, color, 1.0)

    def round_rect(self, x0, y0, x1, y1, radius, color):
        def inside(x, y):
            if x < x0 or x > x1 or y < y0 or y > y1:
                return False
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
        self.shape(inside, color, (x0 - 1, y0 - 1, x1 + 1, y1 + 1))

    def round_frame(self, x0, y0, x1, y1, radius, width, color):
        def inside_rr(x, y, a0, b0, a1, b1, r):
            if x < a0 or x > a1 or y < b0 or y > b1:
                return False
            cx = min(max(x, a0 + r), a1 - r)
            cy = min(max(y, b0 + r), b1 - r)
            return (x - cx) ** 2 + (y - cy) ** 2 <= r ** 2
        inner_r = max(0.0, radius - width)
        self.shape(lambda x, y: inside_rr(x, y, x0, y0, x1, y1, radius) and not inside_rr(
            x, y, x0 + width, y0 + width, x1 - width, y1 - width, inner_r), color,
            (x0 - 1, y0 - 1, x1 + 1, y1 + 1))

    def stroke(self, points, width, color, closed=False):
        """A polyline of line segments with round joins and caps."""
        segs = list(zip(points, points[1:] + (points[:1] if closed else [])))
        if not closed:
            segs = list(zip(points, points[1:]))
        half = width / 2.0
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        box = (min(xs) - half - 1, min(ys) - half - 1, max(xs) + half + 1, max(ys) + half + 1)

        def inside(x, y):
            for (ax, ay), (bx, by) in segs:
                dx, dy = bx - ax, by - ay
                ll = dx * dx + dy * dy
                t = 0.0 if ll == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
                px, py = ax + t * dx - x, ay + t * dy - y
                if px * px + py * py <= half * half:
                    return True
            return False
        self.shape(inside, color, box)

    def circle(self, cx, cy, r, width, color):
        self.shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= width / 2.0, color,
                   (cx - r - width, cy - r - width, cx + r + width, cy + r + width))

    def disc(self, cx, cy, r, color):
        self.shape(lambda x, y: math.hypot(x - cx, y - cy) <= r, color,
                   (cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1))

    def polygon(self, points, color):
        def inside(x, y):
            c = False
            n = len(points)
            for i in range(n):
                ax, ay = points[i]
                bx, by = points[(i + 1) % n]
                if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                    c = not c
            return c
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.shape(inside, color, (min(xs) - 1, min(ys) - 1, max(xs) + 1, max(ys) + 1))

    def paste(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                p = other.px[y * other.w + x]
                if p[3]:
                    self.blend(ox + x, oy + y, tuple(p[:3]) + (255,), p[3] / 255.0)

    def rows(self):
        return [[tuple(self.px[y * self.w + x]) for x in range(self.w)] for y in range(self.h)]


def hstrip(cells):
    """Canvases of one size side by side."""
    w, h = cells[0].w, cells[0].h
    out = Canvas(w * len(cells), h)
    for i, c in enumerate(cells):
        for y in range(h):
            for x in range(w):
                out.px[y * out.w + i * w + x] = list(c.px[y * w + x])
    return out


# --- file writers ----------------------------------------------------------------------------


def png_bytes(canvas):
    raw = bytearray()
    for row in canvas.rows():
        raw += b"\0" + bytes(v for p in row for v in p)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def dib_image(canvas):
    """A 32-bit icon or cursor image: header, bottom-up BGRA pixels, AND mask from alpha."""
    w, h = canvas.w, canvas.h
    xor = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            r, g, b, a = canvas.px[y * w + x]
            xor += bytes([b, g, r, a])
    mask_row = ((w + 31) // 32) * 4
    mask = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(mask_row)
        for x in range(w):
            if canvas.px[y * w + x][3] < 128:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def icon_file(canvases, kind=1, hotspots=None):
    """kind 1: .ico; kind 2: .cur with a hot spot per image."""
    images = [dib_image(c) for c in canvases]
    out = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    for i, (c, img) in enumerate(zip(canvases, images)):
        a, b = (1, 32) if kind == 1 else hotspots[i]
        out += struct.pack("<BBBBHHII", c.w % 256, c.h % 256, 0, 0, a, b, len(img), offset)
        offset += len(img)
    return out + b"".join(images)


def write(path, data):
    # Only rewrite what changed, so the build does not see new files every time.
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


# --- buttons and frames ----------------------------------------------------------------------

STATES = ["normal", "hover", "pressed", "disabled", "checked"]


def flat_cell(size, fill, border=None, radius=3):
    c = Canvas(size, size)
    if fill:
        c.round_rect(0, 0, size, size, radius, rgb(fill))
    if border:
        c.round_frame(0, 0, size, size, radius, 1, rgb(border))
    return c


def flat_strip(size, looks):
    """Five 9-part cells (normal, hover, pressed, disabled, checked): (fill, border) each."""
    return hstrip([flat_cell(size, f, b) for f, b in looks])


BUTTON_LOOKS = {
    # Plain flat button: nothing until touched.
    "flat": [(None, None), (HOVER, None), (PRESSED, None), (None, None), (ACCENT_TINT, None)],
    # Secondary button of dialogs: white with a hairline.
    "default": [(CANVAS, LINE_STRONG), (mix(CANVAS, HOVER, 0.6), mix(LINE_STRONG, ACCENT, 0.35)),
                (PRESSED, mix(LINE_STRONG, ACCENT, 0.35)), (SURFACE, LINE), (ACCENT_TINT, ACCENT)],
    # Primary button of dialogs (OK): the accent.
    "primary": [(ACCENT, None), (ACCENT_HOVER, None), (ACCENT_PRESSED, None), (mix(ACCENT, CANVAS, 0.55), None),
                (ACCENT_PRESSED, None)],
    # Tab of the document tab strip: surface when idle, white and a top accent line when current.
    "menuitem": [(None, None), (ACCENT_TINT, None), (mix(ACCENT_TINT, ACCENT, 0.15), None), (None, None),
                 (ACCENT_TINT, None)],
}


def tab_strip():
    """Document tabs, 5 cells of 24 x 24: idle, hover, current (the strip marks the selected
    tab pressed), disabled, checked (drawn as current)."""
    cells = []
    for i, fill in enumerate([None, HOVER, CANVAS, None, CANVAS]):
        c = Canvas(24, 24)
        if fill:
            c.round_rect(0, 0, 24, 30, 4, rgb(fill))
        if i in (2, 4):
            c.fill(4, 0, 20, 2, rgb(ACCENT))
        cells.append(c)
    return hstrip(cells)


# --- line glyphs (16 px grid, scaled for 24) -------------------------------------------------

# Each glyph is drawn on a 16 x 16 design grid with a stroke of 1.25 units; the 24 px form is
# the same drawing at 1.5 scale with a 1.5 px stroke. Coordinates are pixel centres.


def g_open(c, s, k):   # folder
    c.stroke([(2 * s, 4 * s), (6 * s, 4 * s), (7.5 * s, 5.5 * s), (14 * s, 5.5 * s), (14 * s, 12.5 * s),
              (2 * s, 12.5 * s), (2 * s, 4 * s)], k[0], k[1])


def g_print(c, s, k):
    c.stroke([(4.5 * s, 6 * s), (4.5 * s, 2.5 * s), (11.5 * s, 2.5 * s), (11.5 * s, 6 * s)], k[0], k[1])
    c.stroke([(4.5 * s, 11 * s), (2 * s, 11 * s), (2 * s, 6 * s), (14 * s, 6 * s), (14 * s, 11 * s),
              (11.5 * s, 11 * s)], k[0], k[1])
    c.stroke([(4.5 * s, 9 * s), (11.5 * s, 9 * s), (11.5 * s, 13.5 * s), (4.5 * s, 13.5 * s),
              (4.5 * s, 9 * s)], k[0], k[1])


def g_bookmark(c, s, k):
    c.stroke([(4 * s, 2.5 * s), (12 * s, 2.5 * s), (12 * s, 13.5 * s), (8 * s, 10 * s), (4 * s, 13.5 * s),
              (4 * s, 2.5 * s)], k[0], k[1])


def g_prev(c, s, k):
    c.stroke([(10 * s, 3 * s), (5 * s, 8 * s), (10 * s, 13 * s)], k[0], k[1])


def g_next(c, s, k):
    c.stroke([(6 * s, 3 * s), (11 * s, 8 * s), (6 * s, 13 * s)], k[0], k[1])


def g_zoom_in(c, s, k):
    c.circle(7 * s, 7 * s, 4.5 * s, k[0], k[1])
    c.stroke([(10.3 * s, 10.3 * s), (13.5 * s, 13.5 * s)], k[0], k[1])
    c.stroke([(5 * s, 7 * s), (9 * s, 7 * s)], k[0], k[1])
    c.stroke([(7 * s, 5 * s), (7 * s, 9 * s)], k[0], k[1])


def g_zoom_out(c, s, k):
    c.circle(7 * s, 7 * s, 4.5 * s, k[0], k[1])
    c.stroke([(10.3 * s, 10.3 * s), (13.5 * s, 13.5 * s)], k[0], k[1])
    c.stroke([(5 * s, 7 * s), (9 * s, 7 * s)], k[0], k[1])


def g_search(c, s, k):
    c.circle(7 * s, 7 * s, 4.5 * s, k[0], k[1])
    c.stroke([(10.3 * s, 10.3 * s), (13.5 * s, 13.5 * s)], k[0], k[1])


def g_fit_width(c, s, k):
    c.stroke([(2 * s, 4 * s), (2 * s, 12 * s)], k[0], k[1])
    c.stroke([(14 * s, 4 * s), (14 * s, 12 * s)], k[0], k[1])
    c.stroke([(4.5 * s, 8 * s), (11.5 * s, 8 * s)], k[0], k[1])
    c.stroke([(6.5 * s, 6 * s), (4.5 * s, 8 * s), (6.5 * s, 10 * s)], k[0], k[1])
    c.stroke([(9.5 * s, 6 * s), (11.5 * s, 8 * s), (9.5 * s, 10 * s)], k[0], k[1])


def g_fit_page(c, s, k):
    c.stroke([(4 * s, 2.5 * s), (12 * s, 2.5 * s), (12 * s, 13.5 * s), (4 * s, 13.5 * s), (4 * s, 2.5 * s)],
             k[0], k[1])
    c.stroke([(8 * s, 5 * s), (8 * s, 11 * s)], k[0], k[1])
    c.stroke([(6.5 * s, 6.5 * s), (8 * s, 5 * s), (9.5 * s, 6.5 * s)], k[0], k[1])
    c.stroke([(6.5 * s, 9.5 * s), (8 * s, 11 * s), (9.5 * s, 9.5 * s)], k[0], k[1])


def g_single(c, s, k):
    c.stroke([(4 * s, 2.5 * s), (12 * s, 2.5 * s), (12 * s, 13.5 * s), (4 * s, 13.5 * s), (4 * s, 2.5 * s)],
             k[0], k[1])
    c.stroke([(6 * s, 6 * s), (10 * s, 6 * s)], k[0], k[1])
    c.stroke([(6 * s, 9 * s), (10 * s, 9 * s)], k[0], k[1])


def g_double(c, s, k):
    c.stroke([(8 * s, 4 * s), (8 * s, 13.5 * s)], k[0], k[1])
    c.stroke([(8 * s, 4 * s), (5 * s, 3 * s), (1.5 * s, 3 * s), (1.5 * s, 12.5 * s), (5 * s, 12.5 * s),
              (8 * s, 13.5 * s), (11 * s, 12.5 * s), (14.5 * s, 12.5 * s), (14.5 * s, 3 * s), (11 * s, 3 * s),
              (8 * s, 4 * s)], k[0], k[1])


def g_fullscreen(c, s, k):
    for (ax, ay), (bx, by), (cx, cy) in [((2, 6), (2, 2), (6, 2)), ((10, 2), (14, 2), (14, 6)),
                                         ((14, 10), (14, 14), (10, 14)), ((6, 14), (2, 14), (2, 10))]:
        c.stroke([(ax * s, ay * s), (bx * s, by * s), (cx * s, cy * s)], k[0], k[1])


def g_exit_fullscreen(c, s, k):
    for (ax, ay), (bx, by), (cx, cy) in [((2, 6), (6, 6), (6, 2)), ((10, 2), (10, 6), (14, 6)),
                                         ((14, 10), (10, 10), (10, 14)), ((6, 14), (6, 10), (2, 10))]:
        c.stroke([(ax * s, ay * s), (bx * s, by * s), (cx * s, cy * s)], k[0], k[1])


def g_background(c, s, k):   # palette: a drop
    c.stroke([(8 * s, 2 * s), (12 * s, 8 * s)], k[0], k[1])
    c.stroke([(8 * s, 2 * s), (4 * s, 8 * s)], k[0], k[1])
    c.shape(lambda x, y: abs(math.hypot(x - 8 * s, y - 9.5 * s) - 4 * s) <= k[0] / 2 and y > 8 * s, k[1])


def g_settings(c, s, k):
    c.circle(8 * s, 8 * s, 2.2 * s, k[0], k[1])
    for i in range(8):
        a = i * math.pi / 4
        c.stroke([(8 * s + math.cos(a) * 4.6 * s, 8 * s + math.sin(a) * 4.6 * s),
                  (8 * s + math.cos(a) * 6.2 * s, 8 * s + math.sin(a) * 6.2 * s)], k[0] * 1.3, k[1])
    c.circle(8 * s, 8 * s, 4.8 * s, k[0], k[1])


def g_menu(c, s, k):
    for y in (4.5, 8, 11.5):
        c.stroke([(3 * s, y * s), (13 * s, y * s)], k[0], k[1])


def g_min(c, s, k):
    c.stroke([(4 * s, 8.5 * s), (12 * s, 8.5 * s)], k[0], k[1])


def g_max(c, s, k):
    c.stroke([(4 * s, 4 * s), (12 * s, 4 * s), (12 * s, 12 * s), (4 * s, 12 * s), (4 * s, 4 * s)], k[0], k[1])


def g_restore(c, s, k):
    c.stroke([(6 * s, 4 * s), (12 * s, 4 * s), (12 * s, 10 * s)], k[0], k[1])
    c.stroke([(4 * s, 6 * s), (10 * s, 6 * s), (10 * s, 12 * s), (4 * s, 12 * s), (4 * s, 6 * s)], k[0], k[1])


def g_close(c, s, k):
    c.stroke([(4.5 * s, 4.5 * s), (11.5 * s, 11.5 * s)], k[0], k[1])
    c.stroke([(11.5 * s, 4.5 * s), (4.5 * s, 11.5 * s)], k[0], k[1])


def g_up(c, s, k):
    c.stroke([(4 * s, 10 * s), (8 * s, 6 * s), (12 * s, 10 * s)], k[0], k[1])


def g_down(c, s, k):
    c.stroke([(4 * s, 6 * s), (8 * s, 10 * s), (12 * s, 6 * s)], k[0], k[1])


def g_add(c, s, k):
    c.stroke([(3 * s, 8 * s), (13 * s, 8 * s)], k[0], k[1])
    c.stroke([(8 * s, 3 * s), (8 * s, 13 * s)], k[0], k[1])


def g_delete(c, s, k):
    c.stroke([(3 * s, 4.5 * s), (13 * s, 4.5 * s)], k[0], k[1])
    c.stroke([(6.5 * s, 4.5 * s), (6.5 * s, 2.5 * s), (9.5 * s, 2.5 * s), (9.5 * s, 4.5 * s)], k[0], k[1])
    c.stroke([(4.5 * s, 4.5 * s), (5 * s, 13.5 * s), (11 * s, 13.5 * s), (11.5 * s, 4.5 * s)], k[0], k[1])


def g_chapters(c, s, k):   # list
    for y in (4, 8, 12):
        c.disc(3 * s, y * s, 0.9 * s, k[1])
        c.stroke([(6 * s, y * s), (13.5 * s, y * s)], k[0], k[1])


def g_thumbs(c, s, k):
    for x0, y0 in ((2, 2), (9, 2), (2, 9), (9, 9)):
        c.stroke([(x0 * s, y0 * s), ((x0 + 5) * s, y0 * s), ((x0 + 5) * s, (y0 + 5) * s), (x0 * s, (y0 + 5) * s),
                  (x0 * s, y0 * s)], k[0], k[1])


def g_back(c, s, k):   # back to reading position: an arrow around
    c.shape(lambda x, y: abs(math.hypot(x - 8 * s, y - 8.5 * s) - 5 * s) <= k[0] / 2 and
            not (x < 8 * s and y < 8.5 * s), k[1])
    c.stroke([(3 * s, 5 * s), (3 * s, 8.5 * s), (6.5 * s, 8.5 * s)], k[0], k[1])


def g_hand(c, s, k):   # the hand tool: four fingers over an open palm, the thumb aside
    # Fingers 3 units apart on pixel centres, so each stays one crisp line at 16 px.
    for x, top, base in ((4.5, 5.5, 11.5), (7.5, 2.5, 8.5), (10.5, 3, 8.5), (13.5, 5, 9.5)):
        c.stroke([(x * s, top * s), (x * s, base * s)], k[0], k[1])
    c.stroke([(13.5 * s, 9.5 * s), (13.5 * s, 10.5 * s), (11 * s, 13.5 * s), (6.5 * s, 13.5 * s),
              (4.5 * s, 11.5 * s)], k[0], k[1])
    c.stroke([(4.5 * s, 11.5 * s), (2.5 * s, 9.25 * s)], k[0], k[1])


GLYPHS = {
    "open": g_open, "print": g_print, "bookmark": g_bookmark, "prev": g_prev, "next": g_next,
    "zoomin": g_zoom_in, "zoomout": g_zoom_out, "search": g_search, "fitwidth": g_fit_width,
    "fitpage": g_fit_page, "single": g_single, "double": g_double, "fullscreen": g_fullscreen,
    "exitfullscreen": g_exit_fullscreen, "background": g_background, "settings": g_settings,
    "menu": g_menu, "min": g_min, "max": g_max, "restore": g_restore, "close": g_close,
    "up": g_up, "down": g_down, "add": g_add, "delete": g_delete, "chapters": g_chapters,
    "thumbs": g_thumbs, "back": g_back, "hand": g_hand,
}

# Glyph colour and cell fill per state: normal, hover, pressed, disabled, checked.
ICON_STATES = [(INK_SOFT, None), (ACCENT, HOVER), (ACCENT_PRESSED, PRESSED), (MUTED, None),
               (ACCENT, ACCENT_TINT)]


def glyph_canvas(name, size, color):
    c = Canvas(size, size)
    s = size / 16.0
    width = 1.25 if size <= 16 else 1.5
    GLYPHS[name](c, s, (width, rgb(color)))
    return c


def icon_strip(name, glyph, cell, color_states=ICON_STATES):
    """Five cells of `cell` px, the glyph of `glyph` px centred, a rounded fill by state."""
    cells = []
    for color, fill in color_states:
        c = Canvas(cell, cell)
        if fill:
            c.round_rect(0, 0, cell, cell, 4, rgb(fill))
        g = glyph_canvas(name, glyph, color)
        c.paste(g, (cell - glyph) // 2, (cell - glyph) // 2)
        cells.append(c)
    return hstrip(cells)


def light_arrow_strip(name):
    """The arrows over tinted pages: a white glyph on a dark disc that deepens when touched."""
    cells = []
    for alpha, color in ((90, "FFFFFF"), (150, "FFFFFF"), (190, "FFFFFF"), (50, "DDE1E6"), (150, "FFFFFF")):
        c = Canvas(32, 32)
        c.disc(16, 16, 15, rgb(INK, alpha))
        c.paste(glyph_canvas(name, 24, color), 4, 4)
        cells.append(c)
    return hstrip(cells)


# Title-bar buttons: 36 x 28 cells, glyph 16; the close button turns to the accent on hover.
def sys_strip(name):
    looks = [(INK_SOFT, None), (INK, HOVER), (INK, PRESSED), (MUTED, None), (INK, HOVER)]
    if name == "close":
        looks = [(INK_SOFT, None), ("FFFFFF", ACCENT), ("FFFFFF", ACCENT_PRESSED), (MUTED, None),
                 ("FFFFFF", ACCENT)]
    cells = []
    for color, fill in looks:
        c = Canvas(36, 28)
        if fill:
            c.fill(0, 0, 36, 28, rgb(fill))
        c.paste(glyph_canvas(name, 16, color), 10, 6)
        cells.append(c)
    return hstrip(cells)


# --- check box, radio, scroll, slider, progress ----------------------------------------------


def spin_strip(up):
    """Small chevrons of a spin button, 16 x 12, five states."""
    cells = []
    for color, fill in ICON_STATES:
        c = Canvas(16, 12)
        if fill:
            c.round_rect(0, 0, 16, 12, 3, rgb(fill))
        ys = (7.5, 4.5) if up else (4.5, 7.5)
        c.stroke([(5, ys[0]), (8, ys[1]), (11, ys[0])], 1.25, rgb(color))
        cells.append(c)
    return hstrip(cells)


def g_snapshot(c, s, k):   # crop marks
    c.stroke([(4 * s, 1.5 * s), (4 * s, 12 * s), (14.5 * s, 12 * s)], k[0], k[1])
    c.stroke([(1.5 * s, 4 * s), (12 * s, 4 * s), (12 * s, 14.5 * s)], k[0], k[1])


GLYPHS["snapshot"] = g_snapshot


def expander_strip():
    """The tree's expander, two 12 x 12 pictures: 0 expanded (a chevron down), 1 collapsed (a
    chevron right); the tree shows 0 while a node is open."""
    cells = []
    for points in ([(3, 4.75), (6, 7.75), (9, 4.75)], [(4.75, 3), (7.75, 6), (4.75, 9)]):
        c = Canvas(12, 12)
        c.stroke(points, 1.25, rgb(INK_SOFT))
        cells.append(c)
    return hstrip(cells)


def check_strip():
    """imglst order of the check box: unchecked, unchecked hover, checked, checked hover,
    disabled."""
    cells = []
    for checked, hover, disabled in [(0, 0, 0), (0, 1, 0), (1, 0, 0), (1, 1, 0), (0, 0, 1)]:
        c = Canvas(14, 14)
        if checked:
            c.round_rect(0.5, 0.5, 13.5, 13.5, 2.5, rgb(ACCENT_HOVER if hover else ACCENT))
            c.stroke([(3.6, 7.2), (6, 9.6), (10.5, 4.6)], 1.6, rgb("FFFFFF"))
        else:
            c.round_rect(0.5, 0.5, 13.5, 13.5, 2.5, rgb(SURFACE if disabled else CANVAS))
            c.round_frame(0.5, 0.5, 13.5, 13.5, 2.5, 1, rgb(LINE if disabled else (ACCENT if hover else LINE_STRONG)))
        cells.append(c)
    return hstrip(cells)


def radio_strip():
    cells = []
    for checked, hover, disabled in [(0, 0, 0), (0, 1, 0), (1, 0, 0), (1, 1, 0), (0, 0, 1)]:
        c = Canvas(14, 14)
        c.disc(7, 7, 6.5, rgb(SURFACE if disabled else CANVAS))
        ring = LINE if disabled else (ACCENT if hover or checked else LINE_STRONG)
        c.circle(7, 7, 6, 1, rgb(ring))
        if checked:
            c.disc(7, 7, 3.2, rgb(ACCENT_HOVER if hover else ACCENT))
        cells.append(c)
    return hstrip(cells)


def scroll_pictures(prefix, vertical, thickness=10):
    """Track and thumb (4 states): a slim pill thumb on a clear track, no arrows."""
    p = {}
    if vertical:
        track = Canvas(thickness, 30)
    else:
        track = Canvas(30, thickness)
    p[prefix + "_bg"] = track
    thumbs = []
    for color in [LINE_STRONG, mix(LINE_STRONG, INK_SOFT, 0.45), mix(LINE_STRONG, INK_SOFT, 0.7), LINE]:
        if vertical:
            c = Canvas(thickness, 20)
            c.round_rect(2, 1, thickness - 2, 19, (thickness - 4) / 2.0, rgb(color))
        else:
            # As tall as a list's or tree's bar (the system's 17 px; 12 in the reading view): a
            # thumb picture lower than its bar is cut across its height into two lines. Long, so
            # that its middle is stretched little (a stretched piece fades at its ends), with a
            # clear column at each side (the next state's picture bleeds into a cap otherwise);
            # the ends are the skin's 7-px caps, the pill as thick as a vertical one shows.
            c = Canvas(60, 17)
            c.round_rect(1, 3, 59, 14, 5.5, rgb(color))
        thumbs.append(c)
    p[prefix + "_thumb"] = hstrip(thumbs)
    return p


def slider_pictures(prefix):
    p = {}
    p[prefix + "_bg"] = Canvas(40, 16)
    thumbs = []
    for fill, ring in [(CANVAS, ACCENT), (CANVAS, ACCENT_HOVER), (ACCENT_TINT, ACCENT_PRESSED), (SURFACE, LINE_STRONG)]:
        c = Canvas(14, 16)
        c.disc(7, 8, 6, rgb(fill))
        c.circle(7, 8, 5.5, 1.5, rgb(ring))
        thumbs.append(c)
    p[prefix + "_thumb"] = hstrip(thumbs)
    ch1 = Canvas(40, 4)
    ch1.round_rect(0, 0, 40, 4, 2, rgb(ACCENT))
    ch2 = Canvas(40, 4)
    ch2.round_rect(0, 0, 40, 4, 2, rgb(LINE))
    p[prefix + "_channel1"] = ch1
    p[prefix + "_channel2"] = ch2
    return p


def progress_picture():
    c = Canvas(20, 4)
    c.round_rect(0, 0, 20, 4, 2, rgb(ACCENT))
    return c


def progress_track():
    c = Canvas(20, 4)
    c.round_rect(0, 0, 20, 4, 2, rgb(LINE))
    return c


# --- reading background pieces ---------------------------------------------------------------

# Colour sets: folder under template (None = the folder itself) and the page colour.
TEMPLATE_SETS = [("huyan", "D2E3C7"), ("shuxiang", "F1F1F1"), ("yejian", "CECECE"),
                 ("danlan", "E7F4FD"), ("yangpizhi", "E4DDC3"), (None, "FFFFFF")]

PAGE_NAMES = ["page_lt", "page_mt", "page_rt", "page_lm", "page_mm", "page_rm", "page_lb",
              "page_mb", "page_rb"]
COVER_NAMES = ["bg.book.cover.%s" % k for k in ("tl", "t", "tr", "l", "c", "r", "bl", "b", "br")]
SPINE_NAMES = ["bg.book.spine.t", "bg.book.spine.c", "bg.book.spine.b"]

EDGE = 12  # shadow margin of a page or cover frame
SPINE_W = 24


def soft_frame(page, w, h, edge, shade=0.22, cover=False):
    """A page of colour `page` on a transparent ground with a soft shadow of `edge` pixels;
    cover: a slightly darker board edge of 3 px inside the shadow."""
    c = Canvas(w, h)
    pr, pg, pb, _ = rgb(page)
    board = rgb(mix(page, INK, 0.18))
    for y in range(h):
        for x in range(w):
            dx = max(edge - x, x - (w - 1 - edge), 0)
            dy = max(edge - 2 - y, y - (h - 1 - edge), 0)  # the light comes from above
            d = math.hypot(dx, dy)
            if dx == 0 and dy == 0:
                inner = min(x - edge, w - 1 - edge - x, y - (edge - 2), h - 1 - edge - y)
                if cover and inner < 3:
                    c.put(x, y, board)
                else:
                    c.put(x, y, (pr, pg, pb, 255))
            else:
                a = max(0.0, 1.0 - d / edge)
                c.put(x, y, (40, 44, 52, int(round(255 * shade * a * a))))
    return c


def nine_pieces(whole, edge):
    """Cut a frame drawn at (3 edge) x (3 edge) into the nine pieces."""
    out = []
    for row in range(3):
        for col in range(3):
            c = Canvas(edge, edge)
            for y in range(edge):
                for x in range(edge):
                    c.put(x, y, whole.get(col * edge + x, row * edge + y))
            out.append(c)
    return out


def paper_grain(c, seed, strength):
    """A faint deterministic grain over the opaque pixels."""
    rnd = random.Random(seed)
    for i, p in enumerate(c.px):
        if p[3] == 255:
            d = rnd.randint(-strength, strength)
            c.px[i] = [max(0, min(255, p[0] + d)), max(0, min(255, p[1] + d)), max(0, min(255, p[2] + d)), 255]


def template_set(color):
    files = {}
    page = nine_pieces(soft_frame(color, EDGE * 3, EDGE * 3, EDGE), EDGE)
    page[4] = Canvas(EDGE, EDGE, rgb(color))  # the centre: the set's colour itself
    for name, c in zip(PAGE_NAMES, page):
        files[name + ".png"] = c
    cover = nine_pieces(soft_frame(color, EDGE * 3, EDGE * 3, EDGE, cover=True), EDGE)
    cover[4] = Canvas(EDGE, EDGE, rgb(color))
    for name, c in zip(COVER_NAMES, cover):
        files[name + ".png"] = c
    # The spine: a shallow valley between the two pages, darker in the middle.
    deep = mix(color, INK, 0.16)
    for name, h in zip(SPINE_NAMES, (EDGE, 8, EDGE)):
        c = Canvas(SPINE_W, h)
        for y in range(h):
            for x in range(SPINE_W):
                t = abs(x - (SPINE_W - 1) / 2.0) / ((SPINE_W - 1) / 2.0)
                col = rgb(mix(deep, color, t ** 0.6))
                if name.endswith(".t") and y < EDGE - 2:
                    col = (0, 0, 0, 0)
                if name.endswith(".b") and y >= 1:
                    col = (0, 0, 0, 0)
                c.put(x, y, col)
        files[name + ".png"] = c
    return files


def book_texture():
    """The desk behind the book: a calm warm grey with soft fibres, tiling seamlessly."""
    size = 128
    rnd = random.Random(20261219)
    base = rgb("E8E6E1")
    c = Canvas(size, size, base)
    field = [[0.0] * size for _ in range(size)]
    for _ in range(220):
        x0, y0 = rnd.uniform(0, size), rnd.uniform(0, size)
        length, angle = rnd.uniform(6, 22), rnd.uniform(-0.35, 0.35)
        amp = rnd.uniform(-5, 5)
        for i in range(int(length * 2)):
            x = int(x0 + math.cos(angle) * i / 2) % size
            y = int(y0 + math.sin(angle) * i / 2) % size
            field[y][x] += amp
    for y in range(size):
        for x in range(size):
            d = int(round(field[y][x])) + rnd.randint(-2, 2)
            c.put(x, y, (max(0, min(255, base[0] + d)), max(0, min(255, base[1] + d)),
                         max(0, min(255, base[2] + d)), 255))
    return c


# --- cursors and icons -----------------------------------------------------------------------


def hand_cursor(closed):
    """An open (move) or closed (drag) hand, 16 x 16, white with a dark outline."""
    c = Canvas(16, 16)
    outline, body = rgb("1E2126"), rgb("FFFFFF")
    if closed:
        shape = [(3.5, 7), (5, 5.5), (12, 5.5), (13.5, 7.5), (13.5, 11), (11, 14.5), (6, 14.5), (3.5, 11)]
        c.polygon(shape, outline)
        c.polygon([(4.7, 7.4), (5.6, 6.6), (11.6, 6.6), (12.4, 7.8), (12.4, 10.7), (10.5, 13.4), (6.4, 13.4),
                   (4.7, 10.8)], body)
        for x in (7, 9, 11):
            c.stroke([(x, 6.8), (x, 8.6)], 0.9, outline)
    else:
        for x, top in ((5, 3), (7.3, 1.5), (9.6, 2), (11.9, 3.8)):
            c.round_rect(x - 1.4, top - 0.2, x + 1.4, 10, 1.4, outline)
            c.round_rect(x - 0.55, top + 0.6, x + 0.55, 10, 0.55, body)
        c.polygon([(1.5, 8), (3, 7), (4.5, 9), (4.5, 7), (13.3, 7.5), (13.3, 11), (11, 14.5), (6, 14.5)], outline)
        c.polygon([(2.8, 8.3), (3.2, 8.2), (5.3, 10.4), (5.6, 8.2), (12.3, 8.5), (12.3, 10.7), (10.5, 13.4),
                   (6.4, 13.4)], body)
    return c


def roll_cursor():
    """The auto-scroll mark, 32 x 32: a ring with a dot and two arrow heads."""
    c = Canvas(32, 32)
    c.disc(16, 16, 11, rgb("FFFFFF", 235))
    c.circle(16, 16, 10.5, 1.5, rgb("1E2126"))
    c.disc(16, 16, 1.8, rgb("1E2126"))
    c.polygon([(16, 7.5), (12.5, 11.5), (19.5, 11.5)], rgb("1E2126"))
    c.polygon([(16, 24.5), (12.5, 20.5), (19.5, 20.5)], rgb("1E2126"))
    return c


def document_icon(size, label_color, mark):
    """A page with a folded corner and a coloured band; mark: "lines" (text) or "a" (PDF)."""
    c = Canvas(size, size)
    s = size / 32.0
    fold = 8 * s
    body = [(6 * s, 2 * s), (26 * s - fold, 2 * s), (26 * s, 2 * s + fold), (26 * s, 30 * s), (6 * s, 30 * s)]
    c.polygon(body, rgb(LINE_STRONG))
    inset = max(1.0, s)
    c.polygon([(6 * s + inset, 2 * s + inset), (26 * s - fold - inset * 0.4, 2 * s + inset),
               (26 * s - inset, 2 * s + fold + inset * 0.4), (26 * s - inset, 30 * s - inset),
               (6 * s + inset, 30 * s - inset)], rgb(CANVAS))
    c.polygon([(26 * s - fold, 2 * s), (26 * s - fold, 2 * s + fold), (26 * s, 2 * s + fold)], rgb(LINE_STRONG))
    c.fill(int(3 * s), int(17 * s), int(29 * s), int(26 * s), rgb(label_color))
    if mark == "lines":
        for y in (7.5, 11, 14):
            c.stroke([(10 * s, y * s), (22 * s, y * s)], max(1.0, 1.4 * s), rgb(INK_SOFT))
        for x in (9, 13.5, 18, 22.5):
            c.stroke([(x * s, 19.5 * s), (x * s, 23.5 * s)], max(1.0, 1.3 * s), rgb("FFFFFF"))
    else:
        c.stroke([(9 * s, 24 * s), (12 * s, 19 * s), (15 * s, 24 * s)], max(1.0, 1.4 * s), rgb("FFFFFF"))
        c.stroke([(18 * s, 19 * s), (18 * s, 24 * s)], max(1.0, 1.4 * s), rgb("FFFFFF"))
        c.stroke([(21 * s, 19 * s), (24 * s, 19 * s)], max(1.0, 1.4 * s), rgb("FFFFFF"))
        c.stroke([(21 * s, 19 * s), (21 * s, 24 * s)], max(1.0, 1.4 * s), rgb("FFFFFF"))
        for y in (8, 12):
            c.stroke([(10 * s, y * s), (22 * s, y * s)], max(1.0, 1.4 * s), rgb(INK_SOFT))
    return c


def program_icon(size):
    """An open book on the accent: two pages and a spine, line-drawn in white."""
    c = Canvas(size, size)
    s = size / 16.0
    c.round_rect(0.5 * s, 0.5 * s, 15.5 * s, 15.5 * s, 3.2 * s, rgb(ACCENT))
    w = max(1.0, 1.1 * s)
    white = rgb("FFFFFF")
    c.polygon([(8 * s, 5 * s), (5 * s, 4 * s), (2.8 * s, 4 * s), (2.8 * s, 11.8 * s), (5 * s, 11.8 * s),
               (8 * s, 12.8 * s), (11 * s, 11.8 * s), (13.2 * s, 11.8 * s), (13.2 * s, 4 * s), (11 * s, 4 * s)],
              white)
    c.stroke([(8 * s, 5.2 * s), (8 * s, 12.4 * s)], w, rgb(ACCENT))
    if size >= 32:
        for y in (6.6, 8.4, 10.2):
            c.stroke([(4.2 * s, y * s), (6.6 * s, (y + 0.4) * s)], w * 0.7, rgb(mix(ACCENT, CANVAS, 0.45)))
            c.stroke([(9.4 * s, (y + 0.4) * s), (11.8 * s, y * s)], w * 0.7, rgb(mix(ACCENT, CANVAS, 0.45)))
    return c


# --- the picture table -----------------------------------------------------------------------

# Toolbar glyphs drawn at 16 px in 24 px cells, and the 24 px forms for the page-turn arrows.
TOOL_ICONS = ["open", "print", "bookmark", "prev", "next", "zoomin", "zoomout", "search",
              "fitwidth", "fitpage", "single", "double", "fullscreen", "exitfullscreen",
              "background", "settings", "menu", "up", "down", "add", "delete", "chapters",
              "thumbs", "back", "close", "snapshot", "hand"]


def theme_pictures():
    """id -> (canvas, subwidth): every picture of images.xml, in the order written there."""
    p = {}
    for name, looks in BUTTON_LOOKS.items():
        p["btn.%s" % name] = (flat_strip(12, looks), 12)
    p["tab.item"] = (tab_strip(), 24)
    for name in ("min", "max", "restore", "close"):
        p["sys.%s" % name] = (sys_strip(name), 36)
    for name in TOOL_ICONS:
        p["icon16.%s" % name] = (icon_strip(name, 16, 24), 24)
    # Page-turn arrows: 24 px glyphs in 32 x 32 cells, dark for light pages and light for dark.
    for name in ("prev", "next"):
        p["icon24.%s" % name] = (icon_strip(name, 24, 32), 32)
        p["icon24.%s.white" % name] = (light_arrow_strip(name), 32)
    # Plain 16 px glyphs without a cell (labels, search box, menu check marks).
    for name, color in (("search", INK_SOFT), ("search.none", "C0564B"), ("check", ACCENT), ("next", INK_SOFT)):
        glyph = "search" if name.startswith("search") else name
        c = Canvas(16, 16)
        if glyph == "check":
            c.stroke([(4, 8.4), (6.8, 11.2), (12, 5.2)], 1.5, rgb(color))
        else:
            c.paste(glyph_canvas(glyph, 16, color), 0, 0)
        p["glyph.%s" % name] = (c, 0)
    p["app.mark"] = (program_icon(20), 0)
    p["spin.up"] = (spin_strip(True), 16)
    p["spin.down"] = (spin_strip(False), 16)
    p["tree.expander"] = (expander_strip(), 12)
    p["check.glyph"] = (check_strip(), 14)
    p["radio.glyph"] = (radio_strip(), 14)
    for prefix, vertical in (("scroll.v", True), ("scroll.h", False)):
        for k, v in scroll_pictures(prefix, vertical).items():
            p[k] = (v, 0)
    for k, v in slider_pictures("slider").items():
        p[k] = (v, 0)
    p["progress.bar"] = (progress_picture(), 0)
    p["progress.track"] = (progress_track(), 0)
    p.update(notice_pictures())
    return p


# --- notice: the message box's kind icons ---------------------------------------------------


def notice_pictures():
    """msgbox.kind: 32 x 32 cells by kind: 0 the exit refusal (a warning), 1 information,
    2 an open error; line glyphs in a ring, the alert hue only for the error."""
    cells = []
    for kind in range(3):
        c = Canvas(32, 32)
        color = rgb("C0564B") if kind == 2 else rgb(ACCENT)
        if kind == 0:
            c.stroke([(16, 5), (28, 26), (4, 26), (16, 5)], 1.75, color)
            c.stroke([(16, 12), (16, 19)], 2.0, color)
            c.disc(16, 22.5, 1.4, color)
        else:
            c.circle(16, 16, 12, 1.75, color)
            if kind == 1:
                c.disc(16, 10.5, 1.4, color)
                c.stroke([(16, 14.5), (16, 22.5)], 2.0, color)
            else:
                c.stroke([(11.5, 11.5), (20.5, 20.5)], 2.0, color)
                c.stroke([(20.5, 11.5), (11.5, 20.5)], 2.0, color)
        cells.append(c)
    return {"msgbox.kind": (hstrip(cells), 32)}


def images_xml(pictures):
    items = []
    for pid, (canvas, sub) in pictures.items():
        items.append('  <image id="%s" file="pictures/%s.png"/>' % (pid, pid))
    return ('<?xml version="1.0" encoding="utf-8"?>\n<!-- Written by draw_theme.py: one entry a'
            ' picture of pictures/. -->\n<images>\n' + "\n".join(items) + "\n</images>\n").encode("utf-8")


def copy_tree(src, dst):
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(".xml"):
                continue
            s = os.path.join(root, name)
            with open(s, "rb") as f:
                write(os.path.join(dst, os.path.relpath(s, src)), f.read())


def main():
    program, source, icon_path, stamp = sys.argv[1:5]
    theme = os.path.join(program, "themes", "default")
    # The hand-written files, then the layouts beside them (the dialogs name them bare).
    copy_tree(os.path.join(source, "files"), theme)
    copy_tree(os.path.join(source, "layouts"), theme)
    pictures = theme_pictures()
    for pid, (canvas, _) in pictures.items():
        write(os.path.join(theme, "pictures", pid + ".png"), png_bytes(canvas))
    write(os.path.join(theme, "images.xml"), images_xml(pictures))

    template = os.path.join(program, "template")
    for folder, color in TEMPLATE_SETS:
        where = os.path.join(template, folder) if folder else template
        for name, canvas in template_set(color).items():
            write(os.path.join(where, name), png_bytes(canvas))
    write(os.path.join(template, "book.texture.png"), png_bytes(book_texture()))

    images = os.path.join(program, "images")
    write(os.path.join(images, "handMove.cur"), icon_file([hand_cursor(False)], 2, [(8, 8)]))
    write(os.path.join(images, "handDrag.cur"), icon_file([hand_cursor(True)], 2, [(8, 8)]))
    write(os.path.join(images, "rollMidMouse.cur"), icon_file([roll_cursor()], 2, [(16, 16)]))
    write(os.path.join(images, "PDF.ico"), icon_file([document_icon(n, "B85450", "a") for n in (16, 32, 48)]))
    write(os.path.join(images, "TXT.ico"), icon_file([document_icon(n, ACCENT, "lines") for n in (16, 32, 48)]))
    write(icon_path, icon_file([program_icon(n) for n in (16, 32, 48)]))
    write(stamp, b"done\n")


if __name__ == "__main__":
    main()
