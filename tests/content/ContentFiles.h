/*
 * Locates and reads the language files and breaks their text into lines, JSON strings, code points
 * and letter counts. The steps chain: ReadFile gives raw bytes, Lines splits them, ForEachString
 * walks JSON that is already parsed, and DecodeUtf8 yields the code points Utf16Length counts.
 * Unreadable files and malformed text are reported through return values, so the caller decides
 * what fails.
 */
#pragma once

// Reading the per-language content files for the content tests.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace lp::content {

// The content root is a macro that the build has to define.
inline std::filesystem::path LanguagesDir() {
    return std::filesystem::path(LETTERPATH_CONTENT_DIR) / "languages";
}

// Folder names and language tags, by CountryType.
struct LanguageFolder {
    const char* folder;
    const char* tag;
    const char* englishName;
};
// An entry's position is its only link to a CountryType value, so adding or moving one must keep
// to that order.
inline constexpr LanguageFolder Folders[] = {
    {"French", "fr", "French"},       {"German", "de", "German"},
    {"Japanese", "ja", "Japanese"},   {"Indonesian", "id", "Indonesian"},
    {"English", "en", "English"},     {"Spain", "es", "Spanish"},
    {"Portugal", "pt", "Portuguese"}, {"Netherlands", "nl", "Dutch"},
    {"Poland", "pl", "Polish"},       {"Sweden", "sv", "Swedish"},
    {"Russia", "ru", "Russian"},      {"Turkey", "tr", "Turkish"},
};

inline std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    // Binary mode leaves line ends as they are in the file, so a check can still see a '\r'.
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file sets the fail bit on `text`, but str() still returns "", so it stays distinct
    // from nullopt for one that cannot be opened.
    text << stream.rdbuf();
    return text.str();
}

// Decodes UTF-8; false on a malformed sequence, an overlong form or a surrogate.
inline bool DecodeUtf8(std::string_view text, std::u32string& out) {
    // After a false return, `out` holds the characters decoded before the bad one.
    out.clear();
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            // A continuation byte without a lead (0x80 to 0xBF), or 0xF8 and above.
            return false;
        }
        // Has to come before the loop, which reads up to text[i + extra].
        if (i + extra >= text.size() && extra > 0) {
            return false;  // cut short at the end
        }
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            // Each further byte adds six bits: C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by `extra`: the lowest code that needs that many further bytes. C0 80 decodes to
        // 0, below 0x80, and is refused as overlong.
        static constexpr char32_t Smallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < Smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        out.push_back(code);
        i += extra + 1;
    }
    return true;
}

// Length in UTF-16 code units, the game's letter count.
inline size_t Utf16Length(const std::u32string& text) {
    size_t units = 0;
    for (char32_t c : text) {
        // Codes above 0xFFFF take a surrogate pair, so U+1F600 counts as 2.
        units += c > 0xFFFF ? 2 : 1;
    }
    return units;
}

// The lines of a text file, without line ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // Empty lines are kept, so index + 1 is the line number; a final line end adds no extra line.
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// Calls visit for every string inside a JSON value, with its path ("LevelGrids[3].LevelTitle").
inline void ForEachString(
    const nlohmann::ordered_json& value, const std::string& path,
    const std::function<void(const std::string&, const std::string&)>& visit) {
    // Numbers, booleans and nulls fall through unvisited, and object keys appear only in the path.
    if (value.is_string()) {
        visit(path, value.get<std::string>());
    } else if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i) {
            ForEachString(value[i], path + "[" + std::to_string(i) + "]", visit);
        }
    } else if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            // At the root the path is empty, so the key goes in without a leading dot.
            ForEachString(member, path.empty() ? key : path + "." + key, visit);
        }
    }
}

}  // namespace lp::content
