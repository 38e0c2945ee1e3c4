/*
 * Checks the headless LocalDevice and its link and locale helpers: the kept device id, the log of
 * opened links, escaping, language names, and the quit and time scale settings. What must last is
 * read back from files in a temporary data folder, and building a second device on the same folder
 * stands for a restart. The escaping and locale rules are plain functions, so they are tested from
 * tables without a device.
 */
#include "platform/Device.h"

#include <gtest/gtest.h>

#include <fstream>

#include <cmath>
#include <limits>

#include "support/TempFolder.h"

namespace lp {
namespace {

// Each call gives a new device, so whatever two of them share must have come from the folder.
LocalDevice MakeDevice(const std::filesystem::path& dir, std::string language = "") {
    LocalDeviceSettings settings;
    settings.DataDir = dir;
    settings.LanguageName = std::move(language);
    return LocalDevice(settings);
}

TEST(LocalDeviceTest, DeviceIdIsStablePerDataFolderAndRepairedWhenDamaged) {
    test::TempFolder first;
    test::TempFolder second;
    const std::string id = MakeDevice(first.Path()).DeviceId();
    EXPECT_EQ(id.size(), 36u);
    // In the 8-4-4-4-12 text form of a UUID, index 14 is the first character of the third group,
    // which holds the version: 4 means random.
    EXPECT_EQ(id[14], '4');
    EXPECT_EQ(MakeDevice(first.Path()).DeviceId(), id);
    EXPECT_NE(MakeDevice(second.Path()).DeviceId(), id);

    // Replaces the stored id with text that is no id, and that would be a path if it were used as
    // a file name.
    std::ofstream(first / "device-id", std::ios::trunc) << "../../etc/passwd\n";
    const std::string repaired = MakeDevice(first.Path()).DeviceId();
    EXPECT_NE(repaired, id);
    // The new id is also written back, replacing the bad text, so the next start finds it.
    EXPECT_EQ(test::ReadLines(first / "device-id"), std::vector<std::string>{repaired});
}

TEST(LocalDeviceTest, EveryLinkIsAppendedToTheLinksLogOnOneLine) {
    test::TempFolder dir;
    {
        LocalDevice device = MakeDevice(dir.Path());
        device.OpenUrl("https://example.org/privacy");
        // The space and the line break would split the log entry; escaped as %20 and %0D%0A they
        // keep it on one line.
        device.OpenUrl("mailto:help@example.org?subject=A B\r\nC");
    }
    // A new device has to add to the log and leave the two earlier lines in place.
    LocalDevice again = MakeDevice(dir.Path());
    again.OpenUrl("file:///etc/passwd");  // logged, never opened headless
    EXPECT_EQ(test::ReadLines(dir / "links.log"),
              (std::vector<std::string>{"https://example.org/privacy",
                                        "mailto:help@example.org?subject=A%20B%0D%0AC",
                                        "file:///etc/passwd"}));
}

TEST(LocalDeviceTest, LinksCannotBeSplitOrMisreadAndCarryOnlyTheirFields) {
    const std::vector<std::pair<std::string, std::string>> escapes = {
        {"https://example.org/a%20b", "https://example.org/a%20b"},  // an escape is kept
        {"https://example.org/100%", "https://example.org/100%25"},
        {"https://example.org/%zz", "https://example.org/%25zz"},
        {"https://example.org/caf\xC3\xA9", "https://example.org/caf%C3%A9"},
        {"a\x7F\x01 b", "a%7F%01%20b"},
    };
    // A percent sign stays only when two hex digits follow. So "%20" is kept, while "100%" becomes
    // "100%25" and "%zz" becomes "%25zz".
    for (const auto& [raw, expected] : escapes) {
        EXPECT_EQ(EscapeLinkText(raw), expected) << raw;
    }
    // A device name that looks like more fields stays inside its own.
    const std::string link = LinkWithFields(
        "mailto:help@example.org",
        {{"subject", "Feedback"}, {"body", "Device: Pixel&cc=x@evil.org?%0A\xC3\xA9 1"}});
    // Inside a field even a valid escape is taken as plain text: the value's "%0A" becomes
    // "%250A". Its "&" and "=" are escaped too, so "cc" cannot become a field of its own.
    EXPECT_EQ(link,
              "mailto:help@example.org?subject=Feedback&body=Device%3A%20Pixel%26cc%3Dx%40evil."
              "org%3F%250A%C3%A9%201");
    EXPECT_EQ(EscapeLinkText(link), link);  // opening it changes nothing
}

TEST(LocalDeviceTest, LanguageComesFromTheSettingOrTheLocale) {
    test::TempFolder dir;
    EXPECT_EQ(MakeDevice(dir.Path(), "Japanese").SystemLanguageName(), "Japanese");

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"fr_FR.UTF-8", "French"},     {"de_DE", "German"},
        {"ja_JP.UTF-8", "Japanese"},   {"id_ID", "Indonesian"},
        {"en_US.UTF-8", "English"},    {"es", "Spanish"},
        {"pt_BR.UTF-8", "Portuguese"}, {"nl_NL", "Dutch"},
        {"pl_PL", "Polish"},           {"sv_SE.UTF-8", "Swedish"},
        {"ru_RU.KOI8-R", "Russian"},   {"TR_tr", "Turkish"},
        {"sr_RS@latin", "Unknown"},    {"C", "English"},
        {"POSIX", "English"},          {"", "English"},
        {"C.UTF-8", "English"},
    };
    // The encoding after the dot does not matter, nor does letter case, as "TR_tr" shows. A
    // language without a name in the table gives "Unknown", but the C and POSIX locales count as
    // English.
    for (const auto& [locale, name] : cases) {
        EXPECT_EQ(LanguageNameForLocale(locale), name) << locale;
    }
}

TEST(LocalDeviceTest, IdentityAndRunFlags) {
    test::TempFolder dir;
    LocalDevice device = MakeDevice(dir.Path());
    EXPECT_EQ(device.Platform(), "Linux");
    EXPECT_EQ(device.DeviceType(), "Desktop");
    EXPECT_FALSE(device.AppVersion().empty());
    EXPECT_FALSE(device.PackageId().empty());
    EXPECT_FALSE(device.DeviceName().empty());
    EXPECT_FALSE(device.OperatingSystem().empty());
    EXPECT_EQ(device.SecureDeviceId(), "");
    EXPECT_EQ(device.ScreenSize().Width, 720);

    EXPECT_FALSE(device.IsQuitRequested());
    // Quit only raises a flag that is read later; the process runs on.
    device.Quit();
    EXPECT_TRUE(device.IsQuitRequested());

    // NaN needs a case of its own, since it compares false with everything and would slip past a
    // plain check for values below zero. All three end as 0, which is a stopped clock.
    for (double bad : {-1.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
        device.SetTimeScale(bad);
        EXPECT_EQ(device.TimeScale(), 0.0) << bad;
    }
    device.SetTimeScale(2.5);
    EXPECT_EQ(device.TimeScale(), 2.5);
}

}  // namespace
}  // namespace lp
