#pragma once

#include <string>
#include <string_view>

namespace lp {

class DeviceServices;

// The game's outside addresses and the links it hands to the platform: the support mail, the
// privacy page and the game's page in the app store. The addresses are build settings
// (LETTERPATH_SUPPORT_MAIL, LETTERPATH_PRIVACY_URL, LETTERPATH_STORE_HOST, LETTERPATH_STORE_ID
// in the top CMakeLists.txt).
struct GameAddresses {
    std::string SupportMail;
    std::string PrivacyUrl;
    std::string StoreHost;
    std::string StoreId;

    // The values this build was configured with.
    static const GameAddresses& Build();
};

// Percent-encodes every byte of text except the unreserved characters (A-Z a-z 0-9 - . _ ~), so
// that the result can stand as one query value of any link: spaces, line breaks, "&", "#", "%",
// quotes and every byte of non-ASCII text are escaped.
std::string PercentEscape(std::string_view text);

// The support mail's body: three line breaks, "*******", the note, the app's version, the
// platform, the package id and "Sent from my " + the device name.
std::string SupportMailBody(const DeviceServices& device);
// "mailto:<address>?subject=PLAYER_FEEDBACK&body=<body>" with subject and body escaped.
std::string SupportMailLink(const DeviceServices& device,
                            const GameAddresses& addresses = GameAddresses::Build());
// "<host>/store/apps/details?id=<store id>" (the id escaped).
std::string StorePageLink(const GameAddresses& addresses = GameAddresses::Build());

// Hands a link to the platform's open-link operation, but only a web or mail link: anything
// else is refused with a log line (a misconfigured build must not make the opener run a file).
// Returns whether the link was handed on. Without a device the link is only logged.
bool OpenGameLink(DeviceServices* device, std::string_view url);

}  // namespace lp
