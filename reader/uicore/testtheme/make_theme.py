#!/usr/bin/env python3
"""Writes the toolkit's test theme and the archives its tests read, into a build folder.

Everything is made here: the resource XML, the pictures (drawn pixel by pixel and written as
PNG by the small encoder below) and the zips (written record by record, so that the tests can
have archives no ordinary zip tool makes: comments, encrypted flags, unknown methods, data
descriptors, duplicate and climbing names).

Usage: make_theme.py <output folder>
Layout of the output:
  folder/default/...        the theme as a folder only
  zip/default.zip           the same theme as an archive only (entries under "default/")
  both/default/...          a folder and an archive whose copies of some files differ
  both/default.zip
  damaged/default/...       the folder beside a truncated archive
  pictures/*.png            single pictures for the decoder tests
  zips/*.zip                archives for the archive reader tests
  bench/folder/default/...  about 200 pictures for the benchmark, as a folder
  bench/zip/default.zip     and as an archive
"""
import os
import struct
import sys
import zlib

# --- pictures -------------------------------------------------------------------------------


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def png(width, height, rows, color_type, depth=8, palette=None, trns=None, interlace=False):
    """rows: list of rows, each a list of samples per pixel (tuples), already at `depth`."""
    def pack_row(pixels):
        if depth == 16:
            return b"".join(struct.pack(">" + "H" * len(p), *p) for p in pixels)
        if depth == 8:
            return bytes(v for p in pixels for v in p)
        # Packed samples (gray or palette below 8 bits).
        out, acc, bits = bytearray(), 0, 0
        for p in pixels:
            acc = (acc << depth) | p[0]
            bits += depth
            if bits == 8:
                out.append(acc)
                acc, bits = 0, 0
        if bits:
            out.append(acc << (8 - bits))
        return bytes(out)

    raw = bytearray()
    if interlace:
        for x0, y0, dx, dy in ADAM7:
            for y in range(y0, height, dy):
                sub = [rows[y][x] for x in range(x0, width, dx)]
                if sub:
                    raw += b"\0" + pack_row(sub)
    else:
        for row in rows:
            raw += b"\0" + pack_row(row)
    out = b"\x89PNG\r\n\x1a\n"
    out += png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0,
                                          1 if interlace else 0))
    if palette is not None:
        out += png_chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if trns is not None:
        out += png_chunk(b"tRNS", trns)
    out += png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    out += png_chunk(b"IEND", b"")
    return out


def rgba_picture(width, height, color_at):
    return png(width, height, [[color_at(x, y) for x in range(width)] for y in range(height)], 6)


def rgb_picture(width, height, color_at):
    return png(width, height, [[color_at(x, y)[:3] for x in range(width)] for y in range(height)], 2)


# Four blocks of 20 x 20 in a strip: red, green, blue, yellow.
STRIP_COLORS = [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 0, 255)]


def strip_png():
    return rgba_picture(80, 20, lambda x, y: STRIP_COLORS[x // 20])


def panel_png():
    # Opaque blue frame around a half-transparent red inside.
    def at(x, y):
        if x < 2 or y < 2 or x >= 30 or y >= 30:
            return (0, 0, 255, 255)
        return (255, 0, 0, 128)
    return rgba_picture(32, 32, at)


def background_png():
    return rgb_picture(64, 48, lambda x, y: (x * 4, y * 5, 128, 255))


def decoder_pictures():
    """Single pictures, each with the first pixels the decoder tests check."""
    pics = {}
    # RGBA pixel (255, 0, 0, 128) and an opaque one.
    pics["rgba.png"] = png(2, 1, [[(255, 0, 0, 128), (10, 20, 30, 255)]], 6)
    # Gray with a transparency chunk: gray 200 is transparent, 100 opaque.
    pics["gray_trns.png"] = png(2, 1, [[(200,), (100,)]], 0, trns=struct.pack(">H", 200))
    # Palette without transparency: three colours.
    pal = [(255, 0, 0), (0, 255, 0), (0, 0, 255)]
    pics["palette.png"] = png(3, 1, [[(0,), (1,), (2,)]], 3, palette=pal)
    # Palette with transparency on the first entry (alpha 0) and half on the second.
    pics["palette_trns.png"] = png(3, 1, [[(0,), (1,), (2,)]], 3, palette=pal, trns=bytes([0, 128]))
    # 16-bit RGB: the high bytes are kept.
    pics["rgb16.png"] = png(2, 1, [[(0xFF00, 0x8000, 0x0100), (0x1234, 0x5678, 0x9ABC)]], 2, depth=16)
    # 2-bit gray (expanded to 8 bits: 0, 85, 170, 255).
    pics["gray2.png"] = png(4, 1, [[(0,), (1,), (2,), (3,)]], 0, depth=2)
    # Interlaced RGB 9 x 9: every pass has pixels; colour from the position.
    rows = [[(x * 28, y * 28, 7) for x in range(9)] for y in range(9)]
    pics["interlaced.png"] = png(9, 9, rows, 2, interlace=True)
    pics["plain9.png"] = png(9, 9, rows, 2)
    # Gray with alpha.
    pics["gray_alpha.png"] = png(1, 1, [[(100, 51)]], 4)
    # A 3-pixel-wide RGB picture of two rows (9 bytes a row, stride 12).
    pics["rgb3.png"] = png(3, 2, [[(1, 2, 3), (4, 5, 6), (7, 8, 9)], [(10, 11, 12), (13, 14, 15), (16, 17, 18)]], 2)
    whole = pics["plain9.png"]
    pics["truncated.png"] = whole[: len(whole) // 2]
    pics["no_iend.png"] = whole[:-12]
    pics["not_png.png"] = b"GIF89a this is not a png at all"
    # Header claiming a huge picture (its data would never be read).
    pics["huge.png"] = (b"\x89PNG\r\n\x1a\n" +
                        png_chunk(b"IHDR", struct.pack(">IIBBBBB", 60000, 60000, 8, 6, 0, 0, 0)) +
                        png_chunk(b"IDAT", zlib.compress(b"\0" * 16)) + png_chunk(b"IEND", b""))
    return pics


# --- zips -----------------------------------------------------------------------------------


class Entry:
    def __init__(self, name, data, method=8, flags=0, local_sizes=None, raw=None, extra=b""):
        self.name = name if isinstance(name, bytes) else name.encode("ascii")
        self.data = data
        self.method = method
        self.flags = flags
        self.local_sizes = local_sizes  # (compressed, uncompressed) written instead of the real ones
        self.raw = raw  # stored bytes written instead of the compressed data
        self.extra = extra


def deflate(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def zip_bytes(entries, comment=b"", gap=b"", descriptor_after=None):
    """The archive: local records, central directory, (gap), end record, comment."""
    out = bytearray()
    central = bytearray()
    for e in entries:
        if e.raw is not None:
            stored = e.raw
        elif e.method == 8:
            stored = deflate(e.data)
        else:
            stored = e.data
        crc = zlib.crc32(e.data) & 0xFFFFFFFF
        packed, size = e.local_sizes if e.local_sizes is not None else (len(stored), len(e.data))
        offset = len(out)
        out += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, e.flags, e.method, 0, 0x21,
                           crc if not (e.flags & 8) else 0, packed, size, len(e.name), len(e.extra))
        out += e.name + e.extra + stored
        if e.flags & 8:
            out += struct.pack("<IIII", 0x08074B50, crc, len(stored), len(e.data))
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, e.flags, e.method, 0, 0x21,
                               crc, len(stored), len(e.data), len(e.name), 0, 0, 0, 0, 0, offset)
        central += e.name
    directory_offset = len(out)
    out += central + gap
    count = len(entries) & 0xFFFF
    out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, len(central), directory_offset,
                       len(comment))
    out += comment
    return bytes(out)


def archive_fixtures():
    xml = b"<colors><color id=\"z\" red=\"1\"/></colors>"
    z = {}
    ok = [Entry("default/a.xml", b"<a/>"), Entry("default/b.xml", b"<b/>", method=0)]
    z["plain.zip"] = zip_bytes(ok)
    z["comment.zip"] = zip_bytes(ok, comment=b"made by hand")
    z["gap.zip"] = zip_bytes(ok, gap=b"JUNKJUNK")
    z["n1000.zip"] = zip_bytes([Entry("default/f%04d.txt" % i, b"%d" % i, method=0) for i in range(1000)])
    z["n1001.zip"] = zip_bytes([Entry("default/f%04d.txt" % i, b"%d" % i, method=0) for i in range(1001)])
    z["mixed.zip"] = zip_bytes([
        Entry("default/encrypted.xml", b"<secret/>", flags=1),
        Entry("default/method12.xml", b"<bzip/>", method=12, raw=b"BZh91AY&SY"),
        Entry("default/good.xml", b"<good/>"),
        Entry("default/stored_descriptor.xml", b"<sd/>", method=0, flags=8, local_sizes=(0, 0)),
        Entry("default/deflated_descriptor.xml", b"<dd/>" * 20, flags=8, local_sizes=(0, 0)),
        Entry("default/corrupt.xml", b"<c/>", raw=b"\xff\xff\xff\xff\xff\xff"),
        Entry("default/shorter.xml", b"<s/>" * 10, local_sizes=(len(deflate(b"<s/>" * 10)), 60)),
        Entry("default/longer.xml", b"<l/>" * 10, local_sizes=(len(deflate(b"<l/>" * 10)), 20)),
        Entry("default/huge.xml", b"<h/>", local_sizes=(len(deflate(b"<h/>")), 0xFFFFFFF0)),
        Entry("default/beyond.xml", b"<b/>", method=0, local_sizes=(0x7FFFFFF0, 0x7FFFFFF0)),
        Entry("default/stored_mismatch.xml", b"<m/>", method=0, local_sizes=(4, 9)),
        Entry("default/zero.xml", b""),
        Entry("default/" + "n" * 300 + ".xml", b"<long/>"),
        Entry("default/" + "k" * 200 + ".xml", b"<ok/>"),
        Entry("default/last.xml", xml),
    ])
    z["names.zip"] = zip_bytes([
        Entry("default/sub/../up.xml", b"<up/>"),
        Entry("default//double.xml", b"<double/>"),
        Entry("default/./dot.xml", b"<dot/>"),
        Entry("default\\back.xml", b"<back/>"),
        Entry("../escape.xml", b"<escape/>"),
        Entry("default/../../escape2.xml", b"<escape2/>"),
        Entry("/rooted.xml", b"<rooted/>"),
        Entry("C:/drive.xml", b"<drive/>"),
        Entry("default/Case.xml", b"<case/>"),
        Entry("default/dup.xml", b"<first/>"),
        Entry("default/dup.xml", b"<second/>"),
        Entry("default/./dup.xml", b"<third/>"),
    ])
    whole = z["plain.zip"]
    z["truncated.zip"] = whole[: len(whole) - 30]
    z["tiny.zip"] = b"PK\x05\x06"
    z["empty.zip"] = b""
    # A directory entry that runs past the directory block.
    bad = bytearray(whole)
    end = len(bad) - 22
    dir_size = struct.unpack_from("<I", bad, end + 12)[0]
    first = end - dir_size
    struct.pack_into("<H", bad, first + 28, 5000)
    z["overrun.zip"] = bytes(bad)
    # A directory size larger than the file.
    bad = bytearray(whole)
    struct.pack_into("<I", bad, end + 12, 0x7FFFFFFF)
    z["dirsize.zip"] = bytes(bad)
    # A local header offset past the end of the file for the first entry.
    bad = bytearray(whole)
    struct.pack_into("<I", bad, first + 42, 0x7FFFFFF0)
    z["offset.zip"] = bytes(bad)
    return z


# --- the theme ------------------------------------------------------------------------------


def theme_files(variant=""):
    """The theme's files by relative path ("/"-separated). `variant` marks files that differ
    between the folder and the archive of the "both" root."""
    f = {}
    f["string.xml"] = ("<stringmap>"
                       "<string id=\"title\">\u4e66\u67b6%s</string>"
                       "<string id=\"ok\">OK</string>"
                       "</stringmap>" % variant).encode("utf-8")
    f["font.xml"] = ("<fonts default=\"normal\">"
                     "<font id=\"normal\" facename=\"Tahoma\" size=\"12\"/>"
                     "<font id=\"title\" facename=\"Tahoma\" size=\"%d\" bold=\"true\"/>"
                     "<font id=\"odd\" facename=\"Face That Is Not There\" size=\"11\"/>"
                     "</fonts>" % (20 if variant else 16)).encode("ascii")
    f["color.xml"] = ("<colors>"
                      "<color id=\"text\" red=\"%d\" green=\"32\" blue=\"48\"/>"
                      "<color id=\"back\" red=\"240\" green=\"240\" blue=\"240\" alpha=\"255\"/>"
                      "<color id=\"edge\" red=\"0\" green=\"0\" blue=\"255\"/>"
                      "<color id=\"top\" red=\"255\" green=\"255\" blue=\"255\"/>"
                      "<color id=\"bottom\" red=\"0\" green=\"0\" blue=\"0\"/>"
                      "</colors>" % (99 if variant else 16)).encode("ascii")
    f["images.xml"] = (b"<images>"
                       b"<imagelist id=\"buttons\" file=\"pictures/strip.png\" blocksize_x=\"20\">"
                       b"<sub id=\"button.normal\" index=\"0\"/><sub id=\"button.hover\" index=\"1\"/>"
                       b"<sub id=\"button.down\" index=\"2\"/><sub id=\"button.disabled\" index=\"3\"/>"
                       b"</imagelist>"
                       b"<image id=\"panel\" file=\"pictures/panel.png\" always=\"true\">"
                       b"<sub id=\"panel.corner\" x=\"0\" y=\"0\" w=\"2\" h=\"2\"/></image>"
                       b"<image id=\"background\" file=\"pictures/background.png\"/>"
                       b"<image id=\"panel.again\" file=\"pictures/panel.png\" x=\"2\" y=\"2\" w=\"28\" h=\"28\"/>"
                       b"<image id=\"missing\" file=\"pictures/missing.png\"/>"
                       b"<image id=\"broken\" file=\"pictures/broken.png\"/>"
                       b"<image id=\"upper\" file=\"pictures/upper.PNG\"/>"
                       b"<unknown id=\"skipped\" file=\"pictures/strip.png\"/>"
                       b"</images>")
    f["render.xml"] = (b"<renders>"
                       b"<render-color id=\"fill.back\" style=\"fill\"><color id=\"back\"/></render-color>"
                       b"<render-color id=\"border.edge\" style=\"border\" size=\"2\"><color id=\"edge\"/><color id=\"nothing\"/></render-color>"
                       b"<render-color id=\"shade\" style=\"fill\" gradient-mode=\"vert\"><color id=\"top\"/><color id=\"bottom\"/></render-color>"
                       b"<render-image id=\"image.panel\" style=\"stretch\" image=\"panel\" mode=\"xy\" dim=\"l:2,t:2,r:2,b:2\"/>"
                       b"<render-image id=\"image.fixed\" image=\"button.hover\" alpha=\"128\"/>"
                       b"<render-color id=\"fill.back\" style=\"border\"/>"
                       b"<render-line id=\"unknown\"/>"
                       b"</renders>")
    f["style.xml"] = (b"<styles>"
                      b"<style id=\"base\"><render id=\"fill.back;border.edge\"/></style>"
                      b"<style id=\"button\"><sub id=\"base\"/><sub id=\"later\"/><render id=\"image.fixed;nothing;shade\"/></style>"
                      b"<style id=\"cut\"><render id=\"fill.back;;shade\"/><render id=\";shade\"/></style>"
                      b"<style id=\"later\"><render id=\"shade\"/></style>"
                      b"</styles>")
    # The control model's files: its own style file (root "style", so the base library's
    # style.xml cannot feed it), skins for the tests' drawn skin, and a layout.
    f["bkstyle.xml"] = ("<style>"
                        "<class name=\"frame\" crbg=\"F0F0F0\" margin=\"8\"/>"
                        "<class name=\"cell\" crbg=\"%s\"/>"
                        "<class name=\"skinned\" skin=\"button\"/>"
                        "</style>" % ("0000FF" if variant else "FF0000")).encode("ascii")
    f["bkskin.xml"] = (b"<skins><testskin name=\"button\" color=\"00FF00\" hover=\"FFFF00\"/>"
                       b"<testskin name=\"button\" color=\"000000\"/><unknown name=\"x\"/></skins>")
    f["layouts/bkview.xml"] = (b"<div class=\"frame\" id=\"1\">"
                               b"<ctl id=\"2\" class=\"cell\" pos=\"0,0,60,40\"/>"
                               b"<ctl id=\"3\" class=\"skinned\" pos=\"-60,0,-0,40\"/>"
                               b"<nothing id=\"4\"/>"
                               b"<div id=\"5\" pos=\"0,-40,-0,-0\" crbg=\"000080\">"
                               b"<ctl id=\"6\" pos=\"|-10,|-10,|10,|10\" crbg=\"FFFFFF\"/></div>"
                               b"</div>")
    f.update(host_layouts())
    f["pictures/strip.png"] = strip_png()
    f["pictures/panel.png"] = panel_png()
    f["pictures/background.png"] = background_png()
    f["pictures/upper.PNG"] = panel_png()
    f["pictures/broken.png"] = strip_png()[:60]
    f.update(effect_files())
    return f


def effect_files():
    """The toolkit's effect.xml: one entry of every kind (the sprite plays the button strip),
    an unknown kind and an entry without a name, which the loader skips."""
    return {"effect.xml": (
        b"<effects>"
        b"<effect-move name=\"slide-in\" from=\"left\" to=\"right\" step-horz=\"24\""
        b" play-time=\"300\" frame-interval=\"30\"/>"
        b"<effect-sprite name=\"busy\" src=\"pictures/strip.png\" sprite-width=\"20\""
        b" start=\"0\" end=\"-1\" type=\"play-loop\" aligment=\"2\" play-time=\"100000\""
        b" frame-interval=\"80\"/>"
        b"<effect-scroll name=\"unroll\" type=\"vert-expand\" frames=\"10\" skin-scroll=\"button\""
        b" effect-start=\"slide-in\" start=\"20\" end=\"10\" end-time=\"60\" yoffset-scroll=\"4\""
        b" play-time=\"2000\" frame-interval=\"20\"/>"
        b"<effect-turnpage name=\"fold-next\" type=\"next\" step=\"12\" turnpage-angle=\"30\""
        b" page-spine=\"20\" border-margin-x=\"8\" border-margin-y=\"8\" skin-underpage=\"button\""
        b" color-turnpage-spin=\"EBEAE3\" play-time=\"5000\" frame-interval=\"15\"/>"
        b"<effect-turnpage name=\"fold-previous\" type=\"previous\" step=\"12\" play-time=\"5000\""
        b" frame-interval=\"15\"/>"
        b"<effect-turnpage2 name=\"swing-next\" type=\"next\" frames=\"16\" canvas-padding=\"6\""
        b" color-underpage=\"FFFFFF\" play-time=\"5000\" frame-interval=\"15\"/>"
        b"<effect-turnpage3 name=\"ease-previous\" type=\"previous\" rate=\"150\" canvas-padding=\"6\""
        b" color-turnpage=\"FFFFF0\" color-turnborder=\"808080\" play-time=\"5000\" frame-interval=\"15\"/>"
        b"<effect-glow name=\"skipped\"/>"
        b"<effect-move from=\"right\" to=\"left\"/>"
        b"</effects>")}


def host_layouts():
    """Layouts of the host windows: the main window, a modal dialog, a floating window, the
    spread of the page turns, and a dialog of 200 controls for the benchmark."""
    f = {}
    f["main.xml"] = (b"<div title=\"Main\" class=\"frame\" width=\"320\" height=\"200\" resizable=\"1\""
                     b" min_width=\"200\" min_height=\"120\" appwin=\"1\" tabdefault=\"1\">"
                     b"<ctl id=\"10\" class=\"cell\" pos=\"0,0,100,40\" taborder=\"1\"/>"
                     b"<ctl id=\"11\" pos=\"-100,0,-0,40\" crbg=\"00FF00\" taborder=\"2\" accept=\"1\"/>"
                     b"</div>")
    f["dialog.xml"] = (b"<div title=\"\xe4\xb9\xa6\" width=\"240\" height=\"160\" crbg=\"FFFFFF\" tabdefault=\"2\""
                       b" focus-color=\"00FF00\">"
                       b"<ctl id=\"1\" pos=\"10,10,110,50\" crbg=\"FF0000\" taborder=\"1\"/>"
                       b"<ctl id=\"2\" pos=\"-110,10,-10,50\" crbg=\"0000FF\" taborder=\"2\" accept=\"1\"/>"
                       b"<div id=\"3\" pos=\"0,-60,-0,-0\" crbg=\"000080\">"
                       b"<ctl id=\"4\" pos=\"|-20,|-10,|20,|10\" crbg=\"FFFF00\" taborder=\"3\"/></div>"
                       b"</div>")
    f["floating.xml"] = (b"<div width=\"120\" height=\"80\" crbg=\"C0C0C0\">"
                         b"<ctl id=\"1\" pos=\"4,4,-4,-4\" crbg=\"008000\" taborder=\"1\"/></div>")
    # The two-page spread a page turn plays over.
    f["spread.xml"] = b"<div width=\"902\" height=\"597\" crbg=\"F8F0E0\"/>"
    items = []
    for i in range(200):
        x, y = (i % 20) * 40, (i // 20) * 30
        items.append("<ctl id=\"%d\" pos=\"%d,%d,%d,%d\" crbg=\"%02X%02X%02X\" taborder=\"%d\"/>"
                     % (100 + i, x, y, x + 36, y + 26, (i * 7) & 255, (i * 13) & 255, (i * 29) & 255, i + 1))
    f["bench_dialog.xml"] = ("<div width=\"800\" height=\"300\" crbg=\"FFFFFF\">" + "".join(items)
                             + "</div>").encode("ascii")
    return f


def bench_files(count=200):
    f = {}
    items = []
    for i in range(count):
        name = "pictures/p%03d.png" % i
        f[name] = rgba_picture(48, 32, lambda x, y, i=i: ((x * 5 + i) & 255, (y * 7 + i) & 255, i & 255, 255 - (x & 63)))
        items.append("<image id=\"p%03d\" file=\"%s\"><sub id=\"p%03d.a\" x=\"0\" y=\"0\" w=\"24\" h=\"16\"/></image>" % (i, name, i))
    f["images.xml"] = ("<images>" + "".join(items) + "</images>").encode("ascii")
    f["color.xml"] = ("<colors>" + "".join("<color id=\"c%d\" red=\"%d\"/>" % (i, i) for i in range(100)) + "</colors>").encode("ascii")
    f["font.xml"] = b"<fonts default=\"f0\"><font id=\"f0\" facename=\"Tahoma\"/><font id=\"f1\" facename=\"Tahoma\" size=\"16\"/></fonts>"
    f["render.xml"] = ("<renders>" + "".join("<render-color id=\"r%d\"><color id=\"c%d\"/></render-color>" % (i, i) for i in range(100)) + "</renders>").encode("ascii")
    f["style.xml"] = ("<styles>" + "".join("<style id=\"s%d\"><render id=\"r%d;r%d\"/></style>" % (i, i, (i + 1) % 100) for i in range(100)) + "</styles>").encode("ascii")
    f["string.xml"] = ("<stringmap>" + "".join("<string id=\"t%d\">text %d</string>" % (i, i) for i in range(100)) + "</stringmap>").encode("ascii")
    return f


def write_tree(root, files):
    for rel, data in files.items():
        path = os.path.join(root, *rel.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write(path, data)


def theme_zip(files, theme="default"):
    # Pictures are stored as they are (already compressed), XML deflated.
    return zip_bytes([Entry(theme + "/" + rel, data, method=0 if rel.endswith((".png", ".PNG")) else 8)
                      for rel, data in sorted(files.items())])


def write(path, data):
    # Only rewrite what changed, so the build does not see new files every time.
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    with open(path, "wb") as f:
        f.write(data)


def main():
    out = sys.argv[1]
    theme = theme_files()
    write_tree(os.path.join(out, "folder", "default"), theme)
    os.makedirs(os.path.join(out, "zip"), exist_ok=True)
    write(os.path.join(out, "zip", "default.zip"), theme_zip(theme))
    write_tree(os.path.join(out, "both", "default"), theme)
    write(os.path.join(out, "both", "default.zip"), theme_zip(theme_files(" (archive)")))
    write_tree(os.path.join(out, "pictures"), decoder_pictures())
    zips = archive_fixtures()
    write_tree(os.path.join(out, "zips"), zips)
    # A damaged archive beside a good folder: the folder serves.
    write_tree(os.path.join(out, "damaged", "default"), theme)
    write(os.path.join(out, "damaged", "default.zip"), zips["truncated.zip"])
    bench = bench_files()
    write_tree(os.path.join(out, "bench", "folder", "default"), bench)
    os.makedirs(os.path.join(out, "bench", "zip"), exist_ok=True)
    write(os.path.join(out, "bench", "zip", "default.zip"), theme_zip(bench))
    write(os.path.join(out, "stamp"), b"done\n")


if __name__ == "__main__":
    main()
