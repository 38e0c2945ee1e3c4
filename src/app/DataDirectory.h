#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace lp {

// Reads an environment variable; "" when unset.
using EnvironmentReader = std::function<std::string(const char* name)>;
std::string ReadEnvironment(const char* name);

// $XDG_DATA_HOME/letterpath, else $HOME/.local/share/letterpath (a relative XDG_DATA_HOME is
// ignored, as the XDG rules say). Empty when neither variable helps.
std::filesystem::path DefaultDataDirectory(const EnvironmentReader& env = ReadEnvironment);

// Where an installed program's content is: <prefix>/share/letterpath/content for
// <prefix>/bin/letterpath.
std::filesystem::path InstalledContentDirectory(const std::filesystem::path& executable);

// The installed content beside the program when it exists (InstalledContentDirectory), else the
// source tree's content folder when it exists (builds run from the tree), else content/ beside
// the folder that holds the executable (a copied build folder). `executable` may be empty (then
// only the source tree is tried).
std::filesystem::path DefaultContentDirectory(const std::filesystem::path& executable);

// The window's icon: the one installed beside the program
// (<prefix>/share/icons/hicolor/256x256/apps/letterpath.png), else the source tree's
// packaging/letterpath-256.png; empty when neither exists.
std::filesystem::path WindowIconFile(const std::filesystem::path& executable);

// The running program's file (from /proc/self/exe), else argv0 made absolute.
std::filesystem::path ExecutablePath(const char* argv0);

}  // namespace lp
