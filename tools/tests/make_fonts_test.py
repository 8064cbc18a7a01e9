#!/usr/bin/python3
"""make-fonts.py against folders as earlier runs left them: the cache is written again whenever
its stamp does not name the script's recipe (or a font is missing), and left alone otherwise;
what it writes smooths the SimSun stand-in at every size."""
import os
import subprocess
import sys
import tempfile
import unittest

from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "make-fonts.py")
FONTS = ("simsun.ttf", "msyh.ttf")
PLACEHOLDER = b"not a font: left by an earlier recipe"


def recipe():
    namespace = {}
    with open(SCRIPT, encoding="utf-8") as f:
        source = f.read()
    line = next(l for l in source.splitlines() if l.startswith("RECIPE = "))
    exec(line, namespace)
    return namespace["RECIPE"]


class MakeFonts(unittest.TestCase):
    def run_script(self, folder):
        subprocess.run([sys.executable, SCRIPT, folder], check=True)

    def cache(self, stamp, fonts=FONTS):
        folder = tempfile.mkdtemp(prefix="make-fonts-")
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", folder], check=False))
        for name in fonts:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(PLACEHOLDER)
        if stamp is not None:
            with open(os.path.join(folder, "fonts.recipe"), "w") as f:
                f.write(stamp)
        return folder

    def remade(self, folder):
        with open(os.path.join(folder, "fonts.recipe")) as f:
            self.assertEqual(str(recipe()), f.read().strip())
        for name in FONTS:
            with open(os.path.join(folder, name), "rb") as f:
                self.assertNotEqual(PLACEHOLDER, f.read(len(PLACEHOLDER)), name)
        self.assertEqual([], [n for n in os.listdir(folder) if n.endswith(".tmp")])
        return TTFont(os.path.join(folder, "simsun.ttf"))

    def test_a_cache_of_another_recipe_is_made_again(self):
        # The first script wrote no stamp; a later one an older number, or garbage.
        for stamp in (None, str(recipe() - 1), "", "x\x00"):
            with self.subTest(stamp=stamp):
                folder = self.cache(stamp)
                self.run_script(folder)
                font = self.remade(folder)
                self.assertEqual("SimSun", font["name"].getDebugName(1))
                # Grey-scale (flag 2) at every size: one range up to the largest.
                self.assertEqual([0xFFFF], sorted(font["gasp"].gaspRange))
                self.assertTrue(font["gasp"].gaspRange[0xFFFF] & 0x0002)

    def test_a_cache_of_this_recipe_is_left_alone_unless_a_font_is_missing(self):
        folder = self.cache(str(recipe()))
        self.run_script(folder)
        for name in FONTS:
            with open(os.path.join(folder, name), "rb") as f:
                self.assertEqual(PLACEHOLDER, f.read(), name)
        folder = self.cache(str(recipe()), fonts=("simsun.ttf",))
        self.run_script(folder)
        self.remade(folder)


if __name__ == "__main__":
    unittest.main()
