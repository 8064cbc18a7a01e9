#!/usr/bin/env python3
"""The include layers of reader/app/bookview: the parts' headers and sources reach each other
and the view only through the narrow interfaces, no header include goes round in a circle, and
of the main window only the layout ids are included. Prints what breaks a rule; exit 1 then."""
import os
import re
import sys

# The checkout's root: the argument, else the folder above this script's.
ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
VIEW = os.path.join(ROOT, 'reader', 'app', 'bookview')
HEADERS = os.path.join(VIEW, 'include', 'app')
PARTS = ['BookViewAids', 'BookViewFullScreen', 'BookViewMenus', 'BookViewRouting']
VIEW_HEADER = 'BookUI'
INCLUDE = re.compile(r'^\s*#\s*include\s+"app/([A-Za-z0-9_]+)\.h"', re.M)


def includes(path):
    with open(path, encoding='utf-8') as f:
        return INCLUDE.findall(f.read())


def main():
    own = {name[:-2] for name in os.listdir(HEADERS) if name.endswith('.h')}
    interfaces = own - set(PARTS) - {VIEW_HEADER}
    mainwnd = {name[:-2] for name in
               os.listdir(os.path.join(ROOT, 'reader', 'app', 'mainwnd', 'include', 'app'))}
    faults = []
    graph = {}
    files = [os.path.join(HEADERS, n + '.h') for n in sorted(own)]
    for sub in ('src', 'tests'):
        folder = os.path.join(VIEW, sub)
        files += [os.path.join(folder, n) for n in sorted(os.listdir(folder))
                  if n.endswith(('.cpp', '.h'))]
    for path in files:
        name = os.path.splitext(os.path.basename(path))[0]
        header = path.endswith('.h') and os.path.dirname(path) == HEADERS
        rel = os.path.relpath(path, ROOT)
        got = includes(path)
        if header:
            graph[name] = [g for g in got if g in own]
        for inc in got:
            if inc in mainwnd and inc in own:
                faults.append(f'{rel}: app/{inc}.h is in both folders')
            if inc in mainwnd and not inc.endswith('Ids'):
                faults.append(f'{rel}: includes the main window\'s app/{inc}.h')
            if inc not in own or inc == name:
                continue
            if header and name in interfaces:
                faults.append(f'{rel}: an interface includes app/{inc}.h')
            elif (header or '/src/' in path) and name in PARTS and inc not in interfaces:
                faults.append(f'{rel}: a part includes app/{inc}.h')
    # A circle among the headers.
    state = {}

    def visit(node, trail):
        state[node] = 1
        for nxt in graph.get(node, []):
            if state.get(nxt) == 1:
                faults.append('circle: ' + ' -> '.join(trail[trail.index(nxt):] + [nxt]))
            elif nxt not in state:
                visit(nxt, trail + [nxt])
        state[node] = 2

    for node in sorted(graph):
        if node not in state:
            visit(node, [node])
    for fault in faults:
        print(fault)
    print(f'{len(files)} files, {len(PARTS)} parts, {len(interfaces)} interface headers: '
          + (f'{len(faults)} fault' + ('s' if len(faults) > 1 else '') if faults else 'no fault'))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
