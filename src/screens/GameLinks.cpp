/*
 * Builds the support mail and store page links from the build's addresses and passes links on to
 * the device. Variable text is percent-escaped before it enters a link, so an "&" or line break in
 * a device name cannot start a new field. OpenGameLink checks the kind of link before it looks at
 * the device.
 */
#include "screens/GameLinks.h"

#include "platform/Device.h"
#include "platform/Log.h"

#ifndef LETTERPATH_SUPPORT_MAIL
// This and the three values below apply only when the build does not define the macro itself.
#define LETTERPATH_SUPPORT_MAIL "support@letterpath.example"
#endif
#ifndef LETTERPATH_PRIVACY_URL
#define LETTERPATH_PRIVACY_URL "https://letterpath.example/privacy"
#endif
#ifndef LETTERPATH_STORE_HOST
#define LETTERPATH_STORE_HOST "https://play.letterpath.example"
#endif
#ifndef LETTERPATH_STORE_ID
#define LETTERPATH_STORE_ID "com.letterpath.game"
#endif

namespace lp {

// The static lives until the program ends, so the reference can serve as a default argument.
const GameAddresses& GameAddresses::Build() {
    static const GameAddresses addresses{LETTERPATH_SUPPORT_MAIL, LETTERPATH_PRIVACY_URL,
                                         LETTERPATH_STORE_HOST, LETTERPATH_STORE_ID};
    return addresses;
}

std::string PercentEscape(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size() * 3);
    for (const char c : text) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and
        // index outside Hex.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                                byte == '_' || byte == '~';
        if (unreserved) {
            escaped += c;
        } else {
            escaped += '%';
            // The high four bits come first: "&" is 0x26 and becomes "%26".
            escaped += Hex[byte >> 4];
            escaped += Hex[byte & 0x0F];
        }
    }
    return escaped;
}

std::string SupportMailBody(const DeviceServices& device) {
    // The text stays unescaped here because SupportMailLink escapes the whole body once; escaping
    // here too would turn each "%" into "%25".
    std::string body = "\n\n\n*******\nPlease don't delete the important info below!\nVersion:  ";
    body += device.AppVersion();
    body += "\nPlatform: " + device.Platform();
    body += "\nPackageName: " + device.PackageId();
    body += "\n\nSent from my " + device.DeviceName();
    return body;
}

std::string SupportMailLink(const DeviceServices& device, const GameAddresses& addresses) {
    // The address is a setting of our own build: it stays as written, "@" included.
    return "mailto:" + addresses.SupportMail + "?subject=" + PercentEscape("PLAYER_FEEDBACK") +
           "&body=" + PercentEscape(SupportMailBody(device));
}

std::string StorePageLink(const GameAddresses& addresses) {
    std::string host = addresses.StoreHost;
    // A host configured with a trailing "/" would otherwise give a double slash before "store".
    while (!host.empty() && host.back() == '/') {
        host.pop_back();
    }
    return host + "/store/apps/details?id=" + PercentEscape(addresses.StoreId);
}

bool OpenGameLink(DeviceServices* device, std::string_view url) {
    if (!IsWebOrMailLink(url)) {
        LogWarning("refusing to open a link that is neither a web nor a mail address: " +
                   EscapeLinkText(url));
        return false;
    }
    if (device == nullptr) {
        LogInfo("no device to open " + EscapeLinkText(url));
        return false;
    }
    device->OpenUrl(url);
    return true;
}

}  // namespace lp
