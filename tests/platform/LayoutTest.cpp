/*
 * Loads layout files from a fixture folder and checks the node trees built from them.
 * LayoutLibrary finds a Layout by name, the Layout builds a root or copies a template, and Bind
 * looks up nodes and components in the result. The tests also cover the error messages, screen
 * changes through an Engine, and component types registered by game code. Errors arrive as
 * LayoutError, and their text is part of what is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/AlphaGroup.h"
#include "platform/Bind.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GridLayout.h"
#include "platform/HitBox.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Layout.h"
#include "platform/ScrollView.h"
#include "platform/Slider.h"
#include "platform/UiTestSupport.h"

namespace lp {
namespace {

using test::FixtureDir;

class LayoutTest : public ::testing::Test {
protected:
    // Must stay above library, which is given this registry when it is constructed; members are
    // built in the order they are declared.
    test::FixtureSprites sprites;
    LayoutLibrary library{FixtureDir(), sprites.registry};
};

TEST_F(LayoutTest, GoodFileBuildsTheTreeWithItsComponents) {
    const Layout& layout = library.Get("Good");
    // The caller owns the built tree, which is separate from the layout it came from.
    std::unique_ptr<Node> root = layout.BuildRoot();

    EXPECT_EQ(root->Name(), "GoodScreen");
    EXPECT_EQ(root->localPosition, (Vec2{360, 640}));  // a screen root fills the canvas
    EXPECT_EQ(root->size, (Vec2{720, 1280}));
    EXPECT_EQ(LayoutNameOf(*root), "Good");

    Node& button = Bind(*root, "StartButton");
    EXPECT_EQ(button.localPosition, (Vec2{0, -300}));
    auto& image = Bind<ImageView>(*root, "StartButton");
    // The file gives a sprite by name; after building, the component points at the image the
    // registry holds for it.
    EXPECT_EQ(image.sprite.image, &sprites.image);
    EXPECT_FLOAT_EQ(image.color.r, 1.0f);
    // The colour's alpha is the byte 128 out of 255, about 0.502, so a comparison with exactly 0.5
    // would fail.
    EXPECT_NEAR(image.color.a, 128.0f / 255.0f, 1e-6);
    EXPECT_NE(button.GetComponent<Button>(), nullptr);

    auto& label = Bind<Label>(*root, "StartButton/Label");
    // Text keeps the size tags as written, and PlainText is the same text without them.
    EXPECT_EQ(label.Text(), "<size=40>Play</size>");
    EXPECT_EQ(label.PlainText(), "Play");
    EXPECT_TRUE(label.Style().bold);
    EXPECT_FLOAT_EQ(label.Style().fontSize, 32.0f);

    auto& slider = Bind<Slider>(*root, "Meter");
    EXPECT_FLOAT_EQ(slider.maxValue, 5.0f);
    EXPECT_FLOAT_EQ(slider.Value(), 2.0f);
    // A reference to another node in the file has become a pointer to the node in this very tree.
    EXPECT_EQ(slider.fill.Get(), root->Find("Meter/Fill"));

    auto& view = Bind<ScrollView>(*root, "Row");
    EXPECT_EQ(view.content.Get(), root->Find("Row/Tiles"));
    EXPECT_EQ(root->Find("Row")->sortingOrder, 3);
    EXPECT_EQ(Bind<GridLayout>(*root, "Tiles").rows, 1);  // found by name anywhere below

    Node& panel = Bind(*root, "Panel");
    // The panel starts inactive and Bind still finds it, so screens can bind parts that are hidden
    // at first.
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_EQ(panel.scale, (Vec2{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(panel.rotation, 10.0f);
    EXPECT_FALSE(panel.GetComponent<AlphaGroup>()->interactable);
    ASSERT_NE(panel.GetComponent<HitBox>(), nullptr);
    EXPECT_EQ(panel.GetComponent<HitBox>()->tag, "panel");
    EXPECT_EQ(panel.GetComponent<HitBox>()->Area(), (Rect{0, 0, 10, 20}));

    EXPECT_EQ(layout.TemplateNames(), std::vector<std::string>{"Entry"});
}

TEST_F(LayoutTest, BadFilesStopWithAMessageNamingFileAndNode) {
    // Each expected entry is one part of the message, and all parts must occur. That checks that
    // file, node and reason are named without fixing the whole wording.
    struct Case {
        const char* layout;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"UnknownType",
         {"UnknownType.json", "Screen/Panel/Badge", "unknown component type 'Sparkle'"}},
        {"MissingSprite", {"MissingSprite.json", "Screen/Logo", "unknown sprite 'no_such_sprite'"}},
        {"BadJson", {"BadJson.json"}},
        {"MisspeltField", {"MisspeltField.json", "Screen/Title", "unknown field 'txet'"}},
        {"BadColor", {"BadColor.json", "node 'Screen'", "#RRGGBB"}},
        {"MissingContent", {"MissingContent.json", "Screen/Row", "no child 'Tiles'"}},
        {"Nameless", {"Nameless.json", "under 'Screen'", "\"name\""}},
        {"NoSuchLayout", {"NoSuchLayout.json", "not found"}},
        {"../Good", {"not a layout name"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        try {
            library.Get(c.layout);
            // Reached only when Get returns normally, so a bad file that loads without complaint
            // fails its case.
            ADD_FAILURE() << "no error";
        } catch (const LayoutError& error) {
            for (const std::string& part : c.expected) {
                EXPECT_NE(std::string(error.what()).find(part), std::string::npos)
                    << error.what() << " lacks " << part;
            }
        }
    }
    // Start-up check of the whole folder meets the bad files too.
    EXPECT_THROW(library.LoadAll(), LayoutError);
}

TEST_F(LayoutTest, BindingErrorsNameTheLayoutAndTheElement) {
    std::unique_ptr<Node> root = library.Build("Good");
    struct Case {
        std::string path;
        bool wantLabel;
        std::string message;
    };
    // The second case is the subtle one: StartButton exists, but its Label sits on a child node.
    // The message therefore allows for both reasons, a missing element or a missing component.
    const Case cases[] = {
        {"StartButton/Caption", false, "layout Good: element 'StartButton/Caption' missing"},
        {"StartButton", true, "layout Good: element 'StartButton' missing (or has no Label)"},
        {"Nowhere/Label", true, "layout Good: element 'Nowhere/Label' missing (or has no Label)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            if (c.wantLabel) {
                Bind<Label>(*root, c.path);
            } else {
                Bind(*root, c.path);
            }
            ADD_FAILURE() << "no error";
        } catch (const LayoutError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // Below the root, errors still name the layout the element came from.
    Node& button = Bind(*root, "StartButton");
    // The inner handler checks the text and throws again, so the outer check still sees the
    // exception; a Bind that did not throw would fail here.
    EXPECT_THROW(
        {
            try {
                Bind(button, "Missing");
            } catch (const LayoutError& error) {
                EXPECT_EQ(std::string(error.what()), "layout Good: element 'Missing' missing");
                throw;
            }
        },
        LayoutError);
}

// Changes one copy and then looks at the other copy and at the template itself: neither may
// follow. The second half checks the same for references between nodes.
TEST_F(LayoutTest, TemplateCopiesAreIndependent) {
    const Layout& layout = library.Get("Good");
    auto parent = Node::CreateSceneRoot("Parent");
    Node& first = layout.InstantiateTemplate("Entry", *parent);
    Node& second = layout.InstantiateTemplate("Entry", *parent);
    // Stops the test here if both calls gave the same node, as the comparisons below would then
    // mean nothing.
    ASSERT_NE(&first, &second);
    EXPECT_EQ(parent->ChildCount(), 2u);

    Bind<Label>(first, "Text").SetText(std::string_view("changed"));
    first.localPosition = {50, 60};
    EXPECT_EQ(Bind<Label>(second, "Text").Text(), "word");
    // The template keeps its own text, so copies made later still start from "word".
    EXPECT_EQ(layout.Template("Entry").Find("Text")->GetComponent<Label>()->Text(), "word");
    EXPECT_EQ(second.localPosition, (Vec2{}));

    // References inside a copy point into that copy, not at the template.
    EXPECT_EQ(first.GetComponent<Slider>()->fill.Get(), first.Find("Bar/Fill"));
    EXPECT_EQ(second.GetComponent<Slider>()->fill.Get(), second.Find("Bar/Fill"));
    // A copy remembers its layout's name, which binding errors below it need.
    EXPECT_EQ(LayoutNameOf(second), "Good");

    try {
        layout.Template("Missing");
        ADD_FAILURE() << "no error";
    } catch (const LayoutError& error) {
        EXPECT_EQ(std::string(error.what()), "layout Good: template 'Missing' missing");
    }
}

TEST_F(LayoutTest, ScreensLoadAtTheEndOfTheFrameAndRunLongObjectsSurvive) {
    Engine engine;
    engine.Screens().SetLoader(library.ScreenLoader());
    std::vector<std::string> built;
    // The hook runs once for each screen built, so this list ends up holding the screens in the
    // order they were loaded.
    library.SetScreenHook([&](std::string_view name, Node&) { built.emplace_back(name); });
    Node& manager = engine.PersistentRoot().CreateChild("Manager");

    // LoadScreen only records the request. The running frame can finish with the old tree, and the
    // loader is called when the frame ends.
    engine.Screens().LoadScreen("Good");
    EXPECT_EQ(engine.ScreenRoot().ChildCount(), 0u);  // not yet: at the end of the frame
    engine.RunHeadlessFrame({}, nullptr);
    ASSERT_EQ(engine.ScreenRoot().ChildCount(), 1u);
    EXPECT_EQ(engine.ScreenRoot().Child(0).Name(), "GoodScreen");
    EXPECT_EQ(library.CurrentScreen(), "Good");

    // Plain template names come from the current screen's layout.
    Node& entry = library.InstantiateTemplate("Entry", engine.ScreenRoot().Child(0));
    EXPECT_EQ(entry.Name(), "Entry");
    // A name with a slash states the layout itself and does not depend on the current screen.
    EXPECT_EQ(library.Template("Good/Entry").Name(), "Entry");

    // A NodeRef turns empty when its node is destroyed, so it can be tested after the screen
    // change, where a plain pointer would dangle.
    NodeRef oldScreen = &engine.ScreenRoot().Child(0);
    engine.Screens().LoadScreen("Second");
    engine.RunHeadlessFrame({}, nullptr);
    engine.RunHeadlessFrame({}, nullptr);
    EXPECT_FALSE(oldScreen);
    ASSERT_EQ(engine.ScreenRoot().ChildCount(), 1u);
    EXPECT_EQ(engine.ScreenRoot().Child(0).Name(), "SecondScreen");
    // The same node at the same address: a screen change replaces what is under the screen root
    // and leaves the persistent root alone.
    EXPECT_EQ(engine.PersistentRoot().Find("Manager"), &manager);
    EXPECT_EQ(built, (std::vector<std::string>{"Good", "Second"}));
    // The plain name now refers to the new screen's layout, although Good and its Entry template
    // were loaded earlier.
    EXPECT_THROW(library.Template("Entry"), LayoutError);  // Second has no templates
}

TEST_F(LayoutTest, GameCodeCanRegisterItsOwnComponentTypes) {
    struct Marker : CloneableComponent<Marker> {
        int level = 0;
    };
    // The callback adds the component to the node and reads its fields. A field missing from the
    // file takes the default given here, 0.
    RegisterComponentType("TestMarker", [](Node& node, FieldReader& fields) {
        node.AddComponent<Marker>().level = fields.Int("level", 0);
    });
    Json document = Json::parse(R"({"root": {"name": "S", "components":
        [{"type": "TestMarker", "level": 7}]}})");
    Layout layout("Custom", "Custom.json", document, sprites.registry);
    // The temporary root lives until the end of this statement, long enough to read the component;
    // a pointer kept beyond it would dangle.
    EXPECT_EQ(layout.BuildRoot()->GetComponent<Marker>()->level, 7);

    // The callback asks only for "level", so the extra "levle" is left unread and is refused. The
    // correct field is still there with 7, which shows that the unknown name alone is the error.
    document["root"]["components"][0]["levle"] = 1;
    // Constructing the layout is enough to throw, so a misspelt field is found before any screen
    // is built.
    EXPECT_THROW(Layout("Custom", "Custom.json", document, sprites.registry), LayoutError);
}

}  // namespace
}  // namespace lp
