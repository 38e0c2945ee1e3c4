#!/usr/bin/env python3
"""Builds every language's level list from its human-editable source.

Reads content/languages/<Folder>/levels.txt (one level a line, `Title: WORD WORD ...`, `#` starts
a comment line), lays each level out with `letterpath-grid author` and writes
content/languages/<Folder>/levels.json ({"LevelGrids": [...]}, one level a line).

Every level is checked against the level rules (level_rules.py); a broken rule fails the build,
naming file, line, level and rule.

The seed of level N of a language is derived from the folder name and N (see LevelSeed), so a
rebuild gives byte-identical files. A line may end with `@SEED` to choose another seed for that
level, for example when the designer prefers another layout.

  build-levels.py [--grid PATH] [--content DIR] [--check] [FOLDER...]

--check builds into memory and fails when a committed levels.json differs from the build.
Exit status: 0 on success, 1 when a source line is unusable or a check fails.
"""

import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import zlib
from pathlib import Path

import level_rules

REPO = Path(__file__).resolve().parents[2]


def LevelSeed(folder, level):
    return zlib.crc32(f"{folder}:{level}".encode("utf-8"))


class SourceError(Exception):
    pass


def ReadSource(path):
    """Returns [(line number, title, words, seed or None)]; raises SourceError naming the line."""
    levels = []
    problems = []
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        where = f"{path}:{number}"
        title, colon, rest = line.partition(":")
        title = title.strip()
        if not colon or not title:
            problems.append(f"{where}: expected 'Title: WORD WORD ...'")
            continue
        words = rest.split()
        seed = None
        if words and words[-1].startswith("@"):
            try:
                seed = int(words.pop()[1:])
            except ValueError:
                problems.append(f"{where}: the seed after '@' must be a number")
                continue
        if not words:
            problems.append(f"{where}: level '{title}' has no words")
            continue
        levels.append((number, title, words, seed))
    if problems:
        raise SourceError("\n".join(problems))
    return levels


def AuthorLevel(grid, folder, level_id, title, words, seed):
    result = subprocess.run([str(grid), "author", "--seed", str(seed), *words],
                            capture_output=True, text=True, encoding="utf-8")
    if result.returncode != 0:
        raise SourceError(f"{folder} level {level_id} '{title}': {result.stderr.strip()}")
    if result.stderr.strip():
        print(f"{folder} level {level_id}: {result.stderr.strip()}", file=sys.stderr)
    layout = json.loads(result.stdout)
    # Keep the record's member order; only the authored fields change.
    layout["LevelId"] = level_id
    layout["ExcelId"] = level_id
    layout["LevelTitle"] = title
    layout["LevelReward"] = 0
    return layout


def CheckRules(folder, source, levels):
    """Raises SourceError listing every broken level rule."""
    problems = level_rules.Check(folder, source, [(n, t, w) for n, t, w, _ in levels])
    if problems:
        raise SourceError("\n".join(text for _, text in problems))


def BuildLanguage(grid, folder_path, pool):
    folder = folder_path.name
    source = folder_path / "levels.txt"
    levels = ReadSource(source)
    CheckRules(folder, source, levels)
    jobs = []
    for index, (number, title, words, seed) in enumerate(levels, start=1):
        chosen = seed if seed is not None else LevelSeed(folder, index)
        jobs.append(pool.submit(AuthorLevel, grid, folder, index, title, words, chosen))
    built = [job.result() for job in jobs]
    text = '{"LevelGrids":[\n' + ",\n".join(
        json.dumps(level, ensure_ascii=False, separators=(",", ":")) for level in built) + "\n]}\n"
    return text, built


def Curve(built):
    """Rows of (first level, last level, words, letters range, boards) over runs of equal word
    counts."""
    rows = []
    for level in built:
        words = len(level["LevelWords"])
        letters = len(level["LettersInfo"])
        board = f'{level["GridSizeX"]}x{level["GridSizeY"]}'
        if rows and rows[-1][2] == words:
            row = rows[-1]
            row[1] = level["LevelId"]
            row[3] = (min(row[3][0], letters), max(row[3][1], letters))
            row[4].add(board)
        else:
            rows.append([level["LevelId"], level["LevelId"], words, (letters, letters), {board}])
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--grid", default=os.environ.get("LETTERPATH_GRID", ""),
                        help="letterpath-grid program (default: build/letterpath-grid)")
    parser.add_argument("--content", default=str(REPO / "content"))
    parser.add_argument("--check", action="store_true",
                        help="compare with the committed levels.json instead of writing")
    parser.add_argument("folders", nargs="*")
    args = parser.parse_args()

    grid = Path(args.grid) if args.grid else REPO / "build" / "letterpath-grid"
    if not grid.is_file():
        print(f"build-levels: {grid} not found; build letterpath-grid first or pass --grid",
              file=sys.stderr)
        return 1
    languages = Path(args.content) / "languages"
    folders = [languages / name for name in args.folders] if args.folders else sorted(
        p for p in languages.iterdir() if (p / "levels.txt").is_file())

    failed = False
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for folder_path in folders:
            print(f"{folder_path.name}: reading {folder_path / 'levels.txt'}", flush=True)
            try:
                text, built = BuildLanguage(grid, folder_path, pool)
            except (SourceError, OSError) as error:
                print(error, file=sys.stderr)
                failed = True
                continue
            target = folder_path / "levels.json"
            if args.check:
                committed = target.read_text(encoding="utf-8") if target.is_file() else ""
                if committed != text:
                    print(f"{target}: differs from a fresh build of levels.txt", file=sys.stderr)
                    failed = True
            else:
                target.write_text(text, encoding="utf-8")
            print(f"{folder_path.name}: {len(built)} levels")
            for first, last, words, (low, high), boards in Curve(built):
                span = f"{first}-{last}" if first != last else f"{first}"
                letters = f"{low}-{high}" if low != high else f"{low}"
                print(f"  levels {span}: {words} words, {letters} letters, boards "
                      f"{' '.join(sorted(boards, key=lambda b: tuple(map(int, b.split('x')))))}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
