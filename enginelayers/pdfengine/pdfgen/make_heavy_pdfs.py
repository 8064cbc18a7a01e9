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
  transparency groups with soft masks and blend modes;
- cover.pdf: a book's cover as publishers send it: one large photograph (1240 x 1754, DCT)
  in an ICC-based colour space under a soft mask of its own size, with the title over it;
- datasheet.pdf: a letter page of a product datasheet from a layout program: 35 axial and 12
  radial shadings, each in a transparency group under a soft mask, with boxes and text;
- poster.pdf: a 24 x 36 in poster of text in one font, from headline to small print;
- office.pdf: a large office-suite page (tabloid) of text in seven embedded subset fonts and
  eight pictures (JPEG, and Flate with soft masks);
- vector.pdf: an A4 page of vector art from a drawing program: thousands of curved paths,
  filled and stroked, many with gradients, inside nested clipping paths.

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


def icc_profile():
    """A small RGB display profile of our own: sRGB's primaries and a 1024-entry tone curve."""
    import struct

    def s15(v):
        return struct.pack(">i", int(round(v * 65536)))

    def xyz(x, y, z):
        return b"XYZ \0\0\0\0" + s15(x) + s15(y) + s15(z)

    curve = [int(65535 * ((i / 1023) ** 2.2)) for i in range(1024)]
    trc = b"curv\0\0\0\0" + struct.pack(">I", len(curve)) + b"".join(struct.pack(">H", v) for v in curve)
    desc_text = b"ZV heavy RGB\0"
    desc = (b"desc\0\0\0\0" + struct.pack(">I", len(desc_text)) + desc_text +
            b"\0" * 8 + b"\0" * 2 + b"\0" + b"\0" * 67)
    tags = [(b"desc", desc), (b"wtpt", xyz(0.9505, 1.0, 1.089)),
            (b"rXYZ", xyz(0.4361, 0.2225, 0.0139)), (b"gXYZ", xyz(0.3851, 0.7169, 0.0971)),
            (b"bXYZ", xyz(0.1431, 0.0606, 0.7141)), (b"rTRC", trc), (b"gTRC", trc), (b"bTRC", trc)]
    offset = 128 + 4 + 12 * len(tags)
    table, body = b"", b""
    for sig, data in tags:
        while (offset + len(body)) % 4:
            body += b"\0"
        table += sig + struct.pack(">II", offset + len(body), len(data))
        body += data
    size = 128 + 4 + len(table) + len(body)
    header = (struct.pack(">I", size) + b"lcms" + struct.pack(">I", 0x02100000) + b"mntrRGB XYZ " +
              struct.pack(">6H", 2026, 1, 1, 0, 0, 0) + b"acsp" + b"MSFT" + b"\0" * 4 + b"\0" * 8 +
              b"\0" * 8 + struct.pack(">I", 0) + s15(0.9642) + s15(1.0) + s15(0.8249) + b"lcms" +
              b"\0" * 44)
    assert len(header) == 128
    return header + struct.pack(">I", len(tags)) + table + body


def gray_mask(path, size, seed):
    """A soft mask's samples: a seeded plasma as 8-bit grey."""
    subprocess.run(["convert", "-size", size, "-seed", str(seed), "plasma:fractal", "-blur", "0x8",
                    "-colorspace", "Gray", "-depth", "8", "gray:" + path], check=True)
    with open(path, "rb") as f:
        return f.read()


def rgb_samples(path, size, seed):
    subprocess.run(["convert", "-size", size, "-seed", str(seed), "plasma:fractal", "-blur", "0x2",
                    "-depth", "8", "rgb:" + path], check=True)
    with open(path, "rb") as f:
        return f.read()


def cover_page(doc, work, size=(1240, 1754)):
    """A cover of A4 at 150 dpi: the photograph, its soft mask, its profile, the title."""
    w, h = size
    photo = picture(os.path.join(work, "cover.jpg"), "%dx%d" % (w, h), 23, 90)
    mask = gray_mask(os.path.join(work, "cover-mask.gray"), "%dx%d" % (w, h), 29)
    icc = doc.add(Stream(icc_profile(), {"N": 3, "Alternate": Raw("/DeviceRGB")}))
    smask = doc.add(Stream(mask, {"Type": Raw("/XObject"), "Subtype": Raw("/Image"), "Width": w,
                                  "Height": h, "ColorSpace": Raw("/DeviceGray"),
                                  "BitsPerComponent": 8}))
    im = doc.add(Stream(photo, {"Type": Raw("/XObject"), "Subtype": Raw("/Image"), "Width": w,
                                "Height": h, "ColorSpace": Raw("[/ICCBased %d 0 R]" % icc.num),
                                "BitsPerComponent": 8, "Filter": Raw("/DCTDecode"),
                                "SMask": smask}, compress=False))
    title = "THE HEAVY BOOK of Pages"
    font = CjkFont(title + "A Novel by Nobody Here", DEJAVU + "DejaVuSerif-Bold.ttf", name="ZVCoverSerif")
    width, height = A4
    content = ("0.12 0.1 0.2 rg 0 0 %d %d re f\nq %d 0 0 %d 0 0 cm /Im Do Q\n"
               "BT /F1 44 Tf 0.98 0.95 0.85 rg 40 700 Td %s Tj 0 -60 Td /F1 22 Tf %s Tj ET\n" % (
                   width, height, width, height, font.encode(title), font.encode("A Novel by Nobody Here")))
    doc.add_page(width, height, content.encode("latin-1"),
                 {"XObject": {"Im": im}, "Font": {"F1": font.objects(doc)}})


def datasheet_page(doc):
    """A letter page: 35 axial and 12 radial shadings, each in a soft-masked transparency group."""
    rng = random.Random(35)
    width, height = 612, 792

    def axial(x0, y0, x1, y1, c0, c1):
        return doc.add({"ShadingType": 2, "ColorSpace": Raw("/DeviceRGB"), "Coords": [x0, y0, x1, y1],
                        "Extend": [True, True],
                        "Function": {"FunctionType": 2, "Domain": [0, 1], "C0": list(c0),
                                     "C1": list(c1), "N": 1.6}})

    def radial(cx, cy, r, c0, c1):
        return doc.add({"ShadingType": 3, "ColorSpace": Raw("/DeviceRGB"),
                        "Coords": [cx, cy, 0, cx, cy, r], "Extend": [False, True],
                        "Function": {"FunctionType": 2, "Domain": [0, 1], "C0": list(c0),
                                     "C1": list(c1), "N": 1}})

    font = CjkFont("".join(chr(c) for c in range(32, 127)), DEJAVU + "DejaVuSans.ttf", name="ZVSheetSans")
    f1 = font.objects(doc)
    gstates, xobjects, ops = {}, {}, []
    ops.append("q 0 0 %d %d re W n /S0 sh Q" % (width, height))
    shadings = {"S0": axial(0, 0, 0, height, (0.92, 0.94, 0.97), (0.75, 0.82, 0.9))}
    for i in range(47):
        x, y = rng.uniform(20, width - 220), rng.uniform(20, height - 160)
        bw, bh = rng.uniform(120, 420), rng.uniform(60, 260)
        if i < 34:
            sh = axial(x, y, x + bw * rng.uniform(0.3, 1), y + bh, colour(rng), colour(rng))
        else:
            sh = radial(x + bw / 2, y + bh / 2, max(bw, bh) * 0.7, colour(rng, 0.6, 1), colour(rng, 0.05, 0.5))
        # The soft mask: a grey shading of its own over the box, as layout programs fade things.
        mask_sh = axial(x, y, x + bw, y, (1,), (0.1,))
        mask_sh_obj = doc.objects[mask_sh.num - 1]
        mask_sh_obj["ColorSpace"] = Raw("/DeviceGray")
        box = [x, y, x + bw, y + bh]
        mask = doc.add(Stream(b"/M sh", {
            "Type": Raw("/XObject"), "Subtype": Raw("/Form"), "BBox": box,
            "Group": Raw("<< /S /Transparency /CS /DeviceGray >>"),
            "Resources": {"Shading": {"M": mask_sh}}}))
        gstates["G%d" % i] = doc.add({"Type": Raw("/ExtGState"), "ca": rng.uniform(0.5, 0.95),
                                      "SMask": Raw("<< /Type /Mask /S /Luminosity /G %d 0 R >>" % mask.num)})
        group = doc.add(Stream(("%.1f %.1f %.1f %.1f re W n /Sh sh" % (x, y, bw, bh)).encode("latin-1"), {
            "Type": Raw("/XObject"), "Subtype": Raw("/Form"), "BBox": box,
            "Group": Raw("<< /S /Transparency /I true >>"), "Resources": {"Shading": {"Sh": sh}}}))
        xobjects["X%d" % i] = group
        ops.append("q /G%d gs /X%d Do Q" % (i, i))
    ops.append("BT /F1 7 Tf 0.1 0.1 0.15 rg 9 TL 40 760 Td")
    for k in range(80):
        ops.append("%s Tj T*" % font.encode("Model ZV-%04d  rated %d V  %d mA  operating %d to %d C  "
                                            "package QFN-%d  ordering code ZV%05d" % (
                                                k, rng.randint(3, 48), rng.randint(10, 900),
                                                -rng.randint(10, 40), rng.randint(70, 125),
                                                rng.choice((16, 24, 32, 48)), rng.randint(0, 99999))))
    ops.append("ET")
    doc.add_page(width, height, "\n".join(ops).encode("latin-1"),
                 {"Shading": shadings, "ExtGState": gstates, "XObject": xobjects, "Font": {"F1": f1}})


def poster_page(doc):
    """24 x 36 in of text in one font: a headline, columns of body text, small print."""
    rng = random.Random(2436)
    width, height = 24 * 72, 36 * 72
    words = ("conference programme session keynote workshop poster exhibition registration "
             "venue speaker research results method analysis discussion evening hall").split()
    text = " ".join(rng.choice(words) for _ in range(8000))
    font = CjkFont(text + "0123456789:.,-ABCDEFGHIJKLMNOPQRSTUVWXYZ", DEJAVU + "DejaVuSans.ttf",
                   name="ZVPosterSans")
    ops = ["BT /F1 150 Tf 0.1 0.15 0.35 rg 90 %d Td %s Tj ET" % (height - 220, font.encode("ZV POSTER 2026"))]
    columns, margin, gap = 4, 72, 36
    col_w = (width - 2 * margin - gap * (columns - 1)) / columns
    pos = 0
    y_top = height - 360
    for c in range(columns):
        left = margin + c * (col_w + gap)
        y = y_top
        size = 28 if c == 0 else 18
        while y > 300:
            if rng.random() < 0.06:
                size = rng.choice((36, 28, 18, 14, 12))
            per_line = int(col_w / (size * 0.55))
            line = (text * 2)[pos:pos + per_line]
            pos = (pos + per_line) % len(text)
            ops.append("BT /F1 %d Tf %.2f g %.1f %.1f Td %s Tj ET" % (size, rng.uniform(0, 0.3), left, y,
                                                                    font.encode(line)))
            y -= size * 1.25
    small = []
    for k in range(60):
        small.append("BT /F1 6 Tf 0.3 g %d %d Td %s Tj ET" % (margin, 250 - k * 4 if k < 55 else 20,
                                                             font.encode((text * 2)[k * 300:k * 300 + 420])))
    ops += small
    doc.add_page(width, height, "\n".join(ops).encode("latin-1"), {"Font": {"F1": font.objects(doc)}})


def office_page(doc, work):
    """A tabloid page as office suites write it: seven subset fonts, eight pictures."""
    rng = random.Random(7)
    width, height = 792, 1224
    faces = ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Italic.ttf",
             "DejaVuSansMono.ttf", "DejaVuSansCondensed.ttf", "DejaVuSerifCondensed-Bold.ttf"]
    words = ("quarterly report revenue growth customer segment region forecast budget actual "
             "variance margin product service market share summary outlook risk plan team "
             "milestone delivery quality").split()
    text = " ".join(rng.choice(words) for _ in range(3000)) + "0123456789%$.,:;()-ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    fonts = {"F%d" % i: CjkFont(text, DEJAVU + f, name="ZVOffice%d" % i) for i, f in enumerate(faces)}
    xobjects = {}
    for i in range(8):
        pw, ph = rng.choice(((1600, 1200), (1200, 900), (2000, 1500), (900, 1200)))
        if i % 2:
            pw, ph = pw // 2, ph // 2  # the soft-masked ones are screenshots, stored plainly
        if i % 2 == 0:
            data = picture(os.path.join(work, "office%d.jpg" % i), "%dx%d" % (pw, ph), 100 + i, 85)
            xobjects["Im%d" % i] = doc.add(Stream(data, {
                "Type": Raw("/XObject"), "Subtype": Raw("/Image"), "Width": pw, "Height": ph,
                "ColorSpace": Raw("/DeviceRGB"), "BitsPerComponent": 8, "Filter": Raw("/DCTDecode")},
                compress=False))
        else:
            rgb = rgb_samples(os.path.join(work, "office%d.rgb" % i), "%dx%d" % (pw, ph), 100 + i)
            alpha = gray_mask(os.path.join(work, "office%d.gray" % i), "%dx%d" % (pw, ph), 200 + i)
            smask = doc.add(Stream(alpha, {"Type": Raw("/XObject"), "Subtype": Raw("/Image"),
                                           "Width": pw, "Height": ph, "ColorSpace": Raw("/DeviceGray"),
                                           "BitsPerComponent": 8}))
            xobjects["Im%d" % i] = doc.add(Stream(rgb, {
                "Type": Raw("/XObject"), "Subtype": Raw("/Image"), "Width": pw, "Height": ph,
                "ColorSpace": Raw("/DeviceRGB"), "BitsPerComponent": 8, "SMask": smask}))
    ops = []
    for i in range(8):
        x, y = 50 + (i % 2) * 360, 60 + (i // 2) * 280
        ops.append("q 330 0 0 240 %d %d cm /Im%d Do Q" % (x, y, i))
    pos = 0
    y = height - 50
    while y > 60:
        name = "F%d" % rng.randrange(7)
        size = rng.choice((9, 10, 11, 12, 14, 18))
        per = int((width - 100) / (size * 0.55))
        # Office suites position every run of a line on its own.
        ops.append("BT /%s %d Tf %.2f g 50 %.1f Td %s Tj ET" % (name, size, rng.uniform(0, 0.4), y,
                                                            fonts[name].encode((text * 2)[pos:pos + per])))
        pos = (pos + per) % (len(text) - 200)
        y -= size * 1.3
    doc.add_page(width, height, "\n".join(ops).encode("latin-1"),
                 {"XObject": xobjects, "Font": {k: f.objects(doc) for k, f in fonts.items()}})


def vector_page(doc, layers=12, shapes=300, hatches=1500):
    """An A4 page of vector art: curved shapes, strokes, gradient fills, nested clips."""
    rng = random.Random(2415)
    width, height = A4
    shadings = {}
    for i in range(40):
        x, y = rng.uniform(0, width), rng.uniform(0, height)
        shadings["S%d" % i] = doc.add({
            "ShadingType": 2 if i % 3 else 3, "ColorSpace": Raw("/DeviceRGB"),
            "Coords": ([x, y, x + rng.uniform(-200, 200), y + rng.uniform(-200, 200)] if i % 3 else
                       [x, y, 0, x, y, rng.uniform(40, 200)]),
            "Extend": [True, True],
            "Function": {"FunctionType": 2, "Domain": [0, 1], "C0": list(colour(rng)),
                         "C1": list(colour(rng)), "N": 1}})

    def blob(cx, cy, r, n):
        pts = []
        for k in range(n):
            a = 2 * math.pi * k / n
            rr = r * rng.uniform(0.6, 1.3)
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        d = ["%.2f %.2f m" % pts[0]]
        for k in range(n):
            p0, p1 = pts[k], pts[(k + 1) % n]
            d.append("%.2f %.2f %.2f %.2f %.2f %.2f c" % (
                p0[0] + rng.uniform(-r, r) * 0.4, p0[1] + rng.uniform(-r, r) * 0.4,
                p1[0] + rng.uniform(-r, r) * 0.4, p1[1] + rng.uniform(-r, r) * 0.4, p1[0], p1[1]))
        return " ".join(d) + " h"

    ops = ["1 j 1 J"]
    for layer in range(layers):
        # A clip of a few shapes, then the layer's art inside it.
        ops.append("q " + blob(rng.uniform(100, width - 100), rng.uniform(100, height - 100),
                               rng.uniform(150, 320), 10) + " W n")
        for _ in range(shapes):
            cx, cy = rng.uniform(0, width), rng.uniform(0, height)
            shape = blob(cx, cy, rng.uniform(3, 40), rng.randint(4, 9))
            kind = rng.random()
            if kind < 0.12:
                ops.append("q %s W n /S%d sh Q" % (shape, rng.randrange(40)))
            elif kind < 0.55:
                ops.append("%.3f %.3f %.3f rg %.3f %.3f %.3f RG %.2f w %s B" % (
                    colour(rng) + colour(rng, 0, 0.4) + (rng.uniform(0.2, 2.5), shape)))
            elif kind < 0.8:
                ops.append("%.3f %.3f %.3f RG %.2f w %s S" % (colour(rng) + (rng.uniform(0.3, 4), shape)))
            else:
                ops.append("%.3f %.3f %.3f rg %s f" % (colour(rng) + (shape,)))
        ops.append("Q")
    # Fine hatching over the whole page, as engraving-style art has.
    ops.append("0.2 0.2 0.25 RG 0.25 w")
    for k in range(hatches):
        x = rng.uniform(0, width)
        y = rng.uniform(0, height)
        ops.append("%.2f %.2f m %.2f %.2f %.2f %.2f %.2f %.2f c S" % (
            x, y, x + 20, y + rng.uniform(-20, 20), x + 40, y + rng.uniform(-20, 20), x + 60, y))
    doc.add_page(width, height, "\n".join(ops).encode("latin-1"), {"Shading": shadings})


def main():
    sys.path.insert(0, sys.argv[1])
    import write_sample_book as book
    out = sys.argv[2]
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for name, make in (("map", map_page), ("text", lambda d: text_page(d, book.book())),
                           ("images", lambda d: images_page(d, work)), ("shading", shading_page),
                           ("cover", lambda d: cover_page(d, work)), ("datasheet", datasheet_page),
                           ("poster", poster_page),
                           ("office", lambda d: office_page(d, work)), ("vector", vector_page)):
            doc = Document()
            make(doc)
            with open(os.path.join(out, name + ".pdf"), "wb") as f:
                f.write(doc.write())


if __name__ == "__main__":
    main()
