#!/usr/bin/env python3
"""Builds every language's bonus-word dictionary from Debian word-list packages.

Writes content/languages/<Folder>/bonus-words.txt (UTF-8, one lower-case word a line, sorted).
The output is committed; run this again after changing a block list or a source package:

    sudo apt-get install wamerican wfrench wngerman wspanish wportuguese wdutch wpolish wswedish \
        hunspell-fr-classical hunspell-de-de hunspell-pt-pt hunspell-nl hunspell-pl \
        hunspell-ru hunspell-tr hunspell-id hunspell-tools edict
    python3 tools/content/build-dictionaries.py

Rules applied to every language:
  * 3 to 10 letters, a letter being one UTF-16 code unit (as the game counts them);
  * only letters of the language's alphabet: no digits, apostrophes, hyphens or dots;
  * no capitalised entries (proper names) and no abbreviations; German nouns are capitalised in
    the source, so there a capitalised word is kept unless the other languages' lists know it
    only as a proper name;
  * no word of the language's block list (content/languages/blocklists/<Folder>.txt): one word a
    line, or a prefix ending in "*" that blocks every word starting with it; "#" starts a comment;
  * the words of the language's levels (levels.txt) are always in;
  * every word holds a vowel of its language (drops abbreviations such as "bzw" and "pkw");
  * at most MaxWords words: when a source has more, base forms (hunspell stems) are kept before
    inflected forms, shortest first, an inflected form ranking with the base forms two letters
    longer (see Select); short inflections are what players trace on a small board.
"""

import os
import re
import subprocess
import sys
from pathlib import Path

MaxWords = 100_000
MinLetters = 3
MaxLetters = 10
# An inflected form ranks with the base forms two letters longer than itself.
InflectionPenalty = 2

Root = Path(__file__).resolve().parents[2]
LanguagesDir = Root / "content" / "languages"
BlocklistDir = LanguagesDir / "blocklists"

Latin = "abcdefghijklmnopqrstuvwxyz"

# Folder, alphabet (lower case), sources. A source is (kind, path, encoding, package):
#   flat  - a plain word list, one entry a line;
#   stems - the stems of a hunspell .dic (base forms);
#   forms - every form that hunspell's unmunch expands from a .dic and its .aff;
#   edict - the common (P) entries of the Japanese-English dictionary, read in kana;
#   unflagged - the stems of a .dic that take no affix: in the Polish list these are almost all
#           abbreviations, foreign phrases and fragments, so they are left out.
Languages = [
    ("French", Latin + "àâæçéèêëîïôœùûüÿ",
     [("flat", "/usr/share/dict/french", "utf-8", "wfrench"),
      ("stems", "/usr/share/hunspell/fr.dic", "utf-8", "hunspell-fr-classical")]),
    ("German", Latin + "äöüß",
     [("flat", "/usr/share/dict/ngerman", "utf-8", "wngerman"),
      ("stems", "/usr/share/hunspell/de_DE.dic", "iso-8859-1", "hunspell-de-de")]),
    ("Japanese", None,
     [("edict", "/usr/share/edict/edict", "euc-jp", "edict")]),
    ("Indonesian", Latin,
     [("stems", "/usr/share/hunspell/id_ID.dic", "utf-8", "hunspell-id"),
      ("forms", "/usr/share/hunspell/id_ID.dic", "utf-8", "hunspell-id")]),
    ("English", Latin,
     [("flat", "/usr/share/dict/american-english", "utf-8", "wamerican")]),
    ("Spain", Latin + "áéíóúüñ",
     [("flat", "/usr/share/dict/spanish", "utf-8", "wspanish")]),
    ("Portugal", Latin + "áâãàçéêíóôõú",
     [("flat", "/usr/share/dict/portuguese", "utf-8", "wportuguese"),
      ("stems", "/usr/share/hunspell/pt_PT.dic", "utf-8", "hunspell-pt-pt")]),
    ("Netherlands", Latin + "éëïöüèáóúíäâêîôû",
     [("flat", "/usr/share/dict/dutch", "utf-8", "wdutch"),
      ("stems", "/usr/share/hunspell/nl.dic", "utf-8", "hunspell-nl")]),
    ("Poland", "aąbcćdeęfghijklłmnńoóprsśtuwyzźż",
     [("flat", "/usr/share/dict/polish", "utf-8", "wpolish"),
      ("stems", "/usr/share/hunspell/pl_PL.dic", "utf-8", "hunspell-pl"),
      ("unflagged", "/usr/share/hunspell/pl_PL.dic", "utf-8", "hunspell-pl")]),
    ("Sweden", Latin + "åäöé",
     [("flat", "/usr/share/dict/swedish", "iso-8859-1", "wswedish")]),
    ("Russia", "абвгдеёжзийклмнопрстуфхцчшщъыьэюя",
     [("stems", "/usr/share/hunspell/ru_RU.dic", "utf-8", "hunspell-ru"),
      ("forms", "/usr/share/hunspell/ru_RU.dic", "utf-8", "hunspell-ru")]),
    ("Turkey", "abcçdefgğhıijklmnoöprsştuüvyzâîû",
     [("stems", "/usr/share/hunspell/tr_TR.dic", "utf-8", "hunspell-tr")]),
]

# A word without a vowel is an abbreviation or an interjection ("bzw", "pst", "hmm").
Vowels = set("aeiouyàâæéèêëîïôœùûüÿäöåáíóúãõąęıаеёиоуыэюя")

# Kana a Japanese word may hold: hiragana, katakana and the long-vowel mark.
KanaPattern = re.compile(r"^[\u3041-\u3096\u30a1-\u30fa\u30fc]+$")
# Dictionary tags that mark entries a word game should not accept.
EdictRejectedTags = {
    "X", "vulg", "sl", "derog", "arch", "obs", "obsc", "rare", "abbr", "pref", "suf", "prt",
    "ctr", "aux", "aux-v", "aux-adj", "int", "male-sl", "fem", "male", "col", "joc", "m-sl",
    "sens", "pn", "conj", "cop-da", "ik", "ok", "oK", "iK", "io", "oik",
}

# Latin-script lists whose capitalised entries are proper names; German borrows them to tell its
# capitalised nouns from names.
ProperNameSources = [
    ("/usr/share/dict/american-english", "utf-8"),
    ("/usr/share/dict/french", "utf-8"),
    ("/usr/share/dict/dutch", "utf-8"),
    ("/usr/share/dict/spanish", "utf-8"),
    ("/usr/share/dict/portuguese", "utf-8"),
    ("/usr/share/dict/swedish", "iso-8859-1"),
]


def Utf16Length(word):
    return sum(2 if ord(c) > 0xFFFF else 1 for c in word)


def PackageVersion(package):
    try:
        return subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], check=True,
                              capture_output=True, text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "not installed"


def ReadLines(path, encoding):
    with open(path, encoding=encoding, errors="strict") as stream:
        for line in stream:
            yield line.rstrip("\n")


def ReadFlat(path, encoding):
    for line in ReadLines(path, encoding):
        word = line.strip()
        if word:
            yield word


def HunspellEncoding(path, fallback):
    """The character set that a .dic's .aff declares with its SET line."""
    affix = path[:-len(".dic")] + ".aff"
    with open(affix, encoding="latin-1") as stream:
        for line in stream:
            if line.startswith("SET "):
                return line.split()[1].lower()
    return fallback


def ReadStems(path, encoding):
    lines = ReadLines(path, HunspellEncoding(path, encoding))
    next(lines, None)  # the entry count
    for line in lines:
        if not line or line[0] in " \t":
            continue
        stem = re.split(r"[/\t ]", line, maxsplit=1)[0]
        if stem:
            yield stem


def ReadUnflagged(path, encoding):
    lines = ReadLines(path, HunspellEncoding(path, encoding))
    next(lines, None)
    for line in lines:
        if line and line[0] not in " \t" and "/" not in line:
            yield line.split()[0]


def ReadForms(path, encoding):
    affix = path[:-len(".dic")] + ".aff"
    result = subprocess.run(["unmunch", path, affix], check=True, capture_output=True)
    for line in result.stdout.decode(HunspellEncoding(path, encoding)).splitlines():
        word = line.strip()
        if word:
            yield word


def ReadEdict(path, encoding):
    """Yields the kana of the common entries: the reading, or the headword when it is kana."""
    lines = ReadLines(path, encoding)
    next(lines, None)  # the file's own header entry
    for line in lines:
        if "(P)" not in line:
            continue
        head, _, glosses = line.partition(" /")
        tags = set(re.findall(r"\(([^()]+)\)", glosses))
        tags = {part for tag in tags for part in tag.split(",")}
        if tags & EdictRejectedTags:
            continue
        match = re.match(r"^(\S+)(?: \[(\S+)\])?", head)
        if not match:
            continue
        for spelling in (match.group(2) or match.group(1)).split(";"):
            spelling = re.sub(r"\(.*?\)", "", spelling)
            if KanaPattern.match(spelling):
                yield spelling


def ReadProperNames():
    capitalised, lower = set(), set()
    for path, encoding in ProperNameSources:
        if not os.path.exists(path):
            continue
        for word in ReadFlat(path, encoding):
            if word[:1].isupper() and word[1:].islower():
                capitalised.add(word.lower())
            elif word.islower():
                lower.add(word)
    return capitalised - lower


def ReadBlocklist(folder):
    exact, prefixes = set(), []
    path = BlocklistDir / f"{folder}.txt"
    if not path.exists():
        return exact, prefixes
    for line in path.read_text(encoding="utf-8").splitlines():
        entry = line.split("#", 1)[0].strip().lower()
        if not entry:
            continue
        if entry.endswith("*"):
            prefixes.append(entry[:-1])
        else:
            exact.add(entry)
    return exact, prefixes


def IsBlocked(word, exact, prefixes):
    return word in exact or any(word.startswith(prefix) for prefix in prefixes)


def Normalise(word, folder, alphabet, properNames):
    """Returns the word as the dictionary holds it, or None when the entry is not a plain word."""
    if folder == "Japanese":
        return word if KanaPattern.match(word) else None
    if folder == "German" and word[:1].isupper() and word[1:].islower():
        # German nouns are capitalised; names are not words.
        word = word.lower()
        if word in properNames:
            return None
    if not all(c in alphabet for c in word) or not any(c in Vowels for c in word):
        return None
    return word


def LowerCase(word, folder):
    if folder == "Turkey":
        word = word.replace("İ", "i").replace("I", "ı")
    return word.lower()


def ReadLevelWords(folder):
    """The words of the language's level source: a word the game asks for in one level is also
    a fair bonus word in every other level."""
    path = LanguagesDir / folder / "levels.txt"
    if not path.exists():
        return set()
    words = set()
    for line in path.read_text(encoding="utf-8").splitlines():
        if line.startswith("#") or ":" not in line:
            continue
        words.update(LowerCase(w, folder) for w in line.split(":", 1)[1].split())
    return words


def Select(base, inflected):
    """Keeps base forms before inflections when the language has more words than MaxWords.

    Steps, in order: base forms of 3 letters, inflected forms of 1 letter (none), base forms of
    4 letters, inflected forms of 2, ... Whole steps are taken while the list stays within
    MaxWords. Returns the words and a note on where the list was cut (None when nothing was).
    """
    inflected = inflected - base
    if len(base) + len(inflected) <= MaxWords:
        return base | inflected, None
    chosen = set()
    lastBase, lastInflected = 0, 0
    for tier in range(MinLetters, MaxLetters + InflectionPenalty + 1):
        for isBase, length in ((True, tier), (False, tier - InflectionPenalty)):
            if length > MaxLetters or length < MinLetters:
                continue
            step = {w for w in (base if isBase else inflected) if Utf16Length(w) == length}
            if len(chosen) + len(step) > MaxWords:
                return chosen, (f"base forms up to {lastBase} letters, inflected forms up to "
                                f"{lastInflected}")
            chosen |= step
            if isBase:
                lastBase = length
            else:
                lastInflected = length
    return chosen, None


def Build(folder, alphabet, sources, properNames):
    alphabet = set(alphabet or "")
    exact, prefixes = ReadBlocklist(folder)
    base, inflected, unflagged = set(), set(), set()
    blocked = 0
    for kind, path, encoding, package in sources:
        if kind == "unflagged":
            unflagged = set(ReadUnflagged(path, encoding))
            print(f"  read {path} ({package}): {len(unflagged)} stems that take no affix, left out")
            continue
        reader = {"flat": ReadFlat, "stems": ReadStems, "forms": ReadForms,
                  "edict": ReadEdict}[kind]
        read = kept = 0
        for entry in reader(path, encoding):
            read += 1
            word = Normalise(entry, folder, alphabet, properNames)
            if word is None or not MinLetters <= Utf16Length(word) <= MaxLetters:
                continue
            if IsBlocked(word, exact, prefixes):
                blocked += 1
                continue
            kept += 1
            # Plain word lists hold every form; hunspell stems and edict entries are base forms.
            (inflected if kind in ("flat", "forms") else base).add(word)
        print(f"  read {path} ({package} {PackageVersion(package)}, {kind}): "
              f"{read} entries, {kept} plain words")
    base -= unflagged
    inflected -= unflagged
    if any(kind == "stems" for kind, *_ in sources):
        # A stem counts as a base form only when the full list also has it as a word.
        fullList = inflected | base
        base = {w for w in base if w in fullList}
    if not any(kind == "stems" for kind, *_ in sources):
        base, inflected = base | inflected, set()
    words, cut = Select(base, inflected)
    levelWords = {w for w in ReadLevelWords(folder)
                  if MinLetters <= Utf16Length(w) <= MaxLetters and not IsBlocked(w, exact, prefixes)}
    print(f"  read {LanguagesDir.relative_to(Root) / folder / 'levels.txt'}: {len(levelWords)} "
          f"level words, {len(levelWords - words)} of them added")
    words |= levelWords
    target = LanguagesDir / folder / "bonus-words.txt"
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_text("".join(w + "\n" for w in sorted(words)), encoding="utf-8")
    note = f" ({cut})" if cut else ""
    print(f"  {folder}: {len(words)} words{note}, {blocked} blocked entries -> "
          f"{target.relative_to(Root)}")
    return len(words)


def Main():
    only = set(sys.argv[1:])
    properNames = ReadProperNames()
    sizes = {}
    for folder, alphabet, sources in Languages:
        if only and folder not in only:
            continue
        print(folder)
        sizes[folder] = Build(folder, alphabet, sources, properNames)
    print("Dictionary sizes: " + ", ".join(f"{k} {v}" for k, v in sizes.items()))


if __name__ == "__main__":
    Main()
