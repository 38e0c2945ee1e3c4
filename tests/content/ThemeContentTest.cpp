// The shipped theme catalogue: what it holds, colours that every player can tell apart and read,
// pictures worth looking at, and the start-up checks that name the file and the entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ColorVision.h"
#include "ContentFiles.h"
#include "data/ContentLoader.h"
#include "platform/Json.h"
#include "platform/RichText.h"
#include "screens/ThemeArt.h"
#include "screens/ThemeCatalogue.h"
#include "screens/ThemeEffect.h"
#include "support/TempFolder.h"

namespace lp::test {

namespace {

using namespace lp::vision;

const std::filesystem::path ContentDir = LETTERPATH_CONTENT_DIR;

// Two colours on the board together (found words side by side) differ by at least this much
// (CIEDE2000) for every kind of colour vision; labels on a colour reach WCAG AA.
constexpr double MinBoardDifference = 9.0;
constexpr double MinTextContrast = 4.5;

const ThemeCatalogue& Shipped() {
    static const ThemeCatalogue catalogue = LoadThemeCatalogue(ContentDir);
    return catalogue;
}

std::string Hex(Color c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<int>(std::lround(c.r * 255)),
                  static_cast<int>(std::lround(c.g * 255)),
                  static_cast<int>(std::lround(c.b * 255)));
    return text;
}

TEST(ThemeContent, HoldsEnoughThemesEachWithItsOwnTile) {
    const ThemeCatalogue& catalogue = Shipped();
    int groups = 0;
    std::set<int32_t> tiles;
    for (const SkinInfo& info : catalogue.SkinInfos) {
        groups += SkinPartIndex(info.SkinId) == 0 ? 1 : 0;
        tiles.insert(info.SkinId);
    }
    EXPECT_GE(groups, 6);
    EXPECT_GE(catalogue.Backgrounds.size(), 8u);
    EXPECT_GE(catalogue.Effects.size(), 5u);
    std::set<std::string> styles;
    for (const ThemeBackground& background : catalogue.Backgrounds) {
        EXPECT_TRUE(tiles.count(background.SkinId)) << "background " << background.SkinId;
        styles.insert(background.Style);
    }
    // Every background is a scene of its own, not a recolouring of another.
    EXPECT_EQ(styles.size(), catalogue.Backgrounds.size());
    std::set<std::string> kinds;
    for (const ThemeEffectInfo& effect : catalogue.Effects) {
        EXPECT_TRUE(tiles.count(effect.SkinId)) << "effect " << effect.SkinId;
        kinds.insert(effect.Kind);
    }
    EXPECT_EQ(kinds.size(), catalogue.Effects.size());
}

// Found words lie side by side on the board, each in its colour: any two of the link and word
// colours of different colour indices must stay apart, for every theme and every vision.
TEST(ThemeColors, BoardColoursStayApartUnderColourVisionDeficiencies) {
    const ThemeCatalogue& catalogue = Shipped();
    std::vector<std::pair<std::string, Color>> colors;
    for (size_t i = 0; i < catalogue.LinkColors.size(); ++i) {
        colors.push_back({"LinkColors[" + std::to_string(i) + "]", catalogue.LinkColors[i]});
        colors.push_back({"WordColors[" + std::to_string(i) + "]", catalogue.WordColors[i]});
    }
    for (Vision vision : AllVisions) {
        for (size_t i = 0; i < colors.size(); ++i) {
            for (size_t j = i + 1; j < colors.size(); ++j) {
                if (i / 2 == j / 2) {
                    continue;  // the same colour index: the same word's two looks
                }
                const double difference = Difference(colors[i].second, colors[j].second, vision);
                EXPECT_GE(difference, MinBoardDifference)
                    << colors[i].first << " " << Hex(colors[i].second) << " and " << colors[j].first
                    << " " << Hex(colors[j].second) << " under " << VisionName(vision);
            }
        }
    }
}

// Letters on found words and on the traced word's bar, the combo banner's text, and the labels
// of the buttons tinted with each theme's system colour.
TEST(ThemeColors, TextOnThemeColoursReachesWcagAa) {
    const ThemeCatalogue& catalogue = Shipped();
    std::vector<std::pair<std::string, Color>> backings;
    for (size_t i = 0; i < catalogue.LinkColors.size(); ++i) {
        backings.push_back({"LinkColors[" + std::to_string(i) + "]", catalogue.LinkColors[i]});
        backings.push_back({"WordColors[" + std::to_string(i) + "]", catalogue.WordColors[i]});
    }
    for (size_t i = 0; i < catalogue.ComboColors.size(); ++i) {
        backings.push_back({"ComboColors[" + std::to_string(i) + "]", catalogue.ComboColors[i]});
    }
    for (const ThemeBackground& background : catalogue.Backgrounds) {
        backings.push_back({"SystemColor of " + background.Name, background.SystemColor});
    }
    for (Vision vision : AllVisions) {
        for (const auto& [what, color] : backings) {
            EXPECT_GE(ContrastUnder(catalogue.TextColor, color, vision), MinTextContrast)
                << what << " " << Hex(color) << " under " << VisionName(vision);
        }
    }
}

// The ten combo steps of every language have a colour each.
TEST(ThemeColors, EveryComboStepHasItsColour) {
    EXPECT_GE(Shipped().ComboColors.size(), 10u);
}

struct PictureStats {
    double spread = 0.0;     // standard deviation of luminance
    size_t colours = 0;      // distinct colours at 5 bits a channel
    double topBright = 0.0;  // luminance the brightest tenth of the title band reaches
};

PictureStats Measure(const Image& image) {
    PictureStats stats;
    std::set<int> colours;
    double sum = 0.0, squares = 0.0;
    const int w = image.Width(), h = image.Height();
    std::vector<double> band;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = image.Data() + (static_cast<size_t>(y) * w + x) * 4;
            const Color c{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
            const double l = Luminance(Linear(c));
            sum += l;
            squares += l * l;
            colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
            // The level title and level number sit on the picture 110 to 260 units from the top.
            if (y >= h * 110 / 1280 && y < h * 260 / 1280) {
                band.push_back(l);
            }
        }
    }
    const double n = static_cast<double>(w) * h;
    stats.spread = std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
    stats.colours = colours.size();
    std::sort(band.begin(), band.end());
    stats.topBright = band[band.size() * 9 / 10];
    return stats;
}

TEST(ThemePictures, EveryBackgroundIsAPictureThatKeepsTitlesLegible) {
    for (const ThemeBackground& background : Shipped().Backgrounds) {
        SCOPED_TRACE(background.Name);
        const auto image = DrawThemeBackground(background, 180, 320);
        const PictureStats stats = Measure(*image);
        EXPECT_GT(stats.spread, 0.02) << "the picture is nearly a flat fill";
        EXPECT_GT(stats.colours, 60u) << "the picture has too few colours";
        const double contrast = (1.0 + 0.05) / (stats.topBright + 0.05);
        EXPECT_GE(contrast, MinTextContrast) << "white titles on the picture's top band";
        // The same description always draws the same picture.
        const auto again = DrawThemeBackground(background, 180, 320);
        EXPECT_TRUE(std::equal(image->Data(), image->Data() + 180 * 320 * 4, again->Data()));
    }
}

// A picture drawn a few rows a frame (while the theme panel is open) is the same picture.
TEST(ThemePictures, DrawnOverSeveralFramesGivesTheSamePicture) {
    const ThemeBackground& background = Shipped().Backgrounds.back();
    EXPECT_FALSE(PrepareThemeBackground(background, 500));
    EXPECT_FALSE(PrepareThemeBackground(background, 500));
    EXPECT_TRUE(PrepareThemeBackground(background, 500));
    const Sprite kept = ThemeBackgroundSprite(background);
    const auto whole = DrawThemeBackground(background, 720, 1280);
    ASSERT_NE(kept.image, nullptr);
    EXPECT_TRUE(std::equal(whole->Data(), whole->Data() + 720 * 1280 * 4, kept.image->Data()));
}

TEST(ThemeEffects, EveryEffectMovesAFewParticlesOfItsKind) {
    for (const ThemeEffectInfo& info : Shipped().Effects) {
        SCOPED_TRACE(info.Name);
        ThemeEffectLayer layer(info);
        const auto before = layer.Particles();
        ASSERT_EQ(static_cast<int32_t>(before.size()), info.Count);
        EXPECT_LE(info.Count, 40);
        for (int frame = 0; frame < 60; ++frame) {
            layer.Update(1.0f / 60.0f);
        }
        int moved = 0;
        for (size_t i = 0; i < before.size(); ++i) {
            const Vec2 a = before[i].position, b = layer.Particles()[i].position;
            moved += std::hypot(a.x - b.x, a.y - b.y) > 1.0f ? 1 : 0;
            EXPECT_EQ(before[i].size, std::round(before[i].size)) << "whole-pixel sizes";
        }
        EXPECT_EQ(moved, info.Count) << "every particle moves within a second";
        // The particle is a shape, not a square.
        EXPECT_LT(ThemeParticleAlpha(info.Kind, 0.99f, 0.99f), 0.05f);
    }
}

// The panel's texts fit their places in every language: a level tile's label (the largest unlock
// level, 22 units bold in a 154-unit label), the row titles (34 bold, 600), the title (48 bold,
// 380) and the level tile's tip (28, wrapped at 460, at most two lines in its 96-unit balloon).
TEST(ThemePanelTexts, FitInEveryLanguage) {
    int32_t highest = 0;
    for (const SkinInfo& info : Shipped().SkinInfos) {
        if (info.UnlockType == static_cast<int32_t>(SkinUnlockType::Level)) {
            highest = std::max(highest, info.UnlockNumber);
        }
    }
    const auto width = [](const std::string& text, const char* tag, float size, bool bold,
                          float wrap = 0.0f) {
        TextStyle style;
        style.language = tag;
        style.fontSize = size;
        style.bold = bold;
        style.maxWidth = wrap;
        return LayoutText(text, style).Size();
    };
    for (const content::LanguageFolder& language : content::Folders) {
        SCOPED_TRACE(language.folder);
        const Json texts = ReadJsonFile(content::LanguagesDir() / language.folder / "texts.json");
        const std::string level =
            texts["Game_Level"].get<std::string>() + " " + std::to_string(highest);
        EXPECT_LE(width(level, language.tag, 22.0f, true).x, 154.0f) << level;
        for (const char* key : {"Skin_PanelGroup", "Skin_PanelCustom"}) {
            EXPECT_LE(width(texts[key].get<std::string>(), language.tag, 34.0f, true).x, 600.0f)
                << key;
        }
        EXPECT_LE(width(texts["Skin_PanelTitle"].get<std::string>(), language.tag, 48.0f, true).x,
                  380.0f);
        const Vec2 tip = width(texts["Skin_LevelUnlockTips"].get<std::string>(), language.tag,
                               28.0f, false, 460.0f);
        EXPECT_LE(tip.y, 90.0f) << "the level tip takes more than two lines";
    }
}

// Each bad edit of a copy of the shipped catalogue stops the start with a message naming the
// file and the entry.
TEST(ThemeCatalogueChecks, BadContentNamesTheFileAndTheEntry) {
    struct Case {
        const char* file;
        std::function<void(Json&)> edit;
        std::vector<std::string> mentions;
    };
    const auto skin = [](Json& root, int32_t id) -> Json& {
        for (Json& entry : root["SkinInfos"]) {
            if (entry["SkinId"] == id) {
                return entry;
            }
        }
        throw std::logic_error("no tile " + std::to_string(id));
    };
    const Case cases[] = {
        {"skins.json",
         [&](Json& r) { skin(r, 303)["BgId"] = 199; },
         {"skins.json", "SkinId 303", "BgId 199"}},
        {"skins.json",
         [&](Json& r) { skin(r, 202)["BgId"] = 101; },
         {"skins.json", "SkinId 202", "BgId -1"}},
        {"skins.json",
         [&](Json& r) { skin(r, 304)["SkinId"] = 303; },
         {"skins.json", "SkinId 303", "used twice"}},
        {"skins.json",
         [&](Json& r) { skin(r, 302)["SkinId"] = 309; },
         {"skins.json", "SkinId 303", "expected 302"}},
        {"skins.json",
         [&](Json& r) { skin(r, 201)["UnlockNumber"] = 5; },
         {"skins.json", "SkinId 201", "first start"}},
        {"skins.json",
         [&](Json& r) { skin(r, 306)["UnlockNumber"] = 0; },
         {"skins.json", "SkinId 306", "UnlockNumber"}},
        {"skins.json",
         [&](Json& r) { skin(r, 305).erase("EfffectId"); },
         {"skins.json", "SkinInfos[", "EfffectId"}},
        {"backgrounds.json",
         [](Json& r) { r["Backgrounds"][2]["Style"] = "Plasma"; },
         {"backgrounds.json", "Backgrounds[2]", "Plasma"}},
        {"backgrounds.json",
         [](Json& r) { r["Backgrounds"][1]["Colors"].erase(0); },
         {"backgrounds.json", "Backgrounds[1]", "takes 6 Colors"}},
        {"backgrounds.json",
         [](Json& r) { r["Backgrounds"][0]["SystemColor"] = "orange"; },
         {"backgrounds.json", "SystemColor", "orange"}},
        {"effects.json",
         [](Json& r) { r["Effects"][3]["Count"] = 400; },
         {"effects.json", "Effects[3]", "Count"}},
        {"effects.json",
         [](Json& r) { r["Effects"][0]["Kind"] = "Lasers"; },
         {"effects.json", "SkinId 201", "Lasers"}},
        {"colors.json", [](Json& r) { r["WordColors"].erase(0); }, {"colors.json", "WordColors"}},
        {"colors.json",
         [](Json& r) { r["LinkColors"][1] = "#12"; },
         {"colors.json", "LinkColors[1]", "#12"}},
    };
    for (const Case& c : cases) {
        TempFolder folder("themes");
        std::filesystem::create_directories(folder.Path() / "themes");
        for (const char* name : {"skins.json", "backgrounds.json", "effects.json", "colors.json"}) {
            std::filesystem::copy_file(ContentDir / "themes" / name,
                                       folder.Path() / "themes" / name);
        }
        const std::filesystem::path file = folder.Path() / "themes" / c.file;
        Json root = ReadJsonFile(file);
        c.edit(root);
        WriteJsonFile(file, root);
        try {
            LoadThemeCatalogue(folder.Path());
            ADD_FAILURE() << "accepted: " << c.mentions.back();
        } catch (const ContentError& error) {
            const std::string message = error.what();
            for (const std::string& part : c.mentions) {
                EXPECT_NE(message.find(part), std::string::npos) << message << "\nlacks: " << part;
            }
        }
    }
}

}  // namespace

}  // namespace lp::test
