#!/usr/bin/env python3
"""Kill and full-disk runs of the game's first levels, through the fault shim (faultshim.c).

A reference run counts the store's writes while a scripted player plays the first levels from a
fresh data folder. Then, for each chosen write, a fresh run plays the same way with a fault at
that write, the game is started again, and the books are checked against what was saved:

  kill / torn  the game dies at the write (before it, or half-way through it)
  full         the disk is full from that write on (ENOSPC); the game must play on, show its
               "cannot save" tip, and a restart must show the old state or the new one
  efbig        the same with the file-size limit (SIGXFSZ, then EFBIG)

After each restart: the level number and the level in progress name the same level (no mix),
no level is skipped or lost, brilliance and coins are those of the finished levels (no double
count, no unpaid gift), and no word whose save had finished is lost. Then the player plays on
to the end, and the final books must be exact.

Usage: faultrun.py --game build/letterpath --shim build/tests/libletterpath_faultshim.so
                   --content content [--levels 6] [--every 1] [--modes kill,torn,full]
                   [--level-ends-only] [--retry] [--report FILE]
Exit status 0 when every run was sound, 1 otherwise; a summary line per mode on stdout.
"""
import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bot import Player, level_number, levelend_game  # noqa: E402

StartCoins = 200
GiftCoins = 50
GiftLevels = 5
NoSaveTip = None  # the English text, read from the content


class Died(Exception):
    pass


class Game(levelend_game.Game):
    """One run of the game driven line by line through `--script -`; a run that ends raises
    Died."""

    def __init__(self, args, data_dir, env=None):
        super().__init__(args.game, data_dir, args.content, env=env or {},
                         stderr=subprocess.DEVNULL)

    def fail_run(self, message):
        raise Died()

    def quit(self):
        try:
            self.send("quit")
            self.proc.stdin.close()
        except (Died, OSError):
            pass
        return self.proc.wait(timeout=120)

    def kill(self):
        self.proc.kill()
        self.proc.wait(timeout=60)


def words_of_levels(content):
    with open(os.path.join(content, "languages", "English", "levels.json")) as f:
        grids = json.load(f)["LevelGrids"]
    return [len(g["WordsInfo"]) for g in grids]


class Books:
    def __init__(self):
        self.counts = {"runs": 0, "mixed": 0, "skipped": 0, "lost levels": 0, "double counts": 0,
                       "lost brilliance": 0, "unpaid gifts": 0, "double gifts": 0,
                       "lost words": 0, "no tip": 0, "died": 0, "stuck": 0, "bad end": 0}
        self.problems = []

    def add(self, what, where):
        self.counts[what] += 1
        self.problems.append("%s: %s" % (where, what))


def check_restart(books, where, dump, words, before_level, before_found, lenient_words):
    """The books right after a restart, against what the run before had saved."""
    level = level_number(dump)
    record = dump["level"]
    prefs = dump["prefs"]
    if record is None or record["LevelId"] != level:
        books.add("mixed", where + " (level %s, record %s)" % (level, record and record["LevelId"]))
    if level > before_level + 1:
        books.add("skipped", where)
    if level < before_level:
        books.add("lost levels", where)
    brilliance = prefs.get("Englishbrilliancecount", 0)
    expected = sum(words[:level - 1])
    if brilliance > expected:
        books.add("double counts", where + " (%d, not %d)" % (brilliance, expected))
    elif brilliance < expected:
        books.add("lost brilliance", where + " (%d, not %d)" % (brilliance, expected))
    coins = prefs.get("gamecoinnum", StartCoins)
    gifts = (level - 1) // GiftLevels
    if coins < StartCoins + GiftCoins * gifts:
        books.add("unpaid gifts", where + " (%d coins at level %d)" % (coins, level))
    elif coins > StartCoins + GiftCoins * gifts:
        books.add("double gifts", where + " (%d coins at level %d)" % (coins, level))
    if not lenient_words and level == before_level and record:
        lost = before_found.get(level, set()) - set(record["FinalWords"])
        if lost:
            books.add("lost words", where + " (%s)" % ", ".join(sorted(lost)))


def check_end(books, where, dump, words, levels):
    prefs = dump["prefs"]
    ok = (level_number(dump) == levels + 1 and dump["level"]["LevelId"] == levels + 1 and
          prefs.get("Englishbrilliancecount", 0) == sum(words[:levels]) and
          prefs.get("gamecoinnum", StartCoins) == StartCoins + GiftCoins * (levels // GiftLevels))
    if not ok:
        books.add("bad end", where + " (level %s, brilliance %s, coins %s)" % (
            level_number(dump), prefs.get("Englishbrilliancecount"), prefs.get("gamecoinnum")))


def reference(args, work):
    """Counts the writes of a clean run; returns (write count, [(writes so far, level)])."""
    data = os.path.join(work, "reference")
    log = os.path.join(work, "reference.log")
    steps = []

    def count():
        if not os.path.exists(log):
            return 0
        with open(log) as f:
            return sum(1 for _ in f)

    game = Game(args, data, {"LD_PRELOAD": args.shim, "LP_FAULT_LOG": log})
    player = Player(game, on_dump=lambda d: steps.append((count(), level_number(d))))
    player.play_to(args.levels + 1)
    game.quit()
    return count(), steps


def one_run(args, work, books, mode, at, words, steps, span=None):
    where = "%s at write %d" % (mode, at)
    data = os.path.join(work, "run")
    shutil.rmtree(data, ignore_errors=True)
    env = {"LD_PRELOAD": args.shim, "LP_FAULT_AT": str(at), "LP_FAULT_MODE": mode}
    if span:
        env["LP_FAULT_SPAN"] = str(span)
        where += " for %d writes" % span
    books.counts["runs"] += 1
    game = Game(args, data, env)
    player = Player(game)
    died = False
    before_level, before_found = 1, {}
    try:
        if mode in ("kill", "torn"):
            while True:
                player.play_to(args.levels + 1)
                break  # the fault point was past this run's writes
        else:
            # Play on through the fault: the level whose end it hits, and the next one.
            fault_level = next((level for written, level in steps if written >= at), args.levels)
            player.play_to(min(fault_level + 1, args.levels + 1))
            game.send("wait 3")  # a retry or two
            player.look()
    except Died:
        died = True
    except RuntimeError:
        books.add("stuck", where)
    if mode in ("kill", "torn"):
        before_level, before_found = player.level or 1, player.found
        if not died:
            game.quit()
    else:
        if died:
            books.add("died", where)
        if span is None and not any(t == NoSaveTip for t in player.tips):
            books.add("no tip", where)
        if span is None:
            game.kill()  # the player gives up while the disk is still full
            # Nothing saved before the fault may be lost: the level seen just before it.
            before_level = max([level for written, level in steps if written < at] or [1])
        else:
            # The disk had room again: the retries saved everything up to the last level seen.
            game.quit()
            before_level = player.level or 1

    game = Game(args, data)
    try:
        player = Player(game)
        first = player.look()
        if span and level_number(first) != before_level:
            books.add("lost levels" if level_number(first) < before_level else "skipped", where)
        check_restart(books, where, first, words, before_level, before_found,
                      lenient_words=mode not in ("kill", "torn"))
        check_end(books, where, player.play_to(args.levels + 1), words, args.levels)
        game.quit()
    except Died:
        books.add("died", where + " (after the restart)")
    except RuntimeError:
        books.add("stuck", where + " (after the restart)")
        game.kill()


def main():
    global NoSaveTip
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--shim", required=True)
    parser.add_argument("--content", required=True)
    parser.add_argument("--levels", type=int, default=6)
    parser.add_argument("--every", type=int, default=1, help="fault every Nth write only")
    parser.add_argument("--modes", default="kill,full")
    parser.add_argument("--level-ends-only", action="store_true",
                        help="full/efbig faults only at the writes of level ends")
    parser.add_argument("--retry", action="store_true",
                        help="also a full disk that frees up again, at each level end")
    parser.add_argument("--report", help="write the figures as JSON here")
    args = parser.parse_args()
    with open(os.path.join(args.content, "languages", "English", "texts.json")) as f:
        NoSaveTip = json.load(f).get("Game_NoSave")
    words = words_of_levels(args.content)
    work = tempfile.mkdtemp(prefix="lpfault-")
    try:
        total, steps = reference(args, work)
        # Writes made in the steps where the level number moved: the level ends.
        level_end_writes = []
        for (w0, l0), (w1, l1) in zip(steps, steps[1:]):
            if l1 > l0:
                level_end_writes.extend(range(w0 + 1, w1 + 1))
        report = {"writes": total, "levels": args.levels, "modes": {}}
        sound = True
        for mode in args.modes.split(","):
            books = Books()
            if mode in ("full", "efbig") and args.level_ends_only:
                points = level_end_writes[::args.every]
            else:
                points = list(range(1, total + 1))[::args.every]
            for at in points:
                one_run(args, work, books, mode, at, words, steps)
            if args.retry and mode in ("full", "efbig"):
                ends = [w for (w0, l0), (w, l1) in zip(steps, steps[1:]) if l1 > l0]
                for at in ends[::max(1, args.every)]:
                    one_run(args, work, books, mode, at, words, steps, span=4)
            report["modes"][mode] = books.counts
            print("%s: %s" % (mode, ", ".join("%s %d" % kv for kv in books.counts.items())))
            for line in books.problems[:40]:
                print("  " + line)
            if books.problems:
                sound = False
        print("store writes in levels 1-%d: %d; level-end writes: %d" %
              (args.levels, total, len(level_end_writes)))
        if args.report:
            with open(args.report, "w") as f:
                json.dump(report, f, indent=2)
        return 0 if sound else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
