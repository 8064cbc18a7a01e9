#!/usr/bin/python3
"""Writes copies of the WenQuanYi fonts under the family names the reader asks Windows for,
so that font enumeration, CreateFont and GDI+ under Wine all find "SimSun"/"宋体" and
"Microsoft YaHei"/"微软雅黑".  Usage: make-fonts.py <output folder>

The output folder is a cache kept between builds: its stamp "fonts.recipe" names the recipe
that wrote it, and a folder of another recipe (or without the stamp) is written again."""
import fcntl
import os
import sys
import tempfile
from fontTools.ttLib import TTCollection, newTable

# Raise it whenever what is written changes: every cached copy of an older recipe is remade.
# 2: the SimSun stand-in smooths at every size.
RECIPE = 2
STAMP = "fonts.recipe"

# gasp flags: grid-fit, grey-scale, and their symmetric (ClearType) forms.
SMOOTH_AT_EVERY_SIZE = {0xFFFF: 0x0001 | 0x0002 | 0x0004 | 0x0008}

FONTS = [
    # (source collection, output file, English family, Chinese family, PostScript name, gasp)
    # Zen Hei's own gasp turns grey-scale off from 9 to 16 px, and its outlines carry no
    # hints: the dialogs' and tips' Chinese came out jagged. Smoothed at every size instead.
    ("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", "simsun.ttf", "SimSun", "宋体", "SimSun",
     SMOOTH_AT_EVERY_SIZE),
    ("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "msyh.ttf", "Microsoft YaHei", "微软雅黑",
     "MicrosoftYaHei", None),
]

ENGLISH, CHINESE = 0x409, 0x804


def rename(font, family, chinese, postscript):
    name = font["name"]
    name.names = [n for n in name.names if n.nameID not in (1, 2, 3, 4, 6, 16, 17)]
    for lang, fam in ((ENGLISH, family), (CHINESE, chinese)):
        name.setName(fam, 1, 3, 1, lang)
        name.setName("Regular", 2, 3, 1, lang)
        name.setName(fam, 4, 3, 1, lang)
    name.setName(family + " Regular", 3, 3, 1, ENGLISH)
    name.setName(postscript, 6, 3, 1, ENGLISH)
    name.setName(family, 1, 1, 0, 0)
    name.setName("Regular", 2, 1, 0, 0)
    name.setName(family, 4, 1, 0, 0)
    name.setName(postscript, 6, 1, 0, 0)


def set_gasp(font, ranges):
    gasp = newTable("gasp")
    gasp.version = 1
    gasp.gaspRange = dict(ranges)
    font["gasp"] = gasp


def write_replacing(target, save):
    """save(path) writes the new file beside the target; it then takes the target's place in
    one step, so a reader of the folder sees the old file or the new one, never half of one."""
    fd, temporary = tempfile.mkstemp(prefix=os.path.basename(target) + ".", suffix=".tmp",
                                     dir=os.path.dirname(target))
    os.close(fd)
    try:
        save(temporary)
        os.chmod(temporary, 0o644)
        os.replace(temporary, target)
    except BaseException:
        if os.path.exists(temporary):
            os.remove(temporary)
        raise


def read_stamp(out):
    try:
        with open(os.path.join(out, STAMP), encoding="ascii") as f:
            return f.read().strip()
    except (OSError, ValueError):
        return None


def up_to_date(out):
    return read_stamp(out) == str(RECIPE) and all(
        os.path.exists(os.path.join(out, font[1])) for font in FONTS)


def make(out):
    for src, dst, family, chinese, ps, gasp in FONTS:
        font = TTCollection(src).fonts[0]
        rename(font, family, chinese, ps)
        if gasp:
            set_gasp(font, gasp)
        write_replacing(os.path.join(out, dst), font.save)

    def save_stamp(path):
        with open(path, "w", encoding="ascii") as f:
            f.write("%d\n" % RECIPE)
    # Last: a folder whose writing broke off keeps an old stamp and is made again.
    write_replacing(os.path.join(out, STAMP), save_stamp)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    # Prefixes of several builds are made at once from the one cache: one writer at a time.
    with open(os.path.join(out, ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not up_to_date(out):
            make(out)


if __name__ == "__main__":
    main()
