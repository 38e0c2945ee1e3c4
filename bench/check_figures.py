#!/usr/bin/env python3
"""The short form of the screen, save and start-up benchmarks, for CI.

Runs build/bench/bench_ScreenFrameBench a few times (the median of the runs counts, so one slow
run on a loaded machine does not fail the build) and fails when an enforced figure is more than
twice its goal. Figures whose goal is not reached yet are printed but not enforced; they are
listed in docs/performance.md.

    python3 bench/check_figures.py [build-dir] [--runs N]
"""

import argparse
import json
import os
import statistics
import subprocess
import sys

# (benchmark name, counter, goal in microseconds, enforced)
FIGURES = [
    ("BM_LevelTraceDrawn/25/iterations:1", "p50_us", 2000, True),
    ("BM_LevelTraceDrawn/376/iterations:1", "p50_us", 2000, True),
    ("BM_LevelTraceUndrawn/376/iterations:1", "p50_us", 200, True),
    ("BM_StartScreenUndrawn/iterations:1", "p50_us", 200, True),
    ("BM_LevelRecordText/iterations:1", "p50_us", 100, True),
    ("BM_LevelRecordSave/iterations:1", "p99_us", 1000, True),
    # Not reached yet, or (a drawn frame's p99) too noisy on a loaded machine: reported only.
    ("BM_LevelTraceDrawn/376/iterations:1", "p99_us", 3000, False),
    ("BM_StartScreenDrawn/iterations:1", "p50_us", 2000, False),
    ("BM_LevelTraceDrawn/3/iterations:1", "p50_us", 2000, False),
    ("BM_ThemesPanelDrawn/iterations:1", "p50_us", 2000, False),
    ("BM_LevelEndDrawn/iterations:1", "p99_us", 3000, False),
    ("BM_StartToFirstFrame/iterations:1", "p50_us", 60000, False),
]


def run_once(program):
    names = sorted({name.split("/iterations")[0] for name, _, _, _ in FIGURES})
    pattern = "^(" + "|".join(names) + ")/"
    result = subprocess.run(
        [program, "--benchmark_filter=" + pattern, "--benchmark_format=json"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=True)
    report = json.loads(result.stdout)
    return {b["name"]: b for b in report["benchmarks"]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    program = os.path.join(args.build, "bench", "bench_ScreenFrameBench")
    if not os.path.exists(program):
        print("check_figures: %s is not built (LETTERPATH_BENCH=OFF?); nothing checked" % program)
        return 0
    runs = [run_once(program) for _ in range(args.runs)]
    failed = []
    for name, counter, goal, enforced in FIGURES:
        values = [run[name][counter] for run in runs if name in run and counter in run[name]]
        if not values:
            print("%-42s %-6s not measured" % (name, counter))
            if enforced:
                failed.append("%s %s: not measured" % (name, counter))
            continue
        median = statistics.median(values)
        over = median > 2 * goal
        mark = ("FAIL" if over else "ok") if enforced else ("over" if median > goal else "ok") + " (reported)"
        print("%-42s %-6s median %10.1f us  goal %8.0f us  %s" % (name, counter, median, goal, mark))
        if enforced and over:
            failed.append("%s %s: %.1f us, more than twice the goal of %d us" % (name, counter, median, goal))
    if failed:
        print("\n".join(["check_figures: figures over their bar:"] + failed), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
