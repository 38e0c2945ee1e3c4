#!/usr/bin/env python3
"""Fails (exit 1) when code under src/, outside src/app/, reaches the engine or the screens'
services through a global instead of its node's tree: Engine::Current(), Engine::CurrentOrNull()
or SceneServices::Current(). Names every place found.

Usage: check_globals.py [SOURCE_DIR]   (default: the repository's src/)
"""
import os
import re
import sys

Global = re.compile(r"\b(Engine::Current(OrNull)?|SceneServices::Current)\s*\(")


def main(argv):
    src = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    src = os.path.normpath(src)
    found = []
    for base, _, files in os.walk(src):
        if os.path.relpath(base, src).split(os.sep)[0] == "app":
            continue
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(base, name)
            with open(path, encoding="utf-8") as text:
                for number, line in enumerate(text, 1):
                    if Global.search(line):
                        found.append("%s:%d: %s" % (os.path.relpath(path, src), number,
                                                    line.strip()))
    for place in found:
        print(place, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
