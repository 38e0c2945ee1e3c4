#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/CountryType.h"
#include "platform/WindowPlacement.h"

namespace lp {

// What the `letterpath` command line asks for. Paths left empty take their defaults later
// (DataDirectory.h), so parsing needs no environment.
struct CommandLineOptions {
    bool headless = false;
    std::filesystem::path dataDir;     // empty: the XDG data directory
    std::filesystem::path contentDir;  // empty: the built-in content folder
    std::optional<uint64_t> seed;      // empty: seeded from the clock
    std::optional<CountryType> buildLanguage;
    std::string deviceLanguage;  // English language name the device reports; "" = from locale
    std::string deviceName;      // the device name the game reports; "" = the host name
    std::string cloudUrl;        // database server of the cloud record; "" = settings or local
    std::string script;          // file, "-" for standard input, "" for none
    // The window's size at start (instead of the remembered one); headless, the frame's size
    // (instead of the 720 x 1280 canvas). Empty: not given.
    std::optional<PixelSize> windowSize;
    bool help = false;
    bool version = false;
    bool credits = false;  // print the credits and licences of the content, then exit
};

struct CommandLineResult {
    CommandLineOptions options;
    std::string error;  // non-empty: the command line is unusable (exit status 2)
    bool Ok() const { return error.empty(); }
};

// Parses the arguments after the program name. Options take their value as the next argument
// or after "=" (--seed=7). Each option may appear once.
CommandLineResult ParseCommandLine(std::span<const std::string> arguments);

// True for an http or https address with a host and no user or password in it.
bool IsCloudServerUrl(std::string_view url);

// The usage text printed for --help and after a command-line error.
std::string UsageText();

}  // namespace lp
