/*
 * Turns one line of an automation script into a typed command, without running it. The line loses
 * its comment and outer blanks and is split into words; the first word picks a branch, which
 * checks the word count, converts the arguments and returns one alternative of the variant. The
 * words are views into the caller's line, so whatever a command keeps is copied into its own
 * string. Each problem leaves through Fail as a ScriptError, so a caller gets a complete command,
 * nothing for a blank line, or an exception.
 */
#include "app/ScriptCommands.h"

#include <charconv>
#include <cmath>

namespace lp {

namespace {

// '\r' counts as blank, which is how Trim drops the end of a CRLF line.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i])) {
            ++i;
        }
        const size_t start = i;
        while (i < text.size() && !IsSpace(text[i])) {
            ++i;
        }
        // False only when the text ends in blanks, so no empty word is ever stored.
        if (i > start) {
            words.push_back(text.substr(start, i - start));
        }
    }
    return words;
}

// The text after the command word (and after `skip` further words), trimmed.
std::string_view Rest(std::string_view line, std::string_view lastWord) {
    // The pointer difference is valid only while lastWord is a view into line. For "press A/B" it
    // is 0 + 5, and the rest " A/B" is trimmed to "A/B".
    const size_t end = static_cast<size_t>(lastWord.data() - line.data()) + lastWord.size();
    return Trim(line.substr(end));
}

bool ToDouble(std::string_view text, double& value) {
    // std::from_chars rejects a leading plus sign, so one is removed first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text, so "1.5s" fails. from_chars also reads "inf" and "nan",
    // which the last test turns away.
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool ToInt(std::string_view text, int& value) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "3.0" fails because parsing stops at the point, and a value too large for int comes back as
    // an error.
    return error == std::errc() && end == text.data() + text.size();
}

// Being noreturn lets callers go on as if the check had passed, and lets ParseScriptLine end
// without a return.
[[noreturn]] void Fail(const std::string& message) {
    throw ScriptError(message);
}

void ExpectCount(const std::vector<std::string_view>& words, size_t count,
                 const std::string& usage) {
    if (words.size() != count) {
        Fail("expected '" + usage + "'");
    }
}

double Seconds(std::string_view command, std::string_view text) {
    double seconds = 0.0;
    if (!ToDouble(text, seconds) || seconds < 0.0) {
        Fail(std::string(command) + ": '" + std::string(text) +
             "' is not a number of seconds (0 or more)");
    }
    return seconds;
}

float Coordinate(std::string_view text) {
    double value = 0.0;
    // Negative coordinates pass; only the size is limited, before the value is narrowed to float.
    if (!ToDouble(text, value) || std::fabs(value) > 1e7) {
        Fail("pointer: '" + std::string(text) + "' is not a canvas coordinate");
    }
    return static_cast<float>(value);
}

script::Trace::Cell Cell(std::string_view text) {
    // The split is at the first comma: "3,4" gives x 3 and y 4, while "1,2,3" leaves "2,3" for y
    // and fails. A blank after the comma would already have made two words.
    const size_t comma = text.find(',');
    script::Trace::Cell cell;
    if (comma == std::string_view::npos || !ToInt(text.substr(0, comma), cell.x) ||
        !ToInt(text.substr(comma + 1), cell.y) || cell.x < 0 || cell.y < 0) {
        Fail("trace: '" + std::string(text) + "' is not a cell X,Y (two whole numbers, 0 or more)");
    }
    return cell;
}

}  // namespace

std::optional<ScriptCommand> ParseScriptLine(std::string_view line) {
    // The cut comes before any command is known, so a node path, file name or token cannot contain
    // '#'.
    const size_t hash = line.find('#');
    if (hash != std::string_view::npos) {
        line = line.substr(0, hash);
    }
    line = Trim(line);
    if (line.empty()) {
        return std::nullopt;
    }
    const std::vector<std::string_view> words = Words(line);
    // A trimmed line that is not empty has at least one word, so front() is valid.
    const std::string_view command = words.front();

    if (command == "wait") {
        ExpectCount(words, 2, "wait SECONDS");
        return script::Wait{Seconds(command, words[1])};
    }
    if (command == "wait-input") {
        ExpectCount(words, 2, "wait-input SECONDS");
        return script::WaitInput{Seconds(command, words[1])};
    }
    if (command == "trace") {
        if (words.size() < 2) {
            Fail("expected 'trace X,Y X,Y ...' with at least one cell");
        }
        script::Trace trace;
        for (size_t i = 1; i < words.size(); ++i) {
            trace.cells.push_back(Cell(words[i]));
        }
        return trace;
    }
    if (command == "press") {
        // The path is the rest of the line rather than one word, so node names may contain spaces.
        const std::string_view path = Rest(line, command);
        // A slash at either end or a doubled one, as in "A//B", would leave an empty name in the
        // path.
        if (path.empty() || path.front() == '/' || path.back() == '/' ||
            path.find("//") != std::string_view::npos) {
            Fail("expected 'press NAME' or 'press A/B'");
        }
        return script::Press{std::string(path)};
    }
    if (command == "pointer") {
        // The size is tested before words[1] is read, so a lone "pointer" falls through to the
        // usage message below.
        if (words.size() >= 2 && (words[1] == "down" || words[1] == "move")) {
            ExpectCount(words, 4, "pointer " + std::string(words[1]) + " X Y");
            const Vec2 position{Coordinate(words[2]), Coordinate(words[3])};
            if (words[1] == "down") {
                return script::PointerDown{position};
            }
            return script::PointerMove{position};
        }
        if (words.size() >= 2 && words[1] == "up") {
            ExpectCount(words, 2, "pointer up");
            return script::PointerUp{};
        }
        Fail("expected 'pointer down X Y', 'pointer move X Y' or 'pointer up'");
    }
    if (command == "ad") {
        if (words.size() >= 2 && words[1] == "available") {
            ExpectCount(words, 3, "ad available 0|1");
            if (words[2] != "0" && words[2] != "1") {
                Fail("ad available: expected 0 or 1, not '" + std::string(words[2]) + "'");
            }
            return script::AdAvailable{words[2] == "1"};
        }
        if (words.size() == 2 && words[1] == "finish") {
            return script::AdFinish{};
        }
        if (words.size() == 2 && words[1] == "close") {
            return script::AdClose{};
        }
        Fail("expected 'ad available 0|1', 'ad finish' or 'ad close'");
    }
    if (command == "days") {
        ExpectCount(words, 2, "days N");
        int days = 0;
        // Negative counts are accepted, down to the same limit.
        if (!ToInt(words[1], days) || days < -100000 || days > 100000) {
            Fail("days: '" + std::string(words[1]) + "' is not a whole number of days");
        }
        return script::Days{days};
    }
    if (command == "cloud-wait") {
        ExpectCount(words, 2, "cloud-wait S");
        const double seconds = Seconds(command, words[1]);
        // Exactly 60 still passes.
        if (seconds > 60.0) {
            Fail("cloud-wait: at most 60 seconds, not '" + std::string(words[1]) + "'");
        }
        return script::CloudWait{seconds};
    }
    if (command == "dump") {
        ExpectCount(words, 1, "dump");
        return script::Dump{};
    }
    if (command == "screenshot" || command == "screenshot-window") {
        // Taken whole like a press path, so the file name may contain spaces.
        const std::string_view file = Rest(line, command);
        if (file.empty()) {
            Fail("expected '" + std::string(command) + " FILE'");
        }
        return script::Screenshot{std::string(file), command == "screenshot-window"};
    }
    if (command == "key") {
        ExpectCount(words, 2, "key back|escape|enter|return");
        const std::optional<Key> key = KeyFromName(words[1]);
        if (!key) {
            Fail("key: '" + std::string(words[1]) + "' is not one of back, escape, enter, return");
        }
        return script::KeyPress{*key};
    }
    if (command == "quit") {
        ExpectCount(words, 1, "quit");
        return script::Quit{};
    }
    if (command == "push") {
        // The token is a single word; a blank inside it makes a fourth word and fails.
        if (words.size() == 3 && words[1] == "token") {
            return script::PushToken{std::string(words[2])};
        }
        Fail("expected 'push token TOKEN'");
    }
    if (command == "overlay") {
        if (words.size() == 2 && (words[1] == "show" || words[1] == "hide")) {
            // The flag tells whether the game is shown, not the overlay: "hide" gives false, which
            // stands for the overlay covering the game.
            return script::Overlay{words[1] == "hide" ? false : true};
        }
        Fail("expected 'overlay show' or 'overlay hide'");
    }
    // Reached only by an unmatched first word, since each branch above returns or throws. Matching
    // is case-sensitive, so "Wait" ends here.
    Fail("unknown command '" + std::string(command) + "'");
}

}  // namespace lp
