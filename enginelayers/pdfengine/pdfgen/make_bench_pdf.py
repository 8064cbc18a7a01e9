#!/usr/bin/python3
"""Writes the PDF benchmark's book: A4 pages of the sample book's text, set full as a printed
book's pages are (about 1,500 Chinese characters a page in an embedded subset of a Chinese
font), a chapter every 25 pages with its heading, the picture of the hills and an outline entry,
and a page number at the foot of every page.
Usage: make_bench_pdf.py <sample-book script folder> <pages> <output file>"""
import sys

from make_sample_pdf import hills
from pdfwriter import CjkFont, Document, rgb_image, text_content, wrap

A4 = (595, 842)
MARGIN = 64
SIZE = 11
LEADING = 18
PAGES_PER_CHAPTER = 25


def main():
    sys.path.insert(0, sys.argv[1])
    import write_sample_book as book
    pages = int(sys.argv[2])
    out = sys.argv[3]
    paragraphs = [p.strip("\u3000 ") for p in book.book().split("\n") if p.strip()]
    width, height = A4
    text_width = width - 2 * MARGIN
    per_page = int((height - 2 * MARGIN) / LEADING)
    font = CjkFont("".join(paragraphs) + "0123456789第章页")
    doc = Document()
    font_ref = font.objects(doc)
    image = doc.add(rgb_image(480, 300, hills))
    resources = {"Font": {"F1": font_ref}, "XObject": {"Im1": image}}

    # The text's lines, its paragraphs over and over until every page is full.
    lines = []
    source = 0
    while len(lines) < pages * per_page:
        lines += wrap(font, "\u3000\u3000" + paragraphs[source % len(paragraphs)], SIZE, text_width)
        source += 1

    outline = []
    at = 0
    for n in range(pages):
        content = ""
        body = per_page
        top = height - MARGIN - SIZE
        if n % PAGES_PER_CHAPTER == 0:
            chapter = n // PAGES_PER_CHAPTER + 1
            heading = "第%d章" % chapter
            outline.append((heading, n, []))
            content += "BT /F1 20 Tf 0.1 g %d %d Td %s Tj ET\n" % (
                MARGIN, top - 10, font.encode(heading))
            content += "q 240 0 0 150 %d %d cm /Im1 Do Q\n" % ((width - 240) // 2, top - 200)
            top -= 230
            body -= 230 // LEADING + 1
        content += "0.15 g\n" + text_content("F1", font, lines[at:at + body], SIZE, MARGIN, top,
                                               LEADING)
        at += body
        number = "%d" % (n + 1)
        content += "\nBT /F1 9 Tf 0.4 g %d %d Td %s Tj ET" % (
            (width - font.text_width(number, 9)) // 2, MARGIN // 2, font.encode(number))
        doc.add_page(width, height, content.encode("latin-1"), resources)
    doc.outline = outline
    with open(out, "wb") as f:
        f.write(doc.write())


if __name__ == "__main__":
    main()
