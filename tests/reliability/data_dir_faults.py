#!/usr/bin/env python3
"""A data folder the game cannot have to itself or cannot write: each case gives a clear message
and loses nothing that was saved before.

  two games    a second game on the folder of a running one exits 1 naming the store and the
               other copy; the first plays on, and everything it saved is there afterwards
  read-only    a folder (and store) that cannot be written: exit 1 naming the folder as
               read-only, the store's bytes untouched; writable again, the saved word is back
  full disk    a fresh folder on a full disk: exit 1 naming the store and the full disk; a
               folder with a saved game on a full disk: the game starts, plays a word in memory
               with its "cannot save" tip, and after a kill the saved word is still there
  failing sync a folder whose syncs all fail (EIO): the same, except that the word whose sync
               failed may have reached the file after all

Running as root, the read-only case runs the game as nobody (root writes through file modes).
Usage: data_dir_faults.py --game build/letterpath --shim build/tests/libletterpath_faultshim.so
                          --content content
"""
import argparse
import hashlib
import json
import os
import shutil
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bot import levelend_game  # noqa: E402

Failures = []


def check(condition, message):
    if not condition:
        Failures.append(message)
        print("FAIL: " + message)
    return condition


def start_one(args, data, env=None, prefix=()):
    """A run that only dumps: (exit status, stderr)."""
    command = [*prefix, args.game, "--headless", "--data-dir", data, "--content", args.content,
               "--seed", "7", "--script", "-"]
    run = subprocess.run(command, input="dump\n", capture_output=True, text=True, timeout=120,
                         env=None if env is None else {**os.environ, **env})
    return run.returncode, run.stderr


def open_level(args, data, env=None):
    """Starts the game and opens the level in progress; returns the game and its dump."""
    game = levelend_game.Game(args.game, data, args.content, env=env)
    game.send("wait 1")
    game.send("press GameButton")
    return game, levelend_game.wait_for_board(game)


def play_first_word(args, data, env=None):
    """Opens level 1 and traces its first tutorial word; returns the running game and the
    word with the dump after it."""
    game, dump = open_level(args, data, env)
    return game, trace_next(game, dump)


def trace_next(game, dump):
    """Traces the word the tutorial highlights (or the first one left); returns it and the dump
    after it."""
    record = dump["level"]
    cells = levelend_game.highlighted(dump)
    left = [(w, p) for w, p in levelend_game.word_paths(record) if w not in record["FinalWords"]]
    word, path = next(((w, p) for w, p in left if not cells or set(p) == cells), left[0])
    game.send(levelend_game.trace_line(path))
    game.send("wait 1")
    return word, game.dump()


def saved_words(args, data):
    game = levelend_game.Game(args.game, data, args.content)
    dump = game.dump()
    game.finish()
    return set(dump["level"]["FinalWords"]), dump


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def two_games(args, work):
    data = os.path.join(work, "two")
    first, (word, _) = play_first_word(args, data)
    code, err = start_one(args, data)
    check(code == 1, "two games: the second exits %d, not 1" % code)
    check("prefs.sqlite3" in err and "another process" in err,
          "two games: the message names neither the store nor the other copy: " + err.strip())
    # The first game plays on and saves.
    second, dump = trace_next(first, levelend_game.wait_for_board(first))
    check({word, second} <= set(dump["level"]["FinalWords"]),
          "two games: the first game lost its words in play")
    first.finish()
    words, _ = saved_words(args, data)
    check({word, second} <= words, "two games: saved %s, not %s" % (sorted(words), [word, second]))
    check(not [f for f in os.listdir(data) if "corrupt" in f], "two games: a store was set aside")


def read_only(args, work):
    data = os.path.join(work, "readonly")
    game, (word, _) = play_first_word(args, data)
    game.finish()
    store = os.path.join(data, "prefs.sqlite3")
    before = digest(store)
    prefix = ()
    if os.geteuid() == 0:
        prefix = ("setpriv", "--reuid=65534", "--regid=65534", "--clear-groups")
        os.chmod(work, 0o755)
    modes = {}
    for root, dirs, files in os.walk(data):
        for name in [root] + [os.path.join(root, f) for f in files]:
            modes[name] = stat.S_IMODE(os.stat(name).st_mode)
            os.chmod(name, modes[name] & ~0o222 | (0o555 if os.path.isdir(name) else 0o444))
    try:
        code, err = start_one(args, data, prefix=prefix)
        check(code == 1, "read-only: exit %d, not 1" % code)
        check("read-only" in err and data in err,
              "read-only: the message does not name the folder as read-only: " + err.strip())
        check(digest(store) == before, "read-only: the store changed")
        empty = os.path.join(work, "readonly-empty")
        os.mkdir(empty, 0o555)
        code, err = start_one(args, empty, prefix=prefix)
        check(code == 1 and "read-only" in err and empty in err,
              "read-only, no store yet: exit %d: %s" % (code, err.strip()))
    finally:
        for name, mode in modes.items():
            os.chmod(name, mode)
    words, _ = saved_words(args, data)
    check(word in words, "read-only: the saved word %s is gone" % word)


def play_on_failing_disk(args, data, name, fault):
    """A saved word, then a run where `fault` stops every save: the next word is kept in play
    with the cannot-save tip, and after a kill the saved one is still there. Returns the words
    found after the kill and the word traced on the failing disk."""
    game, (word, _) = play_first_word(args, data)
    game.finish()
    with open(os.path.join(args.content, "languages", "English", "texts.json")) as f:
        no_save = json.load(f)["Game_NoSave"]
    game, dump = open_level(args, data, env={"LD_PRELOAD": args.shim, "LP_FAULT_FILE": data,
                                             **fault})
    second, dump = trace_next(game, dump)
    check(second in dump["level"]["FinalWords"], name + ": the word is not kept in play")
    check(dump["tip"] == no_save, "%s: tip %r, not the cannot-save tip" % (name, dump["tip"]))
    game.proc.kill()
    game.proc.wait(timeout=60)
    words, _ = saved_words(args, data)
    check(word in words, "%s: the word saved before, %s, is gone" % (name, word))
    check(not [f for f in os.listdir(data) if "corrupt" in f], name + ": a store was set aside")
    return words, second


def full_disk(args, work):
    fresh = os.path.join(work, "full-fresh")
    code, err = start_one(args, fresh, env={"LD_PRELOAD": args.shim, "LP_FAULT_FILE": fresh,
                                            "LP_FAULT_AT": "1", "LP_FAULT_MODE": "full"})
    check(code == 1 and "prefs.sqlite3" in err and "full" in err,
          "full disk, fresh folder: exit %d: %s" % (code, err.strip()))
    words, second = play_on_failing_disk(args, os.path.join(work, "full"), "full disk",
                                         {"LP_FAULT_AT": "1", "LP_FAULT_MODE": "full"})
    check(second not in words, "full disk: a word the disk had no room for was saved")


def failing_sync(args, work):
    play_on_failing_disk(args, os.path.join(work, "sync"), "failing sync",
                         {"LP_FAULT_SYNC_AT": "1"})


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--shim", required=True)
    parser.add_argument("--content", required=True)
    args = parser.parse_args()
    args.game = os.path.abspath(args.game)
    args.content = os.path.abspath(args.content)
    work = tempfile.mkdtemp(prefix="lpdatadir-")
    try:
        for case in (two_games, read_only, full_disk, failing_sync):
            try:
                case(args, work)
            except levelend_game.ScriptFailed as error:
                check(False, "%s: %s" % (case.__name__, error))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("data_dir_faults: %s" % ("ok" if not Failures else "%d failures" % len(Failures)))
    return 1 if Failures else 0


if __name__ == "__main__":
    sys.exit(main())
