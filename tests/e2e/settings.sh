#!/usr/bin/env bash
# The settings, rating and store panels through the runner, headless, on the real game.
# - Settings on a first start: both switches show on; flipping music twice logs
#   "setting:click:music" with state 0, then 1; the privacy, support and store links reach
#   links.log, the support mail with its body escaped for a device name holding blanks, a line
#   break, "&", "#", "%", a quote and non-ASCII text, and decoded by Python's own URL parser to
#   exactly the body the game wrote; every link is http, https or mailto.
# - Closing settings on the level screen lets the player trace at once.
# - The language chooser: Japanese shows Japanese texts and Japanese level 1; English again
#   resumes the English level with the word found before.
# - The rating prompt of level 15: 3 stars open the mail and keep the prompt, the prompt shown
#   again after 2 stars were chosen shows five, 4 stars open the store page, mark the game rated
#   and close; "level15israted" is spent only when the prompt shows.
# - The store opened from the top bar shows the balance and closes through its free-coin offer;
#   its video watched to the end pays 50 once, logs "asset:add:2001" with the new balance and
#   the top bar shows that balance.
#
# Usage: settings.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/runner_env.bash" "$@"
python3 - <<'PY'
import json, os, sqlite3, urllib.parse
from levelend_game import (analytics_events, Game, ScriptFailed, enable_ads, fail, follow_guide, has_node, node_text, play_level_words,
                           seed_prefs, trace_line, wait_for_board, word_paths)

game_path, work, content = os.environ["LP_GAME"], os.environ["LP_WORK"], os.environ["LP_CONTENT"]
Name = "settings"
DeviceName = 'Ana\'s "phone" & #1\nat 100% — Größe 日本'


def check(ok, what):
    if not ok:
        fail(Name, what)


def events(data, name=None):
    rows = analytics_events(data)
    return [row for row in rows if name is None or row["name"] == name]


def links(data):
    path = os.path.join(data, "links.log")
    return open(path, encoding="utf-8").read().splitlines() if os.path.exists(path) else []


def texts(language):
    return json.load(open(os.path.join(content, "languages", language, "texts.json"),
                          encoding="utf-8"))


def press(game, name, wait="0.2"):
    game.send("press " + name)
    game.send("wait " + wait)


def field(event, key):
    return event.get("fields", event).get(key)


English, Japanese = texts("English"), texts("Japanese")

try:
    # --- Settings on the start screen of a first start ---
    data = os.path.join(work, "first")
    game = Game(game_path, data, content, extra_args=("--device-name", DeviceName))
    game.send("wait 2")
    press(game, "SettingButton", "0.8")
    first = game.dump()
    check(has_node(first, "MusicState/MusicOn") and not has_node(first, "MusicState/MusicOff"),
          "music switch not shown on at a first start")
    check(has_node(first, "SoundState/SoundOn") and not has_node(first, "SoundState/SoundOff"),
          "sound switch not shown on at a first start")
    check(node_text(first, "SettingTitle") == English["Setting_Title"], "settings title")
    check(node_text(first, "LoaclLanguesText") == "English", "current language's own name")
    check(len(events(data, "setting:open")) == 1, "setting:open not logged once")
    press(game, "MusicButton")
    off = game.dump()
    press(game, "MusicButton")
    on = game.dump()
    music = events(data, "setting:click:music")
    check([field(e, "state") for e in music] == [0, 1],
          "music clicks logged %s" % [field(e, "state") for e in music])
    check(has_node(off, "MusicState/MusicOff") and off["prefs"].get("velmoramusicstate") == 0,
          "music off not shown or stored")
    check(has_node(on, "MusicState/MusicOn") and on["prefs"].get("velmoramusicstate") == 1,
          "music on not shown or stored")
    press(game, "PrivacyButton")
    press(game, "SupportButton")
    press(game, "SettingRateButton")
    kept = game.dump()
    check(has_node(kept, "SettingPanel/BackImage"), "the panel closed after a link")
    check(kept["prefs"].get("currentisratedgame", 0) == 0, "rating from settings marked rated")
    # --- The store from the start screen: the balance, then out through the free coins ---
    press(game, "SettingCloseButton", "0.3")
    press(game, "HeadPart/StoreButton", "1")
    store = game.dump()
    coins = store["prefs"].get("gamecoinnum", int(node_text(store, "HeadPart/CoinText")))
    check(node_text(store, "Shelf/GoldText") == str(coins), "store balance")
    check(node_text(store, "ShopTitle") == English["Shop_Title"], "store title")
    press(game, "StoreReturnButton", "0.8")
    offer = game.dump()
    check(has_node(offer, "StoreGoldPanel/FreeGoldView"), "leaving the store offers no coins")
    press(game, "GoldCloseButton", "0.3")
    left = game.dump()
    check(not has_node(left, "StorePanel/GoodsParent"), "the store stayed after the offer")
    names = [e["name"] for e in events(data)]
    for name in ("store:open", "store:click:back", "store:click:videoClose"):
        check(name in names, name + " not logged")
    game.finish()

    logged = links(data)
    check(len(logged) == 3, "links.log holds %d links" % len(logged))
    for link in logged:
        check(urllib.parse.urlsplit(link).scheme in ("http", "https", "mailto"),
              "a link that is not http, https or mailto: " + link)
    mail = logged[1]
    parts = urllib.parse.urlsplit(mail)
    check(parts.scheme == "mailto" and "@" in parts.path, "support link: " + mail)
    check(" " not in mail and "\n" not in mail and "&" not in urllib.parse.unquote(
        mail.split("&body=")[0].split("subject=")[1]), "unescaped characters in " + mail)
    query = urllib.parse.parse_qs(parts.query, keep_blank_values=True)
    check(query.get("subject") == ["PLAYER_FEEDBACK"], "mail subject %s" % query.get("subject"))
    body = query["body"][0]
    check(body.startswith("\n\n\n*******\nPlease don't delete the important info below!\n"
                          "Version:  "), "mail body start: %r" % body[:60])
    check("\nPlatform: " in body and "\nPackageName: " in body, "mail body fields")
    check(body.endswith("\n\nSent from my " + DeviceName), "device name did not round-trip: %r"
          % body[-60:])
    check(logged[0].startswith("https://"), "privacy link " + logged[0])
    check("/store/apps/details?id=" in logged[2], "store page link " + logged[2])

    # --- The level screen: closing settings gives tracing back at once; the chooser ---
    data = os.path.join(work, "languages")
    game = Game(game_path, data, content)
    game.send("wait 2")
    press(game, "GameButton", "1")
    play_level_words(game, wait_for_board(game))
    # The level end, then English level 2 with one word found.
    for _ in range(30):
        game.send("wait 0.5")
        if has_node(game.dump(), "FinishView/NextButton"):
            game.send("wait 1")
            break
    press(game, "FinishView/NextButton", "1")
    follow_guide(game, wait_for_board(game))
    press(game, "SettingButton", "0.8")
    under = game.dump()
    check(under["isCanLink"] is False and has_node(under, "SettingPanel/BackImage"),
          "settings did not take the board")
    game.send("press SettingCloseButton")
    closed = game.dump()
    check(closed["isCanLink"] is True, "closing settings did not give tracing back at once")
    english2 = closed["level"]
    word, path = word_paths(english2)[0]
    game.send(trace_line(path))
    game.send("wait 1")
    traced = game.dump()
    check(len(traced["level"]["FinalWords"]) == 1, "a word traced after closing settings did not count")
    press(game, "SettingButton", "0.8")
    press(game, "LanguageButton", "0.8")
    chooser = game.dump()
    for i, name in enumerate(["Français", "Deutsch", "日本語"]):
        check(node_text(chooser, "Language%d/LanguageName" % i) is not None, "chooser row %d" % i)
    check(node_text(chooser, "Language2/LanguageName") == "日本語",
          "Japanese row shows %r" % node_text(chooser, "Language2/LanguageName"))
    press(game, "Language2", "2.5")
    japanese = game.dump()
    check(japanese["scene"] == "LoadScene", "choosing Japanese did not reload the start screen")
    check(japanese["prefs"].get("CurrentCountry") == 2, "Japanese not stored")
    check(node_text(japanese, "GameBtnText") == Japanese["Game_Level"] + " 1",
          "start button shows %r" % node_text(japanese, "GameBtnText"))
    # The level in progress is Japanese level 1, untouched.
    check(japanese["level"]["LevelId"] == 1 and not japanese["level"]["FinalWords"],
          "Japanese did not start at its level 1")
    check(all(ord(ch) > 0x3000 for ch in japanese["level"]["WordsInfo"][0]["Word"]),
          "Japanese level 1 holds %r" % japanese["level"]["WordsInfo"][0]["Word"])
    press(game, "SettingButton", "0.8")
    jsettings = game.dump()
    check(node_text(jsettings, "SettingTitle") == Japanese["Setting_Title"] and
          node_text(jsettings, "LoaclLanguesText") == "日本語", "Japanese settings")
    press(game, "LanguageButton", "0.8")
    press(game, "Language4", "2.5")
    back = game.dump()
    check(back["scene"] == "LoadScene" and back["prefs"].get("CurrentCountry") == 4,
          "English not chosen again")
    check(node_text(back, "GameBtnText") == English["Game_Level"] + " 2", "English level number")
    press(game, "GameButton", "1")
    game.send("wait-input 20")
    resumed = game.dump()["level"]
    check(resumed["LevelId"] == 2 and resumed["FinalWords"] == traced["level"]["FinalWords"],
          "English did not resume where it was")
    check(resumed["WordsInfo"] == traced["level"]["WordsInfo"], "English layout changed")
    game.finish()

    # --- The rating prompt of level 15 ---
    data = os.path.join(work, "rating")
    seed_prefs(data, {"Englishcurrentgamelevelnum": 15})
    game = Game(game_path, data, content)
    game.send("wait 2")
    press(game, "GameButton", "1")
    for _ in range(20):
        game.send("wait 0.5")
        prompt = game.dump()
        if has_node(prompt, "RatePanel/BackImage"):
            break
    else:
        fail(Name, "no rating prompt on level 15")
    game.send("wait 0.7")
    prompt = game.dump()
    check(prompt["rateStars"] == {"count": 5, "lit": [True] * 5}, "prompt opens with %s" % prompt["rateStars"])
    check(prompt["prefs"].get("level15israted") == 1, "the once-only flag was not spent")
    check(prompt["isCanLink"] is False, "board input on under the prompt")
    check(node_text(prompt, "RatePanel/BackImage/TitleBack/TitleText") == English["Rate_biaoti"],
          "rating title")
    press(game, "StarImages/Star2")
    press(game, "RateButton")
    three = game.dump()
    check(three["rateStars"]["count"] == 3 and three["rateStars"]["lit"] == [True] * 3 + [False] * 2,
          "3 stars shown as %s" % three["rateStars"])
    check(has_node(three, "RatePanel/BackImage"), "3 stars closed the prompt")
    check(links(data)[-1].startswith("mailto:"), "3 stars did not open the mail")
    check("currentisratedgame" not in three["prefs"], "3 stars marked the game rated")
    press(game, "StarImages/Star1")
    press(game, "RateCloseButton", "0.3")
    declined = game.dump()
    check(declined["isCanLink"] is True and "currentisratedgame" not in declined["prefs"],
          "closing the prompt did not give tracing back, or stored a rating")
    game.finish()
    # The prompt shown again (a later visit that owes it one) after 2 stars: five stars; 4 stars
    # rate.
    db = sqlite3.connect(os.path.join(data, "prefs.sqlite3"))
    db.execute("DELETE FROM prefs WHERE key = 'level15israted'")
    db.commit()
    db.close()
    game = Game(game_path, data, content)
    game.send("wait 2")
    press(game, "GameButton", "1")
    for _ in range(20):
        game.send("wait 0.5")
        if has_node(game.dump(), "RatePanel/BackImage"):
            break
    game.send("wait 0.7")
    again = game.dump()
    check(again.get("rateStars") == {"count": 5, "lit": [True] * 5}, "prompt again shows %s"
          % again.get("rateStars"))
    press(game, "StarImages/Star3")
    press(game, "RateButton", "0.3")
    rated = game.dump()
    check(rated["prefs"].get("currentisratedgame") == 1, "4 stars did not mark the game rated")
    check(not has_node(rated, "RatePanel/BackImage") and rated["isCanLink"] is True,
          "4 stars did not close the prompt and give tracing back")
    check("/store/apps/details?id=" in links(data)[-1], "4 stars did not open the store page")
    game.finish()

    # --- The store's free coins watched to the end: paid once, logged, shown ---
    data = os.path.join(work, "storevideo")
    enable_ads(data)
    game = Game(game_path, data, content)
    game.send("wait 1")
    press(game, "HeadPart/StoreButton", "1")
    shop = game.dump()
    before = shop["prefs"].get("gamecoinnum", int(node_text(shop, "HeadPart/CoinText")))
    press(game, "StoreReturnButton", "0.8")
    press(game, "GoldVideoButton", "0.2")
    game.send("ad finish")
    game.send("wait 0.3")
    press(game, "ReceiveButton", "2")
    paid = game.dump()
    game.finish()
    coins = paid["prefs"].get("gamecoinnum")
    gains = events(data, "asset:add:2001")
    check(coins == before + 50, "the store's video paid %s -> %s" % (before, coins))
    check([(field(e, "amount"), field(e, "remain"), field(e, "reason")) for e in gains] ==
          [(50, coins, "store:click:video")], "the store's coin gain events: %s" % gains)
    check(node_text(paid, "HeadPart/CoinText") == str(coins),
          "the top bar shows %r after the store's video" % node_text(paid, "HeadPart/CoinText"))
    check(not has_node(paid, "StorePanel/GoodsParent"), "the store stayed after its video")
except ScriptFailed as error:
    fail(Name, str(error))
print("settings: ok")
PY
