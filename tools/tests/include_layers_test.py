#!/usr/bin/python3
"""include-layers.py on small trees written here: each tree one way passes, and the same tree
with one include that closes a circle fails and names it, so the checks over the real tree
cannot pass by seeing nothing."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "include-layers.py")


def write_tree(root, files):
    """files: path -> the headers it includes."""
    for path, names in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write("#pragma once\n" if path.endswith(".h") else "")
            for name in names:
                f.write('#include "%s"\n' % name)


# Three reader folders one way: top -> middle -> low; middle's two components one way too.
READER = {
    "app/low/include/app/Low.h": [],
    "app/low/src/Low.cpp": ["app/Low.h"],
    "app/middle/include/app/MiddleBiz.h": ["app/Low.h"],
    "app/middle/include/app/MiddleUI.h": [],
    "app/middle/src/MiddleBiz.cpp": ["app/MiddleBiz.h", "app/MiddleUI.h"],
    "app/middle/src/MiddleUI.cpp": ["app/MiddleUI.h"],
    "app/top/include/app/Top.h": ["app/MiddleBiz.h"],
    "app/top/src/Top.cpp": ["app/Top.h", "app/Low.h"],
    # A test may include anything: tests are left out of the graph.
    "app/low/tests/LowTest.cpp": ["app/Top.h"],
}

# The reading view's folder with its parts, interfaces and the main window above it.
VIEW = {
    "reader/app/bookview/include/app/BookUI.h": ["app/BookViewPanel.h", "app/BookViewMenus.h"],
    "reader/app/bookview/include/app/BookViewPanel.h": [],
    "reader/app/bookview/include/app/BookViewMenus.h": ["app/BookViewPanel.h"],
    "reader/app/bookview/include/app/BookViewRouting.h": ["app/BookViewPanel.h"],
    "reader/app/bookview/src/BookUI.cpp": ["app/BookUI.h", "app/BookViewRouting.h"],
    "reader/app/bookview/src/BookViewMenus.cpp": ["app/BookViewMenus.h"],
    "reader/app/bookview/src/BookViewRouting.cpp": ["app/BookViewRouting.h"],
    "reader/app/mainwnd/include/app/ReaderUI.h": [],
    "reader/app/mainwnd/src/ReaderUI.cpp": ["app/ReaderUI.h", "app/BookUI.h"],
}

# Top folders one way: app -> engine -> base, found through include folders and src paths.
TOP = {
    "base/kit/include/kit/Guard.h": [],
    "base/kit/src/Guard.cpp": ["kit/Guard.h"],
    "engine/include/Engine.h": ["kit/Guard.h"],
    "engine/src/Engine.cpp": ["Engine.h", "render/Band.h"],
    "engine/src/render/Band.h": [],
    "app/src/Main.cpp": ["Engine.h", "kit/Guard.h"],
    "benchmarks/Bench.cpp": ["Engine.h"],
}

# A module's parts in its src folder, included as "part/X.h": view -> render -> worker.
PARTS = {
    "engine/src/worker/Core.h": [],
    "engine/src/worker/Core.cpp": ["worker/Core.h"],
    "engine/src/render/Pages.h": ["worker/Core.h"],
    "engine/src/render/Pages.cpp": ["render/Pages.h"],
    "engine/src/view/Window.h": [],
    "engine/src/view/Window.cpp": ["view/Window.h", "render/Pages.h"],
}
PART_FOLDERS = ["engine/src/render", "engine/src/view", "engine/src/worker"]


class IncludeLayers(unittest.TestCase):
    def run_script(self, tree, args, extra=None):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, tree)
            write_tree(root, extra or {})
            done = subprocess.run([sys.executable, SCRIPT, "--root", root] + args,
                                  capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr

    def test_a_tree_one_way_passes(self):
        cases = [
            ("reader folders", READER, ["app/low", "app/middle", "app/top"]),
            ("one reader folder", READER, ["app/middle"]),
            ("the view's rules", VIEW, ["reader/app/bookview", "reader/app/mainwnd"]),
            ("top folders", TOP, ["--top"]),
            ("a module's parts", PARTS, PART_FOLDERS),
        ]
        for title, tree, args in cases:
            with self.subTest(title):
                code, out = self.run_script(tree, args)
                self.assertEqual(0, code, out)
                self.assertNotIn("CIRCLE", out)
                self.assertNotIn("circle", out)
                self.assertNotIn("RULE", out)

    def test_an_injected_circle_or_broken_rule_fails_and_is_named(self):
        cases = [
            # Two components of a named folder include each other.
            ("inside a folder", READER, ["app/middle"],
             {"app/middle/src/MiddleUI.cpp": ["app/MiddleUI.h", "app/MiddleBiz.h"]},
             "CIRCLE: MiddleBiz <-> MiddleUI"),
            # A named folder in a circle with a folder that is not named.
            ("with a folder not named", READER, ["app/middle"],
             {"app/low/src/Low.cpp": ["app/Low.h", "app/MiddleBiz.h"]},
             "app folders in one circle: low, middle"),
            # A circle of three folders with no two of them including each other.
            ("round three folders", READER, ["app/low", "app/middle", "app/top"],
             {"app/low/src/Low.cpp": ["app/Low.h", "app/Top.h"]},
             "app folders in one circle: low, middle, top"),
            ("a part includes another part", VIEW, ["reader/app/bookview"],
             {"reader/app/bookview/src/BookViewRouting.cpp":
              ["app/BookViewRouting.h", "app/BookViewMenus.h"]},
             "a part includes app/BookViewMenus.h"),
            ("an interface includes the folder's header", VIEW, ["reader/app/bookview"],
             {"reader/app/bookview/include/app/BookViewPanel.h": ["app/BookViewRouting.h"]},
             "an interface includes app/BookViewRouting.h"),
            ("the view's test includes the main window", VIEW, ["reader/app/bookview"],
             {"reader/app/bookview/tests/BookUITest.cpp": ["app/ReaderUI.h"]},
             "includes app/ReaderUI.h of mainwnd"),
            ("top folders", TOP, ["--top"],
             {"base/kit/src/Guard.cpp": ["kit/Guard.h", "Engine.h"]},
             "top folders in one circle: base, engine"),
            ("one top folder named", TOP, ["--top", "engine"],
             {"engine/src/render/Band.h": ["Main.h"], "app/include/Main.h": []},
             "top folders in one circle: app, engine"),
            # The worker part reaches back up to the render part that uses it.
            ("a module's parts", PARTS, PART_FOLDERS,
             {"engine/src/worker/Core.cpp": ["worker/Core.h", "render/Pages.h"]},
             "folders in one circle: render, worker"),
            ("two files of one part", PARTS, PART_FOLDERS,
             {"engine/src/view/Window.h": ["view/Frame.h"],
              "engine/src/view/Frame.h": ["view/Window.h"]},
             "CIRCLE: Frame <-> Window"),
        ]
        for title, tree, args, injected, said in cases:
            with self.subTest(title):
                code, out = self.run_script(tree, args, injected)
                self.assertEqual(1, code, out)
                self.assertIn(said, out)

    def test_a_circle_away_from_the_named_folders_is_shown_but_passes(self):
        code, out = self.run_script(READER, ["app/top"],
                                    {"app/low/src/Low.cpp": ["app/Low.h", "app/MiddleBiz.h"]})
        self.assertEqual(0, code, out)
        self.assertIn("app folders in one circle: low, middle", out)


if __name__ == "__main__":
    unittest.main()
