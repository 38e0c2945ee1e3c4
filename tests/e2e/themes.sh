#!/usr/bin/env bash
# Themes through the runner, headless: the first start's choice, group themes unlocked by level
# with the new-theme notice, a three-video theme, coin themes with and without funds, the rows'
# positions after a group theme, whole tiles at each row's edges when the panel opens and after
# the arrows, a custom effect that resets a locked background, the tip of a level tile, and the
# chosen theme drawn on the screen once the panel closes.
# Usage: themes.sh [BUILD_DIR] [SOURCE_DIR]
set -euo pipefail
source "$(dirname "$0")/runner_env.bash" "$@"

python3 - <<'PY'
import glob, json, os
from levelend_game import analytics_events, Game, ScriptFailed, enable_ads, fail, has_node, node_text, seed_prefs

game_path, work, content = os.environ["LP_GAME"], os.environ["LP_WORK"], os.environ["LP_CONTENT"]
texts = json.load(open(os.path.join(content, "languages", "English", "texts.json"), encoding="utf-8"))
Name = "themes"

def check(ok, what):
    if not ok:
        fail(Name, what)

def events(data, name):
    return [e for e in analytics_events(data) if e["name"] == name]

def start(tag, prefs=None, ads=False):
    data = os.path.join(work, tag)
    if ads:
        enable_ads(data)
    if prefs:
        seed_prefs(data, prefs)
    game = Game(game_path, data, content)
    game.send("wait 1.5")
    return game, data

def open_panel(game):
    game.send("press ThemeButton")
    game.send("wait 0.8")

def press(game, name, times=1, wait="0.1"):
    for _ in range(times):
        game.send("press " + name)
        game.send("wait " + wait)

def shown(dump, path):
    return has_node(dump, path)

# The rows' view width and the tiles' width, from the panel's layout.
def layout_widths():
    layout = json.load(open(os.path.join(content, "layouts", "Themes.json"), encoding="utf-8"))
    def find(node, name):
        if node["name"] == name:
            return node
        for child in node.get("children", []):
            found = find(child, name)
            if found:
                return found
        return None
    panel = layout["templates"]["SkinPanel"]
    rows = {row: find(panel, row)["size"][0] for row in ("GroupRow", "BgRow", "EffectRow")}
    return rows, layout["templates"]["SkinTile"]["size"][0]

RowWidths, TileWidth = layout_widths()

def whole_tiles(dump, what):
    """Every tile of every row is wholly inside its row's view or wholly outside it."""
    rows = {n["path"].split("/")[-1]: n["x"] for n in dump["nodes"]
            if n["path"].split("/")[-1] in RowWidths}
    check(len(rows) == 3, "%s: the panel's rows are not shown" % what)
    for row, centre in rows.items():
        left, right = centre - RowWidths[row] / 2, centre + RowWidths[row] / 2
        tiles = [n["x"] for n in dump["nodes"]
                 if "/%s/" % row in n["path"] and n["path"].split("/")[-1].startswith("Skin")]
        cut = [x for x in tiles
               if x - TileWidth / 2 < left < x + TileWidth / 2 or
               x - TileWidth / 2 < right < x + TileWidth / 2]
        whole = [x for x in tiles if left <= x - TileWidth / 2 and x + TileWidth / 2 <= right]
        check(not cut and len(whole) == 3,
              "%s: %s shows %d whole tiles, cut at %s" % (what, row, len(whole), cut))

try:
    # First start: 301, 101 and 201, drawn on the start screen; the panel checks 301.
    game, data = start("first")
    first = game.dump()
    check(first["theme"]["skin"] == 301 and first["theme"]["bg"] == 101 and
          first["theme"]["effect"] == 201, "first start chose %s" % first["theme"])
    check(shown(first, "LoadScene/BackImage/ThemeEffect201"), "effect 201 not on the background")
    open_panel(game)
    panel = game.dump()
    check(panel["theme"]["panelRows"] == [0, 0, 0], "rows at %s" % panel["theme"]["panelRows"])
    whole_tiles(panel, "on opening")
    # 301 is in use; 101 is unlocked but not in use while a group theme is chosen.
    check(shown(panel, "Skin301/SateImage") and not shown(panel, "Skin101/SateImage") and
          not shown(panel, "Skin301/UnlockPart"), "tile 301 without its check mark")
    check(node_text(panel, "Skin302/UnlockPart/LevelText") == texts["Game_Level"] + " 5",
          "tile 302 reads %r" % node_text(panel, "Skin302/UnlockPart/LevelText"))
    # A level tile's tip.
    press(game, "Skin302", wait="0.4")
    tip = game.dump()
    check(node_text(tip, "ThemeTipsObj/ThemeTipsText") == texts["Skin_LevelUnlockTips"],
          "no level tip over the tile")
    # A coin theme with too few coins (400 of 200): nothing changes, the store action opens.
    press(game, "BgRight", 5)
    whole_tiles(game.dump(), "at the end of the backgrounds")
    press(game, "Skin106", wait="0.8")
    poor = game.dump()
    check(poor["prefs"].get("gamecoinnum", 200) == 200, "coins taken without an unlock")
    check("skinid106unlocknum" not in poor["prefs"] and poor["theme"]["bg"] == 101,
          "the coin theme changed without funds")
    check(shown(poor, "StorePanel/GoodsParent"), "the store action did not open")
    check(not events(data, "theme:purchase:success"), "a purchase was logged")
    press(game, "StoreReturnButton", wait="0.8")
    press(game, "GoldCloseButton", wait="0.3")
    # A coin theme with funds (150 of 200): paid, unlocked and chosen in one change.
    press(game, "EffectRight", 3)
    press(game, "Skin204", wait="0.3")
    rising = game.dump()
    check(node_text(rising, "Skin204/MoveCoinPart/MoveCoinText") == "-150", "no rising price")
    game.send("wait 1.5")
    paid = game.dump()
    check(paid["prefs"].get("gamecoinnum") == 50 and paid["prefs"].get("skinid204unlocknum") == 1,
          "coin unlock: %s coins, unlock %s" % (paid["prefs"].get("gamecoinnum"),
                                               paid["prefs"].get("skinid204unlocknum")))
    check(paid["theme"]["effect"] == 204 and paid["theme"]["skin"] == 204, "204 not chosen")
    check(shown(paid, "Skin204/SateImage") and shown(paid, "Skin204/UnlockEffect"),
          "the unlocked tile shows no check mark")
    check([e["fields"].get("bg") for e in events(data, "theme:purchase:success")] == [204],
          "coin purchase not logged once with its tile")
    # Closing puts the chosen effect on the start screen.
    press(game, "SkinCloseButton", wait="0.3")
    closed = game.dump()
    check(shown(closed, "LoadScene/BackImage/ThemeEffect204") and
          not shown(closed, "LoadScene/BackImage/ThemeEffect201"), "the new effect is not drawn")
    check(len(events(data, "theme:click:close")) == 1, "close not logged")
    game.finish()

    # A three-video theme counts 0/3, 1/3, 2/3 and is chosen by the third video.
    game, data = start("videos", ads=True)
    open_panel(game)
    press(game, "EffectRight")
    counts = [node_text(game.dump(), "Skin203/UnlockPart/VideoText")]
    for _ in range(3):
        press(game, "Skin203", wait="0.2")
        game.send("ad finish")
        game.send("wait 1.5")
        dump = game.dump()
        counts.append(node_text(dump, "Skin203/UnlockPart/VideoText"))
    check(counts[:3] == ["0/3", "1/3", "2/3"], "video counts %s" % counts)
    check(dump["prefs"].get("skinid203videonum") == 3 and
          dump["prefs"].get("skinid203unlocknum") == 1, "the third video did not unlock 203")
    check(dump["theme"]["effect"] == 203 and dump["theme"]["skin"] == 203, "203 not chosen")
    check([e["fields"].get("icon") for e in events(data, "theme:purchase:success")] == [203],
          "video unlock not logged once with its tile")
    game.finish()

    # Two group themes reached at once (levels 5 and 10, at level 12): both unlock, the notice
    # shows the larger level's theme; the theme button's badge is on afterwards.
    game, data = start("notice", {"Englishcurrentgamelevelnum": 12})
    game.send("press GameButton")
    game.send("wait 1.5")
    notice = game.dump()
    check(notice["theme"]["notice"] == 303 and shown(notice, "ThemePanel/ThemeImage"),
          "the notice shows %s" % notice["theme"]["notice"])
    check(node_text(notice, "ThemePanel/ThemeTips/ThemeTipsText") == texts["Skin_GetThemeTips"],
          "notice text")
    check(notice["prefs"].get("skinid302unlocknum") == 1 and
          notice["prefs"].get("skinid303unlocknum") == 1, "both group themes not unlocked")
    check(notice["isCanLink"] is False, "board input on under the notice")
    game.send("wait-input 15")
    after = game.dump()
    check(after["theme"]["notice"] is None and shown(after, "ThemeButton/ThemeBadge"),
          "after the notice: no badge on the theme button")
    # The tie (304 and 305 both at level 20): the earlier one shows.
    game.finish()
    game, data = start("tie", {"Englishcurrentgamelevelnum": 25, "skinid302unlocknum": 1,
                               "skinid303unlocknum": 1})
    game.send("press GameButton")
    game.send("wait 1.5")
    tie = game.dump()
    check(tie["theme"]["notice"] == 304, "on a tie the notice shows %s" % tie["theme"]["notice"])
    check(tie["prefs"].get("skinid305unlocknum") == 1, "305 not unlocked with 304")
    game.send("wait-input 15")
    # Group theme 305 puts the rows at -558, 0, 0: three cells of 186 scrolled past, 304 to 306
    # in view.
    open_panel(game)
    whole_tiles(game.dump(), "opened on 304")
    press(game, "GroupRight", 4)
    press(game, "Skin305", wait="0.8")
    rows = game.dump()
    check(rows["theme"]["skin"] == 305 and rows["theme"]["panelRows"] == [-558, 0, 0],
          "305: rows at %s" % rows["theme"]["panelRows"])
    whole_tiles(rows, "305 chosen")
    check(rows["isCanLink"] is False, "board input on under the theme panel")
    # Group 303 (its background tile 103 still locked), then custom effect 202: the background
    # goes back to 101.
    press(game, "GroupLeft", 4)
    press(game, "Skin303", wait="0.8")
    press(game, "Skin202", wait="0.8")
    custom = game.dump()
    check((custom["theme"]["skin"], custom["theme"]["bg"], custom["theme"]["effect"]) ==
          (202, 101, 202), "after 303 then 202: %s" % custom["theme"])
    # A coin theme the player cannot pay for opens the store over the panel; leaving it through
    # its free-coin offer leaves the board locked under the theme panel.
    press(game, "BgRight", 5)
    press(game, "Skin106", wait="0.8")
    offer = game.dump()
    check(shown(offer, "StorePanel/GoodsParent"), "no store action on the level screen")
    press(game, "StoreReturnButton", wait="0.8")
    press(game, "GoldCloseButton", wait="0.3")
    check(game.dump()["isCanLink"] is False, "the board took input under the theme panel")
    press(game, "SkinCloseButton", wait="0.3")
    back = game.dump()
    check(back["isCanLink"] is True and shown(back, "GameScene/BackImage/ThemeEffect202"),
          "closing the panel did not give the board back with the new effect")
    game.finish()
except ScriptFailed as error:
    fail(Name, str(error))
print("themes: ok")
PY
