#include "platform/FramePacer.h"

#include <algorithm>

#include "platform/Log.h"

namespace lp {

namespace {

// Presents back to back this much quicker than the refresh, this many times in a row, mean the
// present does not wait for it. One quick frame is no proof: a present may catch a refresh that
// is just due.
constexpr double QuickShare = 0.5;
constexpr int QuickPresentsToDistrust = 8;

}  // namespace

FramePacer::FramePacer(double refresh) : refreshSeconds(refresh > 0.0 ? refresh : FrameSeconds) {}

FramePacer::Pause FramePacer::After(const Frame& frame) {
    const double spent = std::max(frame.end - frame.start, 0.0);
    const bool busy = frame.secondsToNextWork <= 0.0;
    if (busy && frame.drew && frame.presentWaitsForVsync && trustsVsync) {
        if (lastWasPacedByVsync && frame.start - lastStart < refreshSeconds * QuickShare) {
            if (++quickPresents >= QuickPresentsToDistrust) {
                trustsVsync = false;
                LogInfo(
                    "window: presents do not wait for the display; frames are paced by "
                    "sleeping");
            }
        } else {
            quickPresents = 0;
        }
        lastWasPacedByVsync = trustsVsync;
        lastStart = frame.start;
        if (trustsVsync) {
            return {};
        }
    } else {
        lastWasPacedByVsync = false;
    }
    const double toFrame = std::max(FrameSeconds - spent, 0.0);
    if (busy) {
        return {toFrame, false};
    }
    // Nothing due every frame: wait for an event, the next timer or the next ambient frame,
    // though never less than the rest of a 60-a-second frame.
    const double wait =
        std::min({frame.secondsToNextWork, frame.secondsToAmbient, IdleWakeSeconds}) - spent;
    if (wait <= toFrame) {
        return {toFrame, false};
    }
    return {wait, true};
}

}  // namespace lp
