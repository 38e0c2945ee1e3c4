#!/usr/bin/env bash
# Bonus words follow the content language's case rules, not the device's: an English bonus word
# with an i is found on a Turkish phone (I, not İ), and a Turkish one with an i on an English
# phone (İ, not I). Each run opens a level, looks on the real board for a dictionary word with
# an i along side-neighbouring cells, traces it as a drag, and reads the stored extra words.
# Usage: bonus_word_case.sh [BUILD_DIR] [SOURCE_DIR]
set -euo pipefail
source "$(dirname "$0")/runner_env.bash" "$@"

python3 - <<'PY'
import json, os
from levelend_game import Game, ScriptFailed, fail, find_bonus_word, seed_prefs, trace_line

game_path, work, content = os.environ["LP_GAME"], os.environ["LP_WORK"], os.environ["LP_CONTENT"]
Name = "bonus_word_case"

def lower(word, language):
    if language == "Turkey":
        word = word.replace("I", "ı").replace("İ", "i")
    return word.lower()

def upper(word, language):
    if language == "Turkey":
        word = word.replace("i", "İ").replace("ı", "I")
    return word.upper()

def play(language, device):
    folder = os.path.join(content, "languages", language)
    words = set(open(os.path.join(folder, "bonus-words.txt"), encoding="utf-8").read().split())
    levels = json.load(open(os.path.join(folder, "levels.json"), encoding="utf-8"))["LevelGrids"]
    # Levels past the tutorial steps; the first whose board holds such a word.
    for level in range(6, min(len(levels), 60) + 1):
        data = os.path.join(work, "%s-%d" % (language, level))
        seed_prefs(data, {language + "currentgamelevelnum": level})
        game = Game(game_path, data, content, language=language, device=device)
        game.send("wait 1")
        game.send("press GameButton")
        game.send("wait-input 15")
        dump = game.dump()
        if dump["scene"] != "GameScene" or not dump["board"]:
            fail(Name, "%s level %d: the level screen did not open" % (language, level))
        level_words = {lower(w["Word"], language) for w in dump["level"]["WordsInfo"]}
        choice = find_bonus_word(dump["board"], words, level_words,
                                 lambda text: lower(text, language), lambda text: "i" in text)
        if not choice:
            game.finish()
            continue
        word, path = choice
        game.send(trace_line(path))
        game.send("wait 1")
        after = game.dump()
        game.finish()
        stored = after["prefs"].get(language + "ExtraWords", "")
        if upper(word, language) + ";" not in stored:
            fail(Name, "%s on a %s device, level %d: traced %r along %s; stored extra words %r, "
                 "expected %r" % (language, device, level, word, path, stored,
                                  upper(word, language)))
        if after["prefs"].get(language + "extracount", 0) != 1:
            fail(Name, "%s: the extra-word meter did not move" % language)
        print("%s on a %s device: %s found on level %d" % (language, device, word, level))
        return
    fail(Name, "%s: no level up to 60 lays out a bonus word with an i" % language)

try:
    play("English", "Turkish")
    play("Turkey", "English")
except ScriptFailed as error:
    fail(Name, str(error))
PY
