#!/usr/bin/env python3
"""Prints a timeline of the level screen, three frames a line, for comparing two builds: the level
entry of level 12 (past the tutorial), a wrong word's wobble, every word found, the level end view,
Next, the entry of level 13, and the level end of level 20 with its gift panel. Each line holds the game time, board
input, the tip and a digest of every active node (path, centre, text) and every board cell; the
same seed and the same build behaviour give the same lines.

Usage: timeline_probe.py GAME CONTENT_DIR > timeline.txt
"""
import hashlib
import json
import os
import sqlite3
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from levelend_game import Game, seed_prefs, trace_line, word_paths  # noqa: E402

Step = "0.05"  # three frames


def line(dump):
    nodes = [(n["path"], round(n["x"], 2), round(n["y"], 2), n.get("text")) for n in dump["nodes"]]
    cells = dump["board"]["cells"] if dump.get("board") else []
    digest = hashlib.sha1(json.dumps([nodes, cells], sort_keys=True).encode()).hexdigest()[:12]
    return "%8.3f %-9s link=%d tip=%s %s" % (dump["gameTime"], dump["scene"], dump["isCanLink"],
                                             json.dumps(dump["tip"]), digest)


def watch(game, seconds, out):
    for _ in range(int(round(float(seconds) / float(Step)))):
        game.send("wait " + Step)
        out.append(line(game.dump()))


def play(game, out, wrong_first):
    level = game.dump()["level"]
    paths = word_paths(level)
    if wrong_first:
        # The first word's cells in reverse order after its first letter: a wrong word.
        path = paths[0][1]
        game.send("wait-input 20")
        game.send(trace_line([path[0]] + path[1:][::-1][:1]) if len(path) > 2 else trace_line(path))
        watch(game, "1.0", out)
    for _, path in paths:
        game.send("wait-input 20")
        game.send(trace_line(path))
        watch(game, "0.5", out)


def main():
    game_path, content = sys.argv[1], sys.argv[2]
    out = []
    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "one")
        seed_prefs(data, {"Englishcurrentgamelevelnum": 12, "gamecoinnum": 300})
        game = Game(game_path, data, content)
        game.send("wait 1")
        game.send("press GameButton")
        out.append("# level 12 entry")
        watch(game, "4", out)
        out.append("# level 12 words")
        play(game, out, wrong_first=True)
        out.append("# level 12 end")
        watch(game, "9", out)
        game.send("press NextButton")
        out.append("# level 13 entry")
        watch(game, "4", out)
        game.finish()

        data = os.path.join(work, "twenty")
        seed_prefs(data, {"Englishcurrentgamelevelnum": 20, "gamecoinnum": 300})
        game = Game(game_path, data, content)
        game.send("wait 1")
        game.send("press GameButton")
        game.send("wait-input 15")
        out.append("# level 20 words")
        play(game, out, wrong_first=False)
        out.append("# level 20 end and gift")
        watch(game, "12", out)
        game.finish()
        with sqlite3.connect(os.path.join(data, "prefs.sqlite3")) as db:
            rows = db.execute("select * from prefs order by 1").fetchall()
        out.append("# level 20 prefs")
        out.extend("%s" % (row,) for row in rows if "time" not in str(row[0]).lower())
    print("\n".join(out))


if __name__ == "__main__":
    main()
