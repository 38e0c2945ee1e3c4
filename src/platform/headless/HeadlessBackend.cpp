#include <memory>

#include "platform/Backend.h"
#include "platform/sdl/SoftwareFrame.h"

namespace lp {

namespace {

// Draws into a picture in memory (720 x 1280 unless another size is asked for): no video
// subsystem, no window, no display needed. The canvas sits in the picture as in a window of that
// size, so at 720 x 1280 one canvas pixel is one picture pixel.
class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(std::unique_ptr<SoftwareFrame> picture)
        : frame(std::move(picture)), fit(CanvasFit::ForScreen(ScreenSize())) {}

    bool PollEvents(std::vector<PointerEvent>&) override { return true; }

    Canvas& BeginFrame() override { return frame->Begin(fit); }
    bool DrawsPartialFrames() const override { return true; }
    Canvas& BeginPartialFrame(std::span<const Rect> damage) override {
        return frame->BeginPartial(fit, damage);
    }
    void EndFrame() override { frame->End(); }

    bool SaveScreenshot(const std::string& pngPath, std::string& error) override {
        return frame->SaveCanvasArea(fit, pngPath, error);
    }

    bool SaveWindowScreenshot(const std::string& pngPath, std::string& error) override {
        return frame->SaveWhole(pngPath, error);
    }

    bool IsHeadless() const override { return true; }
    Vec2 ScreenSize() const override {
        const PixelSize size = frame->Size();
        return {static_cast<float>(size.width), static_cast<float>(size.height)};
    }

private:
    std::unique_ptr<SoftwareFrame> frame;
    CanvasFit fit;
};

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend(std::string* error) {
    return CreateHeadlessBackend({static_cast<int>(CanvasWidth), static_cast<int>(CanvasHeight)},
                                 error);
}

std::unique_ptr<Backend> CreateHeadlessBackend(PixelSize size, std::string* error) {
    std::unique_ptr<SoftwareFrame> frame = SoftwareFrame::Create(size, error);
    if (frame == nullptr) {
        return nullptr;
    }
    return std::make_unique<HeadlessBackend>(std::move(frame));
}

}  // namespace lp
