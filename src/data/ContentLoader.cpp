/*
 * Loads the game's languages from the content folder and rejects malformed data by throwing
 * ContentError. LoadContent reads the language list and each language's texts up front, so one bad
 * entry fails the whole load. The larger level and bonus word data is left to LoadLanguageData,
 * called per language, unless loadEverything asks for all of it at once. JSON errors from the list
 * and the texts are converted, so callers see the same error type for them as for the checks made
 * here.
 */
#include "data/ContentLoader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "data/LevelList.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace lp {

namespace {

// A folder or file name from the language list must stay inside the content folder.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

// Length of the UTF-8 sequence starting at text[i], or 0 when it is malformed.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        // Reached by a stray continuation byte (0x80 to 0xBF) or a lead byte of 0xF8 and above.
        return 0;
    }
    // A sequence cut off by the end of the text is malformed; this test also keeps the loop below
    // within bounds.
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3F);
    }
    static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, surrogates and codes past the Unicode range. The bytes C0 AF decode
    // to 0x2F, which is below the 0x80 that two bytes must reach, so they yield 0.
    if (code < Smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

Country ReadCountry(const Json& entry, std::size_t index, const std::filesystem::path& listFile,
                    const std::filesystem::path& languagesDir) {
    const std::string context = listFile.string() + ": Countries[" + std::to_string(index) + "]";
    Country country;
    try {
        country.ID = RequireInt(entry, "ID", context);
        const int32_t type = RequireInt(entry, "CountryType", context);
        country.ChineseName = RequireString(entry, "ChineseName", context);
        country.LocalName = RequireString(entry, "LocalName", context);
        country.EnglishName = RequireString(entry, "EnglishName", context);
        country.Locale = LocaleForLanguageName(country.EnglishName);
        const std::string folder = RequireString(entry, "Folder", context);
        const std::string logo = RequireString(entry, "LOGOImage", context);
        // Once this holds for the whole list, an ID can serve directly as an index into Countries.
        if (country.ID != static_cast<int32_t>(index)) {
            throw ContentError(context + ": ID is " + std::to_string(country.ID) +
                               ", it must equal its place in the list, " + std::to_string(index));
        }
        const auto countryType = CountryTypeFromNumber(type);
        // IOS is a known number of the enum but not a language, so it is refused along with
        // unknown numbers.
        if (!countryType || *countryType == CountryType::IOS) {
            throw ContentError(context + ": CountryType " + std::to_string(type) +
                               " is not a language (0 to 11)");
        }
        country.CountryType = *countryType;
        // Both names are checked before they are joined to a path: the / operator drops
        // languagesDir when its right side is absolute, and \"..\" would climb out of it.
        if (!IsPlainName(folder)) {
            throw ContentError(context + ": Folder \"" + folder + "\" is not a plain folder name");
        }
        if (!IsPlainName(logo)) {
            throw ContentError(context + ": LOGOImage \"" + logo + "\" is not a plain file name");
        }
        country.Folder = languagesDir / folder;
        country.LOGOImage = country.Folder / logo;
    } catch (const JsonError& error) {
        throw ContentError(error.what());
    }
    return country;
}

AllTextData ReadTexts(const std::filesystem::path& file) {
    Json json;
    try {
        json = ParseJson(ReadWholeFile(file), file.string());
    } catch (const JsonError& error) {
        throw ContentError(error.what());
    }
    const std::string context = file.string();
    if (!json.is_object()) {
        throw ContentError(context + ": expected one JSON object of texts");
    }
    AllTextData texts;
    try {
        // The field table pairs each JSON name with a member of AllTextData, so a text added to
        // the table is read and required without a change here.
        for (const TextField& field : AllTextFields()) {
            texts.*field.Member = RequireString(json, field.Name, context);
        }
    } catch (const JsonError& error) {
        throw ContentError(error.what());
    }
    return texts;
}

}  // namespace

std::string ReadWholeFile(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as stored, including any carriage returns, which ReadBonusWords
    // strips itself.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw ContentError(file.string() + ": cannot open the file");
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Only a real read error counts. An empty file makes the insertion above set the fail flag on
    // text, not the bad flag on in, and returns an empty string.
    if (in.bad()) {
        throw ContentError(file.string() + ": cannot read the file");
    }
    return text.str();
}

LanguagesInfo LoadContent(const std::filesystem::path& contentDir, bool loadEverything) {
    const std::filesystem::path languagesDir = contentDir / "languages";
    const std::filesystem::path listFile = languagesDir / "languages.json";
    Json list;
    try {
        list = ParseJson(ReadWholeFile(listFile), listFile.string());
    } catch (const JsonError& error) {
        throw ContentError(error.what());
    }
    if (!list.is_object() || !list.contains("Countries") || !list["Countries"].is_array()) {
        throw ContentError(listFile.string() + ": expected an object with a \"Countries\" array");
    }
    const Json& countries = list["Countries"];
    if (countries.empty()) {
        throw ContentError(listFile.string() + ": \"Countries\" holds no language");
    }
    LanguagesInfo languages;
    languages.Countries.reserve(countries.size());
    for (std::size_t i = 0; i < countries.size(); ++i) {
        Country country = ReadCountry(countries[i], i, listFile, languagesDir);
        country.TextData = ReadTexts(country.Folder / "texts.json");
        languages.Countries.push_back(std::move(country));
    }
    if (loadEverything) {
        for (Country& country : languages.Countries) {
            LoadLanguageData(country);
            country.LevelWordData->CheckAll();
        }
    }
    return languages;
}

WordData ReadLevelList(const std::filesystem::path& file) {
    return LevelList(ReadWholeFile(file), file.string()).ToWordData();
}

ExtraWordSource ReadBonusWords(const std::filesystem::path& file) {
    ExtraWordSource source;
    // The words are views into this text, so it lives on the heap: moving the source moves the
    // pointer and leaves the characters in place. A plain string member could move short contents
    // and break the views.
    source.text = std::make_unique<const std::string>(ReadWholeFile(file));
    const std::string& text = *source.text;
    // One more than the number of line breaks covers a last line without one; empty lines only
    // make the reservation larger than needed.
    source.words.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        ++lineNumber;
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        if (!IsValidUtf8(line)) {
            throw ContentError(file.string() + ": line " + std::to_string(lineNumber) +
                               " is not valid UTF-8");
        }
        source.words.push_back(line);
    }
    return source;
}

// Can be called again for the same country: what is already loaded stays, except that the bonus
// word index is rebuilt when its locale no longer matches the country's.
void LoadLanguageData(Country& country) {
    if (!country.LevelWordData) {
        country.LevelWordData = LevelList::Open(country.Folder / "levels.json");
    }
    if (!country.ExtraWordLookup || country.ExtraWordLookup->Locale() != country.Locale) {
        // The file is read and checked here, so that a broken one stops the start; the index
        // is sorted on a worker while the first screen comes up, and the words live on in the
        // index only.
        country.ExtraWordLookup = ExtraWordIndex::BuildInBackground(
            ReadBonusWords(country.Folder / "bonus-words.txt"), country.Locale);
    }
    if (!country.ExtraWordData) {
        country.ExtraWordData = std::make_shared<const ExtraWordsInfo>();
    }
}

}  // namespace lp
