#!/usr/bin/python3
"""Writes the engine's test files into a folder: ordinary documents of known geometry, an
outline, a password, and the damaged and extreme forms the engine must survive.
Usage: make_test_pdfs.py <output folder>"""
import math
import os
import random
import re
import sys

from pdfwriter import (CjkFont, Document, Raw, Ref, StandardSecurity, Stream, SystemCjkFont,
                       rgb_image, text_content)

A4 = (595, 842)
PASSWORD = "secret-42"
LATIN = "Page 0123456789 of the test document, ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz"
CHINESE = "第页测试文档目录章节一二三四五六七八九十"
# Fill colours that tell the pages apart in a picture: page n gets COLOURS[n % 4].
COLOURS = [(0.8, 0.2, 0.2), (0.2, 0.6, 0.2), (0.2, 0.3, 0.8), (0.9, 0.7, 0.1)]


def numbered_pages(doc, font, count, size=A4, sizes=None):
    for n in range(count):
        w, h = sizes[n] if sizes else size
        r, g, b = COLOURS[n % 4]
        content = "%.2f %.2f %.2f rg 40 40 %d %d re f\n" % (r, g, b, w - 80, h / 3)
        content += "0 g\n" + text_content("F1", font, ["Page %d" % (n + 1), "第%d页" % (n + 1)], 24, 60,
                                h - 80, 32)
        doc.add_page(w, h, content.encode("latin-1"), {"Font": {"F1": font.ref}})


def document(pages=12, outline=None, sizes=None):
    doc = Document()
    font = CjkFont(LATIN + CHINESE)
    font.ref = font.objects(doc)
    numbered_pages(doc, font, pages, sizes=sizes)
    doc.outline = outline or []
    return doc


NESTED_OUTLINE = [
    ("Chapter 1 第一章", 0, [("Section 1.1", 1, []), ("Section 1.2", 2, [], 758)]),
    ("Chapter 2 第二章", 5, [("Section 2.1", 6, [("Item 2.1.1", 7, [])])]),
    ("Chapter 3 第三章", 10, []),
]


# The text layer's file: lines of known text at known places (tests/PdfTextTest.cpp knows
# them too). Page 1 mixes the scripts a search folds, page 2 is Chinese with a phrase broken
# over a line end, pages 3 and 4 end and begin a sentence for a selection across them.
TEXT_PAGES = [
    ["The quick brown fox jumps over the lazy dog.",
     "Apple apple APPLE and an orange.",
     "Greek \u0391\u039b\u03a6\u0391 \u03b1\u03bb\u03c6\u03b1, Cyrillic \u041f\u0420\u0418\u0412\u0415\u0422 \u043f\u0440\u0438\u0432\u0435\u0442.",
     "Full width \uff21\uff22\uff23 \uff41\uff42\uff43 and a broken",
     "phrase across two lines."],
    ["山中一年，春天来了。", "我们在山中住了一年，看山看水。", "山中的日子很长", "久，也很安静。"],
    ["The last line of this page ends here."],
    ["The next page goes on from there."],
]
TEXT_LEFT = 72
TEXT_TOP = 770  # the first baseline, from the page's bottom
TEXT_SIZE = 20
TEXT_LEADING = 30


def text_document():
    doc = Document()
    font = CjkFont("".join("".join(lines) for lines in TEXT_PAGES))
    ref = font.objects(doc)
    for lines in TEXT_PAGES:
        content = "0 g\n" + text_content("F1", font, lines, TEXT_SIZE, TEXT_LEFT, TEXT_TOP, TEXT_LEADING)
        doc.add_page(A4[0], A4[1], content.encode("latin-1"), {"Font": {"F1": ref}})
    return doc


# A picture of its own size, 120 x 80 pixels, shown twice as large with a caption under it; a
# page that is only a picture (a scan: no text at all).
PICTURE = (120, 80)


def picture_document(pages_of_scan=0, caption=True):
    doc = Document()
    font = CjkFont("Caption of the picture")
    ref = font.objects(doc)
    image = doc.add(rgb_image(PICTURE[0], PICTURE[1], lambda x, y: (x * 2, y * 3, 200)))
    resources = {"Font": {"F1": ref}, "XObject": {"Im1": image}}
    if caption:
        content = "q 240 0 0 160 100 500 cm /Im1 Do Q\n0 g\n" + text_content(
            "F1", font, ["Caption of the picture"], 18, 100, 470, 24)
        doc.add_page(A4[0], A4[1], content.encode("latin-1"), resources)
    for _ in range(pages_of_scan):
        doc.add_page(A4[0], A4[1], b"q 515 0 0 762 40 40 cm /Im1 Do Q", resources)
    return doc


# Fonts that a file names but does not embed, one page each: (base font, collection, supplement,
# CMap, codec, text). Names that the fonts folder has (TrueType) and Adobe's standard CJK names
# that nothing has (CFF).
SYSTEM_CJK_FONTS = [
    ("SimSun", "GB1", 2, "UniGB-UCS2-H", "utf-16-be", "山中一年春夏"),
    ("STSong-Light", "GB1", 4, "GBK-EUC-H", "gbk", "山中一年春夏"),
    ("MSung-Light", "CNS1", 0, "UniCNS-UCS2-H", "utf-16-be", "山中歲月書頁"),
    ("MingLiU", "CNS1", 0, "ETen-B5-H", "big5", "山中歲月書頁"),
    ("HeiseiMin-W3", "Japan1", 2, "UniJIS-UCS2-H", "utf-16-be", "山のテキスト"),
    ("HYSMyeongJo-Medium", "Korea1", 1, "UniKS-UCS2-H", "utf-16-be", "한국어본문"),
]
ADOBE_CJK_NAMES = ("STSong-Light", "MSung-Light", "HeiseiMin-W3", "HYSMyeongJo-Medium")


def system_cjk_fonts():
    doc = Document()
    for base, ordering, supplement, cmap, codec, text in SYSTEM_CJK_FONTS:
        subtype = "CIDFontType0" if base in ADOBE_CJK_NAMES else "CIDFontType2"
        font = SystemCjkFont(base, ordering, supplement, cmap, codec, subtype)
        ref = font.objects(doc)
        content = "0 g\n" + text_content("F1", font, [text], 48, 60, 700, 60)
        doc.add_page(A4[0], A4[1], content.encode("latin-1"), {"Font": {"F1": ref}})
    return doc.write()


# Text of many kinds on one page each, for readings of a page's text that stop part way: many
# fonts (embedded subsets of three faces and standard faces the file does not embed), text
# turned by a quarter, a half, three quarters and at a slant, the same line drawn twice over
# itself (a fake bold) and nearly over itself, text that runs off the page, a marked span with
# its own text, text inside a form; and a chapter's first page: a heading, a picture, a body.
def text_kinds_document():
    doc = Document()
    width, height = A4
    faces = [CjkFont(LATIN + CHINESE, name="ZVKindsA"),
             CjkFont(LATIN + CHINESE, number=1, name="ZVKindsB"),
             CjkFont(LATIN, path="/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", name="ZVKindsC")]
    fonts = {"F%d" % (i + 1): f.objects(doc) for i, f in enumerate(faces)}
    for i, base in enumerate(("Helvetica", "Times-Bold", "Courier-Oblique")):
        fonts["S%d" % (i + 1)] = doc.add({"Type": Raw("/Font"), "Subtype": Raw("/Type1"),
                                          "BaseFont": Raw("/" + base),
                                          "Encoding": Raw("/WinAnsiEncoding")})
    ops = ["0 g"]
    y = 800
    for i, face in enumerate(faces):
        for size in (7, 12, 19):
            ops.append("BT /F%d %d Tf 40 %d Td %s Tj ET" % (i + 1, size, y, face.encode(LATIN[:40])))
            y -= size + 6
    for i in range(3):
        ops.append("BT /S%d 11 Tf 40 %d Td (Standard face %d, not embedded) Tj ET" % (i + 1, y, i + 1))
        y -= 17
    # One glyph a show: many operations, and so many checks for a stop between them.
    ops.append("BT /F1 10 Tf 40 %d Td" % y)
    for c in CHINESE + LATIN[:30]:
        ops.append("%s Tj %.2f 0 Td" % (faces[0].encode(c), faces[0].text_width(c, 10)))
    ops.append("ET")
    for angle, x, yy in ((90, 560, 300), (180, 500, 120), (270, 30, 500), (30, 200, 200), (-45, 300, 420)):
        a = math.radians(angle)
        ops.append("BT /F2 14 Tf %.4f %.4f %.4f %.4f %d %d Tm %s Tj ET" % (
            math.cos(a), math.sin(a), -math.sin(a), math.cos(a), x, yy, faces[1].encode("Turned " + CHINESE[:6])))
    for dx in (0, 0, 0.4):
        ops.append("BT /F1 16 Tf %.1f 260 Td %s Tj ET" % (60 + dx, faces[0].encode("Over itself 第一二三")))
    ops.append("BT /F3 18 Tf 480 60 Td %s Tj ET" % faces[2].encode("Off the page edge ABCDEFGHIJ"))
    ops.append("BT /F3 18 Tf -60 30 Td %s Tj ET" % faces[2].encode("ABCDEFGHIJ left of it"))
    ops.append("/Span << /ActualText (%s) >> BDC BT /F1 12 Tf 60 230 Td %s Tj ET EMC"
               % ("Actual text", faces[0].encode("abc")))
    form = doc.add(Stream(("BT /F2 13 Tf 0 0 Td %s Tj ET" % faces[1].encode("Inside a form 目录")).encode("latin-1"),
                          {"Type": Raw("/XObject"), "Subtype": Raw("/Form"), "BBox": [0, 0, 300, 40],
                           "Resources": {"Font": {"F2": fonts["F2"]}}}))
    ops.append("q 1 0 0 1 300 90 cm /Fm1 Do Q q 0 1 -1 0 150 600 cm /Fm1 Do Q")
    doc.add_page(width, height, "\n".join(ops).encode("latin-1"), {"Font": fonts, "XObject": {"Fm1": form}})

    image = doc.add(rgb_image(PICTURE[0], PICTURE[1], lambda x, y: (x * 2, y * 3, 200)))
    content = "BT /F1 20 Tf 0.1 g 64 757 Td %s Tj ET\n" % faces[0].encode("第一章")
    content += "q 240 0 0 150 177 567 cm /Im1 Do Q\n"
    lines = [(CHINESE * 3)[k:k + 24] for k in range(0, 40)]
    content += "0.15 g\n" + text_content("F1", faces[0], lines, 11, 64, 537, 18)
    doc.add_page(width, height, content.encode("latin-1"), {"Font": fonts, "XObject": {"Im1": image}})
    return doc


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def with_leading_bytes(pdf, count, counted):
    """The file after `count` bytes that are no PDF (a mail header, a writer's own prefix), as
    some files come. `counted`: the table's offsets count from the file's first byte, as when the
    bytes were written with the file, instead of from its header."""
    lead = (b"Content-Type: application/pdf\r\nX-Note: " + b"\x00\x9c#." * 300)[:count - 2] + b"\r\n"
    if not counted:
        return lead + pdf
    at = pdf.rindex(b"xref\n")
    head, tail = pdf[:at], pdf[at:]
    tail = re.sub(rb"(?m)^(\d{10}) 00000 n ", lambda m: b"%010d 00000 n " % (int(m.group(1)) + count), tail)
    tail = re.sub(rb"startxref\n(\d+)", lambda m: b"startxref\n%d" % (int(m.group(1)) + count), tail)
    return lead + head + tail


def looping_outline():
    """An outline whose items point back at each other, both across and down."""
    # Rewritten by hand: a ring of three items, the last's /Next the first, the second's /First
    # its own parent.
    body = Document()
    font = CjkFont(LATIN + CHINESE)
    font.ref = font.objects(body)
    numbered_pages(body, font, 4)
    base = len(body.objects)
    root, a, b, c = (Ref(base + i + 1) for i in range(4))
    body.objects.append({"Type": Raw("/Outlines"), "First": a, "Last": c, "Count": 3})
    body.objects.append({"Title": "Loop A", "Parent": root, "Next": b})
    body.objects.append({"Title": "Loop B", "Parent": root, "Prev": a, "Next": c, "First": b,
                         "Last": b, "Count": 1})
    body.objects.append({"Title": "Loop C", "Parent": root, "Prev": b, "Next": a})
    body.catalog_extra["Outlines"] = root
    return body.write()


def damaged_xref(data):
    """Every offset of the cross-reference table and startxref pointing at the wrong place."""
    head, sep, tail = data.rpartition(b"xref\n")
    lines = tail.split(b"\n")
    fixed = [lines[0], lines[1]]
    for line in lines[2:]:
        if line.endswith(b" n "):
            off = int(line[:10]) + 7
            line = b"%010d 00000 n " % off
        fixed.append(line)
    out = head + sep + b"\n".join(fixed)
    start = out.rfind(b"startxref\n") + len(b"startxref\n")
    end = out.index(b"\n", start)
    return out[:start] + b"%d" % (int(out[start:end]) + 13) + out[end:]


def long_operations_document():
    """Operations that each take long by themselves, with fewer operations on the page than the
    library's check between operations waits for: page 1 a triangle mesh of 200 triangles
    (which the library draws as many small fills), page 2 three radial shadings, page 3 a
    picture of 1,024 rows."""
    doc = Document()
    width, height = A4
    rng = random.Random(4)
    mesh = bytearray()
    for j in range(10):
        for i in range(10):
            x0, y0 = 60 + i * 48, 40 + j * 76
            corners = [(x0, y0), (x0 + 48, y0), (x0, y0 + 76), (x0 + 48, y0 + 76)]
            for tri in ((0, 1, 2), (1, 3, 2)):
                for k in tri:
                    x, y = corners[k]
                    mesh += bytes([0])
                    mesh += int(x / width * 65535).to_bytes(2, "big")
                    mesh += int(y / height * 65535).to_bytes(2, "big")
                    mesh += bytes(rng.randrange(256) for _ in range(3))
    shadings = {"Mesh": doc.add(Stream(bytes(mesh), {
        "ShadingType": 4, "ColorSpace": Raw("/DeviceRGB"), "BitsPerCoordinate": 16,
        "BitsPerComponent": 8, "BitsPerFlag": 8,
        "Decode": [0, width, 0, height, 0, 1, 0, 1, 0, 1]}))}
    for i in range(3):
        cx, cy = 150 + i * 150, 420
        shadings["R%d" % i] = doc.add({
            "ShadingType": 3, "ColorSpace": Raw("/DeviceRGB"),
            "Coords": [cx, cy, 0, cx, cy, 140], "Extend": [False, False],
            "Function": {"FunctionType": 2, "Domain": [0, 1], "C0": [1, 0.9, 0.6],
                         "C1": [0.2, 0.3, 0.7], "N": 1}})
    doc.add_page(width, height, b"/Mesh sh", {"Shading": shadings})
    doc.add_page(width, height, b"/R0 sh /R1 sh /R2 sh", {"Shading": shadings})
    picture = doc.add(rgb_image(32, 1024, lambda x, y: (x * 8, y // 4, 160)))
    doc.add_page(width, height, b"q 400 0 0 600 100 100 cm /Im Do Q", {"XObject": {"Im": picture}})
    return doc


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    kinds(folder)
    pages = document(12, NESTED_OUTLINE).write()
    write(folder, "pages.pdf", pages)
    write(folder, "pdf-named.txt", pages)
    write(folder, "mixed.pdf", document(3, sizes=[A4, (842, 595), (300, 300)]).write())
    write(folder, "no-outline.pdf", document(3).write())
    write(folder, "password.pdf", document(3, NESTED_OUTLINE[:1]).write(user_password=PASSWORD))
    write(folder, "empty.pdf", b"")
    write(folder, "truncated.pdf", pages[:len(pages) // 3])
    rng = random.Random(31)
    write(folder, "garbage.pdf", bytes(rng.randrange(256) for _ in range(4096)))
    write(folder, "text-named.pdf", "这是一个文本文件，只是名字叫 pdf。\r\nJust text.\r\n".encode("utf-8"))
    write(folder, "damaged-xref.pdf", damaged_xref(document(3).write()))
    three = document(3).write()
    write(folder, "leading-3.pdf", with_leading_bytes(three, 3, False))
    write(folder, "leading-600.pdf", with_leading_bytes(three, 600, False))
    write(folder, "leading-1000.pdf", with_leading_bytes(three, 1000, False))
    write(folder, "leading-600-counted.pdf", with_leading_bytes(three, 600, True))
    # The header beyond the first kilobyte, where the library no longer looks for it.
    write(folder, "leading-1500.pdf", with_leading_bytes(three, 1500, False))
    write(folder, "leading-5000-counted.pdf", with_leading_bytes(three, 5000, True))
    zero = Document()
    write(folder, "zero-pages.pdf", zero.write())
    write(folder, "huge-page.pdf", document(1, sizes=[(14400, 14400)]).write())

    many = Document()
    font = CjkFont(LATIN)
    font.ref = font.objects(many)
    shared = many.add(Stream(text_content("F1", font, ["Page"], 24, 60, 760, 32).encode("latin-1")))
    for _ in range(10000):
        many.add_page(595, 842, shared, {"Font": {"F1": font.ref}})
    write(folder, "10000-pages.pdf", many.write())

    bad_font = document(2)
    for obj in bad_font.objects:
        if isinstance(obj, Stream) and "Length1" in obj.entries:
            obj.data = bytes(rng.randrange(256) for _ in range(len(obj.data) // 4))
            obj.entries.pop("Filter", None)
    write(folder, "bad-font.pdf", bad_font.write())

    bad_image = Document()
    img = rgb_image(64, 64, lambda x, y: (x * 4, y * 4, 128))
    img.data = b"\x78\x9c" + bytes(rng.randrange(256) for _ in range(300))
    ref = bad_image.add(img)
    bad_image.add_page(595, 842, b"q 400 0 0 400 100 200 cm /Im1 Do Q", {"XObject": {"Im1": ref}})
    write(folder, "bad-image.pdf", bad_image.write())

    write(folder, "outline-loop.pdf", looping_outline())
    write(folder, "system-cjk-fonts.pdf", system_cjk_fonts())

    write(folder, "text.pdf", text_document().write())
    write(folder, "picture.pdf", picture_document(1).write())
    write(folder, "scanned.pdf", picture_document(3, caption=False).write())
    # Protected files that open without a password but forbid copying or printing.
    write(folder, "no-copy.pdf", text_document().write(user_password="", owner_password="owner-42",
                                                         permissions=StandardSecurity.NO_COPY))
    write(folder, "no-print.pdf", text_document().write(user_password="", owner_password="owner-42",
                                                          permissions=StandardSecurity.NO_PRINT))

    # A page of many small marks that takes a while to draw (the render time limit's case).
    slow = Document()
    marks = "".join("%d %d 2 2 re f\n" % (x * 3 % 590, x * 7 % 840) for x in range(200000))
    slow.add_page(595, 842, ("0.3 g\n" + marks).encode("latin-1"))
    write(folder, "slow.pdf", slow.write())
    # The same page first, then five light ones in the pages' colours: turns away from and
    # back to a page that is being drawn (the busy mark's and the abandoned draw's case).
    slow_first = Document()
    slow_first.add_page(595, 842, ("0.3 g\n" + marks).encode("latin-1"))
    for n in range(1, 6):
        r, g, b = COLOURS[n % 4]
        slow_first.add_page(595, 842, ("%.2f %.2f %.2f rg 40 40 515 762 re f\n" % (r, g, b)).encode("latin-1"))
    write(folder, "slow-first.pdf", slow_first.write())
    write(folder, "long-operations.pdf", long_operations_document().write())
    write(folder, "text-kinds.pdf", text_kinds_document().write())


def kinds(folder):
    """The heavy set's kinds met outside, lighter: a cover (soft-masked picture in an ICC-based
    colour space), a datasheet (shadings in soft-masked groups), vector art (gradients inside
    clips), a poster of text."""
    import tempfile
    import make_heavy_pdfs as heavy
    doc = Document()
    with tempfile.TemporaryDirectory() as work:
        heavy.cover_page(doc, work, size=(310, 438))
    heavy.datasheet_page(doc)
    heavy.vector_page(doc, layers=4, shapes=100, hatches=300)
    heavy.poster_page(doc)
    write(folder, "kinds.pdf", doc.write())


if __name__ == "__main__":
    main()
