/*
 * Turns the command line into words and settings, has AuthorLevel look for a board and prints the
 * result as JSON. Arguments are all checked before the search starts. The record goes to stdout
 * while warnings and errors go to stderr, so redirected output holds nothing but the record.
 */
#include <cstdio>
#include <stdexcept>
#include <string>

#include "data/LevelRecordsJson.h"
#include "grid/Authoring.h"
#include "grid/Commands.h"

// letterpath-grid author [--seed N] [--budget N] WORD...
// Prints one level record whose words' paths cover the whole board, or says why there is none
// (exit status 1). Usage errors exit with 2.
namespace lp::gridtool {

namespace {

// Accepts text only when the whole of it is a number of at least minimum; out is left alone on
// failure. stoll stops at the first character it cannot use, so for "12x" used is 2 while the size
// is 3, and the text is refused.
bool ParseNumber(const std::string& text, long long minimum, long long& out) {
    try {
        size_t used = 0;
        const long long value = std::stoll(text, &used, 10);
        if (used != text.size() || value < minimum) {
            return false;
        }
        out = value;
        return true;
    } catch (const std::exception&) {
        // stoll throws both when there are no digits and when the value does not fit a long long.
        return false;
    }
}

int UsageError(const std::string& message) {
    std::fprintf(stderr, "letterpath-grid author: %s\n", message.c_str());
    std::fputs("usage: letterpath-grid author [--seed N] [--budget N] WORD...\n", stderr);
    return 2;
}

}  // namespace

int RunAuthor(const Arguments& args) {
    AuthorSettings settings;
    std::vector<std::string> words;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--seed" || arg == "--budget") {
            long long value = 0;
            if (i + 1 >= args.size() || !ParseNumber(args[i + 1], arg == "--seed" ? 0 : 1, value)) {
                return UsageError(arg + " needs a " +
                                  (arg == "--seed" ? "number of 0 or more" : "positive number"));
            }
            if (arg == "--seed") {
                settings.Seed = static_cast<uint64_t>(value);
            } else {
                settings.NodeBudget = value;
            }
            // Steps over the option's value, which would otherwise be taken for a word.
            ++i;
        } else if (arg.rfind("--", 0) == 0 && arg.size() > 2) {
            return UsageError("unknown option '" + arg + "'");
        } else {
            words.push_back(arg);
        }
    }
    if (words.empty()) {
        return UsageError("no words given");
    }
    try {
        const AuthorResult result = AuthorLevel(words, settings);
        if (!result.Level) {
            std::fprintf(stderr, "letterpath-grid author: %s\n", result.Message.c_str());
            return 1;
        }
        // A serpentine board is still a result: the warning is printed, then the record, and the
        // exit status stays 0.
        if (result.Serpentine) {
            std::fputs(
                "letterpath-grid author: warning: the search ran out of budget; the board is cut "
                "as a serpentine of rows\n",
                stderr);
        }
        const std::string text = DumpJson(ToJson(*result.Level)) + "\n";
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    } catch (const std::invalid_argument& error) {
        // Input rejected with invalid_argument counts as a usage error, with status 2, unlike a
        // search that finds no level, with status 1.
        return UsageError(error.what());
    }
}

}  // namespace lp::gridtool
