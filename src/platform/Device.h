#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lp {

struct DisplaySize {
    int Width = 0;
    int Height = 0;
};

// What the game asks of the device and the app's host: identity for the cloud and analytics
// records, the language for choosing content, links, quitting and the time scale.
class DeviceServices {
public:
    virtual ~DeviceServices() = default;

    virtual std::string AppVersion() const = 0;
    virtual std::string PackageId() const = 0;
    // The name of the running platform, e.g. "Linux".
    virtual std::string Platform() const = 0;
    virtual std::string DeviceName() const = 0;
    virtual std::string DeviceModel() const = 0;
    // "Handheld", "Desktop", ...
    virtual std::string DeviceType() const = 0;
    // A unique id of this installation, stable across runs.
    virtual std::string DeviceId() const = 0;
    // The operating system's secure settings id where the platform has one; "" otherwise.
    virtual std::string SecureDeviceId() const = 0;
    virtual std::string OperatingSystem() const = 0;
    // The English name of the system language, e.g. "French".
    virtual std::string SystemLanguageName() const = 0;
    // In pixels.
    virtual DisplaySize ScreenSize() const = 0;

    // Hands a web or mail link to the platform.
    virtual void OpenUrl(std::string_view url) = 0;

    // Asks the loop to end after the current frame.
    virtual void Quit() = 0;
    virtual bool IsQuitRequested() const = 0;

    virtual void SetRunInBackground(bool run) = 0;
    virtual bool RunInBackground() const = 0;

    // Multiplies the frame delta into game time; 0 pauses game time. Negative values give 0.
    virtual void SetTimeScale(double scale) = 0;
    virtual double TimeScale() const = 0;
};

// An installation id kept in <dataDir>/<fileName> (a random UUID made on the first run, written
// through a temporary file so that a crash cannot leave half an id behind). An empty dataDir gives
// a new id each time.
std::string LoadOrCreateStoredId(const std::filesystem::path& dataDir, std::string_view fileName);

struct LocalDeviceSettings {
    // Holds "device-id" and "links.log".
    std::filesystem::path DataDir;
    // English name of the system language; empty takes it from the locale environment.
    std::string LanguageName;
    // In the window, links also go to the desktop's opener; headless they are only logged.
    bool OpenLinksOnPlatform = false;
    DisplaySize Screen{720, 1280};
    // The device name the game reports; empty takes the host name.
    std::string DeviceName;
};

// The desktop implementation. Every link is appended to <data>/links.log, one a line.
class LocalDevice final : public DeviceServices {
public:
    explicit LocalDevice(LocalDeviceSettings settings);

    std::string AppVersion() const override;
    std::string PackageId() const override;
    std::string Platform() const override;
    std::string DeviceName() const override;
    std::string DeviceModel() const override;
    std::string DeviceType() const override;
    std::string DeviceId() const override { return deviceId; }
    std::string SecureDeviceId() const override { return ""; }
    std::string OperatingSystem() const override;
    std::string SystemLanguageName() const override { return languageName; }
    DisplaySize ScreenSize() const override { return screen; }
    void SetScreenSize(DisplaySize size) { screen = size; }

    void OpenUrl(std::string_view url) override;

    void Quit() override { quitRequested = true; }
    bool IsQuitRequested() const override { return quitRequested; }

    void SetRunInBackground(bool run) override { runInBackground = run; }
    bool RunInBackground() const override { return runInBackground; }

    void SetTimeScale(double scale) override;
    double TimeScale() const override { return timeScale; }

private:
    LocalDeviceSettings settings;
    std::string deviceId;
    std::string languageName;
    DisplaySize screen;
    std::atomic<bool> quitRequested = false;
    std::atomic<bool> runInBackground = false;
    std::atomic<double> timeScale = 1.0;
};

// The English name of a locale's language: "fr_FR.UTF-8" gives "French". "C", "POSIX" and an
// empty name give "English"; a language we do not know gives "Unknown".
std::string LanguageNameForLocale(std::string_view locale);

// The locale the environment asks for: LC_ALL, then LC_MESSAGES, then LANG.
std::string EnvironmentLocale();

// True for the links the platform may be handed: http, https and mailto (the scheme compared
// without regard to case). Everything else (file:, javascript:, a bare path, a leading "-") is
// refused, because an opener could do more with it than show a page or start a mail.
bool IsWebOrMailLink(std::string_view url);

// Percent-encodes control characters, spaces, every byte from 0x80 up and a '%' that does not
// start an escape ("%41"), so that a link is one line and one argument and reads back as it
// was written; escapes already in it are kept.
std::string EscapeLinkText(std::string_view url);

// Percent-encodes every byte of a field value but letters, digits and "-._~": a value can never
// add a field, end the link or be read as an escape.
std::string EncodeLinkField(std::string_view value);

// `base` followed by "?name=value&..." with each value encoded: the link carries exactly these
// fields (a mail link's subject and body, for instance).
std::string LinkWithFields(std::string_view base,
                           const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace lp
