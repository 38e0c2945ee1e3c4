/*
 * Keeps a level list as raw text with the byte range of each entry, and turns an entry into a
 * checked level only when it is needed. The constructor runs EntryScan; if that gives up, the text
 * is read and checked whole at once, so a level is present for every position from the start.
 * Level fills one slot at a time, while CheckAll and ToWordData fill them all. The slots are
 * shared by the const methods under one mutex, and a slot goes from null to a level once and is
 * not replaced.
 */
#include "data/LevelList.h"

#include "data/ContentLoader.h"
#include "data/LayoutCheck.h"
#include "data/LevelRecordsJson.h"

namespace lp {

namespace {

// Finds the byte range of every entry of a level list's array without reading the entries:
// strings and brackets are followed, nothing else is looked at. Anything that is not plainly
// a list of entries makes it give up; the caller then reads the text whole, for its exact error.
class EntryScan {
public:
    explicit EntryScan(std::string_view text) : text(text) {}

    // {"LevelGrids": [...]} with any other members, or a bare [...].
    bool Scan(std::vector<std::pair<std::size_t, std::size_t>>& entries) {
        // The text must hold one value and nothing but white space around it. An empty list counts
        // as a failure too, so that the full read reports it.
        SkipSpace();
        if (Peek() == '[') {
            if (!ScanArray(entries)) {
                return false;
            }
        } else if (Peek() == '{') {
            if (!ScanObject(entries)) {
                return false;
            }
        } else {
            return false;
        }
        SkipSpace();
        return at == text.size() && !entries.empty();
    }

private:
    // The '\0' at the end of the text equals none of the characters the callers look for, so a
    // text cut short takes their failure path without separate end checks.
    char Peek() const { return at < text.size() ? text[at] : '\0'; }

    void SkipSpace() {
        while (at < text.size() &&
               (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t')) {
            ++at;
        }
    }

    // At the opening quote; ends after the closing one, the first quote not escaped by an odd
    // run of backslashes.
    bool SkipString() {
        const std::size_t open = at;
        for (std::size_t from = open + 1;;) {
            const std::size_t quote = text.find('"', from);
            if (quote == npos) {
                return false;
            }
            std::size_t slashes = 0;
            // Counts the backslashes directly before the quote without going back past the opening
            // quote. In "a\"b" the inner quote has one before it and is skipped; in "a\\" the last
            // quote has two, an escaped backslash, and closes the string.
            while (quote - slashes > open + 1 && text[quote - 1 - slashes] == '\\') {
                ++slashes;
            }
            if (slashes % 2 == 0) {
                at = quote + 1;
                return true;
            }
            from = quote + 1;
        }
    }

    // One value: a string, a bracketed value with every bracket closed, or a bare word.
    bool SkipValue() {
        const char first = Peek();
        if (first == '"') {
            return SkipString();
        }
        if (first == '{' || first == '[') {
            // Depth counts both kinds of bracket together: [1,{"a":2}] goes 1, 2, 1, 0 and ends
            // there. A mismatched pair such as [} passes here and is left to the reading of the
            // entry.
            std::size_t depth = 0;
            while (at < text.size()) {
                const char c = text[at];
                // Strings are skipped whole, so a bracket inside a text does not change the depth.
                if (c == '"') {
                    if (!SkipString()) {
                        return false;
                    }
                    continue;
                }
                ++at;
                if (c == '{' || c == '[') {
                    ++depth;
                } else if ((c == '}' || c == ']') && --depth == 0) {
                    return true;
                }
            }
            return false;
        }
        const std::size_t start = at;
        while (at < text.size() && std::string_view(",]} \n\r\t").find(text[at]) == npos) {
            ++at;
        }
        // An empty word is no value, which makes the scan give up on [1,,2] and [1,].
        return at > start;
    }

    bool ScanArray(std::vector<std::pair<std::size_t, std::size_t>>& entries) {
        ++at;
        SkipSpace();
        if (Peek() == ']') {
            ++at;
            return true;
        }
        while (true) {
            const std::size_t begin = at;
            if (!SkipValue()) {
                return false;
            }
            // The range is half open: `begin` is the entry's first byte and `at` the one after its
            // last.
            entries.emplace_back(begin, at);
            SkipSpace();
            if (Peek() == ']') {
                ++at;
                return true;
            }
            if (Peek() != ',') {
                return false;
            }
            ++at;
            SkipSpace();
        }
    }

    bool ScanObject(std::vector<std::pair<std::size_t, std::size_t>>& entries) {
        ++at;
        SkipSpace();
        bool found = false;
        while (Peek() == '"') {
            const std::size_t keyStart = at + 1;
            if (!SkipString()) {
                return false;
            }
            // The key is taken without its quotes: `at` is already past the closing one, hence the
            // - 1.
            const std::string_view key = text.substr(keyStart, at - 1 - keyStart);
            SkipSpace();
            if (Peek() != ':') {
                return false;
            }
            ++at;
            SkipSpace();
            if (key == "LevelGrids") {
                // A second member of the name, or one that is no array, is left to the reader.
                if (found || Peek() != '[' || !ScanArray(entries)) {
                    return false;
                }
                // A key with a backslash could spell LevelGrids in escaped form, which the plain
                // comparison above would miss, so the scan gives up on it.
                found = true;
            } else if (key.find('\\') != npos || !SkipValue()) {
                return false;
            }
            SkipSpace();
            if (Peek() == '}') {
                ++at;
                // Reaching the closing bracket is not enough: an object without LevelGrids is no
                // level list.
                return found;
            }
            if (Peek() != ',') {
                return false;
            }
            ++at;
            SkipSpace();
        }
        return false;
    }

    static constexpr std::size_t npos = std::string_view::npos;
    std::string_view text;
    std::size_t at = 0;
};

// "levels.json: level 12, cell (4, 1): ... (LevelGrids[11]); and 2 more problems".
std::string ProblemsText(const std::string& name, const std::vector<LayoutProblem>& problems) {
    // Needs at least one problem. Level counts from 1 and LevelGrids from 0, so level 12 is named
    // LevelGrids[11].
    const LayoutProblem& first = problems.front();
    std::string message =
        name + ": " + first.ToString() + " (LevelGrids[" + std::to_string(first.Level - 1) + "])";
    if (problems.size() > 1) {
        message += "; and " + std::to_string(problems.size() - 1) + " more problems";
    }
    return message;
}

std::string EntryPath(std::size_t index) {
    return "LevelGrids[" + std::to_string(index) + "]";
}

}  // namespace

LevelList::LevelList(std::string fileText, std::string fileName)
    : name(std::move(fileName)), text(std::move(fileText)) {
    std::vector<std::pair<std::size_t, std::size_t>> found;
    // The ranges are used only when the whole scan succeeds; a failed one may leave some entries
    // in `found`.
    if (EntryScan(text).Scan(found)) {
        extents.reserve(found.size());
        for (const auto& [begin, end] : found) {
            extents.push_back({begin, end});
        }
        // Creates one null slot per entry, so Count is right before any level is read. The vector
        // keeps this size from here on.
        levels.resize(extents.size());
        return;
    }
    // Not plainly a list of entries: read whole, as a broken list is reported.
    WordData data;
    try {
        data = WordDataFromText(text, name);
    } catch (const JsonError& error) {
        // Reading errors are passed on as ContentError, so callers handle one type for broken JSON
        // and broken layouts alike.
        throw ContentError(error.what());
    }
    if (data.LevelGrids.empty()) {
        throw ContentError(name + ": the level list holds no level");
    }
    const std::vector<LayoutProblem> problems = CheckAuthoredWordData(data);
    if (!problems.empty()) {
        throw ContentError(ProblemsText(name, problems));
    }
    for (LevelGrideInfo& level : data.LevelGrids) {
        levels.push_back(std::make_unique<const LevelGrideInfo>(std::move(level)));
    }
    // With every slot filled, ReadEntry is not called for this list, so the text is no longer
    // needed. clear alone would keep the memory.
    text.clear();
    text.shrink_to_fit();
}

std::shared_ptr<const LevelList> LevelList::Open(const std::filesystem::path& file) {
    return std::make_shared<const LevelList>(ReadWholeFile(file), file.string());
}

// Only for a slot that is still null: a list that was read whole has no extents to index. The name
// and entry path are passed along to identify the entry.
LevelGrideInfo LevelList::ReadEntry(std::size_t index) const {
    const Extent extent = extents[index];
    try {
        return LevelFromText(text, extent.Begin, extent.End, name, EntryPath(index));
    } catch (const JsonError& error) {
        throw ContentError(error.what());
    }
}

// The returned reference stays valid as long as the list: the vector is not resized and a filled
// slot is not replaced.
const LevelGrideInfo& LevelList::Level(std::size_t index) const {
    if (index >= levels.size()) {
        throw ContentError(name + ": there is no level " + std::to_string(index + 1) + " (" +
                           std::to_string(levels.size()) + " levels)");
    }
    // Held while reading, so two threads asking for the same level read it once; a request for
    // another level waits as well.
    const std::lock_guard lock(mutex);
    if (!levels[index]) {
        LevelGrideInfo level = ReadEntry(index);
        const std::vector<LayoutProblem> problems =
            CheckAuthoredLevel(level, static_cast<int32_t>(index + 1));
        if (!problems.empty()) {
            // The slot is still null at this point, so a later call reads the entry again and
            // throws again.
            throw ContentError(ProblemsText(name, problems));
        }
        levels[index] = std::make_unique<const LevelGrideInfo>(std::move(level));
    }
    return *levels[index];
}

void LevelList::CheckAll() const {
    const std::lock_guard lock(mutex);
    // New levels are collected apart first. If an entry does not read or a layout is bad, the
    // exception leaves the slots as they were.
    std::vector<std::unique_ptr<const LevelGrideInfo>> read(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (!levels[i]) {
            read[i] = std::make_unique<const LevelGrideInfo>(ReadEntry(i));
        }
    }
    const std::vector<LayoutProblem> problems = CheckEachLevel(
        levels.size(),
        [&](std::size_t i) -> const LevelGrideInfo& { return levels[i] ? *levels[i] : *read[i]; },
        CheckAuthoredLevel);
    if (!problems.empty()) {
        throw ContentError(ProblemsText(name, problems));
    }
    // Only null slots are filled; replacing the others would break references that Level has
    // handed out.
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (read[i]) {
            levels[i] = std::move(read[i]);
        }
    }
}

WordData LevelList::ToWordData() const {
    // Called before the lock is taken, because CheckAll locks the same mutex and std::mutex cannot
    // be locked twice by one thread. Slots do not become null again, so each can be dereferenced
    // and copied below.
    CheckAll();
    WordData data;
    data.LevelGrids.reserve(levels.size());
    const std::lock_guard lock(mutex);
    for (const auto& level : levels) {
        data.LevelGrids.push_back(*level);
    }
    return data;
}

}  // namespace lp
