#!/usr/bin/env python3
"""The short form of the screen, save and start-up benchmarks, for CI.

Runs build/bench/bench_ScreenFrameBench, bench_GuideFrameBench, bench_ThemeFrameBench,
bench_BoosterFrameBench and bench_FrameAllocationBench a few times (the median of the runs
counts, so one slow run on a loaded machine does not fail the build) and fails when an enforced
figure is more than twice its goal, or an allocation count over its bar. Figures whose goal is
not reached yet are printed but not enforced; they are listed in docs/performance.md.

    python3 bench/check_figures.py [build-dir] [--runs N]
"""

import argparse
import json
import os
import statistics
import subprocess
import sys

SCREENS = "bench_ScreenFrameBench"
GUIDE = "bench_GuideFrameBench"
THEMES = "bench_ThemeFrameBench"
BOOSTERS = "bench_BoosterFrameBench"
ALLOCATIONS = "bench_FrameAllocationBench"

# (program, benchmark name, counter, goal in microseconds, enforced); the counter real_time is
# the mean time of an iteration (one frame in ThemeFrameBench).
FIGURES = [
    (SCREENS, "BM_StartScreenDrawn/iterations:1", "p50_us", 2000, True),
    (SCREENS, "BM_LevelTraceDrawn/3/iterations:1", "p50_us", 2000, True),
    (SCREENS, "BM_LevelTraceDrawn/25/iterations:1", "p50_us", 2000, True),
    (SCREENS, "BM_LevelTraceDrawn/376/iterations:1", "p50_us", 2000, True),
    (SCREENS, "BM_LevelEndDrawn/iterations:1", "p50_us", 2000, True),
    (SCREENS, "BM_ThemesPanelDrawn/iterations:1", "p50_us", 2000, True),
    (GUIDE, "BM_GuideStepDrawn/1/iterations:1", "p50_us", 2000, True),
    # The daily gift: its boxes, then the reward view with the turning glow.
    (GUIDE, "BM_DailyRewardDrawn/iterations:1", "p50_us", 2000, True),
    # The level screen with the clouds, the effect with the largest particles.
    (THEMES, "BM_ThemedLevelFrameDrawn/205", "real_time", 2000, True),
    (THEMES, "BM_ThemedLevelFrameUndrawn/205", "real_time", 200, True),
    # A drawn frame of each booster's animation and of the bonus-word panel's opening: frame_us,
    # the mean over the animation's frames (an inverted rate, which the JSON gives in seconds).
    (BOOSTERS, "BM_RefreshAnimationFrame", "frame_us", 2000, True),
    (BOOSTERS, "BM_BrushAnimationFrame", "frame_us", 2000, True),
    (BOOSTERS, "BM_MagicAnimationFrame/iterations:8", "frame_us", 2000, True),
    (BOOSTERS, "BM_ExtraWordPanelOpening/0", "frame_us", 2000, True),
    (BOOSTERS, "BM_ExtraWordPanelOpening/40", "frame_us", 2000, True),
    (SCREENS, "BM_LevelTraceUndrawn/376/iterations:1", "p50_us", 200, True),
    (SCREENS, "BM_StartScreenUndrawn/iterations:1", "p50_us", 200, True),
    (SCREENS, "BM_LevelRecordText/iterations:1", "p50_us", 100, True),
    (SCREENS, "BM_LevelRecordSave/iterations:1", "p99_us", 1000, True),
    # A start to the first drawn start screen, headless.
    (SCREENS, "BM_StartToFirstFrame/iterations:1", "p50_us", 60000, True),
    # A drawn frame's p99 where it is under its goal of 3 ms run after run on a quiet machine.
    (SCREENS, "BM_StartScreenDrawn/iterations:1", "p99_us", 3000, True),
    (SCREENS, "BM_LevelTraceDrawn/3/iterations:1", "p99_us", 3000, True),
    (SCREENS, "BM_LevelTraceDrawn/25/iterations:1", "p99_us", 3000, True),
    (SCREENS, "BM_LevelTraceDrawn/376/iterations:1", "p99_us", 3000, True),
    (SCREENS, "BM_LevelEndDrawn/iterations:1", "p99_us", 3000, True),
    (SCREENS, "BM_ThemesPanelDrawn/iterations:1", "p99_us", 3000, True),
    (GUIDE, "BM_GuideStepDrawn/1/iterations:1", "p99_us", 3000, True),
    (BOOSTERS, "BM_ExtraWordPanelOpening/0", "p99_us", 3000, True),
    # Not reached yet: reported only (docs/performance.md, "Not reached yet").
    (GUIDE, "BM_DailyRewardDrawn/iterations:1", "p99_us", 3000, False),
    (BOOSTERS, "BM_RefreshAnimationFrame", "p99_us", 3000, False),
    (BOOSTERS, "BM_BrushAnimationFrame", "p99_us", 3000, False),
    (BOOSTERS, "BM_MagicAnimationFrame/iterations:8", "p99_us", 3000, False),
    (BOOSTERS, "BM_ExtraWordPanelOpening/40", "p99_us", 3000, False),
]

# Heap allocations in a frame (allocs_p50: the median frame of the benchmark's 300), which do not
# depend on the machine's load: (program, benchmark name, counter, goal, bar, enforced). Goals:
# none in an undrawn frame, under 10 in a drawn one; the bar is twice the goal, and 2 where the
# goal is none.
ALLOCATION_FIGURES = [
    (ALLOCATIONS, "StartScreen/drawn:1/iterations:1", "allocs_p50", 10, 20, True),
    (ALLOCATIONS, "StartScreen/drawn:0/iterations:1", "allocs_p50", 0, 2, True),
    (ALLOCATIONS, "LevelTrace/level:3/drawn:1/iterations:1", "allocs_p50", 10, 20, True),
    (ALLOCATIONS, "LevelTrace/level:3/drawn:0/iterations:1", "allocs_p50", 0, 2, True),
    (ALLOCATIONS, "LevelTrace/level:376/drawn:1/iterations:1", "allocs_p50", 10, 20, True),
    (ALLOCATIONS, "LevelTrace/level:376/drawn:0/iterations:1", "allocs_p50", 0, 2, True),
    (ALLOCATIONS, "LevelEnd/drawn:1/iterations:1", "allocs_p50", 10, 20, True),
    (ALLOCATIONS, "LevelEnd/drawn:0/iterations:1", "allocs_p50", 0, 2, True),
]

# Counters that the JSON report gives in seconds.
SECONDS = {"frame_us"}


def programs():
    return sorted({figure[0] for figure in FIGURES + ALLOCATION_FIGURES})


def run_once(build):
    """One run of every program the figures need: {program: {benchmark name: result}}."""
    results = {}
    for program in programs():
        names = sorted({figure[1].split("/")[0] if program == ALLOCATIONS
                        else figure[1].split("/iterations")[0]
                        for figure in FIGURES + ALLOCATION_FIGURES if figure[0] == program})
        pattern = "^(" + "|".join(names) + ")(/|$)"
        result = subprocess.run(
            [os.path.join(build, "bench", program), "--benchmark_filter=" + pattern,
             "--benchmark_format=json"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=True)
        report = json.loads(result.stdout)
        results[program] = {b["name"]: b for b in report["benchmarks"]}
    return results


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    for program in programs():
        path = os.path.join(args.build, "bench", program)
        if not os.path.exists(path):
            print("check_figures: %s is not built (LETTERPATH_BENCH=OFF?); nothing checked" % path)
            return 0
    runs = [run_once(args.build) for _ in range(args.runs)]
    failed = []
    def median_of(program, name, counter, enforced, scale=1.0):
        values = [run[program][name][counter] * scale for run in runs
                  if name in run[program] and counter in run[program][name]]
        if not values:
            print("%-42s %-6s not measured" % (name, counter))
            if enforced:
                failed.append("%s %s: not measured" % (name, counter))
            return None
        return statistics.median(values)

    for program, name, counter, goal, enforced in FIGURES:
        median = median_of(program, name, counter, enforced, 1e6 if counter in SECONDS else 1.0)
        if median is None:
            continue
        over = median > 2 * goal
        mark = ("FAIL" if over else "ok") if enforced else ("over" if median > goal else "ok") + " (reported)"
        print("%-42s %-6s median %10.1f us  goal %8.0f us  %s" % (name, counter, median, goal, mark))
        if enforced and over:
            failed.append("%s %s: %.1f us, more than twice the goal of %d us" % (name, counter, median, goal))
    for program, name, counter, goal, bar, enforced in ALLOCATION_FIGURES:
        median = median_of(program, name, counter, enforced)
        if median is None:
            continue
        over = median > bar
        reached = median < goal if goal > 0 else median == 0
        mark = ("FAIL" if over else "ok") if enforced else (
            "ok" if reached else "over") + " (reported)"
        print("%-42s %-6s median %10.0f allocations  goal %3d, bar %3d  %s"
              % (name, counter, median, goal, bar, mark))
        if enforced and over:
            failed.append("%s %s: %d allocations, over the bar of %d" % (name, counter, median, bar))
    if failed:
        print("\n".join(["check_figures: figures over their bar:"] + failed), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
