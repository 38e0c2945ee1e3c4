#!/usr/bin/env bash
# The top bar through the runner, headless: the balance on both screens and the buttons' gate.
# The coin button is ignored during the start screen's entrance; on the level screen it opens
# the free-coin offer and takes board input, the theme button is then ignored; closing the
# offer gives board input back, and a theme press, with no theme panel in this build, keeps it.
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
# Level screen, board free: the coin button opens the free coins and takes board input.
press HeadPart/StoreButton
wait 1
dump
# Board busy: the theme button is ignored (no event).
press ThemeButton
wait 0.2
press GoldCloseButton
wait 0.5
dump
press ThemeButton
wait 0.5
dump
SCRIPT

python3 - "$Work/dumps.json" "$Work/data/analytics/analytics.jsonl" <<'PY'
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

entrance, start, gold, closed, theme = dumps
coins = int(text(start, "HeadPart/CoinText"))
check(start["prefs"].get("gamecoinnum", coins) == coins, "start screen balance")
check(text(entrance, "HeadPart/CoinText") == str(coins), "balance during the entrance")
check(events.count("login:click:store") == 0, "a press during the entrance was taken")
check(gold["scene"] == "GameScene" and shown(gold, "GoldPanel/FreeGoldView"), "no free-coin panel")
check(text(gold, "HeadPart/CoinText") == str(coins), "level screen balance")
check(gold["isCanLink"] is False, "board input stays on under the panel")
check(events.count("header:click:store") == 1, "store click not logged once")
check(closed["isCanLink"] is True and not shown(closed, "GoldPanel/FreeGoldView"),
      "closing the offer did not give board input back")
check(events.count("theme:click:open") == 1, "theme press ignored or taken while busy")
check(theme["isCanLink"] is True, "a theme press with no theme panel kept board input")
print("top bar: ok")
PY
