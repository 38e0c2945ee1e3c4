/*
 * Creates, paints and stores RGBA8 images. An image either owns its pixels from the start or holds
 * a shader that fills them at first access; one made from a painter also keeps it, so Detailed can
 * paint a finer copy. The factory functions build on these constructors, and ImageLibrary keeps
 * loaded and added images under their names.
 */
#include "platform/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace lp {

namespace {

// Atomic, so images made on different threads still get different ids.
uint64_t NextImageId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

uint8_t ToByte(float value) {
    // Rounds to nearest after clamping: 0.5 becomes 127.5 and is stored as 128, while 1.2 is
    // stored as 255.
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

void PaintPixels(int width, int height, const Image::Shader& shader, uint8_t* p) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, p += 4) {
            const Color c = shader(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            p[0] = ToByte(c.r);
            p[1] = ToByte(c.g);
            p[2] = ToByte(c.b);
            p[3] = ToByte(c.a);
        }
    }
}

}  // namespace

// The pixel buffer is sized from the width and height members, so these must stay declared before
// it in the class.
Image::Image(int w, int h)
    : width(std::max(w, 1)),
      height(std::max(h, 1)),
      id(NextImageId()),
      pixels(static_cast<size_t>(width) * height * 4, 0) {}

Image::Image(int w, int h, std::vector<uint8_t> rgba)
    : width(std::max(w, 1)), height(std::max(h, 1)), id(NextImageId()), pixels(std::move(rgba)) {
    pixels.resize(static_cast<size_t>(width) * height * 4, 0);
}

Image::Image(int w, int h, Shader shader)
    : width(std::max(w, 1)), height(std::max(h, 1)), id(NextImageId()), pending(std::move(shader)) {
    // Its pixels are what the shader paints, whenever that happens.
    version = 1;
}

// The lambda holds its own shared reference, so moving picture into painter afterwards leaves the
// pending shader intact. The pixel size is 1 because this image is painted at the picture's own
// size.
Image::Image(int w, int h, std::shared_ptr<const Painter> picture)
    : Image(w, h, Shader([picture](float x, float y) { return (*picture)(x, y, 1.0f); })) {
    painter = std::move(picture);
}

const Image& Image::Detailed(float scale) const {
    // Written as a negation so that a NaN scale also returns this image.
    if (!painter || !(scale > 1.0f)) {
        return *this;
    }
    // Steps limit repainting while the scale changes gradually: 1.2 becomes ceil(2.4) * 0.5 = 1.5,
    // as does 1.4.
    const float step = std::ceil(scale / DetailStep) * DetailStep;
    // A new step replaces the cached copy, so a reference from an earlier call is valid only until
    // another step is asked for.
    if (!detailed || detailedScale != step) {
        // Sizes are whole pixels, so the mapping uses the real ratio and not 1 / step: width 3 at
        // step 1.5 gives 5 pixels and sx = 0.6.
        const int w = static_cast<int>(std::lround(static_cast<float>(width) * step));
        const int h = static_cast<int>(std::lround(static_cast<float>(height) * step));
        // The same picture on a finer grid: pixel centres mapped back into this image's pixels.
        const float sx = static_cast<float>(width) / static_cast<float>(w);
        const float sy = static_cast<float>(height) / static_cast<float>(h);
        const float pixel = 1.0f / step;
        // The copy shares the painter and does not refer to this image. It is built from a shader,
        // so it has no painter of its own and its Detailed returns itself.
        detailed = std::make_unique<Image>(
            w, h, Shader([picture = painter, sx, sy, pixel](float x, float y) {
                return (*picture)(x * sx, y * sy, pixel);
            }));
        detailedScale = step;
    }
    return *detailed;
}

void Image::Paint() const {
    const Shader shader = std::move(pending);
    // A moved-from function may still test as set, so it is cleared explicitly; otherwise the next
    // access could paint again. The version stays as it is, since the constructor already counted
    // this content.
    pending = nullptr;
    pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    PaintPixels(width, height, shader, pixels.data());
}

Color Image::GetPixel(int x, int y) const {
    PaintIfPending();
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::SetPixel(int x, int y, Color color) {
    // Pending pixels must be painted first: until then the buffer is empty, and a later paint
    // would overwrite the change.
    PaintIfPending();
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    p[3] = ToByte(color.a);
    MarkChanged();
}

std::unique_ptr<Image> MakeImage(int width, int height,
                                 const std::function<Color(float x, float y)>& shader) {
    auto image = std::make_unique<Image>(width, height);
    // Uses the image's own size, since the constructor raises sizes below 1.
    PaintPixels(image->Width(), image->Height(), shader, image->MutableData());
    image->MarkChanged();
    return image;
}

std::unique_ptr<Image> MakeImageOnUse(int width, int height, Image::Shader shader) {
    return std::make_unique<Image>(width, height, std::move(shader));
}

std::unique_ptr<Image> MakePaintedImageOnUse(int width, int height, Image::Painter painter) {
    return std::make_unique<Image>(width, height,
                                   std::make_shared<const Image::Painter>(std::move(painter)));
}

std::unique_ptr<Image> MakePaintedImage(int width, int height, Image::Painter painter) {
    auto image = MakePaintedImageOnUse(width, height, std::move(painter));
    // Called for its side effect: it forces the paint now. The painter is kept for Detailed.
    image->Data();
    return image;
}

std::unique_ptr<Image> MakeRoundedRectImage(int width, int height, float radius, Color color,
                                            float feather) {
    // The same minimum of 1 as in the Image constructor, so the shape matches the image it fills.
    const float w = static_cast<float>(std::max(width, 1));
    const float h = static_cast<float>(std::max(height, 1));
    const float r = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
    // Keeps the division in the coverage below away from zero.
    const float soft = std::max(feather, 0.01f);
    return MakePaintedImage(width, height, [=](float x, float y, float pixel) {
        // Signed distance to the rounded rectangle's edge (negative inside).
        const float qx = std::fabs(x - w * 0.5f) - (w * 0.5f - r);
        const float qy = std::fabs(y - h * 0.5f) - (h * 0.5f - r);
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        // For a 100 x 40 image with r = 10, the point (98, 20) has qx = 8 and qy = -10, so the
        // distance is 8 + 0 - 10 = -2: two pixels inside the edge.
        const float distance = outside + std::min(std::max(qx, qy), 0.0f) - r;
        // Half covered on the edge itself, fading over a band soft * pixel wide. With feather 2
        // and pixel 1, a point 0.5 outside gets 0.5 - 0.25 = 0.25.
        const float coverage = std::clamp(0.5f - distance / (soft * pixel), 0.0f, 1.0f);
        return Color{color.r, color.g, color.b, color.a * coverage};
    });
}

std::unique_ptr<Image> MakeSoftCircleImage(int diameter, Color color, float softness) {
    const float radius = static_cast<float>(std::max(diameter, 1)) * 0.5f;
    const float soft = std::clamp(softness, 0.0f, 1.0f);
    return MakePaintedImage(diameter, diameter, [=](float x, float y, float pixel) {
        const float d = std::hypot(x - radius, y - radius) / radius;
        float alpha = 0.0f;
        if (soft <= 0.0f) {
            // (1 - d) * radius is the distance to the rim in picture pixels; dividing by pixel
            // makes the edge one painted pixel wide at any detail.
            alpha = std::clamp((1.0f - d) * radius / pixel + 0.5f, 0.0f, 1.0f);
        } else {
            // Smoothstep from 0 at the rim to 1 at the inner end of the soft zone. With softness
            // 0.5, d = 0.75 gives t = 0.5 and alpha 0.5, and d up to 0.5 is fully opaque.
            const float t = std::clamp((1.0f - d) / soft, 0.0f, 1.0f);
            alpha = t * t * (3.0f - 2.0f * t);
        }
        return Color{color.r, color.g, color.b, color.a * alpha};
    });
}

std::unique_ptr<Image> LoadImageFile(const std::string& path, std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        error = "cannot load image " + path + ": " + IMG_GetError();
        return nullptr;
    }
    // RGBA32 means bytes in the order R, G, B, A on either endianness, as Image stores them. The
    // conversion makes a new surface, so the loaded one is freed whether or not it succeeded.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        error = "cannot convert image " + path + ": " + SDL_GetError();
        return nullptr;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Copied row by row because a surface's pitch can exceed width * 4, while the image's rows
        // are tightly packed.
        std::memcpy(
            &pixels[static_cast<size_t>(y) * rgba->w * 4],
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
            static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    auto image = std::make_unique<Image>(rgba->w, rgba->h, std::move(pixels));
    SDL_FreeSurface(rgba);
    return image;
}

ImageLibrary& ImageLibrary::Instance() {
    static ImageLibrary library;
    return library;
}

const Image* ImageLibrary::Load(const std::string& path, std::string& error) {
    // Names and paths share one map, so an image added under this path is returned without reading
    // the file. Failures are not stored, so a later call tries again.
    if (const Image* found = Find(path)) {
        return found;
    }
    auto image = LoadImageFile(path, error);
    if (!image) {
        return nullptr;
    }
    return Add(path, std::move(image));
}

const Image* ImageLibrary::Add(const std::string& name, std::unique_ptr<Image> image) {
    // Rejected before the map is touched, so no name ever maps to a null image.
    if (!image) {
        return nullptr;
    }
    auto& slot = images[name];
    // An empty slot means the name is new. Otherwise the old image moves to retired, since callers
    // may still hold its pointer.
    if (slot) {
        retired.push_back(std::move(slot));
    }
    slot = std::move(image);
    return slot.get();
}

const Image* ImageLibrary::Find(const std::string& name) const {
    const auto found = images.find(name);
    return found == images.end() ? nullptr : found->second.get();
}

}  // namespace lp
