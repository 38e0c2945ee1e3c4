#!/usr/bin/env bash
# The program end to end, headless: the start screen's button opens the level screen, `dump`
# shows it, the screenshot is a canvas-sized PNG, and bad scripts and options stop with status 2.
# $1: the build folder, $2: the source folder.
set -euo pipefail
Build="$(cd "$1" && pwd)"
Source="$(cd "$2" && pwd)"
Program="$Build/letterpath"
Work="$(mktemp -d)"
trap 'rm -rf "$Work"' EXIT

Fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The start screen, then the level screen after the Start button.
cat >"$Work/start.script" <<SCRIPT
# start screen first; its button takes a moment to appear
dump
wait 2
press GameButton
wait 3
dump
screenshot $Work/game.png
SCRIPT
"$Program" --headless --data-dir "$Work/data" --seed 7 --script "$Work/start.script" \
  >"$Work/dumps.jsonl" 2>"$Work/stderr.txt" || Fail "the start script failed: $(cat "$Work/stderr.txt")"

python3 - "$Work/dumps.jsonl" "$Work/game.png" <<'PY'
import json, struct, sys

dumps = [json.loads(line) for line in open(sys.argv[1]) if line.strip()]
assert len(dumps) == 2, f"expected 2 dumps, got {len(dumps)}"
keys = ["scene", "gameTime", "isCanLink", "isGuide", "prefs", "level", "nodes", "board", "tip",
        "theme", "boosters", "hint", "guide", "rateStars", "access", "ads"]
for dump in dumps:
    assert list(dump) == keys, f"dump keys {list(dump)}"

def node(dump, path):
    found = [n for n in dump["nodes"] if n["path"] == path]
    assert found, f"no node {path} in {[n['path'] for n in dump['nodes']]}"
    return found[0]

start, game = dumps
assert start["scene"] == "LoadScene", start["scene"]
button = node(start, "LoadScene/GameButton")
assert 0 < button["x"] < 720 and 0 < button["y"] < 1280, button

assert game["scene"] == "GameScene", game["scene"]
assert game["gameTime"] > start["gameTime"] + 4.99, (start["gameTime"], game["gameTime"])
node(game, "GameScene/ReturnButton")
assert not any(n["path"].startswith("LoadScene") for n in game["nodes"]), "old screen left over"

with open(sys.argv[2], "rb") as png:
    head = png.read(24)
assert head[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
width, height = struct.unpack(">II", head[16:24])
assert (width, height) == (720, 1280), (width, height)
PY

# A bad line stops the run with status 2 and names the line.
printf 'dump\nwait 0.1\nfly away\ndump\n' >"$Work/bad.script"
Status=0
"$Program" --headless --data-dir "$Work/data" --script "$Work/bad.script" \
  >"$Work/bad.out" 2>"$Work/bad.err" || Status=$?
[ "$Status" -eq 2 ] || Fail "bad script: exit status $Status, expected 2"
grep -q "script line 3: unknown command 'fly'" "$Work/bad.err" || Fail "bad script: $(cat "$Work/bad.err")"
[ "$(wc -l <"$Work/bad.out")" -eq 1 ] || Fail "bad script: the lines before it should have run"

# A press on a node that is not there, from standard input.
Status=0
printf 'press NoSuchButton\n' | "$Program" --headless --data-dir "$Work/data" --script - \
  >/dev/null 2>"$Work/press.err" || Status=$?
[ "$Status" -eq 2 ] || Fail "missing node: exit status $Status, expected 2"
grep -q "script line 1: press: no active node 'NoSuchButton'" "$Work/press.err" ||
  Fail "missing node: $(cat "$Work/press.err")"

# An unknown option prints the usage and exits 2.
Status=0
"$Program" --headless --frobnicate >/dev/null 2>"$Work/option.err" || Status=$?
[ "$Status" -eq 2 ] || Fail "unknown option: exit status $Status, expected 2"
grep -q "unknown option '--frobnicate'" "$Work/option.err" || Fail "unknown option: $(cat "$Work/option.err")"
grep -q "usage: letterpath" "$Work/option.err" || Fail "unknown option: no usage text"

# A layout naming an unknown element type stops at start-up, naming the file and the node.
mkdir -p "$Work/content"
cp -r "$Source/content/layouts" "$Work/content/layouts"
python3 - "$Work/content/layouts/GameScene.json" <<'PY'
import json, sys
path = sys.argv[1]
layout = json.load(open(path))
layout["root"]["children"][0]["components"].append({"type": "Sparkle"})
json.dump(layout, open(path, "w"))
PY
Status=0
"$Program" --headless --data-dir "$Work/data" --content "$Work/content" >/dev/null \
  2>"$Work/layout.err" || Status=$?
[ "$Status" -eq 2 ] || Fail "bad layout: exit status $Status, expected 2"
grep -q "GameScene.json" "$Work/layout.err" && grep -q "node 'GameScene/" "$Work/layout.err" &&
  grep -q "Sparkle" "$Work/layout.err" || Fail "bad layout: $(cat "$Work/layout.err")"

# A missing content file, likewise.
rm "$Work/content/layouts/LoadScene.json"
python3 - "$Work/content/layouts/GameScene.json" <<'PY'
import json, sys
path = sys.argv[1]
layout = json.load(open(path))
layout["root"]["children"][0]["components"].pop()
json.dump(layout, open(path, "w"))
PY
Status=0
"$Program" --headless --data-dir "$Work/data" --content "$Work/content" >/dev/null \
  2>"$Work/missing.err" || Status=$?
[ "$Status" -eq 2 ] || Fail "missing layout: exit status $Status, expected 2"
grep -q "LoadScene.json" "$Work/missing.err" || Fail "missing layout: $(cat "$Work/missing.err")"

# Headless without a script: start up and end.
"$Program" --headless --data-dir "$Work/data" || Fail "headless start-up without a script"

# The demo runs.
(cd "$Work" && "$Program" --headless --data-dir "$Work/demo" --device-language English \
  --script "$Source/scripts/demo.script" \
  >/dev/null) || Fail "the demo script failed"
echo "e2e StartScreen: passed"
