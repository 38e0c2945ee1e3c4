// The accessibility looks over the shipped themes: the colour-safe board colours stay apart for
// every kind of colour vision, the high-contrast look puts white text at 7:1 on every colour that
// carries it and every text the real game draws on its screens and panels at 7:1 against what
// lies under it, and the choices are kept in the store and announced when they change.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ColorVision.h"
#include "app/App.h"
#include "data/AccessSettings.h"
#include "platform/Canvas.h"
#include "platform/ColorContrast.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Node.h"
#include "platform/PreferenceStore.h"
#include "platform/RichText.h"
#include "screens/AccessLook.h"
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

// What a frame draws, kept to find what lies under each piece of text: every rectangle and
// sprite with its colour (sprites with their pixels), and every text run with its colour.
class BackingCanvas final : public Canvas {
public:
    struct Layer {
        Affine2 toLocal;
        Rect local;
        Color color;
        Sprite sprite;  // none for a plain rectangle
        FillMethod method = FillMethod::Simple;
        float fill = 1.0f;
    };
    struct Run {
        std::string text;
        Vec2 centre;  // canvas units, the middle of the run's letters
        float width = 0.0f;
        Color color;
        size_t above = 0;  // the layers drawn before it
    };

    void Clear(Color color) override {
        clearColor = color;
        layers.clear();
        runs.clear();
    }
    void FillRoundedRect(const Affine2& world, Rect local, float, Color color) override {
        layers.push_back({world.Inverse(), local, color, Sprite{}});
    }
    void FillTriangles(const Affine2&, std::span<const Vec2>, Color) override {}
    void DrawSprite(const Affine2& world, Rect local, const Sprite& sprite, Color tint,
                    FillMethod method, float fillAmount) override {
        layers.push_back({world.Inverse(), local, tint, sprite, method, fillAmount});
    }
    void DrawText(const Affine2& world, const TextLayout& layout, Vec2 origin,
                  Color tint) override {
        for (const TextLine& line : layout.Lines()) {
            for (const TextRun& run : line.runs) {  // baselines count from the layout's top
                if (run.text.find_first_not_of(' ') == std::string::npos) {
                    continue;
                }
                // Half way up the letters (y runs down inside the layout).
                const Vec2 middle{origin.x + run.x + run.width / 2.0f,
                                  origin.y - (run.baseline - run.ascent * 0.35f)};
                runs.push_back({run.text, world.Apply(middle), run.width * world.a,
                                run.color * tint, layers.size()});
            }
        }
    }
    void PushClip(Rect) override {}
    void PopClip() override {}

    // The colour the player sees at a canvas point under the first `count` layers.
    Color SeenAt(Vec2 point, size_t count) const {
        std::vector<Color> stack;  // top first, down to the first opaque one
        for (size_t i = count; i > 0; --i) {
            const Color color = ColorOf(layers[i - 1], point);
            if (color.a <= 0.0f) {
                continue;
            }
            stack.push_back(color);
            if (color.a >= 0.999f) {
                break;
            }
        }
        Color seen = clearColor;
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            seen = Over(*it, seen);
        }
        return seen;
    }
    static Color Over(Color top, Color under) {
        return {top.r * top.a + under.r * (1.0f - top.a), top.g * top.a + under.g * (1.0f - top.a),
                top.b * top.a + under.b * (1.0f - top.a), 1.0f};
    }

    std::vector<Layer> layers;
    std::vector<Run> runs;
    Color clearColor{0.0f, 0.0f, 0.0f, 1.0f};

    // The layer's colour at a canvas point; transparent outside it.
    static Color ColorOf(const Layer& layer, Vec2 point) {
        const Vec2 p = layer.toLocal.Apply(point);
        const Rect& r = layer.local;
        if (r.w <= 0.0f || r.h <= 0.0f || p.x < r.x || p.y < r.y || p.x > r.x + r.w ||
            p.y > r.y + r.h) {
            return {0.0f, 0.0f, 0.0f, 0.0f};
        }
        const float u = (p.x - r.x) / r.w;
        const float v = (p.y - r.y) / r.h;
        if ((layer.method == FillMethod::Horizontal && u > layer.fill) ||
            (layer.method == FillMethod::Vertical && v > layer.fill) ||
            (layer.method != FillMethod::Simple && layer.fill <= 0.0f)) {
            return {0.0f, 0.0f, 0.0f, 0.0f};
        }
        if (!layer.sprite) {
            return layer.color;
        }
        const Image& image = *layer.sprite.image;
        Rect source = layer.sprite.source;
        if (source.w <= 0.0f) {
            source = {0.0f, 0.0f, static_cast<float>(image.Width()),
                      static_cast<float>(image.Height())};
        }
        const Color pixel =
            image.GetPixel(static_cast<int>(source.x + u * (source.w - 1.0f)),
                           static_cast<int>(source.y + (1.0f - v) * (source.h - 1.0f)));
        return pixel * layer.color;
    }
};

unsigned Hex(Color color) {
    const auto channel = [](float v) {
        return static_cast<unsigned>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return channel(color.r) << 16 | channel(color.g) << 8 | channel(color.b);
}

// The tutorial's once-only steps (the level 2 title, each booster, the first bonus word).
const std::vector<const char*> TutorialSeen = {"level2guideisshow", "gamedaropshuffleguide",
                                               "gamedaropglassguide", "gamedarophintguide",
                                               "gameextraisguide"};

// The real game, headless, with high contrast switched on through its access panel.
class HighContrastScreens : public ::testing::Test {
protected:
    // The game started afresh on that level, with those tutorial steps already seen, and high
    // contrast switched on in its access panel on the start screen (left open).
    void StartGame(int level, const std::vector<const char*>& seen) {
        app.reset();
        folder = std::make_unique<TempFolder>("access-screens");
        {
            std::string error;
            auto seeded = PreferenceStore::Open(*folder / "prefs.sqlite3", error);
            ASSERT_TRUE(seeded) << error;
            for (const char* key : seen) {
                seeded->SetInt(key, 1);
            }
            seeded->SetInt("Englishcurrentgamelevelnum", level);
            ASSERT_TRUE(seeded->Flush());
        }
        AppSettings settings;
        settings.headless = true;
        settings.dataDir = folder->Path();
        settings.contentDir = LETTERPATH_CONTENT_DIR;
        settings.seed = 7;
        settings.buildLanguage = CountryType::English;
        app = std::make_unique<App>(settings);
        std::ostringstream err;
        ASSERT_EQ(app->Start(err), ExitOk) << err.str();
        Script(
            "wait 2\npress SettingButton\nwait 0.8\npress AccessButton\nwait 0.8\n"
            "press HighContrastButton\nwait 0.2\n");
        ASSERT_TRUE(AccessSettings::HighContrast());
    }
    // Each step's texts after the player got there; a failure names the step and the text.
    void ExpectSevenToOne(const char* step) {
        for (const std::string& text : LowContrastTexts()) {
            ADD_FAILURE() << step << ": " << text;
        }
    }
    void TearDown() override { app.reset(); }

    void Script(const std::string& text) {
        std::istringstream in(text);
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(app->RunScriptText(in, out, err), ExitOk) << text << err.str();
    }

    // Every piece of text on the screen now whose letters reach less than 7:1 against what
    // lies under them (the worst of three points along each run). Text straight on the
    // screen's theme picture is the theme's and left out.
    std::vector<std::string> LowContrastTexts() {
        BackingCanvas canvas;
        app->Context().engine.Render(canvas);
        std::vector<std::string> low;
        for (const BackingCanvas::Run& run : canvas.runs) {
            const bool onCanvas = run.centre.x >= 0.0f && run.centre.x <= CanvasWidth &&
                                  run.centre.y >= 0.0f && run.centre.y <= CanvasHeight;
            if (!onCanvas || run.color.a < 0.5f || OnThemePicture(canvas, run) ||
                Covered(canvas, run)) {
                continue;
            }
            double worst = 21.0;
            Color worstUnder;
            for (const float along : {-0.3f, 0.0f, 0.3f}) {
                const Vec2 point{run.centre.x + along * run.width, run.centre.y};
                const Color under = canvas.SeenAt(point, run.above);
                const Color letters = BackingCanvas::Over(run.color, under);
                if (ContrastRatio(letters, under) < worst) {
                    worst = ContrastRatio(letters, under);
                    worstUnder = under;
                }
            }
            if (worst < AccessLookValues::HighContrastRatio - 1e-6) {
                char line[200];
                std::snprintf(line, sizeof line, "\"%s\" at (%.0f, %.0f): %.2f:1 (#%06X on #%06X)",
                              run.text.c_str(), run.centre.x, run.centre.y, worst, Hex(run.color),
                              Hex(worstUnder));
                low.emplace_back(line);
            }
        }
        return low;
    }
    // Something drawn later lies over the run's middle (a panel's backdrop over the screen).
    static bool Covered(const BackingCanvas& canvas, const BackingCanvas::Run& run) {
        for (size_t i = run.above; i < canvas.layers.size(); ++i) {
            if (canvas.ColorOf(canvas.layers[i], run.centre).a >= 0.3f) {
                return true;
            }
        }
        return false;
    }
    // The first layer under the run's middle is a sprite covering the whole canvas.
    static bool OnThemePicture(const BackingCanvas& canvas, const BackingCanvas::Run& run) {
        for (size_t i = run.above; i > 0; --i) {
            const BackingCanvas::Layer& layer = canvas.layers[i - 1];
            const Vec2 p = layer.toLocal.Apply(run.centre);
            const Rect& r = layer.local;
            if (p.x < r.x || p.y < r.y || p.x > r.x + r.w || p.y > r.y + r.h) {
                continue;
            }
            return layer.sprite && layer.color.a >= 0.999f && r.w >= CanvasWidth &&
                   r.h >= CanvasHeight;
        }
        return true;
    }

    std::unique_ptr<TempFolder> folder;
    std::unique_ptr<App> app;
};

// High contrast gives images and labels with a contrast colour that colour; switching it off
// gives them their own back. The others keep theirs.
TEST_F(AccessLook, ContrastColoursComeAndGoWithTheChoice) {
    Node root("Root");
    auto& image = root.AddComponent<ImageView>();
    image.color = Color::FromRgb(0xFF9E2E);
    image.contrast.color = Color::FromRgb(0x794B16);
    auto& label = root.CreateChild("Text").AddComponent<Label>();
    label.SetColor(Color::FromRgb(0x5A4FA8));
    label.contrast.color = Color::FromRgb(0xFFFFFF);
    root.CreateChild("Plain").AddComponent<Label>().SetColor(Color::FromRgb(0x3A3358));

    ASSERT_TRUE(access->Set(Choice::HighContrast, true));
    ApplyContrastColors(root);
    ApplyContrastColors(root);  // twice is once
    EXPECT_EQ(image.color, Color::FromRgb(0x794B16));
    EXPECT_EQ(label.GetColor(), Color::FromRgb(0xFFFFFF));
    EXPECT_EQ(root.Find("Plain")->GetComponent<Label>()->GetColor(), Color::FromRgb(0x3A3358));

    ASSERT_TRUE(access->Set(Choice::HighContrast, false));
    ApplyContrastColors(root);
    EXPECT_EQ(image.color, Color::FromRgb(0xFF9E2E));
    EXPECT_EQ(label.GetColor(), Color::FromRgb(0x5A4FA8));
}

TEST_F(HighContrastScreens, EveryTextOfTheLevelScreenTopBarAndPanelsReachesSevenToOne) {
    struct Step {
        const char* screen;
        const char* script;  // how the player gets there from the step before
    };
    const Step steps[] = {
        {"access panel", ""},
        {"settings panel", "press AccessCloseButton\nwait 0.5\n"},
        {"start screen", "press SettingCloseButton\nwait 0.5\n"},
        {"level screen", "press GameButton\nwait 6\n"},
        {"bonus words panel", "press ExtraButton\nwait 1\n"},
        {"store", "press ExtraCloseButton\nwait 0.5\npress HeadPart/StoreButton\nwait 1\n"},
        {"store's free coins", "press StoreReturnButton\nwait 0.8\n"},
        {"theme panel", "press GoldCloseButton\nwait 0.5\npress ThemeButton\nwait 1\n"},
        {"language chooser",
         "press SkinCloseButton\nwait 0.5\npress SettingButton\nwait 0.8\n"
         "press LanguageButton\nwait 0.8\n"},
        {"credits", "press LanguageCloseButton\nwait 0.5\npress CreditsButton\nwait 1\n"},
        {"daily reward panel",
         "press CreditsCloseButton\nwait 0.5\npress SettingCloseButton\n"
         "wait 0.5\npress ReturnButton\nwait 3\n"},
    };
    // A player on level 12 who has seen the tutorial's once-only steps.
    StartGame(12, TutorialSeen);
    for (const Step& step : steps) {
        Script(step.script);
        ExpectSevenToOne(step.screen);
    }
}

// The tutorial's steps as they first show: each on a fresh start on its level.
TEST_F(HighContrastScreens, EveryTextOfTheTutorialsStepsReachesSevenToOne) {
    struct Step {
        const char* step;
        int level;
        const char* seen;  // the step's own once-only flag is left out of the seen ones
    };
    for (const Step& step :
         {Step{"L1W1", 1, ""}, Step{"L5Refresh", 5, "gamedaropshuffleguide"},
          Step{"L7Magic", 7, "gamedaropglassguide"}, Step{"L10Brush", 10, "gamedarophintguide"}}) {
        std::vector<const char*> seen;
        for (const char* key : TutorialSeen) {
            if (std::string(key) != step.seen) {
                seen.push_back(key);
            }
        }
        StartGame(step.level, seen);
        Script(
            "press AccessCloseButton\nwait 0.5\npress SettingCloseButton\nwait 0.5\n"
            "press GameButton\nwait 6\n");
        ExpectSevenToOne(step.step);
    }
}

}  // namespace

}  // namespace lp::test
