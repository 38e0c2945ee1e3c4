/*
 * Checks which links OpenGameLink passes to the platform and how the support mail link is escaped.
 * A recording device takes the place of the platform, so a test can see exactly what would have
 * been opened. The mail test fills the device name with awkward characters, builds the link, takes
 * it apart by hand and decodes it with a strict decoder, then compares the result with the plain
 * body text.
 */
#include "screens/GameLinks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Device.h"

namespace lp {
namespace {

// A device that only records the links handed to its open-link call.
class LinkRecordingDevice final : public DeviceServices {
public:
    // Open to change, because the mail body ends with this name and a test can put special
    // characters into it.
    std::string Name = "test phone";
    std::vector<std::string> Opened;

    std::string AppVersion() const override { return "1.2.3"; }
    std::string PackageId() const override { return "com.letterpath.test"; }
    std::string Platform() const override { return "Linux"; }
    std::string DeviceName() const override { return Name; }
    std::string DeviceModel() const override { return "model"; }
    std::string DeviceType() const override { return "Handheld"; }
    std::string DeviceId() const override { return "id"; }
    std::string SecureDeviceId() const override { return ""; }
    std::string OperatingSystem() const override { return "os"; }
    std::string SystemLanguageName() const override { return "English"; }
    DisplaySize ScreenSize() const override { return {720, 1280}; }
    // Stores a copy of the text, so the record stays valid after the caller's string is gone.
    void OpenUrl(std::string_view url) override { Opened.emplace_back(url); }
    void Quit() override {}
    bool IsQuitRequested() const override { return false; }
    void SetRunInBackground(bool) override {}
    bool RunInBackground() const override { return false; }
    void SetTimeScale(double) override {}
    double TimeScale() const override { return 1.0; }
};

// A strict percent-decoder: "%" must be followed by two hex digits, and no byte that needs
// escaping may stand bare. Gives nothing for text a link parser would read differently.
std::optional<std::string> PercentDecode(std::string_view text) {
    // Takes both letter cases and gives -1 for anything that is not a hex digit.
    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both digits must lie inside the text: "%4" has size 2, so 0 + 2 >= 2 and it is
            // refused, while "%41" passes.
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            // For "%26" this is 2 * 16 + 6 = 38, the code of "&".
            decoded += static_cast<char>(high * 16 + low);
            // Skips the two digits; the loop's own increment then steps past the last of them.
            i += 2;
        } else if (c == '&' || c == '#' || c == '=' || c == '?' || c == ' ' || c == '\n' ||
                   c == '"' || c == '\'' || static_cast<unsigned char>(c) >= 0x80) {
            // The unsigned cast in the test above matters where char is signed: byte 0xE2 would be
            // negative there and slip past the 0x80 check.
            return std::nullopt;
        } else {
            decoded += c;
        }
    }
    return decoded;
}

TEST(GameLinksTest, OnlyWebAndMailLinksReachThePlatformsOpener) {
    struct Case {
        const char* Url;
        bool Opens;
    };
    const Case cases[] = {
        {"https://letterpath.example/privacy", true},
        {"http://letterpath.example/", true},
        {"mailto:support@letterpath.example?subject=X", true},
        {"HTTPS://letterpath.example/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;end", false},
        {"/usr/bin/xterm", false},
        {"httpx://letterpath.example/", false},
        {"https", false},
        {"mailto", false},
        {" https://letterpath.example/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // A new device for each case, so its list can hold only this case's link.
        LinkRecordingDevice device;
        EXPECT_EQ(OpenGameLink(&device, c.Url), c.Opens) << c.Url;
        if (c.Opens) {
            ASSERT_EQ(device.Opened.size(), 1u) << c.Url;
            // The link must arrive unchanged, with an upper-case scheme left as it was.
            EXPECT_EQ(device.Opened[0], c.Url);
        } else {
            EXPECT_TRUE(device.Opened.empty()) << c.Url;
        }
    }
    // Without a device the call reports false even for a link that would otherwise open.
    EXPECT_FALSE(OpenGameLink(nullptr, "https://letterpath.example/"));
}

// Sends the default addresses through the same scheme check, so one with an unsupported scheme
// fails here.
TEST(GameLinksTest, TheBuildsOwnLinksReachTheOpener) {
    LinkRecordingDevice device;
    EXPECT_TRUE(OpenGameLink(&device, GameAddresses::Build().PrivacyUrl));
    EXPECT_TRUE(OpenGameLink(&device, SupportMailLink(device)));
    EXPECT_TRUE(OpenGameLink(&device, StorePageLink()));
    EXPECT_EQ(device.Opened.size(), 3u);
}

TEST(GameLinksTest, SupportMailBodyRoundTripsThroughAPercentDecoder) {
    LinkRecordingDevice device;
    // Mixes characters with a meaning in links, quotes, a line break and multi-byte UTF-8. The
    // literal is split before the "e" because a hex escape takes every hex digit that follows, so
    // "\x9Fe" would be read as one escape.
    device.Name =
        "Ana's \"phone\" & #1\nat 100% \xE2\x80\x94 Gr\xC3\xB6\xC3\x9F"
        "e \xE6\x97\xA5\xE6\x9C\xAC";
    const GameAddresses addresses{"support@letterpath.example", "", "", ""};
    const std::string link = SupportMailLink(device, addresses);

    const std::string prefix = "mailto:support@letterpath.example?subject=";
    // Searching backwards from position 0 can only match at the start, which makes this a
    // starts-with check.
    ASSERT_EQ(link.rfind(prefix, 0), 0u) << link;
    const std::string query = link.substr(prefix.size());
    const size_t bodyAt = query.find("&body=");
    ASSERT_NE(bodyAt, std::string::npos) << link;
    // One "&" only: the device name's "&" must not start a field of its own.
    EXPECT_EQ(query.find('&', bodyAt + 1), std::string::npos) << link;
    EXPECT_EQ(link.find('#'), std::string::npos) << link;

    EXPECT_EQ(PercentDecode(query.substr(0, bodyAt)), "PLAYER_FEEDBACK");
    // 6 is the length of "&body=", so decoding begins at the first byte of the body.
    const std::optional<std::string> body = PercentDecode(query.substr(bodyAt + 6));
    ASSERT_TRUE(body.has_value()) << link;
    EXPECT_EQ(*body, SupportMailBody(device));
    const std::string ending = "\n\nSent from my " + device.Name;
    // Must come before the subtraction below, which would wrap around for a body shorter than the
    // ending and make substr throw.
    ASSERT_GE(body->size(), ending.size());
    EXPECT_EQ(body->substr(body->size() - ending.size()), ending);
}

}  // namespace
}  // namespace lp
