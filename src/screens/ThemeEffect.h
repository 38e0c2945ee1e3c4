#pragma once

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Component.h"
#include "screens/SkinInfo.h"

namespace lp {

class Node;

// The kinds of background effect:
//   Snow       soft flakes falling and swaying
//   Bubbles    rings rising and wobbling
//   Fireflies  glowing dots wandering and pulsing
//   Sparkles   four-pointed glints rising slowly and twinkling
//   Clouds     large soft puffs drifting across
//   Petals     leaf-shaped petals drifting down at a slant
bool IsThemeEffectKind(std::string_view kind);

// The alpha of a particle of that kind at (u, v), both in [-1, 1] across the particle.
float ThemeParticleAlpha(std::string_view kind, float u, float v);

// An animated background layer: a few particles of one sprite, moved every frame and drawn by
// the layer itself (no node per particle). The sprite is drawn once per kind and kept, and each
// particle keeps one whole-pixel size, so the renderer reuses its scaled copies; a frame costs
// one position update and one sprite draw per particle.
class ThemeEffectLayer : public Component {
public:
    struct Particle {
        Vec2 position;  // canvas units, relative to the layer's centre
        Vec2 velocity;
        float size = 0.0f;
        float phase = 0.0f;
        float alpha = 1.0f;
    };

    explicit ThemeEffectLayer(ThemeEffectInfo info);

    const ThemeEffectInfo& Info() const { return info; }
    const std::vector<Particle>& Particles() const { return particles; }

    void Update(float dt) override;
    void Draw(Canvas& canvas, const DrawContext& ctx) override;

private:
    void Spawn(Particle& particle, bool anywhere);
    float Random(float low, float high);

    ThemeEffectInfo info;
    Sprite sprite;
    std::vector<Particle> particles;
    std::minstd_rand random;
    float time = 0.0f;
};

// Makes the layer as a new child of parent ("ThemeEffect" + id, the canvas's size, at local
// position zero and scale one).
Node& InstantiateThemeEffect(const ThemeEffectInfo& info, Node& parent);

}  // namespace lp
