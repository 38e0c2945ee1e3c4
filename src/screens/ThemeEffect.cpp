/*
 * Fills a theme's background with drifting particles that share one white sprite, painted from a
 * per-kind alpha formula and kept in the image library. The constructor scatters the particles
 * over the canvas, Update moves them and sends those past the margin back in, and Draw tints the
 * sprite per particle. Update advances the clock that Draw reads for twinkling, so sway and
 * twinkle stand still when Update is not called. Behaviour is picked by comparing the kind string
 * at each stage, so a new kind needs its name in the list, an alpha formula and a look at the
 * branches in Spawn, Update and Draw.
 */
#include "screens/ThemeEffect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/Image.h"
#include "platform/Node.h"

namespace lp {

namespace {

constexpr float HalfWidth = 360.0f;
constexpr float HalfHeight = 640.0f;
constexpr float Margin = 80.0f;  // particles wrap this far outside the canvas
constexpr int SpritePixels = 64;
constexpr float SpeedSpread = 1.4f;  // a particle's speed is 0.6 to this times the effect's
constexpr float SwaySpeed = 22.0f;   // the sideways sway's largest speed

// A name listed here without a formula in ThemeParticleAlpha passes IsThemeEffectKind but paints a
// fully transparent sprite.
constexpr std::array<std::string_view, 6> Kinds{"Snow",     "Bubbles", "Fireflies",
                                                "Sparkles", "Clouds",  "Petals"};

// Kinds whose particles sway sideways on top of their drift.
bool Sways(std::string_view kind) {
    return kind == "Snow" || kind == "Bubbles" || kind == "Petals";
}

// Eased step: 0 up to edge0, 1 from edge1 on. Smooth(0.35, 1, 0.675) has t = 0.5 and gives 0.25 *
// 2 = 0.5. The edges must differ, since their difference is the divisor.
float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The library name is the cache key: the first layer of a kind paints the picture and later ones
// find it. It is painted white so that the tint given in Draw decides the colour.
Sprite KindSprite(std::string_view kind) {
    ImageLibrary& images = ImageLibrary::Instance();
    const std::string name = "theme/particle/" + std::string(kind);
    const Image* image = images.Find(name);
    if (image == nullptr) {
        // The painter captures its own string, so it does not depend on the caller's view staying
        // valid.
        const std::string key(kind);
        image = images.Add(
            name, MakePaintedImage(SpritePixels, SpritePixels, [key](float x, float y, float) {
                // Maps the 64 pixels to [-1, 1]: x = 0 gives -1 and x = 32 gives 0.
                const float u = x / (SpritePixels * 0.5f) - 1.0f;
                const float v = y / (SpritePixels * 0.5f) - 1.0f;
                return Color{1.0f, 1.0f, 1.0f, ThemeParticleAlpha(key, u, v)};
            }));
    }
    Sprite sprite;
    sprite.image = image;
    sprite.size = Vec2{static_cast<float>(SpritePixels), static_cast<float>(SpritePixels)};
    return sprite;
}

}  // namespace

bool IsThemeEffectKind(std::string_view kind) {
    return std::find(Kinds.begin(), Kinds.end(), kind) != Kinds.end();
}

float ThemeParticleAlpha(std::string_view kind, float u, float v) {
    const float r = std::hypot(u, v);
    if (kind == "Snow") {
        return 1.0f - Smooth(0.35f, 1.0f, r);
    }
    if (kind == "Fireflies") {
        // A core that ends at radius 0.3 inside a faint halo reaching the rim; the larger of the
        // two wins, so the sum cannot pass 1.
        return std::max(1.0f - Smooth(0.12f, 0.3f, r), 0.55f * (1.0f - Smooth(0.0f, 1.0f, r)));
    }
    if (kind == "Bubbles") {
        // The ring peaks at radius 0.86 and is gone 0.1 to either side, so its outer edge at 0.96
        // still fits in the sprite.
        const float ring = 1.0f - Smooth(0.0f, 0.1f, std::abs(r - 0.86f));
        const float fill = 0.12f * (1.0f - Smooth(0.8f, 0.9f, r));
        const float shine = 1.0f - Smooth(0.0f, 0.16f, std::hypot(u + 0.38f, v + 0.38f));
        // The highlight is added on top of the ring or fill, which can exceed 1, hence the clamp.
        return std::clamp(std::max(ring, fill) + 0.8f * shine, 0.0f, 1.0f);
    }
    if (kind == "Sparkles") {
        const float ax = std::abs(u);
        const float ay = std::abs(v);
        // Each arm is thin across one axis and fades linearly to its tip along the other.
        const float arms = std::max((1.0f - Smooth(0.0f, 0.12f, ax)) * (1.0f - ay),
                                    (1.0f - Smooth(0.0f, 0.12f, ay)) * (1.0f - ax));
        const float core = 1.0f - Smooth(0.0f, 0.35f, r);
        return std::clamp(std::max(arms, core), 0.0f, 1.0f);
    }
    if (kind == "Clouds") {
        const float a = 1.0f - Smooth(0.25f, 0.55f, std::hypot(u + 0.35f, v * 1.4f - 0.1f));
        const float b = 1.0f - Smooth(0.3f, 0.62f, std::hypot(u - 0.05f, v * 1.3f + 0.15f));
        const float c = 1.0f - Smooth(0.22f, 0.5f, std::hypot(u - 0.45f, v * 1.4f - 0.05f));
        // Taking the largest of the three puffs instead of their sum keeps the overlaps from
        // showing as brighter patches.
        return std::max({a, b, c}) * 0.9f;
    }
    if (kind == "Petals") {
        // An almond tilted by 35 degrees, lighter along its middle.
        const float c = std::cos(0.61f);
        const float s = std::sin(0.61f);
        const float x = u * c - v * s;
        const float y = u * s + v * c;
        const float edge = std::hypot(x / 0.95f, y / 0.45f);
        // Outside the almond the first factor is 0. Inside it |y| stays below 0.45, so the second
        // factor runs from 0.75 at the side to 1 on the middle line.
        return (1.0f - Smooth(0.85f, 1.0f, edge)) * (0.75f + 0.25f * (1.0f - std::abs(y) / 0.45f));
    }
    return 0.0f;
}

// The initialisers read the member info, which is declared before sprite and random and so is
// filled first; the parameter has been moved from by then. Seeding from the skin id gives a theme
// the same starting pattern each time: id 101 seeds 799820.
ThemeEffectLayer::ThemeEffectLayer(ThemeEffectInfo value)
    : info(std::move(value)),
      sprite(KindSprite(info.Kind)),
      random(static_cast<uint32_t>(info.SkinId) * 7919u + 1u) {
    // The layer only drifts: a window with nothing else moving draws it as often as its
    // fastest particle moves by a pixel.
    ambientSpeed = info.Speed * SpeedSpread + (Sways(info.Kind) ? SwaySpeed : 0.0f);
    // The clamp comes before the cast, because a negative count turned into size_t would be
    // enormous.
    particles.resize(static_cast<size_t>(std::max(info.Count, 0)));
    for (Particle& particle : particles) {
        Spawn(particle, true);
    }
}

// Needs low <= high. Each call advances the one generator, so reordering the calls in Spawn
// changes the pattern a seed produces.
float ThemeEffectLayer::Random(float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
}

// With anywhere set, the particle may start all over the canvas, as for the first fill. Otherwise
// it enters at the side it drifts away from.
void ThemeEffectLayer::Spawn(Particle& particle, bool anywhere) {
    // Whole pixels: each particle keeps one scaled copy in the renderer.
    particle.size = std::round(Random(info.SizeMin, info.SizeMax));
    particle.phase = Random(0.0f, 6.2831853f);
    const float speed = info.Speed * Random(0.6f, SpeedSpread);
    const float x = Random(-HalfWidth, HalfWidth);
    const float y = Random(-HalfHeight, HalfHeight);
    // 640 + 40 = 680: outside the canvas, yet short of the 720 where Update would respawn the
    // particle again.
    const float edge = HalfHeight + Margin * 0.5f;
    if (info.Kind == "Snow" || info.Kind == "Petals") {
        particle.position = Vec2{x, anywhere ? y : edge};
        particle.velocity = Vec2{info.Kind == "Petals" ? speed * 0.45f : 0.0f, -speed};
        particle.alpha = Random(0.55f, 0.95f);
    } else if (info.Kind == "Bubbles" || info.Kind == "Sparkles") {
        particle.position = Vec2{x, anywhere ? y : -edge};
        particle.velocity = Vec2{0.0f, speed};
        particle.alpha = Random(0.5f, 0.9f);
    } else if (info.Kind == "Clouds") {
        // A returning cloud starts at x = -440, exactly on Update's limit. That test is strict and
        // the velocity points right, so the cloud is not respawned at once.
        particle.position = Vec2{anywhere ? x : -HalfWidth - Margin, Random(-200.0f, 560.0f)};
        particle.velocity = Vec2{speed, 0.0f};
        particle.alpha = Random(0.22f, 0.4f);
    } else {  // Fireflies
        // The anywhere flag has no effect here, as Update wraps fireflies instead of respawning
        // them.
        particle.position = Vec2{x, y};
        const float angle = Random(0.0f, 6.2831853f);
        particle.velocity = Vec2{std::cos(angle) * speed, std::sin(angle) * speed};
        particle.alpha = 1.0f;
    }
}

void ThemeEffectLayer::Update(float dt) {
    time += dt;
    const float limitX = HalfWidth + Margin;
    const float limitY = HalfHeight + Margin;
    for (Particle& particle : particles) {
        // The sway is added to this step and not to the velocity, so it swings back instead of
        // building up: about 22 / 1.3 = 17 units to either side.
        Vec2 step = particle.velocity * dt;
        if (Sways(info.Kind)) {
            // A sideways sway on top of the drift.
            step.x += std::cos(time * 1.3f + particle.phase) * SwaySpeed * dt;
        } else if (info.Kind == "Fireflies") {
            // The heading turns slowly, so each firefly wanders on a curve.
            const float turn = std::sin(time * 0.7f + particle.phase) * 0.9f * dt;
            const float c = std::cos(turn);
            const float s = std::sin(turn);
            // A pure rotation, so the speed stays as spawned. The step was taken from the old
            // heading; the new one counts from the next frame.
            particle.velocity = Vec2{particle.velocity.x * c - particle.velocity.y * s,
                                     particle.velocity.x * s + particle.velocity.y * c};
        }
        particle.position = particle.position + step;
        Vec2& p = particle.position;
        // Shifting by the full span keeps the overshoot: x = -445 becomes -445 + 880 = 435.
        if (info.Kind == "Fireflies") {
            // Wrap around the edges.
            if (p.x < -limitX)
                p.x += 2.0f * limitX;
            if (p.x > limitX)
                p.x -= 2.0f * limitX;
            if (p.y < -limitY)
                p.y += 2.0f * limitY;
            if (p.y > limitY)
                p.y -= 2.0f * limitY;
        } else if (p.y < -limitY || p.y > limitY || p.x > limitX || p.x < -limitX) {
            // The slot is reused with a new size, phase and speed, so the number of particles
            // stays constant.
            Spawn(particle, false);
        }
    }
}

void ThemeEffectLayer::Draw(Canvas& canvas, const DrawContext& ctx) {
    const bool twinkles = info.Kind == "Fireflies" || info.Kind == "Sparkles";
    for (const Particle& particle : particles) {
        float alpha = particle.alpha * info.Tint.a * ctx.alpha;
        if (twinkles) {
            // Swings between a quarter and the whole of the alpha; the random phase keeps the
            // particles from pulsing together.
            alpha *= 0.25f + 0.75f * std::abs(std::sin(time * 1.7f + particle.phase));
        }
        if (alpha <= 0.01f) {
            continue;
        }
        // Whole canvas units: the drawn rectangle keeps one pixel size wherever the particle is,
        // so the renderer keeps reusing one scaled copy of the sprite.
        const float half = particle.size * 0.5f;
        const Rect rect{std::round(particle.position.x - half),
                        std::round(particle.position.y - half), particle.size, particle.size};
        canvas.DrawSprite(ctx.world, rect, sprite,
                          Color{info.Tint.r, info.Tint.g, info.Tint.b, alpha});
    }
}

// Does not look for an existing layer. ApplyThemeBackground finds a layer again by this child
// name, so both must build it the same way.
Node& InstantiateThemeEffect(const ThemeEffectInfo& info, Node& parent) {
    Node& node = parent.CreateChild("ThemeEffect" + std::to_string(info.SkinId));
    node.size = Vec2{2.0f * HalfWidth, 2.0f * HalfHeight};
    node.localPosition = Vec2{0.0f, 0.0f};
    node.scale = Vec2{1.0f, 1.0f};
    node.AddComponent<ThemeEffectLayer>(info);
    return node;
}

}  // namespace lp
