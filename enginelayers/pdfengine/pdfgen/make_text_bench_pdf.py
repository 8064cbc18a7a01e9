#!/usr/bin/python3
"""Writes the PDF text benchmark's document: 1,000 A4 pages of Chinese text with a little
Latin, put together from the sample book's sentences with a fixed seed. The Latin word
"lantern" is on every page (several times); "zyxwvut" is nowhere.
Usage: make_text_bench_pdf.py <sample-book script folder> <output file>"""
import random
import sys

from pdfwriter import CjkFont, Document, text_content, wrap

PAGES = 1000
A4 = (595, 842)
MARGIN = 56
SIZE = 11
LEADING = 18
SEED = 20261224


def main():
    sys.path.insert(0, sys.argv[1])
    import write_sample_book as book
    rng = random.Random(SEED)
    sentences = []
    for month in book.MONTHS:
        sentences.extend(month[3])
    latin = ["the lantern by the door", "a lantern in the rain", "lanterns along the river",
             "the old lantern maker", "light of a lantern"]
    width, height = A4
    per_page = int((height - 2 * MARGIN) / LEADING)
    pages = []
    chars = set("0123456789 ，。—")
    for n in range(PAGES):
        parts = []
        while sum(len(p) for p in parts) < per_page * 30:
            parts.append(rng.choice(sentences) + "。")
            if rng.random() < 0.25:
                parts.append(" " + rng.choice(latin) + ". ")
        text = "".join(parts)
        chars.update(text)
        pages.append(text)
    font = CjkFont("".join(sorted(chars)))
    doc = Document()
    ref = font.objects(doc)
    for n, text in enumerate(pages):
        lines = wrap(font, text, SIZE, width - 2 * MARGIN)[:per_page - 2]
        lines.append("")
        lines.append("— %d — lantern" % (n + 1))
        content = "0.1 g\n" + text_content("F1", font, lines, SIZE, MARGIN, height - MARGIN - SIZE, LEADING)
        doc.add_page(width, height, content.encode("latin-1"), {"Font": {"F1": ref}})
    with open(sys.argv[2], "wb") as f:
        f.write(doc.write())


if __name__ == "__main__":
    main()
