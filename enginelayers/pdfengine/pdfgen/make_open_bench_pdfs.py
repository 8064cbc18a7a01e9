#!/usr/bin/python3
"""Writes the PDFs of the reader's open benchmark, of about the sizes asked for (in MiB): A4
pages of the sample book's text set full, each page with a picture of its own under its text (a
copy of one of a few grainy pictures of the hills, compressed once), so that the file grows
with its pages as an illustrated book's does. The copies are written as they stand, so the
100 MiB one is made in seconds.
Usage: make_open_bench_pdfs.py <sample-book script folder> <output folder> <MiB>..."""
import os
import random
import sys
import zlib

from make_sample_pdf import hills
from pdfwriter import CjkFont, Document, Raw, Stream, text_content, wrap

A4 = (595, 842)
MARGIN = 64
SIZE = 11
LEADING = 18
PICTURE = (320, 200)
PICTURES = 4
PICTURE_LINES = 12  # the text lines the picture takes at the page's top


def grainy_hills(seed):
    """The hills with a grain of their own: a picture that does not compress to nothing."""
    width, height = PICTURE
    grain = random.Random(seed).randbytes(width * height * 3)
    rows = bytearray(width * height * 3)
    at = 0
    for y in range(height):
        for x in range(width):
            for c in hills(x + seed * 37, y, width, height):
                rows[at] = max(0, min(255, c + (grain[at] & 63) - 32))
                at += 1
    return zlib.compress(bytes(rows), 6)


def write(path, mib, font, lines, pictures):
    width, height = A4
    per_page = int((height - 2 * MARGIN) / LEADING) - PICTURE_LINES
    picture_bytes = len(pictures[0])
    pages = max(1, round(mib * 1048576 / (picture_bytes + 3000)))
    doc = Document()
    font_ref = font.objects(doc)
    at = 0
    for n in range(pages):
        picture = doc.add(Stream(pictures[n % len(pictures)], {
            "Type": Raw("/XObject"), "Subtype": Raw("/Image"), "Width": PICTURE[0],
            "Height": PICTURE[1], "ColorSpace": Raw("/DeviceRGB"), "BitsPerComponent": 8,
            "Filter": Raw("/FlateDecode")}, compress=False))
        top = height - MARGIN
        content = "q %d 0 0 %d %d %d cm /Im1 Do Q\n" % (
            PICTURE[0], PICTURE[1], (width - PICTURE[0]) // 2, top - PICTURE[1])
        body = [lines[(at + i) % len(lines)] for i in range(per_page)]
        at += per_page
        content += "0.15 g\n" + text_content("F1", font, body, SIZE, MARGIN,
                                             top - PICTURE_LINES * LEADING - SIZE, LEADING)
        number = "%d" % (n + 1)
        content += "\nBT /F1 9 Tf 0.4 g %d %d Td %s Tj ET" % (
            (width - font.text_width(number, 9)) // 2, MARGIN // 2, font.encode(number))
        doc.add_page(width, height, content.encode("latin-1"),
                     {"Font": {"F1": font_ref}, "XObject": {"Im1": picture}})
    doc.outline = [("%d" % (n + 1), n, []) for n in range(0, pages, 50)]
    with open(path, "wb") as f:
        f.write(doc.write())


def main():
    sys.path.insert(0, sys.argv[1])
    import write_sample_book as book
    out = sys.argv[2]
    sizes = [int(s) for s in sys.argv[3:]]
    paragraphs = [p.strip("\u3000 ") for p in book.book().split("\n") if p.strip()]
    font = CjkFont("".join(paragraphs) + "0123456789")
    text_width = A4[0] - 2 * MARGIN
    # Enough lines for pages that do not all look alike; later pages take them again.
    lines = []
    for p in paragraphs[:400]:
        lines += wrap(font, "\u3000\u3000" + p, SIZE, text_width)
    pictures = [grainy_hills(seed) for seed in range(PICTURES)]
    os.makedirs(out, exist_ok=True)
    for mib in sizes:
        write(os.path.join(out, "open-%dm.pdf" % mib), mib, font, lines, pictures)


if __name__ == "__main__":
    main()
