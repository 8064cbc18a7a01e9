#!/usr/bin/env python3
"""The include graph of the checkout's folders, from their #include lines.

Usage: include-layers.py [--root DIR] FOLDER...
       (e.g. reader/app/mainwnd; reader/app/book reader/app/navigation)
       include-layers.py [--root DIR] --top [TOPFOLDER...]

Inside each named folder, a component is a header with the sources that implement it: a .cpp
belongs to the header of its own name, else to the longest header name it starts with, else to
the first header of its folder it includes. The script prints the components in layers (a
component stands above everything it includes) and every include circle among them, then every
circle among the folders of the named folders' parent (a folder includes another when one of
its files includes a header of the other), with an include that makes each arrow of it. A
folder with rules of its own (FOLDER_RULES) is held to them as well. Tests are left out of the
graph.

With --top the nodes are the checkout's top folders (all that hold sources, or those named):
each include of their sources is found by the longest path of a header that ends with it, and
every circle among the top folders is printed.

Exit status 1 when any circle touches a named folder, inside it or with any other folder, or a
folder breaks one of its rules; 0 otherwise.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_ENDINGS = (".h", ".cpp")

# Rules of single folders beyond "no circle", by the folder's path under the root.
FOLDER_RULES = {
    # The reading view composes its parts; each part reaches the view and the other parts only
    # through the narrow interfaces (every other header of the folder), which include none of
    # the folder's headers, and no file of the folder (its tests too) includes the main window.
    "reader/app/bookview": {
        "parts": ["BookViewAids", "BookViewFullScreen", "BookViewMenus", "BookViewRouting"],
        "whole": ["BookUI"],
        "never": ["mainwnd"],
    },
}

# Top folders that hold no product code of their own (the benchmarks and their generators
# stand above everything).
NOT_TOP = {"benchmarks", "build", "cmake", "tests", "tools"}


def walk_sources(top, skip_tests=True):
    found = []
    for dirpath, dirnames, names in os.walk(top):
        dirnames[:] = sorted(d for d in dirnames if not d.startswith(".")
                             and not (skip_tests and d == "tests"))
        for name in sorted(names):
            if name.endswith(SOURCE_ENDINGS):
                found.append(os.path.normpath(os.path.join(dirpath, name)))
    return found


def sources(folder):
    """The folder's headers and sources outside its tests (a part of a module's src folder: its
    files themselves)."""
    if os.path.basename(os.path.dirname(os.path.normpath(folder))) == "src":
        return walk_sources(folder)
    found = []
    for sub in ("include", "src"):
        found += walk_sources(os.path.join(folder, sub))
    return found


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return INCLUDE.findall(f.read())


def stem(path):
    return os.path.splitext(os.path.basename(path))[0]


def strongly_connected(nodes, edges):
    """Tarjan's components, each a sorted list, of the graph (edges: node -> set of nodes)."""
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            out.append(sorted(part))

    sys.setrecursionlimit(10000)
    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return out


def print_folder_circles(title, folders, edges, why):
    """Prints each circle among the folders with an include for each of its arrows; returns
    the circles."""
    circles = [part for part in strongly_connected(set(folders), edges) if len(part) > 1]
    for part in circles:
        print("%s folders in one circle: %s" % (title, ", ".join(part)))
        for a in part:
            for b in sorted(edges.get(a, ())):
                if b in part:
                    path, name = why[(a, b)]
                    print("  %s -> %s  (%s includes %s)" % (a, b, path, name))
    return circles


class Tree:
    """Every folder of the parent: which folder and file each include name resolves to."""

    def __init__(self, root, parent):
        self.root = os.path.normpath(root)
        self.parent = os.path.normpath(os.path.join(root, parent))
        # A module's own src folder holds its parts as plain folders, included by "part/X.h".
        self.in_src = os.path.basename(self.parent) == "src"
        self.folders = sorted(
            d for d in os.listdir(self.parent)
            if os.path.isdir(os.path.join(self.parent, d, "src"))
            or os.path.isdir(os.path.join(self.parent, d, "include"))
            or (self.in_src and os.path.isdir(os.path.join(self.parent, d))))
        self.public = {}  # "app/X.h" -> (folder, path)
        for folder in self.folders:
            inc = os.path.join(self.parent, folder, "include")
            for path in walk_sources(inc):
                if path.endswith(".h"):
                    self.public.setdefault(os.path.relpath(path, inc), (folder, path))

    def resolve(self, name, including):
        candidates = [os.path.join(os.path.dirname(including), name)]
        if self.in_src:
            candidates.append(os.path.join(self.parent, name))
        for local in candidates:
            if os.path.exists(local):
                rel = os.path.relpath(local, self.parent)
                if not rel.startswith(".."):
                    return rel.split(os.sep)[0], os.path.normpath(local)
        return self.public.get(name)


def components(tree, folder):
    """The folder's components: file -> component."""
    files = sources(os.path.join(tree.parent, folder))
    headers = {stem(p): p for p in files if p.endswith(".h")}
    owner = {}
    for p in files:
        if p.endswith(".h"):
            owner[p] = stem(p)
    for p in files:
        if not p.endswith(".cpp"):
            continue
        s = stem(p)
        if s in headers:
            owner[p] = s
            continue
        prefixes = [h for h in headers if s.startswith(h)]
        if prefixes:
            owner[p] = max(prefixes, key=len)
            continue
        owner[p] = s
        for name in includes(p):
            hit = tree.resolve(name, p)
            if hit and hit[0] == folder and stem(hit[1]) in headers:
                owner[p] = stem(hit[1])
                break
    return owner


def folder_report(tree, folder):
    """Prints the folder's components in layers and their circles; returns the circles."""
    owner = components(tree, folder)
    nodes = set(owner.values())
    edges = {}
    for path, comp in owner.items():
        for name in includes(path):
            hit = tree.resolve(name, path)
            if not hit or hit[0] != folder:
                continue
            target = owner.get(os.path.normpath(hit[1]))
            if target and target != comp:
                edges.setdefault(comp, set()).add(target)
    circles = [part for part in strongly_connected(nodes, edges) if len(part) > 1]
    level = {}

    def depth(v, seen=()):
        if v in level:
            return level[v]
        if v in seen:
            return 0
        below = [depth(w, seen + (v,)) for w in edges.get(v, ())]
        level[v] = 1 + max(below) if below else 0
        return level[v]

    for v in nodes:
        depth(v)
    print("%s: %d components" % (folder, len(nodes)))
    for n in range(max(level.values(), default=-1) + 1):
        names = sorted(v for v in nodes if level[v] == n)
        if names:
            print("  layer %d: %s" % (n, ", ".join(names)))
    for part in circles:
        print("  CIRCLE: %s" % " <-> ".join(part))
    return circles


def rule_faults(tree, folder, rules):
    """What breaks the folder's own rules, one line each."""
    base = os.path.join(tree.parent, folder)
    own = {stem(p) for p in walk_sources(os.path.join(base, "include")) if p.endswith(".h")}
    parts = set(rules.get("parts", ()))
    interfaces = own - parts - set(rules.get("whole", ()))
    never = set(rules.get("never", ()))
    faults = []
    for path in sources(base) + walk_sources(os.path.join(base, "tests"), skip_tests=False):
        name = stem(path)
        rel = os.path.relpath(path, tree.root)
        in_tests = os.sep + "tests" + os.sep in os.sep + os.path.relpath(path, base)
        header = path.endswith(".h") and not in_tests
        for inc in includes(path):
            hit = tree.resolve(inc, path)
            if not hit:
                continue
            if hit[0] in never:
                faults.append("%s: includes %s of %s" % (rel, inc, hit[0]))
                continue
            target = stem(hit[1])
            if hit[0] != folder or target not in own or target == name or in_tests:
                continue
            if header and name in interfaces:
                faults.append("%s: an interface includes %s" % (rel, inc))
            elif name in parts and target not in interfaces:
                faults.append("%s: a part includes %s" % (rel, inc))
    return faults


def check_folders(root, named):
    bad = False
    for parent in sorted({os.path.dirname(f) for f in named}):
        tree = Tree(root, parent)
        mine = [os.path.basename(f) for f in named if os.path.dirname(f) == parent]
        for folder in mine:
            if folder not in tree.folders:
                print("%s/%s: no such folder with sources" % (parent, folder))
                bad = True
                continue
            if folder_report(tree, folder):
                bad = True
            rules = FOLDER_RULES.get("%s/%s" % (parent, folder))
            for fault in rule_faults(tree, folder, rules) if rules else ():
                print("  RULE: %s" % fault)
                bad = True
        edges, why = {}, {}
        for folder in tree.folders:
            for path in sources(os.path.join(tree.parent, folder)):
                for name in includes(path):
                    hit = tree.resolve(name, path)
                    if hit and hit[0] != folder:
                        edges.setdefault(folder, set()).add(hit[0])
                        why.setdefault((folder, hit[0]), (os.path.relpath(path, root), name))
        for part in print_folder_circles(parent, tree.folders, edges, why):
            if set(part) & set(mine):
                bad = True
    return bad


class TopTree:
    """The checkout's top folders and every header under them, by each ending of its path."""

    def __init__(self, root):
        self.root = os.path.normpath(root)
        self.folders = sorted(
            d for d in os.listdir(self.root)
            if os.path.isdir(os.path.join(self.root, d)) and not d.startswith(".")
            and d not in NOT_TOP and not d.startswith("build")
            and walk_sources(os.path.join(self.root, d)))
        self.endings = {}  # "kit/Guard.h" -> [paths]
        for folder in self.folders:
            for path in walk_sources(os.path.join(self.root, folder)):
                if not path.endswith(".h"):
                    continue
                pieces = os.path.relpath(path, self.root).split(os.sep)
                for n in range(1, len(pieces) + 1):
                    self.endings.setdefault("/".join(pieces[-n:]), []).append(path)

    def top(self, path):
        return os.path.relpath(path, self.root).split(os.sep)[0]

    def resolve(self, name, including):
        local = os.path.normpath(os.path.join(os.path.dirname(including), name))
        if os.path.exists(local):
            return local
        found = self.endings.get(name.replace("\\", "/"))
        if not found:
            return None
        # A name that several headers end with is taken from the including folder when it
        # has one, else from a public include folder.
        mine = [p for p in found if self.top(p) == self.top(including)]
        public = [p for p in found if (os.sep + "include" + os.sep) in p]
        return (mine or public or found)[0]


def check_top(root, named):
    tree = TopTree(root)
    mine = named or tree.folders
    for folder in mine:
        if folder not in tree.folders:
            print("%s: no such top folder with sources" % folder)
            return True
    edges, why = {}, {}
    for folder in tree.folders:
        for path in walk_sources(os.path.join(tree.root, folder)):
            for name in includes(path):
                hit = tree.resolve(name, path)
                if hit and tree.top(hit) != folder:
                    edges.setdefault(folder, set()).add(tree.top(hit))
                    why.setdefault((folder, tree.top(hit)), (os.path.relpath(path, root), name))
    for folder in mine:
        print("%s -> %s" % (folder, ", ".join(sorted(edges.get(folder, ()))) or "nothing"))
    circles = print_folder_circles("top", tree.folders, edges, why)
    return any(set(part) & set(mine) for part in circles)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--top", action="store_true",
                        help="the graph of the checkout's top folders")
    parser.add_argument("folders", nargs="*")
    args = parser.parse_args()
    named = [os.path.normpath(f) for f in args.folders]
    if args.top:
        bad = check_top(args.root, named)
    elif not named:
        parser.error("name at least one folder, or give --top")
    else:
        bad = check_folders(args.root, named)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
