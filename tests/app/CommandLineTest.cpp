#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DataDirectory.h"
#include "support/TempFolder.h"

namespace lp {
namespace {

CommandLineResult Parse(std::vector<std::string> arguments) {
    return ParseCommandLine(arguments);
}

TEST(CommandLine, ReadsEveryOptionInBothForms) {
    const CommandLineResult result =
        Parse({"--headless", "--data-dir", "/tmp/d", "--content=/c", "--seed", "42",
               "--build-language", "IOS", "--device-language=Turkish", "--script", "-", "--cloud",
               "http://127.0.0.1:5984/", "--window-size", "2160x3840"});
    ASSERT_TRUE(result.Ok()) << result.error;
    const CommandLineOptions& options = result.options;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.dataDir, "/tmp/d");
    EXPECT_EQ(options.contentDir, "/c");
    EXPECT_EQ(options.seed, 42u);
    EXPECT_EQ(options.buildLanguage, CountryType::IOS);
    EXPECT_EQ(options.deviceLanguage, "Turkish");
    EXPECT_EQ(options.script, "-");
    EXPECT_EQ(options.cloudUrl, "http://127.0.0.1:5984/");
    EXPECT_EQ(options.windowSize, (PixelSize{2160, 3840}));
    EXPECT_FALSE(options.credits);
    EXPECT_TRUE(Parse({"--credits"}).options.credits);
    EXPECT_TRUE(Parse({"--version"}).options.version);
    EXPECT_EQ(Parse({"--window-size=64X8192"}).options.windowSize, (PixelSize{64, 8192}));
}

TEST(CommandLine, NothingGivenLeavesDefaultsToResolve) {
    const CommandLineResult result = Parse({});
    ASSERT_TRUE(result.Ok());
    EXPECT_FALSE(result.options.headless);
    EXPECT_TRUE(result.options.dataDir.empty());
    EXPECT_FALSE(result.options.seed);
    EXPECT_FALSE(result.options.buildLanguage);
    EXPECT_TRUE(result.options.script.empty());
}

TEST(CommandLine, AcceptsEveryLanguageMemberName) {
    for (const char* name :
         {"French", "German", "Japanese", "Indonesian", "English", "Spain", "Portugal",
          "Netherlands", "Poland", "Sweden", "Russia", "Turkey", "IOS"}) {
        const CommandLineResult result = Parse({"--build-language", name});
        ASSERT_TRUE(result.Ok()) << name << ": " << result.error;
        EXPECT_EQ(CountryTypeName(*result.options.buildLanguage), name);
    }
}

TEST(CommandLine, RefusesBadInputWithAReason) {
    struct Case {
        std::vector<std::string> arguments;
        std::string expected;  // part of the message
    };
    const std::vector<Case> cases = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--seed"}, "needs a value"},
        {{"--seed", "-3"}, "--seed"},
        {{"--seed", "12abc"}, "--seed"},
        {{"--seed", "99999999999999999999999"}, "--seed"},
        {{"--build-language", "english"}, "is not one of"},
        {{"--build-language", "Spanish"}, "is not one of"},
        {{"--headless=1"}, "takes no value"},
        {{"--headless", "--headless"}, "given twice"},
        {{"--data-dir="}, "non-empty"},
        {{"--cloud", "ftp://db.example"}, "--cloud needs an http or https address"},
        {{"--cloud", "https://player:secret@db.example"}, "--cloud needs"},
        {{"--cloud", "http://"}, "--cloud needs"},
        {{"--cloud", "http://db.example/a b"}, "--cloud needs"},
        {{"--window-size", "1280"}, "WIDTHxHEIGHT"},
        {{"--window-size", "63x800"}, "WIDTHxHEIGHT"},
        {{"--window-size", "480x8193"}, "WIDTHxHEIGHT"},
        {{"--window-size", "-480x800"}, "WIDTHxHEIGHT"},
        {{"--window-size", "480x800x2"}, "WIDTHxHEIGHT"},
        {{"--version=1"}, "takes no value"},
    };
    for (const Case& c : cases) {
        const CommandLineResult result = Parse(c.arguments);
        EXPECT_FALSE(result.Ok()) << c.arguments.front();
        EXPECT_NE(result.error.find(c.expected), std::string::npos)
            << c.arguments.front() << ": " << result.error;
    }
}

TEST(CommandLine, UsageNamesEveryOption) {
    const std::string usage = UsageText();
    for (const char* option :
         {"--headless", "--data-dir", "--content", "--seed", "--build-language",
          "--device-language", "--script", "--credits", "--cloud", "--version", "--window-size"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

TEST(DataDirectory, FollowsXdgThenHome) {
    const auto env = [](std::string xdg, std::string home) {
        return [xdg, home](const char* name) {
            return std::string(name) == "XDG_DATA_HOME" ? xdg
                   : std::string(name) == "HOME"        ? home
                                                        : std::string();
        };
    };
    EXPECT_EQ(DefaultDataDirectory(env("/x/data", "/home/p")), "/x/data/letterpath");
    EXPECT_EQ(DefaultDataDirectory(env("", "/home/p")), "/home/p/.local/share/letterpath");
    // A relative XDG_DATA_HOME is not to be used.
    EXPECT_EQ(DefaultDataDirectory(env("rel", "/home/p")), "/home/p/.local/share/letterpath");
    EXPECT_TRUE(DefaultDataDirectory(env("", "")).empty());
}

TEST(DataDirectory, ContentIsTheSourceTreesWhenItExists) {
    EXPECT_EQ(DefaultContentDirectory("/elsewhere/build/letterpath"),
              std::filesystem::path(LETTERPATH_CONTENT_DIR));
}

TEST(DataDirectory, AnInstalledProgramReadsTheContentInstalledBesideIt) {
    const test::TempFolder prefix("installed");
    const std::filesystem::path installed = prefix / "share/letterpath/content";
    std::filesystem::create_directories(installed);
    EXPECT_EQ(DefaultContentDirectory(prefix / "bin/letterpath"), installed);
    EXPECT_EQ(InstalledContentDirectory("/usr/bin/letterpath"),
              std::filesystem::path("/usr/share/letterpath/content"));
}

}  // namespace
}  // namespace lp
