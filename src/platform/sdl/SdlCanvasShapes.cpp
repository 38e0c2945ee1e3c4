// The software canvas's shapes and sprites: rounded rects, triangles, textured quads and fills.

#include <algorithm>
#include <cmath>

#include "platform/Image.h"
#include "platform/sdl/CanvasPixels.h"
#include "platform/sdl/SdlCanvas.h"

namespace lp {

namespace {

constexpr float Pi = 3.14159265358979323846f;

}  // namespace

void SdlCanvas::FillRoundedRect(const Affine2& world, Rect local, float radius, Color color) {
    const Rect r = Normalised(local);
    if (r.w <= 0.0f || r.h <= 0.0f || color.a <= 0.0f) {
        return;
    }
    const float rad = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    const float worldScale = std::sqrt(std::fabs(world.a * world.d - world.b * world.c));
    const float radiusPixels = rad * worldScale * fit.scale;
    const int steps = std::clamp(static_cast<int>(radiusPixels / 3.0f) + 2, 2, 16);

    const SDL_Color solid = ToSdl(color);
    const SDL_Color clear{solid.r, solid.g, solid.b, 0};
    vertices.clear();
    indices.clear();
    // Corners counter-clockwise (y up): bottom right, top right, top left, bottom left.
    const Vec2 centres[4] = {{r.x + r.w - rad, r.y + rad},
                             {r.x + r.w - rad, r.y + r.h - rad},
                             {r.x + rad, r.y + r.h - rad},
                             {r.x + rad, r.y + rad}};
    // Each outline point gives an inner (solid) and an outer (clear) vertex half a pixel either
    // side of the true edge, so the edge is anti-aliased over one pixel.
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -0.5f * Pi + static_cast<float>(corner) * 0.5f * Pi;
        for (int k = 0; k <= steps; ++k) {
            const float angle = start + 0.5f * Pi * static_cast<float>(k) / steps;
            const Vec2 normal{std::cos(angle), std::sin(angle)};
            const Vec2 edge = centres[corner] + normal * rad;
            const SDL_FPoint p = ToScreen(world, edge);
            const SDL_FPoint q = ToScreen(world, edge + normal * 0.01f);
            float dx = q.x - p.x;
            float dy = q.y - p.y;
            const float length = std::sqrt(dx * dx + dy * dy);
            if (length > 1e-6f) {
                dx /= length;
                dy /= length;
            }
            vertices.push_back({{p.x - dx * 0.5f, p.y - dy * 0.5f}, solid, {0.0f, 0.0f}});
            vertices.push_back({{p.x + dx * 0.5f, p.y + dy * 0.5f}, clear, {0.0f, 0.0f}});
        }
    }
    // The inside is a strip between the left and right outlines (thin triangles, so the
    // software rasteriser, which walks each triangle's bounding box, does little extra work);
    // the ring of edge quads fades out.
    const int perCorner = steps + 1;
    const int ring = 4 * perCorner;
    const auto inner = [](int ringIndex) { return 2 * ringIndex; };
    const int side = 2 * perCorner;
    const auto right = [&](int k) { return k; };
    const auto left = [&](int k) {
        return k < perCorner ? 3 * perCorner + (steps - k)
                             : 2 * perCorner + (steps - (k - perCorner));
    };
    for (int k = 0; k + 1 < side; ++k) {
        const int a = inner(left(k));
        const int b = inner(right(k));
        const int c = inner(right(k + 1));
        const int d = inner(left(k + 1));
        indices.insert(indices.end(), {a, b, c, a, c, d});
    }
    for (int i = 0; i < ring; ++i) {
        const int in = inner(i);
        const int out = in + 1;
        const int nextIn = inner((i + 1) % ring);
        const int nextOut = nextIn + 1;
        indices.insert(indices.end(), {in, out, nextOut, in, nextOut, nextIn});
    }
    // Kept only while the axes are kept: a turning rect would make a new image every frame.
    if (software && std::fabs(world.b) < 1e-6f && std::fabs(world.c) < 1e-6f &&
        KeptRoundedRect(solid)) {
        vertices.clear();
        indices.clear();
        return;
    }
    Submit(nullptr);
}

void SdlCanvas::FillTriangles(const Affine2& world, std::span<const Vec2> points, Color color) {
    FlushClear();
    const SDL_Color c = ToSdl(color);
    vertices.clear();
    indices.clear();
    const size_t count = points.size() - points.size() % 3;
    for (size_t i = 0; i < count; ++i) {
        vertices.push_back({ToScreen(world, points[i]), c, {0.0f, 0.0f}});
    }
    if (!vertices.empty()) {
        InDamage(VertexReach(vertices), [&] {
            SDL_RenderGeometry(renderer, nullptr, vertices.data(),
                               static_cast<int>(vertices.size()), nullptr, 0);
        });
    }
    vertices.clear();
}

SdlCanvas::TextureSource SdlCanvas::ImageTexture(const Image& image) {
    CachedTexture& entry = imageTextures[image.Id()];
    entry.lastFrame = frame;
    const auto source = [&]() {
        return TextureSource{entry.texture, entry.width,  entry.height, entry.serial,
                             entry.opaque,  image.Data(), nullptr,      &entry.uniformParts};
    };
    if (entry.texture != nullptr && entry.version == image.Version() &&
        entry.width == image.Width() && entry.height == image.Height()) {
        return source();
    }
    if (entry.texture == nullptr || entry.width != image.Width() ||
        entry.height != image.Height()) {
        if (entry.texture != nullptr) {
            SDL_DestroyTexture(entry.texture);
        }
        entry.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                          SDL_TEXTUREACCESS_STATIC, image.Width(), image.Height());
        if (entry.texture == nullptr) {
            return {};
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
        entry.width = image.Width();
        entry.height = image.Height();
    }
    SDL_UpdateTexture(entry.texture, nullptr, image.Data(), image.Width() * 4);
    entry.uniformParts.clear();
    entry.version = image.Version();
    entry.serial = ++nextSerial;
    entry.opaque = IsOpaque(
        image.Data(), static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height()));
    return source();
}

void SdlCanvas::TexturedQuad(const TextureSource& source, const Affine2& world, Rect local, Rect uv,
                             SDL_Color color) {
    SDL_Texture* texture = source.texture;
    const Vec2 textureSize{static_cast<float>(source.width), static_cast<float>(source.height)};
    if (std::fabs(world.b) < 1e-6f && std::fabs(world.c) < 1e-6f) {
        // Axis-aligned: a plain copy with colour modulation, which the software renderer blits
        // far faster than a tinted textured triangle.
        const SDL_FPoint a = ToScreen(world, {local.x, local.y + local.h});
        const SDL_FPoint b = ToScreen(world, {local.x + local.w, local.y});
        // Edges snap to whole pixels, so the pieces of a nine-slice meet without a seam.
        const float left = std::round(std::min(a.x, b.x));
        const float top = std::round(std::min(a.y, b.y));
        const SDL_FRect destination{left, top, std::round(std::max(a.x, b.x)) - left,
                                    std::round(std::max(a.y, b.y)) - top};
        const int x0 = static_cast<int>(std::lround(uv.x * textureSize.x));
        const int y0 = static_cast<int>(std::lround(uv.y * textureSize.y));
        const int x1 = static_cast<int>(std::lround((uv.x + uv.w) * textureSize.x));
        const int y1 = static_cast<int>(std::lround((uv.y + uv.h) * textureSize.y));
        if (x1 <= x0 || y1 <= y0 || destination.w <= 0.0f || destination.h <= 0.0f) {
            return;
        }
        const SDL_Rect part{x0, y0, x1 - x0, y1 - y0};
        const int flip =
            (b.x < a.x ? SDL_FLIP_HORIZONTAL : 0) | (b.y < a.y ? SDL_FLIP_VERTICAL : 0);
        const SDL_Rect placed{static_cast<int>(destination.x), static_cast<int>(destination.y),
                              static_cast<int>(destination.w), static_cast<int>(destination.h)};
        // Drawing straight into the target, a copy wholly outside the clip (a nine-slice's
        // far pieces in a small clip) is not even looked up.
        const SDL_Rect& clip = clips.empty() ? canvasArea : clips.back();
        if (target != nullptr && SDL_HasIntersection(&placed, &clip) == SDL_FALSE) {
            return;
        }
        if (software) {
            if (target != nullptr && FillUniformPart(source, part, placed, color)) {
                return;
            }
            // The software renderer resizes into a scratch surface on every copy and blends
            // tinted pixels in a slow general loop; keep the copy as drawn instead, so only its
            // alpha is applied per frame and the blit takes SDL's fast path.
            if (const Kept prepared = ScaledCopy(source, part, placed.w, placed.h, flip, color)) {
                const Kept faded =
                    color.a < 255 && target != nullptr
                        ? PremultipliedCopy(prepared,
                                            {source.serial, part.x, part.y, part.w, part.h,
                                             placed.w, placed.h, flip, TintKey(color)},
                                            color.a)
                        : Kept{};
                CopyKept(faded ? faded : prepared, placed, color.a, source.opaque);
                return;
            }
        }
        if (flip == 0) {
            Copy(texture, &part, placed, color, source.opaque);
            return;
        }
        FlushClear();
        SDL_SetTextureBlendMode(
            texture, source.opaque && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
        InDamage(placed, [&] {
            SDL_RenderCopyExF(renderer, texture, &part, &destination, 0.0, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        });
        return;
    }
    vertices.clear();
    indices.clear();
    AddQuad(world, local, uv, color);
    if (target != nullptr && (KeptQuad(source, color) || TurnedQuad(source, color))) {
        vertices.clear();
        indices.clear();
        return;
    }
    Submit(texture);
}

void SdlCanvas::DrawSprite(const Affine2& world, Rect local, const Sprite& sprite, Color tint,
                           FillMethod method, float fillAmount) {
    if (!sprite || tint.a <= 0.0f) {
        return;
    }
    const Image& image = *sprite.image;
    const Rect r = Normalised(local);
    if (r.w <= 0.0f || r.h <= 0.0f) {
        return;
    }
    if (method != FillMethod::Simple && fillAmount <= 0.0f) {
        return;
    }
    if (fillAmount >= 1.0f) {
        method = FillMethod::Simple;
    }
    Rect source = sprite.source;
    if (source.w <= 0.0f || source.h <= 0.0f) {
        source = {0.0f, 0.0f, static_cast<float>(image.Width()),
                  static_cast<float>(image.Height())};
    }
    // A picture drawn in code is painted at the output's pixels per image pixel at the sprite's
    // natural size; the texture coordinates below are fractions, the same on the finer copy.
    const float unitsPerPixel =
        sprite.size.x > 0.0f ? sprite.size.x / std::max(source.w, 1.0f) : 1.0f;
    const TextureSource texture = ImageTexture(image.Detailed(fit.scale * unitsPerPixel));
    if (texture.texture == nullptr) {
        return;
    }
    const float iw = static_cast<float>(image.Width());
    const float ih = static_cast<float>(image.Height());
    const Rect uv{source.x / iw, source.y / ih, source.w / iw, source.h / ih};
    const SDL_Color color = ToSdl(tint);
    vertices.clear();
    indices.clear();

    const bool sliced = sprite.border[0] > 0.0f || sprite.border[1] > 0.0f ||
                        sprite.border[2] > 0.0f || sprite.border[3] > 0.0f;
    if (sliced && method == FillMethod::Simple) {
        // Nine-slice: corners keep their natural size, edges and centre stretch.
        const Vec2 natural =
            (sprite.size.x > 0.0f && sprite.size.y > 0.0f) ? sprite.size : Vec2{source.w, source.h};
        const float unitsPerPixelX = natural.x / source.w;
        const float unitsPerPixelY = natural.y / source.h;
        float left = sprite.border[0] * unitsPerPixelX;
        float right = sprite.border[2] * unitsPerPixelX;
        float bottom = sprite.border[1] * unitsPerPixelY;
        float top = sprite.border[3] * unitsPerPixelY;
        if (left + right > r.w) {
            const float k = r.w / (left + right);
            left *= k;
            right *= k;
        }
        if (bottom + top > r.h) {
            const float k = r.h / (bottom + top);
            bottom *= k;
            top *= k;
        }
        const float xs[4] = {r.x, r.x + left, r.x + r.w - right, r.x + r.w};
        const float ys[4] = {r.y, r.y + bottom, r.y + r.h - top, r.y + r.h};
        const float us[4] = {uv.x, (source.x + sprite.border[0]) / iw,
                             (source.x + source.w - sprite.border[2]) / iw, uv.x + uv.w};
        // Texture rows go down: the bottom of the rectangle is the bottom row of the source.
        const float vs[4] = {uv.y + uv.h, (source.y + source.h - sprite.border[1]) / ih,
                             (source.y + sprite.border[3]) / ih, uv.y};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                const Rect cell{xs[column], ys[row], xs[column + 1] - xs[column],
                                ys[row + 1] - ys[row]};
                if (cell.w <= 0.0f || cell.h <= 0.0f) {
                    continue;
                }
                TexturedQuad(
                    texture, world, cell,
                    {us[column], vs[row + 1], us[column + 1] - us[column], vs[row] - vs[row + 1]},
                    color);
            }
        }
        return;
    }

    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    switch (method) {
        case FillMethod::Simple:
            TexturedQuad(texture, world, r, uv, color);
            return;
        case FillMethod::Horizontal:  // from the left edge
            TexturedQuad(texture, world, {r.x, r.y, r.w * amount, r.h},
                         {uv.x, uv.y, uv.w * amount, uv.h}, color);
            return;
        case FillMethod::Vertical:  // from the bottom edge
            TexturedQuad(texture, world, {r.x, r.y, r.w, r.h * amount},
                         {uv.x, uv.y + uv.h * (1.0f - amount), uv.w, uv.h * amount}, color);
            return;
        case FillMethod::Radial360: {
            // Clockwise from twelve o'clock around the centre; the fan's outer points run along
            // the rectangle's edge, with the corners inside the sweep added so edges stay straight.
            const Vec2 centre = r.Centre();
            const float hw = r.w * 0.5f;
            const float hh = r.h * 0.5f;
            const auto toUv = [&](Vec2 p) {
                return SDL_FPoint{uv.x + (p.x - r.x) / r.w * uv.w,
                                  uv.y + (1.0f - (p.y - r.y) / r.h) * uv.h};
            };
            const auto add = [&](Vec2 p) {
                vertices.push_back({ToScreen(world, p), color, toUv(p)});
            };
            const auto onEdge = [&](float angle) {
                const Vec2 d{std::sin(angle), std::cos(angle)};  // clockwise from up
                const float tx = std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e30f;
                const float ty = std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e30f;
                return centre + d * std::min(tx, ty);
            };
            const float sweep = amount * 2.0f * Pi;
            const float cornerAngle = std::atan2(hw, hh);  // clockwise from up to top right
            const float corners[4] = {cornerAngle, Pi - cornerAngle, Pi + cornerAngle,
                                      2.0f * Pi - cornerAngle};
            add(centre);
            add(onEdge(0.0f));
            for (float corner : corners) {
                if (corner < sweep) {
                    add(onEdge(corner));
                }
            }
            add(onEdge(sweep));
            for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) {
                indices.insert(indices.end(), {0, i, i + 1});
            }
            break;
        }
    }
    Submit(texture.texture);
}

}  // namespace lp
