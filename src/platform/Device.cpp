/*
 * Describes the machine and the installation to the rest of the program and opens links for it.
 * System facts come from files, system calls and the environment, with a fixed text or an empty
 * string when a source has nothing. Stored ids are read from the data directory, or made and
 * written there on first use. Links are escaped first, then logged, and only then checked and
 * handed to the desktop.
 */
#include "platform/Device.h"

#include <SDL.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/Log.h"

#ifndef LETTERPATH_VERSION
// Used when the build does not define a version.
#define LETTERPATH_VERSION "0.0.0"
#endif

namespace lp {

namespace {

// The predicate takes unsigned char because isspace is undefined for negative values. For text of
// spaces only, the first erase empties it and the second has nothing to do.
std::string Trim(std::string text) {
    const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), isSpace));
    text.erase(std::find_if_not(text.rbegin(), text.rend(), isSpace).base(), text.end());
    return text;
}

// A missing or unreadable file gives "", because getline then leaves the line empty.
std::string ReadFirstLine(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return Trim(line);
}

// Four 32-bit random draws fill the 16 bytes, then six bits are overwritten with the fixed version
// and variant marks.
std::string NewUuid() {
    std::random_device device;
    std::array<unsigned char, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const uint32_t value = device();
        for (std::size_t k = 0; k < 4; ++k) {
            bytes[i + k] = static_cast<unsigned char>(value >> (8 * k));
        }
    }
    // The upper half of the byte is replaced and the lower kept: 0xAB becomes 0x4B. Two lines on,
    // only the top two bits change: 0xFF becomes 0xBF.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static const char* const hex = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before these bytes give the usual groups of 8-4-4-4-12 digits, 36 characters in
        // all.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += hex[bytes[i] >> 4];
        text += hex[bytes[i] & 0x0F];
    }
    return text;
}

// Deliberately wider than the UUID form: any id of 1 to 128 letters, digits and dashes is kept,
// while an empty or garbled file is not.
bool LooksLikeId(const std::string& text) {
    return !text.empty() && text.size() <= 128 &&
           std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0 || c == '-'; });
}

}  // namespace

// Without a data directory each call returns a new id and stores nothing. Otherwise the stored id
// wins, and a new one is made only if the file is absent or its first line is no id.
std::string LoadOrCreateStoredId(const std::filesystem::path& dataDir, std::string_view fileName) {
    if (dataDir.empty()) {
        return NewUuid();
    }
    const std::filesystem::path path = dataDir / fileName;
    std::error_code code;
    // With the error code argument, a failed lookup counts as "not there" instead of throwing.
    if (std::filesystem::exists(path, code)) {
        std::string stored = ReadFirstLine(path);
        if (LooksLikeId(stored)) {
            return stored;
        }
        LogWarning("id file " + path.string() + " is unreadable; making a new id");
    }
    std::string id = NewUuid();
    std::filesystem::create_directories(dataDir, code);
    // The id is written beside its final place and then renamed over it, so a run that stops
    // midway leaves no half-written id under the real name. The same directory keeps the rename
    // within one file system.
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::trunc);
        file << id << '\n';
        // This one test also catches a failed open or write, since the stream remembers the
        // failure. The block ends before the rename so that the file is closed by then.
        if (!file.flush()) {
            LogWarning("cannot write the id to " + path.string() + "; it lasts this run only");
            return id;
        }
    }
    // If the rename fails, the id is still returned and holds for this run; a later start will not
    // find it.
    std::filesystem::rename(temporary, path, code);
    if (code) {
        LogWarning("cannot write the id to " + path.string() + ": " + code.message());
    }
    return id;
}

namespace {

std::string HostName() {
    std::array<char, 256> name{};
    // One byte is held back so the name stays zero-terminated even if gethostname cuts it without
    // a terminator.
    if (gethostname(name.data(), name.size() - 1) == 0 && name[0] != '\0') {
        return name.data();
    }
    return "Desktop";
}

// Falls back to the processor architecture, such as "x86_64", where the firmware's product name is
// absent or empty.
std::string MachineModel() {
    std::string model = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
    if (!model.empty()) {
        return model;
    }
    utsname system{};
    if (uname(&system) == 0) {
        return system.machine;
    }
    return "Unknown";
}

std::string OsDescription() {
    std::string description = "Linux";
    utsname system{};
    if (uname(&system) == 0) {
        description = std::string(system.sysname) + " " + system.release;
    }
    std::ifstream release("/etc/os-release");
    std::string line;
    while (std::getline(release, line)) {
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            // 12 is the length of "PRETTY_NAME=". The value may be quoted: PRETTY_NAME="Some OS 1"
            // adds " (Some OS 1)" to the kernel name and release.
            std::string name = line.substr(12);
            if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
                name = name.substr(1, name.size() - 2);
            }
            description += " (" + name + ")";
            break;
        }
    }
    return description;
}

}  // namespace

bool IsWebOrMailLink(std::string_view url) {
    std::string lower(url.substr(0, std::min<std::size_t>(url.size(), 8)));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 ||
           lower.rfind("mailto:", 0) == 0;
}

// Only the part before the first separator counts: "pt_BR.UTF-8" becomes "pt" and gives
// Portuguese, and "C.UTF-8" becomes "c" and gives English. An empty locale also means English, but
// a language not in the table gives "Unknown".
std::string LanguageNameForLocale(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') {
            break;
        }
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code.empty() || code == "c" || code == "posix") {
        return "English";
    }
    // "in" is the older code for Indonesian, which some systems still report instead of "id".
    static const std::pair<const char*, const char*> names[] = {
        {"fr", "French"},     {"de", "German"},   {"ja", "Japanese"},  {"id", "Indonesian"},
        {"in", "Indonesian"}, {"en", "English"},  {"es", "Spanish"},   {"pt", "Portuguese"},
        {"nl", "Dutch"},      {"pl", "Polish"},   {"sv", "Swedish"},   {"ru", "Russian"},
        {"tr", "Turkish"},    {"it", "Italian"},  {"zh", "Chinese"},   {"ko", "Korean"},
        {"ar", "Arabic"},     {"cs", "Czech"},    {"da", "Danish"},    {"fi", "Finnish"},
        {"el", "Greek"},      {"he", "Hebrew"},   {"hu", "Hungarian"}, {"nb", "Norwegian"},
        {"no", "Norwegian"},  {"ro", "Romanian"}, {"uk", "Ukrainian"}, {"vi", "Vietnamese"},
        {"th", "Thai"},
    };
    for (const auto& [key, name] : names) {
        if (code == key) {
            return name;
        }
    }
    return "Unknown";
}

std::string EnvironmentLocale() {
    // This is the POSIX order of precedence; a variable set to an empty string counts as unset.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') {
            return value;
        }
    }
    return "";
}

namespace {

constexpr const char* HexDigits = "0123456789ABCDEF";

void AppendEscape(std::string& out, unsigned char byte) {
    out += '%';
    out += HexDigits[byte >> 4];
    out += HexDigits[byte & 0x0F];
}

bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

// Escapes already present are kept, so escaping a link twice changes nothing more. "a b%20c%"
// becomes "a%20b%20c%25". Line breaks are escaped as well, which keeps each link on one line of
// the log.
std::string EscapeLinkText(std::string_view url) {
    std::string escaped;
    escaped.reserve(url.size());
    for (std::size_t i = 0; i < url.size(); ++i) {
        const auto byte = static_cast<unsigned char>(url[i]);
        // The length test comes first so that both digits are read within the text.
        const bool startsEscape =
            byte == '%' && i + 2 < url.size() && IsHex(url[i + 1]) && IsHex(url[i + 2]);
        if (byte <= 0x20 || byte >= 0x7F || (byte == '%' && !startsEscape)) {
            AppendEscape(escaped, byte);
        } else {
            escaped += url[i];
        }
    }
    return escaped;
}

// Expects a raw value: here "%" is always escaped, so an already encoded value would be encoded
// twice. "a&b=50%" becomes "a%26b%3D50%25".
std::string EncodeLinkField(std::string_view value) {
    std::string encoded;
    encoded.reserve(value.size());
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        // The second test keeps out bytes that some C locales count as letters beyond ASCII.
        if (std::isalnum(byte) != 0 && byte < 0x80) {
            encoded += c;
        } else if (c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += c;
        } else {
            AppendEscape(encoded, byte);
        }
    }
    return encoded;
}

// The fields q = "a b" and n = "1" append "?q=a%20b&n=1". The base must not have a query of its
// own, since the first separator is a "?" regardless; without fields it is returned unchanged.
std::string LinkWithFields(std::string_view base,
                           const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string link(base);
    char separator = '?';
    for (const auto& [name, value] : fields) {
        link += separator;
        link += EncodeLinkField(name);
        link += '=';
        link += EncodeLinkField(value);
        separator = '&';
    }
    return link;
}

// The later initializers read the settings member, as the parameter has been moved from by then.
// That member must therefore stay declared before the others.
LocalDevice::LocalDevice(LocalDeviceSettings settingsValue)
    : settings(std::move(settingsValue)),
      deviceId(LoadOrCreateStoredId(settings.DataDir, "device-id")),
      languageName(settings.LanguageName.empty() ? LanguageNameForLocale(EnvironmentLocale())
                                                 : settings.LanguageName),
      screen(settings.Screen) {}

std::string LocalDevice::AppVersion() const {
    return LETTERPATH_VERSION;
}

std::string LocalDevice::PackageId() const {
    return "com.letterpath.game";
}

std::string LocalDevice::Platform() const {
    return SDL_GetPlatform();
}

std::string LocalDevice::DeviceName() const {
    if (!settings.DeviceName.empty()) {
        return settings.DeviceName;
    }
    // Looked up once per process and shared by all instances, while a name from the settings takes
    // precedence on each call.
    static const std::string name = HostName();
    return name;
}

std::string LocalDevice::DeviceModel() const {
    static const std::string model = MachineModel();
    return model;
}

std::string LocalDevice::DeviceType() const {
    return "Desktop";
}

std::string LocalDevice::OperatingSystem() const {
    static const std::string description = OsDescription();
    return description;
}

// The log gets every link, including those that are not opened afterwards, because the platform
// switch and the address check come after it.
void LocalDevice::OpenUrl(std::string_view url) {
    const std::string link = EscapeLinkText(url);
    if (!settings.DataDir.empty()) {
        std::error_code code;
        std::filesystem::create_directories(settings.DataDir, code);
        const std::filesystem::path path = settings.DataDir / "links.log";
        std::ofstream log(path, std::ios::app);
        log << link << '\n';
        if (!log.flush()) {
            LogWarning("cannot append to " + path.string());
        }
    }
    if (!settings.OpenLinksOnPlatform) {
        return;
    }
    // The check sees the escaped text, so a link with a leading space starts with "%20" and is
    // refused.
    if (!IsWebOrMailLink(link)) {
        LogWarning("not opening a link that is neither a web nor a mail address: " + link);
        return;
    }
    // The desktop's opener is started directly with the link as one argument; no shell sees it.
    if (SDL_OpenURL(link.c_str()) != 0) {
        LogWarning("cannot open link " + link + ": " + SDL_GetError());
    }
}

void LocalDevice::SetTimeScale(double scale) {
    // NaN, infinity and negative scales all become 0, so readers of timeScale get a finite value
    // that is not negative.
    timeScale = std::isfinite(scale) && scale > 0.0 ? scale : 0.0;
}

}  // namespace lp
