#!/usr/bin/env python3
"""Writes the controls' test theme into a build folder: every picture is drawn here.

Pictures are strips with one flat colour per state picture, so that one pixel tells the state
a control was drawn in. The colours are listed in README.md (and below); tests read them from
there, never from a decoded file.

Usage: make_controls_theme.py <output folder> <layouts folder>
Layout of the output:
  folder/default/...   the theme as a folder only
  zip/default.zip      the same theme as an archive only (entries under "default/")
  stamp

Each folder of the controls that needs pictures adds a function in its own section below
(marked with the folder's name) and calls it from theme_files().
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "uicore", "testtheme"))
import make_theme  # noqa: E402  (the core's PNG and zip writers)

rgba_picture = make_theme.rgba_picture


def rgb(text):
    """RRGGBB -> (r, g, b, 255)."""
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), 255)


# --- state strips ---------------------------------------------------------------------------

# One colour per state picture, in picture order: normal, hover, pressed, disabled, checked.
STATE_COLORS = ["D02020", "20D020", "2020D0", "808080", "D0D020"]


def state_strip(width, height, count=5):
    return rgba_picture(width * count, height, lambda x, y: rgb(STATE_COLORS[x // width]))


# A nine-piece picture of 12 x 12 with 4-pixel corners and edges, three states side by side:
# each piece has its own colour, and the colour's blue byte tells the state (0x00, 0x40, 0x80).
NINE_PIECE_RED = [[0x10, 0x30, 0x50], [0x70, 0x90, 0xB0], [0xC0, 0xD0, 0xE0]]  # [row][column]


def nine_color(x, y):
    state, px = divmod(x, 12)
    return (NINE_PIECE_RED[y // 4][px // 4], 0x20 * (1 + (px // 4) + 3 * (y // 4)) & 0xFF,
            0x40 * state, 255)


def nine_strip():
    return rgba_picture(36, 12, nine_color)


# --- gif ------------------------------------------------------------------------------------


def lzw_literals(indexes, min_code_size):
    """Image data of a GIF as literal codes, a clear code before every two, so that the code
    width never grows (any decoder reads it back)."""
    clear = 1 << min_code_size
    end = clear + 1
    width = min_code_size + 1
    codes = []
    for i, v in enumerate(indexes):
        if i % 2 == 0:
            codes.append(clear)
        codes.append(v)
    codes.append(end)
    out, acc, bits = bytearray(), 0, 0
    for c in codes:
        acc |= c << bits
        bits += width
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc & 0xFF)
    blocks = bytearray([min_code_size])
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks += bytes([len(chunk)]) + chunk
    blocks += b"\0"
    return bytes(blocks)


GIF_COLORS = ["FF0000", "00FF00", "0000FF", "FFFF00"]  # frame i is all colour i
GIF_DELAYS = [10, 20, 30, 40]  # hundredths of a second


def gif(width, height, frames, delays=None):
    """frames: a palette index (0-3) per frame, the whole frame in that colour."""
    palette = b"".join(bytes(rgb(c)[:3]) for c in GIF_COLORS)
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0x80 | 0x01, 0, 0)  # global table of 4
    out += palette
    # Loop for ever (the application extension most animations carry).
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for i, index in enumerate(frames):
        if delays is not None:
            out += b"\x21\xF9\x04" + struct.pack("<BHBB", 0x04, delays[i], 0, 0)  # keep frame
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0)
        out += lzw_literals([index] * (width * height), 2)
    out += b"\x3B"
    return bytes(out)


# --- icon -----------------------------------------------------------------------------------


def icon(size, color):
    """A 32-bit icon of one flat colour."""
    r, g, b, a = rgb(color)
    xor = bytes([b, g, r, a]) * (size * size)
    mask_row = ((size + 31) // 32) * 4
    and_mask = b"\0" * (mask_row * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(and_mask),
                         0, 0, 0, 0)
    image = header + xor + and_mask
    return (struct.pack("<HHH", 0, 1, 1) +
            struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 6 + 16) + image)


# --- the theme ------------------------------------------------------------------------------


def pictures():
    p = {}
    p["pictures/states.png"] = state_strip(20, 20)
    p["pictures/nine.png"] = nine_strip()
    # A bar 20 x 6: caps of 4 in dark, middle light (progress).
    p["pictures/bar.png"] = rgba_picture(20, 6, lambda x, y: rgb("204060" if x < 4 or x >= 16
                                                                 else "80C0F0"))
    p["pictures/ring.png"] = rgba_picture(20, 20, lambda x, y: rgb("F08000"))
    # Frame pieces of a background: 6 x 6 corners, 4-pixel edges, a centre and an overlay.
    for name, (w, h, color) in {"bg_tl": (6, 6, "100000"), "bg_tr": (6, 6, "200000"),
                                "bg_bl": (6, 6, "300000"), "bg_br": (6, 6, "400000"),
                                "bg_t": (4, 4, "500000"), "bg_b": (4, 4, "600000"),
                                "bg_l": (4, 4, "700000"), "bg_r": (4, 4, "800000"),
                                "bg_c": (8, 8, "900000"), "overlay": (3, 3, "A00000")}.items():
        p["pictures/%s.png" % name] = rgba_picture(w, h, lambda x, y, c=color: rgb(c))
    # Tile pieces: left 2 x 8 white, centre 4 x 8 in two columns, right 2 x 8 black.
    p["pictures/tile_l.png"] = rgba_picture(2, 8, lambda x, y: rgb("FFFFFF"))
    p["pictures/tile_c.png"] = rgba_picture(4, 8, lambda x, y: rgb("00A0A0" if x < 2 else "A000A0"))
    p["pictures/tile_r.png"] = rgba_picture(2, 8, lambda x, y: rgb("000000"))
    # Scroll bar and slider pieces: a 10 x 30 track, a 4-state thumb, two arrows, channels.
    p["pictures/scroll_bg.png"] = rgba_picture(10, 30, lambda x, y: rgb("C0C0C0"))
    p["pictures/scroll_thumb.png"] = state_strip(10, 16, 4)
    p["pictures/scroll_arrow.png"] = state_strip(10, 10, 4)
    p["pictures/slider_bg.png"] = rgba_picture(30, 6, lambda x, y: rgb("A0A0A0"))
    p["pictures/slider_thumb.png"] = state_strip(8, 12, 4)
    p["pictures/channel1.png"] = rgba_picture(30, 4, lambda x, y: rgb("2080FF"))
    p["pictures/channel2.png"] = rgba_picture(30, 4, lambda x, y: rgb("404040"))
    p["pictures/broken.png"] = state_strip(20, 20)[:50]
    p["anim/four.gif"] = gif(8, 8, [0, 1, 2, 3], GIF_DELAYS)
    p["anim/nodelay.gif"] = gif(8, 8, [0, 1])
    p["anim/broken.gif"] = gif(8, 8, [0, 1], [5, 5])[:40]
    p["icons/app.ico"] = icon(16, "3060C0")
    return p


def images_xml():
    items = [
        '<imagelist id="states" file="pictures/states.png" blocksize_x="20">'
        + "".join('<sub id="states.%d" index="%d"/>' % (i, i) for i in range(5)) + '</imagelist>',
        '<image id="nine" file="pictures/nine.png"/>',
        '<image id="bar" file="pictures/bar.png"/>',
        '<image id="ring" file="pictures/ring.png"/>',
        '<image id="tile_l" file="pictures/tile_l.png"/>',
        '<image id="tile_c" file="pictures/tile_c.png"/>',
        '<image id="tile_r" file="pictures/tile_r.png"/>',
        '<image id="scroll_bg" file="pictures/scroll_bg.png"/>',
        '<image id="scroll_thumb" file="pictures/scroll_thumb.png"/>',
        '<image id="scroll_arrow1" file="pictures/scroll_arrow.png"/>',
        '<image id="scroll_arrow2" file="pictures/scroll_arrow.png"/>',
        '<image id="slider_bg" file="pictures/slider_bg.png"/>',
        '<image id="slider_thumb" file="pictures/slider_thumb.png"/>',
        '<image id="channel1" file="pictures/channel1.png"/>',
        '<image id="channel2" file="pictures/channel2.png"/>',
        '<image id="broken" file="pictures/broken.png"/>',
        '<image id="missing" file="pictures/missing.png"/>',
    ]
    for name in ["bg_tl", "bg_tr", "bg_bl", "bg_br", "bg_t", "bg_b", "bg_l", "bg_r", "bg_c",
                 "overlay"]:
        items.append('<image id="%s" file="pictures/%s.png"/>' % (name, name))
    return ("<images>" + "".join(items) + "</images>").encode("ascii")


def skin_xml():
    skins = [
        '<imglst name="imglst.states" src="states" subwidth="20"/>',
        '<png name="png.states" src="states" subwidth="20"/>',
        '<png name="png.nine" src="nine" subwidth="12" fixed_size="4" drawmode="stretch"/>',
        '<png name="png.bar" src="bar" fixed_size="4" drawmode="stretchx"/>',
        '<button name="button.states" src="states" subwidth="20" drawmode="stretch"/>',
        '<color name="color.plain" border_width="1" border="000080"/>',
        '<gradation name="gradation.vert" from="FF0000" to="0000FF" direction="vert" size="10"/>',
        '<edit name="edit.plain" bg="FFFFF0" border="808080"/>',
        '<gif name="gif.four" src="anim/four.gif" drawmode="repeat"/>',
        '<gif name="gif.nodelay" src="anim/nodelay.gif"/>',
        '<gif name="gif.broken" src="anim/broken.gif"/>',
        '<gif name="gif.missing" src="anim/missing.gif"/>',
        '<background name="background.frame" src_tl="bg_tl" src_t="bg_t" src_tr="bg_tr" src_l="bg_l"'
        ' src_c="bg_c" src_r="bg_r" src_bl="bg_bl" src_b="bg_b" src_br="bg_br" overlay="overlay"/>',
        '<background name="background.colour" src_tl="bg_tl" cr_center="FFFFFF"/>',
        '<tile name="tile.strip" src_l="tile_l" src_c="tile_c" src_r="tile_r"/>',
        '<bgborder name="bgborder.plain" cr_background="E0E0E0" cr_border="404040" border="1"/>',
        '<progress name="progress.bar" src="bar" fixed_size="4"/>',
        '<progress name="progress.ring" src="ring" type="ring"/>',
        '<scroll name="scroll.vert" bg="scroll_bg" thumb="scroll_thumb" arrow1="scroll_arrow1"'
        ' arrow2="scroll_arrow2" type="vert" bg_fixed_size="3" thumb_fixed_size="3"/>',
        '<slider name="slider.horz" bg="slider_bg" thumb="slider_thumb" channel1="channel1"'
        ' channel2="channel2" type="horz" channel_length="30"/>',
        '<png name="png.broken" src="broken"/>',
        '<png name="png.missing" src="missing"/>',
        # What the loader skips or keeps first: a duplicate, an unknown kind, no name.
        '<png name="png.states" src="nine"/>',
        '<sparkle name="unknown.kind"/>',
        '<png src="states"/>',
    ]
    return ("<skins>" + "".join(skins) + "</skins>").encode("ascii")


def style_xml():
    classes = [
        '<class name="button" skin="button.states" crtext="000000"/>',
        '<class name="frame" skin="background.frame" margin="6"/>',
        '<class name="panel" crbg="F0F0F0"/>',
        '<class name="title" font="title" crtext="202080"/>',
        '<class name="panel" crtext="101010"/>',
    ]
    classes += caption_classes()
    classes += hosted_classes()
    classes += menu_classes()
    return ("<style>" + "".join(classes) + "</style>").encode("ascii")


STRINGS = {1: "OK", 2: "Cancel", 3: "\u4e66\u67b6", 10: "Open %str1", 11: ""}


def string_xml():
    items = "".join('<s id="%d">%s</s>' % (k, v) if v else '<s id="%d"/>' % k
                    for k, v in sorted(STRINGS.items()))
    return ("<string>" + items + "</string>").encode("utf-8")


def resource_files():
    return {
        "font.xml": b'<fonts default="normal"><font id="normal" facename="Tahoma" size="12"/>'
                    b'<font id="title" facename="Tahoma" size="16" bold="true"/></fonts>',
        "color.xml": b'<colors><color id="text" red="16" green="16" blue="16"/>'
                     b'<color id="back" red="240" green="240" blue="240"/></colors>',
    }


# --- registry -------------------------------------------------------------------------------
# --- caption --------------------------------------------------------------------------------


def caption_classes():
    """The glyph of check boxes and radios: the state strip, one 20 x 20 picture a state."""
    return ['<class name="caption.glyph" skin="imglst.states" textmode="20"/>']


# --- picture --------------------------------------------------------------------------------
# --- scroll ---------------------------------------------------------------------------------
# --- hosted ---------------------------------------------------------------------------------


def hosted_classes():
    """Edits coloured by the plain edit skin."""
    return ['<class name="edit.plain" skin="edit.plain"/>']


# --- menu -----------------------------------------------------------------------------------


def menu_classes():
    """Menus: a grey frame, white items that turn blue under the pointer (a pixel tells)."""
    return ['<class name="menu.frame" crbg="F0F0F0"/>',
            '<class name="menu.item" crbg="FFFFFF" crbghover="3060C0"/>',
            '<class name="menu.text" crtext="000000" crhover="FFFFFF"/>',
            '<class name="menu.spaced" x-margin="5" y-margin="3"/>']


# (pictures and files of the other folders go in their sections, called from theme_files)


def theme_files(layouts_dir):
    f = {}
    f.update(pictures())
    f.update(resource_files())
    f["images.xml"] = images_xml()
    f["skin.xml"] = skin_xml()
    f["style.xml"] = style_xml()
    f["string.xml"] = string_xml()
    if layouts_dir and os.path.isdir(layouts_dir):
        for name in sorted(os.listdir(layouts_dir)):
            if name.endswith(".xml"):
                with open(os.path.join(layouts_dir, name), "rb") as src:
                    f["layouts/" + name] = src.read()
    return f


def main():
    out = sys.argv[1]
    layouts = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "layouts")
    theme = theme_files(layouts)
    make_theme.write_tree(os.path.join(out, "folder", "default"), theme)
    os.makedirs(os.path.join(out, "zip"), exist_ok=True)
    # The core's zip writer stores ".png" as is; the other pictures are deflated, which the
    # archive reader inflates the same way.
    make_theme.write(os.path.join(out, "zip", "default.zip"), make_theme.theme_zip(theme))
    make_theme.write(os.path.join(out, "stamp"), b"done\n")


if __name__ == "__main__":
    main()
