#!/usr/bin/env python3
"""Kills at random moments: a player plays the first levels through `--script -` while a timer
kills the game with SIGKILL after a random wall-clock delay; the game is started again on the
same data folder and the books are checked against what the last dump before the kill showed
(a dump after a save acknowledges it):

  - the game starts, and no store was set aside as unreadable ("prefs.sqlite3.corrupt-*");
  - the level in progress parses, names the level the level number names, and keeps the layout
    of its level (every word on its cells, one letter a cell, the found words among the level's);
  - every acknowledged found word is still found while the level is the same;
  - the level number never goes back, nor jumps more than one level;
  - coins and boosters never fall below the acknowledged values (less what the player spent
    since) nor rise above them plus what could have been earned since (the fifth-level gifts).

One kill in five is timed from the start of the run, the others from its first dump. When a
player reaches the last level of a run, the data folder starts afresh. Workers run in
parallel on their own folders.

Usage: killrun.py --game build/letterpath --content content [--kills 1000] [--levels 12]
                  [--jobs 4] [--max-delay 3] [--seed 1] [--report FILE]
Exit status 0 when every restart was sound, 1 otherwise.
"""
import argparse
import glob
import json
import multiprocessing
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bot import Player, level_number, levelend_game  # noqa: E402

GiftCoins = 50
GiftLevels = 5
BoosterKeys = ("gamedaropshufflenum", "gamedaropglassnum", "gamedarophintnum")
# The tutorial's booster steps and the booster count each press spends.
BoosterSteps = {"L5Refresh": "gamedaropshufflenum", "L7Magic": "gamedaropglassnum",
                "L10Brush": "gamedarophintnum"}


class Died(Exception):
    pass


class Game(levelend_game.Game):
    def __init__(self, args, data_dir, stderr):
        super().__init__(args.game, data_dir, args.content, env={}, stderr=stderr)

    def fail_run(self, message):
        raise Died()


def layout_problems(record, grid):
    """What in the saved level in progress breaks its level's layout."""
    problems = []
    words = {w["Word"] for w in grid["WordsInfo"]}
    saved = {w["Word"] for w in record["WordsInfo"]}
    if saved != words:
        problems.append("words %s, not %s" % (sorted(saved), sorted(words)))
    letters = {}
    size = (record["GridSizeX"], record["GridSizeY"])
    for word in record["WordsInfo"]:
        if len(word["Letters"]) != len(word["Word"]):
            problems.append("%s: %d cells" % (word["Word"], len(word["Letters"])))
        for letter, cell in zip(word["Word"], word["Letters"]):
            at = (cell["LetterPosX"], cell["LetterPosY"])
            if not (0 <= at[0] < size[0] and 0 <= at[1] < size[1]):
                problems.append("%s: cell %s off the %dx%d grid" % (word["Word"], at, *size))
            if letters.setdefault(at, letter) != letter:
                problems.append("cell %s holds %s and %s" % (at, letters[at], letter))
    stray = set(record["FinalWords"]) - saved
    if stray:
        problems.append("found words not in the level: %s" % sorted(stray))
    return problems


class Acknowledged:
    """What the last dump of a run showed as saved."""

    def __init__(self):
        self.level = 1
        self.found = set()
        self.coins = None
        self.boosters = {}
        self.spent = {}  # booster key -> presses since the dump

    def take(self, dump):
        self.level = level_number(dump)
        record = dump["level"]
        self.found = set(record["FinalWords"]) if record and record["LevelId"] == self.level else set()
        self.coins = dump["prefs"].get("gamecoinnum")
        self.boosters = {k: dump["prefs"][k] for k in BoosterKeys if k in dump["prefs"]}
        self.spent = {}


class Worker:
    def __init__(self, args, index, kills):
        self.args = args
        self.kills = kills
        self.random = random.Random(args.seed * 1000 + index)
        self.work = tempfile.mkdtemp(prefix="lpkill-")
        self.data = os.path.join(self.work, "data")
        with open(os.path.join(args.content, "languages", "English", "levels.json")) as f:
            self.grids = json.load(f)["LevelGrids"]
        self.counts = {"kills": 0, "restarts": 0, "lives": 0, "failed starts": 0,
                       "corrupt stores": 0, "bad records": 0, "lost words": 0,
                       "levels back": 0, "levels skipped": 0, "lost coins": 0,
                       "unearned coins": 0, "lost boosters": 0, "unearned boosters": 0,
                       "stuck": 0, "words acknowledged": 0,
                       "kills at start-up": 0, "kills in play": 0}
        self.problems = []

    def add(self, what, detail):
        self.counts[what] += 1
        if len(self.problems) < 40:
            self.problems.append("kill %d: %s (%s)" % (self.counts["kills"], what, detail))

    def check(self, dump, ack):
        level = level_number(dump)
        record = dump["level"]
        prefs = dump["prefs"]
        if glob.glob(os.path.join(self.data, "prefs.sqlite3.corrupt-*")):
            self.add("corrupt stores", "a store was set aside")
            return False
        if record is None or record["LevelId"] != level:
            self.add("bad records", "level %d, record %s" % (level, record and record["LevelId"]))
            return False
        problems = layout_problems(record, self.grids[level - 1])
        if problems:
            self.add("bad records", "level %d: %s" % (level, "; ".join(problems)))
        if level < ack.level:
            self.add("levels back", "%d after %d" % (level, ack.level))
        elif level > ack.level + 1:
            self.add("levels skipped", "%d after %d" % (level, ack.level))
        elif level == ack.level and not ack.found <= set(record["FinalWords"]):
            self.add("lost words", ", ".join(sorted(ack.found - set(record["FinalWords"]))))
        if ack.coins is not None:
            coins = prefs.get("gamecoinnum")
            gifts = (level - 1) // GiftLevels - (ack.level - 1) // GiftLevels
            if coins is None or coins < ack.coins:
                self.add("lost coins", "%s after %d" % (coins, ack.coins))
            elif coins > ack.coins + GiftCoins * max(gifts, 0):
                self.add("unearned coins", "%d after %d at level %d" % (coins, ack.coins, level))
        for key, saved in ack.boosters.items():
            now = prefs.get(key)
            if now is None or now < saved - ack.spent.get(key, 0):
                self.add("lost boosters", "%s %s after %d" % (key, now, saved))
            elif now > saved:
                self.add("unearned boosters", "%s %d after %d" % (key, now, saved))
        return True

    def run(self):
        ack = Acknowledged()
        killed = False  # the data folder's last run was killed: its next start is checked
        stderr_path = os.path.join(self.work, "stderr")
        while self.counts["kills"] < self.kills:
            with open(stderr_path, "w") as stderr:
                game = Game(self.args, self.data, stderr)
            # One kill in five counts from the start (the store opening, the start screen), the
            # others from the first dump, so that most land in play however slow the start is.
            timer = threading.Timer(self.random.uniform(0.0, self.args.max_delay), game.proc.kill)
            from_start = self.random.random() < 0.2
            if from_start:
                timer.start()
            seen = []  # dumps of this run
            sound = True

            def on_dump(dump):
                nonlocal sound
                if not seen and killed:
                    self.counts["restarts"] += 1
                    sound = self.check(dump, ack)
                    if not sound:
                        raise Died()
                if not seen and not from_start:
                    timer.start()
                seen.append(dump["scene"])
                ack.take(dump)

            player = Player(game, on_dump=on_dump)
            original_send = game.send

            def send(line):
                # A press on a booster the tutorial shows spends one.
                for guide, key in BoosterSteps.items():
                    if line == "press " + levelend_game.GuideButtons[guide]:
                        ack.spent[key] = ack.spent.get(key, 0) + 1
                original_send(line)

            game.send = send
            finished = False
            try:
                player.play_to(self.args.levels + 1, max_steps=60 * self.args.levels + 100)
                finished = True
            except Died:
                pass
            except RuntimeError as error:
                self.add("stuck", str(error))
                sound = False
            if timer.is_alive():
                timer.cancel()
            if game.proc.poll() is None:
                game.proc.kill()
            game.proc.wait(timeout=60)
            was_killed = game.proc.returncode == -9 and not finished and sound
            if not was_killed and not finished and sound:
                with open(stderr_path) as f:
                    self.add("failed starts", "exit %s: %s" % (game.proc.returncode,
                                                               f.read().strip()[-300:]))
            if not was_killed:
                # The last level reached, or a fault found: the next run starts afresh.
                shutil.rmtree(self.data, ignore_errors=True)
                ack = Acknowledged()
                killed = False
                self.counts["lives"] += 1
                continue
            killed = True
            self.counts["kills"] += 1
            self.counts["kills at start-up" if not seen else "kills in play"] += 1
            self.counts["words acknowledged"] += len(ack.found)
        shutil.rmtree(self.work, ignore_errors=True)
        return self.counts, self.problems


def run_worker(job):
    args, index, kills = job
    return Worker(args, index, kills).run()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--content", required=True)
    parser.add_argument("--kills", type=int, default=1000)
    parser.add_argument("--levels", type=int, default=12)
    parser.add_argument("--jobs", type=int, default=1)
    parser.add_argument("--max-delay", type=float, default=3.0,
                        help="longest wall-clock time between a start and its kill")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--report", help="write the figures as JSON here")
    args = parser.parse_args()
    started = time.time()
    jobs = [(args, i, args.kills // args.jobs + (1 if i < args.kills % args.jobs else 0))
            for i in range(args.jobs)]
    if args.jobs == 1:
        results = [run_worker(jobs[0])]
    else:
        with multiprocessing.Pool(args.jobs) as pool:
            results = pool.map(run_worker, jobs)
    totals = {}
    problems = []
    for counts, found in results:
        for key, value in counts.items():
            totals[key] = totals.get(key, 0) + value
        problems.extend(found)
    totals["seconds"] = round(time.time() - started)
    print(", ".join("%s %d" % kv for kv in totals.items()))
    for line in problems[:40]:
        print("  " + line)
    if args.report:
        with open(args.report, "w") as f:
            json.dump(totals, f, indent=2)
    bad = sum(totals[k] for k in ("failed starts", "corrupt stores", "bad records", "lost words",
                                  "levels back", "levels skipped", "lost coins", "unearned coins",
                                  "lost boosters", "unearned boosters", "stuck"))
    return 0 if bad == 0 and totals["restarts"] > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
