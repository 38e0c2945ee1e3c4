#!/usr/bin/env bash
# The ad placements through the runner, headless: a run on level 14 shows no banner and its
# level end no interstitial; the level end of 15 (the current level is then 16) asks for one;
# the level end of 16 within the minute after it asks for none; a run started on level 16
# displays the banner.
# Usage: ad_placements.sh [BUILD_DIR] [SOURCE_DIR]
set -euo pipefail
source "$(dirname "$0")/runner_env.bash" "$@"

python3 - <<'PY'
import os
from levelend_game import (Game, ScriptFailed, TutorialSeen, ads_log, enable_ads, fail, has_node,
                           play_level_words, seed_prefs, wait_for_board)

game_path, work, content = os.environ["LP_GAME"], os.environ["LP_WORK"], os.environ["LP_CONTENT"]
Name = "ad_placements"


def interstitials(data):
    return [line for line in ads_log(data) if line.startswith("interstitial show")]


def leave_level_end(game, level):
    """The way on from the level end, once it shows: Next, or the gift panel's no-video button."""
    button = "GiftView/VideoPart/NoVideoText" if level % 5 == 0 else "NextButton"
    for _ in range(60):
        game.send("wait 0.5")
        if has_node(game.dump(), button):
            game.send("wait 3")  # its entrance ends before it takes presses
            game.send("press " + button)
            game.send("wait 2")  # the view leaves, then the request and the next level
            return
    raise ScriptFailed("level %d: the level end shows no %s" % (level, button))


def start(tag, level):
    data = os.path.join(work, tag)
    enable_ads(data)
    seed_prefs(data, dict(TutorialSeen, **{"Englishcurrentgamelevelnum": level, "gamecoinnum": 300}))
    game = Game(game_path, data, content)
    game.send("wait 1")
    game.send("press GameButton")
    game.send("wait-input 15")
    return game, data, game.dump()


def check(ok, what):
    if not ok:
        fail(Name, what)


try:
    # Level 14, then 15 and 16 in the same run.
    game, data, first = start("run", 14)
    check(first["ads"]["banner"] is False, "a banner on level 14")
    play_level_words(game, first)
    leave_level_end(game, 14)
    on15 = wait_for_board(game)
    check(on15["level"]["LevelId"] == 15, "level 14 did not lead to 15")
    check(interstitials(data) == [], "an interstitial after level 14: %s" % interstitials(data))

    play_level_words(game, on15)
    leave_level_end(game, 15)
    shown = game.dump()
    check(interstitials(data) == ["interstitial show chaping"],
          "the level end of 15 showed %s" % interstitials(data))
    check(shown["ads"]["showing"] == "Interstitial: chaping", "no interstitial on screen")
    shownAt = shown["gameTime"]
    game.send("ad close")
    on16 = wait_for_board(game)
    check(on16["level"]["LevelId"] == 16, "level 15 did not lead to 16")
    check(on16["ads"]["banner"] is False, "a banner in a run started below level 16")

    play_level_words(game, on16)
    leave_level_end(game, 16)
    on17 = wait_for_board(game)
    game.finish()
    check(on17["level"]["LevelId"] == 17, "level 16 did not lead to 17")
    check(on17["gameTime"] - shownAt < 60, "level 16 took %.1f s" % (on17["gameTime"] - shownAt))
    check(len(interstitials(data)) == 1, "an interstitial within the minute: %s" % interstitials(data))

    # A run started on level 16: the banner loads and displays itself.
    game, data, first = start("sixteen", 16)
    game.finish()
    check(first["ads"]["banner"] is True, "no banner in a run started on level 16")
    check("banner load bottom banner" in ads_log(data), "the banner was not asked for")
except ScriptFailed as error:
    fail(Name, str(error))
print("ad_placements: ok")
PY
