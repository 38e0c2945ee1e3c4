/*
 * Parses the options and words, then asks one WordGrid builder for a layout as many times as
 * requested, printing each result on its own line. All arguments are checked before the first
 * layout is built, so a usage error leaves stdout empty.
 */
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

#include "data/LevelRecordsJson.h"
#include "grid/Commands.h"
#include "grid/WordGrid.h"
#include "platform/Random.h"

namespace lp::gridtool {

namespace {

template <class Number>
std::optional<Number> ParseNumber(const std::string& text) {
    // from_chars takes no leading spaces or plus sign, and a minus only for signed types, so "-1"
    // fails as a uint64_t seed. It reports overflow as an error, and stop differs from end when
    // something trails the number, as in "12x".
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

int Usage(const std::string& problem) {
    std::fprintf(stderr, "letterpath-grid generate: %s\n", problem.c_str());
    std::fputs("usage: letterpath-grid generate [--seed N] [--count K] WORD...\n", stderr);
    return 2;
}

}  // namespace

// Prints K generated layouts for the words, one JSON object a line, or null where the builder
// gives up. One seed gives the same lines every time; without --seed the seed is random.
int RunGenerate(const Arguments& args) {
    std::optional<uint64_t> seed;
    int64_t count = 1;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--seed" || arg == "--count") {
            if (i + 1 >= args.size()) {
                return Usage(arg + " needs a number");
            }
            const std::string& value = args[++i];
            if (arg == "--seed") {
                seed = ParseNumber<uint64_t>(value);
                if (!seed) {
                    return Usage("--seed takes a whole number, not '" + value + "'");
                }
            } else {
                const auto parsed = ParseNumber<int64_t>(value);
                if (!parsed || *parsed < 0) {
                    return Usage("--count takes a whole number of 0 or more, not '" + value + "'");
                }
                // A count of 0 is allowed and prints no lines.
                count = *parsed;
            }
        } else if (arg.rfind("--", 0) == 0) {
            return Usage("unknown option '" + arg + "'");
        } else {
            words.push_back(arg);
        }
    }
    if (words.empty()) {
        return Usage("give at least one word");
    }
    // The random device is consulted only when no seed was given; a seed of 0 is a real seed, as
    // the optional and not the value is tested.
    SeededRandom random(seed ? *seed : std::random_device{}());
    WordGrid builder(random);
    for (int64_t i = 0; i < count; ++i) {
        const auto layout = builder.GetTheLevelWordGrid(words);
        // An indent of -1 keeps the object on one line, which the line-by-line format needs.
        // Letters outside ASCII are written as they are, and invalid UTF-8 is replaced where dump
        // would otherwise throw.
        const std::string line =
            layout ? ToJson(*layout).dump(-1, ' ', false, Json::error_handler_t::replace)
                   : std::string("null");
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
    }
    // Output may still be buffered here, so a write that fails in this flush, as on a full disk,
    // turns into status 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace lp::gridtool
