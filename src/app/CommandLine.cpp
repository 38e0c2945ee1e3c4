/*
 * Turns the program's arguments into options or a single error message, and supplies the usage
 * text. ParseCommandLine goes through the arguments once from left to right, stops at the first
 * fault and leaves the checking of seeds, sizes and addresses to the small functions above it.
 * IsCloudServerUrl also serves the program's start, for an address read from the settings. Nothing
 * is printed or opened here; that is left to the caller.
 */
#include "app/CommandLine.h"

#include <cctype>
#include <charconv>
#include <set>

namespace lp {

namespace {

// Takes plain digits only. "12a" fails because reading stops before the end of the text, and
// 18446744073709551616 fails because it is one more than 64 bits can hold.
bool ParseSeed(std::string_view text, uint64_t& seed) {
    if (text.empty() || text.front() == '-' || text.front() == '+') {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    return error == std::errc() && end == text.data() + text.size();
}

// "WIDTHxHEIGHT" with both sides in [MinWindowSide, MaxWindowSide].
bool ParseWindowSize(std::string_view text, PixelSize& size) {
    // Splits at the first x: "720x1280" gives 720 and 1280, while "720x1280x2" leaves "1280x2" for
    // the height, which fails as it is not a whole number to its end.
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) {
        return false;
    }
    const auto whole = [](std::string_view part, int& value) {
        if (part.empty() || part.front() == '-' || part.front() == '+') {
            return false;
        }
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        return error == std::errc() && end == part.data() + part.size() && value >= MinWindowSide &&
               value <= MaxWindowSide;
    };
    // The width may already be written when the height fails, so size means something only when
    // the result is true.
    return whole(text.substr(0, x), size.width) && whole(text.substr(x + 1), size.height);
}

// Built from the enum's own names, so the usage text and the error message follow it. The cast
// needs the members to be numbered from 0 without gaps.
std::string LanguageNames() {
    std::string names;
    for (int32_t i = 0; i < CountryTypeCount; ++i) {
        if (!names.empty()) {
            names += ' ';
        }
        names += CountryTypeName(static_cast<CountryType>(i));
    }
    return names;
}

}  // namespace

bool IsCloudServerUrl(std::string_view url) {
    std::string lower;
    for (char c : url) {
        // The cast to unsigned char is required: tolower is undefined for negative values, which
        // bytes above 0x7F can be in a plain char.
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    std::string_view rest;
    if (lower.starts_with("http://")) {
        rest = std::string_view(lower).substr(7);
    } else if (lower.starts_with("https://")) {
        rest = std::string_view(lower).substr(8);
    } else {
        return false;
    }
    const std::string_view authority = rest.substr(0, rest.find('/'));
    if (authority.empty() || authority.find('@') != std::string_view::npos) {
        return false;  // a password in the address would reach logs and error messages
    }
    for (char c : url) {
        // Refuses spaces, control characters and DEL anywhere in the address. Without the cast,
        // bytes above 0x7F would be negative where char is signed and would be refused too.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

std::string UsageText() {
    return "usage: letterpath [--headless] [--data-dir DIR] [--content DIR] [--seed N]\n"
           "                  [--build-language NAME] [--device-language NAME] "
           "[--device-name NAME]\n"
           "                  [--cloud URL] [--script FILE|-] [--window-size WxH]\n"
           "       letterpath --help | --version | --credits [--content DIR]\n"
           "\n"
           "  --headless              no window, no audio device; frames run on a virtual clock\n"
           "  --data-dir DIR          where the game writes (default: "
           "$XDG_DATA_HOME/letterpath)\n"
           "  --content DIR           the content folder (default: the built-in one)\n"
           "  --seed N                seed of the random source (default: from the clock)\n"
           "  --build-language NAME   the build's language: " +
           LanguageNames() +
           "\n"
           "  --device-language NAME  English name of the device's language (e.g. French)\n"
           "  --device-name NAME      the device name the game reports (default: the host name)\n"
           "  --cloud URL             keep the cloud record on this database server (http or\n"
           "                          https; default: settings.json's CloudUrl, else a local "
           "file)\n"
           "  --script FILE|-         run an automation script (- reads standard input)\n"
           "  --window-size WxH       the window's size in pixels at start (default: the last\n"
           "                          one); headless, the size of the picture (default: "
           "720x1280)\n"
           "  --help                  show this text\n"
           "  --version               show the version\n"
           "  --credits               show the credits and licences of the word lists\n";
}

CommandLineResult ParseCommandLine(std::span<const std::string> arguments) {
    CommandLineResult result;
    CommandLineOptions& options = result.options;
    // Holds names without their values, so "--seed 1 --seed=2" counts as given twice.
    std::set<std::string, std::less<>> seen;
    // Returns a copy of the result that still carries the options read so far, so a caller must
    // test Ok() before using them.
    const auto fail = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };

    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        std::string_view name = argument;
        std::optional<std::string> inlineValue;
        if (argument.starts_with("--")) {
            // Only the first equals sign separates, so "--data-dir=a=b" gives the value "a=b".
            const size_t equals = argument.find('=');
            if (equals != std::string_view::npos) {
                name = argument.substr(0, equals);
                inlineValue = std::string(argument.substr(equals + 1));
            }
        }

        // A name listed here also needs its own branch below: an unhandled flag would switch on
        // help, and an unhandled valued option would be stored as the script.
        const bool flag = name == "--headless" || name == "--help" || name == "-h" ||
                          name == "--credits" || name == "--version";
        const bool valued = name == "--data-dir" || name == "--content" || name == "--seed" ||
                            name == "--build-language" || name == "--device-language" ||
                            name == "--device-name" || name == "--script" || name == "--cloud" ||
                            name == "--window-size";
        if (!flag && !valued) {
            return fail(argument.starts_with("-")
                            ? "unknown option '" + std::string(argument) + "'"
                            : "unexpected argument '" + std::string(argument) + "'");
        }
        if (!seen.insert(std::string(name)).second) {
            return fail("option '" + std::string(name) + "' given twice");
        }
        if (flag) {
            if (inlineValue) {
                return fail("option '" + std::string(name) + "' takes no value");
            }
            if (name == "--headless") {
                options.headless = true;
            } else if (name == "--credits") {
                options.credits = true;
            } else if (name == "--version") {
                options.version = true;
            } else {
                options.help = true;
            }
            continue;
        }

        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < arguments.size()) {
            // Takes the next argument whatever it looks like, which lets "--script -" work; it
            // also means that "--script --headless" names a script called "--headless".
            value = arguments[++i];
        } else {
            return fail("option '" + std::string(name) + "' needs a value");
        }
        // Catches both "--seed=" and an empty next argument. It matters because an empty string in
        // the options later stands for "not given" and would silently bring in the default.
        if (value.empty()) {
            return fail("option '" + std::string(name) + "' needs a non-empty value");
        }

        if (name == "--data-dir") {
            options.dataDir = value;
        } else if (name == "--content") {
            options.contentDir = value;
        } else if (name == "--seed") {
            uint64_t seed = 0;
            if (!ParseSeed(value, seed)) {
                return fail("--seed needs a whole number from 0 to 18446744073709551615, not '" +
                            value + "'");
            }
            options.seed = seed;
        } else if (name == "--build-language") {
            options.buildLanguage = CountryTypeFromName(value);
            if (!options.buildLanguage) {
                return fail("--build-language '" + value + "' is not one of: " + LanguageNames());
            }
        } else if (name == "--device-language") {
            options.deviceLanguage = value;
        } else if (name == "--device-name") {
            options.deviceName = value;
        } else if (name == "--cloud") {
            if (!IsCloudServerUrl(value)) {
                // The value is not repeated: it may hold a password.
                return fail("--cloud needs an http or https address without a user or password");
            }
            options.cloudUrl = value;
        } else if (name == "--window-size") {
            PixelSize size;
            if (!ParseWindowSize(value, size)) {
                return fail("--window-size needs WIDTHxHEIGHT in pixels, each side from " +
                            std::to_string(MinWindowSide) + " to " + std::to_string(MaxWindowSide) +
                            ", not '" + value + "'");
            }
            options.windowSize = size;
        } else {
            options.script = value;
        }
    }
    return result;
}

}  // namespace lp
