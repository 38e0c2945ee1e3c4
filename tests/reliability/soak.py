#!/usr/bin/env python3
"""A soak: the player plays every level of every language, one run of the game per language
from a fresh data folder, and the figures are gathered as it goes:

  errors        sanitizer reports and error lines on standard error, and the exit status
  frame times   every stretch of play between two looks of the player (its traces, waits and
                presses) is timed from outside: its wall-clock time, less that of a dump (measured
                once a level), over the frames it ran (the game time it advanced, 60 a second);
                the headless backend draws a frame only when it differs from the last one
  memory        the game's resident size after each level; the growth is the last figure less
                the one after the warm-up levels

With a sanitizer build the resident size includes the sanitizer's quarantine of freed memory,
so memory growth is best read from a plain build.

Usage: soak.py --game build-sanitize/letterpath --content content [--languages A,B]
               [--levels N] [--warm-up 10] [--jobs 4] [--report FILE]
Exit status 0 when every language was played to its end with no error, 1 otherwise.
"""
import argparse
import json
import multiprocessing
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bot import Player, level_number, levelend_game  # noqa: E402

SanitizerOptions = {
    "ASAN_OPTIONS": "detect_leaks=1:abort_on_error=1:halt_on_error=1",
    "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
}
ErrorLine = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|"
                       r"\[letterpath error\]")


class Game(levelend_game.Game):
    """Times the play between dumps: `stretches` gets (seconds, frames) for each."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.stretches = []
        self.dump_seconds = 0.0
        self.last = None  # (wall clock, game time) at the last dump

    def fail_run(self, message):
        raise levelend_game.ScriptFailed(message)

    def dump(self):
        dump = super().dump()
        now = time.perf_counter()
        if self.last is not None:
            frames = round((dump["gameTime"] - self.last[1]) * 60)
            if frames > 0:
                self.stretches.append((max(0.0, now - self.last[0] - self.dump_seconds), frames))
        self.last = (now, dump["gameTime"])
        return dump

    def measure_dump(self):
        started = time.perf_counter()
        super().dump()
        self.dump_seconds = time.perf_counter() - started
        self.last = (time.perf_counter(), self.last[1]) if self.last else None


def languages(content):
    with open(os.path.join(content, "languages", "languages.json")) as f:
        countries = json.load(f)["Countries"]
    return [(c["Folder"], c["EnglishName"]) for c in countries]


def level_count(content, folder):
    with open(os.path.join(content, "languages", folder, "levels.json")) as f:
        return len(json.load(f)["LevelGrids"])


def resident_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def soak_language(job):
    args, folder, device = job
    levels = min(args.levels or 10 ** 9, level_count(args.content, folder))
    work = tempfile.mkdtemp(prefix="lpsoak-")
    err_path = os.path.join(work, "stderr")
    result = {"language": folder, "levels": levels, "played": 0, "frames_ms": [], "rss_kb": [],
              "errors": [], "exit": None, "seconds": 0}
    started = time.time()
    with open(err_path, "w") as err:
        game = Game(args.game, os.path.join(work, "data"), args.content, env=SanitizerOptions,
                    stderr=err, language=folder, device=device)
    player = Player(game, language=folder)
    finished_key = folder + "finishedlevelnum"
    try:
        for target in range(2, levels + 2):
            for _ in range(2000):
                dump = player.look()
                if target > levels and dump["prefs"].get(finished_key, 0) >= levels:
                    break
                if level_number(dump, folder) >= target and dump["isCanLink"]:
                    break
                player.step(dump, target)
            else:
                raise levelend_game.ScriptFailed("level %d does not end" % (target - 1))
            result["played"] = target - 1
            result["rss_kb"].append(resident_kb(game.proc.pid))
            game.measure_dump()
        game.send("quit")
        game.proc.stdin.close()
    except (levelend_game.ScriptFailed, BrokenPipeError, OSError) as error:
        result["errors"].append("after level %d: %s" % (result["played"], str(error)[:300]))
    try:
        result["exit"] = game.proc.wait(timeout=300)
    except subprocess.TimeoutExpired:
        game.proc.kill()
        result["exit"] = game.proc.wait()
    result["frames_ms"] = [seconds * 1000.0 / frames for seconds, frames in game.stretches]
    result["frame_weights"] = [frames for _, frames in game.stretches]
    with open(err_path, errors="replace") as f:
        result["errors"].extend(line.strip() for line in f if ErrorLine.search(line))
    if result["exit"] != 0:
        result["errors"].append("exit status %s" % result["exit"])
    result["seconds"] = round(time.time() - started)
    shutil.rmtree(work, ignore_errors=True)
    return result


def percentile(samples, p):
    """The p-th percentile of (value, weight) samples, each weight counting as that many."""
    ordered = sorted(samples)
    total = sum(w for _, w in ordered)
    seen = 0
    for value, weight in ordered:
        seen += weight
        if seen >= p * total:
            return value
    return ordered[-1][0] if ordered else 0.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--content", required=True)
    parser.add_argument("--languages", help="folders, comma-separated (default: all)")
    parser.add_argument("--levels", type=int, help="levels per language (default: all)")
    parser.add_argument("--warm-up", type=int, default=10)
    parser.add_argument("--jobs", type=int, default=1)
    parser.add_argument("--report", help="write the figures as JSON here")
    args = parser.parse_args()
    chosen = languages(args.content)
    if args.languages:
        wanted = args.languages.split(",")
        chosen = [c for c in chosen if c[0] in wanted]
    # The longest first, so that the parallel runs end together.
    jobs = sorted(((args, f, d) for f, d in chosen),
                  key=lambda j: -level_count(args.content, j[1]))
    with multiprocessing.Pool(args.jobs) as pool:
        results = pool.map(soak_language, jobs, chunksize=1)
    frames = [s for r in results for s in zip(r["frames_ms"], r["frame_weights"])]
    sound = True
    summary = {"languages": {}, "frames": sum(w for _, w in frames)}
    for r in results:
        rss = r["rss_kb"]
        warm = min(args.warm_up, len(rss)) - 1
        growth = (rss[-1] - rss[warm]) if len(rss) > warm + 1 and warm >= 0 else 0
        summary["languages"][r["language"]] = {
            "levels": r["played"], "of": r["levels"], "errors": len(r["errors"]),
            "rss_mb": round(rss[-1] / 1024, 1) if rss else 0,
            "growth_after_warm_up_kb": growth, "seconds": r["seconds"]}
        print("%-12s %4d/%d levels, %d errors, %.1f MB resident, %+d kB after level %d, %d s" % (
            r["language"], r["played"], r["levels"], len(r["errors"]), (rss[-1] if rss else 0) /
            1024, growth, warm + 1, r["seconds"]))
        for line in r["errors"][:10]:
            print("    " + line)
        if r["errors"] or r["played"] < r["levels"]:
            sound = False
    summary.update({"p50_ms": percentile(frames, 0.5), "p95_ms": percentile(frames, 0.95),
                    "p99_ms": percentile(frames, 0.99), "max_ms": percentile(frames, 1.0)})
    print("frame time (mean of each stretch of play): p50 %.3f ms, p95 %.3f ms, p99 %.3f ms, "
          "max %.3f ms over %d frames in %d stretches" % (
              summary["p50_ms"], summary["p95_ms"], summary["p99_ms"], summary["max_ms"],
              summary["frames"], len(frames)))
    if args.report:
        with open(args.report, "w") as f:
            json.dump(summary, f, indent=2)
    return 0 if sound else 1


if __name__ == "__main__":
    sys.exit(main())
