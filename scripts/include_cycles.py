#!/usr/bin/env python3
"""Checks that the layers of the engine and the front end's rooms include one
another in one direction only.

Every #include "folder/..." line of the sources and headers the deliverables
are built from gives an edge from the including file's layer to the included
file's layer. A layer is a folder with everything under it. The script prints
the edges between the layers and fails when they form a cycle.

    scripts/include_cycles.py           # the layers that must not form a cycle
    scripts/include_cycles.py --all     # also the player, units, AI and others
    scripts/include_cycles.py --tests   # tests and fixtures too: they may reach
                                        # up, to drive several layers together
"""
import os
import re
import sys

LAYERS = ['pel', 'engine/objects', 'engine/sound', 'engine/view', 'engine/net', 'theatres']
# The front end's rooms, lowest first; each includes only the rooms below it.
FRONTEND = ['frontend/shell', 'frontend/widgets', 'frontend/common', 'frontend/missions', 'frontend/pilots',
            'frontend/setup', 'frontend/flight', 'frontend/movie', 'frontend/screens', 'frontend/lobby',
            'frontend/home', 'frontend/program']
MORE = ['engine/controls', 'engine/loader', 'engine/units', 'engine/player', 'engine/ai', 'devices', 'frontend', 'platform']
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
TEST_CODE = re.compile(r'(_test|_fixture|_test_support|_fuzz|_fuzz_seeds|_doubles)\.(h|cpp)$|/(test_libraries|testplugin|testdata)/')


def layer_of(path, layers):
    best = None
    for layer in layers:
        if path == layer or path.startswith(layer + '/'):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def edges(root, layers, tests):
    found = {}
    for top in sorted({layer.split('/')[0] for layer in layers}):
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if not d.startswith(('.', 'build')))
            for name in sorted(files):
                if not name.endswith(('.h', '.cpp', '.inc')):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root)
                if not tests and TEST_CODE.search(path):
                    continue
                source = layer_of(path, layers)
                if source is None:
                    continue
                with open(os.path.join(root, path), errors='replace') as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = layer_of(m.group(1), layers)
                        if target and target != source:
                            found.setdefault((source, target), path + ' -> ' + m.group(1))
    return found


def cycles(nodes, found):
    """Strongly connected components of more than one layer (Tarjan)."""
    graph = {n: sorted(t for (s, t) in found if s == n) for n in nodes}
    index, low, stack, on_stack, result = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in graph[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                result.append(sorted(component))

    for n in nodes:
        if n not in index:
            visit(n)
    return result


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    layers = LAYERS + FRONTEND + (MORE if '--all' in sys.argv else [])
    found = edges(root, layers, '--tests' in sys.argv)
    for (source, target), example in sorted(found.items()):
        print(f'{source:16} -> {target:16} ({example})')
    bad = cycles(layers, found)
    for component in bad:
        print('cycle between: ' + ', '.join(component))
    if not bad:
        print('no cycle between: ' + ', '.join(layers))
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
