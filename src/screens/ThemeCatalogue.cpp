/*
 * Builds the theme catalogue from four JSON files and refuses it if any rule is broken. Loading
 * fills one catalogue struct file by file, then hands it to the validator, which checks
 * backgrounds, effects and colours before the tiles, since the tile checks look up backgrounds and
 * effects by id. The first problem found ends the load with a ContentError that names the file
 * and, where a rule is broken, the entry, so the caller gets either a complete catalogue or an
 * exception. The validator reads no files itself; it takes the folder only to put file names in
 * its messages.
 */
#include "screens/ThemeCatalogue.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "data/ContentLoader.h"
#include "platform/Json.h"
#include "platform/LayoutFields.h"
#include "screens/ThemeArt.h"
#include "screens/ThemeEffect.h"

namespace lp {

namespace {

// Upper bound for an effect's Count, inclusive: 40 passes and 41 is rejected. The error message is
// built from the same constant, so changing it here is enough.
constexpr int32_t MaxEffectParticles = 40;

// Joins the parts as "file: entry: problem". Callers rely on it never returning: ReadColor, for
// one, dereferences its optional straight after the check.
[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& entry,
                       const std::string& problem) {
    throw ContentError(file.string() + ": " + entry + ": " + problem);
}

// Turns a JsonError raised while reading or parsing into a ContentError with the message
// unchanged, whereas WithFile puts the file name in front of errors raised by its reader.
Json ReadFile(const std::filesystem::path& file) {
    try {
        return ReadJsonFile(file);
    } catch (const JsonError& error) {
        throw ContentError(error.what());
    }
}

Color ReadColor(const Json& object, std::string_view member, const std::filesystem::path& file,
                const std::string& entry) {
    const std::string text = RequireString(object, member, entry);
    const std::optional<Color> color = ParseHexColor(text);
    if (!color) {
        Fail(file, entry, std::string(member) + " \"" + text + "\" is not a #RRGGBB colour");
    }
    return *color;
}

// Keeps the order of the file, because a style gives each position its own meaning. An empty array
// gives an empty vector here; the validator decides later whether that is acceptable.
std::vector<Color> ReadColors(const Json& object, std::string_view member,
                              const std::filesystem::path& file, const std::string& entry) {
    const std::vector<std::string> texts = RequireStringArray(object, member, entry);
    std::vector<Color> colors;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::optional<Color> color = ParseHexColor(texts[i]);
        if (!color) {
            // The zero-based index points at the bad element: a third colour "red" is reported as
            // Colors[2] "red".
            Fail(file, entry,
                 std::string(member) + "[" + std::to_string(i) + "] \"" + texts[i] +
                     "\" is not a #RRGGBB colour");
        }
        colors.push_back(*color);
    }
    return colors;
}

// Builds the label used in error messages, with both position and id because an id may be
// duplicated: the first tile with id 301 gives "SkinInfos[0] (SkinId 301)".
std::string Entry(std::string_view list, size_t index, int32_t id) {
    return std::string(list) + "[" + std::to_string(index) + "] (SkinId " + std::to_string(id) +
           ")";
}

// Reads a file's records, turning the JSON helpers' errors into content errors of that file.
template <class Read>
void WithFile(const std::filesystem::path& file, Read&& read) {
    try {
        // The parsed document is a temporary that lives only for this call, so the reader must
        // copy out what it keeps and hold no reference into it.
        read(ReadFile(file));
    } catch (const JsonError& error) {
        throw ContentError(file.string() + ": " + error.what());
    }
}

// Checks the tiles one by one, then each row as a whole, then the three tiles of the first start.
// It expects backgrounds and effects to be validated already, since it only asks whether an id can
// be found.
void ValidateRows(const ThemeCatalogue& catalogue, const std::filesystem::path& file) {
    std::set<int32_t> ids;
    std::map<int, std::vector<int32_t>> rows;
    for (size_t i = 0; i < catalogue.SkinInfos.size(); ++i) {
        const SkinInfo& info = catalogue.SkinInfos[i];
        const std::string entry = Entry("SkinInfos", i, info.SkinId);
        // Multiples of 100 are refused because their last two digits are 00, while places in a row
        // count from 1.
        if (info.SkinId < 101 || info.SkinId % 100 == 0) {
            Fail(file, entry, "a tile id is 101 or more and never a multiple of 100");
        }
        if (!ids.insert(info.SkinId).second) {
            Fail(file, entry, "the id is used twice");
        }
        const int row = SkinPartIndex(info.SkinId);
        rows[row].push_back(info.SkinId);
        // Row 0 holds the group tiles and needs both parts, row 1 holds backgrounds and row 2
        // effects. A part that a tile does not set must be exactly -1, so that it can't be
        // mistaken for an id.
        const bool needsBackground = row != 2;
        const bool needsEffect = row != 1;
        if (needsBackground) {
            if (catalogue.FindBackground(info.BgId) == nullptr) {
                Fail(file, entry,
                     "BgId " + std::to_string(info.BgId) + " is not in backgrounds.json");
            }
            if (row == 1 && info.BgId != info.SkinId) {
                Fail(file, entry, "a background tile chooses its own background (BgId = SkinId)");
            }
        } else if (info.BgId != -1) {
            Fail(file, entry, "an effect tile has BgId -1");
        }
        if (needsEffect) {
            if (catalogue.FindEffect(info.EfffectId) == nullptr) {
                Fail(file, entry,
                     "EfffectId " + std::to_string(info.EfffectId) + " is not in effects.json");
            }
            if (row == 2 && info.EfffectId != info.SkinId) {
                Fail(file, entry, "an effect tile chooses its own effect (EfffectId = SkinId)");
            }
        } else if (info.EfffectId != -1) {
            Fail(file, entry, "a background tile has EfffectId -1");
        }
        if (info.UnlockNumber < 0) {
            Fail(file, entry, "UnlockNumber is never negative");
        }
        const auto type = static_cast<SkinUnlockType>(info.UnlockType);
        // Level unlocks are left out on purpose: 0 is a valid level, but a price of 0 coins or 0
        // videos is not accepted.
        if ((type == SkinUnlockType::Coins || type == SkinUnlockType::Videos) &&
            info.UnlockNumber < 1) {
            Fail(file, entry, "a coin or video unlock needs an UnlockNumber of 1 or more");
        }
    }
    // The panel places a tile by the last two digits of its id: each row runs 1, 2, 3, ...
    for (auto& [row, rowIds] : rows) {
        // Tiles may stand in any order in the file, so the ids are sorted first. Duplicates were
        // refused above, so the first mismatch is a gap: 101, 102, 104 fails at 104, where 103 was
        // expected.
        std::sort(rowIds.begin(), rowIds.end());
        const int32_t base = row == 0 ? 300 : (row == 1 ? 100 : 200);
        for (size_t i = 0; i < rowIds.size(); ++i) {
            const int32_t expected = base + static_cast<int32_t>(i) + 1;
            if (rowIds[i] != expected) {
                Fail(file, "SkinInfos (SkinId " + std::to_string(rowIds[i]) + ")",
                     "the row's ids run without gaps: expected " + std::to_string(expected));
            }
        }
    }
    // The gap check can't notice a row with no tiles at all, because such a row has no entry in
    // the map. Looking for the first id of each row covers that case.
    for (const int32_t start : {301, 101, 201}) {
        const auto found =
            std::find_if(catalogue.SkinInfos.begin(), catalogue.SkinInfos.end(),
                         [start](const SkinInfo& info) { return info.SkinId == start; });
        if (found == catalogue.SkinInfos.end()) {
            Fail(file, "SkinInfos",
                 "tile " + std::to_string(start) +
                     " (chosen at the first "
                     "start) is missing");
        }
        // Negative numbers were refused in the loop above, so testing for more than 1 leaves just
        // 0 and 1.
        if (found->UnlockType != static_cast<int32_t>(SkinUnlockType::Level) ||
            found->UnlockNumber > 1) {
            Fail(file, Entry("SkinInfos", found - catalogue.SkinInfos.begin(), start),
                 "the first start's tile is unlocked by level 0 or 1");
        }
    }
}

}  // namespace

// Searches in list order and returns null for an unknown id, including -1. The pointer refers into
// the Backgrounds vector, so it is valid only while the catalogue lives and that vector is not
// changed.
const ThemeBackground* ThemeCatalogue::FindBackground(int32_t id) const {
    for (const ThemeBackground& background : Backgrounds) {
        if (background.SkinId == id) {
            return &background;
        }
    }
    return nullptr;
}

// Follows the same rules as FindBackground, with the pointer referring into the Effects vector.
const ThemeEffectInfo* ThemeCatalogue::FindEffect(int32_t id) const {
    for (const ThemeEffectInfo& effect : Effects) {
        if (effect.SkinId == id) {
            return &effect;
        }
    }
    return nullptr;
}

void ValidateThemeCatalogue(const ThemeCatalogue& catalogue, const std::filesystem::path& folder) {
    const std::filesystem::path backgrounds = folder / "backgrounds.json";
    // Shared by the background and effect loops. Their id ranges do not overlap, so a clash can
    // only come from within one list.
    std::set<int32_t> ids;
    for (size_t i = 0; i < catalogue.Backgrounds.size(); ++i) {
        const ThemeBackground& background = catalogue.Backgrounds[i];
        const std::string entry = Entry("Backgrounds", i, background.SkinId);
        if (background.SkinId < 101 || background.SkinId > 199) {
            Fail(backgrounds, entry, "a background id lies between 101 and 199");
        }
        if (!ids.insert(background.SkinId).second) {
            Fail(backgrounds, entry, "the id is used twice");
        }
        // A negative count means an unknown style and has to be handled before the size
        // comparison, or the message would ask for -1 colours. A Glow background, for example,
        // needs exactly 3.
        const int needed = BackgroundStyleColorCount(background.Style);
        if (needed < 0) {
            Fail(backgrounds, entry, "unknown Style \"" + background.Style + "\"");
        }
        if (static_cast<int>(background.Colors.size()) != needed) {
            Fail(backgrounds, entry,
                 "Style " + background.Style + " takes " + std::to_string(needed) + " Colors");
        }
    }
    const std::filesystem::path effects = folder / "effects.json";
    for (size_t i = 0; i < catalogue.Effects.size(); ++i) {
        const ThemeEffectInfo& effect = catalogue.Effects[i];
        const std::string entry = Entry("Effects", i, effect.SkinId);
        if (effect.SkinId < 201 || effect.SkinId > 299) {
            Fail(effects, entry, "an effect id lies between 201 and 299");
        }
        if (!ids.insert(effect.SkinId).second) {
            Fail(effects, entry, "the id is used twice");
        }
        if (!IsThemeEffectKind(effect.Kind)) {
            Fail(effects, entry, "unknown Kind \"" + effect.Kind + "\"");
        }
        if (effect.Count < 1 || effect.Count > MaxEffectParticles) {
            Fail(effects, entry,
                 "Count is between 1 and " + std::to_string(MaxEffectParticles) +
                     " (the layer must stay cheap to draw)");
        }
        // Written as a negated comparison so that a NaN SizeMin fails too. Equal sizes are allowed
        // and give a fixed size.
        if (!(effect.SizeMin > 0.0f) || effect.SizeMax < effect.SizeMin) {
            Fail(effects, entry, "sizes need 0 < SizeMin <= SizeMax");
        }
        if (effect.Speed < 0.0f) {
            Fail(effects, entry, "Speed is never negative");
        }
    }
    // Required even when no tile refers to it, and likewise for effect 201 below.
    if (catalogue.FindBackground(101) == nullptr) {
        Fail(backgrounds, "Backgrounds", "background 101 (the default) is missing");
    }
    if (catalogue.FindEffect(201) == nullptr) {
        Fail(effects, "Effects", "effect 201 (the default) is missing");
    }
    const std::filesystem::path colors = folder / "colors.json";
    if (catalogue.LinkColors.empty()) {
        Fail(colors, "LinkColors", "needs at least one colour");
    }
    // LinkColors is known to be non-empty here, so matching sizes also rules out an empty
    // WordColors.
    if (catalogue.WordColors.size() != catalogue.LinkColors.size()) {
        Fail(colors, "WordColors", "needs one colour for each of the LinkColors");
    }
    if (catalogue.ComboColors.empty()) {
        Fail(colors, "ComboColors", "needs at least one colour");
    }
    // Must stay last: the tile checks need the backgrounds and effects to have passed.
    ValidateRows(catalogue, folder / "skins.json");
}

// Each WithFile call runs its reader before returning, so the lambdas can safely capture the local
// catalogue and paths by reference.
ThemeCatalogue LoadThemeCatalogue(const std::filesystem::path& contentDir) {
    const std::filesystem::path folder = contentDir / "themes";
    ThemeCatalogue catalogue;

    const std::filesystem::path backgrounds = folder / "backgrounds.json";
    WithFile(backgrounds, [&](const Json& root) {
        catalogue.Backgrounds = ReadArray<ThemeBackground>(
            root, "Backgrounds", backgrounds.filename().string(),
            [&](const Json& item, const std::string& context) {
                ThemeBackground background;
                background.SkinId = RequireInt(item, "SkinId", context);
                background.Name = RequireString(item, "Name", context);
                background.Style = RequireString(item, "Style", context);
                background.Colors = ReadColors(item, "Colors", backgrounds, context);
                background.SystemColor = ReadColor(item, "SystemColor", backgrounds, context);
                return background;
            });
    });

    const std::filesystem::path effects = folder / "effects.json";
    WithFile(effects, [&](const Json& root) {
        catalogue.Effects = ReadArray<ThemeEffectInfo>(
            root, "Effects", effects.filename().string(),
            [&](const Json& item, const std::string& context) {
                ThemeEffectInfo effect;
                effect.SkinId = RequireInt(item, "SkinId", context);
                effect.Name = RequireString(item, "Name", context);
                effect.Kind = RequireString(item, "Kind", context);
                effect.Count = RequireInt(item, "Count", context);
                // The member is called "Color" in the JSON but is stored as Tint.
                effect.Tint = ReadColor(item, "Color", effects, context);
                // Narrowed to float before validation, so the size rules are tested on the stored
                // values.
                effect.SizeMin = static_cast<float>(RequireNumber(item, "SizeMin", context));
                effect.SizeMax = static_cast<float>(RequireNumber(item, "SizeMax", context));
                effect.Speed = static_cast<float>(RequireNumber(item, "Speed", context));
                return effect;
            });
    });

    const std::filesystem::path skins = folder / "skins.json";
    WithFile(skins, [&](const Json& root) {
        catalogue.SkinInfos = ReadArray<SkinInfo>(
            root, "SkinInfos", skins.filename().string(),
            [&](const Json& item, const std::string& context) {
                SkinInfo info;
                info.SkinId = RequireInt(item, "SkinId", context);
                info.BgId = RequireInt(item, "BgId", context);
                info.EfffectId = RequireInt(item, "EfffectId", context);
                info.UnlockType = RequireInt(item, "UnlockType", context);
                info.UnlockNumber = RequireInt(item, "UnlockNumber", context);
                // The one optional member: a tile without an ImageName still loads.
                info.ImageName = OptionalString(item, "ImageName", context).value_or("");
                // Not read from the file but derived from the id, and it must match the names
                // RegisterThemeIcons registers: tile 101 gets "ThemeIcon101".
                info.SkinSprite = "ThemeIcon" + std::to_string(info.SkinId);
                return info;
            });
    });

    const std::filesystem::path colors = folder / "colors.json";
    // This file is a single object rather than a list of records, so the file name serves as the
    // entry in error messages.
    WithFile(colors, [&](const Json& root) {
        catalogue.LinkColors = ReadColors(root, "LinkColors", colors, "colors.json");
        catalogue.WordColors = ReadColors(root, "WordColors", colors, "colors.json");
        catalogue.ComboColors = ReadColors(root, "ComboColors", colors, "colors.json");
        catalogue.TextColor = ReadColor(root, "TextColor", colors, "colors.json");
    });

    // Runs once all four files are read, because tiles refer to ids from two other files.
    ValidateThemeCatalogue(catalogue, folder);
    return catalogue;
}

}  // namespace lp
