#include <gtest/gtest.h>

#include <cstring>

#include "platform/Image.h"

namespace lp {
namespace {

Color Gradient(float x, float y) {
    return Color{x / 8.0f, y / 4.0f, 0.5f, 1.0f};
}

// An image painted on use holds the same pixels as one painted at once, paints only when a
// pixel is read or written, and paints once.
TEST(ImageOnUse, PaintsOnFirstUseLikeAnImagePaintedAtOnce) {
    const auto painted = MakeImage(8, 4, Gradient);
    int calls = 0;
    auto later = MakeImageOnUse(8, 4, [&calls](float x, float y) {
        ++calls;
        return Gradient(x, y);
    });
    EXPECT_EQ(later->Width(), 8);
    EXPECT_EQ(later->Height(), 4);
    EXPECT_EQ(calls, 0);
    // A texture cache keyed by version must not see the painting as a change.
    const uint32_t version = later->Version();
    EXPECT_GT(version, 0u);

    EXPECT_EQ(std::memcmp(later->Data(), painted->Data(), 8 * 4 * 4), 0);
    EXPECT_EQ(calls, 32);
    EXPECT_EQ(later->Version(), version);
    later->GetPixel(1, 1);
    EXPECT_EQ(calls, 32);
}

TEST(ImageOnUse, EveryPixelAccessPaintsFirst) {
    const Color red{1.0f, 0.0f, 0.0f, 1.0f};
    auto read = MakeImageOnUse(2, 2, [red](float, float) { return red; });
    EXPECT_FLOAT_EQ(read->GetPixel(1, 1).r, 1.0f);

    // A pixel written before any read keeps the rest of the painted picture.
    auto written = MakeImageOnUse(2, 2, [red](float, float) { return red; });
    written->SetPixel(0, 0, Color{0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_FLOAT_EQ(written->GetPixel(0, 0).b, 1.0f);
    EXPECT_FLOAT_EQ(written->GetPixel(1, 0).r, 1.0f);

    auto mutated = MakeImageOnUse(2, 2, [red](float, float) { return red; });
    EXPECT_EQ(mutated->MutableData()[0], 255);
}

}  // namespace
}  // namespace lp
