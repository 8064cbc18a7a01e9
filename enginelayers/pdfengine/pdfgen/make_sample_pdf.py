#!/usr/bin/python3
"""Writes the reader's sample PDF, "山中一年（节选）": the first months of the sample book set as
A5 pages in an embedded subset of a Chinese font, a Latin note on the reader, one picture of
the hills, and an outline of the months and their parts.
Usage: make_sample_pdf.py <sample-book script folder> <output file>"""
import math
import os
import sys

from pdfwriter import CjkFont, Document, Raw, rgb_image, text_content, wrap

A5 = (420, 595)
MARGIN = 48
SIZE = 11
LEADING = 19
MONTHS_SHOWN = 4

LATIN_NOTE = """About this sample
This file is the sample document of FolianVesp. It shows a few chapters of the sample book, "A Year in the Hills", set as pages: Chinese text with a little Latin, one picture and an outline that the navigation panel lists as chapters.
Turn pages with the arrow keys or the wheel, zoom with Ctrl and the wheel, and open the thumbnails to jump to any page."""


def hills(x, y, w=480, h=300):
    """Calm layered hills under a pale sky: the sample's picture."""
    ridge1 = h * 0.45 + 36 * math.sin(x / 46.0) + 18 * math.sin(x / 14.0)
    ridge2 = h * 0.65 + 24 * math.sin(x / 62.0 + 1.3)
    if y < ridge1:
        t = y / float(h)
        return (int(214 + 30 * t), int(228 + 18 * t), 244)
    if y < ridge2:
        return (122, 150, 136)
    return (84, 112, 96)


def main():
    sys.path.insert(0, sys.argv[1])
    import write_sample_book as book
    out = sys.argv[2]
    months = book.MONTHS[:MONTHS_SHOWN]
    title = "山中一年（节选）"
    texts = [title, LATIN_NOTE, "目录"] + ["%s · %s" % (m[0], m[1]) for m in months]
    for m in months:
        texts.append(m[2])
        texts.extend(m[3])
    font = CjkFont("".join(texts) + "0123456789")
    doc = Document()
    font_ref = font.objects(doc)
    image = doc.add(rgb_image(480, 300, hills))
    resources = {"Font": {"F1": font_ref}, "XObject": {"Im1": image}}
    width, height = A5
    text_width = width - 2 * MARGIN
    per_page = int((height - 2 * MARGIN) / LEADING)

    def page(lines, extra=""):
        content = extra + "0.15 g\n" + text_content("F1", font, lines, SIZE, MARGIN,
                                                      height - MARGIN - SIZE, LEADING)
        doc.add_page(width, height, content.encode("latin-1"), resources)
        return len(doc.pages) - 1

    # Title page with the picture.
    cover = ("q 240 0 0 150 %d %d cm /Im1 Do Q\n" % ((width - 240) // 2, height - 330) +
             "BT /F1 26 Tf 0.2 g %d %d Td %s Tj ET\n" % (
                 (width - font.text_width(title, 26)) // 2, height - 130, font.encode(title)))
    doc.add_page(width, height, cover.encode("latin-1"), resources)
    note = wrap(font, LATIN_NOTE, SIZE, text_width)
    note_page = page(note)
    outline = [("封面", 0, []), ("About this sample", note_page, [])]
    for number, (month, heading, opening, scenery) in enumerate(months, start=1):
        lines = ["%s · %s" % (month, heading), ""]
        lines += wrap(font, opening, SIZE, text_width)
        lines.append("")
        lines += wrap(font, "。".join(scenery) + "。", SIZE, text_width)
        first = len(doc.pages)
        parts = []
        for i in range(0, len(lines), per_page):
            index = page(lines[i:i + per_page])
            if i:
                parts.append(("第%d页" % (index - first + 1), index, []))
        outline.append(("%s · %s" % (month, heading), first, parts))
    doc.outline = outline
    with open(out, "wb") as f:
        f.write(doc.write())


if __name__ == "__main__":
    main()
