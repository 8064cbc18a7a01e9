#!/usr/bin/python3
"""Writes the heavy pages of the PDF speed benchmark, one file a page, each the kind of page
that takes a renderer long:

- map.pdf: an A3 map of 20,000 small vector paths (blocks, roads, contour lines, points), each
  in its own colour and width, as a survey or transit map is drawn;
- text.pdf: an A3 page of dense small text, 40,000 glyphs in five embedded fonts (two Chinese,
  three Latin), as a dictionary or a timetable is set;
- images.pdf: an A4 page with a large JPEG photograph (4000 x 3000) and a large JPEG 2000 one
  (2400 x 1800), both scaled onto the page;
- shading.pdf: an A4 page of axial and radial shadings, a mesh, tiling patterns and
  transparency groups with soft masks and blend modes.

The pictures are made by ImageMagick's convert (Debian's imagemagick) from its seeded plasma, so
every build writes the same files.
Usage: make_heavy_pdfs.py <sample-book script folder> <output folder>"""
import math
import os
import random
import subprocess
import sys
import tempfile

from pdfwriter import CjkFont, Document, Raw, Stream

A3 = (842, 1191)
A4 = (595, 842)
DEJAVU = "/usr/share/fonts/truetype/dejavu/"
WQY = "/usr/share/fonts/truetype/wqy/"


def colour(rng, lo=0.15, hi=0.95):
    return tuple(rng.uniform(lo, hi) for _ in range(3))


def map_page(doc):
    """20,000 paths over an A3 sheet in landscape."""
    rng = random.Random(20000)
    width, height = A3[1], A3[0]
    ops = ["1 j 1 J"]
    count = 0

    def path_end(fill, stroke):
        return "B" if fill and stroke else ("f" if fill else "S")

    # Blocks: small filled quadrilaterals and hexagons with a thin outline.
    for _ in range(8000):
        cx, cy = rng.uniform(10, width - 10), rng.uniform(10, height - 10)
        n = rng.choice((4, 5, 6))
        r = rng.uniform(1.5, 6)
        pts = []
        for k in range(n):
            a = 2 * math.pi * k / n + rng.uniform(-0.3, 0.3)
            rr = r * rng.uniform(0.7, 1.2)
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        ops.append("%.3f %.3f %.3f rg %.3f %.3f %.3f RG %.2f w" % (
            colour(rng) + colour(rng, 0.1, 0.5) + (rng.uniform(0.2, 0.6),)))
        ops.append("%.2f %.2f m " % pts[0] + " ".join("%.2f %.2f l" % p for p in pts[1:]) +
                   " h " + path_end(True, rng.random() < 0.6))
        count += 1
    # Roads and contour lines: stroked curves of several segments, some dashed.
    for _ in range(8000):
        x, y = rng.uniform(0, width), rng.uniform(0, height)
        seg = ["%.2f %.2f m" % (x, y)]
        for _ in range(rng.randint(2, 5)):
            pts = []
            for _ in range(3):
                x += rng.uniform(-14, 14)
                y += rng.uniform(-14, 14)
                pts.append("%.2f %.2f" % (x, y))
            seg.append(" ".join(pts) + " c")
        dash = "[%.1f %.1f] 0 d" % (rng.uniform(1, 4), rng.uniform(1, 3)) if rng.random() < 0.2 \
            else "[] 0 d"
        ops.append("%.3f %.3f %.3f RG %.2f w %s" % (colour(rng, 0.05, 0.8) +
                                                    (rng.uniform(0.25, 1.8), dash)))
        ops.append(" ".join(seg) + " S")
        count += 1
    # Points: small circles (four curves each), filled and outlined.
    ops.append("[] 0 d")
    for _ in range(4000):
        cx, cy = rng.uniform(5, width - 5), rng.uniform(5, height - 5)
        r = rng.uniform(0.8, 2.5)
        k = r * 0.5523
        ops.append("%.3f %.3f %.3f rg 0.1 0.1 0.1 RG 0.3 w" % colour(rng))
        ops.append("%.2f %.2f m %.2f %.2f %.2f %.2f %.2f %.2f c %.2f %.2f %.2f %.2f %.2f %.2f c "
                   "%.2f %.2f %.2f %.2f %.2f %.2f c %.2f %.2f %.2f %.2f %.2f %.2f c B" % (
                       cx + r, cy, cx + r, cy + k, cx + k, cy + r, cx, cy + r,
                       cx - k, cy + r, cx - r, cy + k, cx - r, cy,
                       cx - r, cy - k, cx - k, cy - r, cx, cy - r,
                       cx + k, cy - r, cx + r, cy - k, cx + r, cy))
        count += 1
    assert count == 20000
    doc.add_page(width, height, "\n".join(ops).encode("latin-1"), {})


def text_page(doc, book_text):
    """40,000 glyphs in five fonts, in six columns of small type."""
    rng = random.Random(40000)
    cjk = "".join(c for c in book_text if "\u4e00" <= c <= "\u9fff")
    words = ("timetable departure arrival platform station junction express local service "
             "weekday holiday northbound southbound connection interchange terminus via stop "
             "ferry harbour airport central market museum university hospital library").split()
    width, height = A3
    margin, gap, columns = 28, 10, 6
    col_width = (width - 2 * margin - gap * (columns - 1)) / columns
    glyphs_per_column = 40000 // columns + 1

    def latin_line(n):
        line = ""
        while len(line) < n:
            line += rng.choice(words) + " " + str(rng.randint(1, 2359)).zfill(4) + " "
        return line[:n]

    # The text of each column, drawn from the book for Chinese and from the words for Latin.
    specs = [("F1", 5.0, "cjk"), ("F3", 4.6, "latin"), ("F2", 5.0, "cjk"),
             ("F4", 4.6, "latin"), ("F5", 4.4, "latin"), ("F1", 5.0, "cjk")]
    lines_of = []
    pos = 0
    all_text = ""
    for name, size, kind in specs:
        per_line = int(col_width / (size if kind == "cjk" else size * 0.55))
        lines = []
        total = 0
        while total < glyphs_per_column:
            n = min(per_line, glyphs_per_column - total)
            if kind == "cjk":
                line = (cjk * 2)[pos % len(cjk):pos % len(cjk) + n]
                pos += n
            else:
                line = latin_line(n)
            lines.append(line)
            total += sum(1 for c in line if c != " ")
        lines_of.append(lines)
        all_text += "".join(lines)

    fonts = {
        "F1": CjkFont(all_text, WQY + "wqy-zenhei.ttc", name="ZVHeavySong"),
        "F2": CjkFont(all_text, WQY + "wqy-microhei.ttc", name="ZVHeavyHei"),
        "F3": CjkFont(all_text, DEJAVU + "DejaVuSans.ttf", name="ZVHeavySans"),
        "F4": CjkFont(all_text, DEJAVU + "DejaVuSerif.ttf", name="ZVHeavySerif"),
        "F5": CjkFont(all_text, DEJAVU + "DejaVuSansMono.ttf", name="ZVHeavyMono"),
    }
    resources = {"Font": {k: f.objects(doc) for k, f in fonts.items()}}
    ops = []
    glyphs = 0
    for c, ((name, size, kind), lines) in enumerate(zip(specs, lines_of)):
        left = margin + c * (col_width + gap)
        leading = size * 1.18
        ops.append("BT /%s %.1f Tf %.2f TL %.2f %.2f Td %.2f g" % (
            name, size, leading, left, height - margin - size, rng.uniform(0, 0.25)))
        for line in lines:
            ops.append("%s Tj T*" % fonts[name].encode(line))
            glyphs += sum(1 for ch in line if ch != " ")
        ops.append("ET")
    assert glyphs >= 40000, glyphs
    doc.add_page(width, height, "\n".join(ops).encode("latin-1"), resources)


def picture(path, size, seed, quality):
    subprocess.run(["convert", "-size", size, "-seed", str(seed), "plasma:fractal",
                    "-blur", "0x3", "-quality", str(quality), path], check=True)
    with open(path, "rb") as f:
        return f.read()


def images_page(doc, work):
    jpeg = picture(os.path.join(work, "photo.jpg"), "4000x3000", 7, 88)
    jpx = picture(os.path.join(work, "photo.jp2"), "2400x1800", 11, 40)
    im1 = doc.add(Stream(jpeg, {"Type": Raw("/XObject"), "Subtype": Raw("/Image"), "Width": 4000,
                                "Height": 3000, "ColorSpace": Raw("/DeviceRGB"),
                                "BitsPerComponent": 8, "Filter": Raw("/DCTDecode")},
                         compress=False))
    im2 = doc.add(Stream(jpx, {"Type": Raw("/XObject"), "Subtype": Raw("/Image"), "Width": 2400,
                               "Height": 1800, "Filter": Raw("/JPXDecode")}, compress=False))
    width, height = A4
    content = ("q 515 0 0 386 40 416 cm /Im1 Do Q\n"
               "q 515 0 0 386 40 20 cm /Im2 Do Q\n")
    doc.add_page(width, height, content.encode("latin-1"), {"XObject": {"Im1": im1, "Im2": im2}})


def shading_page(doc):
    """Shadings, tiling patterns and transparency over an A4 page."""
    rng = random.Random(4)
    width, height = A4

    def interp(c0, c1):
        return {"FunctionType": 2, "Domain": [0, 1], "C0": list(c0), "C1": list(c1), "N": 1}

    def stitched(stops):
        fns = [interp(stops[i][1], stops[i + 1][1]) for i in range(len(stops) - 1)]
        return {"FunctionType": 3, "Domain": [0, 1], "Functions": fns,
                "Bounds": [s[0] for s in stops[1:-1]], "Encode": [0, 1] * len(fns)}

    shadings = {}
    # Axial and radial shadings with stitched functions, over the whole page and in tiles.
    shadings["Sh1"] = doc.add({"ShadingType": 2, "ColorSpace": Raw("/DeviceRGB"),
                               "Coords": [0, 0, width, height], "Extend": [True, True],
                               "Function": stitched([(0, (0.95, 0.92, 0.85)), (0.4, (0.7, 0.8, 0.9)),
                                                     (0.7, (0.9, 0.75, 0.7)), (1, (0.6, 0.7, 0.6))])})
    for i in range(24):
        cx, cy = rng.uniform(40, width - 40), rng.uniform(40, height - 40)
        shadings["R%d" % i] = doc.add({
            "ShadingType": 3, "ColorSpace": Raw("/DeviceRGB"),
            "Coords": [cx, cy, 0, cx + rng.uniform(-10, 10), cy + rng.uniform(-10, 10),
                       rng.uniform(30, 90)],
            "Extend": [False, False],
            "Function": stitched([(0, colour(rng, 0.6, 1.0)), (0.5, colour(rng)),
                                  (1, colour(rng, 0.1, 0.6))])})
    # A free-form triangle mesh (type 4) of 200 triangles.
    mesh = bytearray()
    for j in range(10):
        for i in range(10):
            x0, y0 = 60 + i * 48, 40 + j * 24
            corners = [(x0, y0), (x0 + 48, y0), (x0, y0 + 24), (x0 + 48, y0 + 24)]
            for tri in ((0, 1, 2), (1, 3, 2)):
                for k in tri:
                    x, y = corners[k]
                    c = colour(rng)
                    mesh += bytes([0])  # every vertex of a new triangle
                    mesh += int(x / width * 65535).to_bytes(2, "big")
                    mesh += int(y / height * 65535).to_bytes(2, "big")
                    mesh += bytes(int(v * 255) for v in c)
    shadings["Mesh"] = doc.add(Stream(bytes(mesh), {
        "ShadingType": 4, "ColorSpace": Raw("/DeviceRGB"), "BitsPerCoordinate": 16,
        "BitsPerComponent": 8, "BitsPerFlag": 8,
        "Decode": [0, width, 0, height, 0, 1, 0, 1, 0, 1]}))

    # Tiling patterns: a coloured cell of small shapes, repeated over large areas.
    patterns = {}
    for i in range(4):
        cell = []
        for _ in range(12):
            cell.append("%.2f %.2f %.2f rg %.1f %.1f %.1f %.1f re f" % (
                colour(rng) + (rng.uniform(0, 10), rng.uniform(0, 10), rng.uniform(1, 3),
                               rng.uniform(1, 3))))
        patterns["P%d" % i] = doc.add(Stream("\n".join(cell).encode("latin-1"), {
            "Type": Raw("/Pattern"), "PatternType": 1, "PaintType": 1, "TilingType": 1,
            "BBox": [0, 0, 12, 12], "XStep": 12, "YStep": 12, "Resources": {}}))
    for i in range(4):
        patterns["Q%d" % i] = doc.add({
            "Type": Raw("/Pattern"), "PatternType": 2, "Shading": shadings["R%d" % i],
            "Matrix": [1, 0, 0, 1, 0, 0]})

    # Transparency groups: soft-masked, blended groups of shapes.
    gstates = {"GA": doc.add({"Type": Raw("/ExtGState"), "ca": 0.55, "CA": 0.7}),
               "GM": doc.add({"Type": Raw("/ExtGState"), "BM": Raw("/Multiply"), "ca": 0.8}),
               "GS": doc.add({"Type": Raw("/ExtGState"), "BM": Raw("/Screen")})}
    mask_group = doc.add(Stream(b"/Sh1 sh", {
        "Type": Raw("/XObject"), "Subtype": Raw("/Form"), "BBox": [0, 0, width, height],
        "Group": Raw("<< /S /Transparency /CS /DeviceGray >>"),
        "Resources": {"Shading": {"Sh1": shadings["Sh1"]}}}))
    gstates["GK"] = doc.add({"Type": Raw("/ExtGState"), "SMask": Raw(
        "<< /Type /Mask /S /Luminosity /G %d 0 R >>" % mask_group.num)})
    groups = {}
    for i in range(6):
        inner = ["/GM gs"]
        for _ in range(40):
            inner.append("%.2f %.2f %.2f rg %.1f %.1f %.1f %.1f re f" % (
                colour(rng) + (rng.uniform(0, 180), rng.uniform(0, 180), rng.uniform(10, 60),
                               rng.uniform(10, 60))))
        groups["X%d" % i] = doc.add(Stream("\n".join(inner).encode("latin-1"), {
            "Type": Raw("/XObject"), "Subtype": Raw("/Form"), "BBox": [0, 0, 240, 240],
            "Group": Raw("<< /S /Transparency /I true /K %s >>" % ("true" if i % 2 else "false")),
            "Resources": {"ExtGState": {"GM": gstates["GM"]}}}))

    ops = ["q /Sh1 sh Q"]
    for i in range(4):
        ops.append("q /Pattern cs /P%d scn %.1f %.1f 220 160 re f Q" % (
            i, 30 + (i % 2) * 280, 640 - (i // 2) * 180))
    for i in range(24):
        ops.append("q /GA gs /R%d sh Q" % i)
    ops.append("q /Mesh sh Q")
    for i in range(4):
        ops.append("q /Pattern cs /Q%d scn %.1f 300 120 120 re f Q" % (i, 30 + i * 135))
    ops.append("q /GK gs")
    for i in range(6):
        ops.append("q 1 0 0 1 %.1f %.1f cm /GS gs /X%d Do Q" % (
            20 + (i % 3) * 190, 380 + (i // 3) * 150, i))
    ops.append("Q")
    resources = {"Shading": shadings, "Pattern": patterns, "ExtGState": gstates,
                 "XObject": groups}
    doc.add_page(width, height, "\n".join(ops).encode("latin-1"), resources)


def main():
    sys.path.insert(0, sys.argv[1])
    import write_sample_book as book
    out = sys.argv[2]
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for name, make in (("map", map_page), ("text", lambda d: text_page(d, book.book())),
                           ("images", lambda d: images_page(d, work)), ("shading", shading_page)):
            doc = Document()
            make(doc)
            with open(os.path.join(out, name + ".pdf"), "wb") as f:
                f.write(doc.write())


if __name__ == "__main__":
    main()
