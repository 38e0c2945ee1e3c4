#!/usr/bin/env bash
# The tutorial through the runner, headless: level 1 teaches word 0, then word 1, then its closing
# message; re-entered after one word it starts at the second step on word 1's cells; a press on a
# cell that is not highlighted hides the hand pointer and starts no trace (the hand comes back on
# release), a wrong trace starts a new pass of the hand, the top bar's buttons do nothing during a
# step; level 2 shows its title once; level 4 teaches its first word; level 5's Refresh step shows
# once per device whatever the Refresh count, as do level 7's Magic and level 10's Brush steps;
# levels 15 and 30 never start a step; the first bonus word of an installation shows the
# extra-word step. Screenshots of every step land in LP_SHOTS when it is set.
# Usage: guide.sh [BUILD_DIR] [SOURCE_DIR]
set -euo pipefail
source "$(dirname "$0")/runner_env.bash" "$@"

python3 - <<'PY'
import json, os
from levelend_game import (Game, ScriptFailed, TutorialSeen, fail, follow_guide, has_node,
                           highlighted, node_text, seed_prefs, trace_line, wait_for_board,
                           word_paths)

game_path, work, content = os.environ["LP_GAME"], os.environ["LP_WORK"], os.environ["LP_CONTENT"]
shots = os.environ.get("LP_SHOTS")
Name = "guide"
texts = json.load(open(os.path.join(content, "languages", "English", "texts.json"),
                       encoding="utf-8"))
bonus_words = {w.strip().upper() for w in open(os.path.join(
    content, "languages", "English", "bonus-words.txt"), encoding="utf-8") if w.strip()}


def check(ok, what):
    if not ok:
        raise ScriptFailed(what)


def open_level(data, prefs=None):
    if prefs is not None:
        seed_prefs(data, prefs)
    game = Game(game_path, data, content)
    game.send("wait 1")
    game.send("press GameButton")
    return game, wait_for_board(game)


def shot(game, name):
    if shots:
        game.send("screenshot " + os.path.join(shots, "guide-%s.png" % name))


def node(dump, name):
    for n in dump["nodes"]:
        if n["path"].endswith("/" + name):
            return n
    return None


def paths_of(dump):
    return word_paths(dump["level"])


def settle(game):
    """Waits for the tutorial's follow-up after a found word (a combo's banner delays it)."""
    game.send("wait 1.4")
    return wait_for_board(game)


try:
    # Level 1 from a fresh install.
    data = os.path.join(work, "one")
    game, first = open_level(data, {})
    paths = paths_of(first)
    (w0, p0), (w1, p1) = paths[0], paths[1]
    check(first["isGuide"] and first["guide"] == "L1W1" and highlighted(first) == set(p0),
          "level 1 does not open on word 0's step: %s %s" % (first["guide"], highlighted(first)))
    tip = node_text(first, "L1W1TipsText")
    check(tip == texts["Guide_L1W1Tips"] + w0.upper(),
          "the first step's tip reads %r" % tip)
    game.send("wait 0.3")
    shot(game, "L1W1")
    # The top bar's buttons do nothing during a step.
    game.send("press HeadPart/StoreButton")
    game.send("press ThemeButton")
    game.send("wait 0.8")
    barred = game.dump()
    check(barred["isCanLink"] and not has_node(barred, "GoldPanel/FreeGoldView") and
          not has_node(barred, "SkinPanel/BackImage"), "a top bar button worked during a step")
    # A press on a cell that is not highlighted hides the hand and starts no trace.
    cells = {(c["x"], c["y"]): c for c in first["board"]["cells"]}
    other = next(c for xy, c in cells.items() if xy not in p0 and not c["isNull"])
    game.send("pointer down %s %s" % (other["cx"], other["cy"]))
    game.send("pointer move %s %s" % (cells[p0[0]]["cx"], cells[p0[0]]["cy"]))
    held = game.dump()
    game.send("pointer up")
    game.send("wait 0.05")
    released = game.dump()
    check(not has_node(held, "L1W1Hand") and not any(c["isLink"] for c in held["board"]["cells"])
          and not has_node(held, "LinkWordPart"),
          "a press beside the highlighted cells traced or left the hand shown")
    check(has_node(released, "L1W1Hand"), "the hand did not come back when the finger lifted")
    # A wrong trace on the highlighted cells starts a new pass of the hand at the word's start.
    game.send("wait 0.7")
    moving = node(game.dump(), "L1W1Hand")
    game.send(trace_line(list(reversed(p0))))
    after = game.dump()
    hand = node(after, "L1W1Hand")
    start = cells[p0[0]]
    check(hand is not None and abs(hand["x"] - start["cx"]) < 1 and abs(hand["y"] - start["cy"]) < 1
          and (abs(moving["x"] - start["cx"]) > 1 or abs(moving["y"] - start["cy"]) > 1),
          "after a wrong trace the hand is at %s, not back at %s" % (hand, start))
    # Word 0, then word 1's step on its cells, then the closing message.
    game.send("wait-input 5")
    game.send(trace_line(p0))
    second = settle(game)
    check(second["guide"] == "L1W2" and highlighted(second) == set(p1) and second["isGuide"],
          "after word 0 the second step is %s on %s" % (second["guide"], highlighted(second)))
    game.send("wait 0.3")
    shot(game, "L1W2")
    game.send(trace_line(p1))
    third = settle(game)
    check(third["guide"] == "L1W3" and not highlighted(third) and third["isGuide"],
          "after word 1 the closing message is %s" % third["guide"])
    shot(game, "L1W3")
    game.send("press L1W3Button")
    game.send("wait 0.2")
    free = game.dump()
    check(not free["isGuide"] and free["guide"] is None, "the closing message's button did not end it")
    game.finish()

    # Re-entering level 1 after one word starts at the second step on word 1's cells.
    data = os.path.join(work, "again")
    game, first = open_level(data, {})
    game.send(trace_line(paths_of(first)[0][1]))
    game.send("wait 1")
    game.finish()
    game, again = open_level(data)
    game.finish()
    check(again["guide"] == "L1W2" and highlighted(again) == set(paths_of(again)[1][1]),
          "level 1 reopened after one word shows %s on %s" % (again["guide"], highlighted(again)))

    # Level 2's title step, once per device.
    data = os.path.join(work, "two")
    game, two = open_level(data, {"Englishcurrentgamelevelnum": 2})
    check(two["guide"] == "L2" and node_text(two, "L2TitleText") == two["level"]["LevelInfo"]["LevelTitle"]
          and two["prefs"].get("level2guideisshow") == 1, "level 2: %s" % two["guide"])
    game.send("wait 0.3")
    shot(game, "L2")
    game.send("press L2Button")
    game.send("wait 0.2")
    check(not game.dump()["isGuide"], "level 2's button did not end its step")
    game.finish()
    game, twice = open_level(data)
    game.finish()
    check(twice["guide"] is None and not twice["isGuide"], "level 2's step showed twice")

    # Level 4 teaches its first word, then lets go.
    data = os.path.join(work, "four")
    game, four = open_level(data, {"Englishcurrentgamelevelnum": 4})
    p = paths_of(four)[0][1]
    check(four["guide"] == "L4W1" and highlighted(four) == set(p), "level 4: %s" % four["guide"])
    game.send("wait 0.3")
    shot(game, "L4W1")
    game.send(trace_line(p))
    done = settle(game)
    game.finish()
    check(not done["isGuide"] and not highlighted(done) and done["guide"] is None,
          "level 4's step did not end with its word")

    # The booster steps: once per device, whatever the count; the button is raised with its
    # free label, and using it ends the step.
    for level, step, kind, button, count_key in ((5, "L5Refresh", "Refresh", "RefreshButton",
                                                  "gamedaropshufflenum"),
                                                 (7, "L7Magic", "Magic", "MagicButton",
                                                  "gamedaropglassnum"),
                                                 (10, "L10Brush", "Brush", "BurshButton",
                                                  "gamedarophintnum")):
        data = os.path.join(work, "booster%d" % level)
        game, opened = open_level(data, {"Englishcurrentgamelevelnum": level})
        check(opened["guide"] == step and opened["boosters"][kind]["free"] == texts["Guide_DropFree"]
              and opened["boosters"][kind]["count"] is None,
              "level %d: %s with %s" % (level, opened["guide"], opened["boosters"][kind]))
        game.send("wait 0.3")
        shot(game, step)
        game.send("press " + button)
        game.send("wait 0.2")
        used = game.dump()
        check(not used["isGuide"] and used["guide"] is None, "using %s did not end its step" % kind)
        game.finish()
        for count in (0, 3):
            seed_prefs(data, {count_key: count})
            game, later = open_level(data)
            game.finish()
            check(later["guide"] is None and not later["isGuide"],
                  "level %d's step showed again with %d %s" % (level, count, kind))

    # Levels 15 and 30 never start a step, even with every once-only step still new.
    for level in (15, 30):
        game, opened = open_level(os.path.join(work, "l%d" % level),
                                  {"Englishcurrentgamelevelnum": level})
        game.finish()
        check(opened["guide"] is None and not opened["isGuide"] and not highlighted(opened),
              "level %d started %s" % (level, opened["guide"]))

    # The first bonus word of an installation: the extra-word step, the button raised; pressing
    # it opens the bonus-word panel and ends the step. A later bonus word shows no step.
    def bonus_path(dump):
        board = {(c["x"], c["y"]): c for c in dump["board"]["cells"] if not c["isNull"]}
        level_words = {w.upper() for w in dump["level"]["LevelInfo"]["LevelWords"]}
        def walks(path, length):
            if len(path) == length:
                yield path
                return
            x, y = path[-1]
            for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if n in board and n not in path:
                    yield from walks(path + [n], length)
        for length in (3, 4):
            for cell in board:
                for path in walks([cell], length):
                    word = "".join(board[c]["letter"] for c in path).upper()
                    if word in bonus_words and word not in level_words:
                        yield path
    found = None
    for level in range(3, 40):
        if level in (4, 5, 7, 9, 10, 15, 30):
            continue
        data = os.path.join(work, "extra%d" % level)
        prefs = dict(TutorialSeen, Englishcurrentgamelevelnum=level)
        del prefs["gameextraisguide"]
        game, opened = open_level(data, prefs)
        paths = list(bonus_path(opened))
        if len(paths) >= 2:
            found = (game, paths)
            break
        game.finish()
    check(found is not None, "no English level from 3 on has two bonus words on its board")
    game, paths = found
    game.send(trace_line(paths[0]))
    game.send("wait 3")
    extra = game.dump()
    check(extra["guide"] == "Extra" and extra["isGuide"] and extra["prefs"].get("gameextraisguide") == 1,
          "the first bonus word showed %s" % extra["guide"])
    shot(game, "Extra")
    follow_guide(game, extra)
    released = game.dump()
    check(not released["isGuide"] and released["guide"] is None, "the extra-word button did not end its step")
    game.send("wait-input 5")
    game.send(trace_line(paths[1]))
    game.send("wait 3")
    later = game.dump()
    game.finish()
    check(later["guide"] is None and not later["isGuide"], "a second bonus word showed the step again")
except ScriptFailed as error:
    fail(Name, str(error))
print("%s: ok" % Name)
PY
