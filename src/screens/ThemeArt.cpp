/*
 * Draws the theme art in code: full-size backgrounds, tile icons, and the lock and check sprites.
 * BuildScene turns a background's style and colours into a Scene, and ShadeScene then computes
 * each pixel from that scene alone, so the same theme gives the same picture at icon size and at
 * full size. Full-size pictures pass through one shared pending picture, which
 * PrepareThemeBackground advances by some rows per call and ThemeBackgroundSprite finishes in one
 * go; a whole picture moves to ImageLibrary and is found there by name afterwards. The pending
 * picture has no lock, so these calls belong on one thread.
 */
#include "screens/ThemeArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/SpriteRegistry.h"
#include "screens/ThemeEffect.h"

namespace lp {

namespace {

constexpr int IconSize = 160;

struct StyleInfo {
    std::string_view Name;
    int Colors;
};

// Colors must match what BuildScene reads for the style: c[0] and c[1] are the sky, and the
// highest index used is Colors - 1. A style added here needs its branch there, and the reverse.
constexpr std::array<StyleInfo, 8> Styles{{{"Glow", 3},
                                           {"Mountains", 6},
                                           {"Waves", 6},
                                           {"Forest", 6},
                                           {"Dunes", 6},
                                           {"City", 5},
                                           {"Aurora", 5},
                                           {"Hills", 6}}};

// Gives a at t = 0 and b at t = 1. The result is always opaque, whatever the alpha of the inputs.
Color Mix(Color a, Color b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

// Channels stop at 1, so a factor above 1 brightens without overflowing.
Color Scale(Color c, float k) {
    return Color{std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), 1.0f};
}

Color Add(Color c, Color light, float amount) {
    return Color{std::min(c.r + light.r * amount, 1.0f), std::min(c.g + light.g * amount, 1.0f),
                 std::min(c.b + light.b * amount, 1.0f), 1.0f};
}

// An S-shaped step from 0 at edge0 to 1 at edge1, flat at both ends; a quarter of the way it gives
// 0.156. The edges must differ, as their distance is the divisor.
float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A repeatable pseudo-random value in [0, 1) for an integer cell.
float Hash(int x, int y, int seed) {
    // Unsigned arithmetic wraps in a defined way, so negative cells are fine and the value is the
    // same on every run.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeping 24 bits matters: a float holds every such value exactly, so the largest one does not
    // round up to 1.
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

// Smooth 1D value noise in [0, 1].
float Noise(float x, int seed) {
    // floor rather than a cast, so that t stays in [0, 1) for negative x too.
    const float cell = std::floor(x);
    const float t = x - cell;
    const float a = Hash(static_cast<int>(cell), 0, seed);
    const float b = Hash(static_cast<int>(cell) + 1, 0, seed);
    // The weight is flat at both cell ends, so neighbouring cells join without a kink.
    return a + (b - a) * t * t * (3.0f - 2.0f * t);
}

// Sums octaves of noise, each half as strong and about twice as fine as the one before. Dividing
// by the summed amplitudes keeps the result in [0, 1] for any count, which bounds the height of
// every ridge built from it. At least one octave is needed, or the division is 0 by 0.
float Fbm(float x, int seed, int octaves, bool ridged) {
    float sum = 0.0f;
    float amplitude = 0.5f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        float n = Noise(x, seed + i * 17);
        if (ridged) {
            // Folds the noise so that 0.5 becomes a crest of 1 while 0 and 1 become valleys of 0.
            // Squaring narrows the crests: 0.25 folds to 0.5 and ends as 0.25.
            n = 1.0f - std::abs(2.0f * n - 1.0f);
            n *= n;
        }
        sum += n * amplitude;
        total += amplitude;
        // A factor slightly off 2 keeps the octaves' cells from lining up at regular intervals.
        x *= 2.03f;
        amplitude *= 0.5f;
    }
    return sum / total;
}

// One band of scenery: its top edge per column (in canvas units from the top) and its colour.
struct Layer {
    std::vector<float> top;
    Color color;
    float shade = 0.25f;      // how much darker it gets towards its bottom
    float slopeLight = 0.0f;  // light from the left on rising edges (dunes)
    bool windows = false;     // lit windows (city towers)
    Color windowColor;
    int seed = 0;
};

// Everything a pixel depends on. BuildScene fills it once and shading only reads it, which is what
// lets several threads shade one picture. Positions are in a canvas 720 units wide with y growing
// downwards, while width and height are in pixels.
struct Scene {
    int width = 0;
    int height = 0;
    float unit = 1.0f;  // pixels per canvas unit
    Color skyTop;
    Color skyBottom;
    float skyCurve = 1.0f;
    // A sun or moon: centre and radius in canvas units.
    bool hasDisc = false;
    Vec2 disc;
    float discRadius = 0.0f;
    Color discColor;
    bool stars = false;
    bool reflection = false;      // a shimmering column below the disc (water)
    // Paired by index with glowSizes, so both must grow together.
    std::vector<Vec2> glowSpots;  // light spots (Glow): x, y in canvas units
    std::vector<float> glowSizes;
    Color glowColor;
    bool aurora = false;
    Color auroraA;
    Color auroraB;
    bool clouds = false;
    Color cloudColor;
    // Ordered from back to front: ShadeScene paints them by index, each over the ones before.
    std::vector<Layer> layers;
    // The sky gradient per pixel row (it depends on the height only).
    std::vector<Color> skyRows;
};

// Samples the edge at each pixel's centre, converted to canvas units: column 0 is x = 0.5 at width
// 720 and x = 2.25 at width 160. Shading can then look the height up instead of evaluating the
// curve for every pixel of a column.
std::vector<float> Profile(int width, float unit, const std::function<float(float)>& top) {
    std::vector<float> tops(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        tops[static_cast<size_t>(x)] = top((static_cast<float>(x) + 0.5f) / unit);
    }
    return tops;
}

Color Sky(const Scene& scene, float cy) {
    const int row = std::clamp(static_cast<int>(cy * scene.unit), 0, scene.height - 1);
    return scene.skyRows[static_cast<size_t>(row)];
}

// Paints the parts of the sky in a fixed order, each over the last: gradient, aurora, stars,
// clouds, glow spots, and finally the disc, which therefore hides the stars behind it.
Color ShadeSky(const Scene& scene, float cx, float cy) {
    Color color = Sky(scene, cy);
    if (scene.aurora) {
        // Two curtains along wavy lines, with vertical rays fading upwards.
        for (int i = 0; i < 2; ++i) {
            const float base = 420.0f + 150.0f * static_cast<float>(i) +
                               70.0f * std::sin(cx * 0.006f + static_cast<float>(i) * 2.1f) +
                               30.0f * std::sin(cx * 0.017f + 1.3f);
            // Positive above the curtain's lower edge, since y grows downwards. The light comes in
            // over 50 units around that edge and dies out 420 units higher.
            const float above = base - cy;
            if (above > -40.0f && above < 420.0f) {
                const float edge =
                    Smooth(-40.0f, 10.0f, above) * (1.0f - Smooth(0.0f, 420.0f, above));
                const float rays =
                    0.55f + 0.45f * std::sin(cx * 0.09f + std::sin(cx * 0.013f) * 4.0f +
                                             static_cast<float>(i));
                color = Add(color, i == 0 ? scene.auroraA : scene.auroraB, 0.55f * edge * rays);
            }
        }
    }
    if (scene.stars && cy < 900.0f) {
        // One candidate star per 18-unit cell, and about 28 in 100 cells have one. Its centre
        // keeps at least 3.6 units from the cell's border and its radius stays below 2.4, so it
        // never crosses into a neighbour and looking at the pixel's own cell is enough.
        const int cell = 18;
        const int gx = static_cast<int>(cx) / cell;
        const int gy = static_cast<int>(cy) / cell;
        const float pick = Hash(gx, gy, 7);
        if (pick > 0.72f) {
            const float sx = (static_cast<float>(gx) + 0.2f + 0.6f * Hash(gx, gy, 8)) * cell;
            const float sy = (static_cast<float>(gy) + 0.2f + 0.6f * Hash(gx, gy, 9)) * cell;
            const float size = 0.8f + 1.6f * Hash(gx, gy, 10);
            const float d = std::hypot(cx - sx, cy - sy);
            // The margin by which pick passed 0.72 also sets the brightness, from 0 up to 1. The
            // next line dims stars towards 900 units down, so they do not stop at a visible line.
            const float light = (1.0f - Smooth(size * 0.4f, size, d)) * (pick - 0.72f) / 0.28f;
            color = Add(color, Color{1.0f, 1.0f, 0.95f, 1.0f}, light * (1.0f - cy / 900.0f));
        }
    }
    if (scene.clouds) {
        // Soft cloud banks: clusters of round puffs.
        for (int i = 0; i < 4; ++i) {
            const float bx = 120.0f + 170.0f * static_cast<float>(i) + 40.0f * Hash(i, 1, 3);
            const float by = 420.0f + 120.0f * Hash(i, 2, 3) + 60.0f * static_cast<float>(i % 2);
            // The box has to hold every puff, or clouds get cut edges. Puff centres reach 76 units
            // sideways and radii stay within 51 with the soft rim, giving 127 of the 140; upwards
            // it is about 80 of the 90. Larger puffs or a wider step need a larger box.
            if (std::abs(cx - bx) > 140.0f || std::abs(cy - by) > 90.0f) {
                continue;  // outside the bank's puffs
            }
            float cover = 0.0f;
            for (int k = 0; k < 5; ++k) {
                const float px = bx + (static_cast<float>(k) - 2.0f) * 38.0f;
                const float py =
                    by - 18.0f * std::sin(static_cast<float>(k) * 1.3f) - (k == 2 ? 20.0f : 0.0f);
                const float r = 36.0f + 14.0f * Hash(i, k, 4);
                // The maximum rather than a sum, so overlapping puffs merge into one cloud with no
                // denser patches.
                cover = std::max(cover,
                                 1.0f - Smooth(r - 2.5f, r + 1.0f, std::hypot(cx - px, cy - py)));
            }
            if (cover > 0.0f) {
                const float lit = 1.0f - 0.18f * Smooth(by - 40.0f, by + 40.0f, cy);
                color = Mix(color, Scale(scene.cloudColor, lit), 0.85f * cover);
            }
        }
    }
    for (size_t i = 0; i < scene.glowSpots.size(); ++i) {
        const float d = std::hypot(cx - scene.glowSpots[i].x, cy - scene.glowSpots[i].y);
        const float r = scene.glowSizes[i];
        // Full within a fifth of the radius and gone at the radius.
        const float soft = 1.0f - Smooth(r * 0.2f, r, d);
        // Despite the name this is a filled inner disc, 1 up to 0.30 r and 0 from 0.34 r. Only
        // spots with an even index get it, and it adds at most 0.035 to the mix.
        const float ring = (1.0f - Smooth(r * 0.30f, r * 0.34f, d)) * 0.35f;
        color =
            Mix(color, scene.glowColor, 0.22f * soft + 0.10f * ring * (i % 2 == 0 ? 1.0f : 0.0f));
    }
    if (scene.hasDisc) {
        const float d = std::hypot(cx - scene.disc.x, cy - scene.disc.y);
        // A wide glow around the disc: at 3.2 radii from the centre it has dropped to 37 percent
        // of its strength. It is added as light, while the core below replaces the colour with an
        // edge 2 units soft.
        const float halo = std::exp(-std::pow(d / (scene.discRadius * 3.2f), 2.0f));
        color = Add(color, scene.discColor, 0.35f * halo);
        const float core = 1.0f - Smooth(scene.discRadius - 1.2f, scene.discRadius + 0.8f, d);
        color = Mix(color, scene.discColor, core);
    }
    return color;
}

// Colours one pixel of a layer without regard to how much of the pixel the layer covers;
// ShadeScene blends by that. top is the layer's edge in this column.
Color ShadeLayer(const Scene& scene, const Layer& layer, size_t column, float cx, float cy,
                 float top) {
    // Darkening reaches its full amount 500 units below the edge.
    const float depth = std::clamp((cy - top) / 500.0f, 0.0f, 1.0f);
    Color color = Scale(layer.color, 1.0f - layer.shade * depth);
    // The slope needs a neighbour on both sides, so the outermost columns keep the plain colour.
    if (layer.slopeLight != 0.0f && column > 0 && column + 1 < layer.top.size()) {
        // The neighbours are two pixels apart, which is 2 / unit canvas units, so this is the rise
        // per canvas unit and the light is equally strong at icon size. An edge climbing to the
        // right has a falling y, hence the minus sign below.
        const float slope = (layer.top[column + 1] - layer.top[column - 1]) * scene.unit * 0.5f;
        color = Scale(color, 1.0f + layer.slopeLight * std::clamp(-slope, -1.0f, 1.0f));
    }
    if (layer.windows) {
        // Windows sit in cells of 14 by 22 units, each 6 wide and 9 high, and about 38 in 100 are
        // lit. Rows are counted from the tower's roof, and the roof height goes into the hash, so
        // towers of different heights get different patterns.
        const int wx = static_cast<int>(cx) / 14;
        const int wy = static_cast<int>(cy - top) / 22;
        const float fx = std::fmod(cx, 14.0f);
        const float fy = std::fmod(cy - top, 22.0f);
        if (cy - top > 18.0f && fx > 4.0f && fx < 10.0f && fy > 6.0f && fy < 15.0f &&
            Hash(wx, wy + static_cast<int>(top), layer.seed) > 0.62f) {
            color = Mix(color, layer.windowColor, 0.85f);
        }
    }
    return color;
}

// Reads colours by index without looking at their number, so callers must first check the count
// against BackgroundStyleColorCount.
Scene BuildScene(const ThemeBackground& background, int width, int height) {
    Scene scene;
    scene.width = width;
    scene.height = height;
    // All shapes below are laid out for a canvas of 720 by 1280 units, so only this factor changes
    // with the picture's size.
    scene.unit = static_cast<float>(width) / 720.0f;
    const std::vector<Color>& c = background.Colors;
    scene.skyTop = c[0];
    scene.skyBottom = c[1];
    scene.skyRows.resize(static_cast<size_t>(height));
    // Derived from the id, so a theme gets the same skyline every time and its icon matches its
    // background.
    const int seed = background.SkinId * 31;
    const float unit = scene.unit;
    const std::string& style = background.Style;
    // Adds a layer in front of those already there. The returned pointer holds only until the next
    // call, because the vector may move its elements when it grows.
    auto layer = [&](Color color, const std::function<float(float)>& top, float shade = 0.25f) {
        Layer l;
        l.top = Profile(width, unit, top);
        l.color = color;
        l.shade = shade;
        l.seed = seed + static_cast<int>(scene.layers.size());
        scene.layers.push_back(std::move(l));
        return &scene.layers.back();
    };
    if (style == "Glow") {
        scene.glowColor = c[2];
        const float spots[][3] = {{120, 190, 260},  {600, 360, 200}, {180, 760, 230},
                                  {560, 1010, 280}, {360, 560, 120}, {650, 140, 110},
                                  {80, 1150, 150}};
        for (const auto& s : spots) {
            scene.glowSpots.push_back(Vec2{s[0], s[1]});
            scene.glowSizes.push_back(s[2]);
        }
    } else if (style == "Mountains") {
        scene.hasDisc = true;
        scene.disc = Vec2{470.0f, 500.0f};
        scene.discRadius = 62.0f;
        scene.discColor = c[2];
        scene.skyCurve = 0.8f;
        // Fbm lies in [0, 1], so this ridge runs between 500 and 700 units from the top and can
        // hide the lower part of the sun. Nearer ridges start lower and use other seeds, so their
        // outlines differ.
        layer(
            c[3], [=](float x) { return 700.0f - 200.0f * Fbm(x * 0.004f + 3.0f, seed, 5, true); },
            0.15f);
        layer(
            c[4],
            [=](float x) { return 840.0f - 210.0f * Fbm(x * 0.005f + 9.0f, seed + 5, 5, true); },
            0.2f);
        layer(
            c[5],
            [=](float x) { return 960.0f - 200.0f * Fbm(x * 0.0045f + 1.0f, seed + 9, 4, true); },
            0.3f);
    } else if (style == "Waves") {
        scene.hasDisc = true;
        scene.disc = Vec2{250.0f, 330.0f};
        scene.discRadius = 46.0f;
        scene.discColor = c[2];
        scene.stars = true;
        scene.reflection = true;
        layer(
            c[3],
            [](float x) {
                return 760.0f + 10.0f * std::sin(x * 0.03f) + 6.0f * std::sin(x * 0.071f + 1.0f);
            },
            0.1f);
        layer(
            c[4],
            [](float x) {
                return 880.0f + 18.0f * std::sin(x * 0.02f + 2.0f) + 8.0f * std::sin(x * 0.05f);
            },
            0.15f);
        layer(
            c[5],
            [](float x) {
                return 1020.0f + 30.0f * std::sin(x * 0.012f + 0.5f) +
                       12.0f * std::sin(x * 0.037f + 2.5f);
            },
            0.25f);
    } else if (style == "Forest") {
        scene.hasDisc = true;
        scene.disc = Vec2{520.0f, 300.0f};
        scene.discRadius = 54.0f;
        scene.discColor = c[2];
        scene.stars = true;
        const auto trees = [=](float base, float spacing, float tall, int s) {
            return [=](float x) {
                float top = base + 30.0f * Noise(x * 0.004f, s);
                const int i = static_cast<int>(std::floor(x / spacing));
                // A pixel is tested against its own tree slot and two on each side. That suffices:
                // in the front row the tallest tree is 308 units, so its sides, at 2.6 units down
                // per unit across, end within about 118 units, while a tree three slots off is at
                // least 198 away. A taller tree or a closer spacing needs a wider loop.
                for (int k = i - 2; k <= i + 2; ++k) {
                    const float tx = (static_cast<float>(k) + 0.5f) * spacing +
                                     (Hash(k, 1, s) - 0.5f) * spacing * 0.6f;
                    const float th = tall * (0.6f + 0.5f * Hash(k, 2, s));
                    const float peak = base - th + 30.0f * Noise(tx * 0.004f, s);
                    // The smallest y is the highest point, so the minimum joins the trees and the
                    // ground into one outline.
                    top = std::min(top, peak + std::abs(x - tx) * 2.6f);
                }
                return top;
            };
        };
        layer(c[3], trees(800.0f, 46.0f, 150.0f, seed), 0.1f);
        layer(c[4], trees(930.0f, 64.0f, 210.0f, seed + 3), 0.2f);
        layer(c[5], trees(1090.0f, 90.0f, 280.0f, seed + 6), 0.3f);
    } else if (style == "Dunes") {
        scene.hasDisc = true;
        scene.disc = Vec2{360.0f, 520.0f};
        scene.discRadius = 110.0f;
        scene.discColor = c[2];
        scene.skyCurve = 0.7f;
        Layer* far = layer(
            c[3],
            [](float x) {
                return 700.0f - 60.0f * std::sin(x * 0.006f + 1.0f) - 25.0f * std::sin(x * 0.017f);
            },
            0.12f);
        // Set before the next layer is added, while the pointer still holds.
        far->slopeLight = 0.25f;
        Layer* mid = layer(
            c[4],
            [](float x) {
                return 850.0f - 80.0f * std::sin(x * 0.005f + 3.0f) -
                       20.0f * std::sin(x * 0.021f + 1.0f);
            },
            0.15f);
        mid->slopeLight = 0.3f;
        Layer* near = layer(
            c[5],
            [](float x) {
                return 1030.0f - 90.0f * std::sin(x * 0.004f + 0.3f) -
                       30.0f * std::sin(x * 0.013f + 2.0f);
            },
            0.2f);
        near->slopeLight = 0.35f;
    } else if (style == "City") {
        scene.stars = true;
        const auto towers = [=](float base, float width, float tall, int s) {
            return [=](float x) {
                const int i = static_cast<int>(std::floor(x / width));
                // Heights run from 35 to 100 percent of tall, so roofs of the back row lie between
                // 520 and 767 units from the top. The height depends on the slot alone, which
                // keeps every roof flat.
                const float h = tall * (0.35f + 0.65f * Hash(i, 5, s));
                const float local = x - static_cast<float>(i) * width;
                const float gap = local < 4.0f ? 60.0f : 0.0f;  // a slit between towers
                return base - h + gap;
            };
        };
        layer(c[2], towers(900.0f, 58.0f, 380.0f, seed), 0.1f);
        Layer* near = layer(c[3], towers(1100.0f, 84.0f, 420.0f, seed + 4), 0.15f);
        near->windows = true;
        near->windowColor = c[4];
    } else if (style == "Aurora") {
        scene.stars = true;
        scene.aurora = true;
        scene.auroraA = c[2];
        scene.auroraB = c[3];
        layer(
            c[4], [=](float x) { return 1000.0f - 120.0f * Fbm(x * 0.003f + 5.0f, seed, 4, true); },
            0.35f);
    } else if (style == "Hills") {
        scene.clouds = true;
        scene.cloudColor = c[2];
        scene.skyCurve = 0.9f;
        layer(
            c[3],
            [](float x) {
                return 780.0f - 70.0f * std::sin(x * 0.007f + 0.4f) - 30.0f * std::sin(x * 0.019f);
            },
            0.12f);
        layer(
            c[4],
            [](float x) {
                return 910.0f - 90.0f * std::sin(x * 0.0055f + 2.2f) -
                       20.0f * std::sin(x * 0.023f + 1.0f);
            },
            0.18f);
        layer(
            c[5],
            [](float x) {
                return 1060.0f - 80.0f * std::sin(x * 0.0045f + 4.0f) -
                       25.0f * std::sin(x * 0.016f + 0.7f);
            },
            0.25f);
    }
    // Comes after the styles because they set skyCurve. A curve below 1 brings the lower colour in
    // sooner: halfway down, 0.7 gives 0.62 instead of 0.5.
    for (int row = 0; row < height; ++row) {
        const float cy = (static_cast<float>(row) + 0.5f) / unit;
        const float t = std::pow(std::clamp(cy / 1280.0f, 0.0f, 1.0f), scene.skyCurve);
        scene.skyRows[static_cast<size_t>(row)] =
            Mix(scene.skyTop, scene.skyBottom, Smooth(0.0f, 1.0f, t));
    }
    return scene;
}

// Colours one pixel. Layers are blended by how much of the pixel lies below their edge, which
// smooths the outlines.
Color ShadeScene(const Scene& scene, float px, float py) {
    const float cx = px / scene.unit;
    const float cy = py / scene.unit;
    const size_t column = static_cast<size_t>(std::clamp(static_cast<int>(px), 0, scene.width - 1));
    // Start from the nearest layer that covers the pixel whole: what lies behind it is hidden.
    size_t first = 0;
    for (size_t i = scene.layers.size(); i-- > 0;) {
        // Half a pixel below the edge is where the cover computed further down reaches 1, so the
        // two tests have to agree. first is stored one higher so that 0 can mean that no layer
        // covers the pixel.
        if ((cy - scene.layers[i].top[column]) * scene.unit >= 0.5f) {
            first = i + 1;
            break;
        }
    }
    // With a covering layer the sky is not computed at all: that layer is painted first at full
    // cover and replaces the empty colour. If layer 1 of three covers the pixel, first is 2 and
    // the loop starts again at 1.
    Color color = first == 0 ? ShadeSky(scene, cx, cy) : Color{};
    for (size_t i = first == 0 ? 0 : first - 1; i < scene.layers.size(); ++i) {
        const Layer& layer = scene.layers[i];
        const float top = layer.top[column];
        // An edge through the pixel's centre gives 0.5, and half a pixel either way gives 0 or 1.
        const float cover = std::clamp((cy - top) * scene.unit + 0.5f, 0.0f, 1.0f);
        if (cover > 0.0f) {
            const Color ground = ShadeLayer(scene, layer, column, cx, cy, top);
            color = Mix(color, ground, cover);
        }
    }
    // Drawn after the layers so that it lies on the water. It starts at the mean height of the
    // farthest wave and widens on the way down, from 26 units each side to 116 at 1060.
    if (scene.reflection && scene.hasDisc && cy > 760.0f) {
        const float spread = 26.0f + (cy - 760.0f) * 0.3f;
        const float across = std::abs(cx - scene.disc.x) / spread;
        const float streak = 0.5f + 0.5f * std::sin(cy * 0.32f + std::sin(cx * 0.045f) * 2.5f);
        // Broken into dashes of different lengths, as light on moving water is.
        const float dash = Hash(static_cast<int>(cx / 22.0f), static_cast<int>(cy / 9.0f), 11);
        const float light = (1.0f - Smooth(0.25f, 1.0f, across)) * Smooth(0.5f, 0.95f, streak) *
                            (dash > 0.35f ? 1.0f : 0.2f);
        color = Mix(color, scene.discColor, 0.45f * light);
    }
    return color;
}

}  // namespace

// -1 for an unknown style equals no colour count, so the callers' single comparison rejects
// unknown names and wrong counts alike.
int BackgroundStyleColorCount(std::string_view style) {
    for (const StyleInfo& info : Styles) {
        if (info.Name == style) {
            return info.Colors;
        }
    }
    return -1;
}

std::unique_ptr<Image> DrawThemeBackground(const ThemeBackground& background, int width,
                                           int height) {
    if (BackgroundStyleColorCount(background.Style) != static_cast<int>(background.Colors.size())) {
        // A background that does not fit its style becomes one flat colour, and BuildScene is not
        // reached.
        return MakeImage(width, height, [](float, float) { return Color{0.2f, 0.2f, 0.3f, 1.0f}; });
    }
    const Scene scene = BuildScene(background, width, height);
    return MakeImage(width, height, [&scene](float x, float y) { return ShadeScene(scene, x, y); });
}

namespace {

constexpr int PictureWidth = 720;
constexpr int PictureHeight = 1280;

std::string PictureName(int32_t id) {
    return "theme/bg" + std::to_string(id);
}

// Rounds to the nearest byte instead of cutting off, so 0.5 becomes 128; values outside [0, 1] are
// clamped first.
uint8_t ToByte(float value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// A full-size picture being drawn a few rows at a time (one at a time in the run).
struct PictureInProgress {
    int32_t id = 0;
    Scene scene;
    std::unique_ptr<Image> image;
    int nextRow = 0;
};

// There is a single slot, so preparing another theme drops an unfinished picture.
PictureInProgress& Pending() {
    static PictureInProgress pending;
    return pending;
}

// Shades rows [from, to) of the pending picture.
void ShadeRows(const PictureInProgress& pending, int from, int to) {
    // Four bytes per pixel, rows packed from the top. A call writes only its own rows and only
    // reads the scene, so calls on separate ranges can run side by side.
    uint8_t* p = pending.image->MutableData() + static_cast<size_t>(from) * PictureWidth * 4;
    for (int y = from; y < to; ++y) {
        for (int x = 0; x < PictureWidth; ++x, p += 4) {
            const Color c = ShadeScene(pending.scene, static_cast<float>(x) + 0.5f,
                                       static_cast<float>(y) + 0.5f);
            p[0] = ToByte(c.r);
            p[1] = ToByte(c.g);
            p[2] = ToByte(c.b);
            p[3] = 255;
        }
    }
}

// Draws up to `rows` more rows of the pending picture; when it is whole it joins the library.
// Many rows at once (the first screen's background, wanted whole) are shaded on a few threads,
// a band each: every pixel depends on the scene alone, so the picture is the same.
void DrawPendingRows(int rows) {
    PictureInProgress& pending = Pending();
    if (!pending.image) {
        return;
    }
    const int from = pending.nextRow;
    const int end = std::min(from + rows, PictureHeight);
    constexpr int RowsPerThread = 160;
    // The small portions of the open panel come to 64 / 160 = 0 and stay on this thread. A whole
    // picture gives 8 and is capped at 4. The lower bound also covers hardware_concurrency
    // returning 0, which the standard allows when the number is unknown.
    const int threads = std::clamp(std::min(static_cast<int>(std::thread::hardware_concurrency()),
                                            (end - from) / RowsPerThread),
                                   1, 4);
    if (threads == 1) {
        ShadeRows(pending, from, end);
    } else {
        std::vector<std::jthread> bands;
        // Rounded up so that no row is left over: 500 rows on 3 threads make bands of 167, 167 and
        // 166, the last one cut at end.
        const int band = (end - from + threads - 1) / threads;
        for (int i = 1; i < threads; ++i) {
            const int bandFrom = from + i * band;
            bands.emplace_back([&pending, bandFrom, bandTo = std::min(end, bandFrom + band)] {
                ShadeRows(pending, bandFrom, bandTo);
            });
        }
        // This thread takes the first band. The jthreads join when bands goes out of scope, so all
        // rows are done before nextRow advances and the image is handed on.
        ShadeRows(pending, from, std::min(end, from + band));
    }
    pending.nextRow = end;
    if (pending.nextRow >= PictureHeight) {
        pending.image->MarkChanged();
        ImageLibrary::Instance().Add(PictureName(pending.id), std::move(pending.image));
        // Frees the scene as well and leaves image null, which marks the slot as empty.
        pending = PictureInProgress{};
    }
}

void StartPicture(const ThemeBackground& background) {
    PictureInProgress& pending = Pending();
    // The same theme keeps the rows it already has, so repeated calls make progress.
    if (pending.image && pending.id == background.SkinId) {
        return;
    }
    pending = PictureInProgress{};
    pending.id = background.SkinId;
    // Needs a background that has passed IsDrawable, as the colours are read by index.
    pending.scene = BuildScene(background, PictureWidth, PictureHeight);
    pending.image = std::make_unique<Image>(PictureWidth, PictureHeight);
}

bool IsDrawable(const ThemeBackground& background) {
    return BackgroundStyleColorCount(background.Style) ==
           static_cast<int>(background.Colors.size());
}

}  // namespace

// Returns true once the whole picture is in the library. False means either that more calls are
// needed or that the background cannot be drawn as a scene, in which case further calls change
// nothing here.
bool PrepareThemeBackground(const ThemeBackground& background, int rows) {
    if (ImageLibrary::Instance().Find(PictureName(background.SkinId)) != nullptr) {
        return true;
    }
    if (!IsDrawable(background)) {
        return false;
    }
    StartPicture(background);
    DrawPendingRows(rows);
    return ImageLibrary::Instance().Find(PictureName(background.SkinId)) != nullptr;
}

Sprite ThemeBackgroundSprite(const ThemeBackground& background) {
    ImageLibrary& images = ImageLibrary::Instance();
    const Image* image = images.Find(PictureName(background.SkinId));
    if (image == nullptr) {
        if (IsDrawable(background)) {
            // Finishes a picture already under way instead of starting over.
            PrepareThemeBackground(background, PictureHeight);
            image = images.Find(PictureName(background.SkinId));
        } else {
            // The flat picture is kept under the same name, so later calls find it like any other.
            image = images.Add(PictureName(background.SkinId),
                               DrawThemeBackground(background, PictureWidth, PictureHeight));
        }
    }
    Sprite sprite;
    sprite.image = image;
    sprite.size = Vec2{static_cast<float>(PictureWidth), static_cast<float>(PictureHeight)};
    return sprite;
}

namespace {

// A rounded-corner mask for the tile icons.
float IconMask(float x, float y) {
    // Works with the distance to a box shrunk by the radius, which rounds the corners once the
    // radius is taken off again. The middle of a side gives 26 - 26 = 0 and so 0.5, while the very
    // corner lies about 10.8 pixels outside and gives 0.
    const float half = IconSize * 0.5f;
    const float radius = 26.0f;
    const float cx = std::abs(x - half) - (half - radius);
    const float cy = std::abs(y - half) - (half - radius);
    const float outside =
        std::hypot(std::max(cx, 0.0f), std::max(cy, 0.0f)) + std::min(std::max(cx, cy), 0.0f);
    return std::clamp(0.5f - (outside - radius), 0.0f, 1.0f);
}

// Where an icon shows its effect's particles: x, y (pixels), size (pixels).
constexpr float IconParticles[][3] = {
    {42, 40, 30}, {112, 52, 22}, {78, 92, 36}, {34, 122, 20}, {126, 118, 28}};

Color OverParticles(Color color, const ThemeEffectInfo& effect, float x, float y) {
    for (const auto& p : IconParticles) {
        // Scales the particle's square to [-1, 1] on both axes, as the size in the table is the
        // full width; pixels outside the square are skipped.
        const float u = (x - p[0]) / (p[2] * 0.5f);
        const float v = (y - p[1]) / (p[2] * 0.5f);
        if (std::abs(u) < 1.0f && std::abs(v) < 1.0f) {
            const float alpha = ThemeParticleAlpha(effect.Kind, u, v);
            color =
                Mix(color, Color{effect.Tint.r, effect.Tint.g, effect.Tint.b, 1.0f}, alpha * 0.95f);
        }
    }
    return color;
}

std::unique_ptr<Image> DrawIcon(const ThemeBackground* background, const ThemeEffectInfo* effect) {
    std::unique_ptr<Image> picture;
    // Hides the full-size constant of the same name: here it is 160 * 16 / 9 = 284 rows. CropTop
    // becomes 100, so the icon shows rows 100 to 259, which are canvas heights 450 to 1170.
    constexpr int PictureHeight = IconSize * 16 / 9;
    // The lower middle of the picture holds most of its scenery.
    constexpr int CropTop = PictureHeight - IconSize - 24;
    if (background != nullptr) {
        picture = DrawThemeBackground(*background, IconSize, PictureHeight);
    }
    const Image* pixels = picture.get();
    return MakeImage(IconSize, IconSize, [&](float x, float y) {
        Color color;
        if (pixels != nullptr) {
            const int px = std::clamp(static_cast<int>(x), 0, IconSize - 1);
            const int py = std::clamp(static_cast<int>(y) + CropTop, 0, PictureHeight - 1);
            const uint8_t* p = pixels->Data() + (static_cast<size_t>(py) * IconSize + px) * 4;
            color = Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
        } else {
            // An icon without a background gets a plain gradient behind its particles.
            color = Mix(Color::FromRgb(0x3A3170), Color::FromRgb(0x17132E), y / IconSize);
        }
        if (effect != nullptr) {
            color = OverParticles(color, *effect, x, y);
        }
        // Set last, because Mix makes every colour opaque again.
        color.a = IconMask(x, y);
        return color;
    });
}

void AddSprite(const std::string& name, std::unique_ptr<Image> image, Vec2 size) {
    // The library takes the image under a prefixed name, while the sprite pointing to it is
    // registered under the plain one that users look up.
    const Image* kept = ImageLibrary::Instance().Add("theme/" + name, std::move(image));
    Sprite sprite;
    sprite.image = kept;
    sprite.size = size;
    SpriteRegistry::Instance().Add(name, sprite);
}

}  // namespace

void RegisterThemeIcons(const ThemeCatalogue& catalogue) {
    for (const SkinInfo& info : catalogue.SkinInfos) {
        // Icons are drawn once, so later calls cost only this lookup. Tiles that share a sprite
        // name share the icon of the first.
        if (SpriteRegistry::Instance().Contains(info.SkinSprite)) {
            continue;
        }
        // -1 stands for no background, and likewise for no effect below; DrawIcon accepts null for
        // either.
        const ThemeBackground* background =
            info.BgId != -1 ? catalogue.FindBackground(info.BgId) : nullptr;
        const ThemeEffectInfo* effect =
            info.EfffectId != -1 ? catalogue.FindEffect(info.EfffectId) : nullptr;
        AddSprite(info.SkinSprite, DrawIcon(background, effect),
                  Vec2{static_cast<float>(IconSize), static_cast<float>(IconSize)});
    }
}

void RegisterThemePanelSprites() {
    // Both sprites are added in the same call, so finding one stands for both.
    if (SpriteRegistry::Instance().Contains("ThemeLock")) {
        return;
    }
    constexpr int Size = 64;
    // A padlock: a rounded body and a shackle ring above it.
    AddSprite(
        "ThemeLock",
        MakePaintedImage(
            Size, Size,
            [](float x, float y, float pixel) {
                // Coverage of a shape at distance d outside its edge, one painted pixel soft.
                const auto cover = [pixel](float d) {
                    return std::clamp(0.5f - d / pixel, 0.0f, 1.0f);
                };
                // The half sizes 13 and 10 grow by the rounding of 4 taken off below, so the body
                // spans x 15 to 49 and y 26 to 54.
                const float bx = std::abs(x - 32.0f) - 13.0f;
                const float by = std::abs(y - 40.0f) - 10.0f;
                const float body = cover(std::hypot(std::max(bx, 0.0f), std::max(by, 0.0f)) +
                                         std::min(std::max(bx, by), 0.0f) - 4.0f);
                const float ring = std::abs(std::hypot(x - 32.0f, y - 27.0f) - 9.0f);
                // Cut at y 32, inside the body. The lower arc of the ring would reach down to 39
                // and fill part of the keyhole, which begins at 37.5.
                const float shackle = y < 32.0f ? cover(ring - 3.0f) : 0.0f;
                const float hole = cover(std::hypot(x - 32.0f, y - 40.0f) - 2.5f);
                const float lock = std::max(body * (1.0f - hole), shackle);
                // On a dark disc, so the lock reads on any icon.
                const float disc = cover(std::hypot(x - 32.0f, y - 32.0f) - 31.0f);
                Color color = Mix(Color::FromRgb(0x1E1840), Color{1.0f, 1.0f, 1.0f, 1.0f}, lock);
                // The lock is opaque and the disc around it lets a little of the icon through.
                color.a = std::max(disc * 0.88f, lock);
                return color;
            }),
        Vec2{Size, Size});
    // A check mark in a disc.
    AddSprite("ThemeCheck",
              MakePaintedImage(
                  Size, Size,
                  [](float x, float y, float pixel) {
                      const auto cover = [pixel](float d) {
                          return std::clamp(0.5f - d / pixel, 0.0f, 1.0f);
                      };
                      const float disc = cover(std::hypot(x - 32.0f, y - 32.0f) - 31.0f);
                      // Distance from the pixel to a line segment. Clamping t holds the nearest
                      // point between the ends, which gives the strokes round tips; the two ends
                      // must differ, as their squared distance is the divisor.
                      const auto segment = [&](float ax, float ay, float bx, float by) {
                          const float dx = bx - ax;
                          const float dy = by - ay;
                          const float t = std::clamp(
                              ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
                          return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
                      };
                      // The short and the long stroke meet at (28, 44), and the smaller distance
                      // joins them without a seam.
                      const float d = std::min(segment(17.0f, 33.0f, 28.0f, 44.0f),
                                               segment(28.0f, 44.0f, 47.0f, 22.0f));
                      const float mark = cover(d - 4.0f);
                      // White disc with the mark cut out as green: the tint colours the disc.
                      const Color green = Color::FromRgb(0x2E9E5B);
                      // Mix gets 1 - mark, so the strokes come out white and the rest of the disc
                      // green.
                      Color color = Mix(Color{1.0f, 1.0f, 1.0f, 1.0f}, green, 1.0f - mark);
                      color.a = disc;
                      return color;
                  }),
              Vec2{Size, Size});
}

}  // namespace lp
