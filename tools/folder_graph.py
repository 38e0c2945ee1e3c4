#!/usr/bin/env python3
"""Prints the dependency graph of the source folders, read from their #include lines, and checks
it against the folder order (docs/folders.md): a folder may include only itself and the folders
before it. Exit status 1 when an include goes against the order, naming the file and line.

Usage: folder_graph.py [SOURCE_DIR]   (default: the repository's src/)
"""
import collections
import os
import re
import sys

# Lowest first; the build links the folders' libraries in this order too (CMakeLists.txt).
Order = ["platform", "data", "grid", "board", "services", "screens", "play", "app"]

Include = re.compile(r'^\s*#\s*include\s*"([a-z]+)/')


def main(argv):
    src = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    src = os.path.normpath(src)
    rank = {folder: i for i, folder in enumerate(Order)}
    arrows = collections.Counter()
    against = []
    for folder in sorted(os.listdir(src)):
        if not os.path.isdir(os.path.join(src, folder)):
            continue
        if folder not in rank:
            against.append("%s/: a folder outside the order %s" % (folder, " -> ".join(Order)))
            continue
        for base, _, files in os.walk(os.path.join(src, folder)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(base, name)
                with open(path, encoding="utf-8") as text:
                    for number, line in enumerate(text, 1):
                        match = Include.match(line)
                        if not match or match.group(1) == folder:
                            continue
                        target = match.group(1)
                        arrows[(folder, target)] += 1
                        if target not in rank or rank[target] > rank[folder]:
                            against.append("%s:%d: %s includes %s/ against the order" %
                                           (os.path.relpath(path, src), number, folder, target))
    print("folder order: " + " -> ".join(Order))
    for (source, target), count in sorted(arrows.items(),
                                          key=lambda a: (rank.get(a[0][0], 99), a[0][1])):
        mark = "" if rank.get(target, 99) < rank[source] else "   <-- against the order"
        print("  %-9s -> %-9s %3d include%s%s" % (source, target, count,
                                                 "" if count == 1 else "s", mark))
    for problem in against:
        print(problem, file=sys.stderr)
    return 1 if against else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
