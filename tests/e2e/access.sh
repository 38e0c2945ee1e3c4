#!/usr/bin/env bash
# The accessibility panel through the runner, headless, on the real game: from the level screen
# (reached through the tutorial) each switch of Settings > Accessibility is pressed; each one is
# stored at once (dump "access" and "prefs") and shows on its row, and applies to the screen
# under the panel without a reload:
# - high contrast darkens the top bar's return button;
# - colour-safe colours recolour the cells of the word found before;
# - reduced motion keeps the traced-word bar still while a rejected word goes (it shakes before).
# A restart keeps all three on and shows them on; switching them off again is stored as 0.
#
# Usage: access.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/runner_env.bash" "$@"
python3 - <<'PY'
import os
from levelend_game import (Game, ScriptFailed, fail, follow_guide, has_node, play_level_words,
                           read_png, trace_line, wait_for_board, word_paths)

game_path, work, content = os.environ["LP_GAME"], os.environ["LP_WORK"], os.environ["LP_CONTENT"]
Name = "access"
Choices = (("ColorSafe", "colorSafe", "accesscolorsafe"),
           ("HighContrast", "highContrast", "accesshighcontrast"),
           ("ReducedMotion", "reducedMotion", "accessreducedmotion"))
shots = 0


def check(ok, what):
    if not ok:
        fail(Name, what)


def press(game, name, wait="0.2"):
    game.send("press " + name)
    game.send("wait " + wait)


def node(dump, name):
    return next(n for n in dump["nodes"] if n["path"] == name or n["path"].endswith("/" + name))


def picture(game):
    """The screen now, as a function from canvas points (y up) to colours."""
    global shots
    shots += 1
    path = os.path.join(work, "shot%d.png" % shots)
    game.send("screenshot " + path)
    game.dump()  # the picture is written once the dump after it answers
    width, height, rows = read_png(path)
    return lambda x, y: rows[height - 1 - int(y)][int(x)]


def open_access(game):
    press(game, "SettingButton", "0.8")
    press(game, "AccessButton", "0.8")


def close_access(game):
    press(game, "AccessCloseButton", "0.5")
    press(game, "SettingCloseButton", "0.5")
    game.send("wait-input 5")


def shown(dump, choice, on):
    state = "%sState/%s%s" % (choice, choice, "On" if on else "Off")
    other = "%sState/%s%s" % (choice, choice, "Off" if on else "On")
    return has_node(dump, state) and not has_node(dump, other)


def bar_swing(game, path):
    """Traces a word that is not one and follows the traced-word bar while it goes: how far its
    centre moved sideways."""
    game.send(trace_line(path))
    xs = []
    for _ in range(10):
        xs += [n["x"] for n in game.dump()["nodes"] if n["path"].endswith("/LinkWordPart")]
        game.send("wait 0.03")
    check(len(xs) >= 3, "the traced-word bar did not show for a wrong word")
    check(not any(n["path"].endswith("/LinkWordPart") for n in game.dump()["nodes"]),
          "the traced-word bar stayed after a wrong word")
    return max(xs) - min(xs)


def luminance(rgb):
    return sum(rgb)


try:
    data = os.path.join(work, "data")
    game = Game(game_path, data, content)
    game.send("wait 2")
    press(game, "GameButton", "1")
    play_level_words(game, follow_guide(game, wait_for_board(game)))
    for _ in range(30):
        game.send("wait 0.5")
        if has_node(game.dump(), "FinishView/NextButton"):
            game.send("wait 1")
            break
    press(game, "FinishView/NextButton", "1")
    board = follow_guide(game, wait_for_board(game))
    word, path = word_paths(board["level"])[0]
    game.send(trace_line(path))
    game.send("wait 1")
    game.send("wait-input 5")
    level = game.dump()
    check(word.upper() in {w.upper() for w in level["level"]["FinalWords"]}, word + " not found")
    cells = {(c["x"], c["y"]): (c["cx"], c["cy"]) for c in level["board"]["cells"]}
    found = cells[path[0]]
    back = node(level, "ReturnButton")
    # Off the arrow, on the button's face.
    back_point = (back["x"] + 30, back["y"])
    # The first two cells of another word backwards: too short to be a word.
    wrong = list(reversed(word_paths(board["level"])[1][1]))[:2]
    check(bar_swing(game, wrong) > 5, "the bar did not shake for a wrong word with motion on")

    before = picture(game)
    open_access(game)
    check(all(shown(game.dump(), choice, False) for choice, _, _ in Choices),
          "a switch did not show off at a first start")
    for choice, field, key in Choices:
        hidden_before = picture(game)
        press(game, choice + "Button")
        dump = game.dump()
        check(dump["access"][field] is True, field + " not on in the dump")
        check(dump["prefs"].get(key) == 1, key + " not stored as 1")
        check(shown(dump, choice, True), choice + " row does not show on")
        if choice == "HighContrast":
            dark_before = luminance(hidden_before(*back_point))
            dark_after = luminance(picture(game)(*back_point))
            check(dark_after < dark_before,
                  "high contrast did not darken the return button at once (%d, then %d)"
                  % (dark_before, dark_after))
    close_access(game)
    after = picture(game)
    check(after(*found) != before(*found),
          "the found word's cell kept its colour %s with colour-safe colours" % (after(*found),))
    check(bar_swing(game, wrong) == 0, "the bar still shakes with reduced motion")
    game.finish()

    # --- A restart keeps them; switching them off is stored too ---
    game = Game(game_path, data, content)
    game.send("wait 2")
    again = game.dump()
    check(all(again["access"][field] is True for _, field, _ in Choices),
          "a choice did not survive the restart: %s" % again["access"])
    press(game, "GameButton", "1")
    wait_for_board(game)
    open_access(game)
    opened = game.dump()
    check(all(shown(opened, choice, True) for choice, _, _ in Choices),
          "a switch did not show on after the restart")
    for choice, field, key in Choices:
        press(game, choice + "Button")
        dump = game.dump()
        check(dump["access"][field] is False and dump["prefs"].get(key) == 0,
              key + " not stored as 0")
        check(shown(dump, choice, False), choice + " row does not show off")
    game.finish()
except ScriptFailed as error:
    fail(Name, str(error))
print("access: ok")
PY
