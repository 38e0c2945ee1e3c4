#!/usr/bin/env bash
# A scripted player: from a fresh data folder it opens the game and plays the first 20 English
# levels to their end, tracing every word along the cells the level in progress names (in the
# tutorial's order while a step is on, pressing its buttons and using the boosters it shows),
# closing the daily reward on level 9 without a pick, leaving each level end by its Next button
# or the gift panel's refusal, in one run without a script error. The books afterwards: level 21, the brilliance of every word, four gifts of 50 coins.
# Usage: bot_20_levels.sh [BUILD_DIR] [SOURCE_DIR]
set -euo pipefail
source "$(dirname "$0")/runner_env.bash" "$@"

python3 - <<'PY'
import os
from levelend_game import (Game, ScriptFailed, fail, has_node, node_text, play_level_words,
                           wait_for_board)

game_path, work, content = os.environ["LP_GAME"], os.environ["LP_WORK"], os.environ["LP_CONTENT"]
Name = "bot_20_levels"
data = os.path.join(work, "data")
log = []
try:
    game = Game(game_path, data, content, log=log)
    game.send("wait 1")
    game.send("press GameButton")
    words = 0
    start_coins = None
    for level in range(1, 21):
        dump = wait_for_board(game)
        if dump["scene"] != "GameScene" or not dump["level"] or dump["level"]["LevelId"] != level:
            fail(Name, "expected level %d, got %s %s" % (level, dump["scene"],
                                                        dump["level"] and dump["level"]["LevelId"]))
        if start_coins is None:
            # A fresh store holds no balance yet: the top bar shows the starting one.
            start_coins = dump["prefs"].get("gamecoinnum") or int(node_text(dump, "CoinText"))
        words += len(dump["level"]["WordsInfo"])
        play_level_words(game, dump)
        # The end view: the Next button, or on every fifth level the gift panel's refusal.
        button = None
        for _ in range(30):
            game.send("wait 0.5")
            end = game.dump()
            if level % 5 == 0 and has_node(end, "GiftView/VideoPart/NoVideoText"):
                game.send("wait 2.5")  # the refusal text grows in after the video button
                button = "GiftView/VideoPart/NoVideoText"
                break
            if level % 5 != 0 and has_node(end, "FinishView/NextButton"):
                game.send("wait 1")
                button = "FinishView/NextButton"
                break
        if button is None:
            fail(Name, "level %d: no way out of the level end" % level)
        game.send("press " + button)
    game.send("wait-input 20")
    last = game.dump()
    game.finish()
    prefs = last["prefs"]
    if last["level"]["LevelId"] != 21 or prefs.get("Englishcurrentgamelevelnum") != 21:
        fail(Name, "after 20 levels the game is on %s" % last["level"]["LevelId"])
    if prefs.get("Englishbrilliancecount") != words:
        fail(Name, "brilliance %s, expected %d words" % (prefs.get("Englishbrilliancecount"), words))
    if prefs.get("gamecoinnum") != start_coins + 4 * 50:
        fail(Name, "coins %s, expected %d" % (prefs.get("gamecoinnum"), start_coins + 200))
except ScriptFailed as error:
    fail(Name, "%s\nlast commands:\n%s" % (error, "\n".join(log[-8:])))
print("%s: ok (%d words)" % (Name, words))
PY
