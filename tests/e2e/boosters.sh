#!/usr/bin/env bash
# The boosters through the runner, headless, each case on a fresh data folder: a new player's
# first Refresh is free and the button then shows its price; short of Refresh and coins the
# store's way in opens and nothing is taken; Magic reveals a five-letter word one letter a press
# and the fifth finishes it and the level; Brush on A, B, C shows B; presses that do nothing cost
# nothing; the return button works during a booster animation, once; a restart brings the Magic
# letters and the hint bar back; the bonus-word panel starts a two-slot word in the fourth slot
# on the next row. Screenshots go to LP_SHOTS when set.
# Usage: boosters.sh [BUILD_DIR] [SOURCE_DIR]
set -euo pipefail
source "$(dirname "$0")/runner_env.bash" "$@"

python3 - <<'PY'
import glob, json, os
from levelend_game import (analytics_events, Game, ScriptFailed, TutorialSeen, enable_ads, fail, has_node, node_text,
                           seed_prefs, trace_line, word_paths)

game_path, work, content = os.environ["LP_GAME"], os.environ["LP_WORK"], os.environ["LP_CONTENT"]
shots = os.environ.get("LP_SHOTS", work)
Name = "boosters"
english = os.path.join(content, "languages", "English")
texts = json.load(open(os.path.join(english, "texts.json"), encoding="utf-8"))
grids = json.load(open(os.path.join(english, "levels.json"), encoding="utf-8"))["LevelGrids"]


def first_level(test, start):
    """The first level number from `start` on whose word list passes `test`."""
    for number in range(start, len(grids) + 1):
        if test(grids[number - 1]["LevelWords"]):
            return number
    fail(Name, "no English level from %d fits this case" % start)


def events(data, name=None):
    return [e["name"] for e in analytics_events(data) if name is None or e["name"] == name]


def fields(data, name):
    return [e.get("fields", {}) for e in analytics_events(data) if e["name"] == name]


def check(ok, what, data=None):
    if not ok:
        fail(Name, what + ("\nevents: " + ", ".join(events(data)) if data else ""))


def open_level(tag, prefs, ads=False):
    data = os.path.join(work, tag)
    if ads:
        enable_ads(data)
    seed_prefs(data, dict(TutorialSeen, **prefs))
    game = Game(game_path, data, content)
    game.send("wait 1")
    game.send("press GameButton")
    game.send("wait-input 15")
    return game, data, game.dump()


def prefs(dump, key, default=None):
    return dump["prefs"].get(key, default)


def cell(dump, x, y):
    return next(c for c in dump["board"]["cells"] if c["x"] == x and c["y"] == y)


def trace_words(game, dump, skip):
    for word, path in word_paths(dump["level"]):
        if word not in skip:
            game.send("wait-input 20")
            game.send(trace_line(path))
            game.send("wait 0.3")
    game.send("wait-input 20")


try:
    ten = first_level(lambda words: len(words) >= 3, 10)

    # A new player: one of each booster, the first Refresh free, then its price.
    game, data, first = open_level("fresh", {"Englishcurrentgamelevelnum": ten})
    check(all(first["boosters"][b]["count"] == "1" and first["boosters"][b]["price"] is None
              for b in ("Refresh", "Magic", "Brush")), "a new player's boosters: %s" % first["boosters"])
    game.send("press RefreshButton")
    game.send("wait 0.6")
    game.send("screenshot " + os.path.join(shots, "booster-refresh.png"))
    game.send("wait-input 5")
    relaid = game.dump()
    check(relaid["boosters"]["Refresh"] == {"shown": True, "count": None, "price": "50", "free": None},
          "after the free Refresh: %s" % relaid["boosters"]["Refresh"])
    check(prefs(relaid, "gamedaropshufflenum") == 0 and prefs(relaid, "gamecoinnum", 200) == 200,
          "the first Refresh was not the free one")
    check(relaid["level"]["WordsInfo"] == first["level"]["RWordsInfo"],
          "Refresh did not show the prepared layout")
    game.send("wait 1")
    check(not any(n["path"].endswith("/RefreshEffect") for n in game.dump()["nodes"]),
          "the Refresh glow stays over the board after the re-layout")

    # Brush on A, B, C all unfound shows B, and its hint bar reads it.
    words = relaid["level"]["LevelInfo"]["LevelWords"]
    game.send("press BurshButton")
    game.send("wait 0.55")
    game.send("screenshot " + os.path.join(shots, "booster-brush.png"))
    game.send("wait-input 5")
    brushed = game.dump()
    check(brushed["hint"] == words[1].upper() and brushed["level"]["HintWord"] == words[1].upper(),
          "Brush on %s showed %r" % (words, brushed["hint"]))
    check(brushed["boosters"]["Brush"]["price"] == "200", "the Brush button does not show its price")

    # Magic: a second press during the flight is ignored; the next one is paid in coins.
    game.send("press MagicButton")
    game.send("press MagicButton")
    game.send("wait 0.3")
    game.send("screenshot " + os.path.join(shots, "booster-magic.png"))
    game.send("wait-input 5")
    game.send("press MagicButton")
    game.send("wait-input 5")
    magic = game.dump()
    check(len(events(data, "level:click:stick")) == 2, "a press during the Magic flight was taken", data)
    check(prefs(magic, "gamecoinnum") == 100 and len(magic["level"]["MaigicLetters"]) == 2,
          "two Magic letters should cost the free one and 100 coins")
    game.finish()

    # A restart brings the hint bar and the Magic letters back.
    game = Game(game_path, data, content)
    game.send("wait 1")
    game.send("press GameButton")
    game.send("wait-input 15")
    again = game.dump()
    target = next(w for w in again["level"]["WordsInfo"] if w["Word"] == words[0])
    revealed = [(l["LetterPosX"], l["LetterPosY"]) for l in target["Letters"][:2]]
    check(again["hint"] == words[1].upper() and not has_node(again, "BurshWordPart/BurshImage"),
          "the hint bar did not come back as it was: %r" % again["hint"])
    check(all(cell(again, x, y)["isMagic"] for x, y in revealed) and
          sum(c["isMagic"] for c in again["board"]["cells"]) == 2, "the Magic letters did not come back")

    # The return button during a booster animation, pressed twice: one leave.
    game.send("press MagicButton")
    game.send("wait 0.2")
    game.send("press ReturnButton")
    game.send("press ReturnButton")
    game.send("wait 3")
    left = game.dump()
    game.finish()
    check(left["scene"] == "LoadScene", "the return button did not leave during the Magic flight")
    check(len(events(data, "level:click:back")) == 1, "the return button was taken twice", data)
    check(len(left["level"]["MaigicLetters"]) == 3 and prefs(left, "gamecoinnum") == 0,
          "the Magic letter paid before leaving was lost")

    # 40 coins and no Refresh: the lack is logged, the store's way in opens, nothing is taken.
    game, data, first = open_level("short", {"Englishcurrentgamelevelnum": ten, "gamecoinnum": 40,
                                             "gamedaropshufflenum": 0})
    game.send("press RefreshButton")
    game.send("wait 1")
    short = game.dump()
    game.finish()
    check(events(data, "asset:lack:Refresh") == ["asset:lack:Refresh"], "no asset:lack:Refresh", data)
    check(has_node(short, "StorePanel/GoodsParent"), "the store's way in did not open")
    check(prefs(short, "gamecoinnum") == 40 and prefs(short, "gamedaropshufflenum") == 0 and
          short["level"]["WordsInfo"] == first["level"]["WordsInfo"], "a failed payment took something")
    check(not events(data, "header:click:store") and not events(data, "asset:cost:1001"),
          "the lack logged a store click or a cost", data)

    # Magic on a five-letter word that is the last one: a letter a press in word order, the
    # fifth finishes the word and the level.
    five = first_level(lambda words: any(len(w) == 5 for w in words), 7)
    game, data, first = open_level("five", {"Englishcurrentgamelevelnum": five, "gamecoinnum": 1000})
    word = next(w for w in first["level"]["LevelInfo"]["LevelWords"] if len(w) == 5)
    trace_words(game, first, {word})
    placed = next(w for w in first["level"]["WordsInfo"] if w["Word"] == word)
    for n in range(1, 6):
        game.send("press MagicButton")
        game.send("wait 0.8")
        step = game.dump()
        x, y = placed["Letters"][n - 1]["LetterPosX"], placed["Letters"][n - 1]["LetterPosY"]
        if n < 5:
            check([(l["LetterPosX"], l["LetterPosY"]) for l in step["level"]["MaigicLetters"]] ==
                  [(l["LetterPosX"], l["LetterPosY"]) for l in placed["Letters"][:n]] and
                  cell(step, x, y)["isMagic"], "Magic press %d did not reveal letter %d" % (n, n))
            game.send("wait-input 5")
    done = step
    check(word in done["level"]["FinalWords"] and not done["level"]["MaigicLetters"],
          "the fifth Magic letter did not finish %s" % word)
    check(prefs(done, "gamecoinnum") == 1000 - 4 * 100, "five Magic letters: one free, four at 100")
    game.send("wait 4")
    end = game.dump()
    game.finish()
    check(has_node(end, "FinishPart") and prefs(end, "Englishcurrentgamelevelnum") == five + 1,
          "the last word found by Magic did not end the level")
    check(events(data, "level:word:right").count("level:word:right") == len(first["level"]["WordsInfo"]) - 1,
          "a word completed by Magic was logged as traced", data)

    # Brush with the only unfound word already the hint: the tip, nothing paid; then with a hint
    # on B, C and D found and A not: nothing at all.
    game, data, first = open_level("brush", {"Englishcurrentgamelevelnum": ten, "gamecoinnum": 1000})
    words = first["level"]["LevelInfo"]["LevelWords"]
    trace_words(game, first, {words[1]})
    game.send("press BurshButton")
    game.send("wait-input 5")
    game.send("press BurshButton")
    game.send("wait 0.1")
    tip = game.dump()
    game.finish()
    check(tip["tip"] == texts["Game_NoBrushWord"], "no tip for the hint already shown: %r" % tip["tip"])
    check(prefs(tip, "gamedarophintnum") == 0 and prefs(tip, "gamecoinnum") == 1000 and
          len(events(data, "asset:cost:1003")) == 1, "the second Brush was paid", data)

    four = first_level(lambda words: len(words) >= 4, 10)
    game, data, first = open_level("brush4", {"Englishcurrentgamelevelnum": four, "gamecoinnum": 1000})
    words = first["level"]["LevelInfo"]["LevelWords"]
    game.send("press BurshButton")
    game.send("wait-input 5")
    trace_words(game, first, {words[0], words[1]})
    game.send("press BurshButton")
    game.send("wait 1")
    idle = game.dump()
    game.finish()
    check(idle["hint"] == words[1].upper() and len(events(data, "asset:cost:1003")) == 1 and
          prefs(idle, "gamecoinnum") == 1000 and len(events(data, "level:click:brush")) == 2,
          "Brush with only earlier words unfound did something", data)

    # The bonus-word panel: three short words, then one needing two slots starts the next row.
    game, data, first = open_level("extra", {"Englishcurrentgamelevelnum": ten,
                                             "EnglishExtraWords": "CAT;DOG;EMU;HIPPOPOTAMUS;OWL;",
                                             "Englishextracount": 2})
    game.send("press ExtraButton")
    game.send("wait 0.8")
    game.send("screenshot " + os.path.join(shots, "extra-word-panel.png"))
    panel = game.dump()
    game.send("press ExtraCloseButton")
    game.send("wait 0.2")
    closed = game.dump()
    game.finish()
    nodes = panel["nodes"]
    entries = {}
    for i, node in enumerate(nodes):
        if node["path"].endswith("ExtraWordParent/ExtraWordEntry/Word"):
            entries[node["text"]] = nodes[i - 1]
    check(sorted(entries) == ["CAT", "DOG", "EMU", "HIPPOPOTAMUS", "OWL"], "panel entries %s" % sorted(entries))
    cat, emu, hippo, owl = entries["CAT"], entries["EMU"], entries["HIPPOPOTAMUS"], entries["OWL"]
    check(hippo["x"] == cat["x"] and hippo["y"] < cat["y"] and owl["y"] == hippo["y"] and
          abs(owl["x"] - emu["x"]) < 0.5, "HIPPOPOTAMUS did not start the second row: %s" % entries)
    check(node_text(panel, "ValueSlider/ValueText") == "2/3", "the meter reads %r" % node_text(panel, "ValueText"))
    check(panel["isCanLink"] is False and closed["isCanLink"] is True, "the panel did not hold board input")
    # The free-coin button: closed without a video it logs its close; a watched video pays 50
    # and the receive button logs the gain with the new balance.
    game, data, first = open_level("video", {"Englishcurrentgamelevelnum": ten}, ads=True)
    game.send("press VideoButton")
    game.send("wait 0.8")
    offer = game.dump()
    game.send("press GoldCloseButton")
    game.send("wait 0.3")
    game.send("press VideoButton")
    game.send("wait 0.8")
    game.send("press GoldVideoButton")
    game.send("wait 0.2")
    game.send("ad finish")
    game.send("wait 0.3")
    game.send("press ReceiveButton")
    game.send("wait 2")
    paid = game.dump()
    game.finish()
    check(has_node(offer, "GoldPanel/FreeGoldView") and offer["isCanLink"] is False,
          "the free-coin button did not open its offer")
    check(events(data, "level:click:video") == ["level:click:video"] * 2 and
          events(data, "level:click:videoClose") == ["level:click:videoClose"],
          "free-coin events", data)
    check(prefs(paid, "gamecoinnum") == 250 and events(data, "asset:add:2001") == ["asset:add:2001"]
          and paid["isCanLink"] is True, "the watched video did not pay 50 once", data)
    gain = fields(data, "asset:add:2001")[0]
    check((gain.get("amount"), gain.get("remain"), gain.get("reason")) == (50, 250, "level:click:video"),
          "the free-coin gain event: %s" % gain)
except ScriptFailed as error:
    fail(Name, str(error))
print("boosters: ok")
PY
