#!/usr/bin/env bash
# The top bar through the runner, headless: the balance on both screens and the buttons' gate.
# The coin button is ignored during the start screen's entrance; on the level screen it opens
# the store and takes board input, the theme button is then ignored; leaving the store through
# its free-coin offer gives board input back, and the theme panel opens over the board.
#
# Usage: top_bar.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

BuildDir=$1
SourceDir=$2
Game="$BuildDir/letterpath"
Work=$(mktemp -d)
trap 'rm -rf "$Work"' EXIT

if [[ ! -x "$Game" ]]; then
    echo "SKIP: $Game is not built" >&2
    exit 77
fi

# Level 3: no tutorial step holds the bar's buttons (guide.sh covers that gate).
python3 - "$Work/data" "$SourceDir/tests/e2e" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from levelend_game import seed_prefs
seed_prefs(sys.argv[1], {"Englishcurrentgamelevelnum": 3})
PY
"$Game" --headless --data-dir "$Work/data" --content "$SourceDir/content" --seed 3 \
    --build-language English --device-language English --script - >"$Work/dumps.json" <<'SCRIPT'
# Start screen: a press during the entrance is ignored, the balance shows.
press HeadPart/StoreButton
dump
wait 2
dump
press GameButton
wait 2
wait-input 20
# Level screen, board free: the coin button opens the store and takes board input.
press HeadPart/StoreButton
wait 1
dump
# Board busy: the theme button is ignored (no event).
press ThemeButton
wait 0.2
press StoreReturnButton
wait 0.8
press GoldCloseButton
wait 0.5
dump
press ThemeButton
wait 0.8
dump
press SkinCloseButton
wait 0.2
dump
SCRIPT

python3 - "$Work/dumps.json" "$Work/data/analytics/social.jsonl" <<'PY'
import json, sys
dumps = [json.loads(line) for line in open(sys.argv[1]) if line.startswith("{")]
events = [json.loads(line)["name"] for line in open(sys.argv[2])]

def text(dump, path):
    for node in dump["nodes"]:
        if node["path"].endswith(path):
            return node.get("text")
    return None

def shown(dump, path):
    return any(node["path"].endswith(path) for node in dump["nodes"])

def check(ok, what):
    if not ok:
        sys.exit("top bar: " + what + "\nevents: " + ", ".join(events))

entrance, start, gold, closed, theme, themeClosed = dumps
coins = int(text(start, "HeadPart/CoinText"))
check(start["prefs"].get("gamecoinnum", coins) == coins, "start screen balance")
check(text(entrance, "HeadPart/CoinText") == str(coins), "balance during the entrance")
check(events.count("login:click:store") == 0, "a press during the entrance was taken")
check(gold["scene"] == "GameScene" and shown(gold, "StorePanel/GoodsParent"), "no store panel")
check(text(gold, "HeadPart/CoinText") == str(coins), "level screen balance")
check(gold["isCanLink"] is False, "board input stays on under the panel")
check(events.count("header:click:store") == 1, "store click not logged once")
check(closed["isCanLink"] is True and not shown(closed, "StorePanel/GoodsParent"),
      "leaving the store did not give board input back")
check(events.count("theme:click:open") == 1, "theme press ignored or taken while busy")
check(theme["isCanLink"] is False and shown(theme, "PanelParent/SkinPanel/BackImage"),
      "the theme press did not open the panel over the board")
check(themeClosed["isCanLink"] is True and not shown(themeClosed, "SkinPanel/BackImage"),
      "closing the theme panel did not give board input back")
check(events.count("theme:click:close") == 1, "theme panel close not logged")
print("top bar: ok")
PY
