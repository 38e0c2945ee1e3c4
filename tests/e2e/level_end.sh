#!/usr/bin/env bash
# The level end through the runner, headless: the gift meter and the Next button after level 7
# (a second press does nothing), the gift panel after level 10 with its video doubling, the
# refusal's interstitial once ads are due (level 20), and the way out after the last level.
# Screenshots go to LP_SHOTS when set.
# Usage: level_end.sh [BUILD_DIR] [SOURCE_DIR]
set -euo pipefail
source "$(dirname "$0")/runner_env.bash" "$@"

python3 - <<'PY'
import glob, json, os, sqlite3
from levelend_game import (analytics_events, Game, ScriptFailed, ads_log, enable_ads, fail, has_node, node_text,
                           play_level_words, seed_prefs, trace_line)

game_path, work, content = os.environ["LP_GAME"], os.environ["LP_WORK"], os.environ["LP_CONTENT"]
shots = os.environ.get("LP_SHOTS", work)
texts = json.load(open(os.path.join(content, "languages", "English", "texts.json"), encoding="utf-8"))
levels = len(json.load(open(os.path.join(content, "languages", "English", "levels.json")))["LevelGrids"])
Name = "level_end"
# Long enough for the collapse, the brilliance, the meter and the Next button or the gift box.
ViewSeconds = "9"

def events(data, name):
    return [e for e in analytics_events(data) if e["name"] == name]

def finish_level(level, tag):
    """A fresh data folder on `level`, the level played to its end view; returns the run."""
    data = os.path.join(work, tag)
    enable_ads(data)
    seed_prefs(data, {"Englishcurrentgamelevelnum": level, "gamecoinnum": 300})
    game = Game(game_path, data, content)
    game.send("wait 1")
    game.send("press GameButton")
    game.send("wait-input 15")
    first = game.dump()
    if first["scene"] != "GameScene" or first["level"]["LevelId"] != level:
        fail(Name, "%s: expected level %d on the level screen" % (tag, level))
    play_level_words(game, first)
    game.send("wait " + ViewSeconds)
    return game, data, first

def coins(dump):
    return dump["prefs"].get("gamecoinnum")

def balance_shown(dump, what):
    """Every balance on screen (the top bar's; the gift panel's own while it shows) is the stored
    one, the gift already in it."""
    shown = [node_text(dump, name) for name in ("HeadPart/CoinText", "GiftGoldText")]
    if shown[0] is None or any(text not in (None, str(coins(dump))) for text in shown):
        fail(Name, "%s: balance shown %s, stored %s" % (what, shown, coins(dump)))

try:
    # Level 7: meter 2 of 5, Next names level 8, one press leaves once.
    game, data, first = finish_level(7, "seven")
    end = game.dump()
    game.send("screenshot " + os.path.join(shots, "level-end-7.png"))
    if node_text(end, "SliderText") != "2/5":
        fail(Name, "level 7: meter label %r, expected 2/5" % node_text(end, "SliderText"))
    if node_text(end, "NextText") != texts["Game_Level"] + " 8":
        fail(Name, "level 7: Next reads %r" % node_text(end, "NextText"))
    if end["prefs"].get("Englishcurrentgamelevelnum") != 8:
        fail(Name, "level 7: the level number was not advanced and saved")
    if coins(end) != coins(first):
        fail(Name, "level 7 paid coins: %s -> %s" % (coins(first), coins(end)))
    game.send("press NextButton")
    game.send("wait 0.1")
    game.send("press NextButton")
    game.send("wait-input 15")
    after = game.dump()
    game.finish()
    if after["scene"] != "GameScene" or after["level"]["LevelId"] != 8:
        fail(Name, "level 7: Next did not open level 8")
    if len(events(data, "settlement:click:next")) != 1:
        fail(Name, "level 7: a second press on Next was taken")
    if len(events(data, "level:open")) != 2:
        fail(Name, "level 7: the level screen opened %d times" % len(events(data, "level:open")))

    # Level 10: the gift panel pays 50 at once, the video 50 more, continuing shows no ad.
    game, data, first = finish_level(10, "ten")
    gift = game.dump()
    game.send("screenshot " + os.path.join(shots, "gift-panel-10.png"))
    if not has_node(gift, "GiftView/VideoPart/VideoButton") or node_text(gift, "SliderText") != "5/5":
        fail(Name, "level 10: no gift panel with its video button")
    if coins(gift) != coins(first) + 50 or node_text(gift, "OpenGift/CoinText") != "x50":
        fail(Name, "level 10: the gift did not pay 50 at once (%s -> %s)" % (coins(first), coins(gift)))
    balance_shown(gift, "level 10 gift")
    game.send("press GiftView/VideoPart/VideoButton")
    game.send("wait 0.2")
    game.send("ad finish")
    game.send("wait 0.5")
    doubled = game.dump()
    game.send("screenshot " + os.path.join(shots, "gift-panel-10-doubled.png"))
    if coins(doubled) != coins(first) + 100 or node_text(doubled, "OpenGift/CoinText") != "x100":
        fail(Name, "level 10: the video did not double the gift")
    balance_shown(doubled, "level 10 doubled gift")
    game.send("press GNextButton")
    game.send("wait 0.1")
    game.send("press GNextButton")
    game.send("wait-input 15")
    after = game.dump()
    game.finish()
    if after["level"]["LevelId"] != 11 or coins(after) != coins(first) + 100:
        fail(Name, "level 10: continuing did not open level 11 with the doubled gift")
    if len(events(data, "settlement:click:giftNext")) != 1:
        fail(Name, "level 10: the continue button was taken twice")
    if any(line.startswith("interstitial show") for line in ads_log(data)):
        fail(Name, "level 10: an interstitial after the watched video")

    # Level 20: refusing the video leaves with the single gift; the interstitial is asked for
    # (ads are due from level 16) before the next level opens.
    game, data, first = finish_level(20, "twenty")
    game.send("press GiftView/VideoPart/NoVideoText")
    game.send("wait 0.1")
    game.send("press GiftView/VideoPart/NoVideoText")
    game.send("wait 2")
    game.dump()  # the commands before have run
    shown = [line for line in ads_log(data) if line.startswith("interstitial show")]
    game.send("ad close")
    game.send("wait-input 15")
    after = game.dump()
    game.finish()
    if shown != ["interstitial show chaping"]:
        fail(Name, "level 20: the refusal showed %s" % shown)
    if after["level"]["LevelId"] != 21 or coins(after) != coins(first) + 50:
        fail(Name, "level 20: the refusal did not open level 21 with 50 coins")
    if len(events(data, "settlement:click:next")) != 1:
        fail(Name, "level 20: the refusal was taken twice")

    # The last level, reached from the one before it (the start screen does not open a finished
    # language): the number stays, the way out is the start screen, with no interstitial even
    # once the cooldown of the one before has run out.
    game, data, first = finish_level(levels - 1, "last")
    game.send("press NextButton")
    game.send("wait 2")
    game.send("ad close")
    game.send("wait-input 15")
    last = game.dump()
    if last["level"]["LevelId"] != levels:
        fail(Name, "the last level did not open after the one before")
    game.send("wait 61")
    before = len(ads_log(data))
    play_level_words(game, last)
    game.send("wait " + ViewSeconds)
    end = game.dump()
    game.send("press " + ("GiftView/VideoPart/NoVideoText" if levels % 5 == 0 else "NextButton"))
    game.send("wait 3")
    after = game.dump()
    game.finish()
    if after["scene"] != "LoadScene":
        fail(Name, "after the last level the way out went to %s" % after["scene"])
    if after["prefs"].get("Englishcurrentgamelevelnum") != levels:
        fail(Name, "the last level's number changed")
    if any(line.startswith("interstitial show") for line in ads_log(data)[before:]):
        fail(Name, "an interstitial after the last level")

    # A game closed during the level end of level 12 with every word found reopens straight
    # into that level end: the board stays closed (no entry step of level 13 on top of it),
    # the return button moves aside as after a traced last word, and Next leads on.
    game, data, first = finish_level(7, "moved")
    moved = [n["x"] for n in game.dump()["nodes"] if n["path"].endswith("/ReturnButton")]
    game.finish()
    data = os.path.join(work, "reopened")
    enable_ads(data)
    seed_prefs(data, {"Englishcurrentgamelevelnum": 12, "gamecoinnum": 300})
    game = Game(game_path, data, content)
    game.send("wait 1")
    game.send("press GameButton")
    game.send("wait-input 15")
    level = game.dump()["level"]
    for word in level["WordsInfo"][:-1]:
        game.send("wait-input 20")
        game.send(trace_line([(l["LetterPosX"], l["LetterPosY"]) for l in word["Letters"]]))
        game.send("wait 0.5")
    game.send("wait 1")
    game.finish()
    db = sqlite3.connect(os.path.join(data, "prefs.sqlite3"))
    key = "Englishgamecurrentlevelworddata"
    record = json.loads(db.execute("SELECT value FROM prefs WHERE key = ?", (key,)).fetchone()[0])
    last = level["WordsInfo"][-1]["Word"]
    if last in record["FinalWords"]:
        fail(Name, "reopened: the level ended before its last word")
    record["FinalWords"].append(last)
    record["LinkColor"].append(0)
    db.execute("UPDATE prefs SET value = ? WHERE key = ?", (json.dumps(record), key))
    db.commit()
    db.close()
    game = Game(game_path, data, content)
    game.send("wait 1")
    game.send("press GameButton")
    game.send("wait " + ViewSeconds)
    end = game.dump()
    back = [n["x"] for n in end["nodes"] if n["path"].endswith("/ReturnButton")]
    if end["isCanLink"] or end["isGuide"]:
        fail(Name, "reopened: board input %s, tutorial %s during the level end"
             % (end["isCanLink"], end["isGuide"]))
    if node_text(end, "SliderText") != "2/5" or back != moved:
        fail(Name, "reopened: meter %r, return button at %s (expected %s)"
             % (node_text(end, "SliderText"), back, moved))
    game.send("press NextButton")
    game.send("wait-input 15")
    after = game.dump()
    game.finish()
    if after["level"]["LevelId"] != 13:
        fail(Name, "reopened: Next did not open level 13")
except ScriptFailed as error:
    fail(Name, str(error))
print("%s: ok" % Name)
PY
