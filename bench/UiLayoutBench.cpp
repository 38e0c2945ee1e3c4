// Costs of the UI layer per frame and per screen load: building a screen from layout data, the
// UI raycast that every press makes, and laying out a label.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Layout.h"
#include "platform/SpriteRegistry.h"
#include "platform/UiInput.h"

namespace lp {
namespace {

// A screen of `panels` panels, each with a title and a grid of eight buttons with labels.
Json ScreenDocument(int panels) {
    // Each panel's buttons are gathered first and then placed as the grid's children, so the tree
    // is five levels deep: screen, panel, grid, button, label.
    Json children = Json::array();
    for (int p = 0; p < panels; ++p) {
        Json buttons = Json::array();
        for (int b = 0; b < 8; ++b) {
            // In these nested braces a list of name and value pairs becomes an object and a list
            // of objects becomes an array, so even a lone child or component needs its own extra
            // pair.
            buttons.push_back(
                {{"name", "Button" + std::to_string(b)},
                 {"components", {{{"type", "Image"}, {"color", "#336699"}}, {{"type", "Button"}}}},
                 {"children",
                  {{{"name", "Label"},
                    {"components",
                     {{{"type", "Label"}, {"text", "Button"}, {"fontSize", 28}}}}}}}});
        }
        children.push_back(
            {{"name", "Panel" + std::to_string(p)},
             {"size", {720, 1280}},
             {"components", {{{"type", "AlphaGroup"}, {"alpha", 1.0}}}},
             {"children",
              {{{"name", "Title"}, {"components", {{{"type", "Label"}, {"text", "Title"}}}}},
               {{"name", "Grid"},
                {"size", {600, 400}},
                {"components", {{{"type", "GridLayout"}, {"cellSize", {140, 90}}, {"columns", 4}}}},
                {"children", buttons}}}}});
    }
    return {{"root", {{"name", "Screen"}, {"children", children}}}};
}

void BM_BuildScreenFromLayout(benchmark::State& state) {
    SpriteRegistry sprites;
    // Parsed once, outside the loop, so the timing holds the building of the tree but not the
    // reading of the document.
    const Layout layout("Bench", "Bench.json", ScreenDocument(static_cast<int>(state.range(0))),
                        sprites);
    for (auto _ : state) {
        // The tree is owned by this iteration and destroyed at its end, so the measured time
        // includes tearing the nodes down.
        auto root = layout.BuildRoot();
        benchmark::DoNotOptimize(root.get());
    }
    // A panel adds 19 nodes: itself, its title, its grid, eight buttons and eight labels. The
    // screen root adds one more, so an argument of 1 gives 20 nodes and 10 gives 191.
    state.counters["nodes"] = static_cast<double>(state.range(0) * 19 + 1);
}
BENCHMARK(BM_BuildScreenFromLayout)->Arg(1)->Arg(10);

void BM_ParseLayout(benchmark::State& state) {
    SpriteRegistry sprites;
    // Kept const because each iteration parses the same ten panels; a layout that took the
    // document over would leave nothing for the next one.
    const Json document = ScreenDocument(10);
    for (auto _ : state) {
        Layout layout("Bench", "Bench.json", document, sprites);
        benchmark::DoNotOptimize(&layout);
    }
}
BENCHMARK(BM_ParseLayout);

void BM_RaycastUi(benchmark::State& state) {
    SpriteRegistry sprites;
    const Layout layout("Bench", "Bench.json", ScreenDocument(static_cast<int>(state.range(0))),
                        sprites);
    auto root = Node::CreateSceneRoot("Root");
    // The tree is built and attached before the loop, so the iterations cast into the same nodes
    // and no building is timed.
    root->AddChild(layout.BuildRoot());
    Node* roots[] = {root.get()};
    for (auto _ : state) {
        benchmark::DoNotOptimize(RaycastUi(roots, {360, 640}));
    }
}
BENCHMARK(BM_RaycastUi)->Arg(1)->Arg(10);

void BM_LabelRelayout(benchmark::State& state) {
    auto root = Node::CreateSceneRoot("Root");
    auto& label = root->AddComponent<Label>();
    int n = 0;
    for (auto _ : state) {
        // The two texts alternate, so each iteration sets a text other than the one the label
        // holds, and the size is then asked for new content. Even counts use the text with a size
        // tag, odd counts the plain one.
        label.SetText(std::string_view(n++ % 2 == 0 ? "<size=40>Level</size> 12" : "Level 13"));
        benchmark::DoNotOptimize(label.PreferredSize());
    }
}
BENCHMARK(BM_LabelRelayout);

}  // namespace
}  // namespace lp
