#!/usr/bin/python3
"""Writes copies of the WenQuanYi fonts under the family names the reader asks Windows for,
so that font enumeration, CreateFont and GDI+ under Wine all find "SimSun"/"宋体" and
"Microsoft YaHei"/"微软雅黑".  Usage: make-fonts.py <output folder>"""
import os
import sys
from fontTools.ttLib import TTCollection

FONTS = [
    # (source collection, output file, English family, Chinese family, PostScript name)
    ("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", "simsun.ttf", "SimSun", "宋体", "SimSun"),
    ("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "msyh.ttf", "Microsoft YaHei", "微软雅黑",
     "MicrosoftYaHei"),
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


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for src, dst, family, chinese, ps in FONTS:
        target = os.path.join(out, dst)
        if os.path.exists(target):
            continue
        font = TTCollection(src).fonts[0]
        rename(font, family, chinese, ps)
        font.save(target + ".tmp")
        os.replace(target + ".tmp", target)


if __name__ == "__main__":
    main()
