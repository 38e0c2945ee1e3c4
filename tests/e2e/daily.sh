#!/usr/bin/env bash
# The daily reward through the runner, headless: not on the first start screen after launch; on
# the start screen from level 9 on when coming back from a level; closed without a pick it grants
# nothing and is offered again that day; a box pressed twice grants once, with today's mark in
# the same store write; a watched video (`ad finish`) doubles it, the grant logged twice; the item
# flies and the panel goes; the day taken, it is not offered again until `days 1`; level 9's
# level screen offers it once per device. Screenshots of the choice and reward views and of the
# gift's flight land in LP_SHOTS when it is set.
# Usage: daily.sh [BUILD_DIR] [SOURCE_DIR]
set -euo pipefail
source "$(dirname "$0")/runner_env.bash" "$@"

python3 - <<'PY'
import glob, json, os
from levelend_game import (analytics_events, Game, ScriptFailed, TutorialSeen, enable_ads, fail, has_node,
                           node_text, seed_prefs, wait_for_board)

game_path, work, content = os.environ["LP_GAME"], os.environ["LP_WORK"], os.environ["LP_CONTENT"]
shots = os.environ.get("LP_SHOTS")
Name = "daily"
Panel = "LoginPanel/PanelImage/BackImage/PanelPrt/"
Kinds = {1001: "gamedaropshufflenum", 1002: "gamedaropglassnum", 1003: "gamedarophintnum",
         2001: "gamecoinnum"}
Starting = {1001: 1, 1002: 1, 1003: 1, 2001: 200}  # a new player's goods


def check(ok, what):
    if not ok:
        raise ScriptFailed(what)


def events(data, prefix):
    return [e for e in analytics_events(data) if e["name"].startswith(prefix)]


def offered(dump):
    return has_node(dump, Panel + "ChoosePart")


def start_screen(game):
    """Waits out the start screen's entrance; returns its dump."""
    game.send("wait 1.5")
    return game.dump()


def round_trip(game):
    """From the start screen into the level and back by the level's return button."""
    game.send("press GameButton")
    wait_for_board(game, on_daily=lambda g, d: None)
    game.send("press ReturnButton")
    game.send("wait 1.5")
    return start_screen(game)


def goods(dump, kind):
    return dump["prefs"].get(Kinds[kind], Starting[kind])


try:
    data = os.path.join(work, "start")
    enable_ads(data)
    seed_prefs(data, dict(TutorialSeen, Englishcurrentgamelevelnum=12))
    game = Game(game_path, data, content)
    launch = start_screen(game)
    check(not offered(launch), "the first start screen after launch offered the daily reward")
    check("gameisshowreward" not in launch["prefs"], "the shown flag was spent without a panel")

    # Back from a level: offered. Closed without a pick: nothing granted, today not marked.
    back = round_trip(game)
    check(offered(back), "coming back at level 12 did not offer the daily reward")
    check(back["prefs"].get("gameisshowreward") == 1, "the shown flag was not spent by the panel")
    game.send("wait 0.7")
    if shots:
        game.send("screenshot " + os.path.join(shots, "daily-choice.png"))
    game.send("press " + Panel + "CloseButton")
    game.send("wait 0.3")
    closed = game.dump()
    check(not offered(closed) and not any(k.startswith("today") for k in closed["prefs"]) and
          not events(data, "asset:add:"), "closing without a pick granted or marked the day")

    # Offered again that day; a box pressed twice grants once, marked with the day.
    again = round_trip(game)
    check(offered(again), "not offered again the same day after closing without a pick")
    before = again
    game.send("wait 0.7")
    game.send("press " + Panel + "ChoosePart/Gifts/Gift2")
    game.send("press " + Panel + "ChoosePart/Gifts/Gift2")
    game.send("wait 1")
    picked = game.dump()
    if shots:
        game.send("screenshot " + os.path.join(shots, "daily-reward.png"))
    grants = events(data, "asset:add:")
    check(len(grants) == 1, "a box pressed twice granted %d times" % len(grants))
    fields = grants[0]["fields"]
    kind, amount = fields["assetId"], fields["amount"]
    check(fields["reason"] == "good:add" and goods(picked, kind) == goods(before, kind) + amount
          and fields["remain"] == goods(picked, kind), "the grant: %s" % fields)
    check(any(k.startswith("today") and v == 1 for k, v in picked["prefs"].items()),
          "the pick did not mark today rewarded")
    check(node_text(picked, "GoodsNumText") == "x%d" % amount and
          has_node(picked, Panel + "RewardPart/VideoPart/VideoButton"), "the reward view")

    # Doubled by a watched video: the same grant once more, logged again.
    game.send("press " + Panel + "RewardPart/VideoPart/VideoButton")
    game.send("wait 0.2")
    game.send("ad finish")
    game.send("wait 0.5")
    doubled = game.dump()
    grants = events(data, "asset:add:")
    check(len(grants) == 2 and grants[1]["fields"]["amount"] == amount and
          goods(doubled, kind) == goods(before, kind) + 2 * amount,
          "doubling by video: %s" % [g["fields"] for g in grants])
    check(node_text(doubled, "GoodsNumText") == "x%d" % (2 * amount) and
          has_node(doubled, Panel + "RewardPart/OKPart/OKButton"), "after the video: the collect button")
    game.send("press " + Panel + "RewardPart/OKPart/OKButton")
    game.send("wait 0.35")
    if shots:
        game.send("screenshot " + os.path.join(shots, "daily-flight.png"))
    game.send("wait 0.15")
    flying = game.dump()
    check(has_node(flying, "LoginPanel/DropPart") or kind == 2001, "the item does not fly")
    game.send("wait 4")
    gone = game.dump()
    check(not has_node(gone, "LoginPanel/PanelImage"), "the panel stayed after the flight")
    check(node_text(gone, "HeadPart/CoinText") == str(goods(gone, 2001)),
          "the top bar shows %s, the store %s" % (node_text(gone, "HeadPart/CoinText"),
                                                   goods(gone, 2001)))

    # Taken today: not offered again until the next day.
    taken = round_trip(game)
    check(not offered(taken), "offered again on a day already rewarded")
    game.send("days 1")
    tomorrow = round_trip(game)
    check(offered(tomorrow), "the next day brought no offer")
    game.finish()

    # Level 9's level screen offers it once per device, closed gives board input back; a day
    # already rewarded offers nothing and keeps the flag unspent.
    data = os.path.join(work, "nine")
    seed_prefs(data, dict(TutorialSeen, Englishcurrentgamelevelnum=9))
    game = Game(game_path, data, content)
    game.send("wait 1")
    game.send("press GameButton")
    seen = []
    board = wait_for_board(game, on_daily=lambda g, d: (seen.append(d), g.send("wait 0.7"),
                                                        g.send("press " + Panel + "CloseButton")))
    check(seen and board["isCanLink"], "level 9 did not offer the daily reward")
    game.finish()
    game = Game(game_path, data, content)
    game.send("wait 1")
    game.send("press GameButton")
    seen = []
    wait_for_board(game, on_daily=lambda g, d: seen.append(d))
    game.finish()
    check(not seen, "level 9 offered the daily reward a second time")

    data = os.path.join(work, "ninetaken")
    from datetime import date
    seed_prefs(data, dict(TutorialSeen, Englishcurrentgamelevelnum=9,
                          **{"today%sisreward" % date.today().isoformat(): 1}))
    game = Game(game_path, data, content)
    game.send("wait 1")
    game.send("press GameButton")
    seen = []
    board = wait_for_board(game, on_daily=lambda g, d: seen.append(d))
    game.finish()
    check(not seen and "gameisshowreward" not in board["prefs"],
          "a rewarded day on level 9: offered %s, flag %s" % (bool(seen),
                                                              board["prefs"].get("gameisshowreward")))
except ScriptFailed as error:
    fail(Name, str(error))
print("%s: ok" % Name)
PY
