"""Drives one headless run of the game through `--script -` for the level-end scripts.

Each command is sent on its own line and runs when it is read, so the caller can read a `dump`
before it decides the next command.
"""
import json
import os
import sqlite3
import subprocess
import sys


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


def enable_ads(data_dir):
    """The simulated ad network needs an app key; the key's value does not matter."""
    os.makedirs(data_dir, exist_ok=True)
    with open(os.path.join(data_dir, "settings.json"), "w") as out:
        json.dump({"AdAppKey": "e2e-key"}, out)


class Game:
    def __init__(self, game, data_dir, content, seed=7, log=None):
        self.log = log
        self.proc = subprocess.Popen(
            [game, "--headless", "--data-dir", data_dir, "--content", content, "--seed", str(seed),
             "--build-language", "English", "--device-language", "English", "--script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
            bufsize=1)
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


def play_level_words(game, dump):
    """Traces every word of the level in progress along its cells."""
    level = dump["level"]
    if not level:
        raise ScriptFailed("no level in progress")
    for _, path in word_paths(level):
        game.send("wait-input 20")
        game.send(trace_line(path))
        game.send("wait 0.2")


def ads_log(data_dir):
    path = os.path.join(data_dir, "ads.log")
    return open(path).read().splitlines() if os.path.exists(path) else []


def fail(script, message):
    print("%s: %s" % (script, message), file=sys.stderr)
    sys.exit(1)
