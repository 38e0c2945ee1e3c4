"""The rules every language's level list follows, checked on its source (levels.txt).

Each problem names the file, the line, the level and the rule broken. The rules:

  letters   a word has 3 to 10 letters (UTF-16 units), all of the language's alphabet
  twice     no word twice in a level
  board     a level's letter count is the area of a board with both sides 3 to 7
  curve     the word count follows the level's position (Band), levels 1-3 use words of 3-4
            letters, and the letter count stays in its band's range
  overlap   no two levels share more than half the words of the smaller one
  reuse     a word appears in at most three levels
  count     English has at least 400 levels, every other language at least 150

The build fails on any problem, and the content tests check every language.
"""


MIN_SIDE, MAX_SIDE = 3, 7
MIN_WORD, MAX_WORD = 3, 10
MOST_LEVELS_PER_WORD = 3

LATIN = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
KANA = ({chr(c) for c in range(0x3041, 0x3097)} | {chr(c) for c in range(0x30A1, 0x30FB)} |
        {"ー"})
# Upper-case letters a level word may use. German has no ß: upper-casing makes it two letters.
ALPHABETS = {
    "English": set(LATIN),
    "French": set(LATIN + "ÀÂÆÇÉÈÊËÎÏÔŒÙÛÜŸ"),
    "German": set(LATIN + "ÄÖÜÉ"),
    "Indonesian": set(LATIN),
    "Japanese": KANA,
    "Netherlands": set(LATIN + "ÉËÏÖÜÈ"),
    "Poland": set("AĄBCĆDEĘFGHIJKLŁMNŃOÓPRSŚTUWYZŹŻ"),
    "Portugal": set(LATIN + "ÁÂÃÀÇÉÊÍÓÔÕÚ"),
    "Russia": set("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"),
    "Spain": set(LATIN + "ÁÉÍÓÚÜÑ"),
    "Sweden": set(LATIN + "ÅÄÖÉÜ"),
    "Turkey": set("ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ"),
}

# Word-count bands: (words, the fraction of the list the band ends before, letters low, high).
# The fraction of level N of a list of C levels is (N - 1) / C.
BANDS = [
    (3, 0.06, 9, 15),
    (4, 0.15, 15, 20),
    (5, 0.275, 20, 25),
    (6, 0.425, 24, 30),
    (7, 0.575, 28, 36),
    (8, 0.75, 30, 42),
    (9, 1.0, 35, 49),
]
# Japanese words are short (kana): its boards may hold fewer letters.
JAPANESE_LETTERS = (9, 42)


def Letters(word):
    """Letters as the game counts them: UTF-16 units."""
    return len(word.encode("utf-16-le")) // 2


def Areas():
    return sorted({x * y for x in range(MIN_SIDE, MAX_SIDE + 1)
                   for y in range(MIN_SIDE, MAX_SIDE + 1)})


def MinimumLevels(folder):
    return 400 if folder == "English" else 150


def Band(position, count):
    """(words, letters low, letters high) for level `position` (from 1) of `count` levels."""
    fraction = (position - 1) / count
    for words, end, low, high in BANDS:
        if fraction < end:
            return words, low, high
    return BANDS[-1][0], BANDS[-1][2], BANDS[-1][3]


def Check(folder, source, levels):
    """Problems of a language's levels in level order, each (rule, 'FILE:LINE: level N 'Title':
    RULE: what').

    `levels` is [(line number, title, words)] in level order."""
    problems = []
    alphabet = ALPHABETS.get(folder)
    areas = set(Areas())
    count = len(levels)

    def Problem(index, rule, text):
        line, title, _ = levels[index]
        problems.append((index, rule, f"{source}:{line}: level {index + 1} '{title}': {rule}: "
                                      f"{text}"))

    for index, (line, title, words) in enumerate(levels):
        for word in words:
            length = Letters(word)
            if not MIN_WORD <= length <= MAX_WORD:
                Problem(index, "letters", f"{word} has {length} letters, not {MIN_WORD} to "
                        f"{MAX_WORD}")
            strange = sorted({c for c in word if alphabet is not None and c not in alphabet})
            if strange:
                Problem(index, "letters", f"{word} has letters outside the alphabet: "
                        f"{' '.join(strange)}")
        twice = sorted({w for w in words if words.count(w) > 1})
        if twice:
            Problem(index, "twice", f"word given twice: {' '.join(twice)}")
        cells = sum(Letters(w) for w in words)
        if cells not in areas:
            Problem(index, "board", f"{cells} letters fit no board with sides {MIN_SIDE} to "
                    f"{MAX_SIDE} (use one of {' '.join(map(str, sorted(areas)))})")
        wanted, low, high = Band(index + 1, count)
        if folder == "Japanese":
            low, high = JAPANESE_LETTERS[0], min(high, JAPANESE_LETTERS[1])
        if len(words) != wanted:
            Problem(index, "curve", f"{len(words)} words; level {index + 1} of {count} needs "
                    f"{wanted}")
        elif not low <= cells <= high:
            Problem(index, "curve", f"{cells} letters; {wanted}-word levels have {low} to {high}")
        if index < 3:
            long = [w for w in words if Letters(w) > 4]
            if long:
                Problem(index, "curve", f"the first three levels use words of 3 or 4 letters: "
                        f"{' '.join(long)}")

    levelsOf = {}
    for index, (_, _, words) in enumerate(levels):
        for word in set(words):
            levelsOf.setdefault(word, []).append(index)
    for word, where in sorted(levelsOf.items()):
        if len(where) > MOST_LEVELS_PER_WORD:
            others = ", ".join(str(i + 1) for i in where[:MOST_LEVELS_PER_WORD])
            Problem(where[MOST_LEVELS_PER_WORD], "reuse",
                    f"{word} is already in levels {others}; a word may be in at most "
                    f"{MOST_LEVELS_PER_WORD}")

    # Pairs sharing a word are found through the word index, not by comparing every pair.
    shared = {}
    for where in levelsOf.values():
        for i, first in enumerate(where):
            for second in where[i + 1:]:
                shared[(first, second)] = shared.get((first, second), 0) + 1
    for (first, second), common in sorted(shared.items()):
        smaller = min(len(set(levels[first][2])), len(set(levels[second][2])))
        if common * 2 > smaller:
            Problem(second, "overlap", f"shares {common} of its words with level {first + 1}; "
                    f"at most half of the smaller level's {smaller}")

    problems = [(rule, text) for _, rule, text in sorted(problems, key=lambda p: p[0])]
    minimum = MinimumLevels(folder)
    if count < minimum:
        problems.append(("count", f"{source}: count: {count} levels; {folder} needs at least "
                                  f"{minimum}"))
    return problems
