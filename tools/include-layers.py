#!/usr/bin/env python3
"""The include graph of reader folders, from their #include lines.

Usage: include-layers.py [--root DIR] [--between-only] FOLDER...
       (e.g. reader/app/mainwnd; --between-only reader/app/book reader/app/navigation)

Inside each named folder, a component is a header with the sources that implement it: a .cpp
belongs to the header of its own name, else to the longest header name it starts with, else to
the first header of its folder it includes. The script prints the components in layers (a
component stands above everything it includes) and every include circle among them, then every
circle among the folders of the named folders' parent (a folder includes another when one of
its files includes a header of the other). Tests are left out. Exit status 1 when any named
folder has a circle, inside it or with another folder.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def sources(folder):
    """The folder's headers and sources outside its tests: (path, kind) with kind h or cpp."""
    found = []
    for sub in ("include", "src"):
        top = os.path.join(folder, sub)
        for dirpath, _, names in os.walk(top):
            for name in sorted(names):
                if name.endswith((".h", ".cpp")):
                    found.append(os.path.normpath(os.path.join(dirpath, name)))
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


class Tree:
    """Every folder of the parent: which folder and file each include name resolves to."""

    def __init__(self, parent):
        self.parent = os.path.normpath(parent)
        self.folders = sorted(
            d for d in os.listdir(parent) if os.path.isdir(os.path.join(parent, d, "src"))
            or os.path.isdir(os.path.join(parent, d, "include")))
        self.public = {}  # "app/X.h" -> (folder, path)
        for folder in self.folders:
            inc = os.path.join(parent, folder, "include")
            for dirpath, _, names in os.walk(inc):
                for name in names:
                    if name.endswith(".h"):
                        path = os.path.normpath(os.path.join(dirpath, name))
                        self.public.setdefault(os.path.relpath(path, inc), (folder, path))

    def resolve(self, name, including):
        local = os.path.join(os.path.dirname(including), name)
        if os.path.exists(local):
            folder = os.path.relpath(local, self.parent).split(os.sep)[0]
            return folder, os.path.normpath(local)
        return self.public.get(name)


def components(tree, folder):
    """The folder's components: name -> files, and file -> component."""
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


def folder_graph(tree):
    edges = {}
    for folder in tree.folders:
        for path in sources(os.path.join(tree.parent, folder)):
            for name in includes(path):
                hit = tree.resolve(name, path)
                if hit and hit[0] != folder:
                    edges.setdefault(folder, set()).add(hit[0])
    return edges


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--between-only", action="store_true",
                        help="check only that the named folders do not include each other both ways")
    parser.add_argument("folders", nargs="+")
    args = parser.parse_args()
    named = [os.path.normpath(f) for f in args.folders]
    parents = {os.path.dirname(f) for f in named}
    bad = False
    for parent in sorted(parents):
        tree = Tree(os.path.join(args.root, parent))
        mine = [os.path.basename(f) for f in named if os.path.dirname(f) == parent]
        for folder in mine:
            if folder_report(tree, folder) and not args.between_only:
                bad = True
        edges = folder_graph(tree)
        for part in strongly_connected(set(tree.folders), edges):
            if len(part) < 2:
                continue
            touched = [f for f in part if f in mine]
            print("%s folders in one circle: %s%s" % (
                parent, ", ".join(part),
                "" if not touched else "  (named: %s)" % ", ".join(touched)))
            # The circle's two-way pairs; one between two named folders is a failure.
            for a in touched:
                for b in part:
                    if a < b or b not in touched:
                        if b != a and b in edges.get(a, ()) and a in edges.get(b, ()):
                            print("  %s <-> %s" % (a, b))
                            if b in touched:
                                bad = True
        for folder in mine:
            inside = [b for b in sorted(edges.get(folder, ())) if folder in edges.get(b, ())]
            if not inside:
                print("%s/%s: no folder includes it back" % (parent, folder))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
