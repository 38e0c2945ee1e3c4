/*
 * Works out where the program's data, content and icon are, from environment variables and the
 * path of the executable. The lookups that touch the disk try the installed place first and the
 * source tree second, and a failed check only moves them on to the next candidate.
 */
#include "app/DataDirectory.h"

#include <cstdlib>
#include <system_error>

namespace lp {

std::string ReadEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::filesystem::path DefaultDataDirectory(const EnvironmentReader& env) {
    const std::filesystem::path xdg = env("XDG_DATA_HOME");
    // An unset variable arrives as an empty string, so unset and set-but-empty are treated alike.
    if (!xdg.empty() && xdg.is_absolute()) {
        return xdg / "letterpath";
    }
    const std::filesystem::path home = env("HOME");
    if (!home.empty()) {
        return home / ".local" / "share" / "letterpath";
    }
    return {};
}

std::filesystem::path InstalledContentDirectory(const std::filesystem::path& executable) {
    return executable.parent_path().parent_path() / "share" / "letterpath" / "content";
}

std::filesystem::path DefaultContentDirectory(const std::filesystem::path& executable) {
    // Passing ec keeps is_directory from throwing: a folder that cannot be examined counts as
    // absent and the next candidate is tried.
    std::error_code ec;
    // An installed program reads the content installed beside it, even on a machine that still
    // has the source tree it was built from.
    if (!executable.empty()) {
        const std::filesystem::path installed = InstalledContentDirectory(executable);
        if (std::filesystem::is_directory(installed, ec)) {
            return installed;
        }
    }
#ifdef LETTERPATH_CONTENT_DIR
    const std::filesystem::path built(LETTERPATH_CONTENT_DIR);
    if (std::filesystem::is_directory(built, ec)) {
        return built;
    }
#endif
    if (executable.empty()) {
        return std::filesystem::path("content");
    }
    // Nothing checks that this last candidate exists: /tmp/build/app/letterpath gives
    // /tmp/build/content either way.
    return executable.parent_path().parent_path() / "content";
}

std::filesystem::path WindowIconFile(const std::filesystem::path& executable) {
    std::error_code ec;
    if (!executable.empty()) {
        const std::filesystem::path installed = executable.parent_path().parent_path() / "share" /
                                                "icons" / "hicolor" / "256x256" / "apps" /
                                                "letterpath.png";
        if (std::filesystem::is_regular_file(installed, ec)) {
            return installed;
        }
    }
#ifdef LETTERPATH_CONTENT_DIR
    const std::filesystem::path tree = std::filesystem::path(LETTERPATH_CONTENT_DIR).parent_path() /
                                       "packaging" / "letterpath-256.png";
    if (std::filesystem::is_regular_file(tree, ec)) {
        return tree;
    }
#endif
    return {};
}

std::filesystem::path ExecutablePath(const char* argv0) {
    std::error_code ec;
    // Needs a mounted /proc; when the link cannot be read, ec is set and argv0 is used instead.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) {
        return self;
    }
    if (argv0 == nullptr || *argv0 == '\0') {
        return {};
    }
    // A relative argv0 is resolved against the current directory, so call this before anything
    // changes that directory.
    return std::filesystem::absolute(argv0, ec);
}

}  // namespace lp
