#!/usr/bin/env bash
# The analytics vocabulary through the runner, headless: a table of the events, each with the
# fields it must carry and the player action (real presses, traces and ad outcomes) that makes
# it, played in a few runs. Each step's new events (social SDK log, values as logged) must hold
# the step's events in order, with those fields.
# Events with no action here: "header:click:back" (neither screen shows the top bar's return
# button) and the cloud sign-in's "login" (its own tests cover it).
# Usage: event_table.sh [BUILD_DIR] [SOURCE_DIR]
set -euo pipefail
source "$(dirname "$0")/runner_env.bash" "$@"

python3 - <<'PY'
import os
from levelend_game import (Game, ScriptFailed, TutorialSeen, analytics_events, enable_ads, fail,
                           find_bonus_word, has_node, play_level_words, seed_prefs, trace_line, wait_for_board,
                           word_paths)

game_path, work, content = os.environ["LP_GAME"], os.environ["LP_WORK"], os.environ["LP_CONTENT"]
Name = "event_table"
Daily = "LoginPanel/PanelImage/BackImage/PanelPrt/"
Any = object()  # a field that must be there, whatever its value


class Run:
    """One launch of the game; step() plays an action and checks the events it logged."""

    def __init__(self, tag, prefs):
        self.data = os.path.join(work, tag)
        enable_ads(self.data)
        seed_prefs(self.data, dict(TutorialSeen, **prefs))
        self.game = Game(game_path, self.data, content)
        self.seen = 0

    def step(self, action, commands, expected, quits=False):
        try:
            for command in commands:
                if callable(command):
                    command(self.game)
                else:
                    self.game.send(command)
            if quits:
                self.game.proc.stdin.close()
                self.game.proc.wait(timeout=60)
            else:
                self.game.dump()  # every command before has run
        except ScriptFailed as error:
            raise ScriptFailed("%s: %s" % (action, error))
        new = analytics_events(self.data)[self.seen:]
        self.seen += len(new)
        at = 0
        for name, fields in expected:
            while at < len(new) and not matches(new[at], name, fields):
                at += 1
            if at == len(new):
                raise ScriptFailed("%s: no %s with %s among %s" % (
                    action, name, fields, [(e["name"], e["fields"]) for e in new]))
            at += 1

    def finish(self):
        self.game.finish()


def matches(event, name, fields):
    """A name ending in ':' stands for every name it begins (the asset events of a gift)."""
    if event["name"] != name and not (name.endswith(":") and event["name"].startswith(name)):
        return False
    got = event["fields"]
    for key, value in fields.items():
        if value is None:
            if key in got:
                return False
        elif key not in got or (value is not Any and got[key] != value):
            return False
    return True


def trace_word(index):
    def run(game):
        dump = wait_for_board(game)
        game.send(trace_line(word_paths(dump["level"])[index][1]))
        game.send("wait 0.5")
    return run


def trace_backwards(index):
    """An unfound word traced from its last letter: no word of the level or the dictionary."""
    def run(game):
        dump = wait_for_board(game)
        found = {w.upper() for w in dump["level"].get("FinalWords") or []}
        unfound = [p for w, p in word_paths(dump["level"]) if w.upper() not in found]
        game.send(trace_line(list(reversed(unfound[index]))))
        game.send("wait 0.5")
    return run


def board(game):
    wait_for_board(game)


def finish_level(game):
    play_level_words(game, wait_for_board(game))
    game.send("wait 9")


def leave_to_start(game):
    game.send("press ReturnButton")
    game.send("wait 1.5")


def round_trip(game):
    game.send("press GameButton")
    wait_for_board(game, on_daily=lambda g, d: None)
    leave_to_start(game)
    game.send("wait 0.7")


L = {"levelId": 11}
Balances = {"2001": 300, "1001": 1, "1002": 1, "1003": 1, "levelId": 11}

try:
    run = Run("level", {"Englishcurrentgamelevelnum": 11, "gamecoinnum": 300})
    run.step("the start screen starts", ["wait 1.5"], [("login:open", L)])
    run.step("the start button", ["press GameButton", board],
             [("login:click:start", L), ("level:open", Balances)])
    run.step("a level word traced", [trace_word(0)], [("level:word:right", L)])
    run.step("a second level word", [trace_word(1)],
             [("level:word:right", L), ("level:word:combo", {"levelId": 11, "comboNum": Any})])
    run.step("a trace that is no word", [trace_backwards(0)], [("level:word:wrong", L)])
    run.step("the extra-word button", ["press ExtraButton", "wait 1", "press ExtraCloseButton",
                                       "wait 0.5"], [("level:click:extra", L)])
    run.step("the free-coin button, closed", ["press VideoButton", "wait 0.8",
                                             "press GoldCloseButton", "wait 0.3"],
             [("level:click:video", L), ("level:click:videoClose", L)])
    run.step("the free-coin video watched", ["press VideoButton", "wait 0.8",
                                            "press GoldVideoButton", "wait 0.2", "ad finish",
                                            "wait 0.3", "press ReceiveButton", "wait 2"],
             [("asset:add:2001", {"assetId": 2001, "amount": 50, "remain": 350,
                                  "reason": "level:click:video"})])
    run.step("Refresh", ["press RefreshButton", "wait-input 5"],
             [("level:click:wind", L), ("asset:cost:1001", {"assetId": 1001, "amount": 1,
                                                           "remain": 0, "reason": "level:click:wind"})])
    run.step("Brush", ["press BurshButton", "wait-input 5"],
             [("level:click:brush", L), ("asset:cost:1003", {"assetId": 1003, "amount": 1,
                                                            "remain": 0, "reason": "level:click:brush"})])
    run.step("Magic, the free one", ["press MagicButton", "wait-input 5"],
             [("level:click:stick", L), ("asset:cost:1002", {"amount": 1, "remain": 0})])
    run.step("Magic bought with coins", ["press MagicButton", "wait-input 5"],
             [("level:click:stick", L),
              ("asset:cost:2001", {"assetId": 2001, "amount": Any, "remain": Any,
                                   "reason": "use:prop:Magic"}),
              ("asset:cost:1002", {"assetId": 1002, "amount": 1, "remain": 0,
                                   "reason": "level:click:stick"})])
    run.step("the coin button, the store's return and its offer closed",
             ["press HeadPart/StoreButton", "wait 1", "press StoreReturnButton", "wait 0.8",
              "press GoldCloseButton", "wait 0.3"],
             [("header:click:store", L), ("store:open", L), ("store:click:back", L),
              ("store:click:videoClose", L)])
    run.step("settings: open, music and sound off, privacy, support, close",
             ["wait-input 5", "press SettingButton", "wait 0.8", "press MusicButton", "wait 0.2",
              "press SoundButton", "wait 0.2", "press PrivacyButton", "wait 0.2",
              "press SupportButton", "wait 0.2", "press SettingCloseButton", "wait 0.3"],
             [("header:click:setting", L), ("setting:open", L),
              ("setting:click:music", {"levelId": 11, "state": 0}),
              ("setting:click:sound", {"levelId": 11, "state": 0}),
              ("setting:click:privacy", L), ("setting:click:contact", L),
              ("setting:click:close", L)])
    run.step("the theme panel opened and closed",
             ["wait-input 5", "press ThemeButton", "wait 0.8", "press SkinCloseButton", "wait 0.3"],
             [("theme:click:open", L), ("theme:click:close", {"levelId": None})])
    run.step("the level finished", [finish_level],
             [("settlement:open", {"2001": Any, "1001": 0, "1002": 0, "1003": 0,
                                   "extraCount": Any, "levelId": 12})])
    run.step("the coin button on the level end",
             ["press HeadPart/StoreButton", "wait 1", "press StoreReturnButton", "wait 0.8",
              "press GoldCloseButton", "wait 0.3"],
             [("settlement:click:store", {"levelId": 12}), ("store:open", {"levelId": 12})])
    run.step("Next", ["wait 1", "press NextButton", "wait 2", board],
             [("settlement:click:next", {"levelId": 12}), ("level:open", {"levelId": 12})])
    run.step("the level screen's return button", [leave_to_start],
             [("level:click:back", {"levelId": 12}), ("login:open", {"levelId": 12})])
    run.step("the daily reward closed", ["wait 0.7", "press " + Daily + "CloseButton", "wait 0.3"],
             [("loginreward:click:close", {"boxId": None, "levelId": None})])
    run.step("a daily gift box chosen",
             [round_trip, "press " + Daily + "ChoosePart/Gifts/Gift2", "wait 1"],
             [("loginreward:click:close", {"boxId": 2, "levelId": None}),
              ("asset:add:", {})])
    run.step("the daily gift doubled by video",
             ["press " + Daily + "RewardPart/VideoPart/VideoButton", "wait 0.2", "ad finish",
              "wait 0.5", "press " + Daily + "RewardPart/OKPart/OKButton", "wait 4.5"],
             [("loginreward:click:video", {"levelId": None}), ("asset:add:", {}),
              ("loginreward:click:ok", {"levelId": None})])
    run.step("the next day's gift collected without a video",
             ["days 1", round_trip, "press " + Daily + "ChoosePart/Gifts/Gift1", "wait 1",
              "press " + Daily + "RewardPart/VideoPart/NoVideoButton", "wait 1.5"],
             [("loginreward:click:close", {"boxId": 1}), ("asset:add:", {}),
              ("loginreward:click:Collecte", {"levelId": None})])
    # The start screen's top bar has the identifier "login".
    run.step("quit from the settings", ["wait 0.5", "press SettingButton", "wait 0.8",
                                        "press QuitButton"],
             [("login:click:setting", {"levelId": 12}), ("setting:open", {"levelId": 12}),
              ("setting:click:quit", {"levelId": 12})], quits=True)

    # No boosters and no coins: the booster is lacking and the store opens.
    run = Run("poor", {"Englishcurrentgamelevelnum": 11, "gamecoinnum": 0,
                       "gamedaropshufflenum": 0, "gamedaropglassnum": 0, "gamedarophintnum": 0})
    run.step("Brush with none and no coins", ["wait 1", "press GameButton", board,
                                              "press BurshButton", "wait 1"],
             [("level:click:brush", L), ("asset:lack:Brush", L), ("store:open", L)])
    run.finish()

    # The gift panel of level 10: paid at once, doubled by video, continued.
    run = Run("gift", {"Englishcurrentgamelevelnum": 10, "gamecoinnum": 300})
    run.step("level 10 finished", ["wait 1", "press GameButton", finish_level],
             [("settlement:open", {"levelId": 11}),
              ("asset:add:2001", {"assetId": 2001, "amount": 50, "reason": "settlement:levelnum5"})])
    run.step("the gift panel's video", ["press GiftView/VideoPart/VideoButton", "wait 0.2",
                                        "ad finish", "wait 0.5"],
             [("settlement:click:video", {"levelId": 11}),
              ("asset:add:2001", {"amount": 50, "reason": "settlement:click:video"})])
    run.step("the gift panel's next", ["press GNextButton", "wait 2"],
             [("settlement:click:giftNext", {"levelId": 11})])
    run.finish()

    # Themes from the start screen: one bought with coins, one by its last video.
    run = Run("themes", {"Englishcurrentgamelevelnum": 12, "gamecoinnum": 200,
                         "skinid203videonum": 2})
    run.step("a coin theme bought", ["wait 1.5", "press ThemeButton", "wait 0.8",
                                     "press EffectRight", "wait 0.1", "press EffectRight",
                                     "wait 0.1", "press EffectRight", "wait 0.1",
                                     "press Skin204", "wait 1.5"],
             [("theme:click:open", {"levelId": 12}),
              ("theme:purchase:success", {"bg": 204})])
    run.step("a video theme's last video", ["press EffectLeft", "wait 0.1", "press Skin203",
                                            "wait 0.2", "ad finish", "wait 1.5"],
             [("theme:purchase:success", {"icon": 203})])
    run.finish()

    # A bonus word that fills the extra-word meter: the first level from 11 whose board lays
    # one out, with the meter one word from full.
    words = set(open(os.path.join(content, "languages", "English", "bonus-words.txt"),
                     encoding="utf-8").read().split())
    for level in range(11, 41):
        run = Run("extra-%d" % level, {"Englishcurrentgamelevelnum": level, "Englishextracount": 3})
        run.step("the level screen", ["wait 1", "press GameButton", board], [])
        dump = run.game.dump()
        level_words = {w["Word"].lower() for w in dump["level"]["WordsInfo"]}
        choice = find_bonus_word(dump["board"], words, level_words)
        if choice is None:
            run.finish()
            continue
        run.step("a bonus word fills the meter", [trace_line(choice[1]), "wait 1"],
                 [("asset:add:2001", {"assetId": 2001, "amount": 25, "remain": Any,
                                      "reason": "level:word:extra"})])
        run.finish()
        break
    else:
        raise ScriptFailed("no level from 11 to 40 lays out a bonus word")
except ScriptFailed as error:
    fail(Name, str(error))
print("event_table: ok")
PY
