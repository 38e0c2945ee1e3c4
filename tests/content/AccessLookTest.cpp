// The accessibility looks over the shipped themes: the colour-safe board colours stay apart for
// every kind of colour vision, the high-contrast look puts white text at 7:1 on every colour that
// carries it, and the choices are kept in the store and announced when they change.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ColorVision.h"
#include "data/AccessSettings.h"
#include "platform/ColorContrast.h"
#include "platform/PreferenceStore.h"
#include "screens/ColorManager.h"
#include "screens/ThemeCatalogue.h"
#include "support/TempFolder.h"

namespace lp::test {

namespace {

using namespace lp::vision;
using Choice = AccessSettings::Choice;

constexpr Color White{1.0f, 1.0f, 1.0f, 1.0f};

class AccessLook : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        prefs = PreferenceStore::Open(folder / "prefs.sqlite3", error);
        ASSERT_TRUE(prefs) << error;
        access = std::make_unique<AccessSettings>(*prefs);
    }

    // The run's colours for the shipped themes with the given choices.
    std::unique_ptr<ColorManager> ColorsWith(bool colorSafe, bool highContrast) {
        EXPECT_TRUE(access->Set(Choice::ColorSafe, colorSafe));
        EXPECT_TRUE(access->Set(Choice::HighContrast, highContrast));
        return std::make_unique<ColorManager>(LoadThemeCatalogue(LETTERPATH_CONTENT_DIR), *prefs);
    }

    TempFolder folder{"access"};
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<AccessSettings> access;
};

TEST_F(AccessLook, ColourSafeBoardColoursStayApartForEveryVision) {
    for (bool highContrast : {false, true}) {
        const auto colors = ColorsWith(true, highContrast);
        ASSERT_GE(colors->WordColors.size(), 8u);
        for (Vision vision : AllVisions) {
            for (size_t i = 0; i < 8; ++i) {
                for (size_t j = i + 1; j < 8; ++j) {
                    EXPECT_GE(Difference(colors->WordColors[i], colors->WordColors[j], vision), 9.0)
                        << "word colours " << i << " and " << j << " under " << VisionName(vision)
                        << (highContrast ? " (high contrast)" : "");
                }
            }
        }
        EXPECT_EQ(colors->LinkColors, colors->WordColors);
    }
}

TEST_F(AccessLook, HighContrastPutsWhiteTextAtSevenToOne) {
    for (bool colorSafe : {false, true}) {
        const auto colors = ColorsWith(colorSafe, true);
        std::vector<std::pair<std::string, Color>> backings;
        for (size_t i = 0; i < colors->LinkColors.size(); ++i) {
            backings.push_back({"link colour " + std::to_string(i), colors->LinkColors[i]});
            backings.push_back({"word colour " + std::to_string(i), colors->WordColors[i]});
        }
        for (size_t i = 0; i < colors->ComboColors.size(); ++i) {
            backings.push_back({"combo colour " + std::to_string(i), colors->ComboColors[i]});
        }
        const ThemeCatalogue catalogue = LoadThemeCatalogue(LETTERPATH_CONTENT_DIR);
        for (const ThemeBackground& background : catalogue.Backgrounds) {
            colors->SetCurrentBgId(background.SkinId);
            backings.push_back(
                {"system colour of " + background.Name, colors->GetCurrentSystemColor()});
        }
        for (const auto& [what, color] : backings) {
            EXPECT_GE(ContrastRatio(White, color), 7.0 - 1e-9)
                << what << (colorSafe ? " (colour-safe)" : "");
        }
    }
}

TEST_F(AccessLook, WithoutChoicesTheThemeColoursAreUnchanged) {
    const auto colors = ColorsWith(false, false);
    const ThemeCatalogue catalogue = LoadThemeCatalogue(LETTERPATH_CONTENT_DIR);
    EXPECT_EQ(colors->LinkColors, catalogue.LinkColors);
    EXPECT_EQ(colors->WordColors, catalogue.WordColors);
    EXPECT_EQ(colors->ComboColors, catalogue.ComboColors);
}

TEST_F(AccessLook, ChoicesAreKeptAndAnnounced) {
    int announced = 0;
    access->Listen([&] { ++announced; });
    for (Choice choice : AccessSettings::AllChoices) {
        EXPECT_FALSE(access->Get(choice)) << AccessSettings::Key(choice) << " is on by default";
        EXPECT_TRUE(access->Set(choice, true));
    }
    EXPECT_EQ(announced, 3);
    EXPECT_TRUE(AccessSettings::ColorSafe() && AccessSettings::HighContrast() &&
                AccessSettings::ReducedMotion());

    access.reset();
    EXPECT_FALSE(AccessSettings::HighContrast()) << "with none alive every choice reads off";
    AccessSettings again(*prefs);
    for (Choice choice : AccessSettings::AllChoices) {
        EXPECT_TRUE(again.Get(choice)) << AccessSettings::Key(choice) << " was not kept";
    }
}

}  // namespace

}  // namespace lp::test
