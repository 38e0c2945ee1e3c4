/*
 * Checks one language's level list and returns its broken rules as readable texts. A first pass
 * over the levels judges each one alone, by its letters, repeated words, board area and place on
 * the difficulty curve, and records which levels hold which word. That record then feeds the reuse
 * and overlap checks, which compare levels with each other. Problems are collected with their
 * level's index, sorted by it and returned, with the shortage of levels last. Nothing is kept
 * between calls, and a broken rule doesn't stop the later checks.
 */
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Text.h"

// The rules every language's level list follows (the same rules the build
// script checks on the source): word letters and alphabet, board areas with sides 3 to 7, the
// difficulty curve by position, the overlap and reuse limits, and the minimum level count.
namespace lp::authoringtest {

struct RuleLevel {
    int line = 0;  // in levels.txt
    std::string title;
    std::vector<std::string> words;
};

// The count rule concerns the whole list, so its text has neither a line nor a level.
struct RuleProblem {
    std::string rule;  // letters, twice, board, curve, overlap, reuse, count
    std::string text;  // "FILE:LINE: level N 'Title': RULE: what"
};

// Upper-case letters a level word may use; empty for kana (checked by range).
inline std::u16string RuleAlphabet(const std::string& folder) {
    const std::u16string latin = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::map<std::string, std::u16string> alphabets = {
        {"English", latin},
        {"French", latin + u"ÀÂÆÇÉÈÊËÎÏÔŒÙÛÜŸ"},
        {"German", latin + u"ÄÖÜÉ"},  // no ß: upper-casing makes it two letters
        {"Indonesian", latin},
        {"Netherlands", latin + u"ÉËÏÖÜÈ"},
        {"Poland", u"AĄBCĆDEĘFGHIJKLŁMNŃOÓPRSŚTUWYZŹŻ"},
        {"Portugal", latin + u"ÁÂÃÀÇÉÊÍÓÔÕÚ"},
        {"Russia", u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"},
        {"Spain", latin + u"ÁÉÍÓÚÜÑ"},
        {"Sweden", latin + u"ÅÄÖÉÜ"},
        {"Turkey", u"ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ"},
    };
    const auto found = alphabets.find(folder);
    // An unlisted folder also gets the empty alphabet, so InAlphabet then rejects each of its
    // letters.
    return found == alphabets.end() ? std::u16string() : found->second;
}

inline bool InAlphabet(const std::string& folder, char16_t letter) {
    if (folder == "Japanese") {
        // The long-vowel mark is U+30FC, just past the katakana range, so it needs its own test.
        return (letter >= 0x3041 && letter <= 0x3096) || (letter >= 0x30A1 && letter <= 0x30FA) ||
               letter == u'ー';
    }
    return RuleAlphabet(folder).find(letter) != std::u16string::npos;
}

struct CurveBand {
    size_t words;
    // Bands must stay in ascending order of this value, because BandAt takes the first one that
    // fits.
    double endsBefore;  // fraction (level - 1) / count where the next band starts
    size_t lowLetters;
    size_t highLetters;
};

inline CurveBand BandAt(size_t level, size_t count) {
    static const CurveBand Bands[] = {{3, 0.06, 9, 15},   {4, 0.15, 15, 20},  {5, 0.275, 20, 25},
                                      {6, 0.425, 24, 30}, {7, 0.575, 28, 36}, {8, 0.75, 30, 42},
                                      {9, 1.0, 35, 49}};
    const double fraction = static_cast<double>(level - 1) / static_cast<double>(count);
    for (const CurveBand& band : Bands) {
        if (fraction < band.endsBefore) {
            return band;
        }
    }
    return Bands[std::size(Bands) - 1];
}

// Tries each width and accepts when the matching height is also 3 to 7. 20 passes as 4 x 5; 14
// fails because 2 x 7 has too short a side. 0 fails too, so a level without words gets a board
// problem.
inline bool IsBoardArea(size_t cells) {
    for (size_t x = 3; x <= 7; ++x) {
        if (cells % x == 0 && cells / x >= 3 && cells / x <= 7) {
            return true;
        }
    }
    return false;
}

inline size_t MinimumLevels(const std::string& folder) {
    return folder == "English" ? 400 : 150;
}

inline std::vector<RuleProblem> LevelRuleProblems(const std::string& folder,
                                                  const std::string& file,
                                                  const std::vector<RuleLevel>& levels) {
    std::vector<std::pair<size_t, RuleProblem>> found;
    // Takes the 0-based index; the text shows it plus one.
    const auto problem = [&](size_t index, const std::string& rule, const std::string& what) {
        const RuleLevel& level = levels[index];
        found.push_back({index,
                         {rule, file + ":" + std::to_string(level.line) + ": level " +
                                    std::to_string(index + 1) + " '" + level.title + "': " + rule +
                                    ": " + what}});
    };
    const size_t count = levels.size();
    // Each word's level indices are ascending and free of repeats, as levels are visited in order
    // and add their distinct words only. The reuse and overlap checks rely on both.
    std::map<std::string, std::vector<size_t>> levelsOf;
    for (size_t i = 0; i < count; ++i) {
        const std::vector<std::string>& words = levels[i].words;
        size_t cells = 0;
        std::set<std::string> distinct;
        for (const std::string& word : words) {
            const std::u16string units = ToUtf16(word);
            // A word given twice adds its letters twice here, though it counts once for reuse and
            // overlap.
            cells += units.size();
            if (units.size() < 3 || units.size() > 10) {
                problem(i, "letters",
                        word + " has " + std::to_string(units.size()) + " letters, not 3 to 10");
            }
            if (!std::all_of(units.begin(), units.end(),
                             [&](char16_t c) { return InAlphabet(folder, c); })) {
                problem(i, "letters", word + " has letters outside the alphabet");
            }
            if (i < 3 && units.size() > 4) {
                problem(i, "curve", "the first three levels use words of 3 or 4 letters: " + word);
            }
            if (!distinct.insert(word).second) {
                problem(i, "twice", "word given twice: " + word);
            }
        }
        for (const std::string& word : distinct) {
            levelsOf[word].push_back(i);
        }
        if (!IsBoardArea(cells)) {
            problem(i, "board", std::to_string(cells) + " letters fit no board with sides 3 to 7");
        }
        // A copy, so the kana limits below don't alter the shared table.
        CurveBand band = BandAt(i + 1, count);
        if (folder == "Japanese") {  // kana words are short
            band.lowLetters = 9;
            band.highLetters = std::min<size_t>(band.highLetters, 42);
        }
        // The letter range belongs to the band's word count, so it is checked only when that count
        // is right.
        if (words.size() != band.words) {
            problem(i, "curve",
                    std::to_string(words.size()) + " words; level " + std::to_string(i + 1) +
                        " of " + std::to_string(count) + " needs " + std::to_string(band.words));
        } else if (cells < band.lowLetters || cells > band.highLetters) {
            problem(i, "curve",
                    std::to_string(cells) + " letters; " + std::to_string(band.words) +
                        "-word levels have " + std::to_string(band.lowLetters) + " to " +
                        std::to_string(band.highLetters));
        }
    }
    // Counts common words per pair of levels, keyed (earlier, later). Pairs that share nothing
    // have no entry.
    std::map<std::pair<size_t, size_t>, size_t> shared;
    for (const auto& [word, where] : levelsOf) {
        if (where.size() > 3) {
            // Reported once per word, at the fourth level that uses it, the first one over the
            // limit.
            problem(where[3], "reuse",
                    word + " is in " + std::to_string(where.size()) + " levels; at most 3");
        }
        for (size_t a = 0; a < where.size(); ++a) {
            for (size_t b = a + 1; b < where.size(); ++b) {
                ++shared[{where[a], where[b]}];
            }
        }
    }
    for (const auto& [pair, common] : shared) {
        const size_t smaller =
            std::min(levels[pair.first].words.size(), levels[pair.second].words.size());
        // Doubling avoids the rounding of a halved odd count: with 5 words in the smaller level, 2
        // shared pass (4 > 5 is false) and 3 fail (6 > 5).
        if (common * 2 > smaller) {
            problem(pair.second, "overlap",
                    "shares " + std::to_string(common) + " words with level " +
                        std::to_string(pair.first + 1) + "; at most half of " +
                        std::to_string(smaller));
        }
    }
    // Reuse and overlap problems were added after the whole first pass; sorting brings them to
    // their level. Stability keeps the order of discovery within a level.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RuleProblem> problems;
    for (auto& [index, item] : found) {
        problems.push_back(std::move(item));
    }
    if (count < MinimumLevels(folder)) {
        problems.push_back({"count", file + ": count: " + std::to_string(count) + " levels; " +
                                         folder + " needs at least " +
                                         std::to_string(MinimumLevels(folder))});
    }
    return problems;
}

}  // namespace lp::authoringtest
