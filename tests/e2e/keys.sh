#!/usr/bin/env bash
# Escape and Enter through the runner's `key` command, headless, on the real game: Back closes
# the panel on top, else leaves the level for the start screen, else (the start screen with
# nothing open) quits; Back while a panel is still opening must not quit; Enter presses the level
# end's Next button.
# Usage: keys.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
Build="${1:-build}"
Source="${2:-$(cd "$(dirname "$0")/../.." && pwd)}"
Game="$Build/letterpath"
Work="$(mktemp -d)"
trap 'rm -rf "$Work"' EXIT
if [[ ! -x "$Game" ]]; then
    echo "SKIP: $Game is not built" >&2
    exit 77
fi

export LP_GAME="$Game" LP_WORK="$Work" LP_SOURCE="$Source"
python3 - <<'PY'
import os, subprocess, sys
sys.path.insert(0, os.path.join(os.environ["LP_SOURCE"], "tests", "e2e"))
from levelend_game import (Game, ScriptFailed, TutorialSeen, fail, has_node, play_level_words,
                           seed_prefs, wait_for_board)

Me = "keys"
game, work = os.environ["LP_GAME"], os.environ["LP_WORK"]
content = os.path.join(os.environ["LP_SOURCE"], "content")
data = os.path.join(work, "data")
# Level 3: no tutorial step holds the board or the bar's buttons.
seed_prefs(data, {**TutorialSeen, "Englishcurrentgamelevelnum": 3})
Settings = "SettingPanel/BackImage"

try:
    g = Game(game, data, content)
    g.send("wait 2")
    # Back while the settings panel is still opening: nothing happens (above all, no quit).
    g.send("press SettingButton")
    g.send("key back")
    g.send("wait 1")
    dump = g.dump()
    if not has_node(dump, Settings):
        fail(Me, "the settings panel did not stay open after Back during its opening")
    # Back on a settled panel closes it; Escape is the same key.
    g.send("key escape")
    g.send("wait 0.5")
    dump = g.dump()
    if has_node(dump, Settings) or dump["scene"] != "LoadScene":
        fail(Me, "Back did not close the settings panel (scene %s)" % dump["scene"])

    # The level screen: Back leaves for the start screen.
    g.send("press GameButton")
    dump = wait_for_board(g)
    if dump["level"]["LevelId"] != 3:
        fail(Me, "expected level 3, got %s" % dump["level"]["LevelId"])
    g.send("key back")
    g.send("wait 1.5")
    dump = g.dump()
    if dump["scene"] != "LoadScene":
        fail(Me, "Back on the level screen did not go to the start screen: %s" % dump["scene"])

    # Enter presses the level end's main button: the next level opens.
    g.send("press GameButton")
    dump = play_level_words(g, wait_for_board(g))
    for _ in range(40):
        g.send("key enter")
        g.send("wait 0.5")
        dump = g.dump()
        if dump["scene"] == "GameScene" and dump["level"] and dump["level"]["LevelId"] == 4 \
                and dump["isCanLink"]:
            break
    else:
        fail(Me, "Enter at the level end did not open level 4: %s %s" % (
            dump["scene"], dump["level"] and dump["level"]["LevelId"]))
    g.finish()

    # The start screen with nothing open: Back quits, so the run ends before the next line.
    g = Game(game, data, content)
    try:
        g.proc.stdin.write("wait 2\nkey back\ndump\n")
        g.proc.stdin.close()
    except BrokenPipeError:
        pass
    code = g.proc.wait(timeout=60)
    rest = g.proc.stdout.read()
    if code != 0 or rest.strip():
        fail(Me, "Back on the start screen did not quit cleanly (exit %d, printed %r)"
             % (code, rest[:200]))
except ScriptFailed as error:
    fail(Me, str(error))
print("keys: ok")
PY
