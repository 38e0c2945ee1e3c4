#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace lp {

// RGBA8 pixels (straight alpha), rows from the top. Each image has an id that no other image in
// the process shares, and a version that grows when its pixels change, so drawing code can cache
// textures by (id, version).
class Image {
public:
    // A transparent image; sizes below 1 become 1.
    Image(int width, int height);
    // Takes width * height * 4 bytes; a buffer of the wrong size is resized (missing pixels
    // transparent).
    Image(int width, int height, std::vector<uint8_t> rgba);

    int Width() const { return width; }
    int Height() const { return height; }
    uint64_t Id() const { return id; }
    uint32_t Version() const { return version; }
    const uint8_t* Data() const {
        PaintIfPending();
        return pixels.data();
    }

    // Writable pixels; call MarkChanged after writing to them.
    uint8_t* MutableData() {
        PaintIfPending();
        return pixels.data();
    }
    void MarkChanged() { ++version; }

    Color GetPixel(int x, int y) const;        // transparent outside the image
    void SetPixel(int x, int y, Color color);  // ignored outside; marks changed

    // Pixels painted by shader on their first use (any pixel access); until then the image
    // holds no pixels. Not for images read by several threads before their first use.
    using Shader = std::function<Color(float x, float y)>;
    Image(int width, int height, Shader shader);

    // Pictures drawn in code at any detail. The painter gets a pixel's centre in the picture's
    // own pixels (x right, y down) and the size of one painted pixel in those pixels: 1 at the
    // picture's size, 1/3 when painted three times as fine, so an edge one painted pixel wide
    // divides its distance by it. Painted on first use, as with a shader.
    using Painter = std::function<Color(float x, float y, float pixel)>;
    Image(int width, int height, std::shared_ptr<const Painter> painter);

    // The picture painted scale times as fine by its painter, for drawing at that many output
    // pixels per image pixel; this image itself when it has no painter or scale is at most 1.
    // The scale is rounded up to a step of DetailStep; the last detailed copy is kept and is
    // painted again when another step is asked for.
    const Image& Detailed(float scale) const;
    static constexpr float DetailStep = 0.5f;

private:
    void PaintIfPending() const {
        if (pending) {
            Paint();
        }
    }
    void Paint() const;

    int width;
    int height;
    uint64_t id;
    uint32_t version = 0;
    mutable std::vector<uint8_t> pixels;
    mutable Shader pending;
    std::shared_ptr<const Painter> painter;
    mutable std::unique_ptr<Image> detailed;
    mutable float detailedScale = 0.0f;
};

// Images drawn in code. The shader gets each pixel's centre (x right, y down, in pixels) and
// returns its colour.
std::unique_ptr<Image> MakeImage(int width, int height,
                                 const std::function<Color(float x, float y)>& shader);
// The same, painted only when its pixels are first used (for pictures a run may never show).
std::unique_ptr<Image> MakeImageOnUse(int width, int height, Image::Shader shader);
// A picture drawn by painter at width x height that can be painted again finer (Detailed).
std::unique_ptr<Image> MakePaintedImage(int width, int height, Image::Painter painter);
// The same, painted only when its pixels are first used.
std::unique_ptr<Image> MakePaintedImageOnUse(int width, int height, Image::Painter painter);
// A rounded rectangle filling the image, with an anti-aliased edge feather pixels wide.
std::unique_ptr<Image> MakeRoundedRectImage(int width, int height, float radius, Color color,
                                            float feather = 1.0f);
// A disc filling the image whose alpha falls off over the outer softness fraction (0..1) of its
// radius.
std::unique_ptr<Image> MakeSoftCircleImage(int diameter, Color color, float softness = 0.5f);

// Loads PNG (and other SDL_image formats) once per path; also holds named procedural images.
// Images live as long as the library.
class ImageLibrary {
public:
    // A process-wide library for code that has no other way to reach one.
    static ImageLibrary& Instance();

    // The image at path, loaded on first use. Null on failure, with error naming the file.
    const Image* Load(const std::string& path, std::string& error);
    // Keeps image under name and returns it. An earlier image of that name stays alive (so no
    // pointer to it dangles) but is no longer found.
    const Image* Add(const std::string& name, std::unique_ptr<Image> image);
    // An image loaded or added under this name/path, or null.
    const Image* Find(const std::string& name) const;

private:
    std::map<std::string, std::unique_ptr<Image>> images;
    std::vector<std::unique_ptr<Image>> retired;
};

// Decodes an image file into RGBA8. Null on failure, with error naming the file.
std::unique_ptr<Image> LoadImageFile(const std::string& path, std::string& error);

}  // namespace lp
