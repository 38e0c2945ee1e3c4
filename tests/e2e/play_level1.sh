#!/usr/bin/env bash
# Plays level 1 of the English content headless through the runner: the start button, a wrong
# trace on the tutorial's highlighted cells, the level's words along the cells the board reports
# in the order the tutorial asks, its closing message, a bonus word where the free cells spell
# one, a restart in the middle of the level, and the analytics and saved state after each step.
# Usage: play_level1.sh [BUILD_DIR] [SOURCE_DIR]
set -euo pipefail
source "$(dirname "$0")/runner_env.bash" "$@"

python3 - <<'PY'
import glob, json, os, subprocess, sys
from levelend_game import analytics_events

game, work, content = os.environ["LP_GAME"], os.environ["LP_WORK"], os.environ["LP_CONTENT"]
data = os.path.join(work, "data")
shots = os.environ.get("LP_SHOTS", work)
step = 0

def fail(message):
    print("play_level1: " + message, file=sys.stderr)
    sys.exit(1)

def run(lines):
    """Runs one launch of the game with the script; returns the dumps it printed."""
    global step
    step += 1
    script = os.path.join(work, "run%d.script" % step)
    with open(script, "w") as out:
        out.write("\n".join(lines) + "\n")
    done = subprocess.run([game, "--headless", "--data-dir", data, "--content", content,
                           "--seed", "7", "--build-language", "English",
                           "--device-language", "English", "--script", script],
                          capture_output=True, text=True, timeout=240)
    if done.returncode != 0:
        fail("run %d failed (%d):\n%s\n%s" % (step, done.returncode, done.stderr, "\n".join(lines)))
    dumps, text, decoder, at = [], done.stdout, json.JSONDecoder(), 0
    while True:
        at = text.find("{", at)
        if at < 0:
            return dumps
        value, at = decoder.raw_decode(text, at)
        dumps.append(value)

def events(name=None):
    return [e for e in analytics_events(data) if name is None or e.get("name") == name]

def saved(dump):
    text = dump["prefs"].get("Englishgamecurrentlevelworddata")
    return json.loads(text) if isinstance(text, str) else None

def cells(dump):
    board = dump.get("board")
    if not board:
        fail("no board in the dump")
    return {(c["x"], c["y"]): c for c in board["cells"]}

def word_paths(level):
    grid = level["LevelInfo"] if "LevelInfo" in level else level
    return {w["Word"]: [(l["LetterPosX"], l["LetterPosY"]) for l in w["Letters"]]
            for w in grid["WordsInfo"]}

def trace(path):
    return "trace " + " ".join("%d,%d" % cell for cell in path)

Start = ["wait 1", "press GameButton", "wait-input 15"]

# 1. A fresh launch: the start screen, then the level screen with its board.
first = run(["wait 0.2", "screenshot " + os.path.join(shots, "start-screen.png"), "wait 1",
             "dump"] + Start + ["dump"])
if first[0]["scene"] != "LoadScene" or first[1]["scene"] != "GameScene":
    fail("expected LoadScene then GameScene, got %s, %s" % (first[0]["scene"], first[1]["scene"]))
if not events("login:open") or not events("login:click:start"):
    fail("the start screen's events are missing")
level = first[1]["level"]
if not level:
    fail("no level in progress after entering the level screen")
board = cells(first[1])
paths = word_paths(level)
words = list(paths)
for word, path in paths.items():
    letters = "".join(board[cell]["letter"] for cell in path)
    if letters.upper() != word.upper():
        fail("board letters %s along %s do not spell %s" % (letters, path, word))

# A bonus word and a wrong word along free neighbouring cells.
bonus_words = {w.strip().upper() for w in open(os.path.join(content, "languages", "English",
                                                            "bonus-words.txt"), encoding="utf-8")}
level_words = {w.upper() for w in words}
def walks(length, cells):
    def extend(path):
        if len(path) == length:
            yield path
            return
        x, y = path[-1]
        for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if n in cells and n not in path:
                yield from extend(path + [n])
    for cell in cells:
        yield from extend([cell])
def spell(path):
    return "".join(board[c]["letter"] for c in path).upper()
# The tutorial's first step highlights the first placed word: only its cells can be traced.
guided = {cell for cell, c in board.items() if c["isGuide"]}
if first[1]["guide"] != "L1W1" or guided != set(paths[words[0]]):
    fail("level 1 opens without its first step on %s: %s %s" % (words[0], first[1]["guide"], guided))
wrong = next((p for p in walks(3, guided) if spell(p) not in bonus_words
              and spell(p) not in level_words), None)
if wrong is None:
    fail("no wrong path on the highlighted cells")
# A bonus word can be traced once the tutorial lets go, on the cells still free then.
free = {c for c in paths[words[-1]]}
bonus = next((p for n in (3, 4) for p in walks(n, free)
              if spell(p) in bonus_words and spell(p) not in level_words), None)

# 2. Wrong trace, then all but the last word in the tutorial's order, its closing message, the
# bonus word; each checked.
lines = Start + [trace(wrong), "wait 0.1", "dump", "wait 1.5"]
for word in words[:-1]:
    lines += [trace(paths[word]), "wait 0.05",
              "screenshot " + os.path.join(shots, "found-word-%s.png" % word), "wait 2", "dump"]
lines += ["press L1W3Button", "wait-input 5"]
if bonus:
    lines += [trace(bonus), "wait 0.3", "dump", "wait 2"]
lines += ["screenshot " + os.path.join(shots, "level-in-progress.png")]
second = run(lines)
if not events("level:word:wrong"):
    fail("a wrong trace logged no level:word:wrong")
after_wrong = second[0]
if any(c["isFinish"] for c in cells(after_wrong).values()):
    fail("a wrong trace finished cells")
at = 1
if bonus:
    dump = second[at + len(words) - 1]
    extra = saved(dump) or {}
    found_extra = [w.upper() for w in (extra.get("ExtraWords") or [])]
    if spell(bonus) not in found_extra and not any(
            isinstance(v, str) and spell(bonus) in v.upper() for k, v in dump["prefs"].items()
            if "extra" in k.lower()):
        fail("the bonus word %s was not recorded" % spell(bonus))
else:
    print("play_level1: the free cells spell no bonus word; bonus step skipped", file=sys.stderr)
right = events("level:word:right")
for index, word in enumerate(words[:-1]):
    dump = second[at + index]
    record = saved(dump)
    if not record or word.upper() not in [w.upper() for w in record.get("FinalWords", [])]:
        fail("%s was not saved after it was found" % word)
    for cell in paths[word]:
        if not cells(dump)[cell]["isFinish"]:
            fail("%s: cell %s not finished" % (word, cell))
if len(right) < len(words) - 1 or any(e.get("fields", {}).get("levelId") != 1 for e in right):
    fail("level:word:right with levelId 1 expected for each word, got %s" % right)

# 3. A restart in the middle of the level shows the found words finished again.
third = run(Start + ["dump"])
board = cells(third[0])
for word in words[:-1]:
    for cell in paths[word]:
        if not board[cell]["isFinish"]:
            fail("after the restart %s's cell %s is not finished" % (word, cell))
for cell in paths[words[-1]]:
    if board[cell]["isFinish"]:
        fail("after the restart the unfound word's cell %s is finished" % (cell,))

# 4. The last word.
if third[0]["guide"] != "L1W3":
    fail("after the restart with two words the closing message is not shown: %s" % third[0]["guide"])
fourth = run(Start + ["press L1W3Button", "wait-input 5", trace(paths[words[-1]]), "wait 2", "dump"])
record = saved(fourth[-1])
found = [w.upper() for w in (record or {}).get("FinalWords", [])] if record else []
if record and record.get("LevelInfo", {}).get("LevelId") == 1 and words[-1].upper() not in found:
    fail("the last word was not recorded")
if len(events("level:word:right")) < len(words):
    fail("the last word logged no level:word:right")
print("play_level1: ok (%s; bonus %s)" % (", ".join(words), spell(bonus) if bonus else "none"))
PY
