// Drawing cost of a busy headless frame, and of laying out rich text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Image.h"
#include "platform/RichText.h"

namespace {

using namespace lp;

// ~100 sprites (tiles, some rotated and filled) and 50 labels, as on a busy screen. With
// argument 1 every tile pulses in size and colour, so no copy kept from the frame before fits:
// the cost of a screen where everything animates at once.
void BM_HeadlessFrame(benchmark::State& state) {
    const bool animated = state.range(0) != 0;
    auto backend = CreateHeadlessBackend();
    if (!backend) {
        state.SkipWithError("no headless backend");
        return;
    }
    // Both images are made once, before the timed loop, so their painting is not measured. The
    // sprites below borrow raw pointers to them, so tile and glow must live until the last frame
    // is drawn.
    const auto tile = MakeRoundedRectImage(96, 96, 20, Color::FromRgb(0xFFFFFF));
    const auto glow = MakeSoftCircleImage(64, Color::FromRgb(0xFFE080));
    TextStyle style;
    style.language = "en";
    style.fontSize = 44;
    std::vector<TextLayout> labels;
    for (int i = 0; i < 50; ++i) {
        // Every fifth label is a number inside a size tag and the rest are single letters: i = 5
        // gives 185 at size 60, i = 27 wraps round to B. Layout happens here, outside the loop, so
        // the frames pay only for drawing.
        labels.push_back(LayoutText(i % 5 == 0 ? "<size=60>" + std::to_string(i * 37) + "</size>"
                                               : std::string(1, static_cast<char>('A' + i % 26)),
                                    style));
    }
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // The scale climbs from 1.0 to 1.098 over 50 frames, then drops back. Blue below repeats
        // every 256 frames, so a pair of size and colour returns only after 6400 frames.
        const float pulse = animated ? 1.0f + 0.002f * static_cast<float>(frame % 50) : 1.0f;
        const Color tileColour =
            animated ? Color{0.25f, 0.5f, static_cast<float>(frame % 256) / 255.0f, 1.0f}
                     : Color::FromRgb(0x4080FF);
        Canvas& canvas = backend->BeginFrame();
        canvas.Clear(Color::FromRgb(0x203050));
        for (int i = 0; i < 100; ++i) {
            // Ten tiles to a row: i = 37 falls in column 7, row 3, at x 522, y 470. The division
            // by ten must stay in integers, inside the cast, or the rows would slant.
            const Vec2 at{60.0f + static_cast<float>(i % 10) * 66.0f,
                          200.0f + static_cast<float>(i / 10) * 90.0f};
            const Affine2 world = Affine2::FromTrs(at, i % 7 == 0 ? 15.0f : 0.0f, {pulse, pulse});
            // Fill and rotation follow different strides, 9 and 7, so tiles 0 and 63 are both
            // turned and radially filled while the others have one of these or neither.
            canvas.DrawSprite(world, {-30, -30, 60, 60}, Sprite{tile.get(), {}, {}, {}}, tileColour,
                              i % 9 == 0 ? FillMethod::Radial360 : FillMethod::Simple, 0.7f);
        }
        canvas.DrawSprite({}, {300, 1100, 120, 120}, Sprite{glow.get(), {}, {}, {}}, Color{});
        for (int i = 0; i < 50; ++i) {
            const Vec2 at{60.0f + static_cast<float>(i % 10) * 66.0f,
                          230.0f + static_cast<float>(i / 10) * 180.0f};
            canvas.DrawText({}, labels[i], at, Color{});
        }
        backend->EndFrame();
    }
}
BENCHMARK(BM_HeadlessFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LayoutRichText(benchmark::State& state) {
    TextStyle style;
    style.language = "en";
    style.fontSize = 40;
    style.maxWidth = state.range(0) != 0 ? 500.0f : 0.0f;
    // The text mixes a size tag, a line break and a colour tag, so parsing the markup is part of
    // the measured time.
    const std::string text =
        "<size=60>1234</size>\nFind the <color=#E46E2E>hidden</color> path through the grid";
    for (auto _ : state) {
        benchmark::DoNotOptimize(LayoutText(text, style));
    }
}
BENCHMARK(BM_LayoutRichText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
