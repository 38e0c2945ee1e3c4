"""Drives one headless run of the game through `--script -` for the level-end scripts.

Each command is sent on its own line and runs when it is read, so the caller can read a `dump`
before it decides the next command.
"""
import json
import os
import sqlite3
import struct
import subprocess
import sys
import zlib


class ScriptFailed(Exception):
    pass


def seed_prefs(data_dir, values):
    """Writes preference values before the first run (the store's own table layout)."""
    os.makedirs(data_dir, exist_ok=True)
    db = sqlite3.connect(os.path.join(data_dir, "prefs.sqlite3"))
    db.execute("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID")
    for key, value in values.items():
        db.execute("INSERT OR REPLACE INTO prefs (key, value) VALUES (?, ?)", (key, value))
    db.commit()
    db.close()


# The tutorial's once-only steps already seen (the level 2 title, each booster, the first bonus
# word), for runs that are about something else; levels 1 and 4 still show their tracing steps.
TutorialSeen = {"level2guideisshow": 1, "gamedaropshuffleguide": 1, "gamedaropglassguide": 1,
                "gamedarophintguide": 1, "gameextraisguide": 1}


def enable_ads(data_dir):
    """The simulated ad network needs an app key; the key's value does not matter."""
    os.makedirs(data_dir, exist_ok=True)
    with open(os.path.join(data_dir, "settings.json"), "w") as out:
        json.dump({"AdAppKey": "e2e-key"}, out)


class Game:
    def __init__(self, game, data_dir, content, seed=7, log=None, env=None,
                 stderr=subprocess.PIPE, language="English", device="English", extra_args=()):
        self.log = log
        # A data_dir or content of None leaves the folder to the game's own default.
        folders = ([] if data_dir is None else ["--data-dir", data_dir]) + \
                  ([] if content is None else ["--content", content])
        self.proc = subprocess.Popen(
            [game, "--headless", *folders, "--seed", str(seed),
             "--build-language", language, "--device-language", device, *extra_args,
             "--script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=stderr, text=True,
            bufsize=1, env=None if env is None else {**os.environ, **env})
        self.data_dir = data_dir

    def send(self, line):
        if self.log is not None:
            self.log.append(line)
        try:
            self.proc.stdin.write(line + "\n")
            self.proc.stdin.flush()
        except BrokenPipeError:
            self.fail_run("the game stopped before: " + line)

    def fail_run(self, message):
        self.proc.wait(timeout=30)
        raise ScriptFailed("%s (exit %s)\n%s" % (message, self.proc.returncode,
                                                  self.proc.stderr.read()))

    def dump(self):
        self.send("dump")
        text = ""
        while True:
            line = self.proc.stdout.readline()
            if not line:
                self.fail_run("no dump")
            text += line
            try:
                return json.loads(text)
            except json.JSONDecodeError:
                continue

    def finish(self):
        self.send("quit")
        self.proc.stdin.close()
        code = self.proc.wait(timeout=120)
        err = self.proc.stderr.read()
        if code != 0:
            raise ScriptFailed("the run ended with %d:\n%s" % (code, err))
        return err


def node_text(dump, name):
    """Text of the first active node whose path ends with name."""
    for node in dump["nodes"]:
        if node["path"] == name or node["path"].endswith("/" + name):
            return node.get("text")
    return None


def has_node(dump, name):
    return any(n["path"] == name or n["path"].endswith("/" + name) for n in dump["nodes"])


def word_paths(level):
    return [(w["Word"], [(l["LetterPosX"], l["LetterPosY"]) for l in w["Letters"]])
            for w in level["WordsInfo"]]


def trace_line(path):
    return "trace " + " ".join("%d,%d" % cell for cell in path)


# What ends each tutorial step that is not a trace: its button, or the booster it shows.
GuideButtons = {"L1W3": "L1W3Button", "L2": "L2Button", "L5Refresh": "RefreshButton",
                "L7Magic": "MagicButton", "L10Brush": "BurshButton", "Extra": "ExtraButton"}
TracingSteps = ("L1W1", "L1W2", "L4W1")


def follow_guide(game, dump):
    """Ends the tutorial's button steps as a player would (the extra-word step opens the bonus-word
    panel, which is closed again); returns a dump taken after them."""
    for _ in range(8):
        step = dump.get("guide")
        if step not in GuideButtons:
            return dump
        game.send("press " + GuideButtons[step])
        if step == "Extra":
            game.send("wait 1")
            game.send("press ExtraCloseButton")
        game.send("wait 0.2")
        game.send("wait-input 20")
        dump = game.dump()
    raise ScriptFailed("the tutorial step %s does not end" % dump.get("guide"))


def wait_for_board(game, seconds=20, on_daily=None):
    """Waits until board input is on; a daily reward panel in the way is closed without a pick
    (on_daily(game, dump) may handle it instead), a rating prompt is declined. Returns the last
    dump."""
    for _ in range(int(seconds / 0.25)):
        dump = game.dump()
        if dump["isCanLink"]:
            return dump
        if has_node(dump, "LoginPanel/PanelImage/BackImage/PanelPrt/ChoosePart"):
            if on_daily is not None:
                on_daily(game, dump)
            else:
                game.send("wait 0.7")  # the panel settles before its buttons take presses
                game.send("press LoginPanel/PanelImage/BackImage/PanelPrt/CloseButton")
        if has_node(dump, "RatePanel/BackImage"):
            game.send("wait 0.7")  # the prompt settles before its buttons take presses
            game.send("press RateCloseButton")
        game.send("wait 0.25")
    raise ScriptFailed("board input did not come on within %s seconds" % seconds)


def highlighted(dump):
    return {(c["x"], c["y"]) for c in (dump.get("board") or {}).get("cells", []) if c["isGuide"]}


def play_level_words(game, dump):
    """Traces every word of the level in progress along its cells, in the order the tutorial asks
    while one of its steps is on screen; returns the last dump taken on the level."""
    level = dump["level"]
    if not level:
        raise ScriptFailed("no level in progress")
    number = level["LevelId"]
    for _ in range(6 * len(level["WordsInfo"]) + 20):
        dump = wait_for_board(game)
        if dump["scene"] != "GameScene" or not dump["level"] or dump["level"]["LevelId"] != number:
            return dump
        dump = follow_guide(game, dump)
        found = {w.upper() for w in dump["level"].get("FinalWords") or []}
        unfound = [(w, p) for w, p in word_paths(dump["level"]) if w.upper() not in found]
        if not unfound:
            return dump
        if dump["isGuide"]:
            # Only the step's cells can be traced; between two steps there are none for a moment.
            cells = highlighted(dump)
            unfound = [(w, p) for w, p in unfound if cells and set(p) == cells]
            if not unfound:
                game.send("wait 0.2")
                continue
        game.send(trace_line(unfound[0][1]))
        game.send("wait 0.2")
    raise ScriptFailed("level %d: the words could not all be traced" % number)


def find_bonus_word(board, words, level_words, lower=str.lower, accept=lambda word: True):
    """The shortest dictionary word (3 letters or more, not a level word, `accept`ed) along
    side-neighbouring cells of the board, with its path; None when there is none."""
    cells = {(c["x"], c["y"]): lower(c["letter"]) for c in board["cells"]
             if not c["isNull"] and c["letter"]}
    prefixes = {w[:k] for w in words for k in range(1, len(w) + 1)}
    found = []

    def walk(path, text):
        if text not in prefixes or len(path) > 6:
            return
        if len(text) >= 3 and text in words and accept(text) and text not in level_words:
            found.append((text, list(path)))
        x, y = path[-1]
        for step in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            cell = (x + step[0], y + step[1])
            if cell in cells and cell not in path:
                walk(path + [cell], text + cells[cell])

    for cell, letter in sorted(cells.items()):
        walk([cell], letter)
    return min(found, key=lambda f: (len(f[0]), f[0])) if found else None


def analytics_events(data_dir, service="social"):
    """The events one analytics service received, in order. The social SDK's log keeps numbers as
    numbers; "analytics" and "attribution" get text values, "cloud" underscored names."""
    path = os.path.join(data_dir, "analytics", service + ".jsonl")
    if not os.path.exists(path):
        return []
    return [json.loads(line) for line in open(path, encoding="utf-8")]


def ads_log(data_dir):
    path = os.path.join(data_dir, "ads.log")
    return open(path).read().splitlines() if os.path.exists(path) else []


def fail(script, message):
    print("%s: %s" % (script, message), file=sys.stderr)
    sys.exit(1)


def read_png(path):
    """The pixels of an 8-bit RGB or RGBA PNG as the game writes it: (width, height, rows), each
    row a list of (r, g, b) tuples, top row first."""
    data = open(path, "rb").read()
    pos, packed, width, height, channels = 8, b"", 0, 0, 4
    while pos < len(data):
        size, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + size]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ScriptFailed("%s: not an 8-bit RGB or RGBA picture" % path)
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            packed += body
        pos += 12 + size
    raw, stride = zlib.decompress(packed), width * channels
    rows, above = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = above[i], (above[i - channels] if i >= channels else 0)
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                           (abs(guess - corner), 2, corner))[2]
                line[i] = (line[i] + near) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        above = line
    return width, height, rows
