#!/usr/bin/env bash
# A kill at every store write of a booster use leaves all of it or none of it: for Refresh,
# Magic and Brush, each paid in coins on a fresh data folder, the game is killed (before the
# write, or half-way through it, through the fault shim) at each write the press makes, started
# again, and the books must show either the coins untouched and nothing changed, or the price
# paid and the booster's change saved.
# Usage: booster_faults.sh [BUILD_DIR] [SOURCE_DIR]
set -euo pipefail
Build="${1:-build}"
Source="${2:-$(cd "$(dirname "$0")/../.." && pwd)}"
Shim="$Build/tests/libletterpath_faultshim.so"
if [[ ! -x "$Build/letterpath" || ! -f "$Shim" ]]; then
    echo "SKIP: $Build/letterpath or the fault shim is not built" >&2
    exit 77
fi
Work="$(mktemp -d)"
trap 'rm -rf "$Work"' EXIT
export LP_GAME="$Build/letterpath" LP_WORK="$Work" LP_CONTENT="$Source/content" LP_SHIM="$Shim"
export PYTHONPATH="$Source/tests/e2e${PYTHONPATH:+:$PYTHONPATH}"

python3 - <<'PY'
import json, os, subprocess
from levelend_game import Game, ScriptFailed, TutorialSeen, fail, seed_prefs

game_path, work, content, shim = (os.environ[k] for k in ("LP_GAME", "LP_WORK", "LP_CONTENT", "LP_SHIM"))
Name = "booster_faults"
grids = json.load(open(os.path.join(content, "languages", "English", "levels.json"),
                       encoding="utf-8"))["LevelGrids"]
Level = next(n for n in range(10, len(grids) + 1) if len(grids[n - 1]["LevelWords"]) >= 3)
Coins = 1000

# Each booster: its button, its price, and what its change looks like in the saved level.
Boosters = {
    "Refresh": ("RefreshButton", 50, lambda level, before: level["WordsInfo"] == before["RWordsInfo"]),
    "Magic": ("MagicButton", 100, lambda level, before: len(level["MaigicLetters"]) == 1),
    "Brush": ("BurshButton", 200,
              lambda level, before: level["HintWord"] == before["LevelInfo"]["LevelWords"][1].upper()),
}


class Faulted(Game):
    """A run that may die at a fault: it says so instead of reading what it printed."""

    def __init__(self, data, env):
        super().__init__(game_path, data, content, env=env, stderr=subprocess.DEVNULL)

    def fail_run(self, message):
        raise ScriptFailed(message)


def lines(path):
    return sum(1 for _ in open(path)) if os.path.exists(path) else 0


def fresh(tag):
    data = os.path.join(work, tag)
    seed_prefs(data, dict(TutorialSeen, Englishcurrentgamelevelnum=Level, gamecoinnum=Coins,
                          gamedaropshufflenum=0, gamedaropglassnum=0, gamedarophintnum=0))
    return data


def play(data, button, env):
    """Opens the level, presses the button, waits for the board; returns the dump before the
    press, or None when the run died."""
    game = Faulted(data, env)
    try:
        game.send("wait 1")
        game.send("press GameButton")
        game.send("wait-input 15")
        before = game.dump()
        game.send("press " + button)
        game.send("wait-input 5")
        game.dump()
        game.send("quit")
        return before
    except ScriptFailed:
        return None
    finally:
        try:
            game.proc.stdin.close()
        except OSError:
            pass
        if game.proc.wait(timeout=60) is None:
            game.proc.kill()


def books(data):
    game = Game(game_path, data, content)
    game.send("wait 1")
    dump = game.dump()
    game.finish()
    return dump


runs = 0
try:
    for kind, (button, price, changed) in Boosters.items():
        # The reference run: which writes the press makes.
        data = fresh(kind)
        log = os.path.join(work, kind + ".log")
        env = {"LD_PRELOAD": shim, "LP_FAULT_LOG": log}
        game = Game(game_path, data, content, env=env)
        game.send("wait 1")
        game.send("press GameButton")
        game.send("wait-input 15")
        before = game.dump()["level"]
        first = lines(log) + 1
        game.send("press " + button)
        game.send("wait-input 5")
        game.dump()
        last = lines(log)
        game.finish()
        if last < first:
            fail(Name, "%s wrote nothing" % kind)
        for mode in ("kill", "torn"):
            for at in range(first, last + 1):
                data = fresh("%s-%s-%d" % (kind, mode, at))
                env = {"LD_PRELOAD": shim, "LP_FAULT_AT": str(at), "LP_FAULT_MODE": mode}
                play(data, button, env)
                after = books(data)
                coins = after["prefs"].get("gamecoinnum")
                level = after["level"]
                runs += 1
                if coins == Coins and not changed(level, before):
                    continue
                if coins == Coins - price and changed(level, before):
                    continue
                fail(Name, "%s, %s at write %d: %s coins, change saved: %s" %
                     (kind, mode, at, coins, changed(level, before)))
except ScriptFailed as error:
    fail(Name, str(error))
print("booster_faults: ok (%d runs)" % runs)
PY
